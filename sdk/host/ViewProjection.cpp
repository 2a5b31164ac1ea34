/*
 * Maps points between world and screen, clips segments to the frame and builds the default
 * cameras. Depth along the camera's third axis travels in the screen point's z, which is what lets
 * a screen point be mapped back. Perspective scales by focal over depth, the other projections by
 * a constant zoom. The two mappings undo each other only for an orthonormal camera, which is why
 * cameras can be tested for that.
 */
#include "ViewProjection.h"

#include <cmath>

#include "cinema/HostIds.h"

namespace headless {

namespace {

double Dot(const maxon::HVec3& a, const maxon::HVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

maxon::HVec3 Sub(const maxon::HVec3& a, const maxon::HVec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

bool ViewProjection::IsPerspective() const {
  return projection == cinema::kProjectionPerspective;
}

maxon::HVec3 ViewProjection::WorldToScreen(const maxon::HVec3& world) const {
  const maxon::HVec3 d = Sub(world, camera.off);
  const double a1 = Dot(d, camera.v1);
  const double a2 = Dot(d, camera.v2);
  const double a3 = Dot(d, camera.v3);
  const double cx = width * 0.5;
  const double cy = height * 0.5;
  if (IsPerspective()) {
    // The camera plane has no image; its points go to the centre.
    if (a3 == 0.0) return {cx, cy, 0.0};
    // The y term is subtracted because screen y grows downwards. With an 800 by 600 frame and
    // focal 1000, camera coordinates (100, 50, 500) land at (600, 200). Points behind the camera
    // are projected too, and the negative z is the caller's sign of it.
    return {cx + focal * a1 / a3, cy - focal * a2 / a3, a3};
  }
  return {cx + zoom * a1, cy - zoom * a2, a3};
}

maxon::HVec3 ViewProjection::ScreenToWorld(const maxon::HVec3& screen) const {
  const double cx = width * 0.5;
  const double cy = height * 0.5;
  double a1;
  double a2;
  const double a3 = screen.z;
  if (IsPerspective()) {
    // Undoes the perspective division: x = 600 at depth 500 gives 200 * 500 / 1000 = 100. At depth
    // 0 each screen point maps to the camera's origin.
    a1 = (screen.x - cx) * a3 / focal;
    a2 = -(screen.y - cy) * a3 / focal;
  } else {
    a1 = (screen.x - cx) / zoom;
    a2 = -(screen.y - cy) / zoom;
  }
  const maxon::HMatrix& m = camera;
  return {m.off.x + a1 * m.v1.x + a2 * m.v2.x + a3 * m.v3.x,
          m.off.y + a1 * m.v1.y + a2 * m.v2.y + a3 * m.v3.y,
          m.off.z + a1 * m.v1.z + a2 * m.v2.z + a3 * m.v3.z};
}

double ViewProjection::PixelSize(double depth) const {
  return IsPerspective() ? depth / focal : 1.0 / zoom;
}

double ViewProjection::PixelsPerUnit(const maxon::HVec3& world) const {
  if (!IsPerspective()) return zoom;
  const double a3 = Dot(Sub(world, camera.off), camera.v3);
  // A point on or behind the camera plane has no usable scale and gets 0, which also avoids
  // dividing by zero.
  return a3 > 0.0 ? focal / a3 : 0.0;
}

bool ViewProjection::IsVisible(double x, double y) const {
  // The far edges count as visible here, although the last pixel column is width - 1.
  return x >= 0.0 && x <= width && y >= 0.0 && y <= height;
}

bool ViewProjection::Clip(maxon::HVec3* a, maxon::HVec3* b) const {
  // Depth 0 is the screen itself (2D drawing); only what lies behind the
  // camera is dropped.
  if (IsPerspective() && (a->z < 0.0 || b->z < 0.0)) return false;
  const double dx = b->x - a->x;
  const double dy = b->y - a->y;
  const double dz = b->z - a->z;
  double t0 = 0.0;
  double t1 = 1.0;
  // p t <= q for each frame edge.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a->x, width - a->x, a->y, height - a->y};
  for (int i = 0; i < 4; ++i) {
    if (!(std::isfinite(p[i]) && std::isfinite(q[i]))) return false;
    // The segment runs parallel to this edge, so it is wholly inside or outside it, and dividing
    // by p is impossible.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Negative p means the segment enters across this edge and can only raise t0; positive p means
    // it leaves and can only lower t1.
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are measured from the old start. The points are written only here, so a rejected
  // segment stays unchanged.
  const maxon::HVec3 start = *a;
  if (t1 < 1.0) *b = {start.x + t1 * dx, start.y + t1 * dy, start.z + t1 * dz};
  if (t0 > 0.0) *a = {start.x + t0 * dx, start.y + t0 * dy, start.z + t0 * dz};
  return true;
}

maxon::HMatrix DefaultCamera(std::int32_t projection) {
  maxon::HMatrix m;
  switch (projection) {
    case cinema::kProjectionRight:
      m.v1 = {0, 0, 1};
      m.v2 = {0, 1, 0};
      m.v3 = {-1, 0, 0};
      break;
    case cinema::kProjectionTop:
      m.v1 = {1, 0, 0};
      m.v2 = {0, 0, 1};
      m.v3 = {0, -1, 0};
      break;
    case cinema::kProjectionBack:
      m.v1 = {-1, 0, 0};
      m.v2 = {0, 1, 0};
      m.v3 = {0, 0, -1};
      break;
    case cinema::kProjectionLeft:
      m.v1 = {0, 0, -1};
      m.v2 = {0, 1, 0};
      m.v3 = {1, 0, 0};
      break;
    case cinema::kProjectionBottom:
      m.v1 = {1, 0, 0};
      m.v2 = {0, 0, -1};
      m.v3 = {0, 1, 0};
      break;
    default:  // perspective, parallel and front look along +z
      break;
  }
  // Backing off along the view direction puts the world origin at depth 1000; the top view looks
  // along -y and so stands at y = 1000.
  m.off = {-1000.0 * m.v3.x, -1000.0 * m.v3.y, -1000.0 * m.v3.z};
  return m;
}

bool IsOrthonormal(const maxon::HMatrix& m) {
  const double e = 1e-9;
  const maxon::HVec3* axes[3] = {&m.v1, &m.v2, &m.v3};
  for (int i = 0; i < 3; ++i) {
    for (int j = i; j < 3; ++j) {
      const double expected = i == j ? 1.0 : 0.0;
      const double d = Dot(*axes[i], *axes[j]);
      // The negated comparison refuses NaN too. Handedness is not tested, so mirrored axes pass.
      if (!(std::fabs(d - expected) <= e)) return false;
    }
  }
  return std::isfinite(m.off.x) && std::isfinite(m.off.y) && std::isfinite(m.off.z);
}

}  // namespace headless
