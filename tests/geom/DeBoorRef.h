#pragma once
// Plain de Boor evaluation of B-splines on standard containers: the
// reference the segment and surface kernels are checked and measured
// against. Weighted surfaces run the same scheme on w·P and on w, then
// divide (with the quotient rule for derivatives).
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace deboor {

using Pt = std::array<double, 3>;

// Span index k with knots[k] <= t < knots[k + 1], kept inside
// [p, knots.size() - p - 2] so that parameters at or past the ends use the
// end spans.
inline int Span(const std::vector<double>& knots, int p, double t) {
  const int last = static_cast<int>(knots.size()) - p - 2;
  int k = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin()) - 1;
  return std::clamp(k, p, last);
}

// Triangular scheme on a local copy of the p + 1 points of the span.
inline Pt Point(const std::vector<double>& knots, const std::vector<Pt>& pts, int p, double t) {
  const int k = Span(knots, p, t);
  Pt d[4];
  for (int j = 0; j <= p; ++j) d[j] = pts[k - p + j];
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double den = knots[i + p - r + 1] - knots[i];
      const double a = den == 0 ? 0 : (t - knots[i]) / den;
      for (int c = 0; c < 3; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
    }
  }
  return d[p];
}

// The order-th derivative: the derivative curve formed order by order, each
// of one degree less over the inner knots; order 0 is the point itself.
inline Pt CurveDeriv(std::vector<double> knots, std::vector<Pt> pts, int p, double t, int order) {
  for (int o = 0; o < order; ++o) {
    if (p == 0 || pts.size() < 2) return {0, 0, 0};
    std::vector<Pt> q(pts.size() - 1);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const double den = knots[i + p + 1] - knots[i + 1];
      for (int c = 0; c < 3; ++c) q[i][c] = den == 0 ? 0 : p * (pts[i + 1][c] - pts[i][c]) / den;
    }
    knots = std::vector<double>(knots.begin() + 1, knots.end() - 1);
    pts = q;
    --p;
  }
  return Point(knots, pts, p, t);
}

inline Pt Deriv(const std::vector<double>& knots, const std::vector<Pt>& pts, int p, double t) {
  return CurveDeriv(knots, pts, p, t, 1);
}

// Tensor-product surface on a row-major grid (rows = U control points, p and
// q the U and V degrees): each row's V curve at v (its l-th derivative) gives
// one point of a U curve, whose k-th derivative at u is the answer.
inline Pt SurfaceDeriv(const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                       const std::vector<Pt>& grid, int rows, int columns, int p, int q, double u,
                       double v, int k, int l) {
  std::vector<Pt> column(rows);
  for (int i = 0; i < rows; ++i) {
    const std::vector<Pt> row(grid.begin() + i * columns, grid.begin() + (i + 1) * columns);
    column[i] = CurveDeriv(knotsV, row, q, v, l);
  }
  return CurveDeriv(knotsU, column, p, u, k);
}

inline Pt SurfacePoint(const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                       const std::vector<Pt>& grid, int rows, int columns, int p, int q, double u,
                       double v) {
  return SurfaceDeriv(knotsU, knotsV, grid, rows, columns, p, q, u, v, 0, 0);
}

// The same on a grid of rows, grid[i][j] with U index i and V index j.
inline Pt SurfacePoint(const std::vector<double>& knotsU, int pU, const std::vector<double>& knotsV,
                       int pV, const std::vector<std::vector<Pt>>& grid, double u, double v) {
  std::vector<Pt> flat;
  for (const std::vector<Pt>& row : grid) flat.insert(flat.end(), row.begin(), row.end());
  const int rows = static_cast<int>(grid.size());
  return SurfacePoint(knotsU, knotsV, flat, rows, rows > 0 ? static_cast<int>(grid[0].size()) : 0,
                      pU, pV, u, v);
}

// Rational tensor-product surface: grid positions with one weight each (row
// major as above). The (k, l)-th derivative from those of the weighted
// positions A and of the weights W by the quotient rule,
// S_kl = (A_kl - sum over (i, j) != (0, 0) of C(k, i) C(l, j) W_ij S_(k-i)(l-j)) / W_00.
// All of them up to (k, l), entry a * (l + 1) + b.
inline std::vector<Pt> RationalSurfaceDerivs(const std::vector<double>& knotsU,
                                             const std::vector<double>& knotsV,
                                             const std::vector<Pt>& grid,
                                             const std::vector<double>& weights, int rows,
                                             int columns, int p, int q, double u, double v, int k,
                                             int l) {
  std::vector<Pt> wp(grid.size()), w(grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    wp[i] = {grid[i][0] * weights[i], grid[i][1] * weights[i], grid[i][2] * weights[i]};
    w[i] = {weights[i], 0, 0};
  }
  auto binomial = [](int n, int r) {
    double c = 1;
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
  };
  const int width = l + 1;
  std::vector<Pt> s((k + 1) * width);
  std::vector<double> ws((k + 1) * width);
  for (int a = 0; a <= k; ++a)
    for (int b = 0; b <= l; ++b)
      ws[a * width + b] = SurfaceDeriv(knotsU, knotsV, w, rows, columns, p, q, u, v, a, b)[0];
  for (int a = 0; a <= k; ++a)
    for (int b = 0; b <= l; ++b) {
      Pt x = SurfaceDeriv(knotsU, knotsV, wp, rows, columns, p, q, u, v, a, b);
      for (int i = 0; i <= a; ++i)
        for (int j = 0; j <= b; ++j) {
          if (i == 0 && j == 0) continue;
          const double f = binomial(a, i) * binomial(b, j) * ws[i * width + j];
          for (int c = 0; c < 3; ++c) x[c] -= f * s[(a - i) * width + b - j][c];
        }
      for (int c = 0; c < 3; ++c) x[c] /= ws[0];
      s[a * width + b] = x;
    }
  return s;
}

inline Pt RationalSurfaceDeriv(const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                               const std::vector<Pt>& grid, const std::vector<double>& weights,
                               int rows, int columns, int p, int q, double u, double v, int k,
                               int l) {
  return RationalSurfaceDerivs(knotsU, knotsV, grid, weights, rows, columns, p, q, u, v, k, l)
      .back();
}

}  // namespace deboor
