/*
 * Ties the stored engraver options to the user interface and to the builder that makes the
 * geometry. The values sit in two nested blocks, the engraver block held by a tag and the shape
 * block inside it, and a table decides which block a description id reads or writes. Updates
 * arrive from two sides: the parent's cache is copied into the source cache, and the options or a
 * child's model give a new shape. BuildNurbs then hands source model, options, selection and shape
 * to a fresh builder, so source and shape have to be current before it runs.
 */
#include "objects/EngraverNObj.h"

#include <limits>
#include <numbers>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Controls.h"
#include "objects/EngraverNurbs.h"
#include "objects/ShapeChild.h"
#include "objects/ShapeOptions.h"
#include "options/NurbsObjOpt.h"

namespace {

// The tolerance of the builder: 1e-5 as the float it is stored as.
const double kEngraverTolerance = static_cast<double>(1e-5f);
// Parametric kind bit of the engraver (kind 2).
constexpr std::int32_t kEngraverKindBit = 4;
// Quads, as an element kind bit.
constexpr std::int32_t kQuadKinds = 8;
// ec_CreateChild: the object takes flat shapes.
constexpr std::int32_t kCreateFlatShapes = 1;
// Reals: bit 0 slider, bit 1 animatable.
constexpr std::int32_t kSlider = 1;
constexpr std::int32_t kAnimatable = 2;

constexpr const char* kEngraveByTexts[] = {"Depth", "Scale"};
constexpr const char* kPrimTexts[] = {"Line", "Slope", "Arc"};
const LabelTable kEngraveBy{kEngraveByTexts, 2};
const LabelTable kPrims{kPrimTexts, 3};

// The engraver's own parameters: which block holds them and at which
// position. Shape members are Shape1dNurbs's positions in Shape1dOpt.
struct OwnParam {
  std::int32_t id;
  bool inShape;
  std::int32_t member;
  bool real;
};
// GetParameter and SetParameter both look ids up here, so a new control of this object needs a
// row; an id without one goes on to TreeNObj. The last column picks real or integer access and has
// to agree with the kind of control that AddDescription adds.
constexpr OwnParam kOwnParams[] = {
    {EngraverNObj::kIdRotate, false, EngraverOpt::kSelRot90, false},
    {EngraverNObj::kIdSelAlign, false, EngraverOpt::kSelAlign, false},
    {EngraverNObj::kIdGroundAxis, false, EngraverOpt::kGroundPAxis, false},
    {EngraverNObj::kIdAbsRel, true, Shape1dNurbs::kAbsRel, false},
    {EngraverNObj::kIdDepth, true, Shape1dNurbs::kOffset, true},
    {EngraverNObj::kIdScale, true, Shape1dNurbs::kScale, true},
    {EngraverNObj::kIdCapEnds, false, EngraverOpt::kCapEnds, false},
    {EngraverNObj::kIdShapeDiv, true, Shape1dNurbs::kShapeDiv, false},
    {EngraverNObj::kIdPrim, true, Shape1dNurbs::kPrim, false},
    {EngraverNObj::kIdSlopeA, true, Shape1dNurbs::kSlopeA, true},
    {EngraverNObj::kIdSlopeB, true, Shape1dNurbs::kSlopeB, true},
    {EngraverNObj::kIdMultiply, true, Shape1dNurbs::kMultiply, false},
    {EngraverNObj::kIdInvertOrient, true, Shape1dNurbs::kInvertOrient, false},
    {EngraverNObj::kIdInvertDepth, true, Shape1dNurbs::kInvertDepth, false},
};

const OwnParam* FindOwn(std::int32_t id) {
  for (const OwnParam& p : kOwnParams)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

EngraverNObj::EngraverNObj() {
  BuildMembers();
}

void EngraverNObj::BuildMembers() {
  BuildMembersWith(engraver, "Engraver", &EngraverOpt::New);
}

void EngraverNObj::ResetDefaults() {
  ResetDefaultsWith(engraver);
}

EngraverOpt* EngraverNObj::Options() const {
  Cell* v = engraver != nullptr ? engraver->GetValue() : nullptr;
  // The class id is compared before the cast because the tag may hold a value of another class;
  // callers then get null, just as for an empty tag.
  return v != nullptr && v->ClassId() == EngraverOpt::kClassId ? static_cast<EngraverOpt*>(v)
                                                               : nullptr;
}

Shape1dOpt* EngraverNObj::ShapeOptions() const {
  const EngraverOpt* opt = Options();
  return opt != nullptr ? opt->MemberValue<Shape1dOpt>(EngraverOpt::kShape) : nullptr;
}

void EngraverNObj::SetOptInt(std::int32_t member, std::int32_t v) {
  EngraverOpt* opt = Options();
  // Without an engraver block the store is dropped silently, and SetParameter still reports the id
  // as handled.
  if (opt == nullptr) return;
  engraver->EditValue();
  shapeopt::StoreInt(opt, member, v);
}

void EngraverNObj::SetShapeInt(std::int32_t member, std::int32_t v) {
  Shape1dOpt* s = ShapeOptions();
  if (s == nullptr) return;
  // The shape block is nested in the engraver block, so the tag and then the Shape member are
  // opened for editing before the value is stored. Options() needs no null test here, since
  // ShapeOptions() has already gone through it.
  engraver->EditValue();
  Options()->MemberTag(EngraverOpt::kShape)->EditValue();
  shapeopt::StoreInt(s, member, v);
}

void EngraverNObj::SetShapeReal(std::int32_t member, double v) {
  Shape1dOpt* s = ShapeOptions();
  if (s == nullptr) return;
  engraver->EditValue();
  Options()->MemberTag(EngraverOpt::kShape)->EditValue();
  shapeopt::StoreReal(s, member, v);
}

void EngraverNObj::AddDescription(Controls& c) {
  const std::int32_t P = kDescParent;
  constexpr double kMax = std::numeric_limits<double>::max();
  c.AddSeparator(1014, P);
  c.AddGroup(1015, P, "", 3);
  c.AddBool(kIdPhong, 1015, "Enable Phong", false);
  c.AddBool(kIdPhongLimit, 1015, "Angle Limit", false);
  c.AddReal(kIdPhongAngle, 1015, "Phong Angle", kUnitDegrees, kSlider, 0.0, std::numbers::pi);
  c.AddSeparator(4010, P);
  c.AddButton(kIdRotate, P, "Rotate Orientation 90 degree");
  c.AddGroup(kIdAlignGroup, P, "", 3);
  c.AddBool(kIdSelAlign, kIdAlignGroup, "Align To Object Plane:", false);
  c.AddCycleList(kIdGroundAxis, kIdAlignGroup, "", ViewAxisNames, false);
  c.AddSeparator(4020, P);
  c.AddCycle(kIdAbsRel, P, "Engrave by:", kEngraveBy, false);
  // Depth takes either sign, while Scale starts at zero. GetEnabling ties each of them to one
  // "Engrave by" position.
  c.AddReal(kIdDepth, P, "Depth", kUnitLength, kAnimatable, -kMax, kMax);
  c.AddReal(kIdScale, P, "Scale", kUnitPercent, kAnimatable, 0.0, kMax);
  c.AddSeparator(4030, P);
  c.AddBool(kIdCapEnds, P, "Cap Ends", false);
  c.AddSeparator(1030, P);
  c.AddBool(kIdAnalyze, P, "Analyze Nurbs", false);
  if (StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) AddAnalyzeDescription(c);
  c.AddGroup(kIdShapeGroup, 0, "Shape 1D", 1);
  c.AddLong(kIdShapeDiv, kIdShapeGroup, "Shape 1D Detail", 1, 64, 1, true);
  c.AddCycle(kIdPrim, kIdShapeGroup, "Shape 1D", kPrims, false);
  // Angles are held in radians and shown in degrees, so the upper limit of pi / 2 is 90 degrees.
  c.AddReal(kIdSlopeA, kIdShapeGroup, "Slope", kUnitDegrees, kAnimatable, 0.0,
            std::numbers::pi / 2);
  c.AddReal(kIdSlopeB, kIdShapeGroup, "End Slope", kUnitDegrees, kAnimatable, 0.0,
            std::numbers::pi / 2);
  c.AddSeparator(5005, kIdShapeGroup);
  c.AddLong(kIdMultiply, kIdShapeGroup, "Multiply", 1, std::numeric_limits<std::int32_t>::max(), 1,
            false);
  c.AddSeparator(5007, kIdShapeGroup);
  c.AddBool(kIdInvertOrient, kIdShapeGroup, "Invert Orientation", false);
  c.AddBool(kIdInvertDepth, kIdShapeGroup, "Invert Depth", false);
}

bool EngraverNObj::GetEnabling(std::int32_t id) const {
  const Shape1dOpt* s = ShapeOptions();
  switch (id) {
    case kIdGroundAxis:
      // The axis list has a meaning only while alignment is on; otherwise the builder takes the
      // stored quarter turns and ignores the axis.
      return shapeopt::Int(static_cast<const EngraverOpt*>(Options()), EngraverOpt::kSelAlign) == 1;
    case kIdDepth:
      return shapeopt::Int(s, Shape1dNurbs::kAbsRel) == 0;
    case kIdScale:
      return shapeopt::Int(s, Shape1dNurbs::kAbsRel) == 1;
    case kIdShapeDiv:
      // The detail is locked only when the shape comes from a child and childDetail is set. In
      // that state the value shown can come from shapechild::Update, which writes it through the
      // callback in UpdateFromChildren.
      return builtIn != 0 || childDetail == 0;
    case kIdPrim:
      return builtIn != 0;
    case kIdSlopeA:
      // The positions follow kPrimTexts: 0 is Line, 1 Slope, 2 Arc. The first slope therefore
      // serves Slope and Arc, the second Slope alone, and a Line uses neither.
      return builtIn != 0 && shapeopt::Int(s, Shape1dNurbs::kPrim) != 0;
    case kIdSlopeB:
      return builtIn != 0 && shapeopt::Int(s, Shape1dNurbs::kPrim) == 1;
    default:
      return NObj::GetEnabling(id);
  }
}

bool EngraverNObj::GetParameter(Controls& c, std::int32_t id) {
  const OwnParam* p = FindOwn(id);
  if (p == nullptr) return TreeNObj::GetParameter(c, id);
  if (p->inShape) {
    const Shape1dOpt* s = ShapeOptions();
    if (p->real)
      c.SetReal(id, shapeopt::Double(s, p->member));
    else
      c.SetLong(id, shapeopt::Int(s, p->member));
  } else {
    c.SetLong(id, shapeopt::Int(static_cast<const EngraverOpt*>(Options()), p->member));
  }
  return true;
}

bool EngraverNObj::SetParameter(Controls& c, std::int32_t id) {
  const OwnParam* p = FindOwn(id);
  if (p == nullptr) return TreeNObj::SetParameter(c, id);
  if (!p->inShape)
    SetOptInt(p->member, c.GetLong(id));
  else if (p->real)
    SetShapeReal(p->member, c.GetReal(id));
  else
    SetShapeInt(p->member, c.GetLong(id));
  return true;
}

bool EngraverNObj::ButtonCommand(std::int32_t id) {
  if (id != kIdRotate || GetLiveWrap() == nullptr || Options() == nullptr) return false;
  // The remainder keeps the dividend's sign; a stored negative turn is
  // brought into range where the builder reads it.
  const std::int64_t turns = (std::int64_t{shapeopt::Int(static_cast<const EngraverOpt*>(Options()),
                                                         EngraverOpt::kSelRot90)} +
                              1) %
                             4;
  // The sum is made in 64 bits, so the largest stored value cannot overflow. A stored 3 gives 4 %
  // 4 = 0, and a stored -2 gives -1, which the builder reads as 3.
  SetOptInt(EngraverOpt::kSelRot90, static_cast<std::int32_t>(turns));
  // Rebuild reads the quarter turns only while alignment is off, so without this store a press of
  // the button would change nothing in the result.
  SetOptInt(EngraverOpt::kSelAlign, 0);
  return true;
}

const char* EngraverNObj::GetDisplayName() const {
  return "Extrude Object";
}

WrapLink EngraverNObj::NewChildWrap() {
  return NamedChildOrNew(kChildName, kChildFlat);
}

Nurbs* EngraverNObj::BuildNurbs() {
  Nurbs* model = source.model.Get();
  if (model == nullptr) return nullptr;
  // All inputs are bound before Rebuild, which reads them in one go. Missing options or a missing
  // shape still return a builder, but one with an empty result.
  auto* builder = new EngraverNurbs;
  builder->tolerance = kEngraverTolerance;
  builder->ProcessObj(model);
  if (EngraverOpt* opt = Options()) builder->ProcessObj(opt);
  AssignSelection(*builder, source, kQuadKinds);
  if (Shape1dNurbs* s = shape.Get()) builder->ProcessObj(s);
  builder->Rebuild();
  return builder;
}

std::int32_t EngraverNObj::ChildCreateMode() const {
  return kCreateFlatShapes;
}

std::int32_t EngraverNObj::ParamKindMask() const {
  return kEngraverKindBit;
}

bool EngraverNObj::UsesChildren() const {
  return true;
}

bool EngraverNObj::UpdateFromParent(const WrapLink& parent) {
  using W = Wrap<double>;
  const NurbsCache* from = ChangedParentCache(
      parent,
      KindBit(W::kPolygonCache) | KindBit(W::kHostPolygon) | KindBit(W::kParametric) |
          KindBit(W::kPlainNurbs),
      source);
  // False covers an unchanged parent as well as an unsuitable one; in both cases the earlier copy
  // stays in place.
  if (from == nullptr) return false;
  source.Assign(*from, -1);
  return true;
}

void EngraverNObj::MakeShape(const Nurbs* model) {
  const Shape1dOpt* s = ShapeOptions();
  shape.Set(model != nullptr ? new Shape1dNurbs(s, *model) : new Shape1dNurbs(s));
}

bool EngraverNObj::UpdateFromChildren(const Container<WrapLink>& children) {
  const Shape1dOpt* s = ShapeOptions();
  // A missing shape block counts as changed. The flag is taken before the update because the first
  // callback below edits that same block.
  const bool optionsChanged = s == nullptr || s->IsChanged();
  return shapechild::Update(
      children, {shapeCache, builtIn, childDetail, shape.Get() != nullptr}, optionsChanged,
      [this](std::int32_t div) { SetShapeInt(Shape1dNurbs::kShapeDiv, div); },
      [this](const Nurbs* model) { MakeShape(model); });
}
