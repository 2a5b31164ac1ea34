#pragma once
// Small B-spline fixtures for the algorithm and segment tests, with their
// evaluation by the de Boor reference.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/BSpline.h"
#include "geom/DeBoorRef.h"
#include "geom/Seg3.h"

using V3 = Vec3<double>;

// Points and knots of one curve.
struct Spline {
  std::string name;
  PntArray<double> pts;
  BKnot<double> knots;

  Spline() = default;
  Spline(std::string n, int p, const std::vector<double>& k, const std::vector<V3>& points)
      : name(std::move(n)) {
    for (double x : k) knots.Add(x);
    knots.degree = p;
    pts.SetCount(static_cast<int>(points.size()));
    for (int i = 0; i < pts.GetCount(); ++i) pts[i].SetFree(points[i]);
  }
  Spline(const Spline& o) : name(o.name), pts(o.pts), knots(o.knots) {}

  double Start() const { return knots.StartParam(); }
  double End() const { return knots.EndParam(); }

  V3 At(double t) const { return At(pts, knots, t); }

  static V3 At(const PntArray<double>& pts, const BKnot<double>& knots, double t) {
    std::vector<deboor::Pt> ref;
    for (const PntPos<double>& r : pts) ref.push_back({r.pos.x, r.pos.y, r.pos.z});
    deboor::Pt p = deboor::Point({knots.begin(), knots.end()}, ref, knots.degree, t);
    return {p[0], p[1], p[2]};
  }

  // 1e-12 x (1 + size of the control box).
  double Tol() const {
    Box3<double> box;
    BoundsOfPoints(box, pts);
    return 1e-12 * (1 + Length(box.max - box.min));
  }
};

// Largest distance between f(t) and g(t) over n + 1 samples of [t0, t1].
template <class F, class G>
double MaxGap(F f, G g, double t0, double t1, int n = 64) {
  double worst = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    worst = std::max(worst, Length(f(t) - g(t)));
  }
  return worst;
}

// Periodic curve of degree p over m unique points (m + p references, the
// last p repeating the first p), range [0, 1].
inline Spline PeriodicSpline(const std::string& name, int p, const std::vector<V3>& unique) {
  const int m = static_cast<int>(unique.size());
  BKnot<double> k;
  k.Init(p, true, m + p);
  std::vector<V3> pts = unique;
  for (int i = 0; i < p; ++i) pts.push_back(unique[i]);
  return Spline(name, k.degree, {k.begin(), k.end()}, pts);
}

// Clamped fixtures of degree 1 to 3 with interior and repeated knots.
inline std::vector<Spline> ClampedFixtures() {
  return {
      Spline("line3", 1, {0, 0, 0.4, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}}),
      Spline("quad", 2, {0, 0, 0, 0.3, 0.6, 1, 1, 1},
             {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 1, 1}, {5, 0, -1}}),
      Spline("bezier", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {3, 0, 2}}),
      Spline("cubic", 3, {0, 0, 0, 0, 0.25, 0.5, 0.8, 1, 1, 1, 1},
             {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 3, 1}, {5, 1, 0}, {6, 0, 2}, {7, 2, 2}}),
      Spline("repeated", 3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1},
             {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 3, 1}, {5, 1, 0}, {6, 0, 2}}),
  };
}

inline std::vector<Spline> PeriodicFixtures() {
  return {
      PeriodicSpline("periodic2", 2, {{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {1, 3, 1}, {-1, 1, 0}}),
      PeriodicSpline("periodic3", 3,
                     {{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {2, 4, 1}, {0, 3, 0}, {-1, 1, 1}}),
  };
}

// The knot values in order.
inline std::vector<double> Values(const BKnot<double>& k) {
  return {k.begin(), k.end()};
}

// A segment's point at t, as a value.
inline V3 At(const Seg3<double>& s, double t) {
  V3 p;
  s.PointAt(p, t);
  return p;
}

// The curve as a B-spline segment with its bounds.
inline std::unique_ptr<BSeg3<double>> MakeBSeg(const Spline& s) {
  auto b = std::make_unique<BSeg3<double>>();
  b->points.Copy(s.pts);
  b->knots.Assign(s.knots);
  b->UpdateBounds();
  return b;
}
