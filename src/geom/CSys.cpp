#include "geom/CSys.h"

#include <cmath>

#include "geom/Solvers.h"

template <class T>
bool CSys<T>::FromTriangle(CSys& frame, const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2) {
  frame.origin = p0;
  Vec3<T> x;
  if (!NormalAndChord(frame.zAxis, x, p0, p1, p2, T(0.001))) {
    frame = CSys();
    return false;
  }
  frame.xAxis = x;
  frame.yAxis = Unit(Cross(frame.xAxis, frame.zAxis));
  return true;
}

template class CSys<double>;

namespace {
// A 3x3 part whose determinant is at most this fraction of the product of
// its axis lengths is singular (dimensionless; about 2^-40: axes within
// 1e-12 rad of a common plane).
constexpr double kSingularAxes = 1e-12;
}  // namespace

bool ReciprocalAxes(const CSys<double>& frame, CSys<double>& out) {
  const Vec3<double>& x = frame.xAxis;
  const Vec3<double>& y = frame.yAxis;
  const Vec3<double>& z = frame.zAxis;
  // Rows of the inverse: the reciprocal axes y*z, z*x, x*y over the
  // determinant.
  const Vec3<double> r0 = Cross(y, z);
  const Vec3<double> r1 = Cross(z, x);
  const Vec3<double> r2 = Cross(x, y);
  const double det = Dot(x, r0);
  const double scale = Length(x) * Length(y) * Length(z);
  if (!std::isfinite(det) || !std::isfinite(scale) || !(std::fabs(det) > kSingularAxes * scale))
    return false;
  const Vec3<double> a = r0 / det, b = r1 / det, c = r2 / det;
  CSys<double> inv({a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}, {0, 0, 0});
  const Vec3<double> o = inv.ToGlobalDir(frame.origin);
  inv.origin = Vec3<double>{-o.x, -o.y, -o.z};
  out = inv;
  return true;
}

namespace {
// How far an axis may be from unit length, or two axes from orthogonal, for
// the frame to be used by its dot products.
constexpr double kOrthonormalTol = 1e-12;

bool IsOrthonormal(const CSys<double>& f) {
  auto near = [](double v, double want) { return std::fabs(v - want) <= kOrthonormalTol; };
  return near(Dot(f.xAxis, f.xAxis), 1) && near(Dot(f.yAxis, f.yAxis), 1) &&
         near(Dot(f.zAxis, f.zAxis), 1) && near(Dot(f.xAxis, f.yAxis), 0) &&
         near(Dot(f.yAxis, f.zAxis), 0) && near(Dot(f.zAxis, f.xAxis), 0);
}
}  // namespace

bool IntoFrame(const CSys<double>& frame, CSys<double>& out) {
  if (!IsOrthonormal(frame)) return ReciprocalAxes(frame, out);
  const Vec3<double>& x = frame.xAxis;
  const Vec3<double>& y = frame.yAxis;
  const Vec3<double>& z = frame.zAxis;
  const Vec3<double> o = frame.ToLocalDir(frame.origin);
  out = CSys<double>({x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}, {-o.x, -o.y, -o.z});
  return true;
}

CSys<double> ChainFrames(const CSys<double>& first, const CSys<double>& second) {
  return CSys<double>(second.ToGlobalDir(first.xAxis), second.ToGlobalDir(first.yAxis),
                      second.ToGlobalDir(first.zAxis), second.ToGlobal(first.origin));
}
