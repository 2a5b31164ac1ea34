/*
 * Keeps a circular arc in two forms that feed each other: handles on the working plane, and a
 * radius with a signed angle. Picks and drags move a handle, and UpdateFromHandles then measures
 * the sizes from the handles. Typed sizes or a new mode travel the other way, by change flags that
 * ClearChangedRec turns into handle positions. BuildHandles has to run before either direction,
 * because it replaces the handles whenever the mode is flagged. The preview is drawn from the
 * sizes alone, the construction lines and dimensions mostly from the handles.
 */
#include "tools/ArcTool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "base/Container.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "element/CurveHelpers.h"
#include "geom/Seg3.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/BasePattern.h"
#include "scene/Viewport.h"
#include "tools/ContinuousAngle.h"

namespace {

using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;
constexpr std::int32_t kCentreFlags = CsHnd::kCross | CsHnd::kOrigin;
// The preview's kind of segment: exact rational quadratics.
constexpr int kRationalSegs = 2;

// The angle between a and b; -1 when either has no length.
double AngleBetween(const V3& a, const V3& b) {
  // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. Real angles
  // run from 0 to pi, so -1 can't be mistaken for one; ComputeCentre tests for it.
  const double l = Length(a) * Length(b);
  return l > 0 ? std::acos(std::clamp(Dot(a, b) / l, -1.0, 1.0)) : -1;
}

// p turned about the frame's Z through its origin by phi.
V3 Turned(const CSys<double>& f, const V3& p, double phi) {
  // Works in frame coordinates and leaves z alone: local (r, 0, 0) turned by pi/2 lands on (0, r,
  // 0).
  const V3 l = f.ToLocal(p);
  const double c = std::cos(phi), s = std::sin(phi);
  return f.ToGlobal(V3{l.x * c - l.y * s, l.x * s + l.y * c, l.z});
}

// Along the ray a + t·u, as far from a as from c.
bool Equidistant(const V3& a, const V3& u, const V3& toC, double len, V3& out) {
  // len must be the length of toC, or cosT below is no cosine.
  const double l = Length(u) * len;
  if (!(l > 0)) return false;
  const double cosT = std::clamp(Dot(toC, u) / l, -1.0, 1.0);
  // Square to the chord the bisector is never met: no corner.
  if (std::fabs(cosT) < ArcTool::kSquareRay) return false;
  // A point equally far from a and c projects onto the middle of the chord, so its distance along
  // u is len / 2 / cosT. With a chord of 4 and a ray at 60 degrees that is 2 / 0.5 = 4. Past a
  // right angle cosT is negative and the point falls behind a.
  const V3 r = a + Unit(u) * (len * 0.5 / cosT);
  if (!FinitePos(r)) return false;
  out = r;
  return true;
}

}  // namespace

bool EquidistantOnRay(const V3& a, const V3& b, const V3& c, V3& out) {
  if (a == b || a == c || b == c) return false;
  return Equidistant(a, b - a, c - a, Length(a - c), out);
}

// Reversing the direction flips both the unit vector and the cosine, so the signs cancel: for the
// same b this gives the same point as the forward form.
bool EquidistantOnRayBack(const V3& a, const V3& b, const V3& c, V3& out) {
  if (a == b || a == c || b == c) return false;
  return Equidistant(a, a - b, c - a, Length(a - c), out);
}

// The constructor only builds the members; a tool made with plain new stays unlinked until
// LinkStore is called.
Cell* ArcTool::New() {
  auto* t = new ArcTool;
  t->LinkStore();
  return t;
}

ArcTool::~ArcTool() {
  for (SObject<CsHnd>& h : handles) h.Clear();
}

// Each member is added only when the count equals its position, so Opt always precedes Size and a
// repeated call on a full tool adds nothing.
void ArcTool::BuildMembers() {
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kOpt)) AddMember(opt, "Opt", new ArcToolOpt);
  if (next(kSize)) AddMember(size, "Size", new ArcToolSize);
}

void ArcTool::LinkStore() {
  const Opt* store = OptHolder().Get();
  if (store == nullptr) return;
  if (Tag* arc = store->MemberTag(Opt::kArc)) Tag::Link(*opt, *arc);
  if (Tag* arcSize = store->MemberTag(Opt::kArcSize)) Tag::Link(*size, *arcSize);
}

// The cast is unchecked and rests on the member holding the block type that BuildMembers gave it;
// the same goes for SizeTag.
Tag* ArcTool::ModeTag() const {
  return static_cast<const ArcToolOpt*>(opt->GetValue())->MemberTag(ArcToolOpt::kMode);
}
Tag* ArcTool::SizeTag(std::int32_t i) const {
  return static_cast<const ArcToolSize*>(size->GetValue())->MemberTag(i);
}
std::int32_t ArcTool::GetMode() const {
  return GetTagInt(*ModeTag());
}
double ArcTool::GetRadius() const {
  return static_cast<const DblCell*>(SizeTag(ArcToolSize::kRadius)->GetValue())->value;
}
double ArcTool::GetAngle() const {
  return static_cast<const DblCell*>(SizeTag(ArcToolSize::kAngle)->GetValue())->value;
}
// The choice decides who leads. A marked write lets ApplyRadius or ApplyAngle move the handles
// afterwards; a plain one is for values just measured from handles that should stay where they
// are.
void ArcTool::SetSize(std::int32_t i, double v, bool marked) {
  Tag* t = SizeTag(i);
  static_cast<DblCell*>(marked ? t->EditValue() : t->GetValue())->value = v;
}
void ArcTool::SetSizeNotified(std::int32_t i, double v) {
  SetSize(i, v, false);
  NotifyTagListeners(*SizeTag(i));
}

void ArcTool::ResetDefaults() {
  static_cast<ArcToolSize*>(size->EditValue())->ResetDefaults();
  static_cast<ArcToolOpt*>(opt->EditValue())->ResetDefaults();
  CsTool::ResetDefaults();
}

void ArcTool::Deactivate() {
  for (SObject<CsHnd>& h : handles) h.Clear();
  CsTool::Deactivate();
}

bool ArcTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(handles, kHandleCount, leg, state, base);
}

// The slot drops whatever it held, so a pointer fetched earlier from it must not be kept across
// this call.
CsHnd* ArcTool::MakeHandle(std::int32_t slot, const V3& at, std::int32_t flags, std::int32_t rank) {
  handles[slot].Set(new CsHnd(*this, at, flags, rank));
  return handles[slot].Get();
}

// The slot is dereferenced unchecked here and in PivotAbout, so MakeHandle must have filled it
// first.
void ArcTool::OnPlane(std::int32_t slot) {
  ConstrainOnPlane(*handles[slot].Get());
}

void ArcTool::PivotAbout(std::int32_t slot, std::int32_t pivot) {
  ConstrainAbout(*handles[slot].Get(), *handles[pivot].Get());
}

void ArcTool::MakeHot(std::int32_t slot) {
  MakeLegHot(handles[slot].Get());
}

// An empty slot matches nothing, not even another empty one.
bool ArcTool::Same(std::int32_t a, std::int32_t b) const {
  const CsHnd* p = handles[a].Get();
  const CsHnd* q = handles[b].Get();
  return p != nullptr && q != nullptr && SameHandlePos(p->position, q->position);
}

// An empty slot reads as the zero vector, so where that would matter test the slot itself first.
V3 ArcTool::Pos(std::int32_t slot) const {
  const CsHnd* h = handles[slot].Get();
  return h != nullptr ? h->position : V3{0, 0, 0};
}

bool ArcTool::IsHot(const HndLeg* h, std::int32_t slot) const {
  return h != nullptr && h == handles[slot].Get();
}

// Acts only on a flagged mode, so callers can run it freely; OnSnapEvent flags the mode on purpose
// to force a fresh set.
void ArcTool::BuildHandles() {
  Tag* modeTag = ModeTag();
  if (!modeTag->IsChanged()) return;
  modeTag->ClearChangedRec();
  // Slots the new mode doesn't use stay empty, such as kMiddle in "Tan", and the null checks
  // elsewhere rely on that.
  for (SObject<CsHnd>& h : handles) h.Clear();
  // Raises the phase but never lowers it: Activate sets 2 beforehand and needs it kept.
  if (GetPhase() < 1) static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  CSys<double> f;
  if (!GetFrame(f)) return;
  const V3 o = f.origin;
  corner = o;
  struct Spec {
    std::int32_t slot, rank, pivot;  // pivot -1: on the plane only
  };
  // All handles start on the frame's origin. PickHandle reads coinciding handles as points not yet
  // placed.
  auto build = [&](std::initializer_list<Spec> specs) {
    MakeHandle(kCentre, o, kCentreFlags, 0);
    OnPlane(kCentre);
    for (const Spec& s : specs) MakeHandle(s.slot, o, 0, s.rank);
    // Pivots after all: "3pnt" and "Tan" pivot the ends about each other.
    for (const Spec& s : specs) {
      if (s.pivot < 0)
        OnPlane(s.slot);
      else
        PivotAbout(s.slot, s.pivot);
    }
  };
  switch (GetMode()) {
    case kAngl:
      // Start, end and middle all turn about the centre, which fixes the arc in this mode.
      build({{kStart, 4, kCentre}, {kEnd, 3, kCentre}, {kMiddle, 2, kCentre}});
      MakeHot(kStart);
      break;
    case kTan:
      // Each end carries its own pair of tangent handles, so these pivot about that end and not
      // about the centre.
      build({{kStart, 7, kEnd},
             {kEnd, 6, kStart},
             {kStartBack, 5, kStart},
             {kStartFwd, 4, kStart},
             {kEndFwd, 3, kEnd},
             {kEndBack, 2, kEnd}});
      MakeHot(kEnd);
      break;
    case kThreePoints:
      build({{kStart, 3, kEnd}, {kEnd, 2, kStart}, {kMiddle, 1, -1}});
      MakeHot(kEnd);
      break;
    default:
      // Outside the modes: no handles, nothing drawn.
      hot.Release();
      break;
  }
  // The new handles all sit on the origin; flagging both sizes makes the next ApplyRadius and
  // ApplyAngle spread them out to the stored arc.
  SizeTag(ArcToolSize::kRadius)->SetChanged();
  SizeTag(ArcToolSize::kAngle)->SetChanged();
}

// The order matters: BuildHandles flags the sizes for the two steps after it, and ApplyAngle turns
// the start position that ApplyRadius has just set.
void ArcTool::ClearChangedRec() {
  if (IsChanged() && HasContent()) {
    BuildHandles();
    ApplyRadius();
    ApplyAngle();
  }
  CsTool::ClearChangedRec();
}

void ArcTool::ApplyRadius() {
  Tag* t = SizeTag(ArcToolSize::kRadius);
  if (!t->IsChanged()) return;
  t->ClearChangedRec();
  CSys<double> f;
  CsHnd* start = handles[kStart].Get();
  if (!GetFrame(f) || start == nullptr) return;
  const double r = GetRadius();
  // The start always lies on the frame's X axis. With radius 2 and angle pi/2 it goes to (2, 0),
  // the middle to (1.41, 1.41) and the end to (0, 2).
  start->position = f.origin + Unit(f.xAxis) * r;
  const V3 c = Pos(kCentre);
  const std::pair<std::int32_t, double> turns[] = {{kMiddle, 0.5}, {kEnd, 1.0}};
  for (const auto& [slot, part] : turns) {
    CsHnd* h = handles[slot].Get();
    if (h == nullptr) continue;
    const V3 p = Turned(f, start->position, GetAngle() * part);
    // Measured again from the centre handle, so the distance to it is exactly r.
    h->position = c + Unit(p - c) * r;
  }
}

void ArcTool::ApplyAngle() {
  Tag* t = SizeTag(ArcToolSize::kAngle);
  if (!t->IsChanged()) return;
  t->ClearChangedRec();
  CSys<double> f;
  const CsHnd* start = handles[kStart].Get();
  if (!GetFrame(f) || start == nullptr) return;
  const double a = GetAngle();
  CsHnd* end = handles[kEnd].Get();
  switch (GetMode()) {
    case kThreePoints:
    case kAngl:
      if (CsHnd* m = handles[kMiddle].Get()) m->position = Turned(f, start->position, a / 2);
      if (end != nullptr) end->position = Turned(f, start->position, a);
      break;
    case kTan:
      if (end != nullptr) end->position = Turned(f, start->position, a);
      // Must follow the end's move, since the tangent handles are spaced by the chord.
      LayoutTangentHandles(f);
      break;
    default:
      break;
  }
}

// Both forward handles point towards the corner where the tangents meet. For radius 3 and angle
// pi/2 the ends are (3, 0) and (0, 3), a third of the chord is 1.41, and the forward handles land
// on (3, 1.41) and (1.41, 3), facing the corner (3, 3).
void ArcTool::LayoutTangentHandles(const CSys<double>& f) {
  const V3 p1 = Pos(kStart), p2 = Pos(kEnd);
  const double l = Length(p1 - p2) / 3;
  const double a = GetAngle();
  const V3 y = f.yAxis;
  // The direction of travel at the end of a counterclockwise arc; s reverses it for a negative
  // angle.
  const V3 t = f.xAxis * -std::sin(a) + f.yAxis * std::cos(a);
  const double s = a > 0 ? 1 : -1;
  auto place = [this](std::int32_t slot, const V3& p) {
    if (CsHnd* h = handles[slot].Get()) h->position = p;
  };
  place(kStartFwd, p1 + y * (s * l));
  place(kStartBack, p1 - y * (s * l));
  place(kEndFwd, p2 - t * (s * l));
  place(kEndBack, p2 + t * (s * l));
}

void ArcTool::OnSnapEvent(BEvent& event, BScene& scene) {
  if (GetFix() != 0 && GetRadius() < kMinFixRadius)
    static_cast<IntCell*>(FixTag()->EditValue())->Set(0);
  // Without "Fix" the arc starts from nothing: zero sizes keep the handles together on the origin,
  // as the first picks expect.
  if (GetFix() == 0) {
    SetSize(ArcToolSize::kRadius, 0, false);
    SetSize(ArcToolSize::kAngle, 0, false);
  }
  CsTool::OnSnapEvent(event, scene);
  ModeTag()->SetChanged();
  BuildHandles();
  // Has to come after BuildHandles, which makes one of the arc's points hot; with fixed sizes it
  // is the centre that is moved.
  if (GetFix() != 0) MakeHot(kCentre);
}

void ArcTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  // Brings pending mode and size changes into the handles before their positions are compared
  // below.
  ClearChangedRec();
  const V3 p = event.GetSnapPos();
  auto setPhase = [this](std::int32_t v) {
    static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(v);
  };
  auto put = [this](std::int32_t slot, const V3& at, bool withStart) {
    if (CsHnd* h = handles[slot].Get()) {
      h->position = at;
      if (withStart) h->basePosition = at;
    }
  };
  switch (GetMode()) {
    case kThreePoints: {
      // The first pick finds all three points together and moves the end. The next finds one of
      // them still on the start and moves that one, which completes the arc and starts phase 2.
      const bool s = Same(kStart, kEnd), m = Same(kStart, kMiddle);
      std::int32_t now = -1;
      if (s && m) {
        now = kEnd;
        setPhase(1);
      } else if (s || m) {
        now = s ? kEnd : kMiddle;
        setPhase(2);
      }
      if (now >= 0) {
        MakeHot(now);
        put(now, p, true);
      }
      CsHnd* end = handles[kEnd].Get();
      CsHnd* mid = handles[kMiddle].Get();
      // The middle point is always the one nearer the start.
      if (end != nullptr && mid != nullptr &&
          Length(Pos(kStart) - mid->position) > Length(Pos(kStart) - end->position)) {
        // Both positions swap together, and the hot slot changes with them, so the point being
        // dragged stays the same one.
        std::swap(end->position, mid->position);
        std::swap(end->basePosition, mid->basePosition);
        if (IsHot(hot.Get(), kEnd))
          MakeHot(kMiddle);
        else if (IsHot(hot.Get(), kMiddle))
          MakeHot(kEnd);
      }
      break;
    }
    case kAngl:
      if (GetPhase() != 1) break;
      // The first pick gives the start direction and leaves the phase at 1; the second then gives
      // the end and closes the phase.
      if (Same(kStart, kEnd) && Same(kCentre, kEnd)) {
        put(kStart, p, false);
        put(kEnd, p, false);
        MakeHot(kStart);
      } else {
        put(kEnd, p, false);
        MakeHot(kEnd);
        setPhase(2);
      }
      break;
    case kTan:
      if (GetPhase() != 1) break;
      if (Same(kStart, kEnd)) {
        put(kEnd, p, false);
        MakeHot(kEnd);
      } else {
        // A pick no farther from the start than the end is sets the forward handle, any other the
        // back one. With the ends at (0, 0) and (4, 0), a pick at (3, 1) is 3.16 away and takes
        // kEndFwd, one at (5, 1) is 5.10 away and takes kEndBack.
        const std::int32_t slot =
            Length(p - Pos(kStart)) <= Length(Pos(kStart) - Pos(kEnd)) ? kEndFwd : kEndBack;
        put(slot, p, false);
        MakeHot(slot);
      }
      setPhase(2);
      break;
    default:
      break;
  }
  // Measures the arc from the point just placed, as a drag would.
  OnDrag(event, scene);
}

std::int32_t ArcTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  const std::int32_t r = CsTool::OnDrag(event, scene);
  if (r == 0) UpdateFromHandles();
  return r == -1 ? kTaken : r;
}

void ArcTool::UpdateFromHandles() {
  if (hot.Get() == nullptr) return;
  // A pending mode first; typed sizes wait for the clear after the update.
  BuildHandles();
  // Read again because BuildHandles may have replaced the handles and changed the hot one.
  const HndLeg* h = hot.Get();
  if (h == nullptr) return;
  switch (GetMode()) {
    case kAngl: {
      Tag* radius = SizeTag(ArcToolSize::kRadius);
      if (IsHot(h, kStart)) {
        if (GetPhase() == 1)
          SetSize(ArcToolSize::kRadius, Length(Pos(kStart) - Pos(kCentre)), false);
        // In phase 2 the stored radius stands, and the flag makes ApplyRadius lay the points back
        // at that distance.
        radius->SetChanged();
      } else if (IsHot(h, kMiddle)) {
        SetSize(ArcToolSize::kRadius, Length(Pos(kMiddle) - Pos(kCentre)), true);
      } else if (IsHot(h, kEnd)) {
        CSys<double> f;
        if (GetFrame(f))
          SetSize(ArcToolSize::kAngle, ContinuousAngle(GetAngle(), f, Pos(kEnd)), true);
      }
      break;
    }
    case kThreePoints:
      if (GetPhase() == 2 && (IsHot(h, kStart) || IsHot(h, kEnd) || IsHot(h, kMiddle))) {
        // ComputeCentre comes first: the sweep and the radius are both measured from the centre it
        // writes.
        if (ComputeCentre()) {
          SetSizeNotified(ArcToolSize::kAngle,
                          SweepAngle(Pos(kCentre), Pos(kStart), Pos(kMiddle), Pos(kEnd)));
          SetSizeNotified(ArcToolSize::kRadius, Length(Pos(kStart) - Pos(kCentre)));
        } else {
          // Zero sizes stop DrawPreview from drawing an arc through points in a line.
          SetSizeNotified(ArcToolSize::kAngle, 0);
          SetSizeNotified(ArcToolSize::kRadius, 0);
        }
      }
      break;
    case kTan:
      if (GetPhase() == 2 && (IsHot(h, kStart) || IsHot(h, kEnd) || IsHot(h, kStartBack) ||
                              IsHot(h, kStartFwd) || IsHot(h, kEndBack) || IsHot(h, kEndFwd)))
        UpdateTan(h);
      break;
    default:
      return;
  }
  if (handles[kCentre].Get() != nullptr && handles[kStart].Get() != nullptr)
    SetOriginAndTarget(Pos(kCentre), Pos(kStart));
}

// The two tangents from a corner to a circle are equally long, so the corner lies on the tangent
// that stays put, equally far from both ends. Moving the start or a handle at the end keeps to the
// end's tangent, and the other way round, so the hot handle selects the ray.
void ArcTool::UpdateTan(const HndLeg* h) {
  const V3 p1 = Pos(kStart), p2 = Pos(kEnd);
  V3 x = corner;
  bool found = false;
  if (IsHot(h, kStart) || IsHot(h, kEndFwd))
    found = EquidistantOnRay(p2, Pos(kEndFwd), p1, x);
  else if (IsHot(h, kEnd) || IsHot(h, kStartFwd))
    found = EquidistantOnRay(p1, Pos(kStartFwd), p2, x);
  else if (IsHot(h, kStartBack))
    found = EquidistantOnRayBack(p1, Pos(kStartBack), p2, x);
  else if (IsHot(h, kEndBack))
    found = EquidistantOnRayBack(p2, Pos(kEndBack), p1, x);
  // A failed step goes on with the last corner.
  if (found) corner = x;
  // Uses the new corner, and must precede ComputeCentre, which reads the fitted handles'
  // directions.
  const V3 d = FitTangentHandles(h);
  if (!ComputeCentre()) {
    SetSizeNotified(ArcToolSize::kRadius, 0);
    SetSizeNotified(ArcToolSize::kAngle, 0);
    return;
  }
  const double r = Length(Pos(kStart) - Pos(kCentre));
  SetSize(ArcToolSize::kRadius, r, false);
  if (r == 0) return;
  // The sum of the two forward directions points from the centre to the middle of the arc, which
  // tells SweepAngle the side to pass. For ends (3, 0) and (0, 3) with corner (3, 3) it is (1, 1),
  // giving q = (2.12, 2.12).
  const V3 q = Pos(kCentre) + Unit(d) * r;
  SetSize(ArcToolSize::kAngle, SweepAngle(Pos(kCentre), Pos(kStart), q, Pos(kEnd)), false);
}

Vec3<double> ArcTool::FitTangentHandles(const HndLeg* hotLeg) {
  const V3 p1 = Pos(kStart), p2 = Pos(kEnd), x = corner;
  // Taken before any handle moves, since it compares the start's old direction with the new
  // corner.
  const double theta = AngleBetween(Pos(kStartFwd) - p1, x - p1);
  // Past a right angle the corner crossed over: the handles keep their side.
  const double f = theta < kPi / 2 ? 3 : -3;
  const double l = Length(p1 - p2) / f;
  auto place = [&](std::int32_t slot, const V3& p) {
    CsHnd* leg = handles[slot].Get();
    // The hot handle stays where the user holds it; only the others are laid out again.
    if (leg != nullptr && leg != hotLeg) leg->position = p;
  };
  place(kStartBack, p1 + Unit(p1 - x) * l);
  place(kStartFwd, p1 + Unit(x - p1) * l);
  place(kEndFwd, p2 + Unit(x - p2) * l);
  place(kEndBack, p2 + Unit(p2 - x) * l);
  return Unit(Pos(kStartFwd) - p1) + Unit(Pos(kEndFwd) - p2);
}

// True also covers the cases with nothing to compute, so it doesn't promise that the centre moved.
// On failure the centre keeps its last position.
bool ArcTool::ComputeCentre() {
  CsHnd* centre = handles[kCentre].Get();
  CSys<double> f;
  if (centre == nullptr || !GetFrame(f)) return true;
  V3 c;
  switch (GetMode()) {
    case kThreePoints: {
      const V3 p1 = Pos(kStart), p2 = Pos(kEnd), p3 = Pos(kMiddle);
      if (Same(kStart, kEnd) || Same(kEnd, kMiddle) || Same(kStart, kMiddle)) {
        centre->visible = 0;
        return true;
      }
      const V3 n = f.zAxis;
      const V3 w = Cross(p3 - p2, n);
      const V3 a = p1 - p3;
      // The limit scales with both lengths, so the test doesn't depend on the size of the drawing.
      const double den = Dot(a, w);
      // Collinear points: the bisectors never meet.
      if (std::fabs(den) <= kNoCentre * Length(a) * Length(w)) {
        centre->visible = 0;
        return false;
      }
      const V3 m13 = (p1 + p3) / 2.0, m32 = (p3 + p2) / 2.0;
      // Walks the bisector of end and middle until it meets that of start and middle. For start
      // (2, 0), end (-2, 0) and middle (0, 2), w is (2, -2) and the factor 4 / 8, so (-1, 1) moves
      // by (1, -1) to the centre (0, 0).
      c = m32 + w * (Dot(m13 - m32, a) / den);
      const double nn = Dot(n, n);
      // Drops the part of c that is off the plane; dividing by nn allows for a normal that isn't
      // of unit length.
      if (nn > 0) c = c - n * (Dot(c - f.origin, n) / nn);
      break;
    }
    case kTan: {
      const V3 p1 = Pos(kStart), p2 = Pos(kEnd);
      if (Same(kStart, kEnd)) {
        centre->visible = 0;
        return true;
      }
      const double between = AngleBetween(Pos(kStartFwd) - p1, Pos(kEndFwd) - p2);
      const CSys<double> plane = WorkUcs().GetCSys();
      if (between >= 0 && between < kParallel) {
        // Parallel forward tangents belong to a half circle: the corner runs off to infinity, but
        // the centre is simply the middle of the chord.
        c = (p1 + p2) / 2.0;
      } else {
        const V3 u = Cross(corner - p1, plane.zAxis);
        const V3 e = corner - p2;
        const double den = Dot(e, u);
        // Opposed tangents: the radius line at the start never meets.
        if (std::fabs(den) <= kNoCentre * Length(e) * Length(u)) {
          centre->visible = 0;
          return false;
        }
        // Goes along the start's radius line until the line to the end is square to the end's
        // tangent. Start (3, 0), end (0, 3) and corner (3, 3) give u = (3, 0) and the factor -9 /
        // 9, so the centre is (0, 0).
        c = p1 + u * (Dot(p2 - p1, e) / den);
      }
      const double nn = Dot(plane.zAxis, plane.zAxis);
      if (nn > 0) c = c - plane.zAxis * (Dot(c - plane.origin, plane.zAxis) / nn);
      break;
    }
    default:
      return true;
  }
  if (!FinitePos(c)) {
    centre->visible = 0;
    return false;
  }
  centre->position = c;
  centre->visible = 1;
  return true;
}

// The angle from s to e about o on the side that passes m, positive counterclockwise in the
// plane's axes. The centre must already be up to date.
double ArcTool::SweepAngle(const V3& o, const V3& s, const V3& m, const V3& e) const {
  if (SameHandlePos(m, s) || SameHandlePos(m, e)) return 0;
  const CSys<double> plane = WorkUcs().GetCSys();
  const V3 a = Unit(s - o), b = Unit(m - o), c = Unit(e - o);
  auto cross = [&](const V3& v, const V3& w) {
    return Dot(v, plane.xAxis) * Dot(w, plane.yAxis) - Dot(v, plane.yAxis) * Dot(w, plane.xAxis);
  };
  auto side = [](double v) { return v > 0 ? 1 : v < 0 ? 0 : -1; };
  const int s1 = side(cross(a, b));
  const double ac = cross(a, c);
  // For a half circle the start and end directions give no side, so the one from middle to end
  // decides: start 0, middle 90 and end 180 degrees count as counterclockwise.
  const int s2 = ac != 0 ? side(ac) : side(cross(b, c));
  const double alpha = AngleBetween(a, b), beta = AngleBetween(a, c);
  // AngleBetween only gives the short way round, so the middle point picks between it and the rest
  // of the turn. With the end at 90 degrees, a middle at 30 gives +90, but one at 120 lies beyond
  // the end and gives -270.
  if (s1 == 1 && s2 == 1) return alpha < beta ? beta : -(2 * kPi - beta);
  // The middle is on the left and the end on the right, so the arc passes the half turn: an end at
  // 200 degrees has beta 160 and a sweep of 360 - 160 = 200.
  if (s1 == 1 && s2 == 0) return 2 * kPi - beta;
  if (s1 == 0 && s2 == 0) return alpha < beta ? -beta : 2 * kPi - beta;
  if (s1 == 0 && s2 == 1) return -(2 * kPi - beta);
  return 0;
}

bool ArcTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const BasePattern<double>* p = pattern.Get();
  // Refuses before anything is changed; the cast below depends on this test.
  if (p == nullptr || !p->IsArcPattern()) return false;
  const auto& arc = static_cast<const ArcPattern<double>&>(*p);
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(2);
  *static_cast<EnumICell*>(ModeTag()->EditValue())->ValuePtr() = kThreePoints;
  // Must come before the points are set, as it puts new handles on the origin.
  BuildHandles();
  const std::pair<std::int32_t, V3> points[] = {
      {kStart, arc.start}, {kMiddle, arc.middle}, {kEnd, arc.end}};
  for (const auto& [slot, at] : points) {
    if (CsHnd* h = handles[slot].Get()) {
      h->position = at;
      h->basePosition = at;
    }
  }
  // Measures the adopted points first; otherwise the clear that follows would lay the old radius
  // and angle over them.
  UpdateFromHandles();
  ClearChangedRec();
  return true;
}

void ArcTool::DrawPreview(Vpt<double>& vpt, int colour, bool styled) {
  CSys<double> f;
  if (!HasContent() || !GetFrame(f)) return;
  const double r = GetRadius(), a = GetAngle();
  if (r == 0 || a == 0) return;
  switch (GetMode()) {
    case kThreePoints:
    case kTan:
    case kAngl:
      break;
    default:
      return;
  }
  Container<Seg3<double>> segs;
  // One turn at most: the commit builds the full circle from there on.
  AddArcSegs(segs, kRationalSegs, r, std::clamp(a, -2 * kPi, 2 * kPi));
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
    // The segments are built about the local origin, and this carries them into the tool's frame.
    Seg3<double>* s = segs[i]->Transform(f);
    if (styled)
      s->DrawStyled(vpt, kPreviewDash, 0, colour, nullptr, nullptr);
    else
      s->Draw(vpt, colour, nullptr, nullptr);
  }
}

void ArcTool::DrawDims(Viewport& vpt, bool showRadius, bool showAngle) {
  CSys<double> f;
  if (!HasContent() || !GetFrame(f)) return;
  auto at = [this](std::int32_t slot) { return handles[slot].Get(); };
  auto line = [&](std::int32_t a, std::int32_t b, int colour) {
    vpt.DrawLine3D(Pos(a), Pos(b), colour);
  };
  auto screenLine = [&](std::int32_t a, std::int32_t b) {
    vpt.DrawDashedLine2D(kScreenGap, kScreenDash, kLineColour, vpt.WorldToScreen(Pos(a)),
                         vpt.WorldToScreen(Pos(b)));
  };
  const std::int32_t mode = GetMode();
  const bool tan = mode == kTan;
  // Seen edge on, the plane's lines would fall onto one another, so they are left out; the depth
  // dimension below is still drawn.
  if (!SeesPlaneEdgeOn(vpt)) {
    switch (mode) {
      case kAngl:
        if (at(kCentre) && at(kStart) && at(kEnd)) {
          line(kCentre, kStart, kRadiusLineColour);
          line(kCentre, kEnd, kLineColour);
        }
        break;
      case kTan:
        if (at(kStartBack) && at(kStartFwd) && at(kEndBack) && at(kEndFwd)) {
          line(kStartBack, kStartFwd, kLineColour);
          line(kEndBack, kEndFwd, kLineColour);
        }
        if (GetPhase() == 1 && at(kStart) && at(kEnd)) screenLine(kStart, kEnd);
        break;
      case kThreePoints:
        if (at(kCentre) && at(kStart)) {
          screenLine(kCentre, kStart);
          if (at(kEnd)) screenLine(kCentre, kEnd);
        }
        break;
      default:
        break;
    }
    const bool ends = at(kCentre) && at(kStart);
    if (showRadius && ends) {
      // "Tan" draws no radius lines above, so each dimension brings its own; the angle adds the
      // start's line only when the radius hasn't drawn it.
      if (tan) line(kCentre, kStart, kLineColour);
      const V3 side = Pos(kEnd);
      vpt.DrawDistance(Pos(kCentre), Pos(kStart), at(kEnd) ? &side : nullptr);
    }
    if (showAngle && ends && at(kEnd)) {
      if (tan) {
        line(kCentre, kEnd, kLineColour);
        if (!showRadius) line(kCentre, kStart, kLineColour);
      }
      vpt.DrawAngle(Pos(kStart), Pos(kCentre), Pos(kEnd), kLineColour);
    }
  }
  const DepthHnd* depth = GetDepthHandle();
  if (showRadius && GetDepthType() == 1 && depth != nullptr && at(kCentre))
    vpt.DrawDistance(Pos(kCentre), depth->position);
}
