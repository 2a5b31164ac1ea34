/*
 * Blends texture coordinates from the corners of the iso cell that holds a point. Remap asks the
 * surface for the closest parameters and passes them to RemapAt, which finds the cell with
 * IsoInterval and reads the corner UVs from the grid references. The weights come from distances
 * in space, not from parameter differences.
 */
#include "surface/GSurRemapUv.h"

#include <cfloat>

#include "element/SurFootPnt.h"
#include "surface/GSur.h"

GSurRemapUv::GSurRemapUv(const GSur& surface) : surface(&surface) {
  if (const PRef<double>* first = surface.GetGridRef(0, 0))
    CollectPointUvs(surface.nurbs, maps, *first);
}

ElemRemapUv* GSur::NewRemapUv(std::int32_t) const {
  return new GSurRemapUv(*this);
}

std::int32_t IsoInterval(const KnotIso<double>& t, double h) {
  const std::int32_t c = t.GetCount();
  if (t.periodic) {
    for (std::int32_t k = 0; k + 1 < c; ++k) {
      const double a = t[k], b = t[k + 1];
      // A falling pair spans the seam: with entries 0.8 and 0.2 both 0.9 and 0.1 belong to it.
      if (a < b ? (a <= h && h < b) : (h >= a || h < b)) return k;
    }
    return -1;
  }
  // Written as a negated test so that NaN is turned away too.
  if (c < 2 || !(h >= t[0]) || h > t[c - 1]) return -1;
  // For the table 0, 1, 1, 2 and h = 1 the search starts at 2 and the second loop moves it back to
  // 1.
  std::int32_t k = c - 2;
  while (k > 0 && t[k] > h) --k;
  while (k > 0 && t[k - 1] >= h) --k;
  return k;
}

namespace {

// |P - A| / (|P - B| + |P - A|), at most 1; a point on both iso points has
// no share of the far one.
double Fraction(const Vec3<double>& p, const Vec3<double>& a, const Vec3<double>& b) {
  // Distances 1 to A and 3 to B give 0.25.
  const double da = Length(p - a), db = Length(p - b);
  const double sum = da + db;
  if (!(sum > 0)) return 0;
  const double f = da / sum;
  return f > 1 ? 1 : f;
}

}  // namespace

void GSurRemapUv::RemapAt(PntUv<double>& out, const GSur& s, const Vec3<double>& p, double u,
                          double v, std::int32_t map) {
  // Set first, so that each early return below reports map -1.
  out = {-1, 0, 0};
  const std::int32_t k = IsoInterval(s.isoU, u), l = IsoInterval(s.isoV, v);
  if (k < 0 || l < 0) return;
  PntUv<double> w[2][2];
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      // A corner past the grid (a table denser than the grid) has no UV.
      const PRef<double>* r = s.GetGridRef(k + i, l + j);
      if (r == nullptr || !FindPointUv(w[i][j], s.nurbs, *r, map)) return;
    }
  }
  const double uA = s.isoU[k], vC = s.isoV[l];
  double uB = s.isoU[k + 1], vD = s.isoV[l + 1];
  // Moves the far end past the seam: 0.8 to 0.2 with period 1 becomes 0.8 to 1.2.
  if (uA > uB) uB += s.isoU.period;
  if (vC > vD) vD += s.isoV.period;
  Vec3<double> a{0, 0, 0}, b{0, 0, 0}, c{0, 0, 0}, d{0, 0, 0};
  s.PointAt(a, uA, v);
  s.PointAt(b, uB, v);
  s.PointAt(c, u, vC);
  s.PointAt(d, u, vD);
  const double fu = Fraction(p, a, b), fv = Fraction(p, c, d);
  // The four weights add up to 1; fu = 0.25 and fv = 0.5 give 0.125, 0.125, 0.375 and 0.375.
  const double g00 = (1 - fu) * (1 - fv), g01 = (1 - fu) * fv, g10 = fu * (1 - fv), g11 = fu * fv;
  out.map = map;
  out.u = g00 * w[0][0].u + g01 * w[0][1].u + g10 * w[1][0].u + g11 * w[1][1].u;
  out.v = g00 * w[0][0].v + g01 * w[0][1].v + g10 * w[1][0].v + g11 * w[1][1].v;
}

void GSurRemapUv::Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) {
  // Kept between calls on the thread, so it must be reset before each query.
  static thread_local SurFootPnt foot;
  foot.Reset();
  if (!surface->ClosestPoint(foot, p, 1e-10) || foot.uv.x == DBL_MAX) {
    out = {map, 0, 0};
    return;
  }
  RemapAt(out, *surface, p, foot.uv.x, foot.uv.y, map);
}
