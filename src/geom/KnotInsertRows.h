#pragma once
// One knot insertion (Boehm's) in two halves: the points of one line of
// control points, then the knot vector. A curve runs both once; a control
// grid runs the point half on every column (row) against the unchanged
// knots, then changes the shared knot vector once.
//
// Rows is an accessor over one line of control points whose storage has
// already grown by one entry at its end:
//   int Count() const;               // entries, the new one included
//   void ShiftUp(int from);          // entries from ... Count() - 2 move up one
//   V Pos(int i) const;              // point form of entry i
//   void SetFree(int i, const V& p); // entry i becomes a free point at p
//   void Copy(int to, int from);     // entry to becomes entry from, ids and all
#include "geom/BKnot.h"

// The span the insertion of u goes into, from a span k the caller found:
// the last span at or beyond the end, and always inside the range.
template <class T>
int InsertionSpan(const BKnot<T>& knots, int k, T u) {
  const int p = knots.degree, n = knots.GetCount();
  int span = u >= knots[n - p - 1] ? n - p - 2 : k;
  if (span < p) span = p;
  if (span > n - p - 2) span = n - p - 2;
  return span;
}

// The point half: entries from span on move up one, the degree entries
// below are blended anew; a periodic line then copies the changed end of its
// repeated entries onto the other.
template <class T, class Rows>
void InsertKnotRows(Rows& rows, const BKnot<T>& knots, bool periodic, int span, T u) {
  const int p = knots.degree;
  rows.ShiftUp(span);
  for (int i = span; i >= span - p + 1; --i) {
    const T al = (u - knots[i]) / (knots[i + p] - knots[i]);
    rows.SetFree(i, (1 - al) * rows.Pos(i - 1) + al * rows.Pos(i));
  }
  if (!periodic || p < 1) return;
  const int cc = rows.Count();
  if (span - p + 1 < p) {
    for (int i = 0; i < p; ++i) rows.Copy(cc - p + i, i);
  } else if (span >= cc - p) {
    for (int i = 0; i < p; ++i) rows.Copy(i, cc - p + i);
  }
}

// The knot half: u goes in after span (a full vector grows by grow); a
// periodic vector whose seam knots took part rebuilds them from the spacing
// at the other end. False when storage runs out, the knots unchanged.
template <class T>
bool InsertKnotValue(BKnot<T>& knots, bool periodic, int span, int grow, T u) {
  const int p = knots.degree, n = knots.GetCount();
  if (!knots.Add(knots[n - 1], grow)) return false;
  T* kk = knots.GetItems();
  for (int i = n; i > span + 1; --i) kk[i] = kk[i - 1];
  kk[span + 1] = u;
  if (!periodic || p < 1) return true;
  const int nn = n + 1;
  if (!(span - p >= p && nn - (span - p) - 2 * p - 3 >= p)) {
    const T w = kk[p], end = kk[nn - p - 1];
    for (int j = 0; j < p; ++j) kk[nn - p + j] = kk[p + 1 + j] - w + end;
    for (int j = 0; j < p; ++j) kk[j] = w - (end - kk[nn - 2 * p - 1 + j]);
  }
  return true;
}
