/*
 * Maps parameter ids onto three targets, the tool's line options, the shared option store and the
 * chain sub-tool, and prints the chain's state. ChainToolData lets its base class handle each
 * input first and then reads the state through Shown. Store values are shared through OptHolder,
 * so a value typed here is not private to this tool.
 */
#include "c4d/plugin/TestChainTool.h"

#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "support/TypedValues.h"
#include "tools/NetPnt.h"

namespace c4dplug {

namespace {

// The store's member tag j, null outside the store or without one.
Tag* StoreMember(std::int32_t j) {
  // Callers pass id minus 1200 without checking it, so the lower bound matters: id 1005 arrives as
  // -195 and has to give null.
  const Opt* store = OptHolder().Get();
  if (store == nullptr || j < 0 || j >= Opt::kMemberCount) return nullptr;
  return store->MemberTag(j);
}

}  // namespace

// The argument is evaluated before the body runs, so in Shown(Base(...)) the input is fully
// handled before the state is read.
bool ChainToolData::Shown(bool result) const {
  Say(core.State());
  return result;
}

bool ChainNTool::GetParameter(Controls& controls, std::int32_t id) {
  // Id 1103 stands for option 3. This range is tested before the store's, so the block must keep
  // to 100 members or it would hide the first store ids.
  if (id >= kLineParams && id < kLineParams + ChainToolOpt::kMemberCount) {
    controls.SetLong(id, Options().IntValue(id - kLineParams));
    return true;
  }
  if (StoreMember(id - kStoreParams) != nullptr) {
    // Get() cannot be null here, since StoreMember has just found a member in the store.
    controls.SetLong(id, OptHolder().Get()->IntValue(id - kStoreParams));
    return true;
  }
  return typedvalues::Get(&Line(), controls, id);
}

bool ChainNTool::SetParameter(Controls& controls, std::int32_t id) {
  if (id >= kLineParams && id < kLineParams + ChainToolOpt::kMemberCount) {
    SetOption(id - kLineParams, controls.GetLong(id));
    return true;
  }
  if (Tag* tag = StoreMember(id - kStoreParams)) return EditTagInt(*tag, controls.GetLong(id));
  return typedvalues::Set(&Line(), controls, id);
}

std::string ChainNTool::State() const {
  const NetTool& net = Line();
  const std::int32_t n = net.PointCount();
  std::string text = "LineNTool: points " + std::to_string(n);
  for (std::int32_t i = 0; i < n; ++i) {
    // A missing point still prints a word, which keeps the printed positions in step with the
    // active index.
    const NetPnt* p = net.Point(i);
    if (p == nullptr) {
      text += " none";
      continue;
    }
    text += " " + VecText(p->WorldPos());
  }
  const But<double>* lock = net.lockButton.Get();
  text += ", locked " + std::to_string(net.GetInt(NetTool::kLocked)) + ", LCK " +
          (lock == nullptr ? "none" : lock->enabled != 0 ? "enabled" : "disabled");
  text += ", active " + std::to_string(net.ActivePointIndex()) + ", content " +
          std::to_string(net.HasContent() ? 1 : 0);
  return text + ", Dist " + Num(net.GetNumber(NetTool::kDist)) + ", Angle " +
         Num(net.GetNumber(NetTool::kAngle));
}

bool ChainToolData::MouseInput(cinema::Document* document, cinema::ParamSet& settings,
                               cinema::View* view, cinema::ViewWindow* window,
                               const cinema::ParamSet& input) {
  return Shown(TypedToolData::MouseInput(document, settings, view, window, input));
}

bool ChainToolData::KeyboardInput(cinema::Document* document, cinema::ParamSet& settings,
                                  cinema::View* view, cinema::ViewWindow* window,
                                  const cinema::ParamSet& input) {
  return Shown(TypedToolData::KeyboardInput(document, settings, view, window, input));
}

bool ChainToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                  const cinema::ElemId& id, const cinema::ParamValue& value,
                                  std::int32_t& flags) {
  const bool took = TypedToolData::SetDParameter(document, settings, id, value, flags);
  // A refused value prints nothing, whereas mouse and key input print their line even when the
  // base class answers false.
  return took && Shown(took);
}

}  // namespace c4dplug
