/*
 * Creates rectangles from what a drawing sub-tool holds. The constructor links the sub-tool's mode
 * and size to the option store, so the panel, the buttons and the handles work on the same values.
 * SetParameter writes those values with change marks, which the sub-tool later picks up to move
 * its handles. Commit reads the size, has BeginCommit prepare the model and frames, and then adds
 * either box faces or a closed curve. A curve goes on to TagRect, which builds the parameter cell
 * that ties values to its edges.
 */
#include "tools/RectNTool.h"

#include <limits>
#include <numbers>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/BBtree.h"
#include "geom/NewPntCnt.h"
#include "model/RectBox.h"
#include "objects/Controls.h"
#include "options/CacheParams.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/ParamVals.h"
#include "options/RectToolOpt.h"
#include "options/RectToolSize.h"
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

constexpr double kMax = std::numeric_limits<double>::max();
// "Mode" items of the rectangle.
constexpr const char* kModeTexts[] = {"Center", "Corner", "Rotate"};
const LabelTable kModeItems{kModeTexts, 3};
constexpr std::int32_t kModeCount = 3;
// The local XY plane of MakeCenteredRectCurve.
constexpr int kLocalXY = 2;
// Preview colours of a cutting or adding, and a subtracting boolean.
constexpr int kCutColour = 2;
constexpr int kSubColour = 8;
constexpr std::int32_t kBoolCut = 4;
constexpr std::int32_t kBoolAdd = 1;
constexpr std::int32_t kBoolSub = 2;
// A vertical roof end: the slope of a gable side.
constexpr double kVerticalSlope = std::numbers::pi / 2;
constexpr std::int32_t kGable = 1;
// Attribute codes of the tagged curves.
constexpr std::int32_t kAttrPatch = 100;
constexpr std::int32_t kAttrProfile = 101;
constexpr std::int32_t kAttrWall = 1000;
constexpr std::int32_t kAttrRoof = 1001;
constexpr std::int32_t kAttrFloor = 1002;
constexpr std::int32_t kAttrStairs = 1003;
constexpr std::int32_t kAttrWinLines = 1100;
constexpr std::int32_t kAttrWinFrames = 1101;

Opt* Store() {
  return OptHolder().Get();
}

RectToolOpt* RectOpt() {
  return StoreBlock<RectToolOpt>(Opt::kRect);
}

// A null tag, an empty one and one holding another kind of cell all read as 0, so a caller cannot
// tell a missing value from a stored zero.
double RealOf(const BTag* tag) {
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  const auto* d = KindCast<DblCell>(v, DblCell::kClassId);
  return d != nullptr ? d->value : 0.0;
}

// The rectangle size the sub-tool's "Size" stands for; null while unlinked.
const RectToolSize* SizeOf(const RectTool& sub) {
  const BTag* size = sub.GetMember(RectTool::kSize);
  const Cell* v = size != nullptr ? size->GetValue() : nullptr;
  return KindCast<RectToolSize>(v, RectToolSize::kClassId);
}

// The member's value written through its edit access.
void WriteReal(BTag* tag, double v) {
  // The kind is checked on the plain value first, so a tag that holds no real is not opened for
  // editing and gets no change mark.
  if (tag == nullptr || KindCast<DblCell>(tag->GetValue(), DblCell::kClassId) == nullptr) return;
  static_cast<DblCell*>(tag->EditValue())->value = v;
}

// Appends the parameter value and answers its index.
std::int32_t AddValue(CacheParam& param, ParamVal* v) {
  param.values.Add(v, 1);
  return param.values.GetCount() - 1;
}

}  // namespace

// Works on the entry the link points at, not on the link itself, since other tools may share that
// entry. It announces the change and hands out the block; the caller still has to write the new
// number.
RectToolSize* RectNTool::TouchSize(RectTool& sub) {
  auto* size = dynamic_cast<ExTag*>(sub.GetMember(RectTool::kSize));
  Tag* source = size != nullptr ? size->GetTarget() : nullptr;
  if (source == nullptr) return nullptr;
  // Every follower of the shared size hears of the change before it comes.
  source->Listeners();
  NotifyTagListeners(*source);
  return KindCast<RectToolSize>(source->EditValue(), RectToolSize::kClassId);
}

RectNTool::RectNTool() : DrawingNTool<RectTool>("Rect") {
  RectTool* sub = SubTool();
  Opt* store = Store();
  // Without a store the size stays unlinked. While it does, the panel shows 0 for width and height
  // and Commit adds nothing.
  if (sub == nullptr || store == nullptr) return;
  if (RectToolOpt* rect = RectOpt())
    Tag::Link(*sub->MemberTagAt(RectTool::kMode), *rect->MemberTag(RectToolOpt::kMode));
  if (BTag* size = sub->GetMember(RectTool::kSize))
    LinkToolOption(*size, *store->MemberTag(Opt::kRectSize));
  sub->AddFixButton(*store->MemberTag(Opt::kFix));
  AddDepthButtons(*this);
  ButGroup<double>& row = sub->ToolButtonRow();
  auto* mode = new ChoiceMenuBut<double>("Mode", 0, 0);
  mode->option = sub->GetMember(RectTool::kMode);
  mode->first = 0;
  mode->count = kModeCount;
  row.AddButton(mode);
  auto* orient = new PopChoiceBut<double>(*sub->GetMember(CsTool::kOrientHV), 2, 0);
  // Whether this button shows is asked of the tool itself, through a query of the class named on
  // the next line.
  orient->visibleQuery = SSlave<Cell>(*GetMaster());
  orient->visibleClassId = CreateNTool_IsOrientHV::kClassId;
  row.AddButton(orient);
  auto* dim = new BoolBut<double>("Dim", 3, 0);
  // The button joins the row even when the store has no rectangle options; it then has no option
  // linked.
  if (RectToolOpt* rect = RectOpt())
    dim->option = BTagLink(*rect->MemberTag(RectToolOpt::kShowDim)->GetMaster());
  row.AddButton(dim);
}

void RectNTool::ResetTool() {
  ResetDrawingTool(*this, DrawingToolRow::kRect);
}

void RectNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  BScene* scene = GetBScene();
  RectTool* sub = SubTool();
  const bool polygon = scene != nullptr && scene->IsActivePolygon();
  // Flat means no thickness to build: either the depth type is not 1 or the depth is exactly 0.
  const bool flat = sub == nullptr || sub->GetDepthType() != 1 || sub->GetDepth() == 0.0;
  // The base draws first, and a view that is not a Viewport gets that drawing alone, since
  // dimensions and previews need Viewport calls.
  CreateNTool::Draw(vpt, context);
  auto* view = dynamic_cast<Viewport*>(&vpt);
  if (sub == nullptr || view == nullptr) return;
  const RectToolOpt* rect = RectOpt();
  sub->DrawDims(*view, rect != nullptr && rect->IntValue(RectToolOpt::kShowDim) != 0);
  const CreateNToolOpt* opt = GetCreateOpt();
  if (opt == nullptr) return;
  // An active polygon object forces the surface settings whatever the create mode says, matching
  // the choice Commit makes for a polygon target.
  const bool curves =
      !polygon && opt->IntValue(CreateNToolOpt::kCreateMode) != CreateNToolOpt::kModeSur;
  const std::int32_t mode =
      opt->IntValue(curves ? CreateNToolOpt::kCurBoolMode : CreateNToolOpt::kSurBoolMode);
  // In surface mode an adding boolean is previewed for a flat face but not for a box: depth type 1
  // with depth 0 draws the outline, with depth 50 it does not. A subtracting one is previewed in
  // either case.
  if ((curves && mode == kBoolCut) || (!curves && flat && mode == kBoolAdd))
    sub->DrawPreview(*view, kCutColour, true);
  if (mode == kBoolSub) sub->DrawPreview(*view, kSubColour, true);
}

void RectNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  AddObjectOptions(c, false);
  c.AddGroup(kGroupId, 0, "Rectangle", 1);
  c.AddCycle(kModeId, kGroupId, "Mode", kModeItems, false);
  c.AddReal(kWidthId, kGroupId, "Width", kUnitLength, 0, 0, kMax);
  c.AddReal(kHeightId, kGroupId, "Height", kUnitLength, 0, 0, kMax);
  // Depth may go to either side of the plane, so its range starts at -kMax. Width and height are
  // magnitudes from 0, their direction being kept apart in the size block's signs.
  c.AddReal(kDepthId, kGroupId, "Depth", kUnitLength, 0, -kMax, kMax);
  c.AddSeparator(kSepId, kGroupId);
  c.AddBool(kShowDimId, kGroupId, "Show Dimension ", false);
  c.AddBool(kToolButtonsId, kGroupId, "Show Tool Buttons ", false);
  AddPrimitiveOptions(*this, c, true);
}

bool RectNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  // The first group that claims the id decides through the flag; an id neither claims is enabled.
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  if (GetObjectEnabling(id, enabled)) return enabled;
  return true;
}

bool RectNTool::GetParameter(Controls& c, std::int32_t id) {
  RectTool* sub = SubTool();
  if (sub == nullptr) return false;
  // May be null while the size is unlinked, in which case width and height are shown as 0 rather
  // than refused.
  const RectToolSize* size = SizeOf(*sub);
  switch (id) {
    case kModeId:
      c.SetLong(id, sub->GetMode());
      return true;
    case kWidthId:
      c.SetReal(id, size != nullptr ? size->RealValue(RectToolSize::kX) : 0.0);
      return true;
    case kHeightId:
      c.SetReal(id, size != nullptr ? size->RealValue(RectToolSize::kY) : 0.0);
      return true;
    case kDepthId:
      c.SetReal(id, sub->GetDepth());
      return true;
    case kShowDimId: {
      const RectToolOpt* rect = RectOpt();
      c.SetLong(id, rect != nullptr ? rect->IntValue(RectToolOpt::kShowDim) : 0);
      return true;
    }
    case kToolButtonsId: {
      Opt* store = Store();
      c.SetLong(id, store != nullptr ? GetTagInt(*store->MemberTag(Opt::kToolButtons)) : 0);
      return true;
    }
    default:
      if (GetUcsSnapParameter(c, id) || GetObjectParameter(c, id)) return true;
      return CreateNTool::GetParameter(c, id);
  }
}

bool RectNTool::SetParameter(Controls& c, std::int32_t id) {
  RectTool* sub = SubTool();
  if (sub == nullptr) return false;
  switch (id) {
    case kModeId: {
      const std::int32_t v = c.GetLong(id);
      Tag* mode = sub->MemberTagAt(RectTool::kMode);
      // Edit access marks the mode changed, and that mark makes the sub-tool discard and rebuild
      // its handles. It is therefore taken just for a different value.
      if (mode != nullptr && v != sub->GetMode())
        if (auto* e = KindCast<EnumICell>(mode->EditValue(), EnumICell::kClassId)) e->Set(v);
      // An unchanged value still brings the sub-tool up to date.
      sub->ClearChangedRec();
      return true;
    }
    case kWidthId:
    case kHeightId: {
      RectToolSize* size = TouchSize(*sub);
      // Editing the x or y entry leaves the mark that RectTool::ApplySize looks for before it
      // moves any handle. An unlinked size writes nothing, yet the id still counts as handled.
      if (size != nullptr)
        WriteReal(size->MemberTag(id == kWidthId ? RectToolSize::kX : RectToolSize::kY),
                  c.GetReal(id));
      return true;
    }
    case kDepthId:
      WriteReal(sub->MemberTagAt(CsTool::kDepth), c.GetReal(id));
      return true;
    case kShowDimId:
      // The number is written through GetValue, so unlike the width this switch leaves no change
      // mark.
      if (RectToolOpt* rect = RectOpt())
        if (Tag* t = rect->MemberTag(RectToolOpt::kShowDim))
          if (auto* v = KindCast<IntCell>(t->GetValue(), IntCell::kClassId))
            v->value = c.GetLong(id);
      return true;
    case kToolButtonsId:
      if (Opt* store = Store()) EditTagInt(*store->MemberTag(Opt::kToolButtons), c.GetLong(id));
      return true;
    default:
      if (SetUcsSnapParameter(*this, c, id) || SetObjectParameter(c, id)) return true;
      return CreateNTool::SetParameter(c, id);
  }
}

CacheParam* RectNTool::Commit(SObject<Nurbs>& holder, Nurbs* focusModel) {
  const RectTool* sub = SubTool();
  const RectToolSize* size = sub != nullptr ? SizeOf(*sub) : nullptr;
  // Width and height come from the linked block, so a sub-tool without one commits nothing even
  // when it has content.
  if (sub == nullptr || size == nullptr || !sub->HasContent() || GetScene() == nullptr)
    return nullptr;
  const double w = size->RealValue(RectToolSize::kX);
  const double h = size->RealValue(RectToolSize::kY);
  // Written as a negated comparison so that a NaN is turned away along with zero and negative
  // sizes.
  if (!(w > 0) || !(h > 0)) return nullptr;
  CommitFrames frames;
  if (!BeginCommit(holder, frames)) return nullptr;
  // The model can be fetched no earlier: BeginCommit is what fills the holder and both frames.
  Nurbs* model = holder.Get();
  NewPntCnt counter;
  const CreateNToolOpt* opt = GetCreateOpt();
  const std::int32_t mode = opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : 0;
  if (frames.polygonTarget || mode == CreateNToolOpt::kModeSur) {
    const Box3<double>* box = nullptr;
    // The box stays null without a focus model or an element tree, and the depth range is then
    // worked out without one.
    if (focusModel != nullptr)
      if (const BBtree<double>* tree = focusModel->BuildElemTree()) box = &tree->box;
    const double depth = sub->GetDepthType() == 1 ? sub->GetDepth() : 0.0;
    const DepthRange range = opt != nullptr
                                 ? ComputeDepthRange(*opt, frames.drawFrame, frames.targetFrame,
                                                     frames.polygonTarget, box, depth)
                                 : DepthRange{};
    // Both range ends coincide in the fallback used without creation options. The container is
    // deleted here after the elements are added; deleting a null one does nothing.
    Container<Element>* faces = MakeRectBox(w, h, range.low, range.high, model, counter);
    if (faces != nullptr)
      model->AddElements(counter, *faces, &frames.drawFrame, &frames.targetFrame);
    delete faces;
    return nullptr;
  }
  NurbsCurve* curve = MakeCenteredRectCurve(model, kLocalXY, w, h);
  if (curve == nullptr) return nullptr;
  // A negative index means the curve was not added, so there is nothing to tag and the result is
  // null.
  const std::int32_t index =
      model->AddCurve(counter, curve, &frames.drawFrame, &frames.targetFrame);
  return index >= 0 ? TagRect(*model, index) : nullptr;
}

CacheParam* RectNTool::TagRect(Nurbs& model, std::int32_t index) {
  const RectTool* sub = SubTool();
  const RectToolSize* size = sub != nullptr ? SizeOf(*sub) : nullptr;
  const CreateNToolOpt* opt = GetCreateOpt();
  if (sub == nullptr || opt == nullptr) return nullptr;
  const BTag* orient = sub->GetMember(CsTool::kOrientHV);
  // An orientation that is not linked counts as horizontal whatever number it holds.
  const bool vertical = IsToolOptionLinked(orient) && GetTagInt(*orient) == 1;
  // Holds edge indices for keys K1 to K4 as two pairs of opposite edges. The sign along the chosen
  // direction swaps the first pair: horizontal gives 1, 3, 0, 2 for a positive x sign and 3, 1, 0,
  // 2 for a negative one. Vertical gives 0, 2, 1, 3 or 2, 0, 1, 3. Without a size block the sign
  // counts as positive.
  std::int32_t k[4];
  if (vertical) {
    const bool up = size == nullptr || size->RealValue(RectToolSize::kSignY) > 0;
    k[0] = up ? 0 : 2;
    k[1] = up ? 2 : 0;
    k[2] = 1;
    k[3] = 3;
  } else {
    const bool right = size == nullptr || size->RealValue(RectToolSize::kSignX) > 0;
    k[0] = right ? 1 : 3;
    k[1] = right ? 3 : 1;
    k[2] = 0;
    k[3] = 2;
  }
  if (index < 0 || index >= model.elements.GetCount() || model.elements[index] == nullptr)
    return nullptr;
  Element& e = *model.elements[index];
  if (e.LoopCount() < 1) return nullptr;
  // All four edges are checked before a parameter cell is allocated, so these early returns have
  // nothing to free.
  for (std::int32_t edge : k)
    if (edge >= e.EdgeCount(0)) return nullptr;
  const std::int32_t mode = opt->IntValue(CreateNToolOpt::kCreateMode);
  CacheParam* param = nullptr;
  std::int32_t attr = -1;
  // Value index per key K1..K4; -1 leaves the edge untagged.
  std::int32_t values[4] = {0, 0, 0, 0};
  switch (mode) {
    case CreateNToolOpt::kModePatch:
      param = new PatchCacheParam;
      AddValue(*param, new PatchParamVal);
      attr = kAttrPatch;
      break;
    case CreateNToolOpt::kModeProf:
      param = new ProfileCacheParam;
      AddValue(*param, new ProfileParamVal);
      attr = kAttrProfile;
      break;
    case CreateNToolOpt::kModeWall: {
      param = new WallCacheParam;
      const BTag* sideTag = sub->GetMember(CsTool::kThickSide);
      const auto* side =
          sideTag != nullptr ? KindCast<ec_LRC>(sideTag->GetValue(), ec_LRC::kClassId) : nullptr;
      const double width = RealOf(sub->GetMember(CsTool::kThickVal));
      // Linked or not, the sub-tool's side and width as they read.
      AddValue(*param, side != nullptr ? &(new WallParamVal)->FromSideWidth(*side, width)
                                       : new WallParamVal(0, width));
      attr = kAttrWall;
      break;
    }
    case CreateNToolOpt::kModeFloor:
      param = new FloorCacheParam;
      AddValue(*param, new FloorParamVal);
      attr = kAttrFloor;
      break;
    case CreateNToolOpt::kModeLines: {
      param = new WinLineCacheParam;
      auto* v = new WinLineParamVal;
      const WindowsToolOpt* win = StoreBlock<WindowsToolOpt>(Opt::kToolWindows);
      // The window height is a length, read as the double it is.
      v->FromValues(win != nullptr ? win->RealValue(WindowsToolOpt::kLow) : 0.0,
                    win != nullptr ? win->RealValue(WindowsToolOpt::kHeight) : 0.0);
      AddValue(*param, v);
      attr = kAttrWinLines;
      break;
    }
    case CreateNToolOpt::kModeFrame:
      param = new WinFrameCacheParam;
      AddValue(*param, new WinFrameParamVal);
      attr = kAttrWinFrames;
      break;
    case CreateNToolOpt::kModeRoof: {
      param = new RoofCacheParam;
      const RoofNurbsOpt* roof = StoreBlock<RoofNurbsOpt>(Opt::kToolRoof);
      const RoofSlopeOpt* slope =
          roof != nullptr ? roof->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope) : nullptr;
      const double angle = slope != nullptr ? slope->RealValue(RoofSlopeOpt::kAngleRad) : 0.0;
      const bool gable = roof != nullptr && roof->IntValue(RoofNurbsOpt::kType) == kGable;
      // Value 0 serves the first edge pair and value 1 the second. With an angle of 0.5 a gable
      // roof gets pi/2 on K1 and K2 and 0.5 on K3 and K4; other types get 0.5 on all four.
      AddValue(*param, new RoofParamVal(gable ? kVerticalSlope : angle));
      AddValue(*param, new RoofParamVal(angle));
      values[2] = values[3] = 1;
      attr = kAttrRoof;
      break;
    }
    case CreateNToolOpt::kModeStairs:
      param = new StairsCacheParam;
      // Stairs tag just the first pair, with 0 on K1 and 1 on K2. This is where the swap above
      // shows: a horizontal rectangle with a negative x sign puts value 0 on edge 3 and value 1 on
      // edge 1.
      AddValue(*param, new StairsParamVal(0));
      AddValue(*param, new StairsParamVal(1));
      values[1] = 1;
      values[2] = values[3] = -1;
      attr = kAttrStairs;
      break;
    default:
      return nullptr;
  }
  // Reached for a known create mode alone, so an unknown one leaves the element's attribute
  // untouched.
  e.attr = attr;
  for (int i = 0; i < 4; ++i)
    if (values[i] >= 0) param->SetKey(model, IdEtp{index, 0, k[i], values[i]}, 1);
  return param;
}
