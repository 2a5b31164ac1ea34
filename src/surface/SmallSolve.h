#pragma once
// Small dense linear systems of the Newton steps on surface parameters.
#include <cmath>
#include <utility>

// Solves the n x n system m x = r (rows of n + 1 entries, the right side
// last) in place by elimination with row pivoting; false when singular or
// the answer is not finite.
template <int n>
bool SolveSmall(double (&m)[n][n + 1], double (&x)[n]) {
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    if (!(std::fabs(m[pivot][c]) > 0)) return false;
    if (pivot != c)
      for (int k = 0; k <= n; ++k) std::swap(m[c][k], m[pivot][k]);
    for (int r = c + 1; r < n; ++r) {
      const double f = m[r][c] / m[c][c];
      for (int k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int c = n - 1; c >= 0; --c) {
    double sum = m[c][n];
    for (int k = c + 1; k < n; ++k) sum -= m[c][k] * x[k];
    x[c] = sum / m[c][c];
    if (!std::isfinite(x[c])) return false;
  }
  return true;
}
