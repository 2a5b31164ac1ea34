#include "geom/KnotIso.h"

#include "geom/ParamRange.h"

#include <cmath>
#include <cstdint>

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
  // More values than an int counts: none.
  const std::int64_t total = std::int64_t{a} * c + 1;
  if (total > INT32_MAX) return;
  const std::int32_t step = static_cast<std::int32_t>(total);
  auto fit = [&](T v) {
    v = ParamInRange(v, lo, hi, iso.periodic);
    // Appended with growth: a table that still holds values is not written
    // past its storage.
    iso.Add(v, step);
  };
  // A periodic vector walks the parameters of its control points in order,
  // the first one included (Greville puts point 0 one period on, which
  // would walk the first interval backwards).
  auto greville = [&](int i) {
    if (!iso.periodic) return knots.Greville(i, false);
    T sum = 0;
    for (int j = i + 1; j <= i + p; ++j) sum += knots[j];
    return sum / p;
  };
  for (int i = 0; i < c; ++i) {
    const T g = greville(i);
    const T next = greville(i + 1);
    fit(g);
    for (int k = 1; k < a; ++k) fit(g + k * (next - g) / a);
  }
  fit(greville(c));
}

template <class T>
void KnotIso<T>::SnapToKnots(KnotIso& iso, const BKnot<T>& knots, T tol) {
  const int n = knots.GetCount(), p = knots.degree;
  for (T& value : iso) {
    for (int k = 0; k < n; ++k) {
      if (knots[k] - tol < value && value < knots[k] + tol) {
        value = knots[k];
        break;
      }
    }
  }
  if (p >= 0 && n >= 2 * p + 2 && knots.IsPeriodic()) {
    const T start = knots.StartParam(), end = knots.EndParam();
    for (T& value : iso)
      if (value == end) value = start;
  }
  iso.ownerFlag = 1;
}

template class KnotIso<double>;
