/*
 * Connects a roof's inputs in the host to the roof builder. The parent's outline is kept in
 * parentCache, and a child curve, or a default shape when there is none, becomes the profile;
 * BuildNurbs hands both to a new RoofNurbs together with the options. The parameter methods show
 * and edit those same options, unless the parent brings edge parameters of its own, in which case
 * the page shows a note instead.
 */
#include "arch/RoofNObj.h"

#include "arch/FloorNObj.h"
#include "arch/OutlineObjects.h"
#include "arch/PlanObjects.h"
#include "arch/PresetLib.h"
#include "arch/RoofNurbs.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Controls.h"
#include "options/ObjectEnums.h"
#include "options/ParamVals.h"
#include "options/RoofSlopeOpt.h"

namespace {

// The tolerance of the builder: 1e-5 as the float it is stored as.
const double kRoofTolerance = static_cast<double>(1e-5f);
// Parametric kind bit of the roof tags (kind 6).
constexpr std::int32_t kRoofKindBit = 64;
// ec_CreateChild: the creation tools make curve children.
constexpr std::int32_t kCreateCurveChild = 1;
// Slope angles offered: 1 to 89 degrees, as the host page states them.
constexpr double kMinAngle = 0.017453292519943295;
constexpr double kMaxAngle = 1.5533430342749532;

// Returns the first roof parameter set, still owned by the cache, so the pointer must not outlive
// a change of that cache.
const CacheParam* RoofParam(const NurbsCache& cache) {
  for (const CacheParam* p : cache.params)
    if (p != nullptr && p->GetKind() == kRoofKind) return p;
  return nullptr;
}

RoofSlopeOpt* SlopeOf(const RoofNurbsOpt* opt) {
  return opt != nullptr ? opt->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope) : nullptr;
}

// Null passes through from either level, so callers test just this one result for a missing option
// set, slope block or member.
DblCell* SlopeReal(const RoofNurbsOpt* opt, std::int32_t member) {
  RoofSlopeOpt* s = SlopeOf(opt);
  return s != nullptr ? s->MemberValue<DblCell>(member) : nullptr;
}

}  // namespace

RoofNObj::RoofNObj() {
  BuildMembers();
}

void RoofNObj::BuildMembers() {
  BuildMembersWith(roof, "Roof", &RoofNurbsOpt::New);
}

void RoofNObj::ResetDefaults() {
  ResetDefaultsWith(roof);
}

RoofNurbsOpt* RoofNObj::Options() const {
  return OwnBlock<RoofNurbsOpt>(roof);
}

const Shape1dOpt* RoofNObj::ShapeOptions() const {
  const RoofNurbsOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<Shape1dOpt>(RoofNurbsOpt::kShape) : nullptr;
}

// A parameter set without entries counts as none here, so the automatic controls stay on the page.
bool RoofNObj::HasTaggedEdges() const {
  const CacheParam* p = RoofParam(parentCache);
  return p != nullptr && p->entries.GetCount() > 0;
}

void RoofNObj::AddDescription(Controls& c) {
  AddPlanObjectPage(*this, c, false);

  // The early return also leaves out the preset panel.
  if (HasTaggedEdges()) {
    c.AddGroup(kIdGroup, 0, "Roof", 1);
    c.AddText(kIdNote, kIdGroup, "The roof uses edge parameters from the parent object!");
    return;
  }
  c.AddGroup(kIdGroup, 0, "Auto Roof", 1);
  c.AddSeparator(kIdSeparator, kIdGroup);
  c.AddCycle(kIdType, kIdGroup, "Roof Type", ec_HipGable::ItemTexts(), false);
  c.AddReal(kIdAngle, kIdGroup, "Slope Angle", kUnitDegrees, 0, kMinAngle, kMaxAngle);
  const RoofNurbsOpt* opt = Options();
  const ec_HipGable* type =
      opt != nullptr ? opt->MemberValue<ec_HipGable>(RoofNurbsOpt::kType) : nullptr;
  // The ratio matters for gable roofs alone, so its field appears with type 1 and is absent for a
  // hip roof.
  if (type != nullptr && type->Get() == 1) {
    c.AddGroup(kIdGableGroup, kIdGroup, "", 2);
    c.AddReal(kIdRatio, kIdGableGroup, "Gable Ratio", kUnitPercent, 0, 0.0, 1.0);
  }
  Lib<RoofNurbsOpt>::Get().AddPanel(c, kIdPanelParent, "Lib");
}

// A missing member still answers, with 0, and counts as handled. Ids not listed here, and all ids
// when there are no options, go to the base class.
bool RoofNObj::GetParameter(Controls& c, std::int32_t id) {
  const RoofNurbsOpt* opt = Options();
  if (opt == nullptr) return TreeNObj::GetParameter(c, id);
  switch (id) {
    case kIdType: {
      const ec_HipGable* t = opt->MemberValue<ec_HipGable>(RoofNurbsOpt::kType);
      c.SetLong(id, t != nullptr ? t->Get() : 0);
      return true;
    }
    case kIdAngle:
    case kIdRatio: {
      const DblCell* v =
          SlopeReal(opt, id == kIdAngle ? RoofSlopeOpt::kAngleRad : RoofSlopeOpt::kRatio);
      c.SetReal(id, v != nullptr ? v->value : 0.0);
      return true;
    }
    case kIdIter: {
      const IntCell* v = opt->MemberValue<IntCell>(RoofNurbsOpt::kIter);
      c.SetLong(id, v != nullptr ? v->value : 0);
      return true;
    }
    default:
      return TreeNObj::GetParameter(c, id);
  }
}

// Ids that are not roof options leave before the first edit, so they do not touch the roof block.
bool RoofNObj::SetParameter(Controls& c, std::int32_t id) {
  RoofNurbsOpt* opt = Options();
  if (opt == nullptr || (id != kIdType && id != kIdAngle && id != kIdRatio && id != kIdIter))
    return TreeNObj::SetParameter(c, id);
  // The outer block is edited before its member, so that a change inside is also seen on the block
  // that holds it.
  roof->EditValue();
  switch (id) {
    case kIdType:
      // The sum is made in 64 bits, so the largest id value cannot overflow. For -3 the inner
      // remainder is -1 and the outer step makes it 1; 5 gives 1 and 4 gives 0.
      if (Tag* t = opt->MemberTag(RoofNurbsOpt::kType)) {
        // The non-negative remainder over the two items.
        const std::int64_t v = ((std::int64_t{c.GetLong(id)} + 2) % 2 + 2) % 2;
        if (auto* e = static_cast<ec_HipGable*>(t->EditValue()))
          e->Set(static_cast<std::int32_t>(v));
      }
      break;
    case kIdAngle:
    case kIdRatio: {
      const std::int32_t member = id == kIdAngle ? RoofSlopeOpt::kAngleRad : RoofSlopeOpt::kRatio;
      RoofSlopeOpt* s = SlopeOf(opt);
      Tag* st = opt->MemberTag(RoofNurbsOpt::kSlope);
      Tag* vt = s != nullptr ? s->MemberTag(member) : nullptr;
      // The slope values lie one level deeper, so two more tags are edited: the slope block's and
      // the member's. All pointers are tested first, so a missing member leaves the slope block
      // untouched.
      if (st != nullptr && vt != nullptr && SlopeReal(opt, member) != nullptr) {
        st->EditValue();
        static_cast<DblCell*>(vt->EditValue())->value = c.GetReal(id);
      }
      break;
    }
    case kIdIter:
      if (Tag* t = opt->MemberTag(RoofNurbsOpt::kIter);
          t != nullptr && opt->MemberValue<IntCell>(RoofNurbsOpt::kIter) != nullptr)
        static_cast<IntCell*>(t->EditValue())->value = c.GetLong(id);
      break;
    default:
      break;
  }
  return true;
}

bool RoofNObj::ButtonCommand(std::int32_t id) {
  return OptionObjectCommand(*this, id, Options());
}

const char* RoofNObj::GetDisplayName() const {
  return "Roof Object";
}

std::int32_t RoofNObj::ParamKindMask() const {
  return kRoofKindBit;
}

std::int32_t RoofNObj::ChildCreateMode() const {
  return kCreateCurveChild;
}

bool RoofNObj::UsesChildren() const {
  return true;
}

WrapLink RoofNObj::NewChildWrap() {
  return NamedChildOrNew(kChildName, kChildFlat);
}

bool RoofNObj::UpdateParent(RefreshWraps& wraps) {
  return UpdateOutlineParent(*this, wraps);
}

// A parent counts when it is alive and is a walls object, a floor object or a curve. A null or
// unsuitable one is still passed on, marked unusable, so that the shared code decides what becomes
// of the cached outline.
bool RoofNObj::UpdateFromParent(const WrapLink& parent) {
  Wrap<double>* p = parent.Get();
  const bool usable = p != nullptr && p->IsAlive() &&
                      (p->IsNObjOfClass(ClassIdOf("WallsNObj")) ||
                       p->IsNObjOfClass(FloorNObj::kClassId) || IsCurveKind(p->kind));
  return TakeOutlineParent(parentCache, parent, usable, false, 7);
}

void RoofNObj::DefaultProfile() {
  profile.Set(new Shape1dNurbs(e_Shape1dType(0)));
}

// The first child curve with a model wins and later ones are not looked at. The result tells
// whether the profile was made anew; false means that the one from last time still stands.
bool RoofNObj::UpdateFromChildren(const Container<WrapLink>& children) {
  // Missing shape options count as changed, so the profile is then remade at each call.
  const Shape1dOpt* shape = ShapeOptions();
  const bool shapeChanged = shape == nullptr || shape->IsChanged();
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    if (child == nullptr || !child->IsAlive() || !IsCurveKind(child->kind)) continue;
    const NurbsCache* from = child->GetNurbsCache();
    if (from == nullptr || from->model.Get() == nullptr) continue;
    // The same child again: only new shape options remake its profile.
    if (SameStamp(*from, profileCache) && profileCache.model.Get() != nullptr &&
        profile.Get() != nullptr && !shapeChanged)
      return false;
    // The child's model is copied only when its stamp differs or nothing is cached; after a mere
    // option change the cached copy serves again.
    if (!SameStamp(*from, profileCache) || profileCache.model.Get() == nullptr)
      profileCache.Assign(*from, -1);
    // A copy that came out empty gives no profile, so the next child is tried.
    if (profileCache.model.Get() == nullptr) continue;
    profile.Set(new Shape1dNurbs(shape, *profileCache.model.Get()));
    return true;
  }
  // No child was usable. A profile made from an earlier child must go together with its cached
  // model, whereas a default profile already in place is kept until the shape options change.
  if (profileCache.model.Get() != nullptr) {
    profileCache.MakeEmpty();
    profile.Clear();
  } else if (profile.Get() != nullptr && !shapeChanged) {
    return false;
  }
  DefaultProfile();
  return true;
}

// Gives null without an outline or options; otherwise the caller receives a new builder.
Nurbs* RoofNObj::BuildNurbs() {
  Nurbs* model = parentCache.model.Get();
  RoofNurbsOpt* opt = Options();
  if (model == nullptr || opt == nullptr) return nullptr;
  // The ground axis decides the roof's up direction.
  if (IntCell* axis = opt->MemberValue<IntCell>(RoofNurbsOpt::kAxis)) axis->Set(GetInt(kPortAxis));
  auto* builder = new RoofNurbs;
  builder->tolerance = kRoofTolerance;
  builder->ProcessObj(opt);
  builder->ProcessObj(model);
  // Edge parameters and profile are optional inputs. Rebuild comes last, when the builder has been
  // given all it is to work from.
  if (const CacheParam* p = RoofParam(parentCache)) builder->ProcessObj(p);
  if (Shape1dNurbs* s = profile.Get()) builder->ProcessObj(s);
  builder->Rebuild();
  return builder;
}
