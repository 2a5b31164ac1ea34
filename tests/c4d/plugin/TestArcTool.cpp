/*
 * Puts a console report around the arc sub-tool, so that a scenario can follow it from outside.
 * Releases and recognised patterns go to ArcTool first and are reported afterwards, so the line
 * shows their outcome. Typed parameters reach SetDParameter, which offers them to Type and leaves
 * whatever Type refuses to the base class.
 */
#include "c4d/plugin/TestArcTool.h"

#include "c4d/plugin/TestTools.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"

namespace c4dplug {

std::int32_t ShownArcTool::OnRelease(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = ArcTool::OnRelease(event, scene);
  Say(State());
  return r;
}

bool ShownArcTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const bool took = ArcTool::Activate(pattern);
  if (took) {
    Say(std::string(owner) + ": adopted an arc");
    Say(State());
  }
  return took;
}

std::string ShownArcTool::State() const {
  std::string text = std::string(owner) + ": phase " + std::to_string(GetPhase()) + ", mode " +
                     std::to_string(GetMode()) + ", fix " + std::to_string(GetFix()) + ", hot " +
                     HotText(*this, kHandleCount) + SlotsText(*this, kHandleCount) + ", corner " +
                     VecText(GetCorner()) + ", " + FrameText(*this);
  return text + ", Radius " + Num(GetRadius()) + ", Angle " + Num(GetAngle());
}

bool ShownArcTool::Type(std::int32_t id, double value) {
  Tag* tag = nullptr;
  // The three ranges do not overlap: members end at 1099, where the span of 100 stops short of the
  // Size block. Id 1203, for example, reaches member 3 of the Opt block.
  if (id >= kMemberParams && id < kMemberParams + kParamSpan) {
    tag = MemberTagAt(id - kMemberParams);
  } else if (id >= kSizeParams && id < kSizeParams + ArcToolSize::kMemberCount) {
    // Through the entry, so the sub-tool is marked as the owner's typing
    // marks it.
    auto* block = static_cast<ArcToolSize*>(MemberTagAt(kSize)->EditValue());
    tag = block->MemberTag(id - kSizeParams);
  } else if (id >= kOptParams && id < kOptParams + ArcToolOpt::kMemberCount) {
    auto* block = static_cast<ArcToolOpt*>(MemberTagAt(kOpt)->EditValue());
    tag = block->MemberTag(id - kOptParams);
  }
  // An id outside the ranges leaves tag null. Either failure returns before the refresh, so
  // nothing is printed.
  if (tag == nullptr || !WriteNumber(*tag, value)) return false;
  // Runs before State, so that the line shows the values after the refresh.
  ClearChangedRec();
  Say(State());
  return true;
}

bool TestArcToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                    const cinema::ElemId& id, const cinema::ParamValue& value,
                                    std::int32_t& flags) {
  // The handled flag is set only when Type wrote the value.
  if (core.sub.Type(id.First(), value.GetReal())) {
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  return cinema::NurbsToolData::SetDParameter(document, settings, id, value, flags);
}

}  // namespace c4dplug
