/*
 * Feeds a floor option block and a copy of the parent's model cache to a FloorNurbs builder.
 * UpdateFromParent fills the source cache and BuildNurbs reads it, so without a parent taken first
 * there is nothing to build. Parameter edits land in the option block, and an edit that changes
 * which part of the parent is wanted empties the source again. The settings shown, the presets
 * panel and the preset buttons depend on whether the source names floor edges, which IsAutoMode
 * answers.
 */
#include "arch/FloorNObj.h"

#include <limits>

#include "arch/FloorNurbs.h"
#include "arch/PlanObjects.h"
#include "arch/PresetLib.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Controls.h"
#include "options/FloorDepthDistCell.h"
#include "options/NurbsObjOpt.h"
#include "options/ObjectEnums.h"
#include "options/Opt.h"
#include "options/ParamVals.h"

namespace {

// The tolerance of the builder: 1e-5 as the float it is stored as.
const double kFloorTolerance = static_cast<double>(1e-5f);
// Parametric kind bit of the floor tags (kind 5).
constexpr std::int32_t kFloorKindBit = 32;
// The builder's part with the slab's outline on the plane through the
// origin, outer side.
constexpr std::uint32_t kOutlinePart = 5;

// Null for a member that is not one of the two enumerations. As LengthIn covers the other two
// members, callers can pass the results of both side by side and at most one of them is set.
EnumICell* EnumIn(const FloorNurbsOpt* opt, std::int32_t member) {
  if (opt == nullptr) return nullptr;
  if (member == FloorNurbsOpt::kLevel) return opt->MemberValue<ec_FloorType>(member);
  if (member == FloorNurbsOpt::kOutIn) return opt->MemberValue<ec_FloorLoops>(member);
  return nullptr;
}

// The depth is kept in a cell class of its own, so each member has to be asked for with its
// matching class.
DistCell* LengthIn(const FloorNurbsOpt* opt, std::int32_t member) {
  if (opt == nullptr) return nullptr;
  if (member == FloorNurbsOpt::kOffset) return opt->MemberValue<DistCell>(member);
  if (member == FloorNurbsOpt::kDepth) return opt->MemberValue<FloorDepthDistCell>(member);
  return nullptr;
}

}  // namespace

// Inside the constructor this call runs this class's BuildMembers, even when a derived class
// overrides it.
FloorNObj::FloorNObj() {
  BuildMembers();
}

// Can be called repeatedly: once "Floor" is present the count is above kMemberCount and the first
// test returns, so the member is not added twice.
void FloorNObj::BuildMembers() {
  const std::int32_t n = GetMemberCount();
  if (n > kMemberCount) return;
  if (n < kMemberCount) NObj::BuildMembers();
  AddFloorMember();
}

void FloorNObj::AddFloorMember() {
  AddMember(floor, "Floor", new FloorNurbsOpt);
}

void FloorNObj::ResetDefaults() {
  if (FloorNurbsOpt* opt = Options()) opt->ResetDefaults();
  NObj::ResetDefaults();
}

// The class id is compared before the cast because the tag may hold another kind of value. A
// non-null answer also means that floor itself is set, which SetParameter relies on when it
// dereferences it.
FloorNurbsOpt* FloorNObj::Options() const {
  Cell* v = floor != nullptr ? floor->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == FloorNurbsOpt::kClassId ? static_cast<FloorNurbsOpt*>(v)
                                                                 : nullptr;
}

// Answers -1 without a cell, a value that SourcePartKind rejects and so turns into a request for
// the whole model.
std::int32_t FloorNObj::GetOptInt(std::int32_t member) const {
  const EnumICell* c = EnumIn(Options(), member);
  return c != nullptr ? c->Get() : -1;
}

double FloorNObj::GetOptReal(std::int32_t member) const {
  const DistCell* c = LengthIn(Options(), member);
  return c != nullptr ? c->value : 0.0;
}

// Level counts twice and the loop choice once: level 0 with outIn 1 gives 9 - 0 - 1 = 8, level 1
// with outIn 0 gives 9 - 2 - 0 = 7.
std::int32_t FloorNObj::SourcePartKind() const {
  const std::int32_t level = GetOptInt(FloorNurbsOpt::kLevel);
  const std::int32_t outIn = GetOptInt(FloorNurbsOpt::kOutIn);
  if ((level != 0 && level != 1) || (outIn != 0 && outIn != 1)) return -1;
  return 9 - 2 * level - outIn;
}

// The first floor parameter decides and later ones are ignored. BuildNurbs hands the builder that
// same parameter, so the panel and the build agree on the mode.
bool FloorNObj::IsAutoMode() const {
  for (const CacheParam* p : source.params)
    if (p != nullptr && p->GetKind() == kFloorKind) return p->entries.GetCount() == 0;
  return true;
}

void FloorNObj::AddDescription(Controls& c) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // Reals: bit 1 animatable.
  constexpr std::int32_t kAnimatable = 2;
  AddPlanObjectPage(*this, c, false);

  const bool autoMode = IsAutoMode();
  c.AddGroup(kIdGroup, 0, autoMode ? "Auto Floor" : "Floor", 1);
  if (autoMode) {
    c.AddCycle(kIdLevel, kIdGroup, "Level", ec_FloorType::ItemTexts(), false);
    c.AddCycle(kIdOutIn, kIdGroup, "Outline Type", ec_FloorLoops::ItemTexts(), false);
    // The offset's minimum is the smallest positive normal double, not 0.
    c.AddReal(kIdOffset, kIdGroup, "Offset", kUnitLength, kAnimatable,
              std::numeric_limits<double>::min(), kMax);
  }
  // The depth may be negative, which puts the slab on the other side of the plan, and it is
  // offered in both modes.
  c.AddReal(kIdDepth, kIdGroup, "Depth", kUnitLength, kAnimatable, -kMax, kMax);
  c.AddSeparator(4060, kIdGroup);
  c.AddGroup(kIdNewPlan, kIdGroup, "New Floor-plan", 2);
  c.AddButton(kIdOutlineTop, kIdNewPlan, "Outline Top");
  c.AddButton(kIdOutlineBottom, kIdNewPlan, "Outline Bottom");
  // With an offset of 0 the outlines are the source's own loops, so separate source buttons appear
  // only once an offset sets the two apart.
  if (GetOptReal(FloorNurbsOpt::kOffset) != 0) {
    c.AddButton(kIdSourceTop, kIdNewPlan, "Source Top");
    c.AddButton(kIdSourceBottom, kIdNewPlan, "Source Bottom");
  }
  if (autoMode)
    Lib<FloorNurbsOpt>::Get().AddPanel(c, kIdPanelParent, "Lib");
  else
    Lib<FloorDepthDistCell>::Get().AddPanel(c, kIdPanelParent, "Lib");
}

namespace {

std::int32_t FloorMemberOf(std::int32_t id) {
  return id == FloorNObj::kIdLevel    ? FloorNurbsOpt::kLevel
         : id == FloorNObj::kIdOutIn  ? FloorNurbsOpt::kOutIn
         : id == FloorNObj::kIdOffset ? FloorNurbsOpt::kOffset
         : id == FloorNObj::kIdDepth  ? FloorNurbsOpt::kDepth
                                      : -1;
}

}  // namespace

bool FloorNObj::GetParameter(Controls& c, std::int32_t id) {
  // The extra depth id is mapped here only, not in FloorMemberOf, so SetParameter passes it on to
  // TreeNObj.
  const std::int32_t member = id == kIdDepthValue ? FloorNurbsOpt::kDepth : FloorMemberOf(id);
  const FloorNurbsOpt* opt = Options();
  if (member >= 0 && GetOptionValue(c, id, EnumIn(opt, member), LengthIn(opt, member))) return true;
  return TreeNObj::GetParameter(c, id);
}

bool FloorNObj::SetParameter(Controls& c, std::int32_t id) {
  const std::int32_t member = FloorMemberOf(id);
  FloorNurbsOpt* opt = Options();
  // The null test on the options has to come before the dereference of floor. An id that is not a
  // floor setting, or a value that is not taken, goes to the base class.
  if (member < 0 || opt == nullptr ||
      !SetOptionValue(c, id, *floor, opt->MemberTag(member), EnumIn(opt, member),
                      LengthIn(opt, member)))
    return TreeNObj::SetParameter(c, id);
  // The loops and the level pick the parent's part, and the depth moves the
  // source's parts: the next refresh takes the parent again. The offset
  // works on the same source.
  if (member != FloorNurbsOpt::kOffset) source.MakeEmpty();
  return true;
}

// Presets get the id first, then the four floor-plan buttons, then a short list of base commands.
// The first two need both a live wrap and an option block.
bool FloorNObj::ButtonCommand(std::int32_t id) {
  Wrap<double>* w = GetLiveWrap();
  FloorNurbsOpt* opt = Options();
  if (w != nullptr && opt != nullptr) {
    floor->EditValue();
    if (IsAutoMode()) {
      if (Lib<FloorNurbsOpt>::Get().Command(*this, id, *opt)) return true;
    } else if (auto* depth = opt->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)) {
      if (Lib<FloorDepthDistCell>::Get().Command(*this, id, *depth)) return true;
    }
    if (id == kIdOutlineTop || id == kIdOutlineBottom || id == kIdSourceTop ||
        id == kIdSourceBottom) {
      const bool top = id == kIdOutlineTop || id == kIdSourceTop;
      const Nurbs* output = cache.model.Get();
      // Nothing built yet: the plane through the origin.
      const double level = ModelLevel(cache);
      Nurbs* model = nullptr;
      if (id == kIdOutlineTop || id == kIdOutlineBottom) {
        // This part lies on the plane through the origin, so the height comes solely from the
        // value passed to AddPlanChild: with level 250 and depth 30, "Floor Top" goes to 280 and
        // "Floor Bottom" to 250.
        if (output != nullptr) model = output->NewPart(kOutlinePart);
      } else {
        // An emptied source, or no plane: the child gets no model.
        const IntCell* axis = opt->MemberValue<IntCell>(FloorNurbsOpt::kAxis);
        model = FlatPlanCopy(source.model.Get(), axis != nullptr ? axis->value : 1);
      }
      AddPlanChild(*this, *w, top ? "Floor Top" : "Floor Bottom", model,
                   top ? level + GetOptReal(FloorNurbsOpt::kDepth) : level);
      return true;
    }
  }
  // Only these ids reach the base class. A floor-plan button pressed without a live wrap or
  // options ends in the default and answers false.
  switch (id) {
    case kIdFlatten:
    case kCmdWindowsSave:
    case kCmdVaultFolder:
    case kCmdSceneLog:
      return NObj::ButtonCommand(id);
    default:
      return false;
  }
}

const char* FloorNObj::GetDisplayName() const {
  return "Floor Object";
}

std::int32_t FloorNObj::ParamKindMask() const {
  return kFloorKindBit;
}

// True means that a new copy was taken. A missing or unsuitable parent leaves the last source in
// place, and an equal stamp avoids copying the same model again.
bool FloorNObj::UpdateFromParent(const WrapLink& parent) {
  Wrap<double>* p = parent.Get();
  if (p == nullptr || !TakesFloorPlan(*p)) return false;
  const NurbsCache* from = p->GetNurbsCache();
  if (from == nullptr || SameStamp(*from, source)) return false;
  source.Assign(*from, SourcePartKind());
  return true;
}

Nurbs* FloorNObj::BuildNurbs() {
  Nurbs* model = source.model.Get();
  FloorNurbsOpt* opt = Options();
  if (model == nullptr || opt == nullptr) return nullptr;
  // The ground axis decides the floor plane.
  if (IntCell* axis = opt->MemberValue<IntCell>(FloorNurbsOpt::kAxis)) axis->Set(GetInt(kPortAxis));
  // Options, source model and floor parameter must all be handed over before Rebuild, which reads
  // the three. The axis is written into the option block first because the builder takes its plane
  // from there.
  auto* builder = new FloorNurbs;
  builder->tolerance = kFloorTolerance;
  builder->ProcessObj(opt);
  builder->ProcessObj(model);
  for (const CacheParam* p : source.params) {
    if (p != nullptr && p->GetKind() == kFloorKind) {
      builder->ProcessObj(p);
      break;
    }
  }
  builder->Rebuild();
  return builder;
}
