#include "scene/Viewport.h"

#include <cmath>

#include "geom/Solvers.h"
#include "geom/ViewAxis.h"
#include "scene/SnapSettings.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

double& Coord(V3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

V3 Unit(const V3& d) {
  const double l = Length(d);
  return l > 0 ? d / l : V3{0, 0, 0};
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
