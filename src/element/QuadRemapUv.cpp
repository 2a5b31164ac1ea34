/*
 * Gives a new point on a four-cornered face its UV in one map, blended from the corners' entries.
 */
#include "element/QuadRemapUv.h"

#include "element/Quad.h"

QuadRemapUv::QuadRemapUv(const Quad& quad) : quad(&quad) {
  // A map that only corners 1 to 3 carry is not collected.
  CollectPointUvs(quad.nurbs, maps, quad.pnt[0]);
}

void QuadRemapUv::Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) {
  PntUv<double> w[4];
  for (int i = 0; i < 4; ++i) {
    if (!FindPointUv(w[i], quad->nurbs, quad->pnt[i], map)) {
      out = {-1, 0, 0};
      return;
    }
  }
  const Vec3<double> at[4] = {quad->pnt[0].pos, quad->pnt[1].pos, quad->pnt[2].pos,
                              quad->pnt[3].pos};
  TwoTriangleUv(out, w, at, p, {0, 3, 2});
}
