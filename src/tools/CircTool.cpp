/*
 * Draws a circle or an ellipse on the working plane from dragged handles, in one of four modes:
 * centre and radius, the two ends of a diameter, three points, or an ellipse with two radii.
 * OnSnapEvent starts the shape, PickHandle moves on to the next handle, and OnDrag lets Update
 * turn the hot handle's position into radii, origin and direction. In the other direction
 * ClearChangedRec lays the handles from a changed mode, radius or origin. The changed flags on
 * those tags join the two halves: setting one asks for work at the next refresh, and it is cleared
 * as the change is applied.
 */
#include "tools/CircTool.h"

#include <cmath>
#include <limits>

#include "base/Container.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "element/CurveHelpers.h"
#include "element/PolygonIsland.h"
#include "geom/Seg3.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "scene/BEvent.h"
#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/BasePattern.h"
#include "scene/Viewport.h"

namespace {

// Given in every mode to the handle that BuildHandles makes hot.
constexpr std::int32_t kNoRank = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kCentreRank = 0;
constexpr std::int32_t kPointRank = 2;
constexpr std::int32_t kCentreFlags = CsHnd::kCross | CsHnd::kOrigin;
constexpr std::int32_t kRadiusBFlags = CsHnd::kDoubleX;
constexpr std::int32_t kGeomDefault = 1;

}  // namespace

Cell* CircTool::New() {
  auto* t = new CircTool;
  t->LinkStore();
  return t;
}

CircTool::~CircTool() {
  for (SObject<CsHnd>& h : handles) h.Clear();
}

void CircTool::BuildMembers() {
  if (GetMemberCount() < CsTool::kMemberCount) CsTool::BuildMembers();
  // Each member is added only when the count equals its position, so the three lines must stay in
  // position order and a partly built list resumes where it stopped.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kOpt)) AddMember(opt, "Opt", new CircToolOpt);
  if (next(kGeom)) AddMember(geom, "Geom", new ec_TCirGeom(kGeomDefault));
  if (next(kSize)) AddMember(size, "Size", new CircToolSize);
}

// Needs opt and size to exist already. Without a store, or without the matching member in it, the
// tag keeps the cell that BuildMembers gave it.
void CircTool::LinkStore() {
  const Opt* store = OptHolder().Get();
  if (store == nullptr) return;
  if (Tag* circ = store->MemberTag(Opt::kCirc)) Tag::Link(*opt, *circ);
  if (Tag* circSize = store->MemberTag(Opt::kCircSize)) Tag::Link(*size, *circSize);
}

Tag* CircTool::ModeTag() const {
  return static_cast<const CircToolOpt*>(opt->GetValue())->MemberTag(CircToolOpt::kMode);
}
Tag* CircTool::SizeTag(std::int32_t i) const {
  return static_cast<const CircToolSize*>(size->GetValue())->MemberTag(i);
}
std::int32_t CircTool::GetMode() const {
  return GetTagInt(*ModeTag());
}
double CircTool::GetRadiusA() const {
  return static_cast<const DblCell*>(SizeTag(CircToolSize::kRadiusA)->GetValue())->value;
}
double CircTool::GetRadiusB() const {
  return static_cast<const DblCell*>(SizeTag(CircToolSize::kRadiusB)->GetValue())->value;
}
// Goes through EditValue so that the radius tag is marked changed and ApplyRadiusA or the refresh
// picks the new value up.
void CircTool::SetSize(std::int32_t i, double v) {
  static_cast<DblCell*>(SizeTag(i)->EditValue())->value = v;
}

void CircTool::ResetDefaults() {
  static_cast<CircToolSize*>(size->EditValue())->ResetDefaults();
  static_cast<CircToolOpt*>(opt->EditValue())->ResetDefaults();
  *static_cast<EnumICell*>(geom->EditValue())->ValuePtr() = kGeomDefault;
  geom->SetChanged();
  CsTool::ResetDefaults();
}

void CircTool::Deactivate() {
  for (SObject<CsHnd>& h : handles) h.Clear();
  CsTool::Deactivate();
}

bool CircTool::NextPick(HndLegLink& leg, PickState& state, std::int32_t base) {
  return NextSlotPick(handles, kHandleCount, leg, state, base);
}

CsHnd* CircTool::MakeHandle(std::int32_t slot, const Vec3<double>& at, std::int32_t flags,
                            std::int32_t rank) {
  handles[slot].Set(new CsHnd(*this, at, flags, rank));
  return handles[slot].Get();
}

void CircTool::OnPlane(CsHnd& leg) {
  ConstrainOnPlane(leg);
}

// The slot's handle is dereferenced, so it must be made before another leg can pivot about it.
void CircTool::PivotAbout(CsHnd& leg, std::int32_t slot) {
  ConstrainAbout(leg, *handles[slot].Get());
}

void CircTool::MakeHot(std::int32_t slot) {
  MakeLegHot(handles[slot].Get());
}

// Rebuilds the handles only when the mode tag is marked changed, which is why callers that want a
// rebuild in the same mode mark it first. Every new handle starts at the frame's origin, and
// ApplyRadii at the end spreads them out. Without a frame the old handles are still dropped.
void CircTool::BuildHandles() {
  Tag* modeTag = ModeTag();
  if (!modeTag->IsChanged()) return;
  modeTag->ClearChangedRec();
  for (SObject<CsHnd>& h : handles) h.Clear();
  CSys<double> f;
  if (GetFrame(f)) {
    const Vec3<double> o = f.origin;
    switch (GetMode()) {
      case kRad:
        OnPlane(*MakeHandle(kCentre, o, kCentreFlags, kCentreRank));
        PivotAbout(*MakeHandle(kRadius, o, 0, kNoRank), kCentre);
        MakeHot(kRadius);
        break;
      case kDiam:
        OnPlane(*MakeHandle(kCentre, o, kCentreFlags, kCentreRank));
        MakeHandle(kFirst, o, 0, kPointRank);
        MakeHandle(kSecond, o, 0, kNoRank);
        // Each end turns about the other, so both must exist before either constraint is set.
        PivotAbout(*handles[kSecond].Get(), kFirst);
        PivotAbout(*handles[kFirst].Get(), kSecond);
        MakeHot(kSecond);
        break;
      case kThreePoints:
        OnPlane(*MakeHandle(kCentre, o, kCentreFlags, kCentreRank));
        OnPlane(*MakeHandle(kFirst, o, 0, kNoRank));
        MakeHot(kFirst);
        break;
      case kEllipse:
        MakeHandle(kCentre, o, kCentreFlags, kCentreRank);
        MakeHandle(kRadius, o, 0, kNoRank);
        MakeHandle(kRadiusB, o, kRadiusBFlags, kPointRank);
        PivotAbout(*handles[kRadius].Get(), kCentre);
        PivotAbout(*handles[kCentre].Get(), kRadius);
        MakeHot(kRadius);
        // An ellipse entered from a circle has no second radius yet; radii 5 and 0 become 5 and 5,
        // so it begins as the same circle instead of a flat line.
        if (GetRadiusA() != 0 && GetRadiusB() == 0) SetSize(CircToolSize::kRadiusB, GetRadiusA());
        break;
      default:
        // Outside the modes: no handles, nothing drawn.
        hot.Release();
        break;
    }
  }
  ApplyRadii();
}

// Places all handles again even if neither radius changed, as is needed after new handles or a
// moved centre. ApplyRadiusA tests and clears its own flag, while ApplyRadiusB does not look at
// one, so the flag for B is handled here.
void CircTool::ApplyRadii() {
  SizeTag(CircToolSize::kRadiusA)->SetChanged();
  ApplyRadiusA();
  Tag* b = SizeTag(CircToolSize::kRadiusB);
  b->SetChanged();
  if (b->IsChanged()) {
    b->ClearChangedRec();
    ApplyRadiusB();
  }
}

void CircTool::ApplyRadiusA() {
  Tag* a = SizeTag(CircToolSize::kRadiusA);
  if (!a->IsChanged()) return;
  // Cleared before the frame and centre are tested, so a change that arrives without handles is
  // used up here; BuildHandles marks the radius again when it makes some.
  a->ClearChangedRec();
  CSys<double> f;
  const CsHnd* centre = handles[kCentre].Get();
  if (!GetFrame(f) || centre == nullptr) return;
  const double r = GetRadiusA();
  const Vec3<double> c = centre->position;
  const Vec3<double> x = Unit(f.xAxis);
  switch (GetMode()) {
    case kRad:
    case kEllipse:
      if (CsHnd* h = handles[kRadius].Get()) h->position = c + x * r;
      break;
    case kDiam:
      if (CsHnd* h = handles[kFirst].Get()) h->position = c + x * r;
      if (CsHnd* h = handles[kSecond].Get()) h->position = c - x * r;
      break;
    case kThreePoints: {
      // A point lying on the centre has no direction to keep, so the three points fall back to X,
      // Y and minus X, which keeps them apart. Any other point stays on its own ray: with centre 0
      // and radius 5, (0,2,0) moves to (0,5,0).
      const Vec3<double> onCentre[3] = {f.xAxis, f.yAxis, f.xAxis * -1.0};
      for (std::int32_t i = 0; i < 3; ++i) {
        // Relies on the first, second and third slots being consecutive.
        CsHnd* h = handles[kFirst + i].Get();
        if (h == nullptr) continue;
        const Vec3<double> d = SameHandlePos(h->position, c) ? onCentre[i] : h->position - c;
        h->position = c + Unit(d) * r;
      }
      break;
    }
    default:
      break;
  }
}

void CircTool::ApplyRadiusB() {
  CsHnd* h = handles[kRadiusB].Get();
  CSys<double> f;
  if (h == nullptr || !GetFrame(f)) return;
  h->position = f.origin + Unit(f.yAxis) * GetRadiusB();
  h->basePosition = h->position;
}

void CircTool::ClearChangedRec() {
  if (IsChanged() && HasContent()) {
    // Must come first: after a mode change it replaces the handles and applies both radii itself,
    // clearing their flags, so the steps below act only on radii changed without a mode change.
    BuildHandles();
    ApplyRadiusA();
    Tag* b = SizeTag(CircToolSize::kRadiusB);
    if (b->IsChanged()) {
      b->ClearChangedRec();
      ApplyRadiusB();
    }
    Tag* moved = MemberTagAt(kToolRayBuff);
    if (moved->IsChanged()) {
      moved->ClearChangedRec();
      CsHnd* centre = handles[kCentre].Get();
      CSys<double> f;
      if (centre != nullptr && GetFrame(f)) {
        centre->position = f.origin;
        centre->basePosition = f.origin;
      }
      // Follows the move of the centre because ApplyRadiusA measures from the centre handle.
      ApplyRadii();
    }
  }
  CsTool::ClearChangedRec();
}

void CircTool::OnSnapEvent(BEvent& event, BScene& scene) {
  // Fix holds the radii over a new first press, which needs a radius of at least kMinFixRadius. It
  // is settled before the radii are touched, so a smaller one falls through to a fresh start from
  // 0.
  if (GetFix() != 0 && GetRadiusA() < kMinFixRadius)
    static_cast<IntCell*>(FixTag()->EditValue())->Set(0);
  if (GetFix() == 0) {
    SetSize(CircToolSize::kRadiusA, 0);
    SetSize(CircToolSize::kRadiusB, 0);
  }
  CsTool::OnSnapEvent(event, scene);
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(1);
  // Forces BuildHandles to rebuild although the mode is the same as in the last shape.
  ModeTag()->SetChanged();
  BuildHandles();
  // BuildHandles has just made a sizing handle hot. With fixed radii the centre takes its place,
  // and since Update has no branch for the centre, dragging then leaves the radii alone.
  if (GetFix() != 0) MakeHot(kCentre);
}

// Counts one more press and, unless the radii are fixed, chooses the handle to drag next. A handle
// still lying on its partner has not been placed yet, so it becomes hot; a missing handle never
// counts as coinciding.
void CircTool::PickHandle(BEvent& event, BScene& scene) {
  CsTool::PickHandle(event, scene);
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(GetPhase() + 1);
  const HndLeg* active = hot.Get();
  if (active != nullptr && active->IsPoint() && GetFix() == 0) {
    auto at = [this](std::int32_t slot) { return handles[slot].Get(); };
    auto same = [&](std::int32_t a, std::int32_t b) {
      return at(a) != nullptr && at(b) != nullptr &&
             SameHandlePos(at(a)->position, at(b)->position);
    };
    switch (GetMode()) {
      case kRad:
        if (same(kRadius, kCentre)) MakeHot(kRadius);
        break;
      case kDiam:
        if (same(kSecond, kFirst)) MakeHot(kSecond);
        break;
      case kThreePoints:
        // The second point is made by the first press that gets here and the third by the next
        // one, each at the snapped point. Once both exist, presses only pick out points that still
        // lie on the first.
        if (at(kSecond) == nullptr || at(kThird) == nullptr) {
          const std::int32_t slot = at(kSecond) == nullptr ? kSecond : kThird;
          OnPlane(*MakeHandle(slot, event.GetSnapPos(), 0, kPointRank));
          MakeHot(slot);
        } else if (same(kFirst, kSecond)) {
          MakeHot(kSecond);
        } else if (same(kFirst, kThird)) {
          MakeHot(kThird);
        }
        break;
      case kEllipse:
        if (same(kRadius, kCentre))
          MakeHot(kRadius);
        else if (same(kRadiusB, kCentre))
          MakeHot(kRadiusB);
        break;
      default:
        break;
    }
  }
  // Runs after the choice above so that the handle now hot sets the size and direction at once.
  OnDrag(event, scene);
}

std::int32_t CircTool::OnDrag(Event<double>& event, Scene<double>& scene) {
  constexpr std::int32_t kTaken = 8;
  if (CsTool::OnDrag(event, scene) == 0) Update();
  return kTaken;
}

// Reads only the hot handle's branch of the current mode, so dragging the centre changes no radius
// here. The radii it sets are marked changed, and the next refresh lays the remaining handles from
// them.
void CircTool::Update() {
  const HndLeg* h = hot.Get();
  CSys<double> f;
  if (h == nullptr || !GetFrame(f)) return;
  auto at = [this](std::int32_t slot) { return handles[slot].Get(); };
  const CsHnd* centre = at(kCentre);
  switch (GetMode()) {
    case kRad:
      if (h == at(kRadius) && centre != nullptr) {
        SetSize(CircToolSize::kRadiusA, Length(h->position - centre->position));
        SetDirection(Unit(h->position - centre->position));
      }
      break;
    case kDiam:
      if ((h == at(kFirst) || h == at(kSecond)) && at(kFirst) != nullptr &&
          at(kSecond) != nullptr) {
        // Ends at (8,0,0) and (2,0,0) give radius 3, centre (5,0,0) and a direction along plus X.
        // ApplyRadiusA then puts the first end at 5 + 3 and the second at 5 - 3, so the drag and
        // the refresh agree.
        const Vec3<double> p = at(kFirst)->position, q = at(kSecond)->position;
        SetSize(CircToolSize::kRadiusA, Length(p - q) / 2);
        const Vec3<double> mid = (p + q) / 2.0;
        if (CsHnd* c = at(kCentre)) c->position = mid;
        SetOriginPoint(mid);
        SetDirection(Unit(p - q));
      }
      break;
    case kThreePoints:
      if (centre != nullptr && at(kFirst) != nullptr &&
          (h == at(kFirst) || h == at(kSecond) || h == at(kThird))) {
        // The radius and direction below are measured from the new centre, so it has to be found
        // first. When FindCentre gives up, they use the old one.
        FindCentre();
        const Vec3<double> c = at(kCentre)->position;
        SetSize(CircToolSize::kRadiusA, Length(at(kFirst)->position - c));
        const CsHnd* towards =
            h == at(kFirst) || h == at(kSecond) ? static_cast<const CsHnd*>(h) : at(kThird);
        SetDirection(Unit(towards->position - c));
      }
      break;
    case kEllipse:
      if (centre == nullptr) break;
      if (h == at(kRadius)) {
        SetSize(CircToolSize::kRadiusA, Length(h->position - centre->position));
        // Until a further press raises the phase, the second radius follows the first and the
        // ellipse is drawn as a circle.
        if (GetPhase() == 1) SetSize(CircToolSize::kRadiusB, GetRadiusA());
        ApplyRadiusB();
        SetDirection(Unit(h->position - centre->position));
      } else if (h == at(kRadiusB)) {
        // Only the part along Y counts, and its sign is dropped: with a unit Y, a handle 4 below
        // the origin gives radius 4. A zero axis gives 0.
        const double yy = Dot(f.yAxis, f.yAxis);
        SetSize(CircToolSize::kRadiusB,
                yy > 0 ? std::fabs(Dot(h->position - f.origin, f.yAxis) / yy) : 0);
      }
      break;
    default:
      break;
  }
}

// Three distinct points give the centre of the circle through them; two distinct points are taken
// as the ends of a diameter. With fewer, or when no finite centre comes out, the centre and the
// origin stay as they were.
void CircTool::FindCentre() {
  const CsHnd* p1 = handles[kFirst].Get();
  const CsHnd* p2 = handles[kSecond].Get();
  const CsHnd* p3 = handles[kThird].Get();
  CsHnd* centre = handles[kCentre].Get();
  if (centre == nullptr) return;
  auto same = [](const CsHnd* a, const CsHnd* b) {
    return SameHandlePos(a->position, b->position);
  };
  Vec3<double> c;
  if (p1 != nullptr && p2 != nullptr && p3 != nullptr && !same(p1, p2) && !same(p2, p3) &&
      !same(p1, p3)) {
    const Vec3<double> a = p1->position - p3->position;
    const Vec3<double> b = p2->position - p3->position;
    const Vec3<double> n = Cross(a, b);
    // The root of nn is the product of both lengths and the sine of the angle at p3, so the test
    // below depends on the angle and not on the size of the triangle.
    const double nn = Dot(n, n);
    // Collinear points: the centre stays where it was.
    if (std::sqrt(nn) <= kCollinear * Length(a) * Length(b)) return;
    // For p3 = (0,0,0), p1 = (4,0,0) and p2 = (0,2,0), n is (0,0,8) and nn is 64; the cross
    // product (256,128,0) over 128 gives the centre (2,1,0).
    c = p3->position + Cross(b * Dot(a, a) - a * Dot(b, b), n) / (2 * nn);
    // Takes out whatever part of the centre lies off the working plane, measured along its Z axis.
    const CSys<double> plane = WorkUcs().GetCSys();
    c = c - plane.zAxis * Dot(c - plane.origin, plane.zAxis);
    if (!FinitePos(c)) return;
  } else if (p1 != nullptr && p2 != nullptr && (p3 == nullptr || same(p1, p3) || same(p2, p3))) {
    if (p3 != nullptr && same(p1, p2)) return;  // all three on one spot
    c = (p1->position + p2->position) / 2.0;
  } else if (p2 != nullptr && p3 != nullptr && (p1 == nullptr || same(p1, p2))) {
    // Reached with p1 missing or lying on p2, so p2 and p3 are the two points left.
    c = (p2->position + p3->position) / 2.0;
  } else if (p3 != nullptr && p1 != nullptr && p2 == nullptr) {
    c = (p3->position + p1->position) / 2.0;
  } else {
    return;
  }
  centre->position = c;
  // The frame's origin moves with the centre handle; the second radius is laid from the origin and
  // the first from the handle, so they must stay one point.
  SetOriginPoint(c);
}

bool CircTool::Activate(const SSlave<BasePattern<double>>& pattern) {
  const BasePattern<double>* p = pattern.Get();
  // Refuses a missing or non-circular pattern before anything in the tool is changed.
  if (p == nullptr || !p->IsCircPattern()) return false;
  const auto& circle = static_cast<const CircPattern<double>&>(*p);
  SetOriginAndTarget(circle.centre, circle.onCircle);
  // Past phase 1, so if the mode later becomes an ellipse, dragging its first radius leaves the
  // second alone.
  static_cast<IntCell*>(MemberTagAt(kPhase)->EditValue())->Set(2);
  *static_cast<EnumICell*>(ModeTag()->EditValue())->ValuePtr() = kRad;
  ModeTag()->SetChanged();
  SetSize(CircToolSize::kRadiusA, circle.radius);
  // Marks everything changed and refreshes at once, so the handles are laid out before the caller
  // gets true.
  SetChangedRec();
  ClearChangedRec();
  return true;
}

void CircTool::ApplyParam(std::int32_t value) {
  if (value != GetMode()) {
    // Wrapped in 64 bits: host values reach here unchecked.
    static_cast<EnumICell*>(ModeTag()->EditValue())->Set(value);
    // Gives a later ellipse a second radius equal to the first, whichever mode is being entered.
    if (GetRadiusB() == 0 && GetRadiusA() != 0) SetSize(CircToolSize::kRadiusB, GetRadiusA());
    SetChangedRec();
  }
  ClearChangedRec();
}

void CircTool::DrawPreview(Vpt<double>& vpt, int colour, bool styled) {
  CSys<double> f;
  if (!HasContent() || !GetFrame(f)) return;
  Container<Seg3<double>> segs;
  switch (GetMode()) {
    case kRad:
    case kDiam:
    case kThreePoints:
      // The three circle modes differ only in their handles; Update reduces each of them to radius
      // A.
      AddCircleSegs(segs, GetRadiusA());
      break;
    case kEllipse:
      AddEllipseSegs(segs, GetRadiusA(), GetRadiusB());
      break;
    default:
      return;
  }
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
    // The segments are built from the radii alone, and the frame carries them to their place and
    // direction on the plane.
    Seg3<double>* s = segs[i]->Transform(f);
    if (styled)
      s->DrawStyled(vpt, kPreviewDash, 0, colour, nullptr, nullptr);
    else
      s->Draw(vpt, colour, nullptr, nullptr);
  }
}

void CircTool::DrawDims(Viewport& vpt, bool labels) {
  CSys<double> f;
  if (!HasContent() || !GetFrame(f)) return;
  auto at = [this](std::int32_t slot) { return handles[slot].Get(); };
  const CsHnd* centre = at(kCentre);
  // Seen edge-on, the dimensions lying in the plane are left out; the depth distance at the end is
  // still drawn.
  const bool edgeOn = SeesPlaneEdgeOn(vpt);
  auto dim = [&](const HndLeg* a, const HndLeg* b) {
    if (a == nullptr || b == nullptr) return;
    vpt.DrawLine3D(a->position, b->position, kDimColour);
    if (labels) vpt.DrawDistance(a->position, b->position);
  };
  if (!edgeOn) {
    switch (GetMode()) {
      case kRad:
        dim(centre, at(kRadius));
        break;
      case kDiam:
        dim(at(kFirst), at(kSecond));
        break;
      case kThreePoints:
        // Only the point being dragged shows its radius; a hot centre would measure to itself.
        if (hot.Get() != centre) dim(hot.Get(), centre);
        break;
      case kEllipse:
        dim(centre, at(kRadius));
        dim(centre, at(kRadiusB));
        break;
      default:
        break;
    }
  }
  const DepthHnd* depth = GetDepthHandle();
  if (labels && GetDepthType() == 1 && depth != nullptr && centre != nullptr)
    vpt.DrawDistance(centre->position, depth->position);
}
