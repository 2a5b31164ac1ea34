#pragma once
// The textbook baselines' B-spline basis: the p + 1 non-zero values of span s
// at t by the triangular Cox-de Boor recurrence, on plain std::vector knots.
// Independent of the code under measurement.
#include <vector>

inline void TextbookBasis(const std::vector<double>& k, int s, int p, double t, double* n) {
  double left[4], right[4];
  n[0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - k[s + 1 - j];
    right[j] = k[s + j] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double temp = n[r] / (right[r + 1] + left[j - r]);
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
}
