#include "element/FlatRemapUv.h"

#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/PRef.h"

namespace {

double Dist2(double u, double v, double cu, double cv) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv);
}

PntUv<double> UvOf(const FlatUv::Extreme& e, std::int32_t map) {
  return {map, e.u, e.v};
}

}  // namespace

void FlatUv::Add(const PntTopo& at, double u, double v) {
  if (u < umin) umin = u;
  if (v < vmin) vmin = v;
  if (u > umax) umax = u;
  if (v > vmax) vmax = v;
  if (!hasPoints) {
    for (Extreme& e : ext) {
      e.at = at;
      e.u = u;
      e.v = v;
    }
    hasPoints = true;
    return;
  }
  const double cu[4] = {umin, umax, umax, umin};
  const double cv[4] = {vmin, vmin, vmax, vmax};
  for (int k = 0; k < 4; ++k) {
    Extreme& e = ext[k];
    if (Dist2(u, v, cu[k], cv[k]) < Dist2(e.u, e.v, cu[k], cv[k])) {
      e.at = at;
      e.u = u;
      e.v = v;
    }
  }
}

FlatRemapUv::FlatRemapUv(const Surface& face, std::int32_t mapCount) {
  for (std::int32_t i = 0; i < mapCount; ++i) uvs.Add(nullptr, mapCount);
  const Nurbs* model = face.nurbs;
  const std::int32_t count = uvs.GetCount();
  PntTopo at;
  // A cursor off every point (a face without points, an empty loop) reads
  // nothing; the walk moves on past it.
  do {
    const PRef<double>* ref = face.GetPointRef(at);
    if (ref == nullptr) continue;
    std::int32_t range[4];
    PointUvRanges(model, *ref, range[0], range[1], range[2], range[3]);
    for (int r = 0; r < 4; r += 2) {
      for (std::int32_t i = range[r]; i < range[r + 1]; ++i) {
        const PntUv<double>& entry = model->points.uvs[i];
        if (entry.map < 0 || entry.map >= count) continue;
        if (uvs[entry.map] == nullptr) uvs[entry.map] = new FlatUv();
        uvs[entry.map]->Add(at, entry.u, entry.v);
      }
    }
  } while (face.NextUniquePoint(at));

  std::int32_t covered = 0;
  for (FlatUv* rec : uvs) {
    if (rec == nullptr) continue;
    ++covered;
    for (FlatUv::Extreme& e : rec->ext) face.GetPointPos(e.pos, e.at);
  }
  maps.SetCount(0);
  for (std::int32_t m = 0; m < count; ++m)
    if (uvs[m] != nullptr) maps.Add(m, covered);
}

void FlatRemapUv::Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) {
  const FlatUv* rec = map >= 0 && map < uvs.GetCount() ? uvs[map] : nullptr;
  if (rec == nullptr) {
    out = {-1, 0, 0};
    return;
  }
  const FlatUv::Extreme* e = rec->ext;
  const PntUv<double> w[4] = {UvOf(e[0], map), UvOf(e[1], map), UvOf(e[2], map), UvOf(e[3], map)};
  const Vec3<double> at[4] = {e[0].pos, e[1].pos, e[2].pos, e[3].pos};
  // Beyond (E1, E2, E3): extrapolated from (E3, E1, E4).
  TwoTriangleUv(out, w, at, p, {2, 0, 3});
}
