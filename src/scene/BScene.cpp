/*
 * Links the scene's tools and commands to the host document: it carries out scene messages,
 * answers yes-or-no mode queries and derives work frames from the view. Messages and queries are
 * told apart by class id. The query answers come from the create mode in the option store, from
 * the edit mode, or from the active wrap, its core object and its parent. Refresh empties the wrap
 * list, so pointers and indexes taken from the list must not be kept across it.
 */
#include "scene/BScene.h"

#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "cell/GridPntTopo.h"
#include "cell/SceneMessages.h"
#include "element/Element.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "objects/Choice.h"
#include "objects/NObj.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/BWrap.h"
#include "objects/ToolIds.h"

namespace {

// Create modes of the creation tools' "CreateMode".
constexpr std::int32_t kCreateCur = 0;
constexpr std::int32_t kCreateSur = 1;
constexpr std::int32_t kCreatePatch = 2;
constexpr std::int32_t kCreateStairs = 7;

// Child modes a core object reports for the objects created under it.
constexpr std::int32_t kChildShape2d = 1;
constexpr std::int32_t kChildWindows = 2;

// "CreateMode" of the option store; -1 without a store.
std::int32_t CreateMode() {
  const Opt* store = OptHolder().Get();
  const CreateNToolOpt* block =
      store != nullptr ? store->MemberValue<CreateNToolOpt>(Opt::kCreateOpt) : nullptr;
  // -1 equals none of the create modes, so the comparisons in Query fail when the block is missing
  // as well.
  return block != nullptr ? block->IntValue(CreateNToolOpt::kCreateMode) : -1;
}

bool IsNurbsWrap(const Wrap<double>* w) {
  return w != nullptr && w->IsAlive() &&
         (w->kind == Wrap<double>::kParametric || w->kind == Wrap<double>::kPlainNurbs);
}

std::int32_t ChildMode(const Wrap<double>& w) {
  const NObj* obj = w.GetNObj();
  // A wrap without a core object counts as mode 0, which CreatesParamObj accepts.
  return obj != nullptr ? obj->ChildCreateMode() : 0;
}

// The child mode of the parent when it is a NURBS wrap, else -1.
std::int32_t ParentChildMode(const Wrap<double>& w) {
  WrapLink parent;
  w.GetParentWrap(parent);
  const Wrap<double>* p = parent.Get();
  // -1 keeps a missing or non-NURBS parent apart from a NURBS parent whose mode is 0.
  return IsNurbsWrap(p) ? ChildMode(*p) : -1;
}

// Alive, plain NURBS and its core object's "CurSur" equal to curSur.
bool IsPlainNurbsWith(const Wrap<double>* w, std::int32_t curSur) {
  if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) return false;
  const NObj* obj = w->GetNObj();
  return obj != nullptr && obj->GetInt(NObj::kCurSur) == curSur;
}

// Shape or windows creation: the parent's child mode decides when the
// parent is a NURBS wrap, else the wrap's own.
bool CreatesChildOf(const Wrap<double>* w, std::int32_t mode) {
  if (!IsNurbsWrap(w)) return false;
  return ParentChildMode(*w) == mode || ChildMode(*w) == mode;
}

bool CreatesParamObj(const Wrap<double>* w) {
  // With nothing active, creation is unrestricted; the shape and windows tests answer false for
  // the same null.
  if (w == nullptr) return true;
  if (!IsNurbsWrap(w)) return false;
  // A parent result of -1 or 0 leaves the decision to the wrap's own mode, while 1 or 2 rules the
  // wrap out.
  if (ParentChildMode(*w) > 0) return false;
  return ChildMode(*w) == 0;
}

bool CreatesEditable(const Wrap<double>* w) {
  if (w == nullptr) return true;
  if (!w->IsAlive()) return false;
  return w->kind == Wrap<double>::kHostPolygon || w->kind == Wrap<double>::kHostSpline ||
         w->kind == Wrap<double>::kPlainNurbs;
}

struct ToolSwitch {
  std::uint64_t message;
  std::uint64_t tool;
};

// ProcessObj stops at the first row whose message matches, so a message needs exactly one row
// here.
constexpr ToolSwitch kToolSwitches[] = {
    {Scene_SetJoinNTool::kClassId, ClassIdOf("JoinNTool")},
    {Scene_SetExplodeNTool::kClassId, ClassIdOf("ExplodeNTool")},
    {Scene_SetDivideNTool::kClassId, ClassIdOf("DivideNTool")},
    {Scene_SetMinimizeNTool::kClassId, ClassIdOf("MinimizeNTool")},
    {Scene_SetOffsetNTool::kClassId, ClassIdOf("OffsetNTool")},
    {Scene_SetRoundNTool::kClassId, ClassIdOf("RoundNTool")},
};

// The drag tool's class: with it active the UCS follows the view and the
// geometry, as it does when the active choice is gone.

}  // namespace

void BScene::ResetCommandBar(Choice* choice) {
  // The id is copied first because the bar is rebuilt from it after the focus has let its choice
  // go.
  const std::uint64_t id = focus.activeClassId;
  if (choice == nullptr || id == 0 || choice->ClassId() != id) return;
  // The choice is handed back to the focus in the last line, so it has to survive both of these
  // calls.
  focus.ReleaseChoice();
  focus.ClearChoice();
  focus.BuildCommandBar(id);
  Refresh();
  // Creation tools end here without the old choice being set again; other tools refresh once more
  // and get it back.
  if (ClassRegistry::IsKindOf(id, kCreateNToolId)) return;
  Refresh();
  focus.SetChoice(choice);
}

BScene::BScene() : focus(nullptr, nullptr) {
  // The focus is constructed from the event and viewport alone, so its owner is set here.
  focus.owner = this;
}

BScene::BScene(Event<double>* event, Vpt<double>* viewport) : focus(event, viewport) {
  focus.owner = this;
}

BScene::~BScene() {
  // The wraps go while the focus and the other members still exist, since members are destroyed
  // only after this body.
  wraps.Clear();
}

void BScene::Refresh() {
  refreshFlags = 0;
  wraps.Clear();
}

// Matches the message's own class id, not its kind. The returned link is empty on every path, and
// an unknown message changes nothing.
SSlave<Cell> BScene::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  const std::uint64_t id = input->ClassId();
  if (id == Scene_Del_msg::kClassId) {
    WriteClipboard(0);
  } else if (id == Scene_Copy_msg::kClassId) {
    WriteClipboard(1);
  } else if (id == Scene_Cut_msg::kClassId) {
    WriteClipboard(2);
  } else if (id == Scene_Paste_msg::kClassId) {
    WriteClipboard(3);
  } else if (id == Scene_ReAllocUcs::kClassId) {
    UpdateUcs();
  } else if (id == Scene_SetSelNObjSur::kClassId || id == Scene_SetSelNObjCur::kClassId) {
    WrapLink active = GetActiveWrap();
    Wrap<double>* w = active.Get();
    // Without an alive plain NURBS wrap the message is dropped silently.
    if (w != nullptr && w->IsAlive() && w->kind == Wrap<double>::kPlainNurbs) {
      // The write goes through the edit accessor, unlike the reads in Query, and may find no
      // object. The 1 or 0 stored is the value IsPlainNurbsWith compares later.
      if (NObj* obj = w->GetNObjForEdit())
        obj->SetInt(NObj::kCurSur, id == Scene_SetSelNObjSur::kClassId ? 1 : 0);
    }
  } else {
    for (const ToolSwitch& s : kToolSwitches) {
      if (s.message != id) continue;
      // The open step ends before the host tool changes.
      UndoEnd("Scene::ProcessObj()", nullptr);
      SetActiveTool(s.tool);
      break;
    }
  }
  return SSlave<Cell>();
}

bool BScene::Query(std::uint64_t classId) const {
  // The answers come from the host document's look-ups, which are not
  // const; the scene itself is not changed.
  auto& self = const_cast<BScene&>(*this);
  if (classId == Scene_IsObjSelMode::kClassId) return self.GetEditMode() == 0;
  if (classId == Scene_IsCreatingDepthObj::kClassId) return CreateMode() == kCreateSur;
  if (classId == Scene_IsCreatingSurObj::kClassId)
    return self.IsActivePolygon() || CreateMode() == kCreateSur;
  if (classId == Scene_IsCreatingCurParamObj::kClassId) {
    // An active polygon answers before the create mode is read, so the mode cannot turn this query
    // true.
    if (self.IsActivePolygon()) return false;
    const std::int32_t mode = CreateMode();
    // Modes 0 and 2 to 7 pass; 1 and the -1 of a missing store do not.
    return mode == kCreateCur || (mode >= kCreatePatch && mode <= kCreateStairs);
  }
  // The active wrap is looked up only once the queries that do without it have been answered.
  WrapLink active = self.GetActiveWrap();
  const Wrap<double>* w = active.Get();
  if (classId == Scene_IsCreatingParamObj::kClassId) return CreatesParamObj(w);
  if (classId == Scene_IsCreatingEditable::kClassId) return CreatesEditable(w);
  if (classId == Scene_IsCreatingShape2d::kClassId) return CreatesChildOf(w, kChildShape2d);
  if (classId == Scene_IsCreatingWindows::kClassId) return CreatesChildOf(w, kChildWindows);
  if (classId == Scene_IsSelEditableObjCur::kClassId || classId == Scene_IsSelNObjCur::kClassId)
    return IsPlainNurbsWith(w, 0);
  if (classId == Scene_IsSelNObjSur::kClassId) return IsPlainNurbsWith(w, 1);
  // A host polygon counts as an editable surface here, but not for Scene_IsSelNObjSur, which
  // accepts plain NURBS only.
  if (classId == Scene_IsSelEditableObjSur::kClassId)
    return (w != nullptr && w->IsAlive() && w->kind == Wrap<double>::kHostPolygon) ||
           IsPlainNurbsWith(w, 1);
  return false;
}

void BScene::ViewPlaneCSys(const CSys<double>& source, CSys<double>& out, std::int32_t c,
                           std::int32_t s) {
  // Views without a table entry (perspective, any other projection, a UCS
  // aligned to picked geometry) keep the frame as it is.
  if (c < 0 || c > 5 || s < 0 || s > 5) {
    out = source;
    return;
  }
  // The signs are indexed by view number and applied twice, by s on the way in and by c on the way
  // out. As each is 1 or -1, equal views cancel out and give the source frame back.
  static constexpr double kSX[6] = {1, 1, -1, -1, 1, 1};
  static constexpr double kSY[6] = {1, 1, 1, 1, -1, 1};
  static constexpr double kSZ[6] = {1, 1, 1, -1, -1, -1};
  const Vec3<double>& X = source.xAxis;
  const Vec3<double>& Y = source.yAxis;
  const Vec3<double>& Z = source.zAxis;
  Vec3<double> a, b, cc;
  // The source view's axis order is undone first: a, b and cc hold the axes in an order common to
  // all views. That way two switches cover the 36 pairs of views. Views three apart, such as 0 and
  // 3, share an order and differ only in signs.
  switch (s % 3) {
    case 0: a = X * kSX[s]; b = Y * kSY[s]; cc = Z * kSZ[s]; break;
    case 1: a = Y * kSY[s]; b = Z * kSZ[s]; cc = X * kSX[s]; break;
    default: a = Z * kSZ[s]; b = Y * kSY[s]; cc = X * kSX[s]; break;
  }
  // Copied, as a, b and cc are, so out may be the same object as source.
  const Vec3<double> origin = source.origin;
  // The common axes are then dealt out in the target view's order. From view 2 to view 1, a = Z, b
  // = Y and cc = -X, so the new frame has X = -X, Y = Z and Z = Y of the source.
  switch (c % 3) {
    case 0: out = CSys<double>(a * kSX[c], b * kSY[c], cc * kSZ[c], origin); break;
    case 1: out = CSys<double>(cc * kSX[c], a * kSY[c], b * kSZ[c], origin); break;
    default: out = CSys<double>(cc * kSX[c], b * kSY[c], a * kSZ[c], origin); break;
  }
}

std::int32_t BScene::UcsMode() const {
  return Focus::SnapInt(SnapOpt::kMode);
}

std::int32_t BScene::AutoCorner() const {
  return Focus::SnapInt(SnapOpt::kAutoCorner);
}

Vpt<double>* BScene::EventViewport() {
  const Event<double>* e = GetEvent();
  // Null stands both for no event and for an event whose viewport is gone.
  return e != nullptr ? e->GetViewport() : nullptr;
}

CSys<double> BScene::GetViewPlaneFrame() {
  const Vpt<double>* vpt = EventViewport();
  // The fallback spans world X and Z, with Y as its third axis.
  if (vpt == nullptr) return CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  // The target is view 1 whichever axis view the event is in, so a viewport already in view 1 gets
  // its own plane back.
  CSys<double> out;
  // Views outside 0 to 5 come back unchanged.
  ViewPlaneCSys(vpt->GetViewPlane(), out, 1, vpt->GetViewType());
  return out;
}

CSys<double> BScene::ViewPlaneCSys(const CSys<double>& source, std::int32_t sourceView,
                                   std::int32_t view) {
  CSys<double> out;
  ViewPlaneCSys(source, out, view, sourceView);
  return out;
}

bool BScene::IsFreeChoice() {
  // A missing choice counts as free only while some tool is active.
  if (GetActiveToolId() == 0) return false;
  const Choice* choice = GetActiveChoice();
  return choice == nullptr || ClassRegistry::IsKindOf(choice->ClassId(), kDragNToolId);
}

namespace {

BWrap* AliveBWrap(const WrapLink& link) {
  // A dead link and a wrap of another class both end as null here, so one test below covers them
  // together with wraps no longer alive.
  auto* w = dynamic_cast<BWrap*>(link.Get());
  return w != nullptr && w->IsAlive() ? w : nullptr;
}

}  // namespace

bool BScene::HasActiveWrap() {
  return AliveBWrap(GetActiveWrap()) != nullptr;
}

bool BScene::GetActiveWorkplane(CSys<double>& frame, std::int32_t& viewIndex, bool& defines) {
  // Cleared before the look-up, so the caller reads false when there is no alive wrap; frame and
  // viewIndex then keep their old values.
  defines = false;
  BWrap* w = AliveBWrap(GetActiveWrap());
  return w != nullptr && w->GetWorkplane(frame, viewIndex, defines);
}

bool BScene::PickedEdgeDirection(const EventPick& pick, Vec3<double>& dir) {
  return Focus::PickElementFrame(pick, dir);
}

bool BScene::PickedFacePoints(const EventPick& pick, DynamicArray<Vec3<double>>& points) {
  const GeomPick* geom = pick.GetGeomPick();
  const Nurbs* model = pick.GetNurbs().Get();
  if (geom == nullptr || model == nullptr || !(geom->IsPolPick() || geom->IsFSurPick()))
    return false;
  const std::int32_t i = geom->GetElementIndex();
  // The index comes from the pick, so it is checked against the model's present elements, and an
  // empty slot counts as a miss.
  if (i < 0 || i >= model->elements.GetCount() || model->elements[i] == nullptr) return false;
  const Element& e = *model->elements[i];
  // The loop below reads a point before it asks for the next one, so an element without points has
  // to leave here.
  if (e.PointCount() <= 0) return false;
  GridPntTopo at;
  do {
    Vec3<double> p{0, 0, 0};
    e.GetPointPos(p, at);
    // Points are appended to whatever the caller's array already holds. If adding one fails, those
    // added before it stay in the array although the answer is false.
    if (!points.Add(p)) return false;
  } while (e.NextPoint(at));
  return true;
}
