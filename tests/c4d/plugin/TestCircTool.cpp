/*
 * Joins the circle sub-tool to the test core's circle tool and reports its state. CircNTool holds
 * both: owner is built over sub, so typed values, gestures and drawing all work on the same
 * circle. Ids are sorted by range into the circle mode, the Size block and the plain members, and
 * CircToolData prints the state after the base class has done its work.
 */
#include "c4d/plugin/TestCircTool.h"

#include <cmath>

#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "support/TypedValues.h"
#include "tools/CsHnd.h"

namespace c4dplug {

namespace {

// The sub-tool's "Size" block through edit access, so the change reaches
// the sub-tool as an owner's typing does.
CircToolSize* EditSize(CircTool& tool) {
  // Gives null both for a missing tag and for a value of another type, so the caller tests once.
  Tag* size = tool.MemberTagAt(CircTool::kSize);
  return size != nullptr ? dynamic_cast<CircToolSize*>(size->EditValue()) : nullptr;
}

}  // namespace

std::uint64_t CircNTool::ClassId() const {
  return standins::kCircleNTool;
}
std::uint64_t CircNTool::ParentClassId() const {
  return standins::kCreateNTool;
}

std::int32_t CircNTool::Activate() {
  // A missing scene or one that is not a BScene answers 0, as does a pattern that the sub-tool
  // does not take.
  auto* scene = dynamic_cast<BScene*>(GetScene());
  return scene != nullptr && sub.Activate(scene->focus.activePattern) ? 1 : 0;
}

void CircNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  Choice::Draw(vpt, context);
  auto* view = dynamic_cast<Viewport*>(&vpt);
  // On a view that is not a Viewport, only the base class's drawing appears.
  if (view == nullptr) return;
  const Opt* store = OptHolder().Get();
  // Drawing reads with GetValue and leaves EditValue to the typed values. Without a store, opt is
  // null and the labels stay off.
  const auto* opt = store != nullptr
                        ? static_cast<const CircToolOpt*>(store->MemberTag(Opt::kCirc)->GetValue())
                        : nullptr;
  owner.Draw(*view, opt != nullptr && GetTagInt(*opt->MemberTag(CircToolOpt::kShowRad)) != 0);
}

bool CircNTool::GetParameter(Controls& controls, std::int32_t id) {
  if (id >= kSizeParams && id < kSizeParams + CircToolSize::kMemberCount) {
    // Id 1100 reads RadiusA and any later id in the range reads RadiusB, so 1101 gives B.
    controls.SetReal(id, id == kSizeParams ? sub.GetRadiusA() : sub.GetRadiusB());
    return true;
  }
  return typedvalues::Get(&sub, controls, id);
}

bool CircNTool::SetParameter(Controls& controls, std::int32_t id) {
  // The mode goes to owner as an integer, not to the sub-tool. GetParameter has no matching
  // branch.
  if (id == TestCircTool::kModeParam) return owner.SetParameter(id, controls.GetLong(id));
  if (id >= kSizeParams && id < kSizeParams + CircToolSize::kMemberCount) {
    CircToolSize* size = EditSize(sub);
    if (size == nullptr) return false;
    // The member is written through its own EditValue as well as the block's. The cast is
    // unchecked, so each Size member has to be a DblCell.
    static_cast<DblCell*>(size->MemberTag(id - kSizeParams)->EditValue())->value =
        controls.GetReal(id);
    return true;
  }
  return typedvalues::Set(&sub, controls, id);
}

std::string CircNTool::State() const {
  std::string text = "CircleNTool: phase " + std::to_string(sub.GetPhase()) + ", mode " +
                     std::to_string(sub.GetMode()) + ", fix " + std::to_string(sub.GetFix()) +
                     ", hot " + HotText(sub, CircTool::kHandleCount) +
                     SlotsText(sub, CircTool::kHandleCount) + ", " + FrameText(sub);
  return text + ", RadiusA " + Num(sub.GetRadiusA()) + ", RadiusB " + Num(sub.GetRadiusB());
}

bool CircToolData::MouseInput(cinema::Document* document, cinema::ParamSet& settings,
                              cinema::View* view, cinema::ViewWindow* window,
                              const cinema::ParamSet& input) {
  const bool r = TypedToolData::MouseInput(document, settings, view, window, input);
  // Printed whatever the base class answered, unlike a typed value, which is reported only when it
  // was accepted.
  Say(core.State());
  return r;
}

bool CircToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                 const cinema::ElemId& id, const cinema::ParamValue& value,
                                 std::int32_t& flags) {
  const bool took = TypedToolData::SetDParameter(document, settings, id, value, flags);
  if (took) Say(core.State());
  return took;
}

}  // namespace c4dplug
