#include "scene/Focus.h"

#include <cmath>
#include <cstddef>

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
#include "options/Opt.h"
#include "options/SnapOpt.h"

namespace {

// Positions in the "Snap" block of the members only the focus reads.
constexpr std::int32_t kSnapRulMode = 19;
constexpr std::int32_t kSnapProj = 32;

// Below this length a direction across the plane is no direction.
constexpr double kDirectionTol = 1e-10;

const SnapOpt* SnapBlock() {
  const Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberValue<SnapOpt>(Opt::kSnap) : nullptr;
}

// "Proj" through its tag's editing access, which marks it changed.
void SetProj(std::int32_t v) {
  const SnapOpt* block = SnapBlock();
  Tag* tag = block != nullptr ? block->MemberTag(kSnapProj) : nullptr;
  Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (KindCast<IntCell>(value, IntCell::kClassId) == nullptr) return;
  static_cast<IntCell*>(tag->EditValue())->Set(v);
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
  SObject<Element::Seg> seg(model->elements[elemI]->NewPickedEdgeSeg(*geom));
  if (seg.Get() == nullptr) return false;
  double t;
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
  const double f = zz != 0 ? (t.x * z.x + t.y * z.y + t.z * z.z) / zz : 0;
  t = Vec3<double>{t.x - f * z.x, t.y - f * z.y, t.z - f * z.z};
  const double tl = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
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
  ucs.viewIndex = 1;
}

Focus::~Focus() {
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

std::int32_t Focus::ProcessEvent() {
  lastResult = 0;
  if (activeClassId == 0) return 0;
  Choice* choice = GetActiveChoice();
  if (choice == nullptr) return lastResult;
  lastResult = choice->ProcessEvent();
  patterns.Clear();
  seenActiveWrap = WrapLink();
  return lastResult;
}

std::int32_t Focus::SetChoice(Choice* choice) {
  activeChoice = choice != nullptr ? ChoiceLink(*choice->GetMaster()) : ChoiceLink();
  return choice != nullptr ? choice->Activate() : 0;
}

void Focus::ReleaseChoice() {
  Choice* choice = GetActiveChoice();
  if (choice == nullptr) return;
  choice->Deactivate();
  activeChoice = ChoiceLink();
}

void Focus::ClearChoice() {
  activeClassId = 0;
  activeChoice = ChoiceLink();
}

void Focus::BuildCommandBar(std::uint64_t classId) {
  activeClassId = classId;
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
  if (!ProjPnts().Append(point)) {
    delete point;
    return false;
  }
  return true;
}

SSlave<Cell> Focus::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  Event<double>* e = event.Get();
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
  const Choice* choice = GetActiveChoice();
  return choice != nullptr && choice->Query(classId);
}
