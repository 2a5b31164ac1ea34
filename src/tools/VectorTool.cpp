/*
 * Keeps a vector's handles, its mode and number members and the tool frame in step. Pointer events
 * enter through OnSnapEvent, PickHandle and OnDrag: handles are built as the phase rises, and
 * Update turns the hot handle's position into frame and member values. Edits of the members take
 * the opposite way through ClearChangedRec, which turns change marks into handle positions. Both
 * ways share FollowLength and the Place methods, which read the length from the member, so it has
 * to be current before they run.
 */
#include "tools/VectorTool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/DrawArrow.h"
#include "options/SnapOpt.h"
#include "options/ToolEnums.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/Focus.h"
#include "scene/Viewport.h"

namespace {

using V3 = Vec3<double>;

constexpr std::int32_t kModeDefault = VectorTool::kMove;
constexpr double kScaleDefault = 1.0;
// UCS modes of the snapping options that constrain the handles.
constexpr std::int32_t kUcsAuto = 1;
constexpr std::int32_t kUcsFix = 2;
constexpr std::int32_t kBaseRank = 1;
constexpr std::int32_t kTipRank = 2;
constexpr std::int32_t kDerivedRank = 3;
constexpr std::int32_t kScaleFlags = CsHnd::kTickY;
constexpr std::int32_t kMidFlags = CsHnd::kCross | CsHnd::kOrigin;

// The foot of p on the line base + s·d; base itself when d is zero.
V3 Foot(const V3& base, const V3& d, const V3& p) {
  const double dd = Dot(d, d);
  if (dd == 0) return base;
  // With base (0,0,0), d (4,0,0) and p (3,5,0), s is 12 / 16 = 0.75 and the foot is (3,0,0).
  const double s = Dot(p - base, d) / dd;
  // A tiny but nonzero dd can still overflow the quotient; base then stands in for an infinite or
  // NaN point.
  return std::isfinite(s) ? base + d * s : base;
}

// A scale or scale distance as kept: not below 0, NaN as 0, an overflow
// held at the largest double.
double NonNegative(double v) {
  // NaN is tested first because comparisons with it are false, so clamp cannot be relied on to
  // replace it.
  return std::isnan(v) ? 0 : std::clamp(v, 0.0, std::numeric_limits<double>::max());
}

// Asked anew for each handle made. Handles already built keep their kind when the option changes,
// which is why later code asks the leg itself through IsPoint.
bool UsesConstraints() {
  const std::int32_t m = Focus::SnapInt(SnapOpt::kMode);
  return m == kUcsAuto || m == kUcsFix;
}

}  // namespace

VectorTool::~VectorTool() {
  DeleteHandles();
}

void VectorTool::BuildMembers() {
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  // A member is added only when the count equals its index. A repeated call therefore adds
  // nothing, a partly filled list is continued where it stops, and the lines below must stay in
  // index order.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kMode)) AddMember(mode, "Mode", new ec_TVecMode(kModeDefault));
  if (next(kDist)) AddMember(dist, "Dist", new DistCell(0));
  if (next(kScale)) AddMember(scale, "Scale", new DblCell(kScaleDefault));
  if (next(kScaleDist)) AddMember(scaleDist, "ScaleDist", new DistCell(0));
}

std::int32_t VectorTool::GetMode() const {
  return GetTagInt(*Member(kMode));
}
// The cast is unchecked: it relies on the cell BuildMembers put here being a DblCell underneath.
double VectorTool::GetDist() const {
  return static_cast<const DblCell*>(Member(kDist)->GetValue())->value;
}
double VectorTool::GetScale() const {
  return static_cast<const DblCell*>(Member(kScale)->GetValue())->value;
}
double VectorTool::GetScaleDist() const {
  return static_cast<const DblCell*>(Member(kScaleDist)->GetValue())->value;
}

void VectorTool::SetNumber(std::int32_t member, double v) {
  static_cast<DblCell*>(Member(member)->EditValue())->value = v;
}

// For values derived from another member. Leaving the member unmarked keeps ClearChangedRec from
// taking the tool's own result for a new edit. The listeners are notified before the new value is
// stored.
void VectorTool::SetNumberNotifying(std::int32_t member, double v) {
  Tag* t = Member(member);
  NotifyTagListeners(*t);
  static_cast<DblCell*>(t->GetValue())->value = v;
}

// Relies on the mode values running without a gap from kPoint to kMidVector.
bool VectorTool::KnownMode() const {
  const std::int32_t m = GetMode();
  return m >= kPoint && m <= kMidVector;
}

void VectorTool::ResetDefaults() {
  SetNumber(kScaleDist, 0);
  SetNumber(kScale, kScaleDefault);
  SetNumber(kDist, 0);
  static_cast<EnumICell*>(Member(kMode)->EditValue())->Set(kModeDefault);
  CsTool::ResetDefaults();
}

void VectorTool::DeleteHandles() {
  for (SObject<HndLeg>& h : handles) h.Clear();
}

void VectorTool::Deactivate() {
  DeleteHandles();
  CsTool::Deactivate();
}

bool VectorTool::IsConstruction() const {
  const std::int32_t m = GetMode();
  return m == kScaleVector || m == kMidVector;
}

bool VectorTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(handles, kHandleCount, leg, state, base);
}

HndLeg* VectorTool::MakeHandle(std::int32_t slot, const V3& at, std::int32_t flags,
                               std::int32_t rank) {
  if (UsesConstraints()) {
    handles[slot].Set(new CsHnd(*this, at, flags, rank));
  } else {
    // Plain: no constraint, no flags.
    auto* leg = new HndLeg(at);
    leg->priority = rank;
    handles[slot].Set(leg);
  }
  return handles[slot].Get();
}

void VectorTool::OnPlane(HndLeg& leg) {
  if (leg.IsPoint()) ConstrainOnPlane(leg);
}

// The leg in slot is dereferenced, so that slot has to be filled before a point leg is tied to it.
void VectorTool::PivotAbout(HndLeg& leg, std::int32_t slot) {
  if (leg.IsPoint()) ConstrainAbout(leg, *handles[slot].Get());
}

void VectorTool::MakeHot(std::int32_t slot) {
  MakeLegHot(handles[slot].Get());
}

// Phase 1 gives the base alone, phase 2 and above the other legs the mode needs. Each slot is
// filled only while it is empty, so a repeated call adds what is lacking and leaves placed legs
// alone. The base comes first because the tip is constrained about it.
void VectorTool::BuildHandles(const V3& p) {
  const std::int32_t m = GetMode();
  if (!KnownMode()) return;
  if (GetPhase() > 0 && !HasStart()) {
    OnPlane(*MakeHandle(kBase, p, 0, kBaseRank));
    MakeHot(kBase);
  }
  if (GetPhase() < 2) return;
  if (handles[kTip].Get() == nullptr && m != kPoint) {
    PivotAbout(*MakeHandle(kTip, p, 0, kTipRank), kBase);
    // Outside a move, base and tip are constrained about each other. In a move the base keeps only
    // its plane constraint, and SetBase brings the tip along.
    if (m != kMove) PivotAbout(*handles[kBase].Get(), kTip);
    MakeHot(kTip);
  }
  if (handles[kMidPoint].Get() == nullptr && m == kMidVector)
    OnPlane(*MakeHandle(kMidPoint, p, kMidFlags, kDerivedRank));
  if (handles[kScalePoint].Get() == nullptr && m == kScaleVector) {
    OnPlane(*MakeHandle(kScalePoint, p, kScaleFlags, kDerivedRank));
    // The cast gives null for plain legs, which have no flags to set.
    for (std::int32_t s : {kBase, kTip})
      if (auto* c = dynamic_cast<CsHnd*>(handles[s].Get())) c->flags |= CsHnd::kNoNearest;
  }
}

void VectorTool::RebuildOnMode() {
  Tag* m = Member(kMode);
  if (!m->IsChanged()) return;
  m->ClearChangedRec();
  // A change to point, move or pivot keeps the handles as they are; its mark is already cleared,
  // so it is not looked at again.
  if (!IsConstruction()) return;
  DeleteHandles();
  CSys<double> f;
  // The new handles all start at one point, the world origin when there is no frame. How many are
  // made still depends on the phase, none in phase 0.
  BuildHandles(GetFrame(f) ? f.origin : V3{0, 0, 0});
}

// Puts a handle at the distance along from the base. For plain legs with the base at (1,0,0), the
// tip at (4,0,0) and along 6, the unit direction is (1,0,0) and the handle lands at (7,0,0). An
// empty slot, or a point leg without a frame, is left alone.
void VectorTool::PlaceOnVector(std::int32_t slot, double along, bool plainNeedsLength) {
  HndLeg* h = handles[slot].Get();
  if (h == nullptr) return;
  V3 to;
  if (h->IsPoint()) {
    CSys<double> f;
    if (!GetFrame(f)) return;
    to = f.origin + f.xAxis * along;
  } else {
    const HndLeg* b = handles[kBase].Get();
    const HndLeg* t = handles[kTip].Get();
    // At length 0 base and tip coincide and give no direction, so the midpoint and scale point
    // stay put. The tip passes false, which lets a length of 0 bring it back onto the base.
    if (b == nullptr || t == nullptr || (plainNeedsLength && GetDist() <= 0)) return;
    // The direction the tip has before it moves.
    to = b->position + Unit(t->position - b->position) * along;
  }
  // A typed length or scale too large for the model leaves the handle.
  if (FinitePos(to)) h->position = to;
}

void VectorTool::PlaceTip() {
  PlaceOnVector(kTip, GetDist(), false);
}
void VectorTool::PlaceMid() {
  PlaceOnVector(kMidPoint, GetDist() / 2, true);
}
void VectorTool::PlaceScale() {
  PlaceOnVector(kScalePoint, GetDist() * GetScale(), true);
}

void VectorTool::FollowLength() {
  switch (GetMode()) {
    case kScaleVector:
      // The scale distance is the scale times the length: it follows too.
      SetNumberNotifying(kScaleDist, NonNegative(GetScale() * GetDist()));
      PlaceScale();
      break;
    case kMidVector:
      PlaceMid();
      break;
    default:
      break;
  }
}

void VectorTool::ApplyScale() {
  Tag* s = Member(kScale);
  Tag* sd = Member(kScaleDist);
  if (s->IsChanged()) {
    s->ClearChangedRec();
    static_cast<DblCell*>(s->GetValue())->value = NonNegative(GetScale());
    SetNumberNotifying(kScaleDist, NonNegative(GetScale() * GetDist()));
    // Without this the branch below would run as well and divide the distance just derived back
    // into a scale.
    sd->ClearChangedRec();
    PlaceScale();
  }
  if (sd->IsChanged()) {
    sd->ClearChangedRec();
    static_cast<DblCell*>(sd->GetValue())->value = NonNegative(GetScaleDist());
    // At length 0 there is no ratio to form, so the scale keeps its value.
    if (GetDist() != 0) SetNumberNotifying(kScale, NonNegative(GetScaleDist() / GetDist()));
    s->ClearChangedRec();
    PlaceScale();
  }
}

void VectorTool::ClearChangedRec() {
  if (IsChanged() && HasContent()) {
    // Read first: a frame update takes the ray's mark.
    const bool rayMoved = Member(kToolRayCs)->IsChanged();
    // The mode goes first, so that the steps below place the rebuilt handles and not ones about to
    // be deleted.
    RebuildOnMode();
    Tag* d = Member(kDist);
    if (d->IsChanged()) {
      d->ClearChangedRec();
      FollowLength();
      PlaceTip();
    }
    // After the length, since both directions of the conversion use it.
    ApplyScale();
    // Only a vector with a midpoint handle is carried by its frame. The base moves first because
    // plain legs measure the tip and midpoint from it.
    if (rayMoved && handles[kMidPoint].Get() != nullptr) {
      CSys<double> f;
      if (HndLeg* b = handles[kBase].Get(); b != nullptr && GetFrame(f)) b->position = f.origin;
      PlaceTip();
      PlaceMid();
      PlaceScale();
    }
  }
  CsTool::ClearChangedRec();
}

void VectorTool::OnSnapEvent(BEvent& event, BScene& scene) {
  SetNumber(kDist, 0);
  SetNumber(kScale, kScaleDefault);
  SetNumber(kScaleDist, 0);
  CsTool::OnSnapEvent(event, scene);
  // BuildHandles reads the phase, so it has to be 1 before the call for the base to be made.
  static_cast<IntCell*>(Member(kPhase)->EditValue())->Set(1);
  BuildHandles(event.GetSnapPos());
}

void VectorTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  // Only a press in phase 1 moves on to phase 2 and builds the remaining legs; later presses go
  // straight to the drag.
  if (GetPhase() == 1) {
    static_cast<IntCell*>(Member(kPhase)->EditValue())->Set(2);
    BuildHandles(event.GetSnapPos());
  }
  if (handles[kScalePoint].Get() != nullptr && hot.Get() == nullptr) MakeHot(kScalePoint);
  // Run once at the press, so the frame and members match the pressed point without waiting for a
  // movement.
  OnDrag(event, scene);
}

std::int32_t VectorTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  // The vector follows only when the base's drag answers 0; the caller gets kTaken either way.
  if (CsTool::OnDrag(event, scene) == 0) Update();
  return kTaken;
}

void VectorTool::Update() {
  const HndLeg* h = hot.Get();
  if (h == nullptr) return;
  auto at = [this](std::int32_t slot) { return handles[slot].Get(); };
  if (h == at(kBase)) {
    SetBase(h->position);
  } else if (h == at(kTip)) {
    SetTip(h->position);
  } else if (h == at(kMidPoint)) {
    SetMid(h->position);
  } else if (h == at(kScalePoint) && at(kBase) != nullptr && at(kTip) != nullptr) {
    const V3 d = at(kTip)->position - at(kBase)->position;
    const double dd = Dot(d, d);
    // The pointer's projection in units of the vector: base (0,0,0), tip (4,0,0) and handle
    // (6,3,0) give 24 / 16 = 1.5, hence a scale distance of 6. Behind the base t is negative.
    double t = dd > 0 ? Dot(h->position - at(kBase)->position, d) / dd : 0;
    if (!std::isfinite(t)) t = 0;
    // Marked as changed on purpose: ApplyScale then holds a negative scale at 0 and puts the
    // handle back on the vector's line.
    SetNumber(kScale, t);
    SetNumber(kScaleDist, t * GetDist());
  }
}

void VectorTool::SetBase(const V3& p) {
  HndLeg* b = handles[kBase].Get();
  if (b == nullptr) return;
  b->position = p;
  b->basePosition = p;
  const HndLeg* t = handles[kTip].Get();
  const std::int32_t m = GetMode();
  // In point and move modes only the origin shifts and the frame is not aimed at the tip. The
  // other modes re-aim the X axis, since the tip stays where it is while the base moves.
  if (t == nullptr || m == kPoint || m == kMove)
    SetOriginPoint(b->position);
  else
    SetOriginAndTarget(b->position, t->position);
  switch (m) {
    case kMove:
      PlaceTip();
      break;
    case kPivot:
    case kScaleVector:
    case kMidVector:
      // The tip stood still, so the length is measured again before anything derived from it is
      // placed.
      if (t != nullptr) SetNumber(kDist, Length(b->position - t->position));
      FollowLength();
      break;
    default:
      break;
  }
}

void VectorTool::SetTip(const V3& p) {
  HndLeg* t = handles[kTip].Get();
  const HndLeg* b = handles[kBase].Get();
  if (t == nullptr || b == nullptr) return;
  t->position = p;
  t->basePosition = p;
  SetOriginAndTarget(b->position, t->position);
  // The length first: placed by the previous one, the midpoint and the
  // scale point would trail the tip by a step (and sit on the base after
  // a click).
  SetNumberNotifying(kDist, Length(b->position - t->position));
  // With the base at (1,1,0) and the tip at (4,5,0) the length is 5, so a midpoint goes 2.5 along.
  FollowLength();
}

void VectorTool::SetMid(const V3& p) {
  HndLeg* b = handles[kBase].Get();
  const HndLeg* t = handles[kTip].Get();
  if (handles[kMidPoint].Get() == nullptr || b == nullptr || t == nullptr) return;
  // Half the vector is taken back from the new midpoint. For base (0,0,0), tip (4,0,0) and p
  // (5,0,0) the base becomes (3,0,0); the unchanged length 4 then puts a plain tip at (7,0,0) and
  // the midpoint at (5,0,0).
  b->position = p - (t->position - b->position) / 2.0;
  b->basePosition = b->position;
  SetOriginPoint(b->position);
  // Plain legs take the direction from the new base to the old tip: the
  // vector turns.
  PlaceTip();
  PlaceMid();
}

void VectorTool::DrawDims(Viewport& vpt, bool labels) {
  CSys<double> f;
  if (!KnownMode() || !GetFrame(f)) return;
  const HndLeg* b = handles[kBase].Get();
  const HndLeg* t = handles[kTip].Get();
  const HndLeg* s = handles[kScalePoint].Get();
  const std::int32_t m = GetMode();
  if (b != nullptr && t != nullptr) {
    if (m == kPivot || m == kScaleVector || m == kMidVector)
      vpt.DrawLine3D(b->position, t->position, kGuideColour);
    else if (m == kMove)
      DrawArrow(vpt, BRay3<double>{b->position, t->position - b->position}, f.zAxis, kArrowHeadPix,
                kArrowWidthPix, kArrowColour);
  }
  if (s != nullptr) {
    V3 base{0, 0, 0}, d{0, 0, 0};
    if (s->IsPoint()) {
      base = f.origin;
      d = f.xAxis;
    } else if (b != nullptr && t != nullptr && GetDist() > 0) {
      base = b->position;
      d = Unit(t->position - b->position);
    }
    const V3 foot = Foot(base, d, s->position);
    vpt.DrawDashedLine2D(kDashGapPix, kDashPix, kGuideColour, vpt.WorldToScreen(s->position),
                         vpt.WorldToScreen(foot));
    vpt.DrawDottedLine2D(kDotSpacingPix, kDotSize, kGuideColour, vpt.WorldToScreen(base),
                         vpt.WorldToScreen(foot));
  }
  if (!labels || b == nullptr) return;
  if (s != nullptr) {
    // The label measures from the scale point's foot on the vector's line, so it shows the
    // distance along the vector and not the slanted one to the handle.
    const V3 g =
        t != nullptr ? Foot(b->position, t->position - b->position, s->position) : b->position;
    vpt.DrawDistance(g, b->position);
  }
  if (t != nullptr) vpt.DrawDistance(b->position, t->position);
  const DepthHnd* depth = GetDepthHandle();
  if (GetDepthType() == 1 && depth != nullptr) vpt.DrawDistance(b->position, depth->position);
}
