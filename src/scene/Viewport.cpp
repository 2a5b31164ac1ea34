/*
 * Projects world points and rays onto the view plane and builds labels, crosses and live
 * dimensions on that projection. PlaneCoords turns a point into plane coordinates, WorldToScreen
 * scales these to pixels, and the label methods pass the result on to DrawText2D, shifted by whole
 * pixels where asked. All of it reads the same view state, so a change of viewType or pixelSize
 * shifts every later result. For an angle, AngleArcEnds gives the ends that ArcPoints then spreads
 * into the drawn polyline.
 */
#include "scene/Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "geom/Solvers.h"
#include "geom/ViewAxis.h"
#include "scene/SnapSettings.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// Returns a reference so that the caller can overwrite the component; an axis other than 0 or 1
// gives z.
double& Coord(V3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

// The text buffer goes before the base's stream and self link.
Viewport::~Viewport() {
  text.Clear();
}

bool Viewport::PlaneCoords(V2& out, const V3& p) const {
  const V3& o = viewPlane.origin;
  V3 r = p - o;
  if (IsAxisView(viewType)) {
    out = AxisViewCoords(viewType, r);
    return true;
  }
  if (viewType != 6 && viewType != 7) return false;
  const V3& z = viewPlane.zAxis;
  const V3 start = viewType == 6 ? eyePoint : p;
  // View type 6 looks along the ray from the eye, type 7 straight down the plane's normal. With
  // the origin at 0, zAxis (0,0,1) and p = (3,4,5), type 7 has dz = -1 and a factor of -5 / -1 =
  // 5, so the hit is (3,4,0).
  const V3 dir = viewType == 6 ? Unit(p - eyePoint) : z * -1.0;
  const double dz = Dot(dir, z);
  // Exactly parallel only: a ray that grazes the plane still meets it.
  const V3 hit = dz != 0 ? start + dir * (Dot(o - start, z) / dz) : p;
  out = viewPlane.PlaneDir(hit - o);
  return true;
}

V2 Viewport::WorldToScreen(const V3& p) const {
  V2 uv{0, 0};
  PlaneCoords(uv, p);
  V2 s = uv / pixelSize;
  const Box2<double> box = GetPlaneBox();
  if (box.IsValid()) {
    // The plane's origin lands in the middle of the box. In a box of 800 by 600 pixels, a point 10
    // pixels above the origin gets x = 400 and y = 600 - (10 + 300) = 290.
    const double w = (box.max.x - box.min.x) / pixelSize;
    const double h = (box.max.y - box.min.y) / pixelSize;
    s.x += w / 2;
    s.y = h - (s.y + h / 2);
  }
  return s;
}

bool Viewport::GetHostViewValues(std::int64_t& a, std::int64_t& b) const {
  a = 0;
  b = 0;
  return false;
}

void Viewport::ProjectRayToViewPlane(BRay3<double>& out, const BRay3<double>& in) const {
  const CSys<double>& f = viewPlane;
  if (viewType == 7) {
    // Dividing by the squared length keeps the foot right for a normal that is not of unit length;
    // a zero normal leaves the point where it is.
    const double zz = Dot(f.zAxis, f.zAxis);
    auto onPlane = [&](const V3& q) {
      return zz == 0 ? q : q - f.zAxis * (Dot(q - f.origin, f.zAxis) / zz);
    };
    out.origin = onPlane(in.origin);
    out.direction = Unit(onPlane(in.origin + in.direction) - out.origin);
  } else if (viewType == 6) {
    // An eye ray of no length leaves its hit at the ray point itself.
    const V3 a = in.origin, b = in.origin + in.direction;
    V3 ha = a, hb = b;
    IntersectRayPlane(f, ha, BRay3<double>{eyePoint, Unit(a - eyePoint)});
    IntersectRayPlane(f, hb, BRay3<double>{eyePoint, Unit(b - eyePoint)});
    out.origin = ha;
    out.direction = Unit(hb - ha);
  } else if (viewType >= 0 && viewType <= 5) {
    out = in;
    // The remainder pairs opposite views: types 0 and 3 drop x, 1 and 4 drop y, 2 and 5 drop z.
    // The direction is normalised only afterwards, since dropping a component shortens it.
    Coord(out.origin, viewType % 3) = 0;
    Coord(out.direction, viewType % 3) = 0;
    out.direction = Unit(out.direction);
  }
}

void Viewport::DrawLabel3DAt(const V3& p, const char* label, int anchor) {
  DrawText2D(WorldToScreen(p), anchor, label, 0, 4);
}

void Viewport::DrawLabelOnPlane(const V2& uv, const char* label, int anchor) {
  const CSys<double>& f = viewPlane;
  DrawLabel3DAt(f.origin + f.xAxis * uv.x + f.yAxis * uv.y, label, anchor);
}

void Viewport::DrawLabelAbove(const V3& p, int pixels, const char* label) {
  V2 s = WorldToScreen(p);
  s.y -= pixels;
  DrawText2D(s, 8, label, 0, 4);
}

void Viewport::DrawLabelRight(const V3& p, int pixels, const char* label) {
  V2 s = WorldToScreen(p);
  s.x += pixels;
  DrawText2D(s, 8, label, 0, 4);
}

void Viewport::DrawCross(const V3& p, int pixels, const CSys<double>& frame, int colour) {
  // The arm is a world length, so the cross keeps its pixel size at any zoom; unit axes keep the
  // scale of the frame out of it.
  const double l = pixels * GetPixelSize();
  for (const V3& axis : {Unit(frame.xAxis), Unit(frame.yAxis)})
    DrawLine3D(p + axis * l, p - axis * l, colour);
}

double Viewport::GetTolerance() const {
  return pixelSize * 0.01;
}

double Viewport::GetGripRadius() const {
  return pixelSize * ReadSnapSettings().gripPix;
}

double Viewport::GetSnapRadius() const {
  return pixelSize * ReadSnapSettings().snapPix;
}

bool Viewport::DrawDistance(const V3& a, const V3& b, const V3* side) {
  if (IsAxisView(viewType)) {
    // A segment can be long in space and still show as a single point, so this test measures in
    // the plane and not in 3D.
    const V2 d = viewPlane.PlanePoint(a) - viewPlane.PlanePoint(b);
    if (std::sqrt(d.x * d.x + d.y * d.y) < kDimEndOnSlack) return false;
  }
  const V3 ab = b - a;
  const double h = Length(ab);
  if (h < kDimPointSlack) return false;
  V3 at = (a + b) * 0.5;
  if (side != nullptr) {
    // The divisor cannot be zero here, as coincident points have already returned. For a =
    // (0,0,0), b = (10,0,0) and side (4,3,0), t is 0.4 and away is (0,-3,0), so the label moves
    // from (5,0,0) towards negative y.
    const double t = std::clamp(Dot(*side - a, ab) / Dot(ab, ab), 0.0, 1.0);
    // A side point on the segment is no side: its foot differs from it only
    // by rounding, which must not turn into a full offset.
    const V3 away = a + ab * t - *side;
    if (Length(away) >= kDimPointSlack) at += Unit(away) * (25 * GetPixelSize());
  }
  DrawLabel3DAt(at, FormatDistance(h), 8);
  return true;
}

double Viewport::AngleArcEnds(const V3& a, const V3& v, const V3& b, V3& label, V3& start,
                              V3& end) {
  const V3 u = a - v, w = b - v;
  const double lu = Length(u), lw = Length(w);
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. acos never
  // goes below 0, which leaves -1 free as the mark for no angle.
  const double angle =
      lu * lw != 0 ? std::acos(std::clamp(Dot(u, w) / (lu * lw), -1.0, 1.0)) : -1.0;
  // Legs of 5 and 10 give r = 5 / 2.5 = 2, so the arc stays within the shorter leg.
  const double r = std::min(lu, lw) / 2.5;
  start = v + Unit(u) * r;
  end = v + Unit(w) * r;
  label = v + Unit((start + end) * 0.5 - v) * (r / 1.75);
  return angle;
}

void Viewport::ArcPoints(const V3& centre, const V3& start, const V3& end, V3 (&out)[9]) {
  const V3 a = Unit(start - centre), b = Unit(end - centre);
  const double rho = Length(start - centre);
  // The sum of two unit vectors points halfway between them. For a right angle m4 lies at 45
  // degrees, m2 at 22.5 and the first odd entry at 11.25.
  const V3 m4 = Unit(a + b);
  const V3 m2 = Unit(a + m4), m6 = Unit(b + m4);
  const V3 dirs[9] = {a, Unit(a + m2), m2, Unit(m2 + m4), m4, Unit(m4 + m6), m6, Unit(b + m6), b};
  for (int k = 0; k < 9; ++k) out[k] = centre + dirs[k] * rho;
}

void Viewport::DrawAngle(const V3& a, const V3& v, const V3& b, int colour) {
  V3 label, s, e;
  const double angle = AngleArcEnds(a, v, b, label, s, e);
  if (angle < 0) return;
  V3 p[9];
  ArcPoints(v, s, e, p);
  for (int k = 0; k < 8; ++k) DrawLine3D(p[k], p[k + 1], colour);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", angle * 180 / std::numbers::pi);
  DrawLabel3D(label, buf);
}
