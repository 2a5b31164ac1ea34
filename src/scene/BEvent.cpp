/*
 * Turns cursor input into a pick ray, a plane position and a selection region, and answers hit,
 * grid and snap queries from them. Fill settles the ray first, derives the plane position from it
 * and updates the region last, so each step reads finished values. The box and sphere tests copy
 * what they need into small test objects, which the one-shot calls build and use at once. Answers
 * that depend on the viewport fall back to fixed values once the weak link to it is dead.
 */
#include "scene/BEvent.h"

#include <cmath>

#include "element/EventPick.h"
#include "element/ScreenPick.h"
#include "element/Ucs.h"
#include "geom/Bubble3.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"
#include "scene/ProjectBoxToScreen.h"
#include "scene/SnapSettings.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// The world components a view compares in the box tests: the view tables'
// for the axis views, x twice for every other view.
void ViewComponents(std::int32_t view, int& i, int& j) {
  i = IsAxisView(view) ? kViewPlaneAxisX[view] : 0;
  j = IsAxisView(view) ? kViewPlaneAxisY[view] : 0;
}

bool InRange(double x, double lo, double hi, double tol) {
  return x >= lo - tol && x <= hi + tol;
}

// Touching intervals count as overlapping: 0 to 1 and 1 to 2 share the point 1.
bool Overlap(double lo1, double hi1, double lo2, double hi2) {
  return lo1 <= hi2 && lo2 <= hi1;
}

// x toward zero, held within the int32 range (a cursor far off, or not a
// number, must not overflow the conversion).
std::int32_t TruncatedPixel(double x) {
  // A NaN is the one value unequal to itself; it becomes pixel 0.
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(x);
}

}  // namespace

BEvent::~BEvent() = default;

double BEvent::SnapRadius() const {
  return GetPixelSize() * ReadSnapSettings().snapPix;
}

double BEvent::SelectRadius() const {
  return GetPixelSize() * ReadSnapSettings().selPix;
}

double BEvent::GridStep(const CSys<double>& plane) const {
  const SnapSettings s = ReadSnapSettings();
  // The fixed step needs no viewport, so it is returned before the link is looked at.
  if (s.gridMode != 0) return s.gridFixDist;
  const Viewport* vpt = viewport.Get();
  if (vpt == nullptr) return 0;
  // A camera ray that does not meet the plane asks at the eye point.
  const BRay3<double> camera = GetCameraRay();
  V3 at = camera.origin;
  IntersectRayPlane(plane, at, camera);
  const double scale = vpt->GetPixelScaleAt(at);
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  // Pixels divided by pixels per unit give a world length: 20 pixels at a scale of 4 ask for 5,
  // and the step is 5.
  return OneTwoFiveStep(s.gridAutoPix / scale);
}

double OneTwoFiveStep(double l) {
  if (!(l > 0) || !std::isfinite(l)) return 0;
  // The power of ten at or below l leaves r between 1 and 10: l = 30 gives m = 10, r = 3 and a
  // step of 20, while l = 0.4 gives m = 0.1, r = 4 and a step of 0.5.
  const double m = std::pow(10.0, std::floor(std::log10(l)));
  const double r = l / m;
  if (r < 1.5) return m;
  if (r < 3.5) return 2 * m;
  return 5 * m;
}

void BEvent::SnapToGrid(double& value, const CSys<double>& plane) const {
  if (ReadSnapSettings().grid == 0) return;
  const double e = GridStep(plane);
  // A step of 5 turns 12.6 into 15 and -7.5 into -10.
  if (e > 0) value = std::round(value / e) * e;
}

bool BEvent::IsSameView(const Vpt<double>& vpt) const {
  const Viewport* own = viewport.Get();
  // View types are compared, not viewports, so another viewport showing the same type passes too.
  return own != nullptr && own->GetViewType() == vpt.GetViewType();
}

BubbleTest BEvent::SphereTest(double tol) const {
  BubbleTest t;
  // The test keeps a pointer to this event and must not outlive it.
  t.event = this;
  t.tol = tol;
  const std::int32_t mode = selectMode.Get();
  t.region = mode == 1 || mode == 2;
  if (t.region) {
    const Viewport* vpt = viewport.Get();
    t.none = !regionRect.IsValid() || vpt == nullptr;
    if (t.none) return t;
    t.frame = vpt->GetViewPlane();
    // Widening the rectangle once here lets Hits compare it with the bare projected box.
    t.xLo = regionRect.min.x - tol;
    t.xHi = regionRect.max.x + tol;
    t.yLo = regionRect.min.y - tol;
    t.yHi = regionRect.max.y + tol;
    return t;
  }
  t.dd = Dot(ray.direction, ray.direction);
  t.view = PickView(*this);
  return t;
}

bool BubbleTest::Hits(const Bubble3<double>& sphere, const Box3<double>& box) const {
  if (none) return false;
  if (region) {
    // A region drag ignores the sphere: the box's projected rectangle only has to overlap the
    // region, not lie inside it.
    Box2<double> r;
    ProjectBoxToScreen(r, frame, box);
    return Overlap(r.min.x, r.max.x, xLo, xHi) && Overlap(r.min.y, r.max.y, yLo, yHi);
  }
  const BRay3<double>& ray = event->ray;
  const V3& c = sphere.centre;
  const V3& d = ray.direction;
  // q is the point of the ray's line closest to the centre. Dividing by dd allows a direction that
  // is not of unit length, and a zero direction falls back to the ray origin.
  const V3 q = dd != 0 ? ray.origin + d * (Dot(c - ray.origin, d) / dd) : ray.origin;
  const V3 e = q - c;
  const double ee = Dot(e, e);
  // Comparing squares settles a ray through the sphere without a square root.
  if (sphere.radius2 >= ee) return true;
  if (!(tol > 0 && sphere.radius > 0)) return false;
  // For view types outside 0 to 7 the tolerance does not apply: only a ray through the sphere
  // itself hits.
  if (event->viewType < 0 || event->viewType > 7) return false;
  // The sphere point nearest the ray, seen on the view plane.
  const V3 s = c + e * (sphere.radius / std::sqrt(ee));
  V2 uv{0, 0};
  view.Project(uv, s);
  const V2 off = uv - view.cursor;
  return off.x * off.x + off.y * off.y <= tol * tol;
}

bool BEvent::TestBubble(const Bubble3<double>& sphere, const Box3<double>& box, double tol) const {
  return SphereTest(tol).Hits(sphere, box);
}

AxisBoxTest BEvent::BoxTest(double tol) const {
  AxisBoxTest t;
  ViewComponents(viewType, t.i, t.j);
  const std::int32_t mode = selectMode.Get();
  t.region = mode == 1 || mode == 2;
  t.none = t.region && !regionBox.IsValid();
  t.u = AxisCoord(ray.origin, t.i);
  t.v = AxisCoord(ray.origin, t.j);
  t.tol = tol;
  // The region bounds are copied in point mode too, where HitsOn does not read them.
  t.uLo = AxisCoord(regionBox.min, t.i);
  t.uHi = AxisCoord(regionBox.max, t.i);
  t.vLo = AxisCoord(regionBox.min, t.j);
  t.vHi = AxisCoord(regionBox.max, t.j);
  return t;
}

bool BEvent::TestBox(const Box3<double>& box, double tol) const {
  return BoxTest(tol).Hits(box);
}

// Tests the cursor even during a region drag, since neither the select mode nor the region box is
// read.
bool BEvent::TestBox2(const Box2<double>& rect, double tol) const {
  int i = 0, j = 0;
  ViewComponents(viewType, i, j);
  const V3& o = ray.origin;
  return InRange(AxisCoord(o, i), rect.min.x, rect.max.x, tol) &&
         InRange(AxisCoord(o, j), rect.min.y, rect.max.y, tol);
}

void BEvent::Draw(Vpt<double>& vpt) {
  Event<double>::Draw(vpt);
  if (!IsSameView(vpt) || type != 2) return;
  const CSys<double> f = vpt.GetViewPlane();
  // The region is kept in plane coordinates, so its points go through vpt's own frame before they
  // are drawn.
  const auto world = [&](const V2& uv) { return f.origin + f.xAxis * uv.x + f.yAxis * uv.y; };
  const auto screen = [&](const V2& uv) { return vpt.WorldToScreen(world(uv)); };
  const std::int32_t mode = selectMode.Get();
  if (mode == 1) {
    // The corners run round the rectangle from the press point, and the modulo joins the fourth
    // back to the first.
    const V2 c[4] = {pressPos, {planePos.x, pressPos.y}, planePos, {pressPos.x, planePos.y}};
    for (int k = 0; k < 4; ++k) vpt.DrawDashedLine2D(8, 4, 1, screen(c[k]), screen(c[(k + 1) % 4]));
  } else if (mode == 2) {
    const std::int32_t n = lasso.GetCount();
    // The drawn path is solid, and the dashed line after it shows the edge that would close the
    // lasso. With fewer than two points the loop draws nothing.
    for (std::int32_t k = 0; k + 1 < n; ++k)
      vpt.DrawLine3D(world(lasso[k]), world(lasso[k + 1]), 1);
    if (n > 0) vpt.DrawDashedLine2D(8, 4, 1, screen(lasso[0]), screen(lasso[n - 1]));
  }
}

V3 BEvent::GetEyePos() const {
  const Viewport* vpt = viewport.Get();
  return vpt != nullptr ? vpt->GetEyePoint() : V3{0, 0, 0};
}

BRay3<double> BEvent::GetCameraRay() const {
  const Viewport* vpt = viewport.Get();
  if (vpt == nullptr) return {{0, 0, 0}, {0, 0, 0}};
  return {vpt->GetEyePoint(), vpt->GetViewDir()};
}

CSys<double> BEvent::GetViewFrame() const {
  const Viewport* vpt = viewport.Get();
  return vpt != nullptr ? vpt->GetViewPlane() : CSys<double>();
}

double BEvent::GetPixelSize() const {
  const Viewport* vpt = viewport.Get();
  return vpt != nullptr ? vpt->GetPixelSize() : kDeadPixelSize;
}

double BEvent::GetPixelTolerance() const {
  const Viewport* vpt = viewport.Get();
  return vpt != nullptr ? vpt->GetTolerance() : kDeadPixelTolerance;
}

void BEvent::Fill(double x, double y, std::int32_t hostBits, std::int32_t eventType,
                  std::int32_t mode, Viewport& vpt, const V3& p0, const V3& p1) {
  type = eventType;
  qualifiers = QualifiersOf(hostBits);
  viewType = CheckViewType(vpt.GetViewType(), vpt.GetViewPlane());
  *selectMode.ValuePtr() = mode;
  LinkViewport(vpt);
  const CSys<double> f = vpt.GetViewPlane();
  const V3 d = p1 - p0;
  const double l = Length(d);
  // Coinciding points give a zero direction instead of a division by zero, and the dd test below
  // then skips the shift.
  ray.direction = l > 0 ? d / l : V3{0, 0, 0};
  // p0 remains the origin when the ray does not meet the view plane.
  ray.origin = p0;
  IntersectRayPlane(f, ray.origin, BRay3<double>{p0, ray.direction});
  // Orthographic views start the ray at its point nearest the eye.
  const std::int32_t own = vpt.GetViewType();
  const double dd = Dot(ray.direction, ray.direction);
  if ((IsAxisView(own) || own == 7) && dd != 0)
    ray.origin += ray.direction * (Dot(vpt.GetEyePoint() - ray.origin, ray.direction) / dd);
  // This reads the final ray origin, so it has to follow the shift above; the region update in
  // turn reads planePos.
  planePos = PlanePosition(viewType, ray, f);
  screenPos = {TruncatedPixel(x), TruncatedPixel(y)};
  UpdateSelectRegion();
}

std::int32_t BEvent::QualifiersOf(std::int32_t hostBits) {
  // Shift with Control arrives as 3, matches neither value and leaves IsShift and IsCtrl both
  // false.
  return hostBits == 2 ? 2 : (hostBits == 1 ? 1 : 0);
}

std::int32_t BEvent::CheckViewType(std::int32_t view, const CSys<double>& plane) {
  if (!IsAxisView(view)) return view;
  const auto nearTo = [](double c, double to) {
    return c > to - kAxisViewSlack && c < to + kAxisViewSlack;
  };
  const V3& z = plane.zAxis;
  // d becomes the view whose axis the plane's Z lies along: 0 to 2 for plus X, Y and Z, 3 to 5 for
  // the opposite directions.
  int d = -1;
  if (nearTo(z.x, 1))
    d = 0;
  else if (nearTo(z.x, -1))
    d = 3;
  else if (nearTo(z.y, 1))
    d = 1;
  else if (nearTo(z.y, -1))
    d = 4;
  else if (nearTo(z.z, 1))
    d = 2;
  else if (nearTo(z.z, -1))
    d = 5;
  // A plane along no axis leaves d at -1, which fails here as well, before d indexes the tables.
  if (d != view) return 7;
  // No slack is allowed here: a view rolled slightly about its own Z passes the test above but
  // becomes 7.
  const bool exact = AxisCoord(plane.xAxis, kViewPlaneAxisX[d]) == kViewPlaneSignX[d] &&
                     AxisCoord(plane.yAxis, kViewPlaneAxisY[d]) == kViewPlaneSignY[d];
  return exact ? view : 7;
}

V2 BEvent::PlanePosition(std::int32_t view, const BRay3<double>& ray, const CSys<double>& f) {
  if (IsAxisView(view)) {
    return AxisViewCoords(view, ray.origin - f.origin);
  }
  V3 n{0, 0, 0};
  if (view == 6 || view == 7)
    IntersectRayPlane(f, n, ray);
  else
    n = ray.origin;
  return f.PlaneDir(n - f.origin);
}

void BEvent::LinkViewport(Viewport& vpt) {
  if (viewport.Get() != &vpt) viewport = ViewportLink(*vpt.GetMaster());
}

void BEvent::UpdateSelectRegion() {
  switch (type) {
    // A press keeps the snap result and the constraint, and starts the lasso with its own point so
    // that the first drag can form a segment.
    case 0:
      pressPos = planePos;
      pressRay = ray;
      regionBox.SetPoint(ray.origin);
      regionRect.SetPoint(planePos);
      lasso.Clear();
      lasso.Add(planePos, kLassoStep);
      return;
    case 1:
      // The press position and press ray survive the release and can still be read after it.
      regionBox.Invalidate();
      regionRect.Invalidate();
      lasso.Clear();
      break;
    case 2:
      if (selectMode.Get() == 1) {
        // The rectangle is rebuilt from the press point each time, so it shrinks when the cursor
        // comes back: pressed at (0, 0), dragged to (5, 3) and back to (2, 1), it ends as 2 by 1.
        // The lasso's bounds below only grow.
        regionBox.SetFromTwoPoints(ray.origin, pressRay.origin);
        regionRect.SetPoint(planePos);
        regionRect.Add(pressPos);
      } else if (selectMode.Get() == 2) {
        lasso.Add(planePos, kLassoStep);
        regionBox.Add(ray.origin);
        regionRect.Add(planePos);
      }
      break;
    default:
      // Other event types leave the region, the snaps and the constraint alone.
      return;
  }
  snaps.Clear();
  constraint.Clear();
}

const Ucs<double>* BEvent::ActiveUcs() const {
  const Constr<double>* c = constraint.Get();
  return c != nullptr && c->IsUcs() ? c->GetUcs() : nullptr;
}

V3 BEvent::GetSnapPos() {
  const Ucs<double>* ucs = ActiveUcs();
  EventSnaps<double>* result = snaps.Get();
  const PickHandle best = result != nullptr ? result->Best() : PickHandle();
  if (const EventPick* pick = best.Get()) {
    V3 p = pick->pos;
    // The ray is moved to start at the pick, so the projection works from the snapped point and
    // not from the cursor. A UCS is found only through a live constraint, which is why the
    // constraint is not tested again.
    if (ucs != nullptr) constraint.Get()->ProjectRay(p, nullptr, BRay3<double>{p, ray.direction}, viewType);
    return p;
  }
  const CSys<double> plane = ucs != nullptr ? ucs->GetCSys() : GetViewFrame();
  // A ray or plane normal of no length leaves the point at the ray origin.
  V3 p = ray.origin;
  IntersectRayPlane(plane, p, ray);
  return p;
}
