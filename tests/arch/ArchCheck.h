#pragma once
// Checks the floor and walls tests share: sampled geometry of result
// elements, compared with references computed from the plans.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "element/BaseCurve.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/Seg3.h"
#include "support/PolygonRef.h"

namespace archcheck {

using V3 = Vec3<double>;

inline V3 At(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

// The loop of edge loop l of e sampled (n steps per curved segment) and
// dropped onto the plane normal to coordinate drop (0 x, 1 y, 2 z): the
// other two coordinates in order.
inline testref::Loop2 SampledLoop(const Element& e, std::int32_t l, int n = 256, int drop = 2) {
  testref::Loop2 out;
  for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
    const Seg3<double>* s = e.GetEdgeSeg(EdgTopo{0, l, k});
    if (s == nullptr) continue;
    const int steps = s->IsLine() ? 1 : n;
    for (int i = 0; i < steps; ++i) {
      const V3 p = At(*s, s->StartParam() + (s->EndParam() - s->StartParam()) * i / steps);
      const double c[3] = {p.x, p.y, p.z};
      out.push_back({c[drop == 0 ? 1 : 0], c[drop == 2 ? 1 : 2]});
    }
  }
  return out;
}

// The xy area a flat face or a closed curve encloses (loops summed with
// their signs, then the magnitude).
inline double XyArea(const Element& e) {
  double a = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) a += testref::SignedArea(SampledLoop(e, l));
  return std::fabs(a);
}

inline double SignedXyArea(const Element& e) {
  double a = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) a += testref::SignedArea(SampledLoop(e, l));
  return a;
}

inline V3 Normal(const Element& e) {
  V3 n{0, 0, 0};
  if (IsFlatType(e.GetTypeId()) || IsFreeformType(e.GetTypeId()))
    static_cast<const Surface&>(e).GetNormal(n);
  return n;
}

// Lowest and highest z over every edge end and mid point.
inline void ZRange(const Element& e, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* s = e.GetEdgeSeg(EdgTopo{0, l, k});
      if (s == nullptr) continue;
      for (double t : {s->StartParam(), 0.5 * (s->StartParam() + s->EndParam()), s->EndParam()}) {
        const V3 p = At(*s, t);
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
      }
    }
}

// An edge by its end points in either order, and its mid point for a
// curved one, on a grid of 1e-7.
using EdgeKey = std::tuple<long long, long long, long long, long long, long long, long long,
                           long long, long long, long long>;
inline long long Q(double v) {
  return std::llround(v * 1e7);
}
inline EdgeKey KeyOf(const Seg3<double>& s) {
  V3 a = At(s, s.StartParam()), b = At(s, s.EndParam());
  if (std::make_tuple(Q(b.x), Q(b.y), Q(b.z)) < std::make_tuple(Q(a.x), Q(a.y), Q(a.z)))
    std::swap(a, b);
  const V3 m = s.IsLine() ? V3{0, 0, 0} : At(s, 0.5 * (s.StartParam() + s.EndParam()));
  return {Q(a.x), Q(a.y), Q(a.z), Q(b.x), Q(b.y), Q(b.z), Q(m.x), Q(m.y), Q(m.z)};
}

// The number of edges of the surfaces that lie on other than exactly two
// faces' edges.
inline int UnpairedEdges(const Nurbs& m) {
  std::map<EdgeKey, int> count;
  for (const Element* e : m.elements) {
    if (e == nullptr || e->GetTypeId() <= kTypeNurbsCurve) continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k)
        if (const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{0, l, k})) ++count[KeyOf(*s)];
  }
  int bad = 0;
  for (const auto& [key, n] : count) bad += n != 2 ? 1 : 0;
  return bad;
}

// Length of a segment, sampled.
inline double Length(const Seg3<double>& s, int n = 256) {
  const int steps = s.IsLine() ? 1 : n;
  double len = 0;
  V3 prev = At(s, s.StartParam());
  for (int i = 1; i <= steps; ++i) {
    const V3 p = At(s, s.StartParam() + (s.EndParam() - s.StartParam()) * i / steps);
    len += std::sqrt((p.x - prev.x) * (p.x - prev.x) + (p.y - prev.y) * (p.y - prev.y) +
                     (p.z - prev.z) * (p.z - prev.z));
    prev = p;
  }
  return len;
}

}  // namespace archcheck
