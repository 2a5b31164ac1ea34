/*
 * Adds or takes out one knot at a time by running a curve routine on the grid's lines along the
 * chosen direction. Insertion first makes room for one more point and then reworks every line in
 * place; removal works on a scratch copy of a line and writes it back on request. The lines share
 * one knot vector, so a whole-grid edit must leave it unchanged until the last line is computed.
 */
#include "surface/GridKnotEdit.h"

#include "base/SMBuff.h"
#include "base/Vec3.h"
#include "geom/BSpline.h"
#include "geom/KnotInsertRows.h"
#include "geom/PRef.h"
#include "surface/GridLines.h"

namespace {

// Room for one more point on every line of the direction; a full grid first
// grows by the reserve.
template <class E>
bool GrowRows(ObjectGrid<E>& grid, int reserve) {
  const int n = grid.GetRowCount();
  // With 10 rows, all in use, and a reserve of 4, room is asked for 14 and the count becomes 11,
  // leaving space for three more insertions. A reserve of 0 or less still asks for one row.
  if (grid.GetRowCapacity() <= n && !grid.ReserveRows(n + (reserve > 1 ? reserve : 1)))
    return false;
  return grid.SetRowCount(n + 1);
}

template <class E>
bool GrowColumns(ObjectGrid<E>& grid, int reserve) {
  const int m = grid.GetColumnCount();
  // The rows' blocks grow once, by the reserve: sized out, then back.
  if (grid.GetColumnCapacity() <= m && reserve > 1 && !grid.SetColumnCount(m + reserve))
    return false;
  // After the sizing out this lowers the count again, from 14 to 11 for m = 10 and a reserve of 4.
  // With a reserve of 1 or less this call does the growing itself.
  return grid.SetColumnCount(m + 1);
}

template <class D, class T, class E>
void InsertKnot(ObjectGrid<E>& grid, BKnot<T>& knots, bool periodic, T u, int reserve) {
  const int points = D::Points(grid), lines = D::Lines(grid);
  if (!knots.Fits(points)) return;
  // The negated form also turns away a NaN u, for which both comparisons are false.
  if (!(u >= knots.StartParam() && u <= knots.EndParam())) return;
  // A full run takes no more: the blend would divide 0 by 0 and the knots
  // would make no curve. At a clamped end this is every value.
  if (knots.Multiplicity(u) >= knots.degree + 1) return;
  const int span = InsertionSpan(knots, knots.FindSpan(u), u);
  bool grown;
  if constexpr (std::is_same_v<D, AlongU>)
    grown = GrowRows(grid, reserve);
  else
    grown = GrowColumns(grid, reserve);
  if (!grown) return;
  // Each line is blended with the old knots, so u goes into the vector only after the loop; put in
  // earlier, it would shift the knots under the remaining lines. Growth changed the points per
  // line and not the number of lines, so the count read at the top still holds.
  for (int l = 0; l < lines; ++l) {
    GridLineRows<D, E> rows{grid, l};
    InsertKnotRows(rows, knots, periodic, span, u);
  }
  InsertKnotValue(knots, periodic, span, reserve, u);
}

template <class D, class T, class E>
int RemoveKnot(ObjectGrid<E>& grid, int line, BKnot<T>& knots, KnotRun which,
               const std::uint8_t* flags, const std::type_identity_t<T>* tol,
               const bool* periodic) {
  static thread_local ThreadLocal<SMBuff<ObjectArray<E>>> scratch;
  const int points = D::Points(grid), p = knots.degree;
  if (line < 0 || line >= D::Lines(grid) || !knots.Fits(points)) return 0;
  const bool closed = periodic != nullptr ? *periodic : knots.IsPeriodic();
  // At degree 3 this refuses 8 stored points, since 8 - 3 = 3 + 2, while 9 go on to the removal.
  if (closed && points - p == p + 2) return 0;
  SSlave<SMBuff<ObjectArray<E>>> hold = scratch->Take();
  ObjectArray<E>& pts = hold.Get()->buffer;
  if (!CopyLineOut<D>(pts, grid, line, points)) return 0;
  const int done = RemoveCurveKnot(pts, knots, which, flags, tol, periodic);
  // With null flags or the write bit clear, the grid line stays as it was although the count is
  // still returned, because the work was done on the scratch copy.
  if (done > 0 && flags != nullptr && (*flags & kRemoveWritePoints)) CopyLineIn<D>(grid, line, pts);
  return done;
}

template <class D, class T, class E>
int RemoveFromGrid(ObjectGrid<E>& grid, BKnot<T>& knots, int index) {
  const int lines = D::Lines(grid);
  // Any index of a run names its knot; the removal works back from the
  // run's last index and would take another index for a different knot.
  if (index >= 0 && index < knots.GetCount()) {
    const KnotRun run = knots.FindKnot(knots[index]);
    // For a run with first 4 and count 2, index 4 and index 5 both become 5.
    index = run.first + run.count - 1;
  }
  for (int l = 0; l < lines; ++l) {
    const std::uint8_t flags = l == lines - 1 ? kRemovePointsAndKnots : kRemoveWritePoints;
    // Every line meets the same knots, so the first refusal is every line's.
    if (RemoveKnot<D>(grid, l, knots, KnotRun{index, 1}, &flags, nullptr, nullptr) == 0) return 0;
  }
  if (lines == 0) return 0;
  // Every line now has a freed entry at its end, so one point is dropped for all at once. Inside
  // the loop this would cut the last point off lines still to be processed.
  D::SetPoints(grid, D::Points(grid) - 1);
  return 1;
}

}  // namespace

template <class T, class E>
void InsertKnotU(ObjectGrid<E>& grid, BKnot<T>& knots, bool periodic, std::type_identity_t<T> u,
                 int reserve) {
  InsertKnot<AlongU>(grid, knots, periodic, u, reserve);
}

template <class T, class E>
void InsertKnotV(ObjectGrid<E>& grid, BKnot<T>& knots, bool periodic, std::type_identity_t<T> u,
                 int reserve) {
  InsertKnot<AlongV>(grid, knots, periodic, u, reserve);
}

template <class T, class E>
int RemoveKnotU(ObjectGrid<E>& grid, int line, BKnot<T>& knots, KnotRun which,
                const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                const bool* periodic) {
  return RemoveKnot<AlongU>(grid, line, knots, which, flags, tol, periodic);
}

template <class T, class E>
int RemoveKnotV(ObjectGrid<E>& grid, int line, BKnot<T>& knots, KnotRun which,
                const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                const bool* periodic) {
  return RemoveKnot<AlongV>(grid, line, knots, which, flags, tol, periodic);
}

template <class T, class E>
int RemoveGridKnot(ObjectGrid<E>& grid, BKnot<T>& knots, int direction, int index) {
  if (direction == 0) return RemoveFromGrid<AlongU>(grid, knots, index);
  return RemoveFromGrid<AlongV>(grid, knots, index);
}

#define SURFACE_GRID_INSERT(T, E)                                     \
  template void InsertKnotU(ObjectGrid<E>&, BKnot<T>&, bool, T, int); \
  template void InsertKnotV(ObjectGrid<E>&, BKnot<T>&, bool, T, int);

#define SURFACE_GRID_REMOVE(T, E)                                                                  \
  template int RemoveKnotU(ObjectGrid<E>&, int, BKnot<T>&, KnotRun, const std::uint8_t*, const T*, \
                           const bool*);                                                           \
  template int RemoveKnotV(ObjectGrid<E>&, int, BKnot<T>&, KnotRun, const std::uint8_t*, const T*, \
                           const bool*);                                                           \
  template int RemoveGridKnot(ObjectGrid<E>&, BKnot<T>&, int, int);

// Insertion is instantiated for three element types and removal for PntPos alone; another
// combination needs its own line here.
SURFACE_GRID_INSERT(double, Vec3<double>)
SURFACE_GRID_INSERT(double, PntPos<double>)
SURFACE_GRID_INSERT(double, Vec4<double>)
SURFACE_GRID_REMOVE(double, PntPos<double>)
