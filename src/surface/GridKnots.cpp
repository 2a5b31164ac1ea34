/*
 * Merging and snapping walk ascending knot sequences side by side, with indices that only move
 * forward. A match uses up one entry on each side, so a repeated knot counts as often as it
 * occurs. Unsorted input would break this, as a value once passed is not looked at again.
 */
#include "surface/GridKnots.h"

template <class T>
bool MissingKnots(const BKnot<T>& source, DynamicArray<T>& list, const BKnot<T>& target) {
  return BKnot<T>::ListMissingKnots(source, list, target);
}

template <class T>
int MergeKnots(KnotInsert<T>& list, const BKnot<T>& knot, const BKnot<T>& other) {
  const int oc = other.GetCount(), q = other.degree;
  if (list.GetCapacity() < oc) {
    // Raise the capacity, keeping the entries.
    const int n = list.GetCount();
    list.SetCount(oc);
    list.SetCount(n);
  }
  // A clamped cubic of 8 knots stops here, having no interior knots: 3 >= 8 - 3 - 2.
  if (q < 0 || q >= oc - q - 2) return 0;
  const int last = oc - q - 2, kc = knot.GetCount();
  int added = 0, i = knot.degree + 1, j = 0, k = q + 1;
  if (i < 0) i = 0;
  while (k <= last) {
    const T x = other[k];
    if (j < list.GetCount() && list[j] == x) {
      ++j;
      ++k;
    } else if (j < list.GetCount() && list[j] < x) {
      ++j;
    } else if (i < kc && knot[i] == x) {
      ++i;
      ++k;
    } else if (i < kc && knot[i] < x) {
      ++i;
    } else {
      // Past the end of knot counts as greater: x is missing there.
      if (!list.InsertAt(x, j, 4)) return added;
      // Stepping past the new entry keeps it from matching the next equal x, so a double knot
      // missing from both sides is added twice.
      ++j;
      ++k;
      ++added;
    }
  }
  return added;
}

template <class T>
void SnapKnots(BKnot<T>& a, const BKnot<T>& b, T tolerance) {
  const int na = a.GetCount(), nb = b.GetCount();
  int i = 0, j = 0;
  while (i < na && j < nb) {
    const T x = a[i], y = b[j];
    // The bounds are strict, so a zero tolerance pairs knots only through the equality test.
    if (x == y || (y - tolerance < x && x < y + tolerance)) {
      a[i++] = y;
      ++j;
    } else if (x < y) {
      ++i;
    } else if (x > y) {
      ++j;
    } else {
      // A NaN knot compares with nothing: step past both.
      ++i;
      ++j;
    }
  }
}

template bool MissingKnots(const BKnot<double>&, DynamicArray<double>&, const BKnot<double>&);
template int MergeKnots(KnotInsert<double>&, const BKnot<double>&, const BKnot<double>&);
template void SnapKnots(BKnot<double>&, const BKnot<double>&, double);
