#pragma once
// The enclosed volume of a model, trusting nothing of its facing: the model
// is frozen and cut into triangles, every triangle is turned to face out by
// the parity of a ray from a point just off its centroid, and the signed
// tetrahedra over the origin are summed. Also a plain inside test by ray
// parity. For closed planar-faced solids of a few thousand triangles.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Triangle.h"
#include "model/FreezeNurbs.h"
#include "model/FreezeOpt.h"
#include "model/TripleNurbs.h"

namespace frozenvol {

using V3 = Vec3<double>;
using Tri = std::array<V3, 3>;

inline V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 CrossOf(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double DotOf(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The triangles of the frozen model: its triangles, its quads split 0-2.
inline std::vector<Tri> Triangles(Nurbs& model) {
  FreezeOpt opt;
  opt.SetMode(1);
  opt.SetDiv(1);
  FreezeNurbs freeze;
  freeze.ProcessObj(&model);
  freeze.ProcessObj(&opt);
  freeze.Rebuild();
  // A plain copy: the triangulation takes models, not edits.
  Nurbs frozen;
  frozen.CopyFrom(freeze);
  TripleNurbs triple;
  triple.ProcessObj(&frozen);
  triple.Rebuild();
  std::vector<Tri> out;
  for (const Element* e : triple.elements) {
    const std::int32_t type = e != nullptr ? e->GetTypeId() : -1;
    if (type != kTypeTriangle && type != kTypeQuad) continue;
    V3 p[4];
    PntTopo at;
    const std::int32_t n = type == kTypeTriangle ? 3 : 4;
    for (std::int32_t k = 0; k < n; ++k) {
      at.edgI = k;
      p[k] = curvefix::PosOf(triple, e->GetPointIndex(at));
    }
    out.push_back({p[0], p[1], p[2]});
    if (n == 4) out.push_back({p[0], p[2], p[3]});
  }
  return out;
}

// Whether the ray from o along d crosses t at a parameter above 0
// (Moeller-Trumbore).
inline bool Crosses(const V3& o, const V3& d, const Tri& t) {
  const V3 e1 = Sub(t[1], t[0]), e2 = Sub(t[2], t[0]);
  const V3 p = CrossOf(d, e2);
  const double det = DotOf(e1, p);
  if (std::fabs(det) < 1e-300) return false;
  const V3 s = Sub(o, t[0]);
  const double u = DotOf(s, p) / det;
  if (u < 0 || u > 1) return false;
  const V3 q = CrossOf(s, e1);
  const double v = DotOf(d, q) / det;
  if (v < 0 || u + v > 1) return false;
  return DotOf(e2, q) / det > 0;
}

// A direction no axis-aligned face or edge runs along.
inline V3 SkewRay() { return {0.5773, 0.3219, 0.7507}; }

inline bool Inside(const std::vector<Tri>& tris, const V3& p) {
  int n = 0;
  for (const Tri& t : tris) n += Crosses(p, SkewRay(), t) ? 1 : 0;
  return n % 2 == 1;
}

// Sum of the outward-turned signed tetrahedra; step is how far off each
// centroid the parity point lies (model units).
inline double Volume(const std::vector<Tri>& tris, double step) {
  double v = 0;
  for (const Tri& t : tris) {
    const V3 n = CrossOf(Sub(t[1], t[0]), Sub(t[2], t[0]));
    const double len = std::sqrt(DotOf(n, n));
    if (len == 0) continue;
    const V3 c = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                  (t[0].z + t[1].z + t[2].z) / 3};
    const V3 off = {c.x + n.x / len * step, c.y + n.y / len * step, c.z + n.z / len * step};
    const double sign = Inside(tris, off) ? -1.0 : 1.0;
    v += sign * DotOf(t[0], CrossOf(t[1], t[2])) / 6;
  }
  return v;
}

}  // namespace frozenvol
