/*
 * Drives a rectangle sub-tool and prints its state after a release, an adopted pattern and a typed
 * value. Typed values arrive in SetDParameter, which offers them to Type first; Type maps the id
 * to a tag, writes the number and refreshes the tool before it prints. What Type turns down goes
 * on to the host base class.
 */
#include "c4d/plugin/TestRectTool.h"

#include "c4d/plugin/TestTools.h"
#include "cell/TagInt.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "options/Opt.h"
#include "options/RectToolOpt.h"
#include "options/RectToolSize.h"
#include "tools/ExTag.h"

namespace c4dplug {

// Keeps the modifiers of the latest move; State reports these, not the ones held at the release.
std::int32_t ShownRectTool::OnMove(Event<double>& event, Scene<double>& scene) {
  hoverShift = event.IsShift();
  hoverCtrl = event.IsCtrl();
  return RectTool::OnMove(event, scene);
}

std::int32_t ShownRectTool::OnRelease(Event<double>& event, Scene<double>& scene) {
  // The base runs first, so the line shows the state after the release.
  const std::int32_t r = RectTool::OnRelease(event, scene);
  Say(State());
  return r;
}

bool ShownRectTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const bool took = RectTool::Activate(pattern);
  if (took) {
    Say(std::string(owner) + ": adopted a rectangle");
    Say(State());
  }
  return took;
}

std::string ShownRectTool::State() const {
  std::string text = std::string(owner) + ": phase " + std::to_string(GetPhase()) + ", mode " +
                     std::to_string(GetMode()) + ", fix " + std::to_string(GetFix()) + ", hot " +
                     HotText(*this, kHandleCount) + ", anchor " + std::to_string(anchor) +
                     SlotsText(*this, kHandleCount) + ", " + FrameText(*this);
  text += ", W " + Num(GetSize(RectToolSize::kX)) + ", H " + Num(GetSize(RectToolSize::kY)) +
          ", sX " + Num(GetSize(RectToolSize::kSignX)) + ", sY " +
          Num(GetSize(RectToolSize::kSignY));
  return text + ", hover shift " + std::to_string(hoverShift ? 1 : 0) + " ctrl " +
         std::to_string(hoverCtrl ? 1 : 0);
}

// The id ranges are half open and the first match decides, so kSizeParams + 2 reaches member 2 of
// the size block. A match whose block or tag is missing leaves tag null, and the call answers
// false without printing.
bool ShownRectTool::Type(std::int32_t id, double value) {
  const Opt* store = OptHolder().Get();
  Tag* tag = nullptr;
  if (id >= kMemberParams && id < kMemberParams + kParamSpan) {
    tag = MemberTagAt(id - kMemberParams);
  } else if (id >= kSizeParams && id < kSizeParams + RectToolSize::kMemberCount) {
    // Through the entry, so the sub-tool is marked as the owner's typing
    // marks it.
    auto* block = dynamic_cast<RectToolSize*>(static_cast<ExTag*>(GetMember(kSize))->EditValue());
    if (block != nullptr) tag = block->MemberTag(id - kSizeParams);
  } else if (id >= kRectParams && id < kRectParams + RectToolOpt::kMemberCount &&
             store != nullptr) {
    tag = static_cast<RectToolOpt*>(store->MemberTag(Opt::kRect)->GetValue())
              ->MemberTag(id - kRectParams);
  }
  if (tag == nullptr || !WriteNumber(*tag, value)) return false;
  // Refreshed before printing, so the line shows the tool after it has dealt with the new number.
  ClearChangedRec();
  Say(State());
  return true;
}

bool TestRectToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                     const cinema::ElemId& id, const cinema::ParamValue& value,
                                     std::int32_t& flags) {
  if (core.sub.Type(id.First(), value.GetReal())) {
    // Set only once the value is written; otherwise the base gets the flags untouched.
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  return cinema::NurbsToolData::SetDParameter(document, settings, id, value, flags);
}

}  // namespace c4dplug
