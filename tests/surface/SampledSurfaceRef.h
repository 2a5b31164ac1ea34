#pragma once
// A brute-force view of a freeform surface for the query tests and
// benchmarks: the surface sampled on a parameter grid (a fixed number of
// samples per knot span and direction), the nearest sample by a linear
// scan, and a ray against the sample triangles (two per grid cell) by a
// plain ray/triangle test. Plain std containers only: nothing here shares
// code with the patch tree it checks.
#include <array>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "surface/GSur.h"

namespace sampledref {

using Pt = std::array<double, 3>;

struct Samples {
  int nu = 0;
  int nv = 0;
  // Row-major over (i along U, j along V): index i * nv + j.
  std::vector<Pt> pts;
  std::vector<double> us;
  std::vector<double> vs;
};

// The parameters of a direction: perSpan steps over every non-empty span,
// then the range's end.
inline std::vector<double> Params(const BKnot<double>& k, int perSpan) {
  std::vector<double> out;
  const int p = k.degree;
  for (int s = p; s + 1 < k.GetCount() - p; ++s) {
    const double a = k[s], b = k[s + 1];
    if (!(b > a)) continue;
    for (int i = 0; i < perSpan; ++i) out.push_back(a + (b - a) * i / perSpan);
  }
  out.push_back(k.EndParam());
  return out;
}

inline Samples Sample(const GSur& s, int perSpan) {
  Samples out;
  out.us = Params(s.knotU, perSpan);
  out.vs = Params(s.knotV, perSpan);
  out.nu = static_cast<int>(out.us.size());
  out.nv = static_cast<int>(out.vs.size());
  out.pts.reserve(out.us.size() * out.vs.size());
  for (double u : out.us)
    for (double v : out.vs) {
      Vec3<double> p{0, 0, 0};
      s.PointAt(p, u, v);
      out.pts.push_back({p.x, p.y, p.z});
    }
  return out;
}

inline double Dist2(const Pt& a, const Pt& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The index of the sample nearest q and its distance.
inline int Nearest(const std::vector<Pt>& pts, const Pt& q, double& dist) {
  int best = -1;
  double d2 = DBL_MAX;
  for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
    const double e = Dist2(pts[i], q);
    if (e < d2) {
      d2 = e;
      best = i;
    }
  }
  dist = std::sqrt(d2);
  return best;
}

// Moeller-Trumbore: the ray parameter of the hit with triangle a, b, c.
inline bool RayTriangle(const Pt& o, const Pt& d, const Pt& a, const Pt& b, const Pt& c,
                        double& t) {
  const Pt e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const Pt e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const Pt p{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
  const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-300) return false;
  const double inv = 1 / det;
  const Pt s{o[0] - a[0], o[1] - a[1], o[2] - a[2]};
  const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
  if (u < 0 || u > 1) return false;
  const Pt q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
  if (v < 0 || u + v > 1) return false;
  t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
  return true;
}

// The nearest hit (smallest t >= 0) of the ray o + t d with the sample
// triangles; false when none.
inline bool RayHit(const Samples& s, const Pt& o, const Pt& d, Pt& hit) {
  double best = DBL_MAX;
  for (int i = 0; i + 1 < s.nu; ++i)
    for (int j = 0; j + 1 < s.nv; ++j) {
      const Pt& a = s.pts[i * s.nv + j];
      const Pt& b = s.pts[(i + 1) * s.nv + j];
      const Pt& c = s.pts[(i + 1) * s.nv + j + 1];
      const Pt& e = s.pts[i * s.nv + j + 1];
      double t = 0;
      if (RayTriangle(o, d, a, b, c, t) && t >= 0 && t < best) best = t;
      if (RayTriangle(o, d, a, c, e, t) && t >= 0 && t < best) best = t;
    }
  if (best == DBL_MAX) return false;
  hit = {o[0] + best * d[0], o[1] + best * d[1], o[2] + best * d[2]};
  return true;
}

// The nearest point of the surface to q: the nearest sample, then a
// compass search on the parameters (PointAt only, steps halved down to
// 1e-14 of the range) that keeps every move bringing the point nearer.
// Answers the distance; u and v take the parameters.
inline double NearestFoot(const GSur& s, const Samples& samples, const Pt& q, double& u,
                          double& v) {
  double d = 0;
  const int k = Nearest(samples.pts, q, d);
  u = samples.us[k / samples.nv];
  v = samples.vs[k % samples.nv];
  const double u0 = s.knotU.StartParam(), u1 = s.knotU.EndParam();
  const double v0 = s.knotV.StartParam(), v1 = s.knotV.EndParam();
  auto dist2 = [&](double a, double b) {
    Vec3<double> p{0, 0, 0};
    s.PointAt(p, a, b);
    return Dist2({p.x, p.y, p.z}, q);
  };
  double best = dist2(u, v);
  double step = 2.0 / std::max(samples.nu, samples.nv);
  while (step > 1e-14) {
    bool moved = false;
    const double moves[4][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}};
    for (const auto& m : moves) {
      const double a = std::clamp(u + m[0] * (u1 - u0), u0, u1);
      const double b = std::clamp(v + m[1] * (v1 - v0), v0, v1);
      const double e = dist2(a, b);
      if (e < best) {
        best = e;
        u = a;
        v = b;
        moved = true;
      }
    }
    if (!moved) step /= 2;
  }
  return std::sqrt(best);
}

}  // namespace sampledref
