/*
 * Reduces a flat face to a few reference points per UV map and computes the UV of new points from
 * them. The constructor walks the face's points once to fill the records, settles each record, and
 * walks again only when some record's extremes span no triangle. That order matters:
 * SettleExtremes needs the finished box, and OfferThird measures from the line SettleExtremes
 * picked. Remap then works from the records alone and does not go back to the face.
 */
#include "element/FlatRemapUv.h"

#include <cmath>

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

void FlatUv::Add(const PntTopo& at, double u, double v, const Vec3<double>& pos) {
  if (u < umin) umin = u;
  if (v < vmin) vmin = v;
  if (u > umax) umax = u;
  if (v > vmax) vmax = v;
  if (!hasPoints) {
    for (Extreme& e : ext) e = {at, u, v, pos};
    hasPoints = true;
    return;
  }
  // Both distances use the box as widened so far. After (0,0), (1,0) and (1,1), the fourth extreme
  // is still (0,0), since (1,1) is equally far from corner (0,1); adding (0,1) then replaces it.
  const double cu[4] = {umin, umax, umax, umin};
  const double cv[4] = {vmin, vmin, vmax, vmax};
  for (int k = 0; k < 4; ++k) {
    Extreme& e = ext[k];
    if (Dist2(u, v, cu[k], cv[k]) < Dist2(e.u, e.v, cu[k], cv[k])) e = {at, u, v, pos};
  }
}

void FlatUv::SettleExtremes() {
  // These are the two triangles Remap hands to TwoTriangleUv, so the fallback is prepared only
  // when neither can carry weights.
  lineOnly = !SpansTriangle(ext[0].pos, ext[1].pos, ext[2].pos) &&
             !SpansTriangle(ext[2].pos, ext[0].pos, ext[3].pos);
  if (!lineOnly) return;
  // Starting below zero makes the first pair count even at distance 0, so line names two different
  // extremes even if all four coincide.
  double best = -1;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const double d = Dist2(ext[i].u, ext[i].v, ext[j].u, ext[j].v);
      if (d > best) best = d, line[0] = i, line[1] = j;
    }
  }
}

void FlatUv::OfferThird(const PntTopo& at, double u, double v, const Vec3<double>& pos) {
  const Extreme& a = ext[line[0]];
  const Extreme& b = ext[line[1]];
  // Twice the triangle's area. The base from a to b is the same for every offer, so the largest
  // area means the farthest point: a (0,0), b (4,0) and (1,2) give 8. A point on the line gives 0
  // and is not taken, which leaves hasThird false.
  const double area = std::fabs((b.u - a.u) * (v - a.v) - (b.v - a.v) * (u - a.u));
  if (area > thirdArea) {
    thirdArea = area;
    third = {at, u, v, pos};
    hasThird = true;
  }
}

FlatRemapUv::FlatRemapUv(const Surface& face, std::int32_t mapCount) {
  // Every map gets a null slot first, so that uvs can be indexed by map number.
  for (std::int32_t i = 0; i < mapCount; ++i) uvs.Add(nullptr, mapCount);
  const Nurbs* model = face.nurbs;
  const std::int32_t count = uvs.GetCount();
  DynamicArray<PntUv<double>> entries;
  // Every distinct point's entries (per map the one FindPointUv answers),
  // each with the reference's own position: a curve's control point, not
  // the curve point a cursor names.
  auto walk = [&](auto&& take) {
    PntTopo at;
    // A cursor off every point (a face without points, an empty loop) reads
    // nothing; the walk moves on past it.
    do {
      const PRef<double>* ref = face.GetPointRef(at);
      if (ref == nullptr) continue;
      PointUvEntries(entries, model, *ref);
      const Vec3<double> pos = ref->Pos();
      // This range check is what makes uvs[e.map] a valid index in both walks below.
      for (const PntUv<double>& e : entries)
        if (e.map >= 0 && e.map < count) take(at, e, pos);
    } while (face.NextUniquePoint(at));
  };
  walk([&](const PntTopo& at, const PntUv<double>& e, const Vec3<double>& pos) {
    if (uvs[e.map] == nullptr) uvs[e.map] = new FlatUv();
    uvs[e.map]->Add(at, e.u, e.v, pos);
  });
  bool anyLine = false;
  for (FlatUv* rec : uvs) {
    if (rec == nullptr) continue;
    rec->SettleExtremes();
    anyLine = anyLine || rec->lineOnly;
  }
  if (anyLine) {
    walk([&](const PntTopo& at, const PntUv<double>& e, const Vec3<double>& pos) {
      // Not null here: the first walk met the same entries and made a record for each of their
      // maps.
      FlatUv* rec = uvs[e.map];
      if (rec->lineOnly) rec->OfferThird(at, e.u, e.v, pos);
    });
  }

  std::int32_t covered = 0;
  // Each record adds 1: with records for maps 0 and 2 of three, covered is 2 and maps becomes 0,
  // 2.
  for (FlatUv* rec : uvs) covered += rec != nullptr;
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
  // w and at keep the same corner order, because weights found from the positions are applied to
  // the UVs by index.
  const PntUv<double> w[4] = {UvOf(e[0], map), UvOf(e[1], map), UvOf(e[2], map), UvOf(e[3], map)};
  const Vec3<double> at[4] = {e[0].pos, e[1].pos, e[2].pos, e[3].pos};
  // Set only through OfferThird, so the record is lineOnly and its line indices are settled.
  if (rec->hasThird) {
    const FlatUv::Extreme& a = e[rec->line[0]];
    const FlatUv::Extreme& b = e[rec->line[1]];
    BarycentricUv(out, UvOf(a, map), UvOf(b, map), UvOf(rec->third, map), a.pos, b.pos,
                  rec->third.pos, p, false);
    return;
  }
  // Beyond (E1, E2, E3): extrapolated from (E3, E1, E4).
  TwoTriangleUv(out, w, at, p, {2, 0, 3});
}
