/*
 * Finds which of the model's UV entries a point reference reads, and computes the UV at a new
 * position from corner UVs by barycentric weights. A reference's own range and its model point's
 * range are both clipped to the entry list, then walked own first, which lets an own entry hide
 * the model point's entry of the same map. BarycentricUv alone forms weights: SpansTriangle uses
 * it to test corners, and TwoTriangleUv to choose between two triangles. Nothing is kept between
 * calls.
 */
#include "element/ElemRemapUv.h"

#include <cmath>

#include "element/Nurbs.h"
#include "geom/PRef.h"

namespace {

bool Listed(const DynamicArray<std::int32_t>& maps, std::int32_t map) {
  for (std::int32_t m : maps)
    if (m == map) return true;
  return false;
}

// The part of [first, first + count) that the entry list holds.
void ClampRange(std::int32_t first, std::int32_t count, std::int32_t entries, std::int32_t& lo,
                std::int32_t& hi) {
  const std::int64_t a = first < 0 ? 0 : first;
  // Summed in 64 bits, since first + count can pass the int32 range.
  const std::int64_t b = count > 0 ? std::int64_t{first} + count : a;
  lo = static_cast<std::int32_t>(a < entries ? a : entries);
  // A negative first can put b below lo; raising it keeps hi - lo from going negative. With 10
  // entries, first 8 and count 5 give [8, 10), first -2 and count 5 give [0, 3), and first -5 and
  // count 2 give [0, 0).
  hi = static_cast<std::int32_t>(b < entries ? (b < lo ? lo : b) : entries);
}

// The model point's entries, none for a free reference or an index the
// table does not hold.
void PointRange(const Nurbs* model, const PRef<double>& ref, std::int32_t& lo, std::int32_t& hi) {
  lo = hi = 0;
  if (model == nullptr || ref.index < 0 || ref.index >= model->points.GetCount()) return;
  const Pnt<double>& p = model->points.points[ref.index];
  ClampRange(p.firstUv, p.uvCount, model->points.uvs.GetCount(), lo, hi);
}

void OwnRange(const Nurbs* model, const PRef<double>& ref, std::int32_t& lo, std::int32_t& hi) {
  lo = hi = 0;
  if (model != nullptr) ClampRange(ref.uvFirst, ref.uvCount, model->points.uvs.GetCount(), lo, hi);
}

}  // namespace

// A triangle's own first corner passes the strict test exactly then.
bool SpansTriangle(const Vec3<double>& p0, const Vec3<double>& p1, const Vec3<double>& p2) {
  // Only the answer matters, so the UVs are dummies. With q = p0 both dot products with d are 0,
  // so the weights are 1, 0, 0 if the corners span an area, and 0 / 0 if they do not.
  const PntUv<double> w{0, 0, 0};
  PntUv<double> out;
  return BarycentricUv(out, w, w, w, p0, p1, p2, p0, true);
}

void CollectPointUvs(const Nurbs* model, DynamicArray<std::int32_t>& maps,
                     const PRef<double>& ref) {
  maps.SetCount(0);
  std::int32_t ownLo, ownHi, pntLo, pntHi;
  OwnRange(model, ref, ownLo, ownHi);
  PointRange(model, ref, pntLo, pntHi);
  const std::int32_t step = (ownHi - ownLo) + (pntHi - pntLo);
  // Also covers a null model, whose ranges are both empty, before the model is read below.
  if (step == 0) return;
  const DynamicArray<PntUv<double>>& uvs = model->points.uvs;
  for (std::int32_t i = ownLo; i < ownHi; ++i) maps.Add(uvs[i].map, step);
  for (std::int32_t i = pntLo; i < pntHi; ++i)
    if (!Listed(maps, uvs[i].map)) maps.Add(uvs[i].map, step);
}

void PointUvRanges(const Nurbs* model, const PRef<double>& ref, std::int32_t& ownLo,
                   std::int32_t& ownHi, std::int32_t& pntLo, std::int32_t& pntHi) {
  OwnRange(model, ref, ownLo, ownHi);
  PointRange(model, ref, pntLo, pntHi);
}

namespace {

// The entries a reference reads, its own first: f(entry) until f answers
// true.
template <class F>
void ForEachPointUvEntry(const Nurbs* model, const PRef<double>& ref, F&& f) {
  std::int32_t lo[2], hi[2];
  PointUvRanges(model, ref, lo[0], hi[0], lo[1], hi[1]);
  // Range 0 is the reference's own, range 1 its model point's; this order decides which entry
  // wins.
  for (int r = 0; r < 2; ++r)
    for (std::int32_t i = lo[r]; i < hi[r]; ++i)
      if (f(model->points.uvs[i])) return;
}

}  // namespace

bool FindPointUv(PntUv<double>& out, const Nurbs* model, const PRef<double>& ref,
                 std::int32_t map) {
  bool found = false;
  ForEachPointUvEntry(model, ref, [&](const PntUv<double>& e) {
    if (e.map != map) return false;
    out = e;
    // Sets found and, as the lambda's answer, ends the walk at the first match.
    return found = true;
  });
  return found;
}

void PointUvEntries(DynamicArray<PntUv<double>>& out, const Nurbs* model, const PRef<double>& ref) {
  out.SetCount(0);
  ForEachPointUvEntry(model, ref, [&](const PntUv<double>& e) {
    bool listed = false;
    for (const PntUv<double>& o : out) listed = listed || o.map == e.map;
    if (!listed) out.Add(e, 4);
    // Keeps the walk going through both ranges; the first entry met for a map stays.
    return false;
  });
}

bool BarycentricUv(PntUv<double>& out, const PntUv<double>& w0, const PntUv<double>& w1,
                   const PntUv<double>& w2, const Vec3<double>& p0, const Vec3<double>& p1,
                   const Vec3<double>& p2, const Vec3<double>& q, bool strict) {
  const Vec3<double> e1 = p1 - p0, e2 = p2 - p0, d = q - p0;
  const double a = Dot(e1, e1), b = Dot(e1, e2), c = Dot(e2, e2);
  const double d1 = Dot(d, e1), d2 = Dot(d, e2);
  // Normal equations of d = b1 · e1 + b2 · e2, so a q off the plane counts as its projection. For
  // p0 (0, 0, 0), p1 (2, 0, 0), p2 (0, 2, 0) and q (1, 0.5, 0): a = c = 4, b = 0, d1 = 2, d2 = 1,
  // den = 16, hence b1 = 0.5, b2 = 0.25, b0 = 0.25.
  const double den = a * c - b * b;
  const double b1 = (c * d1 - b * d2) / den;
  const double b2 = (a * d2 - b * d1) / den;
  const double b0 = 1 - b1 - b2;
  const bool finite = den != 0 && std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2);
  if (strict && (!finite || b1 < -1e-10 || b1 > 1.0000000001 || b0 < -1e-10 || b0 > 1.0000000001)) {
    // Only the map is written on refusal; u and v keep what the caller had.
    out.map = -1;
    return false;
  }
  if (!finite) {
    // No NaN reaches the document: the nearest corner's UV instead.
    const double l0 = Length2(d), l1 = Length2(q - p1), l2 = Length2(q - p2);
    const PntUv<double>& w = l1 < l0 && l1 <= l2 ? w1 : (l2 < l0 && l2 < l1 ? w2 : w0);
    out = {w0.map, w.u, w.v};
    return true;
  }
  out = {w0.map, b0 * w0.u + b1 * w1.u + b2 * w2.u, b0 * w0.v + b1 * w1.v + b2 * w2.v};
  return true;
}

void TwoTriangleUv(PntUv<double>& out, const PntUv<double> (&w)[4], const Vec3<double> (&p)[4],
                   const Vec3<double>& q, const int (&second)[3]) {
  if (BarycentricUv(out, w[0], w[1], w[2], p[0], p[1], p[2], q, true)) return;
  const int i = second[0], j = second[1], k = second[2];
  if (SpansTriangle(p[i], p[j], p[k])) {
    BarycentricUv(out, w[i], w[j], w[k], p[i], p[j], p[k], q, false);
    // BarycentricUv wrote the map of w[i], which need not be corner 0.
    out.map = w[0].map;
    return;
  }
  // The fourth corner on the line of the others: the first triangle still
  // follows the affine map, outside it too.
  if (SpansTriangle(p[0], p[1], p[2])) {
    BarycentricUv(out, w[0], w[1], w[2], p[0], p[1], p[2], q, false);
    return;
  }
  // All four on one line: no affine map to follow, the nearest one's UV.
  int best = 0;
  double bestD = Length2(q - p[0]);
  for (int c = 1; c < 4; ++c) {
    const double d = Length2(q - p[c]);
    // Strictly less, so the first corner wins a tie.
    if (d < bestD) best = c, bestD = d;
  }
  out = {w[0].map, w[best].u, w[best].v};
}
