/*
 * Turns the circle drawn with the CircTool sub-tool into geometry, and offers its settings as
 * buttons and as a parameter panel. The constructor links the sub-tool's members with the store
 * before it makes the buttons, because these hold on to the tags. Draw adds the dimensions and a
 * preview of the boolean operation. Commit makes the shape: a prism for a polygon target or in
 * surface mode, otherwise a curve by way of CommitCurve and BuildShape. The panel reaches the same
 * sub-tool and store values through GetParameter and SetParameter.
 */
#include "tools/CircleNTool.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "cell/EnumICell.h"
#include "cell/TagInt.h"
#include "element/CurveHelpers.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/NewPntCnt.h"
#include "model/CircleCurve.h"
#include "model/CirclePrism.h"
#include "model/FEdge.h"
#include "objects/Controls.h"
#include "options/CacheParams.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/WindowsToolOpt.h"
#include "scene/BScene.h"
#include "scene/ButKinds.h"
#include "scene/Viewport.h"
#include "tools/CreateCommit.h"
#include "tools/CreateOptGroups.h"
#include "tools/ExTag.h"

namespace {

using Segs = Container<Seg3<double>>;

// "CurBoolMode" and "SurBoolMode" items the previews follow.
constexpr std::int32_t kCurSub = 2;
constexpr std::int32_t kCurCut = 4;
// Item numbers count only within their own create mode: 4 has a preview for curves but none for
// surfaces, 1 the other way round.
constexpr std::int32_t kSurAdd = 1;
constexpr std::int32_t kSurSub = 2;
// "CreatePolysNurbs" 0: polygon facets.
constexpr std::int32_t kPolygons = 0;
// Geometry kind 0: the rational circle.
constexpr std::int32_t kRationalGeom = 0;
// The circle of a horizontal stairs outline is a full turn.
constexpr double kFullTurn = 6.283185307179586;
// Orientation (ec_HV) that makes a ring of the stairs outline.
constexpr std::int32_t kVertical = 1;
// The items of the mode cycle.
constexpr const char* kModeTexts[] = {"Radius", "Diameter", "3point", "Elliptic"};
// The texts stand in the order of CircTool's mode constants, since GetMode's number goes to the
// control as it is: 3 is kEllipse and shows "Elliptic". The 4 must keep step with the array.
const LabelTable kModeItems{kModeTexts, 4};
// As an upper limit this leaves the radii bounded only below, by 0, and the depth free in both
// signs.
constexpr double kMaxLength = std::numeric_limits<double>::max();
// AddReal flags: a plain field.
constexpr std::int32_t kRealPlain = 0;

// Looks the options up through the tag on each call. A missing tag or a value of another class
// gives null, which callers have to test.
CircToolOpt* CircOpt(const CircTool& sub) {
  Tag* t = sub.MemberTagAt(CircTool::kOpt);
  return t != nullptr ? dynamic_cast<CircToolOpt*>(t->GetValue()) : nullptr;
}
CircToolSize* CircSize(const CircTool& sub) {
  Tag* t = sub.MemberTagAt(CircTool::kSize);
  return t != nullptr ? dynamic_cast<CircToolSize*>(t->GetValue()) : nullptr;
}
// Member i of the circle options; null without one.
Tag* CircOptTag(const CircTool& sub, std::int32_t i) {
  CircToolOpt* opt = CircOpt(sub);
  return opt != nullptr ? opt->MemberTag(i) : nullptr;
}
Tag* SizeTag(const CircTool& sub, std::int32_t i) {
  CircToolSize* size = CircSize(sub);
  return size != nullptr ? size->MemberTag(i) : nullptr;
}

// A null tag or a value that is not a DblCell changes nothing, so SetParameter can pass SizeTag's
// result on unchecked.
void SetMemberReal(BTag* tag, double value) {
  auto* v = tag != nullptr ? dynamic_cast<DblCell*>(tag->EditValue()) : nullptr;
  if (v != nullptr) v->value = value;
}

// Without a store every option reads as 0. Commit then sees the polygon choice but also a detail
// of 0, and so ends up with 0 divisions.
std::int32_t StoreInt(std::int32_t member) {
  const Opt* store = OptHolder().Get();
  return store != nullptr ? store->IntValue(member) : 0;
}

// The parameter cell of a mode that tags with one value, holding it, and
// the attribute of its curves; null for the other modes. The wall takes the
// sub-tool's thickness side and width, linked or not.
CacheParam* NewSingleValueParam(std::int32_t mode, const CircTool& sub, std::int32_t& attr) {
  ModeValues in;
  const BTag* side = sub.GetMember(CsTool::kThickSide);
  in.side = side != nullptr ? dynamic_cast<const ec_LRC*>(side->GetValue()) : nullptr;
  in.width = MemberReal(sub.GetMember(CsTool::kThickVal));
  ReadStoreModeValues(OptHolder().Get(), in);
  return NewModeParam(mode, in, attr);
}

// The outline the circle's mode and geometry kind ask for, centred on the
// origin of the XY plane, owned by the caller; null without one.
NurbsCurve* NewOutline(Nurbs& model, std::int32_t mode, std::int32_t geom, std::int32_t divisions,
                       double a, double b) {
  const bool elliptic = mode == CircTool::kEllipse;
  // The rational circle needs no segments and takes the divisions as given; the limit at the end
  // of this function does not apply to it.
  if (!elliptic && geom == kRationalGeom) return MakeCenteredCircleCurve(&model, a, divisions);
  Segs segs;
  // The negated test refuses a NaN radius along with 0 and negative ones. Radius a is not tested
  // here; Commit turns it away earlier unless it is above 0.
  if (elliptic && !(b > 0)) return nullptr;
  if (elliptic && geom == kRationalGeom)
    AddEllipseSegs(segs, a, b);
  else if (elliptic)
    AddCubicEllipseSegs(segs, a, b);
  else
    AddCubicCircleSegs(segs, a);
  if (segs.GetCount() == 0) return nullptr;
  auto smooth = std::make_unique<NurbsCurve>(&model, segs, true);
  smooth->Update();
  // Without divisions the smooth curve is itself the result, so it must leave the unique_ptr
  // before that frees it.
  if (divisions <= 0) return smooth.release();
  // Here the smooth curve is only the source of the divided one and is freed on return. Divisions
  // above kMaxShapeDivisions are cut down to it.
  return ElementEdgeCurve(&model, nullptr, *smooth, std::min(divisions, kMaxShapeDivisions));
}

}  // namespace

CircleNTool::CircleNTool() : DrawingNTool<CircTool>("Circ") {
  CircTool* sub = SubTool();
  if (sub == nullptr) return;
  // The option tags fetched below are found through "Opt", so it has to be linked before any
  // button takes one of them.
  sub->LinkStore();
  if (Tag* orient = CircOptTag(*sub, CircToolOpt::kOrientHV))
    if (BTag* member = sub->GetMember(CsTool::kOrientHV)) LinkToolOption(*member, *orient);
  if (Tag* fix = StoreTag(Opt::kFix)) sub->AddFixButton(*fix);
  AddDepthButtons(*this);
  ButGroup<double>& row = sub->ToolButtonRow();
  if (Tag* mode = CircOptTag(*sub, CircToolOpt::kMode)) {
    auto* menu = new ChoiceMenuBut<double>("Mode", 0, 0);
    menu->option = mode;
    menu->first = 0;
    menu->count = ec_TCirMode::kItemCount;
    row.AddButton(menu);
  }
  // Reads back the orientation link made above. Without a target there is no tag for the button to
  // switch, and it is left out.
  const auto* orient = dynamic_cast<const ExTag*>(sub->GetMember(CsTool::kOrientHV));
  if (orient != nullptr && orient->GetTarget() != nullptr) {
    auto* pop = new PopChoiceBut<double>(*orient->GetTarget(), 2, 0);
    // Shown only while the orientation is linked.
    pop->visibleQuery = SSlave<Cell>(*GetMaster());
    pop->visibleClassId = CreateNTool_IsOrientHV::kClassId;
    row.AddButton(pop);
  }
  if (Tag* showRad = CircOptTag(*sub, CircToolOpt::kShowRad)) {
    auto* dim = new BoolBut<double>("Dim", 3, 0);
    dim->option = BTagLink(*showRad->GetMaster());
    row.AddButton(dim);
  }
}

void CircleNTool::ResetTool() {
  ResetDrawingTool(*this, DrawingToolRow::kCircle);
}

void CircleNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  BScene* scene = GetBScene();
  const bool polygonTarget = scene != nullptr && scene->IsActivePolygon();
  CircTool* sub = SubTool();
  // Flat means anything but depth type 1 with a depth other than 0. With type 1 and depth 2.5 an
  // adding surface gets no preview, while a subtracting one still does.
  const bool flat = sub == nullptr || sub->GetDepthType() != 1 || sub->GetDepth() == 0;
  CreateNTool::Draw(vpt, context);
  // A Vpt that is not a Viewport gets the base's drawing and nothing more, since DrawDims needs a
  // Viewport.
  auto* view = dynamic_cast<Viewport*>(&vpt);
  if (sub == nullptr || view == nullptr) return;
  const Tag* showRad = CircOptTag(*sub, CircToolOpt::kShowRad);
  sub->DrawDims(*view, showRad != nullptr && GetTagInt(*showRad) != 0);
  const CreateNToolOpt* opt = GetCreateOpt();
  if (opt == nullptr) return;
  // Commit makes a prism for a polygon target whatever the create mode, so the preview follows the
  // surface items there too.
  const bool surface =
      polygonTarget || opt->IntValue(CreateNToolOpt::kCreateMode) == CreateNToolOpt::kModeSur;
  if (!surface) {
    const std::int32_t boolMode = opt->IntValue(CreateNToolOpt::kCurBoolMode);
    if (boolMode == kCurCut) sub->DrawPreview(vpt, kAddColour, true);
    if (boolMode == kCurSub) sub->DrawPreview(vpt, kSubColour, true);
    return;
  }
  const std::int32_t boolMode = opt->IntValue(CreateNToolOpt::kSurBoolMode);
  if (boolMode == kSurAdd && flat) sub->DrawPreview(vpt, kAddColour, true);
  if (boolMode == kSurSub) sub->DrawPreview(vpt, kSubColour, true);
}

void CircleNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  AddObjectOptions(c, false);
  c.AddGroup(kGroupId, 0, "Circle", 1);
  c.AddCycle(kModeId, kGroupId, "Mode", kModeItems, false);
  c.AddReal(kRadiusAId, kGroupId, "Radius A", kUnitLength, kRealPlain, 0, kMaxLength);
  c.AddReal(kRadiusBId, kGroupId, "Radius B", kUnitLength, kRealPlain, 0, kMaxLength);
  c.AddReal(kDepthId, kGroupId, "Depth", kUnitLength, kRealPlain, -kMaxLength, kMaxLength);
  c.AddSeparator(kSeparatorId, kGroupId);
  c.AddBool(kShowRadId, kGroupId, "Show Dimension ", false);
  c.AddBool(kToolButtonsId, kGroupId, "Show Tool Buttons ", false);
  AddPrimitiveOptions(*this, c, false);
}

bool CircleNTool::GetEnabling(std::int32_t id) const {
  const CircTool* sub = SubTool();
  if (id == kRadiusBId) return sub != nullptr && sub->GetMode() == CircTool::kEllipse;
  if (id == kDepthId) {
    const CreateNToolOpt* opt = GetCreateOpt();
    return opt != nullptr && opt->IntValue(CreateNToolOpt::kCreateMode) == CreateNToolOpt::kModeSur;
  }
  bool enabled = true;
  // A handler returns true when the id is its own and leaves the answer in enabled. An id that
  // neither claims counts as enabled.
  if (GetUcsSnapEnabling(id, enabled) || GetObjectEnabling(id, enabled)) return enabled;
  return true;
}

bool CircleNTool::GetParameter(Controls& c, std::int32_t id) {
  CircTool* sub = SubTool();
  // The range test relies on the ids running without a gap from 3001 to 3008, with 3006 the
  // separator, which has no value. Only kToolButtonsId is left for the default case, so a new id
  // in this range needs a case of its own.
  if (sub != nullptr && id >= kModeId && id <= kToolButtonsId && id != kSeparatorId) {
    switch (id) {
      case kModeId:
        c.SetLong(id, sub->GetMode());
        break;
      case kGeomId:
        c.SetLong(id, GetTagInt(*sub->MemberTagAt(CircTool::kGeom)));
        break;
      case kRadiusAId:
        c.SetReal(id, sub->GetRadiusA());
        break;
      case kRadiusBId:
        c.SetReal(id, sub->GetRadiusB());
        break;
      case kDepthId:
        c.SetReal(id, sub->GetDepth());
        break;
      case kShowRadId: {
        const Tag* t = CircOptTag(*sub, CircToolOpt::kShowRad);
        c.SetLong(id, t != nullptr ? GetTagInt(*t) : 0);
        break;
      }
      default:
        c.SetLong(id, StoreInt(Opt::kToolButtons));
        break;
    }
    return true;
  }
  // Without a sub-tool the circle ids take this way as well and end at the base.
  if (GetUcsSnapParameter(c, id) || GetObjectParameter(c, id)) return true;
  return CreateNTool::GetParameter(c, id);
}

bool CircleNTool::SetParameter(Controls& c, std::int32_t id) {
  CircTool* sub = SubTool();
  if (sub != nullptr && id >= kModeId && id <= kToolButtonsId && id != kSeparatorId) {
    switch (id) {
      case kModeId:
        // The mode goes through ApplyParam and not straight into the tag, because that is where a
        // value past either end is wrapped into the modes.
        sub->ApplyParam(c.GetLong(id));
        break;
      case kGeomId:
        if (auto* geom = dynamic_cast<EnumICell*>(sub->MemberTagAt(CircTool::kGeom)->EditValue()))
          geom->Set(c.GetLong(id));
        break;
      case kRadiusAId:
        // No limit is applied here: a radius of 0 is stored as given, and it is Commit that
        // refuses to build from it.
        SetMemberReal(SizeTag(*sub, CircToolSize::kRadiusA), c.GetReal(id));
        break;
      case kRadiusBId:
        SetMemberReal(SizeTag(*sub, CircToolSize::kRadiusB), c.GetReal(id));
        break;
      case kDepthId:
        SetMemberReal(sub->MemberTagAt(CsTool::kDepth), c.GetReal(id));
        break;
      case kShowRadId:
        if (Tag* t = CircOptTag(*sub, CircToolOpt::kShowRad)) EditTagInt(*t, c.GetLong(id));
        break;
      default:
        // This setting belongs to the store and not to the tool, so changing it here changes it
        // for everything that reads the store's option.
        if (Tag* t = StoreTag(Opt::kToolButtons)) EditTagInt(*t, c.GetLong(id));
        break;
    }
    return true;
  }
  if (SetUcsSnapParameter(*this, c, id) || SetObjectParameter(c, id)) return true;
  return CreateNTool::SetParameter(c, id);
}

CacheParam* CircleNTool::Commit(SObject<Nurbs>& holder, Nurbs* focusModel) {
  // These checks come before BeginCommit, so a refused commit leaves the holder as it was. The
  // negated radius test also catches NaN.
  if (!IsUsableTarget(TargetWrap())) return nullptr;
  CircTool* sub = SubTool();
  if (sub == nullptr || !sub->HasContent() || !(sub->GetRadiusA() > 0)) return nullptr;
  const std::int32_t mode = sub->GetMode();
  const double a = sub->GetRadiusA(), b = sub->GetRadiusB();
  CommitFrames frames;
  if (!BeginCommit(holder, frames)) return nullptr;
  Nurbs& model = *holder.Get();
  const CreateNToolOpt* opt = GetCreateOpt();
  const std::int32_t createMode = opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : 0;
  if (!frames.polygonTarget && createMode != CreateNToolOpt::kModeSur)
    return CommitCurve(model, mode, frames.drawFrame, frames.targetFrame, a, b);
  const std::int32_t detail = StoreInt(Opt::kNurbsDiv);
  // 0 divisions keeps the surface smooth. A polygon target takes the detail even when smooth
  // surfaces are chosen: with detail 8 and the option at 1 it gets 8, any other target 0.
  const std::int32_t divisions =
      frames.polygonTarget || StoreInt(Opt::kCreatePolysNurbs) == kPolygons ? detail : 0;
  const Box3<double>* box = nullptr;
  if (focusModel != nullptr)
    if (const BBtree<double>* tree = focusModel->BuildElemTree()) box = &tree->box;
  // A depth left over from another depth type is ignored, and the range is worked out with 0.
  const double depth = sub->GetDepthType() == 1 ? sub->GetDepth() : 0.0;
  const DepthRange range = ComputeDepthRange(*opt, frames.drawFrame, frames.targetFrame,
                                             frames.polygonTarget, box, depth);
  NewPntCnt counter;
  // The prism is elliptic exactly when b is not 0 and differs from a,
  // whatever the mode.
  std::unique_ptr<Container<Element>> prism(
      MakeCirclePrism(&model, counter, divisions, a, b, range.low, range.high));
  model.AddElements(counter, *prism, &frames.drawFrame, &frames.targetFrame);
  // A prism has no parameter cell. Null is also the answer to a refusal, so callers cannot tell
  // from it whether a shape was made.
  return nullptr;
}

std::int32_t CircleNTool::BuildShape(Nurbs& model, NewPntCnt& counter, std::int32_t mode,
                                     std::int32_t geom, std::int32_t divisions,
                                     const CSys<double>* drawFrame, double a, double b,
                                     const CSys<double>* targetFrame) {
  NurbsCurve* outline = NewOutline(model, mode, geom, divisions, a, b);
  if (outline == nullptr) return -1;
  outline->closed = true;
  return model.AddCurve(counter, outline, drawFrame, targetFrame);
}

CacheParam* CircleNTool::CommitCurve(Nurbs& model, std::int32_t mode, const CSys<double>& drawFrame,
                                     const CSys<double>& targetFrame, double a, double b) {
  const CreateNToolOpt* opt = GetCreateOpt();
  const std::int32_t createMode = opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : 0;
  NewPntCnt counter;
  std::unique_ptr<CacheParam> param;
  // These modes tag nothing: the index is not needed and param stays null. The 0 divisions keep
  // the curve smooth.
  if (createMode < CreateNToolOpt::kModePatch) {
    BuildShape(model, counter, mode, kRationalGeom, 0, &drawFrame, a, b, &targetFrame);
  } else if (createMode == CreateNToolOpt::kModeStairs) {
    const CircTool* sub = SubTool();
    const BTag* orientTag = sub != nullptr ? sub->GetMember(CsTool::kOrientHV) : nullptr;
    const std::int32_t orientation = orientTag != nullptr ? GetTagInt(*orientTag) : 0;
    const double thickness =
        MemberReal(sub != nullptr ? sub->GetMember(CsTool::kThickVal) : nullptr);
    DynamicArray<IdEtp> keys;
    // Only the vertical orientation makes a ring; each other value gives a sector, here opened to
    // a full turn.
    NurbsCurve* outline =
        orientation == kVertical
            ? MakeRingStairsCurve(&model, counter, keys, a, thickness)
            : MakeSectorStairsCurve(&model, keys, orientation, a, kFullTurn, thickness);
    const std::int32_t index = model.AddCurve(counter, outline, &drawFrame, &targetFrame);
    if (index >= 0) {
      param = std::make_unique<StairsCacheParam>();
      for (std::int32_t level : {0, 1}) {
        // Add reports whether it took the value; one it did not take has to be deleted here.
        auto* value = new StairsParamVal(level);
        if (!param->values.Add(value, 2)) delete value;
      }
      // The keys name the outline as the model's first element.
      for (IdEtp& k : keys) k.elemI += index;
      // The keys must already be shifted to the outline's place in this model: with index 3, a key
      // to element 0 has become one to element 3.
      param->SetKeys(model, keys);
    }
  } else if (const CircTool* sub = SubTool()) {
    std::int32_t attr = 0;
    param.reset(NewSingleValueParam(createMode, *sub, attr));
    // The cell is made first, and a mode without one builds no curve. If the curve fails, the cell
    // is dropped below, so neither is returned without the other.
    const std::int32_t index = param != nullptr ? BuildShape(model, counter, mode, kRationalGeom, 0,
                                                             &drawFrame, a, b, &targetFrame)
                                                : -1;
    if (index < 0) {
      param.reset();
    } else {
      Element* curve = model.elements[index];
      curve->attr = attr;
      const std::int32_t edges = curve->EdgeCount(0);
      // Each edge gets its own key, so the one value holds all the way round: a curve of four
      // edges is keyed for e from 0 to 3.
      for (std::int32_t e = 0; e < edges; ++e) param->SetKey(model, IdEtp{index, 0, e, 0}, edges);
    }
  }
  // Runs after every branch, once the last element is in the model.
  model.CheckTopology();
  return param.release();
}
