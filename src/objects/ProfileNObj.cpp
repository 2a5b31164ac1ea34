/*
 * Builds a profile model along the edges of a parent's model, from a 2D shape that comes either
 * from a child or from the object's own options. UpdateFromParent copies the parent's cache into
 * source and UpdateFromChildren prepares shape; BuildNurbs then hands both, with the options, to a
 * fresh builder, so the updates have to run first. The options sit in one tag with three
 * sub-blocks for rail, shape and loft, and the parameter calls reach them through a table of ids.
 * The updates also record whether a parent or child supplies a detail value, and GetEnabling reads
 * those records to lock the matching controls.
 */
#include "objects/ProfileNObj.h"

#include <limits>
#include <numbers>

#include "cell/DArEtpCell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "model/CacheParam.h"
#include "model/EdgeKeys.h"
#include "objects/Controls.h"
#include "objects/ProfileNurbs.h"
#include "objects/ShapeChild.h"
#include "objects/ShapeOptions.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/NurbsObjOpt.h"

namespace {

// Parametric kind of the profile rails, and its kind bit.
constexpr std::int32_t kRailKind = 1;
// This is 1 << kRailKind, so the two constants have to change together.
constexpr std::int32_t kProfileKindBit = 2;
// Every element kind's edges are rails.
constexpr std::int32_t kEveryKind = -1;
// ec_CreateChild: the object takes flat shapes.
constexpr std::int32_t kCreateFlatShapes = 1;
// Reals: bit 0 slider, bit 1 animatable.
constexpr std::int32_t kSlider = 1;
constexpr std::int32_t kAnimatable = 2;

// Member positions in the sub-blocks.
constexpr std::int32_t kLoftDiv = 0;
constexpr std::int32_t kAlign = 1;
// Positions count anew in each block: the two above belong to the rail block, these five to the
// loft block. A position therefore means nothing without its block.
constexpr std::int32_t kScaleStart = 0;
constexpr std::int32_t kScaleEnd = 1;
constexpr std::int32_t kAngleStart = 2;
constexpr std::int32_t kAngleEnd = 3;
constexpr std::int32_t kCapEnds = 4;

constexpr const char* kAlignTexts[] = {"Rail", "Ground"};
constexpr const char* kTypeTexts[] = {"Rectangle", "Circle"};
const LabelTable kAlignLabels{kAlignTexts, 2};
const LabelTable kTypeLabels{kTypeTexts, 2};

// The profile's own parameters: the sub-block and member they map to.
struct OwnParam {
  std::int32_t id;
  std::int32_t block;
  std::int32_t member;
  // Selects the real or the integer access. Rail entries must stay integers: GetParameter tests
  // for the rail block before it looks at this flag, and SetSubReal stores nothing for that block.
  bool real;
};
constexpr OwnParam kOwnParams[] = {
    {ProfileNObj::kIdRailDiv, ProfileOpt::kRail, kLoftDiv, false},
    {ProfileNObj::kIdAlign, ProfileOpt::kRail, kAlign, false},
    {ProfileNObj::kIdCapEnds, ProfileOpt::kLoft, kCapEnds, false},
    {ProfileNObj::kIdShapeDiv, ProfileOpt::kShape, Shape2dNurbs::kShapeDiv, false},
    {ProfileNObj::kIdType, ProfileOpt::kShape, Shape2dNurbs::kType, false},
    {ProfileNObj::kIdSize, ProfileOpt::kShape, Shape2dNurbs::kSize, true},
    {ProfileNObj::kIdPivotX, ProfileOpt::kShape, Shape2dNurbs::kPivotX, true},
    {ProfileNObj::kIdPivotY, ProfileOpt::kShape, Shape2dNurbs::kPivotY, true},
    {ProfileNObj::kIdScaleStart, ProfileOpt::kLoft, kScaleStart, true},
    {ProfileNObj::kIdScaleEnd, ProfileOpt::kLoft, kScaleEnd, true},
    {ProfileNObj::kIdAngleStart, ProfileOpt::kLoft, kAngleStart, true},
    {ProfileNObj::kIdAngleEnd, ProfileOpt::kLoft, kAngleEnd, true},
};

// Null means that the id is not the profile's own, and the callers then pass it to the base class.
const OwnParam* FindOwn(std::int32_t id) {
  for (const OwnParam& p : kOwnParams)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

ProfileNObj::ProfileNObj() {
  // A virtual call inside a constructor resolves to this class's version, so a class derived from
  // this one has to build its own members itself.
  BuildMembers();
}

void ProfileNObj::BuildMembers() {
  BuildMembersWith(profile, "Profile", &ProfileOpt::New);
}

void ProfileNObj::ResetDefaults() {
  ResetDefaultsWith(profile);
}

// The class is checked exactly before the cast, so a missing tag, an empty one or a value of
// another class all give null. The three block getters and the setters build on this and pass the
// null on or do nothing.
ProfileOpt* ProfileNObj::Options() const {
  Cell* v = profile != nullptr ? profile->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == ProfileOpt::kClassId ? static_cast<ProfileOpt*>(v)
                                                              : nullptr;
}

LoftRailOpt* ProfileNObj::RailOptions() const {
  const ProfileOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<LoftRailOpt>(ProfileOpt::kRail) : nullptr;
}

Shape2dOpt* ProfileNObj::ShapeOptions() const {
  const ProfileOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<Shape2dOpt>(ProfileOpt::kShape) : nullptr;
}

LoftShapeOpt* ProfileNObj::LoftOptions() const {
  const ProfileOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<LoftShapeOpt>(ProfileOpt::kLoft) : nullptr;
}

// Writes one integer option and silently drops it when the options or the block are missing. A
// block that is neither rail nor shape is taken as loft.
void ProfileNObj::SetSubInt(std::int32_t block, std::int32_t member, std::int32_t v) {
  ProfileOpt* opt = Options();
  if (opt == nullptr || opt->MemberTag(block) == nullptr) return;
  // Editing access is taken from the outside in, first on the object's tag and then on the
  // block's, before the value is stored. Storing without it would leave the change unmarked.
  profile->EditValue();
  opt->MemberTag(block)->EditValue();
  if (block == ProfileOpt::kRail)
    shapeopt::StoreInt(RailOptions(), member, v);
  else if (block == ProfileOpt::kShape)
    shapeopt::StoreInt(ShapeOptions(), member, v);
  else
    shapeopt::StoreInt(LoftOptions(), member, v);
}

void ProfileNObj::SetSubReal(std::int32_t block, std::int32_t member, double v) {
  ProfileOpt* opt = Options();
  if (opt == nullptr || opt->MemberTag(block) == nullptr) return;
  profile->EditValue();
  opt->MemberTag(block)->EditValue();
  if (block == ProfileOpt::kShape)
    shapeopt::StoreReal(ShapeOptions(), member, v);
  else if (block == ProfileOpt::kLoft)
    shapeopt::StoreReal(LoftOptions(), member, v);
}

// Lists the whole description itself without calling the base class, so a common option shows up
// only if it is added here. The rail and cap options join the common parent group, while the shape
// options get a group of their own.
void ProfileNObj::AddDescription(Controls& c) {
  const std::int32_t P = kDescParent;
  constexpr double kMax = std::numeric_limits<double>::max();
  c.AddSeparator(1014, P);
  c.AddGroup(1015, P, "", 3);
  c.AddBool(kIdPhong, 1015, "Enable Phong", false);
  c.AddBool(kIdPhongLimit, 1015, "Angle Limit", false);
  c.AddReal(kIdPhongAngle, 1015, "Phong Angle", kUnitDegrees, kSlider, 0.0, std::numbers::pi);
  c.AddSeparator(4010, P);
  c.AddLong(kIdRailDiv, P, "Rail Detail", 1, 512, 1, true);
  c.AddCycle(kIdAlign, P, "Align Profile To: ", kAlignLabels, false);
  c.AddSeparator(4020, P);
  c.AddBool(kIdCapEnds, P, "Cap Ends", false);
  c.AddSeparator(1030, P);
  c.AddBool(kIdAnalyze, P, "Analyze Nurbs", false);
  if (StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) AddAnalyzeDescription(c);
  c.AddGroup(kIdShapeGroup, 0, "Shape 2D", 1);
  c.AddLong(kIdShapeDiv, kIdShapeGroup, "Shape 2D Detail", 1, 512, 1, true);
  c.AddCycle(kIdType, kIdShapeGroup, "Shape 2D ", kTypeLabels, false);
  // Values with no real upper limit get no slider, as the range would run to the largest double.
  // Pivot and Phong angle have limits at both ends and do get one.
  c.AddReal(kIdSize, kIdShapeGroup, "Size", kUnitLength, kAnimatable, 0.0, kMax);
  c.AddSeparator(5010, kIdShapeGroup);
  c.AddReal(kIdPivotX, kIdShapeGroup, "Pivot X:", kUnitPercent, kSlider | kAnimatable, -1.0, 1.0);
  c.AddReal(kIdPivotY, kIdShapeGroup, "Pivot Y:", kUnitPercent, kSlider | kAnimatable, -1.0, 1.0);
  c.AddSeparator(5020, kIdShapeGroup);
  c.AddReal(kIdScaleStart, kIdShapeGroup, "Radius Start", kUnitPercent, kAnimatable, 0.0, kMax);
  c.AddReal(kIdScaleEnd, kIdShapeGroup, "Radius End", kUnitPercent, kAnimatable, 0.0, kMax);
  c.AddReal(kIdAngleStart, kIdShapeGroup, "Angle Start", kUnitDegrees, kAnimatable, -kMax, kMax);
  c.AddReal(kIdAngleEnd, kIdShapeGroup, "Angle End", kUnitDegrees, kAnimatable, -kMax, kMax);
}

bool ProfileNObj::GetEnabling(std::int32_t id) const {
  switch (id) {
    case kIdRailDiv:
      // Locked while the parent supplies the detail, because UpdateFromParent would overwrite a
      // value typed here.
      return railDetail == 0;
    case kIdShapeDiv:
      // Open when the shape is made from the options, or when a child shape brings no detail of
      // its own.
      return primitive != 0 || childDetail == 0;
    case kIdType:
    case kIdSize:
      // Type and size describe the built-in shape, so they are locked while a child supplies the
      // outline.
      return primitive != 0;
    default:
      return NObj::GetEnabling(id);
  }
}

bool ProfileNObj::GetParameter(Controls& c, std::int32_t id) {
  const OwnParam* p = FindOwn(id);
  if (p == nullptr) return TreeNObj::GetParameter(c, id);
  // Tested by block first and by number type second, so every parameter is read from the same
  // place SetParameter writes it to.
  if (p->block == ProfileOpt::kRail)
    c.SetLong(id, shapeopt::Int(static_cast<const LoftRailOpt*>(RailOptions()), p->member));
  else if (p->block == ProfileOpt::kShape && p->real)
    c.SetReal(id, shapeopt::Double(static_cast<const Shape2dOpt*>(ShapeOptions()), p->member));
  else if (p->block == ProfileOpt::kShape)
    c.SetLong(id, shapeopt::Int(static_cast<const Shape2dOpt*>(ShapeOptions()), p->member));
  else if (p->real)
    c.SetReal(id, shapeopt::Double(static_cast<const LoftShapeOpt*>(LoftOptions()), p->member));
  else
    c.SetLong(id, shapeopt::Int(static_cast<const LoftShapeOpt*>(LoftOptions()), p->member));
  return true;
}

bool ProfileNObj::SetParameter(Controls& c, std::int32_t id) {
  const OwnParam* p = FindOwn(id);
  if (p == nullptr) return TreeNObj::SetParameter(c, id);
  if (p->real)
    SetSubReal(p->block, p->member, c.GetReal(id));
  else
    SetSubInt(p->block, p->member, c.GetLong(id));
  return true;
}

bool ProfileNObj::ButtonCommand(std::int32_t id) {
  // No commands of its own; the scene log and the vault save are every
  // object's.
  if (id == kCmdSceneLog || id == kCmdWindowsSave) return NObj::ButtonCommand(id);
  // Ids refused here do not reach NObj, so the vault folder command 1203 is answered with false.
  return false;
}

const char* ProfileNObj::GetDisplayName() const {
  return "Profile Object";
}

WrapLink ProfileNObj::NewChildWrap() {
  return NamedChildOrNew(kChildName, kChildFlat);
}

// Returns a new builder that the caller owns, or null while source holds no model. Everything is
// handed over before Rebuild: the parent model, the options, the rail edges, then the shape if one
// was made.
Nurbs* ProfileNObj::BuildNurbs() {
  Nurbs* model = source.model.Get();
  if (model == nullptr) return nullptr;
  auto* builder = new ProfileNurbs;
  builder->ProcessObj(model);
  if (ProfileOpt* opt = Options()) builder->ProcessObj(opt);
  const CacheParam* tags = nullptr;
  for (const CacheParam* p : source.params) {
    // The first rail entry decides, and later ones of the same kind are not looked at.
    if (p != nullptr && p->GetKind() == kRailKind) {
      tags = p;
      break;
    }
  }
  // The presence of a rail entry counts, not its content. If all its tags are stale, the builder
  // gets an empty rail list and the selection is not used instead.
  if (tags != nullptr) {
    // Stored tags may name edges this model no longer holds.
    DArEtpCell rails;
    for (const IdEtp& key : tags->entries)
      if (ModelHoldsEdge(*model, key.elemI, key.loopI, key.edgI))
        rails.array.Add(EdgTopo{key.elemI, key.loopI, key.edgI});
    builder->ProcessObj(&rails);
  } else {
    // Without rail tags the selection stored in the copied cache names the rails.
    AssignSelection(*builder, source, kEveryKind);
  }
  if (Shape2dNurbs* s = shape.Get()) builder->ProcessObj(s);
  builder->Rebuild();
  return builder;
}

std::int32_t ProfileNObj::ChildCreateMode() const {
  return kCreateFlatShapes;
}

std::int32_t ProfileNObj::ParamKindMask() const {
  return kProfileKindBit;
}

bool ProfileNObj::UsesChildren() const {
  return true;
}

// Takes over the parent's cache if ChangedParentCache returns one; otherwise it returns false and
// leaves source, the detail and its lock untouched.
bool ProfileNObj::UpdateFromParent(const WrapLink& parent) {
  using W = Wrap<double>;
  const NurbsCache* from = ChangedParentCache(parent, kCurveParentKinds, source);
  if (from == nullptr) return false;
  Wrap<double>* p = parent.Get();
  // Only a plain parent with a core object can lend its detail. For other parents core is null,
  // and the rail detail stays with the user.
  const NObj* core = p->kind == W::kPlainNurbs ? p->GetNObjKindOf(NObj::kClassId) : nullptr;
  // Copies the parent's detail into the rail block, so a parent set to 8 makes this object's rail
  // detail 8 as well. The flag set next then locks the control.
  if (core != nullptr) SetSubInt(ProfileOpt::kRail, kLoftDiv, core->GetInt(kNurbsDiv));
  railDetail = core != nullptr ? 1 : 0;
  // BuildNurbs works on this copy and does not go back to the parent.
  source.Assign(*from, -1);
  return true;
}

// Replaces the shape with one made from the child's model, or from the options alone when model is
// null.
void ProfileNObj::MakeShape(const Nurbs* model) {
  const Shape2dOpt* s = ShapeOptions();
  // Stands in when the options are missing. It has to live as long as opt, which may refer to it.
  Shape2dOpt defaults;
  const Shape2dOpt& opt = s != nullptr ? *s : defaults;
  shape.Set(model != nullptr ? new Shape2dNurbs(opt, *model) : new Shape2dNurbs(opt));
}

bool ProfileNObj::UpdateFromChildren(const Container<WrapLink>& children) {
  const Shape2dOpt* s = ShapeOptions();
  // Read before the update, because the detail callback below writes into these same options.
  // Missing options count as changed.
  const bool optionsChanged = s == nullptr || s->IsChanged();
  // The update gets the shape's state and two callbacks: one stores a detail in the shape block,
  // the other makes the shape. The flag on whether a shape exists lets it tell a first run from a
  // later one.
  const bool made = shapechild::Update(
      children, {shapeCache, primitive, childDetail, shape.Get() != nullptr}, optionsChanged,
      [this](std::int32_t div) { SetSubInt(ProfileOpt::kShape, Shape2dNurbs::kShapeDiv, div); },
      [this](const Nurbs* model) { MakeShape(model); });
  return made;
}
