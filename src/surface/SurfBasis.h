#pragma once
// Evaluation of a freeform surface at (u, v): the basis records of both
// directions and the sums over the control grid, written once over the grid
// entry's point form (PointForm: positions of plain references, homogeneous
// coordinates of weighted ones), so that both surface kinds share them; a
// weighted kind applies its quotient rule to the sums.
//
// The records live on the caller's stack: degrees are 0 to 3, so every row
// holds at most four values and nothing is allocated. The span search never
// clamps the parameter: outside the range the first or last span's
// polynomial is extrapolated. Grid rows s - p ... s of the U span and the
// columns of the V span take part; a closed direction's stored wrap makes
// index wrapping unnecessary.
#include <cstdint>

#include "base/ObjectGrid.h"
#include "geom/BKnot.h"
#include "geom/PointForm.h"

// One direction of a basis record.
struct SurfBasisDir {
  // degree + 1 values in use.
  std::int32_t count;
  double basis[4];
  std::int32_t degree;
  std::int32_t span;
  // Distinct control points: count - p when closed, else count.
  std::int32_t unique;
};

struct SurfBasis {
  SurfBasisDir u;
  SurfBasisDir v;
};

// Basis values and derivatives up to order R - 1 in each direction.
template <int R>
struct SurfBasisDerivs {
  BasisDerivTable<double, R> u;
  BasisDerivTable<double, R> v;
};

// Whether the knots of a direction serve n grid lines, as evaluation needs.
inline bool KnotsServe(const BKnot<double>& knots, std::int32_t n) {
  return knots.Fits(n);
}

// Span and basis values of one direction at t, all that a point needs; the
// distinct count, which only point editing reads, is left 0. The knots must
// serve their lines.
inline void FillSpanBasis(SurfBasisDir& out, const BKnot<double>& knots, double t) {
  const int p = knots.degree;
  out.count = p + 1;
  out.degree = p;
  out.span = knots.FindSpan(t);
  out.unique = 0;
  // Worked out in a local array, which no knot can alias, so the recurrence
  // stays in registers; then stored.
  double n[4];
  BKnot<double>::BasisFuns(n, out.span, knots, t);
  for (int i = 0; i <= p; ++i) out.basis[i] = n[i];
}

// The whole record of one direction at t; the knots must serve their lines.
inline void FillBasisDir(SurfBasisDir& out, const BKnot<double>& knots, double t) {
  FillSpanBasis(out, knots, t);
  out.unique = knots.PointCount() - (knots.IsPeriodic() ? knots.degree : 0);
}

inline void FillSurfBasis(SurfBasis& out, const BKnot<double>& knotU, const BKnot<double>& knotV,
                          double u, double v) {
  FillBasisDir(out.u, knotU, u);
  FillBasisDir(out.v, knotV, v);
}

// Derivative tables of both directions: orderU (orderV) at most R - 1.
template <int R>
inline void FillSurfBasisDerivs(SurfBasisDerivs<R>& out, const BKnot<double>& knotU,
                                const BKnot<double>& knotV, double u, double v, int orderU,
                                int orderV) {
  const int su = knotU.FindSpan(u), sv = knotV.FindSpan(v);
  out.u.Prepare(knotU.degree, su);
  out.v.Prepare(knotV.degree, sv);
  BKnot<double>::BasisDerivs<R>(su, orderU, knotU, out.u, u);
  BKnot<double>::BasisDerivs<R>(sv, orderV, knotV, out.v, v);
}

// The surface point (homogeneous for a weighted grid): per row of the span
// the sum over its columns, then the sum of the rows. Degree is the degree
// of both directions when known at compile time (the loops unroll), else
// -1; the sums are the same either way.
template <class E, int Degree>
inline typename PointForm<E>::V SurfPointSum(const ObjectGrid<E>& grid, const SurfBasis& b) {
  using F = PointForm<E>;
  const int p = Degree >= 0 ? Degree : b.u.degree, q = Degree >= 0 ? Degree : b.v.degree;
  typename F::V sum = F::Zero();
  const int r0 = b.u.span - p, c0 = b.v.span - q;
  for (int a = 0; a <= p; ++a) {
    const E* row = grid.GetRow(r0 + a) + c0;
    typename F::V line = F::Zero();
    for (int c = 0; c <= q; ++c) line += b.v.basis[c] * F::Get(row[c]);
    sum += b.u.basis[a] * line;
  }
  return sum;
}

template <class E>
inline typename PointForm<E>::V SurfPoint(const ObjectGrid<E>& grid, const SurfBasis& b) {
  // The bicubic is the common surface.
  if (b.u.degree == 3 && b.v.degree == 3) return SurfPointSum<E, 3>(grid, b);
  return SurfPointSum<E, -1>(grid, b);
}

// The surface point (homogeneous for a weighted grid) at (u, v), from the
// span and basis values alone; the knots must serve the grid.
template <class E>
inline typename PointForm<E>::V SurfPointAt(const ObjectGrid<E>& grid, const BKnot<double>& knotU,
                                            const BKnot<double>& knotV, double u, double v) {
  SurfBasis b;
  FillSpanBasis(b.u, knotU, u);
  FillSpanBasis(b.v, knotV, v);
  return SurfPoint(grid, b);
}

// The R x R table of mixed derivatives, entry k * R + l the k-th in U and
// the l-th in V; rows beyond a direction's order or degree are zero.
template <class E, int R>
inline void SurfDerivTable(typename PointForm<E>::V* out, const ObjectGrid<E>& grid,
                           const SurfBasisDerivs<R>& d) {
  using F = PointForm<E>;
  for (int i = 0; i < R * R; ++i) out[i] = F::Zero();
  const int p = d.u.degree, q = d.v.degree;
  for (int a = 0; a <= p; ++a) {
    const E* row = grid.GetRow(d.u.first + a) + d.v.first;
    typename F::V line[R];
    for (int l = 0; l < R; ++l) {
      line[l] = F::Zero();
      for (int c = 0; c <= q; ++c) line[l] += d.v.row[l].values[c] * F::Get(row[c]);
    }
    for (int k = 0; k < R; ++k)
      for (int l = 0; l < R; ++l) out[k * R + l] += d.u.row[k].values[a] * line[l];
  }
}

// The Cartesian R x R derivative table of a weighted grid from its
// homogeneous one (entry k * R + l, w the weight part): the quotient rule
// S_kl = (A_kl - sum over (i, j) != (0, 0), i <= k, j <= l of
// C(k, i) C(l, j) w_ij S_(k-i)(l-j)) / w_00, entries in order of k, then l.
template <int R>
inline void RationalDerivTable(Vec3<double>* out, const Vec4<double>* a) {
  static_assert(R >= 1 && R <= 3);
  static constexpr double kBinomial[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};
  const double w00 = a[0].w;
  for (int k = 0; k < R; ++k) {
    for (int l = 0; l < R; ++l) {
      const Vec4<double>& h = a[k * R + l];
      Vec3<double> s{h.x, h.y, h.z};
      for (int i = 0; i <= k; ++i)
        for (int j = 0; j <= l; ++j) {
          if (i == 0 && j == 0) continue;
          s = s - (kBinomial[k][i] * kBinomial[l][j] * a[i * R + j].w) * out[(k - i) * R + l - j];
        }
      out[k * R + l] = s / w00;
    }
  }
}
