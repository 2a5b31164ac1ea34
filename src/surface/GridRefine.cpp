/*
 * Inserts sorted knots into a control grid, or fits a grid to a target knot vector, written once
 * over a direction walker. Refine checks the list, sizes its outputs, places the knots and points
 * that stay unblended at both ends, then fills the gap between them from the top down. Match
 * snaps, lists, elevates and refines on local copies, and replaces the caller's grid and knots as
 * its last steps.
 */
#include "surface/GridRefine.h"

#include <type_traits>

#include "base/Vec3.h"
#include "geom/PRef.h"
#include "geom/PointForm.h"
#include "surface/GridElevate.h"
#include "surface/GridKnots.h"
#include "surface/GridLines.h"
#include "surface/KnotInsert.h"

namespace {

// The constant false becomes Refine's own answer, so a plain copy reads as nothing inserted.
template <class D, class T, class E>
bool CopyGrid(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
              const BKnot<T>& knots) {
  outKnots.Assign(knots);
  out.Assign(grid);
  return false;
}

// Both range ends and equal neighbours pass, so a knot may be listed several times. The negated
// comparisons also turn NaN away.
template <class T>
bool Refinable(const BKnot<T>& knots, int points, const DynamicArray<T>& list) {
  if (!knots.Fits(points)) return false;
  const T lo = knots.StartParam(), hi = knots.EndParam();
  for (int j = 0; j < list.GetCount(); ++j) {
    const T x = list[j];
    if (!(x >= lo && x <= hi)) return false;
    if (j > 0 && !(list[j - 1] <= x)) return false;
  }
  return true;
}

// All listed knots in one pass (the multiple-knot form of Boehm's
// insertion): one walk of the indices, each step applied to every line.
template <class D, class T, class E>
bool Refine(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
            const BKnot<T>& knots, const DynamicArray<T>& list) {
  using F = PointForm<E>;
  // The inputs are still read while the outputs fill, so shared storage is refused before anything
  // is written.
  if (&out == &grid || &outKnots == &knots) return false;
  const int r = list.GetCount(), lines = D::Lines(grid);
  if (r == 0 || !Refinable(knots, D::Points(grid), list))
    return CopyGrid<D>(out, outKnots, grid, knots);
  const int p = knots.degree, m = knots.GetCount() - 1, n = D::Points(grid) - 1;
  if (!D::Size(out, n + r + 1, lines)) return false;
  outKnots.Clear();
  if (!outKnots.SetCount(m + r + 1)) return false;
  outKnots.degree = p;
  const T* u = knots.GetItems();
  T* ub = outKnots.GetItems();
  const T* x = list.GetItems();
  // Points up to a - p and from b - 1 on keep their values; only those between are blended.
  const int a = knots.FindSpan(x[0]), b = knots.FindSpan(x[r - 1]) + 1;
  auto copy = [&](int to, int from) {
    for (int l = 0; l < lines; ++l) F::Copy(D::At(out, to, l), D::At(grid, from, l));
  };
  auto inner = [&](int to, int from) {
    for (int l = 0; l < lines; ++l) F::Copy(D::At(out, to, l), D::At(out, from, l));
  };
  for (int j = 0; j <= a; ++j) ub[j] = u[j];
  for (int j = b + p; j <= m; ++j) ub[j + r] = u[j];
  for (int j = 0; j <= a - p; ++j) copy(j, j);
  for (int j = b - 1; j <= n; ++j) copy(j + r, j);
  int i = b + p - 1, k = b + p + r - 1;
  // Going down, each new knot first lets the old knots at or above it move up, then blends p
  // points. With degree 1, knots 0 0 1 1, points 0 and 10 and new knot 0.25, alfa is 0.75 and the
  // new point 0.75 * 0 + 0.25 * 10 = 2.5.
  for (int j = r - 1; j >= 0; --j) {
    // Knots up to index a are already in place, so the walk stops there.
    while (x[j] <= u[i] && i > a) {
      copy(k - p - 1, i - p - 1);
      ub[k] = u[i];
      --k;
      --i;
    }
    inner(k - p - 1, k - p);
    for (int l = 1; l <= p; ++l) {
      const int ind = k - p + l;
      T alfa = ub[k + l] - x[j];
      // The new knot equals the one at k + l, so the point is copied whole and keeps its
      // reference, where a blend would free it.
      if (alfa == 0) {
        inner(ind - 1, ind);
      } else {
        // The divisor is at least alfa, which is positive here, as u[i - p + l] never exceeds
        // x[j]; the ratio stays in (0, 1].
        alfa = alfa / (ub[k + l] - u[i - p + l]);
        for (int c = 0; c < lines; ++c) {
          E& q = D::At(out, ind - 1, c);
          F::SetFree(q, alfa * F::Get(q) + (1 - alfa) * F::Get(D::At(out, ind, c)));
        }
      }
    }
    ub[k] = x[j];
    --k;
  }
  return true;
}

template <class D, class T, class E>
bool Match(ObjectGrid<E>& grid, BKnot<T>& knots, const BKnot<T>& target) {
  const int q = target.degree, tc = target.GetCount();
  if (q < 0 || q > 3 || tc < 2 * q + 2 || !knots.Fits(D::Points(grid))) return false;
  if (knots.IsPeriodic() || target.IsPeriodic()) return false;
  BKnot<T> snapped(knots);
  SnapKnots(snapped, target, T(kKnotMatchSlack));
  // Compared exactly, since the snap has already made nearly equal ends identical.
  if (snapped[0] != target[0] || snapped[snapped.GetCount() - 1] != target[tc - 1]) return false;
  KnotInsert<T> list;
  MergeKnots(list, snapped, target);
  ObjectGrid<E> raised, refined;
  BKnot<T> raisedKnots, refinedKnots;
  const ObjectGrid<E>* from = &grid;
  const BKnot<T>* fromKnots = &snapped;
  if (snapped.degree < q) {
    bool ok;
    if constexpr (std::is_same_v<D, AlongU>)
      ok = ElevateGridU(raised, raisedKnots, grid, snapped, q);
    else
      ok = ElevateGridV(raised, raisedKnots, grid, snapped, q);
    if (!ok) return false;
    from = &raised;
    fromKnots = &raisedKnots;
  }
  Refine<D>(refined, refinedKnots, *from, *fromKnots, list);
  // Refine's false also covers an empty list, where refined holds valid copies; a knot count of 0
  // is what marks failed sizing.
  if (refinedKnots.GetCount() == 0) return false;
  if (!grid.Assign(refined)) return false;
  knots.Assign(refinedKnots);
  return true;
}

}  // namespace

template <class T, class E>
bool RefineGridU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                 const BKnot<T>& knots, const DynamicArray<T>& list) {
  return Refine<AlongU>(out, outKnots, grid, knots, list);
}

template <class T, class E>
bool RefineGridV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                 const BKnot<T>& knots, const DynamicArray<T>& list) {
  return Refine<AlongV>(out, outKnots, grid, knots, list);
}

template <class T, class E>
bool MatchKnotsU(ObjectGrid<E>& grid, BKnot<T>& knots, const BKnot<T>& target) {
  return Match<AlongU>(grid, knots, target);
}

template <class T, class E>
bool MatchKnotsV(ObjectGrid<E>& grid, BKnot<T>& knots, const BKnot<T>& target) {
  return Match<AlongV>(grid, knots, target);
}

// The template bodies live in this source file, so other files can link only to the pairs
// instantiated below; a new entry kind needs its own line.
#define SURFACE_GRID_REFINE(T, E)                                                             \
  template bool RefineGridU(ObjectGrid<E>&, BKnot<T>&, const ObjectGrid<E>&, const BKnot<T>&, \
                            const DynamicArray<T>&);                                          \
  template bool RefineGridV(ObjectGrid<E>&, BKnot<T>&, const ObjectGrid<E>&, const BKnot<T>&, \
                            const DynamicArray<T>&);                                          \
  template bool MatchKnotsU(ObjectGrid<E>&, BKnot<T>&, const BKnot<T>&);                      \
  template bool MatchKnotsV(ObjectGrid<E>&, BKnot<T>&, const BKnot<T>&);

SURFACE_GRID_REFINE(double, Vec3<double>)
SURFACE_GRID_REFINE(double, PntPos<double>)
SURFACE_GRID_REFINE(double, Vec4<double>)
