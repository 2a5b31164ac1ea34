/*
 * Runs a drawing sub-tool's construction: it turns presses and drags into an origin and direction
 * on a private working plane, and derives a world frame from them. The ray in "ToolRayCs" is the
 * stored state and the frame is a cache of it, rebuilt by UpdateFrame when the ray is marked
 * changed. A press starts a construction or picks a leg, a drag moves the hot leg, and clearing
 * the change marks refreshes the handle box and the handles. The buttons see each mouse event
 * first, and a nonzero answer from them ends its handling.
 */
#include "tools/CsTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cell/BoolCell.h"
#include "cell/Cell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/RayDCell.h"
#include "cell/TagInt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/ValType.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/ButKinds.h"
#include "scene/UcsConstr.h"
#include "tools/ExTag.h"
#include "tools/PivUcsConstr.h"

namespace {

// The world-axis frame a tool without a plane answers.
const CSys<double> kIdentityFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

// The store's "ToolButtons", or an empty link before start-up made a store.
TagLink ToolButtonsLink() {
  const Opt* store = OptHolder().Get();
  Tag* tag = store != nullptr ? store->MemberTag(Opt::kToolButtons) : nullptr;
  return tag != nullptr ? TagLink(*tag->GetMaster()) : TagLink();
}

}  // namespace

CsTool::CsTool() {
  // A virtual call made in a constructor does not reach an override in a derived class, so the
  // name is spelled out here.
  CsTool::BuildMembers();
  Tool<double>::Deactivate();
}

CsTool::~CsTool() {
  depthHandle.Clear();
  originHandle.Clear();
  frame.Clear();
}

void CsTool::BuildMembers() {
  // Must come first: "Fix" takes position 0, and the positions below start at 1.
  BTool::BuildMembers();
  // Each member only where the list ends just before it.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  // The lines must follow the position constants. With "Def" tested before "Phase", a list of one
  // would gain only "Phase"; the count would then be 2, "WorkUcs" would wait for 3, and the rest
  // would be skipped too.
  if (next(kPhase)) AddMember(phase, "Phase", new IntCell(0));
  if (next(kDef)) AddMember(def, "Def", new IntCell(0));
  if (next(kWorkUcs)) AddMember(workUcs, "WorkUcs", new BUcs);
  if (next(kToolRayCs))
    AddMember(toolRayCs, "ToolRayCs", new RayDCell(BRay3<double>{{0, 0, 0}, {1, 0, 0}}));
  if (next(kToolRayBuff)) AddMember(toolRayBuff, "ToolRayBuff", new Cell);
  if (next(kDepthType)) AddMember(depthType, "DepthType", new ec_2D3D(kNoDepth));
  if (next(kDepth)) AddMember(depth, "Depth", new DistCell(0));
  if (next(kDepthButt)) AddMember(depthButt, "DepthButt", new BoolCell(true));
  if (next(kThickBool)) thickBool = ExTag::Add(*this, "ThickBool", nullptr);
  if (next(kThickSide)) thickSide = ExTag::Add(*this, "ThickSide", nullptr);
  if (next(kThickVal)) thickVal = ExTag::Add(*this, "ThickVal", nullptr);
  if (next(kOrientHV)) orientHV = ExTag::Add(*this, "OrientHV", nullptr);
}

BUcs& CsTool::WorkUcs() const {
  return *static_cast<BUcs*>(workUcs->GetValue());
}
BRay3<double>& CsTool::Ray() const {
  // Writing through this reference leaves the tag unmarked, so the cached frame does not follow.
  // Code that needs a new frame also has to mark "ToolRayCs".
  return static_cast<RayDCell*>(toolRayCs->GetValue())->value;
}
std::int32_t CsTool::GetPhase() const {
  // Phase 0 while the member is not built, so HasContent is false then.
  return phase != nullptr ? GetTagInt(*phase) : 0;
}
std::int32_t CsTool::GetDepthType() const {
  return GetTagInt(*depthType);
}
double CsTool::GetDepth() const {
  return static_cast<const DblCell*>(depth->GetValue())->value;
}
Tag* CsTool::MemberTagAt(std::int32_t i) const {
  return GetPersistentMember(i);
}

void CsTool::ResetDefaults() {
  static_cast<BoolCell*>(depthButt->EditValue())->value = true;
  static_cast<DblCell*>(depth->EditValue())->value = 0;
  *static_cast<EnumICell*>(depthType->EditValue())->ValuePtr() = kNoDepth;
  static_cast<RayDCell*>(toolRayCs->EditValue())->value = {{0, 0, 0}, {1, 0, 0}};
  // In place: constraints point at this plane.
  WorkUcs().ResetDefaults();
  static_cast<IntCell*>(def->EditValue())->Set(0);
  static_cast<IntCell*>(phase->EditValue())->Set(0);
  BTool::ResetDefaults();
}

void CsTool::Deactivate() {
  // With phase 0 HasContent is false, so a later ClearChangedRec does not run Refresh and bring
  // the origin handle back.
  static_cast<IntCell*>(phase->GetValue())->Set(0);
  frame.Clear();
  originHandle.Clear();
  depthHandle.Clear();
  BTool::Deactivate();
}

bool CsTool::GetFrame(CSys<double>& out) const {
  // The frame is a cache of the plane and the ray: bringing it up to date
  // changes nothing a caller sees.
  if (!const_cast<CsTool*>(this)->UpdateFrame()) {
    out = kIdentityFrame;
    return false;
  }
  out = *frame.Get();
  return true;
}

bool CsTool::UpdateFrame() {
  const BUcs& plane = WorkUcs();
  // A view index of -1 marks a plane that has not been set; no frame is made from it.
  if (plane.GetViewIndex() == -1) return false;
  // Only the ray's mark makes the cache stale. Whatever moves the plane must mark the ray as well,
  // as OriginHnd::DragTo does.
  if (frame.Get() != nullptr && !toolRayCs->IsChanged()) return true;
  if (frame.Get() == nullptr) frame.Set(new CSys<double>);
  toolRayCs->ClearChangedRec();
  BRay3<double>& ray = Ray();
  // This repairs the stored ray itself, not just the frame. It goes through the unmarked
  // reference, so the next call still finds the cache current.
  if (Length(ray.direction) < kNoDirection) ray.direction = {1, 0, 0};
  const CSys<double> p = plane.GetCSys();
  CSys<double>& f = *frame.Get();
  f.origin = p.ToGlobal(ray.origin);
  f.xAxis = p.ToGlobalDir(ray.direction);
  f.zAxis = p.zAxis;
  // The order of the factors fixes the sense of Y: X (1,0,0) and Z (0,0,1) give (0,-1,0). Swapping
  // them would mirror whatever is laid out along Y.
  f.yAxis = Cross(f.xAxis, f.zAxis);
  return true;
}

Vec3<double> CsTool::PlaneCoords(const Vec3<double>& p) const {
  return WorkUcs().GetCSys().ToLocal(p);
}
Vec3<double> CsTool::PlaneDir(const Vec3<double>& d) const {
  return WorkUcs().GetCSys().ToLocalDir(d);
}

Vec3<double> CsTool::InPlaneUnit(Vec3<double> d) {
  // Dropped before measuring, so the length is that of the in-plane part: (3,4,5) becomes
  // (0.6,0.8,0). A vector along the normal becomes zero, which UpdateFrame later replaces with the
  // X axis.
  d.z = 0;
  const double l = Length(d);
  return l > 0 ? d / l : Vec3<double>{0, 0, 0};
}

void CsTool::SetOriginPoint(const Vec3<double>& p) {
  if (!UpdateFrame()) return;
  // Written at once so that FrameNow shows p before the next rebuild. The rebuild then takes the
  // origin from the ray, which keeps only the part of p on the plane.
  frame.Get()->origin = p;
  BRay3<double>& ray = static_cast<RayDCell*>(toolRayCs->EditValue())->value;
  ray.origin = PlaneCoords(p);
  ray.origin.z = 0;
  UpdateFromOrigin();
}

void CsTool::SetDirection(const Vec3<double>& d) {
  if (!UpdateFrame()) return;
  frame.Get()->xAxis = d;
  static_cast<RayDCell*>(toolRayCs->EditValue())->value.direction = InPlaneUnit(PlaneDir(d));
  UpdateFromOrigin();
}

void CsTool::SetOriginAndTarget(const Vec3<double>& p, const Vec3<double>& q) {
  if (!UpdateFrame()) return;
  BRay3<double>& ray = static_cast<RayDCell*>(toolRayCs->EditValue())->value;
  ray.origin = PlaneCoords(p);
  ray.origin.z = 0;
  // For plane points (1,2) and (4,6) this stores (0.6,0.8,0). When p and q coincide it stores
  // zero, and the frame falls back to X.
  ray.direction = InPlaneUnit(PlaneDir(q - p));
  UpdateFromOrigin();
}

void CsTool::UpdateFromOrigin() {
  toolRayCs->SetChanged();
  // The depth number has not changed, but what listens to it also depends on where the
  // construction stands.
  if (GetDepthType() != kNoDepth) NotifyTagListeners(*depth);
}

void CsTool::ShiftOrigin(const Vec2<double>& offset) {
  BRay3<double>& ray = Ray();
  // Subtracted, so an origin at (5,2) with offset (1,1) moves to (4,1).
  ray.origin.x -= offset.x;
  ray.origin.y -= offset.y;
}

void CsTool::ShowOriginHandle(bool shown) {
  if (OriginHnd* h = originHandle.Get()) h->visible = shown ? 1 : 0;
}

ButGroup<double>& RowGroupOf(BarButtons& buttons) {
  ButGroup<double>* row = buttons.groupLinks[BarButtons::kRowGroup].Get();
  return row != nullptr ? *row : *buttons.AddGroup(ToolButtonsLink());
}

ButGroup<double>& CsTool::ButtonRow() {
  return RowGroupOf(buttons);
}

void CsTool::AddFixButton(Tag& tag) {
  Tag::Link(*FixTag(), tag);
  ButGroup<double>& row = ButtonRow();
  row.growth = kFixGroupGrowth;
  auto* button = new BoolBut<double>("Fix", 1, 0);
  // The toggle works on the tool's own "Fix", which the link above ties to the given tag.
  button->option = BTagLink(*FixTag()->GetMaster());
  row.AddButton(button);
  fixButton = ButLink(*button->GetMaster());
}

bool CsTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  HndLeg* at = nullptr;
  // state[0] is the position in the walk. A kind with two slots passes base 2: the origin handle
  // answers at 2, the depth handle at 3, and 4 ends it. A missing handle still returns true with
  // an empty link, so callers must test the link.
  if (state[0] == base)
    at = originHandle.Get();
  else if (state[0] == base + 1)
    at = depthHandle.Get();
  else
    return false;
  leg = at != nullptr ? HndLegLink(at->GetPickLink()) : HndLegLink();
  ++state[0];
  return true;
}

void CsTool::ConstrainOnPlane(HndLeg& leg) {
  leg.GetConstraintHolder().Set(new UcsConstr<double>(&WorkUcs()));
}

void CsTool::ConstrainAbout(HndLeg& leg, HndLeg& pivot) {
  leg.GetConstraintHolder().Set(new PivUcsConstr(&WorkUcs(), HndLegLink(pivot.GetPickLink())));
}

void CsTool::MakeLegHot(HndLeg* leg) {
  hot = leg != nullptr ? HndLegLink(leg->GetPickLink()) : HndLegLink();
}

bool CsTool::SeesPlaneEdgeOn(const Vpt<double>& vpt) const {
  const Vec3<double> view = vpt.GetViewPlane().zAxis;
  const Vec3<double> normal = WorkUcs().GetCSys().zAxis;
  const double lens = Length(view) * Length(normal);
  // The clamp keeps rounding from handing acos a value outside -1 to 1. A zero-length axis gives
  // angle 0, which answers false.
  const double between = lens > 0 ? std::acos(std::clamp(Dot(view, normal) / lens, -1.0, 1.0)) : 0;
  return between > std::numbers::pi / 2 - kEdgeOnAngle &&
         between < std::numbers::pi / 2 + kEdgeOnAngle;
}

void CsTool::ClearChangedRec() {
  // Before the base's clear, because Refresh reads the change marks of "ToolRayCs" and
  // "DepthType".
  if (IsChanged() && HasContent()) Refresh();
  BTool::ClearChangedRec();
}

void CsTool::Refresh() {
  // The frame comes first: the depth handle below is made at its origin.
  if (toolRayCs->IsChanged()) UpdateFrame();
  const BUcs& plane = WorkUcs();
  if (plane.GetViewIndex() != -1) {
    const CSys<double> p = plane.GetCSys();
    // Started afresh, since a box that is only added to could never shrink when points move
    // inward.
    handleBox = Box2<double>();
    HndLegLink link;
    PickState state{};
    while (NextPick(link, state, 0)) {
      const HndLeg* leg = link.Get();
      if (leg != nullptr && leg->IsPoint()) handleBox.Add(p.PlanePoint(leg->position));
    }
  }
  // Made ahead of the return below, so a sub-tool without depth has it too.
  if (originHandle.Get() == nullptr) originHandle.Set(new OriginHnd(*this, plane.GetCSys().origin));
  if (GetDepthType() == kNoDepth) return;
  // Called only for its effect of making the row when it is missing.
  if (static_cast<const BoolCell*>(depthButt->GetValue())->value) ButtonRow();
  if (depthHandle.Get() == nullptr && frame.Get() != nullptr)
    depthHandle.Set(new DepthHnd(*this, frame.Get()->origin));
  DepthHnd* d = depthHandle.Get();
  if (d == nullptr) return;
  if (depthType->IsChanged()) {
    depthType->ClearChangedRec();
    // Only depth type 1 shows the handle; other types keep it up to date but hidden.
    d->visible = GetDepthType() == 1 ? 1 : 0;
  }
  DepthHnd::UpdatePos(*d);
}

void CsTool::OnSnapEvent(BEvent& event, BScene& scene) {
  SetChangedRec();
  // Snapped without a leg, and before GetSnapPos is read below.
  scene.Snap(nullptr, false);
  // Without "Fix" each construction starts along the plane's X; with it the last direction carries
  // over.
  if (GetFix() == 0) static_cast<RayDCell*>(toolRayCs->EditValue())->value.direction = {1, 0, 0};
  SetOriginPoint(event.GetSnapPos());
}

void CsTool::PickHandle(BEvent& event, BScene& scene) {
  hot = HndLeg::Pick(*this, event, WorkUcs());
  HndLeg* h = hot.Get();
  if (h != nullptr) h->StartDrag();
  scene.Snap(h, false);
}

namespace {

// The scene's own event and the scene, as the drawing tools need them; null
// for a scene or event of another family.
struct SnapTarget {
  BEvent* event;
  BScene* scene;
};
SnapTarget SnapTargetOf(Event<double>& event, Scene<double>& scene) {
  auto* e = dynamic_cast<BEvent*>(&event);
  auto* s = dynamic_cast<BScene*>(&scene);
  // Both or neither, so callers need to test only one of the two pointers.
  if (e == nullptr || s == nullptr) return {nullptr, nullptr};
  return {e, s};
}

}  // namespace

std::int32_t CsTool::OnMove(Event<double>& event, Scene<double>& scene) {
  if (const std::int32_t r = buttons.OnMove(event); r != 0) return r;
  const SnapTarget t = SnapTargetOf(event, scene);
  if (t.scene == nullptr) return 0;
  hot = HndLeg::Pick(*this, *t.event, WorkUcs());
  t.scene->Snap(hot.Get(), false);
  return 0;
}

std::int32_t CsTool::OnPress(Event<double>& event, Scene<double>& scene) {
  if (const std::int32_t r = buttons.OnPress(event); r != 0) return r;
  // Lets go of the leg of the last drag, so that a press that picks nothing leaves OnDrag without
  // one.
  hot.Release();
  const SnapTarget t = SnapTargetOf(event, scene);
  if (HasContent()) {
    if (t.scene != nullptr) PickHandle(*t.event, *t.scene);
    return 7;
  }
  if (t.scene != nullptr) OnSnapEvent(*t.event, *t.scene);
  return 6;
}

std::int32_t CsTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  const std::int32_t r = buttons.OnDrag(event);
  HndLeg* h = hot.Get();
  if (r != 0 || h == nullptr) return r;
  if (const ValType* vt = h->GetValType()) {
    const std::int32_t adjust = vt->IntValue(ValType::kAdjust);
    // Setting 0 always drags the value and 1 does so only with Ctrl held; otherwise the leg itself
    // is dragged.
    if (adjust == 0 || (adjust == 1 && event.IsCtrl())) {
      h->DragValue(event);
      return 0;
    }
  }
  const SnapTarget t = SnapTargetOf(event, scene);
  if (t.scene == nullptr) return 0;
  t.scene->Snap(h, false);
  if (auto* point = dynamic_cast<CsHnd*>(h)) {
    // Decided anew on each drag event, and before DragTo, which reads the flag. Switching "Fix"
    // during a drag therefore takes effect at the next event.
    if (GetFix() != 0 || point->IsOrigin())
      point->flags |= CsHnd::kMoveAll;
    else
      point->flags &= ~CsHnd::kMoveAll;
  }
  h->DragTo(*t.event);
  return 0;
}
