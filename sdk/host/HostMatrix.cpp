/*
 * Affine matrix arithmetic on an offset and three axis vectors, the axes being the columns of the
 * linear part. Apply moves a point, Compose chains two matrices, Invert undoes one and TurnAxes
 * rotates the axes in place. Nothing is shared between calls, and Compose uses Apply for its
 * offset.
 */
#include "headless/HostMatrix.h"

#include <cmath>
#include <initializer_list>

namespace headless {

namespace {

bool Finite(const maxon::HVec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

maxon::HVec3 Cross(const maxon::HVec3& a, const maxon::HVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const maxon::HVec3& a, const maxon::HVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Sine and cosine with exact values at the quarter turns, so that turned
// frames stay exact where a user expects them to.
void SinCos(double degrees, double* s, double* c) {
  const double quarters = degrees / 90.0;
  // The size limit keeps the cast to long long in range; infinities and NaN fail this test and go
  // through the library functions.
  if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e15) {
    const long long q = static_cast<long long>(quarters);
    // The second modulo folds negative turns into 0 to 3: -90 degrees gives q = -1, then k = 3, so
    // sine -1 and cosine 0.
    const int k = static_cast<int>(((q % 4) + 4) % 4);
    static const double kSin[4] = {0.0, 1.0, 0.0, -1.0};
    static const double kCos[4] = {1.0, 0.0, -1.0, 0.0};
    *s = kSin[k];
    *c = kCos[k];
    return;
  }
  const double r = degrees * 3.14159265358979323846 / 180.0;
  *s = std::sin(r);
  *c = std::cos(r);
}

}  // namespace

maxon::HVec3 Apply(const maxon::HMatrix& m, const maxon::HVec3& p) {
  return {m.off.x + p.x * m.v1.x + p.y * m.v2.x + p.z * m.v3.x,
          m.off.y + p.x * m.v1.y + p.y * m.v2.y + p.z * m.v3.y,
          m.off.z + p.x * m.v1.z + p.y * m.v2.z + p.z * m.v3.z};
}

// The result applies b first and then a, so a parent's matrix goes on the left. Axes are
// directions and take only a's linear part, while b's offset is a point and takes a's offset too.
maxon::HMatrix Compose(const maxon::HMatrix& a, const maxon::HMatrix& b) {
  auto axis = [&](const maxon::HVec3& v) {
    return maxon::HVec3{v.x * a.v1.x + v.y * a.v2.x + v.z * a.v3.x,
                        v.x * a.v1.y + v.y * a.v2.y + v.z * a.v3.y,
                        v.x * a.v1.z + v.y * a.v2.z + v.z * a.v3.z};
  };
  maxon::HMatrix m;
  m.off = Apply(a, b.off);
  m.v1 = axis(b.v1);
  m.v2 = axis(b.v2);
  m.v3 = axis(b.v3);
  return m;
}

// Works for scaled and sheared axes, not only rotations. With v1 = (2, 0, 0), the other axes unit
// and off = (10, 0, 0), the determinant is 2, the inverse v1 is (0.5, 0, 0) and its offset is (-5,
// 0, 0).
bool Invert(const maxon::HMatrix& m, maxon::HMatrix* out) {
  if (!Finite(m.off) || !Finite(m.v1) || !Finite(m.v2) || !Finite(m.v3)) return false;
  // The rows of the inverse axes are the cross products of the columns.
  const maxon::HVec3 r1 = Cross(m.v2, m.v3);
  const maxon::HVec3 r2 = Cross(m.v3, m.v1);
  const maxon::HVec3 r3 = Cross(m.v1, m.v2);
  const double det = Dot(m.v1, r1);
  if (det == 0.0 || !std::isfinite(det)) return false;
  auto scaled = [det](const maxon::HVec3& v) {
    return maxon::HVec3{v.x / det, v.y / det, v.z / det};
  };
  const maxon::HVec3 a = scaled(r1);
  const maxon::HVec3 b = scaled(r2);
  const maxon::HVec3 c = scaled(r3);
  maxon::HMatrix inv;
  // a, b and c are rows, so each column gathers one component from all three.
  inv.v1 = {a.x, b.x, c.x};
  inv.v2 = {a.y, b.y, c.y};
  inv.v3 = {a.z, b.z, c.z};
  inv.off = {-Dot(a, m.off), -Dot(b, m.off), -Dot(c, m.off)};
  // Dividing by a tiny determinant can overflow. Since out is written last, a failure leaves it
  // untouched and it may point to m itself.
  if (!Finite(inv.off) || !Finite(inv.v1) || !Finite(inv.v2) || !Finite(inv.v3)) return false;
  *out = inv;
  return true;
}

// Turns about the fixed x (0), y (1) or z (any other value) axis and leaves the offset alone. For
// axis 2 and 90 degrees, (1, 0, 0) becomes (0, 1, 0).
void TurnAxes(maxon::HMatrix* m, int axis, double degrees) {
  double s = 0.0;
  double c = 1.0;
  SinCos(degrees, &s, &c);
  auto turn = [&](maxon::HVec3& v) {
    const maxon::HVec3 w = v;
    switch (axis) {
      case 0:
        v = {w.x, c * w.y - s * w.z, s * w.y + c * w.z};
        break;
      case 1:
        v = {c * w.x + s * w.z, w.y, -s * w.x + c * w.z};
        break;
      default:
        v = {c * w.x - s * w.y, s * w.x + c * w.y, w.z};
        break;
    }
  };
  turn(m->v1);
  turn(m->v2);
  turn(m->v3);
  // No negative zeros: a quarter turn prints as the user wrote it.
  for (maxon::HVec3* v : {&m->v1, &m->v2, &m->v3}) {
    // Adding +0.0 turns -0.0 into +0.0 and changes no other value.
    v->x += 0.0;
    v->y += 0.0;
    v->z += 0.0;
  }
}

}  // namespace headless
