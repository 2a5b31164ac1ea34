/*
 * Looks up the map's entry at each corner on every call and blends the three by barycentric
 * weights; one missing entry ends the call with map -1.
 */
#include "element/TriRemapUv.h"

#include "element/Triangle.h"

TriRemapUv::TriRemapUv(const Triangle& tri) : tri(&tri) {
  CollectPointUvs(tri.nurbs, maps, tri.pnt[0]);
}

void TriRemapUv::Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) {
  PntUv<double> w[3];
  for (int i = 0; i < 3; ++i) {
    if (!FindPointUv(w[i], tri->nurbs, tri->pnt[i], map)) {
      out = {-1, 0, 0};
      return;
    }
  }
  BarycentricUv(out, w[0], w[1], w[2], tri->pnt[0].pos, tri->pnt[1].pos, tri->pnt[2].pos, p, false);
}
