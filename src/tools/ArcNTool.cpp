/*
 * Drives the arc sub-tool: shows its numbers and options as buttons and panel controls, previews
 * the arc and turns it into model geometry. AddDescription lays out the controls, and GetEnabling,
 * GetParameter and SetParameter answer for them by the same ids. The values live in the sub-tool's
 * option and size cells and in the general option store, which the panel and Commit both read.
 * Commit checks the size and opens the target model, then either builds a prism itself or hands
 * over to CommitCurve, which adds a curve and in some create modes returns a parameter cell keyed
 * to its edges.
 */
#include "tools/ArcNTool.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "cell/DblCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/CurveHelpers.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/BBtree.h"
#include "model/CirclePrism.h"
#include "model/FEdge.h"
#include "model/SpiralCurve.h"
#include "objects/Controls.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/CacheParams.h"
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

// "CurBoolMode" and "SurBoolMode" values that draw a preview.
constexpr std::int32_t kCurSub = 2;
constexpr std::int32_t kCurCut = 4;
constexpr std::int32_t kSurAdd = 1;
constexpr std::int32_t kSurSub = 2;
// Preview colours of the viewport drawing: the cut, the subtraction.
constexpr int kCutColour = 2;
constexpr int kSubColour = 8;
// The plain arc's pieces: exact rational quadratics.
constexpr int kRationalArc = 2;
// Below this radius or |sweep| the plain arc has no curve (model units,
// radians): the geometry builders' noise floor.
constexpr double kArcSlack = 1e-10;
constexpr double kMaxReal = std::numeric_limits<double>::max();
// "Mode" items (3001), the description's own texts.
constexpr const char* kModeTexts[] = {"3point", "Tangent", "Angle"};
constexpr LabelTable kModeItems{kModeTexts, 3};
// Both this and the 3 in kModeItems must match the number of texts, since the menu button takes
// its item count from here.
constexpr std::int32_t kModeCount = 3;

// The casts here and in ArcSize are unchecked, so the sub-tool must already hold both members. The
// result is the sub-tool's own cell, not a copy.
ArcToolOpt& ArcOpt(const ArcTool& sub) {
  return *static_cast<ArcToolOpt*>(sub.MemberTagAt(ArcTool::kOpt)->GetValue());
}
ArcToolSize& ArcSize(const ArcTool& sub) {
  return *static_cast<ArcToolSize*>(sub.MemberTagAt(ArcTool::kSize)->GetValue());
}

std::int32_t CreateModeOf(const CreateNTool& tool) {
  // A tool without creation options counts as being in curve mode, which spares the callers a null
  // test.
  const CreateNToolOpt* opt = tool.GetCreateOpt();
  return opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : CreateNToolOpt::kModeCur;
}

// The sub-tool's depth: "Depth" while "DepthType" is 1, else 0.
double SubDepth(const ArcTool& sub) {
  return GetTagInt(*sub.MemberTagAt(CsTool::kDepthType)) == 1
             ? MemberReal(sub.MemberTagAt(CsTool::kDepth))
             : 0.0;
}

// The arc of radius r from angle 0 through sweep as exact rational pieces,
// open; null below kArcSlack.
NurbsCurve* PlainArc(Nurbs& model, double r, double sweep) {
  // The tests are negated so that NaN fails them too. A negative radius gives no curve either,
  // while a negative sweep is allowed.
  if (!(r >= kArcSlack) || !(std::fabs(sweep) >= kArcSlack)) return nullptr;
  Container<Seg3<double>> segs;
  AddArcSegs(segs, kRationalArc, r, sweep);
  if (segs.GetCount() == 0) return nullptr;
  return new NurbsCurve(&model, segs, false);
}

// The attribute and the creation parameter cell of a tagging create mode,
// with its one value; null for the other modes.
struct ModeTag {
  std::int32_t attr = 0;
  std::unique_ptr<CacheParam> param;
};

ModeTag NewArcModeParam(const ArcTool& sub, std::int32_t mode, double thickness) {
  ModeTag out;
  ModeValues in;
  // An unlinked side stays "not set".
  in.side = dynamic_cast<const ec_LRC*>(sub.GetMember(CsTool::kThickSide)->GetValue());
  in.width = thickness;
  ReadStoreModeValues(OptHolder().Get(), in);
  // One call gives both results: the cell as the return value and the attribute through out.attr.
  // The unique_ptr frees the cell if TagArc gives up later.
  out.param.reset(NewModeParam(mode, in, out.attr));
  return out;
}

// The plain arc added and tagged by the mode: attribute, one value, every
// segment keyed to it. Null, nothing added, for a mode that does not tag or
// an arc that gives no curve.
CacheParam* TagArc(const ArcTool& sub, Nurbs& model, NewPntCnt& counter, std::int32_t mode,
                   double r, double sweep, double thickness, const CSys<double>& drawing,
                   const CSys<double>& target) {
  ModeTag tag = NewArcModeParam(sub, mode, thickness);
  // Tested before the model is touched, so that a mode without a parameter cell adds no curve.
  if (tag.param == nullptr) return nullptr;
  const std::int32_t index = model.AddCurve(counter, PlainArc(model, r, sweep), &drawing, &target);
  if (index < 0) return nullptr;
  Element* arc = model.elements[index];
  arc->attr = tag.attr;
  const std::int32_t edges = arc->EdgeCount(0);
  // Four edges give the keys {index, 0, 0, 0} to {index, 0, 3, 0}, each passed along with the
  // total of 4.
  for (std::int32_t e = 0; e < edges; ++e) tag.param->SetKey(model, IdEtp{index, 0, e, 0}, edges);
  // From here on the caller owns the cell.
  return tag.param.release();
}

}  // namespace

ArcNTool::ArcNTool() : DrawingNTool<ArcTool>("Arc") {
  ArcTool* sub = SubTool();
  if (sub == nullptr) return;
  sub->LinkStore();
  Tag* orient = ArcOpt(*sub).MemberTag(ArcToolOpt::kOrientHV);
  // The sub-tool's orientation now stands for the one in the arc options. CommitCurve reads it
  // through this link and takes 0 when there is none.
  if (BTag* member = sub->GetMember(CsTool::kOrientHV)) LinkToolOption(*member, *orient);
  if (Opt* store = OptHolder().Get()) sub->AddFixButton(*store->MemberTag(Opt::kFix));
  ButGroup<double>& row = sub->ToolButtonRow();
  AddDepthButtons(*this);
  auto* mode = new ChoiceMenuBut<double>("Mode", 0, 0);
  mode->option = ArcOpt(*sub).MemberTag(ArcToolOpt::kMode);
  mode->first = 0;
  mode->count = kModeCount;
  row.AddButton(mode);
  // Bound to what "OrientHV" stands for now: the arc options' orientation.
  auto* hv = new PopChoiceBut<double>(*orient, 0, 1);
  // The tool's master cell gets the button's messages and is also asked, through the query class
  // set below, whether the button is visible.
  hv->messageTarget = SSlave<Cell>(*GetMaster());
  hv->visibleQuery = SSlave<Cell>(*GetMaster());
  hv->visibleClassId = CreateNTool_IsOrientHV::kClassId;
  row.AddButton(hv);
  auto* dim = new BoolBut<double>("Dim", 3, 0);
  dim->option = BTagLink(*ArcOpt(*sub).MemberTag(ArcToolOpt::kShowDim)->GetMaster());
  row.AddButton(dim);
}

void ArcNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  BScene* scene = GetBScene();
  const bool polygonTarget = scene != nullptr && scene->IsActivePolygon();
  ArcTool* sub = SubTool();
  CreateNTool::Draw(vpt, context);
  if (sub == nullptr) return;
  const ArcToolOpt& opt = ArcOpt(*sub);
  // DrawDims needs a Viewport, so any other kind of Vpt gets the previews without the dimensions.
  if (auto* view = dynamic_cast<Viewport*>(&vpt))
    sub->DrawDims(*view, opt.IntValue(ArcToolOpt::kShowDim) != 0,
                  opt.IntValue(ArcToolOpt::kShowAng) != 0);
  const CreateNToolOpt* create = GetCreateOpt();
  if (create == nullptr) return;
  // Flat means no effective depth: the spring is off, or it is on with a depth of 0.
  const bool flat = GetTagInt(*sub->MemberTagAt(CsTool::kDepthType)) != 1 ||
                    MemberReal(sub->MemberTagAt(CsTool::kDepth)) == 0;
  // A polygon target takes the surface branch whatever the create mode says, the same split that
  // Commit makes.
  if (!polygonTarget && CreateModeOf(*this) != CreateNToolOpt::kModeSur) {
    const std::int32_t b = create->IntValue(CreateNToolOpt::kCurBoolMode);
    if (b == kCurCut) sub->DrawPreview(vpt, kCutColour, true);
    if (b == kCurSub) sub->DrawPreview(vpt, kSubColour, true);
  } else {
    const std::int32_t b = create->IntValue(CreateNToolOpt::kSurBoolMode);
    // Adding is previewed only while flat, subtracting at any depth: with the spring on and a
    // depth of 2, the value 1 draws nothing here and 2 still draws.
    if (b == kSurAdd && flat) sub->DrawPreview(vpt, kCutColour, true);
    if (b == kSurSub) sub->DrawPreview(vpt, kSubColour, true);
  }
}

void ArcNTool::AddDescription(Controls& c) {
  // A value control added below also needs a case in GetParameter and SetParameter, or its id
  // falls through to the base. A group is added before the controls that name it as their parent.
  AddUcsSnapOptions(c);
  AddObjectOptions(c, false);
  c.AddGroup(kArcGroup, 0, "Arc", 1);
  c.AddCycle(kModeId, kArcGroup, "Mode", kModeItems, false);
  c.AddReal(kRadiusId, kArcGroup, "Radius", kUnitLength, 0, 0.0, kMaxReal);
  c.AddReal(kAngleId, kArcGroup, "Angle", kUnitDegrees, 0, 0.0, kMaxReal);
  c.AddGroup(kDepthGroup, kArcGroup, "", 2);
  c.AddBool(kSpringId, kDepthGroup, "Spring Depth", false);
  // Depth is the one number here that may be negative; the radius, the angle and the end radius
  // start at 0.
  c.AddReal(kDepthId, kDepthGroup, "", kUnitLength, 0, -kMaxReal, kMaxReal);
  c.AddGroup(kSpiralGroup, kArcGroup, "", 2);
  c.AddBool(kSpiralId, kSpiralGroup, "Spiral Radius", false);
  c.AddReal(kRadiusEndId, kSpiralGroup, "", kUnitPercent, 0, 0.0, kMaxReal);
  c.AddSeparator(kSeparatorId, kArcGroup);
  c.AddBool(kShowDimId, kArcGroup, "Show Dimension", false);
  c.AddBool(kShowAngId, kArcGroup, "Show Angle", false);
  c.AddBool(kToolButtonsId, kArcGroup, "Show Tool Buttons ", false);
  AddPrimitiveOptions(*this, c, false);
}

bool ArcNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  // The helpers return whether the id is theirs and put the answer in the second argument, so
  // their result must not be taken for the enabling itself.
  if (GetUcsSnapEnabling(id, enabled) || GetObjectEnabling(id, enabled)) return enabled;
  const std::int32_t mode = CreateModeOf(*this);
  switch (id) {
    case kSpringId:
    case kDepthId:
      return mode == CreateNToolOpt::kModeSur;
    case kSpiralId:
      return mode == CreateNToolOpt::kModeCur;
    case kRadiusEndId: {
      const ArcTool* sub = SubTool();
      // The end radius also waits for "Spiral", because CommitCurve uses it only then.
      return mode == CreateNToolOpt::kModeCur && sub != nullptr &&
             ArcSize(*sub).IntValue(ArcToolSize::kSpiral) != 0;
    }
    default:
      return true;
  }
}

bool ArcNTool::GetParameter(Controls& c, std::int32_t id) {
  if (GetUcsSnapParameter(c, id) || GetObjectParameter(c, id)) return true;
  ArcTool* sub = SubTool();
  Opt* store = OptHolder().Get();
  if (sub == nullptr) return CreateNTool::GetParameter(c, id);
  const ArcToolOpt& opt = ArcOpt(*sub);
  const ArcToolSize& size = ArcSize(*sub);
  switch (id) {
    case kModeId:
      c.SetLong(id, opt.IntValue(ArcToolOpt::kMode));
      return true;
    case kRadiusId:
      c.SetReal(id, size.RealValue(ArcToolSize::kRadius));
      return true;
    case kAngleId:
      // Passed on as stored, with no conversion here. Commit compares the same value with 2 pi, so
      // it is in radians, although the control is declared in degrees.
      c.SetReal(id, size.RealValue(ArcToolSize::kAngle));
      return true;
    case kSpringId:
      c.SetLong(id, GetTagInt(*sub->MemberTagAt(CsTool::kDepthType)));
      return true;
    case kDepthId:
      // Shows 0 while the spring is off, even if the sub-tool still stores another depth.
      c.SetReal(id, SubDepth(*sub));
      return true;
    case kSpiralId:
      c.SetLong(id, size.IntValue(ArcToolSize::kSpiral));
      return true;
    case kRadiusEndId:
      c.SetReal(id, size.RealValue(ArcToolSize::kRadiusEnd));
      return true;
    case kShowDimId:
      c.SetLong(id, opt.IntValue(ArcToolOpt::kShowDim));
      return true;
    case kShowAngId:
      c.SetLong(id, opt.IntValue(ArcToolOpt::kShowAng));
      return true;
    case kToolButtonsId:
      // This switch belongs to the general option store, not to the arc options, and reads as 0
      // without a store.
      c.SetLong(id, store != nullptr ? GetTagInt(*store->MemberTag(Opt::kToolButtons)) : 0);
      return true;
    default:
      return CreateNTool::GetParameter(c, id);
  }
}

bool ArcNTool::SetParameter(Controls& c, std::int32_t id) {
  if (SetUcsSnapParameter(*this, c, id) || SetObjectParameter(c, id)) return true;
  ArcTool* sub = SubTool();
  if (sub == nullptr) return CreateNTool::SetParameter(c, id);
  ArcToolOpt& opt = ArcOpt(*sub);
  ArcToolSize& size = ArcSize(*sub);
  // A null tag or a cell that is not a DblCell is passed over silently, and the cases below still
  // report the id as handled.
  const auto setReal = [](Tag* tag, double v) {
    if (auto* cell = tag != nullptr ? dynamic_cast<DblCell*>(tag->EditValue()) : nullptr)
      cell->value = v;
  };
  const auto setInt = [](Tag* tag, std::int32_t v) {
    if (tag != nullptr) EditTagInt(*tag, v);
  };
  switch (id) {
    case kModeId: {
      const std::int32_t v = c.GetLong(id);
      Tag* mode = opt.MemberTag(ArcToolOpt::kMode);
      // Choosing the current mode again must not mark the whole sub-tool as changed.
      // ClearChangedRec runs in both cases, so edits left pending from before are settled too.
      if (v != GetTagInt(*mode)) {
        static_cast<EnumICell*>(mode->EditValue())->Set(v);
        sub->SetChangedRec();
      }
      sub->ClearChangedRec();
      return true;
    }
    case kSpringId: {
      Tag* type = sub->MemberTagAt(CsTool::kDepthType);
      // Wrapped by the cell's own two items, in 64 bits.
      if (auto* e = dynamic_cast<EnumICell*>(type->EditValue())) e->Set(c.GetLong(id));
      return true;
    }
    case kRadiusId:
      setReal(size.MemberTag(ArcToolSize::kRadius), c.GetReal(id));
      return true;
    case kAngleId:
      setReal(size.MemberTag(ArcToolSize::kAngle), c.GetReal(id));
      return true;
    case kDepthId:
      // Only the number is written; "DepthType" is left alone, and SubDepth goes on giving 0 until
      // that is 1.
      setReal(sub->MemberTagAt(CsTool::kDepth), c.GetReal(id));
      return true;
    case kRadiusEndId:
      setReal(size.MemberTag(ArcToolSize::kRadiusEnd), c.GetReal(id));
      return true;
    case kSpiralId:
      setInt(size.MemberTag(ArcToolSize::kSpiral), c.GetLong(id));
      return true;
    case kShowDimId:
      setInt(opt.MemberTag(ArcToolOpt::kShowDim), c.GetLong(id));
      return true;
    case kShowAngId:
      setInt(opt.MemberTag(ArcToolOpt::kShowAng), c.GetLong(id));
      return true;
    case kToolButtonsId:
      // Without a store the value is dropped, yet the id still counts as handled and does not go
      // to the base.
      if (Opt* store = OptHolder().Get())
        setInt(store->MemberTag(Opt::kToolButtons), c.GetLong(id));
      return true;
    default:
      return CreateNTool::SetParameter(c, id);
  }
}

CacheParam* ArcNTool::Commit(SObject<Nurbs>& holder, Nurbs* focusModel) {
  ArcTool* sub = SubTool();
  if (sub == nullptr || !sub->HasContent()) return nullptr;
  const ArcToolSize& size = ArcSize(*sub);
  const double r = size.RealValue(ArcToolSize::kRadius);
  const double sweep = size.RealValue(ArcToolSize::kAngle);
  // Checked before BeginCommit, so an arc too small to build never opens the target. The negated
  // tests also turn NaN away, and a negative sweep is judged by its size.
  if (!(r > kMinArcSize) || !(std::fabs(sweep) > kMinArcSize)) return nullptr;
  CommitFrames frames;
  // Fills the holder and the frames, so neither may be read before this has succeeded.
  if (!BeginCommit(holder, frames)) return nullptr;
  Nurbs& model = *holder.Get();
  if (!frames.polygonTarget && CreateModeOf(*this) != CreateNToolOpt::kModeSur)
    return CommitCurve(*this, model, frames.drawFrame, frames.targetFrame);
  Opt* store = OptHolder().Get();
  const std::int32_t detail = store != nullptr ? GetTagInt(*store->MemberTag(Opt::kNurbsDiv)) : 0;
  // True when the option is 0, and also when there is no store.
  const bool polygons =
      store == nullptr || GetTagInt(*store->MemberTag(Opt::kCreatePolysNurbs)) == 0;
  // With "NurbsDiv" at 3 and "CreatePolysNurbs" at 1, a polygon target gets 3 divisions and any
  // other target gets 0. Without a store the detail is 0 already, so both get 0.
  const std::int32_t divisions = frames.polygonTarget || polygons ? detail : 0;
  // The focus model's bounding box is one input of the depth range. With no focus model or no
  // tree, null is passed in its place.
  const BBtree<double>* tree = focusModel != nullptr ? focusModel->BuildElemTree() : nullptr;
  const DepthRange range =
      ComputeDepthRange(*GetCreateOpt(), frames.drawFrame, frames.targetFrame, frames.polygonTarget,
                        tree != nullptr ? &tree->box : nullptr, SubDepth(*sub));
  NewPntCnt counter;
  // A sweep of a full turn or more in either direction becomes a whole cylinder: 7.0 is over 2 pi,
  // about 6.283, so MakeCirclePrism is used and the excess is lost. Below that the sector gets the
  // sweep with its sign.
  std::unique_ptr<Container<Element>> prism(
      std::fabs(sweep) < 2 * std::numbers::pi
          ? MakeSectorPrism(&model, counter, divisions, r, sweep, range.low, range.high)
          : MakeCirclePrism(&model, counter, divisions, r, r, range.low, range.high));
  if (prism != nullptr) model.AddElements(counter, *prism, &frames.drawFrame, &frames.targetFrame);
  // The surface path has no parameter cell to hand back, so null here does not mean that nothing
  // was added.
  return nullptr;
}

// What gets built depends first on what the scene says is being created, parameter objects or
// windows, and then on the create mode. A combination without a branch adds nothing and returns
// null. The caller owns a returned cell.
CacheParam* ArcNTool::CommitCurve(ArcNTool& tool, Nurbs& model, const CSys<double>& drawing,
                                  const CSys<double>& target) {
  ArcTool* sub = tool.SubTool();
  BScene* scene = tool.GetBScene();
  if (sub == nullptr || scene == nullptr) return nullptr;
  const ArcToolSize& size = ArcSize(*sub);
  const double r = size.RealValue(ArcToolSize::kRadius);
  // A fraction of the radius, not a length: r = 4 and f = 0.5 end the spiral at radius 2.
  const double f = size.RealValue(ArcToolSize::kRadiusEnd);
  const double a = size.RealValue(ArcToolSize::kAngle);
  const double h = SubDepth(*sub);
  const bool spiral = size.IntValue(ArcToolSize::kSpiral) != 0;
  const BTag* orientTag = sub->GetMember(CsTool::kOrientHV);
  // Orientation and thickness count only while they are linked to a tool option. Otherwise both
  // are 0, which also rules out the ring stairs below, as they need orientation 1.
  const std::int32_t o = IsToolOptionLinked(orientTag) ? GetTagInt(*orientTag) : 0;
  const BTag* thickTag = sub->GetMember(CsTool::kThickVal);
  const double t = IsToolOptionLinked(thickTag) ? MemberReal(thickTag) : 0.0;
  const std::int32_t mode = CreateModeOf(tool);
  NewPntCnt counter;
  CacheParam* param = nullptr;
  if (scene->Query(Scene_IsCreatingParamObj::kClassId)) {
    if (mode == CreateNToolOpt::kModeCur) {
      // With "Spiral" off a height still makes a spring, though the driven
      // tool never has one here.
      NurbsCurve* curve = spiral   ? MakeSpiralCurve(&model, r, f * r, a, h)
                          : h != 0 ? MakeSpiralCurve(&model, r, r, a, h)
                                   : PlainArc(model, r, a);
      model.AddCurve(counter, curve, &drawing, &target);
    } else if (mode == CreateNToolOpt::kModeStairs) {
      DynamicArray<IdEtp> keys;
      // The ring needs a sweep strictly above the limit, so a sweep equal to it, or a negative
      // one, takes the sector outline. Either builder fills the keys used below.
      NurbsCurve* outline = a > kRingStairsSweep && o == 1
                                ? MakeRingStairsCurve(&model, counter, keys, r, t)
                                : MakeSectorStairsCurve(&model, keys, o, r, a, t);
      const std::int32_t index = model.AddCurve(counter, outline, &drawing, &target);
      auto stairs = std::make_unique<StairsCacheParam>();
      for (std::int32_t level : {0, 1}) {
        auto* value = new StairsParamVal(level);
        // Add reports whether it took the value, so a refused one is deleted here and does not
        // leak.
        if (!stairs->values.Add(value, 2)) delete value;
      }
      // With a negative index there is no element to key to, and the cell is returned without
      // keys.
      if (index >= 0) {
        // The keys name the outline as the model's first element.
        for (IdEtp& k : keys) k.elemI += index;
        // The keys must be shifted before they are handed over: if the outline became element 5, a
        // key with elemI 0 now says 5.
        stairs->SetKeys(model, keys);
      }
      param = stairs.release();
    } else if (mode >= CreateNToolOpt::kModePatch && mode <= CreateNToolOpt::kModeRoof) {
      // The range test relies on the order of the mode constants, so a mode added between the
      // patch and the roof would land here too. TagArc returns null for one that does not tag.
      param = TagArc(*sub, model, counter, mode, r, a, t, drawing, target);
    }
  } else if (scene->Query(Scene_IsCreatingWindows::kClassId)) {
    // For windows only these two modes build anything; in the others the parameter stays null.
    if (mode == CreateNToolOpt::kModeLines || mode == CreateNToolOpt::kModeFrame)
      param = TagArc(*sub, model, counter, mode, r, a, t, drawing, target);
  }
  // Runs after each of the branches above, including those that added nothing.
  model.CheckTopology();
  return param;
}
