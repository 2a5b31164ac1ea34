/*
 * Routes a scene's pointer events to the command bar first, then to the active choice or, without
 * one, to the hover preview, and draws the matching overlay. The working plane travels through it:
 * SetChoice copies the focus plane into the construction sub-tool, ReleaseChoice copies it back,
 * and UpdateUcs refreshes the planes in use. Recognised patterns are cached against the frame,
 * active wrap and model they came from, and are dropped once one of these changes or a choice has
 * handled an event. Snap options and projection points are not held per focus, so the commands and
 * questions here act on shared state.
 */
#include "scene/Focus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cell/ClassRegistry.h"
#include "cell/FocusMessages.h"
#include "cell/ProjPnt.h"
#include "cell/Tag.h"
#include "element/Element.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/Ucs.h"
#include "geom/Seg3.h"
#include "objects/Choice.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/BScene.h"
#include "scene/Patterns.h"
#include "objects/ToolIds.h"

namespace {

// Positions in the "Snap" block of the members only the focus reads.
constexpr std::int32_t kSnapRulMode = 19;
constexpr std::int32_t kSnapProj = 32;

// The construction sub-tool's working plane, "WorkUcs".
constexpr std::int32_t kWorkUcsMember = 3;

// Below this length a direction across the plane is no direction.
constexpr double kDirectionTol = 1e-10;

// Null without an option store, so both callers test the result before they use it.
const SnapOpt* SnapBlock() {
  const Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberValue<SnapOpt>(Opt::kSnap) : nullptr;
}

// "Proj" through its tag's editing access, which marks it changed.
void SetProj(std::int32_t v) {
  const SnapOpt* block = SnapBlock();
  Tag* tag = block != nullptr ? block->MemberTag(kSnapProj) : nullptr;
  Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  // The kind is checked on the plain value first, so a member that is missing or holds no integer
  // is left alone and not marked changed; only then does EditValue open it for writing.
  if (KindCast<IntCell>(value, IntCell::kClassId) == nullptr) return;
  static_cast<IntCell*>(tag->EditValue())->Set(v);
}

// A member of the creation options; without a store, its table default.
std::int32_t CreateInt(std::int32_t pos) {
  const Opt* store = OptHolder().Get();
  const CreateNToolOpt* block =
      store != nullptr ? store->MemberValue<CreateNToolOpt>(Opt::kCreateOpt) : nullptr;
  if (block != nullptr) return block->IntValue(pos);
  return static_cast<std::int32_t>(CreateNToolOpt::Members()[static_cast<std::size_t>(pos)].number);
}

Vec3<double>* NewDirection(const Vec3<double>& v) { return new Vec3<double>(v); }

}  // namespace

bool Focus::PickElementFrame(const EventPick& pick, Vec3<double>& out) {
  const GeomPick* geom = pick.GetGeomPick();
  const Nurbs* model = pick.GetNurbs().Get();
  if (geom == nullptr || model == nullptr || !geom->IsCurPick()) return false;
  const std::int32_t elemI = geom->GetElementIndex();
  if (elemI < 0 || elemI >= model->elements.GetCount() || model->elements[elemI] == nullptr)
    return false;
  // The segment is made for this call and owned by the local SObject, so the early returns below
  // free it too.
  SObject<Element::Seg> seg(model->elements[elemI]->NewPickedEdgeSeg(*geom));
  if (seg.Get() == nullptr) return false;
  double t;
  // The pick's own parameter wins; otherwise the first or last point stands for the start or end
  // parameter. A pick with neither, such as one on an inner control point, names no place on the
  // curve, and out stays unwritten.
  if (geom->IsCurParam())
    t = geom->GetParam();
  else if (geom->IsFirstEdgePoint())
    t = seg.Get()->StartParam();
  else if (geom->IsLastEdgePoint(seg.Get()->GetPointCount()))
    t = seg.Get()->EndParam();
  else
    return false;
  seg.Get()->TangentAt(out, t);
  return true;
}

// A member missing with the whole store reads as its table default.
std::int32_t Focus::SnapInt(std::int32_t pos) {
  const SnapOpt* block = SnapBlock();
  if (block != nullptr) return block->IntValue(pos);
  return static_cast<std::int32_t>(SnapOpt::Members()[static_cast<std::size_t>(pos)].number);
}

namespace {

// The picked curve's direction turned a quarter about the plane normal z:
// the direction across the curve within the plane.
bool TangentAcrossPlane(const EventPick& pick, Vec3<double>& out, const CSys<double>& frame) {
  Vec3<double> t;
  if (!Focus::PickElementFrame(pick, t)) return false;
  const Vec3<double>& z = frame.zAxis;
  const double zz = z.x * z.x + z.y * z.y + z.z * z.z;
  // Removes the part of t along z and so leaves its shadow in the plane. With t (1, 0, 1) and z
  // (0, 0, 1), f is 1 and t becomes (1, 0, 0); the cross product z x t below then gives (0, 1, 0).
  // Dividing by zz means z need not be of unit length.
  const double f = zz != 0 ? (t.x * z.x + t.y * z.y + t.z * z.z) / zz : 0;
  t = Vec3<double>{t.x - f * z.x, t.y - f * z.y, t.z - f * z.z};
  const double tl = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
  // A curve running along the normal leaves no direction to turn. The negated test refuses a NaN
  // length as well.
  if (!(tl > kDirectionTol)) return false;
  t = Vec3<double>{t.x / tl, t.y / tl, t.z / tl};
  Vec3<double> n{z.y * t.z - z.z * t.y, z.z * t.x - z.x * t.z, z.x * t.y - z.y * t.x};
  const double nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  out = nl > 0 ? Vec3<double>{n.x / nl, n.y / nl, n.z / nl} : Vec3<double>{0, 0, 0};
  return true;
}

}  // namespace

Focus::Focus(Event<double>* event, Vpt<double>* viewport) : event(event), viewport(viewport) {
  // The ground plane of the top view, with Z = Y x X.
  ucs.frame = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  // Any index but -1 lets SetChoice hand the plane over, so even the first choice receives this
  // ground plane.
  ucs.viewIndex = 1;
}

Focus::~Focus() {
  // The body runs before the members are destroyed, so the master is released while the event, the
  // links and the bar still exist.
  master.Release();
}

Choice* Focus::GetActiveChoice() const {
  return activeChoice.Get();
}

void Focus::SetChanged() {
  if (Choice* choice = GetActiveChoice()) choice->SetChanged();
}

void Focus::ClearChangedRec() {
  ForwardClearChanged();
}

void Focus::ForwardClearChanged() {
  if (Choice* choice = GetActiveChoice()) choice->ClearChangedRec();
}

bool Focus::BarIsKindOf(std::uint64_t classId) const {
  return activeClassId != 0 && ClassRegistry::IsKindOf(activeClassId, classId);
}

BUcs* Focus::WorkUcs(Choice& choice, bool edit) {
  // Every construction sub-tool works on its plane, whatever it answers to
  // IsConstruction: without it its snapped points would lie nowhere.
  if (!choice.UsesCsTool()) return nullptr;
  Tool<double>* tool = choice.GetToolForEdit();
  // Index 3 exists only from four members up, so the count is tested before the member is fetched.
  if (tool == nullptr || tool->GetMemberCount() <= kWorkUcsMember) return nullptr;
  BTag* member = tool->GetMember(kWorkUcsMember);
  if (member == nullptr) return nullptr;
  // Editing access marks the member changed, so callers that merely draw the plane or copy it back
  // ask with edit false. A value of another kind than BUcs ends as null, the same answer as having
  // no plane.
  Cell* value = edit ? member->EditValue() : member->GetValue();
  return const_cast<BUcs*>(KindCast<BUcs>(value, BUcs::kClassId));
}

// Lets go of the active pattern before the container it was picked from. Afterwards patterns is
// null, which tells Preview to search again; an empty container would mean that a search found
// nothing.
void Focus::DropPatterns() {
  activePattern = SSlave<BasePattern<double>>();
  patterns.Clear();
  seenActiveWrap = WrapLink();
  seenModel = NurbsLink();
}

std::int32_t Focus::ProcessEvent() {
  lastResult = 0;
  if (activeClassId == 0) return 0;
  Event<double>* e = event.Get();
  if (e == nullptr) return 0;
  switch (e->type) {
    case 0:
      lastResult = bar.OnPress(*e);
      break;
    case 1:
      lastResult = bar.OnRelease();
      break;
    case 2:
      lastResult = bar.OnDrag(*e);
      break;
    case 3:
      lastResult = bar.OnMove(*e);
      break;
    default:
      break;
  }
  if (lastResult == 1 || lastResult == 3) return lastResult;
  // Looked up only after the bar has run, so a choice that the bar's handling starts or ends is
  // seen in its new state.
  Choice* choice = GetActiveChoice();
  if (choice == nullptr) {
    if (e->type == 3) Preview();
    return lastResult;
  }
  lastResult = choice->ProcessEvent();
  // Handling the event may have changed the model or the plane, so nothing found earlier is kept;
  // the next hover move without a choice searches afresh.
  DropPatterns();
  return lastResult;
}

void Focus::Preview() {
  if (owner == nullptr) return;
  BScene& scene = *owner;
  // The plane is refreshed before its frame is read below; in the other order the cache would be
  // compared with the plane of the previous move.
  scene.UpdateUcs();
  const bool recognize = CreateInt(CreateNToolOpt::kRecognize) != 0;
  if (BarIsKindOf(kModifyNToolId) || BarIsKindOf(kCreateNToolId)) scene.Snap(nullptr, recognize);
  const CSys<double>& f = ucs.frame;
  const double now[12] = {f.xAxis.x, f.xAxis.y, f.xAxis.z, f.yAxis.x,  f.yAxis.y,  f.yAxis.z,
                          f.zAxis.x, f.zAxis.y, f.zAxis.z, f.origin.x, f.origin.y, f.origin.z};
  const WrapLink active = scene.GetActiveWrap();
  // Compares the twelve numbers exactly, so the slightest change of plane counts as a new one. The
  // cache starts as zeros, which no frame with proper axes equals, so the first move finds a
  // difference.
  const bool sameFrame = std::equal(now, now + 12, frameCache);
  // An edit replaces the world copy: patterns of the old one would name
  // elements of a model that is no longer there.
  const NurbsLink model = PatternModel(scene);
  if (!recognize || !sameFrame || active.Get() != seenActiveWrap.Get() ||
      model.Get() != seenModel.Get()) {
    // Also reached on each move while recognition is off, which keeps patterns null, so that
    // nothing is picked here or drawn later.
    DropPatterns();
    std::copy(now, now + 12, frameCache);
  }
  // An empty container stays: a model where nothing fits is not rescanned.
  if (recognize && patterns.Get() == nullptr) {
    patterns.Set(new Container<BasePattern<double>>);
    seenActiveWrap = BuildPatterns(*patterns.Get(), scene, kPatternTolerance);
    seenModel = model;
  }
  if (patterns.Get() != nullptr) PickPattern(activePattern, *patterns.Get(), scene);
}

void Focus::Draw(Vpt<double>& view) {
  Event<double>* e = event.Get();
  if (activeClassId == 0 || e == nullptr || e->type == -1) return;
  // The status line and the bar belong to the view the event happened in; the markers, the plane,
  // the choice and the patterns are drawn in every view passed in. The bar comes after the choice
  // and so lies over its drawing.
  const bool own = e->IsSameView(view);
  e->Draw(view);
  DrawUcs(view);
  if (own) DrawStatusLine(view);
  if (Choice* choice = GetActiveChoice()) choice->Draw(view, 1);
  if (own) bar.Draw(view);
  if (GetActiveChoice() == nullptr && patterns.Get() != nullptr) DrawPatterns(*patterns.Get(), view);
}

void Focus::DrawUcs(Vpt<double>& view) {
  const std::int32_t mode = SnapInt(SnapOpt::kMode);
  if (mode != 1 && mode != 2) return;
  Choice* choice = GetActiveChoice();
  if (choice != nullptr) {
    // The sub-tool's plane takes precedence over the focus plane, so the two are not shown
    // together.
    if (const BUcs* work = WorkUcs(*choice, false)) {
      work->Draw(view);
      return;
    }
  }
  if (activeClassId == 0) return;
  // Under a choice without a plane of its own, the focus plane is shown for the drag tool kind
  // only.
  if (choice != nullptr && !ClassRegistry::IsKindOf(choice->ClassId(), kDragNToolId)) return;
  ucs.Draw(view);
}

void Focus::UpdateUcs(UcsScene& scene) {
  // Without a bar the focus is inert; under a tool other than the drag tool
  // the focus plane stays as the tool found it.
  if (activeClassId == 0) return;
  // Both planes can be refreshed in one call: the focus plane when no choice is live or the bar
  // tool is the drag tool, and then the sub-tool's plane if there is one.
  Choice* choice = GetActiveChoice();
  if (choice == nullptr || ClassRegistry::IsKindOf(activeClassId, kDragNToolId)) ucs.Update(scene);
  if (choice != nullptr) {
    if (BUcs* work = WorkUcs(*choice, true)) work->Update(scene);
  }
}

std::int32_t Focus::SetChoice(Choice* choice) {
  // Only replaces the link: a choice that was active before is not deactivated here and its plane
  // is not taken back, so ReleaseChoice has to come first where that matters. Null just unlinks
  // and returns 0.
  activeChoice = choice != nullptr ? ChoiceLink(*choice->GetMaster()) : ChoiceLink();
  if (choice == nullptr) return 0;
  // In place: handle constraints keep plain pointers to the sub-tool's plane.
  if (ucs.viewIndex != -1) {
    if (BUcs* work = WorkUcs(*choice, true)) work->CopyFrom(ucs);
  }
  // Comes after the plane has been copied, so that the choice already has it when it becomes
  // active.
  return choice->Activate();
}

void Focus::ReleaseChoice() {
  Choice* choice = GetActiveChoice();
  if (choice == nullptr) return;
  // The plane is read before Deactivate, while the sub-tool that holds it is still in use; the
  // next SetChoice passes it on.
  if (const BUcs* work = WorkUcs(*choice, false)) ucs.CopyFrom(*work);
  choice->Deactivate();
  activeChoice = ChoiceLink();
}

// Unlike ReleaseChoice, this leaves the focus plane as it is and loses whatever plane the sub-tool
// had reached.
void Focus::ClearChoice() {
  activeClassId = 0;
  activeChoice = ChoiceLink();
}

bool Focus::AddProjPnt(EventSnaps<double>& snaps, const Constr<double>* constraint) {
  PickHandle best = snaps.Best();
  const EventPick* pick = best.Get();
  if (pick == nullptr) return false;
  auto* point = new ProjPnt;
  point->position = pick->pos;
  const Ucs<double>* ucs =
      constraint != nullptr && constraint->IsUcs() ? constraint->GetUcs() : nullptr;
  if (ucs != nullptr) {
    // Slots 0 and 1 take the plane axes, 4 the curve's direction and 3 the direction across it
    // within the plane. Slots 3 and 4 stay unset when the pick gives no usable tangent, and slot
    // 2, the third world axis, is used only without a plane.
    const CSys<double> frame = ucs->GetCSys();
    point->directions[0].Set(NewDirection(frame.xAxis));
    point->directions[1].Set(NewDirection(frame.yAxis));
    Vec3<double> d;
    if (PickElementFrame(*pick, d)) point->directions[4].Set(NewDirection(d));
    if (TangentAcrossPlane(*pick, d, frame)) point->directions[3].Set(NewDirection(d));
  } else {
    point->directions[0].Set(NewDirection({1, 0, 0}));
    point->directions[1].Set(NewDirection({0, 1, 0}));
    point->directions[2].Set(NewDirection({0, 0, 1}));
  }
  // The list takes the point over only when Append succeeds; on failure it is still owned here and
  // must be deleted.
  if (!ProjPnts().Append(point)) {
    delete point;
    return false;
  }
  return true;
}

SSlave<Cell> Focus::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  Event<double>* e = event.Get();
  // Snaps can be non-null only when e is, which is why e->constraint is read below without another
  // test.
  EventSnaps<double>* snaps = e != nullptr ? e->snaps.Get() : nullptr;
  const std::uint64_t id = input->ClassId();
  if (id == Focus_AddProjPnt::kClassId) {
    if (snaps != nullptr) AddProjPnt(*snaps, e->constraint.Get());
    SetProj(1);
    ForwardClearChanged();
  } else if (id == Focus_ClrProjPnts::kClassId) {
    if (snaps != nullptr) ProjPnts().Clear();
    SetProj(0);
    ForwardClearChanged();
  }
  return SSlave<Cell>();
}

bool Focus::BestFlags(std::uint32_t& flags) const {
  EventSnaps<double>* snaps = event.Get() != nullptr ? event.Get()->snaps.Get() : nullptr;
  if (snaps == nullptr) return false;
  PickHandle best = snaps->Best();
  if (best.Get() == nullptr) return false;
  // Written only on success, so a caller must look at the result before it uses flags.
  flags = static_cast<std::uint32_t>(best.Get()->flags);
  return true;
}

bool Focus::Query(std::uint64_t classId) const {
  struct FlagQuery {
    std::uint64_t id;
    std::uint32_t mask;
  };
  static constexpr FlagQuery kFlagQueries[] = {
      {Focus_IsSurfSnap::kClassId, 0x78u},        {Focus_IsGridSnap::kClassId, 0x100u},
      {Focus_IsProjSnap::kClassId, 0x200u},       {Focus_IsEdgSnap::kClassId, 0x1C00u},
      {Focus_IsRulSnap::kClassId, 0x2000u},       {Focus_IsPntSnap::kClassId, 0x78000u},
      {Focus_IsPivSnap::kClassId, 0x80000u},      {Focus_IsAngleSnap::kClassId, 0x300000u},
      {Focus_IsPerpSnap::kClassId, 0x400000u},    {Focus_IsTanSnap::kClassId, 0x800000u},
      {Focus_IsIntSnap::kClassId, 0x1000000u},
  };
  for (const FlagQuery& q : kFlagQueries) {
    // The first matching row decides, and a miss is answered false without asking the choice. A
    // mask may cover several bits: 0x1C00 is 0x400, 0x800 and 0x1000, and any one of them is
    // enough. A grid node pick carries 0x100 and so answers Focus_IsGridSnap.
    if (q.id != classId) continue;
    std::uint32_t flags = 0;
    return BestFlags(flags) && (flags & q.mask) != 0;
  }
  if (classId == Focus_IsChoicObj::kClassId) return GetActiveChoice() != nullptr;
  if (classId == Focus_IsNotChoicObj::kClassId) return GetActiveChoice() == nullptr;
  if (classId == Focus_IsGridFixMode::kClassId) return SnapInt(SnapOpt::kGridMode) == 1;
  if (classId == Focus_IsRulDivMode::kClassId) return SnapInt(kSnapRulMode) == 0;
  if (classId == Focus_IsAnglUserMode::kClassId)
    return SnapInt(SnapOpt::kAngleMode) == SnapOpt::kAngleUser;
  if (classId == Focus_IsProjPntCnt::kClassId) {
    const Event<double>* e = event.Get();
    return SnapInt(kSnapProj) != 0 && e != nullptr && e->snaps.Get() != nullptr &&
           ProjPnts().GetCount() > 0;
  }
  // What the focus does not answer itself goes to the live choice; without one the answer is
  // false.
  const Choice* choice = GetActiveChoice();
  return choice != nullptr && choice->Query(classId);
}
