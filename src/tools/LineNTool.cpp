/*
 * Collects a chain of points in a NetTool and turns it into model geometry on commit. The panel,
 * the buttons and the drawing work on the same line options of the store, reached through LineTag
 * and LineInt or through the net members that the constructor links to them. Commit first checks
 * its inputs and builds the points, then lets BeginCommit prepare the holder and the frames. From
 * there it either hands over to TagChain for a curve or builds faces itself.
 */
#include "tools/LineNTool.h"

#include <limits>
#include <memory>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/NewPntCnt.h"
#include "model/PolylineCurve.h"
#include "model/PolylineFace.h"
#include "objects/Controls.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/WindowsToolOpt.h"
#include "scene/BScene.h"
#include "scene/ButKinds.h"
#include "scene/Viewport.h"
#include "tools/CreateCommit.h"
#include "tools/CreateOptGroups.h"
#include "tools/NetPnt.h"

namespace {

constexpr std::int32_t kModeCur = CreateNToolOpt::kModeCur;
constexpr std::int32_t kModeSur = CreateNToolOpt::kModeSur;
// These are compared as whole values, not tested as bits.
constexpr std::int32_t kBoolAdd = 1;
constexpr std::int32_t kBoolSub = 2;
constexpr std::int32_t kBoolCut = 4;

Opt* Store() {
  return OptHolder().Get();
}

ChainToolOpt* LineOptions() {
  Opt* store = Store();
  return store != nullptr ? store->MemberValue<ChainToolOpt>(Opt::kLine) : nullptr;
}

// The fallback counts only when the store or its line block is missing; a stored 0 comes back as
// 0. Without a block, Draw therefore previews with degree 3 and smooth ends on.
std::int32_t LineInt(std::int32_t member, std::int32_t fallback) {
  const ChainToolOpt* line = LineOptions();
  return line != nullptr ? line->IntValue(member) : fallback;
}

Tag* LineTag(std::int32_t member) {
  ChainToolOpt* line = LineOptions();
  return line != nullptr ? line->MemberTag(member) : nullptr;
}

// Missing options count as kModeCur, so Draw then takes the curve branch unless a polygon object
// is active.
std::int32_t CreateModeOf(const CreateNToolOpt* opt) {
  return opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : kModeCur;
}

// The double a linked member reads, through its source.
const DblCell* DoubleOf(const BTag* member) {
  return member != nullptr ? dynamic_cast<const DblCell*>(member->GetValue()) : nullptr;
}

}  // namespace

LineNTool::LineNTool() : DrawingNTool<NetTool>("LineTool") {
  NetTool* net = SubTool();
  // The links and buttons below all need the net, so without one the tool is left with neither.
  if (net == nullptr) return;
  net->AddLockButton();
  if (Tag* type = LineTag(ChainToolOpt::kLineType))
    LinkToolOption(*net->GetMember(NetTool::kLineType), *type);
  if (Tag* smooth = LineTag(ChainToolOpt::kSmoothEnds))
    LinkToolOption(*net->GetMember(NetTool::kSmoothEnds), *smooth);
  ButGroup<double>& row = net->ToolButtonRow();
  if (Tag* type = LineTag(ChainToolOpt::kLineType)) {
    auto* mode = new ChoiceMenuBut<double>("Mode", 0, 0);
    // The width is set from the button's own left cell: a left cell of 0 gives a right cell of 2.
    mode->cells.max.x = mode->cells.min.x + 2;
    mode->option = type;
    // First 0 and count 3 cover the line types 0, 1 and 2. GetEnabling ties type 1 to the degree
    // and type 2 to the smooth ends.
    mode->first = 0;
    mode->count = 3;
    row.AddButton(mode);
  }
  auto* orient = new PopChoiceBut<double>(*net->GetMember(CsTool::kOrientHV), 0, 1);
  // Visibility is set up as a query to the tool's master, not as a fixed state, so it can change
  // with the tool's answer.
  orient->visibleQuery = SSlave<Cell>(*GetMaster());
  orient->visibleClassId = CreateNTool_IsOrientHV::kClassId;
  row.AddButton(orient);
  if (Tag* dist = LineTag(ChainToolOpt::kShowDist)) {
    auto* b = new BoolBut<double>("Dim", 3, 0);
    b->option = BTagLink(*dist->GetMaster());
    row.AddButton(b);
  }
  if (Tag* ang = LineTag(ChainToolOpt::kShowAng)) {
    auto* b = new BoolBut<double>("Angl", 2, 0);
    b->option = BTagLink(*ang->GetMaster());
    row.AddButton(b);
  }
}

void LineNTool::ResetTool() {
  ResetDrawingTool(*this, DrawingToolRow::kLine);
}

void LineNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  BScene* scene = GetBScene();
  const bool polygon = scene != nullptr && scene->IsActivePolygon();
  CreateNTool::Draw(vpt, context);
  NetTool* net = SubTool();
  if (net == nullptr) return;
  // Flat means without effective depth: the depth type is not 1, or the depth cannot be read as a
  // double, or it is exactly 0. Type 1 with a depth of 2.5 is not flat.
  const bool flat = GetTagInt(*net->GetMember(CsTool::kDepthType)) != 1 ||
                    DoubleOf(net->GetMember(CsTool::kDepth)) == nullptr ||
                    DoubleOf(net->GetMember(CsTool::kDepth))->value == 0;
  const std::int32_t type = LineInt(ChainToolOpt::kLineType, 0);
  // Dimensions need a Viewport, whereas the preview further down is drawn on any Vpt.
  if (auto* view = dynamic_cast<Viewport*>(&vpt)) {
    const Event<double>* e = scene != nullptr ? scene->GetEvent() : nullptr;
    net->DrawDims(*view, e != nullptr && e->IsCtrl(), LineInt(ChainToolOpt::kShowDist, 0) != 0,
                  LineInt(ChainToolOpt::kShowAng, 0) != 0, LineInt(ChainToolOpt::kShowWi, 0) != 0,
                  LineInt(ChainToolOpt::kShowId, 0) != 0, type == 1);
  }
  const CreateNToolOpt* opt = GetCreateOpt();
  // The same split as in Commit: a polygon object counts as a surface target whatever the create
  // mode, so its boolean mode is read from the surface option.
  const bool curves = !polygon && CreateModeOf(opt) != kModeSur;
  const std::int32_t boolMode =
      opt != nullptr
          ? opt->IntValue(curves ? CreateNToolOpt::kCurBoolMode : CreateNToolOpt::kSurBoolMode)
          : 0;
  // Colour 2 stands for a cut on curves or a flat add on surfaces, and 8 for a subtraction on
  // either. A surface add at depth 0 gives 2; at depth type 1 and depth 3 it keeps 0.
  int colour = 0;
  if (curves ? boolMode == kBoolCut : (flat && boolMode == kBoolAdd)) colour = 2;
  if (boolMode == kBoolSub) colour = 8;
  // A degree other than 3 is previewed as 2, which fits the range of 2 to 3 that the panel offers.
  net->DrawPreview(vpt, type, LineInt(ChainToolOpt::kDegree, 3) == 3 ? 3 : 2,
                   LineInt(ChainToolOpt::kSmoothEnds, 1) != 0, colour, true);
}

void LineNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  AddObjectOptions(c, false);
  c.AddGroup(kLineGroup, 0, "Line", 1);
  c.AddCycle(kModeId, kLineGroup, "Mode", ec_LineType::ItemTexts(), false);
  c.AddGroup(kCurveGroup, kLineGroup, nullptr, 2);
  c.AddLong(kDegreeId, kCurveGroup, "Curve Degree", 2, 3, 1, false);
  c.AddBool(kSmoothEndsId, kCurveGroup, "Smooth Ends", false);
  c.AddSeparator(kSep1, kLineGroup);
  c.AddGroup(kLockGroup, kLineGroup, nullptr, 2);
  c.AddBool(kAutoLockId, kLockGroup, "Auto Lock", false);
  c.AddBool(kLockedId, kLockGroup, "Locked", false);
  c.AddButton(kCloseId, kLineGroup, "Close ");
  c.AddButton(kDeleteId, kLineGroup, "Delete <DEL> ");
  c.AddSeparator(kSep2, kLineGroup);
  const double most = std::numeric_limits<double>::max();
  c.AddReal(kDistanceId, kLineGroup, "Distance", kUnitLength, 0, 0, most);
  c.AddReal(kAngleId, kLineGroup, "Angle", kUnitDegrees, 0, 0, most);
  c.AddSeparator(kSep3, kLineGroup);
  c.AddBool(kShowIdId, kLineGroup, "Show Point Index ", false);
  c.AddBool(kShowDistId, kLineGroup, "Show Distance ", false);
  c.AddBool(kShowAngId, kLineGroup, "Show Angle ", false);
  c.AddBool(kShowWiId, kLineGroup, "Show Weight ", false);
  c.AddBool(kToolButtonsId, kLineGroup, "Show Tool Buttons ", false);
  AddPrimitiveOptions(*this, c, false);
}

bool LineNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  // A helper that returns true has recognised the id and left its answer in enabled; only ids that
  // neither helper claims reach the tests below.
  if (GetUcsSnapEnabling(id, enabled) || GetObjectEnabling(id, enabled)) return enabled;
  const NetTool* net = SubTool();
  // Without a net the type counts as 0, which disables both the degree and the smooth ends.
  const std::int32_t type = net != nullptr ? GetTagInt(*net->GetMember(NetTool::kLineType)) : 0;
  if (id == kDegreeId) return type == 1;
  if (id == kSmoothEndsId) return type == 2;
  return true;
}

bool LineNTool::GetParameter(Controls& c, std::int32_t id) {
  NetTool* net = SubTool();
  // A missing tag makes the answer false, and the cases below return it directly, so such an id is
  // not offered to the shared helpers or the base.
  auto answer = [&](const BTag* tag) {
    if (tag == nullptr) return false;
    c.SetLong(id, GetTagInt(*tag));
    return true;
  };
  switch (id) {
    case kModeId:
      return net != nullptr && answer(net->GetMember(NetTool::kLineType));
    case kDegreeId:
      return answer(LineTag(ChainToolOpt::kDegree));
    case kSmoothEndsId:
      return net != nullptr && answer(net->GetMember(NetTool::kSmoothEnds));
    case kAutoLockId:
      return answer(StoreTag(Opt::kAutoLock));
    case kLockedId:
      return net != nullptr && answer(net->GetMember(NetTool::kLocked));
    case kShowIdId:
      return answer(LineTag(ChainToolOpt::kShowId));
    case kShowDistId:
      return answer(LineTag(ChainToolOpt::kShowDist));
    case kShowAngId:
      return answer(LineTag(ChainToolOpt::kShowAng));
    case kShowWiId:
      // Weights exist only on curves.
      return LineInt(ChainToolOpt::kLineType, 0) == 1 && answer(LineTag(ChainToolOpt::kShowWi));
    case kToolButtonsId:
      return answer(StoreTag(Opt::kToolButtons));
    // The length of the last segment, from point n - 2 to point n - 1: points at 0, 4 and 9 on one
    // axis give 5. A chain with fewer than two points reports 0 and still counts as handled.
    case kDistanceId: {
      double d = 0;
      if (net != nullptr && net->HasContent() && net->PointCount() >= 2) {
        const std::int32_t n = net->PointCount();
        d = Length(net->Point(n - 1)->WorldPos() - net->Point(n - 2)->WorldPos());
      }
      c.SetReal(id, d);
      return true;
    }
    // An angle needs two segments and so at least three points, where the distance needs only two.
    case kAngleId:
      c.SetReal(id, net != nullptr && net->HasContent() && net->PointCount() > 2
                        ? net->GetLastAngle()
                        : 0.0);
      return true;
    default:
      break;
  }
  if (GetUcsSnapParameter(c, id) || GetObjectParameter(c, id)) return true;
  return CreateNTool::GetParameter(c, id);
}

bool LineNTool::SetParameter(Controls& c, std::int32_t id) {
  NetTool* net = SubTool();
  // Reports the id as handled even when the tag is missing, so a write without a store does not go
  // on to the base.
  auto write = [&](BTag* tag) {
    if (tag != nullptr) EditTagInt(*tag, c.GetLong(id));
    return true;
  };
  // Display options only: no new commit.
  auto writeQuiet = [&](Tag* tag) {
    if (tag == nullptr) return true;
    // Sets the value in place through GetValue, without the edit access that write uses. A value
    // that is not an IntCell is left unchanged.
    if (auto* v = dynamic_cast<IntCell*>(tag->GetValue())) v->value = c.GetLong(id);
    return true;
  };
  switch (id) {
    case kModeId:
      // The wrap lets a control step past either end: with three items, -1 becomes (-1 + 3) mod 3
      // = 2, and 3 becomes 0.
      if (net != nullptr) {
        // (v + n) mod n through the enumeration's own write.
        if (auto* e = dynamic_cast<EnumICell*>(net->GetMember(NetTool::kLineType)->EditValue()))
          e->Set(c.GetLong(id));
      }
      return true;
    case kDegreeId:
      return write(LineTag(ChainToolOpt::kDegree));
    case kSmoothEndsId:
      return net == nullptr || write(net->GetMember(NetTool::kSmoothEnds));
    case kAutoLockId:
      return write(StoreTag(Opt::kAutoLock));
    case kLockedId:
      if (net != nullptr) net->ToggleClose();
      return true;
    case kDistanceId:
      if (net != nullptr) net->SetLastLength(c.GetReal(id));
      return true;
    case kAngleId:
      if (net != nullptr) net->SetLastAngle(c.GetReal(id));
      return true;
    case kShowIdId:
      return writeQuiet(LineTag(ChainToolOpt::kShowId));
    case kShowDistId:
      return writeQuiet(LineTag(ChainToolOpt::kShowDist));
    case kShowAngId:
      return writeQuiet(LineTag(ChainToolOpt::kShowAng));
    case kShowWiId:
      return writeQuiet(LineTag(ChainToolOpt::kShowWi));
    case kToolButtonsId:
      return write(StoreTag(Opt::kToolButtons));
    default:
      break;
  }
  if (SetUcsSnapParameter(*this, c, id) || SetObjectParameter(c, id)) return true;
  return CreateNTool::SetParameter(c, id);
}

bool LineNTool::ButtonCommand(std::int32_t id) {
  NetTool* net = SubTool();
  // Both ids count as handled even without a net, so the base does not see them.
  if (id == kDeleteId || id == kCloseId) {
    if (net != nullptr) {
      if (id == kDeleteId)
        net->DeletePoint();
      else
        net->Close();
    }
    return true;
  }
  return CreateNTool::ButtonCommand(id);
}

std::int32_t LineNTool::KeyCommand(std::int32_t key) {
  NetTool* net = SubTool();
  // Only a chain with content claims the delete key; with an empty chain the key goes to the base
  // like any other.
  if (key == kDeleteKey && net != nullptr && net->HasContent()) {
    net->DeletePoint();
    Apply();
    return 1;
  }
  return CreateNTool::KeyCommand(key);
}

CacheParam* LineNTool::Commit(SObject<Nurbs>& holder, Nurbs* focusModel) {
  NetTool* net = SubTool();
  const CreateNToolOpt* opt = GetCreateOpt();
  const ChainToolOpt* line = LineOptions();
  if (net == nullptr || opt == nullptr || line == nullptr || !IsUsableTarget(TargetWrap()))
    return nullptr;
  CurvePoints points;
  DynamicArray<double> weights;
  // The points are built before BeginCommit, so a chain that is too short or cannot be built ends
  // the commit before the holder is prepared.
  if (net->PointCount() < 2 || !net->BuildCurve(points, &weights, nullptr)) return nullptr;
  CommitFrames frames;
  // This has to succeed before the holder is dereferenced, and it supplies the frames that both
  // paths below use.
  if (!BeginCommit(holder, frames)) return nullptr;
  Nurbs& model = *holder.Get();
  const std::int32_t mode = CreateModeOf(opt);
  if (!frames.polygonTarget && mode != kModeSur) return TagChain(model, frames, points, &weights);

  // From here on the target is a polygon object or the mode is kModeSur.
  const Opt* store = Store();
  const std::int32_t pieces = store != nullptr ? store->IntValue(Opt::kNurbsDiv) : 8;
  // Without a focus model there is no tree, and the depth range is worked out without a bounding
  // box.
  const BBtree<double>* tree = focusModel != nullptr ? focusModel->BuildElemTree() : nullptr;
  const DepthRange range =
      ComputeDepthRange(*opt, frames.drawFrame, frames.targetFrame, frames.polygonTarget,
                        tree != nullptr ? &tree->box : nullptr, 0);
  // Two points enclose nothing, so a locked chain of two is built open and one of three is built
  // closed.
  const bool closed = points.GetCount() > 2 && GetTagInt(*net->GetMember(NetTool::kLocked)) != 0;
  std::unique_ptr<NurbsCurve> curve(BuildChainCurve(*line, &model, points, &weights, closed));
  if (curve == nullptr || curve->segments.GetCount() == 0) return nullptr;
  // One segment whose point count is not 2 is enough to have the whole curve replaced by a
  // polyline, since the face builders below are given a single curve.
  for (const Seg3<double>* s : curve->segments) {
    if (s == nullptr || s->GetPointCount() == 2) continue;
    curve.reset(MakePolylineCurve(*curve, &model, pieces));
    // The loop must stop here, because reset has destroyed the curve whose segments it was
    // walking.
    break;
  }
  if (curve == nullptr) return nullptr;
  NewPntCnt counter;
  std::unique_ptr<Container<Element>> faces;
  // Given the split above, kModeCur gets here only on a polygon target and yields a band extruded
  // over the depth range. kModeSur yields one face, and another mode leaves faces null, so nothing
  // is added.
  if (mode == kModeCur) {
    faces.reset(ExtrudeCurveBand(&model, counter, range, frames.drawFrame, *curve));
  } else if (mode == kModeSur) {
    // A single straight segment bounds no area.
    if (curve->segments.GetCount() < 2) return nullptr;
    faces = std::make_unique<Container<Element>>();
    // The container takes the face only when Add succeeds; a refused face still belongs to this
    // method and is deleted. A null face leaves the container empty.
    if (Element* face = MakeFaceFromPolyline(&model, counter, *curve))
      if (!faces->Add(face, 1)) delete face;
  }
  if (faces != nullptr) model.AddElements(counter, *faces, nullptr, &frames.targetFrame);
  // Only the curve path can hand back a CacheParam, so null here also follows a successful surface
  // commit.
  return nullptr;
}

CacheParam* LineNTool::TagChain(Nurbs& model, const CommitFrames& frames, const CurvePoints& points,
                                const DynamicArray<double>* weights) {
  NetTool* net = SubTool();
  const ChainToolOpt* line = LineOptions();
  if (net == nullptr || line == nullptr) return nullptr;
  ChainTagValues in;
  in.createMode = CreateModeOf(GetCreateOpt());
  in.closed = GetTagInt(*net->GetMember(NetTool::kLocked)) != 0;
  in.drawing = frames.drawFrame;
  in.target = &frames.targetFrame;
  const BTag* sideTag = net->GetMember(CsTool::kThickSide);
  const BTag* widthTag = net->GetMember(CsTool::kThickVal);
  const BTag* orientTag = net->GetMember(CsTool::kOrientHV);
  // These locals must outlive the blocks that fill them, since in keeps their addresses until
  // TagChainCurve has run.
  ec_LRC side;
  double width = 0;
  std::int32_t orientation = 0;
  // Only linked options are passed on, and by pointer, which keeps a linked value of 0 distinct
  // from an option that is not linked.
  if (IsToolOptionLinked(sideTag)) {
    *side.ValuePtr() = GetTagInt(*sideTag);
    in.side = &side;
  }
  if (IsToolOptionLinked(widthTag) && DoubleOf(widthTag) != nullptr) {
    width = DoubleOf(widthTag)->value;
    in.width = &width;
  }
  if (IsToolOptionLinked(orientTag)) {
    orientation = GetTagInt(*orientTag);
    in.orientation = &orientation;
  }
  ModeValues store;
  ReadStoreModeValues(Store(), store);
  in.roofSlope = store.roofSlope;
  in.windowLow = store.windowLow;
  in.windowHeight = store.windowHeight;
  NewPntCnt counter;
  return TagChainCurve(*line, in, model, counter, points, weights);
}
