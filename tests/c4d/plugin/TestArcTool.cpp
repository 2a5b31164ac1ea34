#include "c4d/plugin/TestArcTool.h"

#include <algorithm>
#include <cmath>

#include "c4d/plugin/TestTools.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"

namespace c4dplug {

namespace {

// Round-off of the platform's sine and cosine near 0 shows as 0, so every
// flavour prints the same.
std::string Coord(double v) {
  return Num(std::abs(v) < 1e-12 ? 0.0 : v);
}
std::string Point(const Vec3<double>& v) {
  return "(" + Coord(v.x) + ", " + Coord(v.y) + ", " + Coord(v.z) + ")";
}

// Through edit access into an enumeration, integer or real member, whole
// values held to 32 bits; false for other kinds.
bool WriteTyped(Tag& tag, double value) {
  Cell* cell = tag.EditValue();
  const auto whole = static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
  if (auto* e = dynamic_cast<EnumICell*>(cell)) {
    e->Set(whole);
    return true;
  }
  if (auto* i = dynamic_cast<IntCell*>(cell)) {
    i->Set(whole);
    return true;
  }
  auto* d = dynamic_cast<DblCell*>(cell);
  if (d != nullptr) d->value = value;
  return d != nullptr;
}

}  // namespace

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
                     std::to_string(GetMode()) + ", fix " + std::to_string(GetFix()) + ", hot ";
  const HndLeg* h = hot.Get();
  std::string hotName = h == nullptr ? "none" : "other";
  for (std::int32_t s = 0; s < kHandleCount; ++s)
    if (h != nullptr && Handle(s) == h) hotName = "H" + std::to_string(s);
  text += hotName;
  for (std::int32_t s = 0; s < kHandleCount; ++s) {
    const CsHnd* leg = Handle(s);
    text += ", H" + std::to_string(s) + " ";
    text +=
        leg == nullptr ? "none" : Point(leg->position) + (leg->visible != 0 ? " shown" : " hidden");
  }
  text += ", corner " + Point(GetCorner());
  CSys<double> f;
  if (GetFrame(f))
    text += ", origin " + Point(f.origin) + ", x axis " + Point(f.xAxis);
  else
    text += ", no frame";
  return text + ", Radius " + Num(GetRadius()) + ", Angle " + Num(GetAngle());
}

bool ShownArcTool::Type(std::int32_t id, double value) {
  Tag* tag = nullptr;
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
  if (tag == nullptr || !WriteTyped(*tag, value)) return false;
  ClearChangedRec();
  Say(State());
  return true;
}

bool TestArcToolData::SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                                    const cinema::ElemId& id, const cinema::ParamValue& value,
                                    std::int32_t& flags) {
  if (core.sub.Type(id.First(), value.GetReal())) {
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  return cinema::NurbsToolData::SetDParameter(document, settings, id, value, flags);
}

}  // namespace c4dplug
