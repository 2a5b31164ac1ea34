/*
 * Evaluates cubic Bezier pieces in the parameter plane and finds where one first reaches a given u
 * or v. SolveU and SolveV reduce one coordinate to a cubic whose root FirstRoot brackets and
 * bisects, then evaluate the other coordinate there.
 */
#include "surface/TrimCur.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kSolveSlack = 1e-10;
// Halving a range of length 1 this often leaves about 6e-8.
constexpr int kBisections = 24;

// The coordinate of the piece minus value as a cubic in power form.
struct Cubic {
  double a, b, c, d;
  double At(double t) const { return ((a * t + b) * t + c) * t + d; }
};

// Coordinates 0, 1, 2, 3 with value 1.5 give 3t - 1.5, whose root is 0.5.
Cubic PowerForm(double p0, double p1, double p2, double p3, double value) {
  return {-p0 + 3 * p1 - 3 * p2 + p3, 3 * p0 - 6 * p1 + 3 * p2, -3 * p0 + 3 * p1, p0 - value};
}

// The first root in [from, to] over the monotone stretches between the
// stationary points.
bool FirstRoot(const Cubic& f, double from, double to, double& t) {
  // Written negated so that NaN bounds are refused too.
  if (!(from <= to)) return false;
  // Room for both bounds and at most two stationary points.
  double ends[4] = {from, to, to, to};
  int n = 1;
  const double qa = 3 * f.a, qb = 2 * f.b, qc = f.c;
  const double disc = qb * qb - 4 * qa * qc;
  double roots[2];
  int r = 0;
  if (std::fabs(qa) > kSolveSlack && disc > 0) {
    const double s = std::sqrt(disc);
    roots[r++] = (-qb - s) / (2 * qa);
    roots[r++] = (-qb + s) / (2 * qa);
    if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
  } else if (std::fabs(qb) > kSolveSlack) {
    roots[r++] = -qc / qb;
  }
  for (int i = 0; i < r; ++i)
    if (roots[i] > from && roots[i] < to) ends[n++] = roots[i];
  ends[n] = to;
  if (std::fabs(f.At(from)) <= kSolveSlack) {
    t = from;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    double lo = ends[i], hi = ends[i + 1];
    double flo = f.At(lo);
    const double fhi = f.At(hi);
    if (std::fabs(flo) <= kSolveSlack) {
      t = lo;
      return true;
    }
    if (std::fabs(fhi) <= kSolveSlack) {
      t = hi;
      return true;
    }
    // Equal signs at both ends of a monotone stretch rule out a root in it.
    if ((flo < 0) == (fhi < 0)) continue;
    for (int k = 0; k < kBisections; ++k) {
      const double mid = 0.5 * (lo + hi);
      const double fm = f.At(mid);
      if (std::fabs(fm) <= kSolveSlack) {
        lo = hi = mid;
        break;
      }
      if ((fm < 0) == (flo < 0)) {
        lo = mid;
        flo = fm;
      } else {
        hi = mid;
      }
    }
    t = 0.5 * (lo + hi);
    return true;
  }
  return false;
}

}  // namespace

Vec2<double> Bezier2::PointAt(double t) const {
  // The ends return the control points exactly, without rounding.
  if (t == 0) return p[0];
  if (t == 1) return p[3];
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
          b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// On false, t and at stay untouched; on success at.x is value itself, not a re-evaluation.
bool Bezier2::SolveU(double value, double& t, Vec2<double>& at, double from, double to) const {
  if (!FirstRoot(PowerForm(p[0].x, p[1].x, p[2].x, p[3].x, value), from, to, t)) return false;
  at = {value, PointAt(t).y};
  return true;
}

bool Bezier2::SolveV(double value, double& t, Vec2<double>& at, double from, double to) const {
  if (!FirstRoot(PowerForm(p[0].y, p[1].y, p[2].y, p[3].y, value), from, to, t)) return false;
  at = {PointAt(t).x, value};
  return true;
}
