#include "geom/KnotIso.h"

#include <cmath>

template <class T>
void KnotIso<T>::Build(KnotIso& iso, const BKnot<T>& knots, int a) {
  const int p = knots.degree, n = knots.GetCount();
  iso.samples = a;
  if (p < 0 || n < 2 * p + 2 || a < 1) return;
  iso.periodic = knots.IsPeriodic();
  const T lo = knots[p], hi = knots[n - 1 - p];
  iso.period = hi - lo;
  const int c = iso.periodic ? n - 2 * p - 1 : n - p - 2;
  if (c < 0) return;
  const std::int32_t step = a * c + 1;
  auto fit = [&](T v) {
    if (v < lo || v > hi) {
      if (iso.periodic) {
        const T period = iso.period;
        v = std::fmod(std::fmod(v, period) + period, period);
      } else {
        v = v < lo ? lo : hi;
      }
    }
    // Appended with growth: a table that still holds values is not written
    // past its storage.
    iso.Add(v, step);
  };
  for (int i = 0; i < c; ++i) {
    const T g = knots.Greville(i, iso.periodic);
    const T next = knots.Greville(i + 1, iso.periodic);
    fit(g);
    for (int k = 1; k < a; ++k) fit(g + k * (next - g) / a);
  }
  fit(knots.Greville(c, iso.periodic));
}

template class KnotIso<double>;
