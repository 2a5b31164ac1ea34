/*
 * Raises the degree of a control grid's lines one at a time: a line is copied into a scratch
 * array, elevated as a curve, and the result copied into the target grid. One loop serves both
 * directions, given by the template parameter D, and both separate and in-place output. The first
 * line's result sets the new point count, which holds for the others because they share one knot
 * vector.
 */
#include "surface/GridElevate.h"

#include "base/SMBuff.h"
#include "base/Vec3.h"
#include "geom/BSpline.h"
#include "geom/PRef.h"
#include "surface/GridLines.h"

namespace {

// The raising takes clamped lines only: closed knots (unclamped at either
// end, whatever runs they hold) would come out as another shape.
template <class T, class E>
bool CanElevate(const ObjectGrid<E>& grid, const BKnot<T>& knots, int lines, int points,
                int degree) {
  // A degree equal to the current one passes, so cubic lines may be asked for degree 3; asked for
  // degree 2 they are refused.
  return lines > 0 && knots.Fits(points) && !knots.IsPeriodic() && degree >= knots.degree &&
         degree <= 3 && grid.GetRowCount() > 0;
}

// Every line elevated from `from` into `to` (which may be the same grid when
// the line is read out before its new points go in); newKnots takes the
// knots every line gives.
template <class D, class T, class E>
bool ElevateLines(ObjectGrid<E>& to, BKnot<T>& newKnots, const ObjectGrid<E>& from,
                  const BKnot<T>& knots, int degree, bool inPlace) {
  static thread_local ThreadLocal<SMBuff<ObjectArray<E>>> lineIn, lineOut;
  // Read before an in-place grid changes its point count.
  const int lines = D::Lines(from), points = D::Points(from);
  if (!CanElevate(from, knots, lines, points, degree)) return false;
  SSlave<SMBuff<ObjectArray<E>>> holdIn = lineIn->Take();
  SSlave<SMBuff<ObjectArray<E>>> holdOut = lineOut->Take();
  ObjectArray<E>& in = holdIn.Get()->buffer;
  ObjectArray<E>& out = holdOut.Get()->buffer;
  for (int l = 0; l < lines; ++l) {
    if (!CopyLineOut<D>(in, from, l, points)) return false;
    if (!ElevateCurveDegree(out, newKnots, in, knots, degree)) return false;
    // Sizing waits for the first result, which tells the new count. In place, SetPoints has to
    // keep the entries of the lines not yet read; a separate output is sized in both directions.
    if (l == 0) {
      const bool sized =
          inPlace ? D::SetPoints(to, out.GetCount()) : D::Size(to, out.GetCount(), lines);
      if (!sized) return false;
    }
    CopyLineIn<D>(to, l, out);
  }
  return true;
}

template <class D, class T, class E>
bool Elevate(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
             const BKnot<T>& knots, int degree) {
  if (&out == &grid || &outKnots == &knots) return false;
  if (!CanElevate(grid, knots, D::Lines(grid), D::Points(grid), degree)) return false;
  return ElevateLines<D>(out, outKnots, grid, knots, degree, false);
}

template <class D, class T, class E>
bool ElevateInPlace(ObjectGrid<E>& grid, BKnot<T>& knots, int degree) {
  static thread_local ThreadLocal<SMBuff<BKnot<T>>> scratch;
  SSlave<SMBuff<BKnot<T>>> hold = scratch->Take();
  BKnot<T>& newKnots = hold.Get()->buffer;
  if (!ElevateLines<D>(grid, newKnots, grid, knots, degree, true)) return false;
  // The old vector is read for every line, so the caller's knots are replaced only once all lines
  // are through.
  knots.Assign(newKnots);
  return true;
}

}  // namespace

template <class T, class E>
bool ElevateGridU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, int degree) {
  return Elevate<AlongU>(out, outKnots, grid, knots, degree);
}

template <class T, class E>
bool ElevateGridV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, int degree) {
  return Elevate<AlongV>(out, outKnots, grid, knots, degree);
}

template <class T, class E>
bool ElevateGridUInPlace(ObjectGrid<E>& grid, BKnot<T>& knots, int degree) {
  return ElevateInPlace<AlongU>(grid, knots, degree);
}

template <class T, class E>
bool ElevateGridVInPlace(ObjectGrid<E>& grid, BKnot<T>& knots, int degree) {
  return ElevateInPlace<AlongV>(grid, knots, degree);
}

#define SURFACE_GRID_ELEVATE(T, E)                                                             \
  template bool ElevateGridU(ObjectGrid<E>&, BKnot<T>&, const ObjectGrid<E>&, const BKnot<T>&, \
                             int);                                                             \
  template bool ElevateGridV(ObjectGrid<E>&, BKnot<T>&, const ObjectGrid<E>&, const BKnot<T>&, \
                             int);                                                             \
  template bool ElevateGridUInPlace(ObjectGrid<E>&, BKnot<T>&, int);                           \
  template bool ElevateGridVInPlace(ObjectGrid<E>&, BKnot<T>&, int);

// The template bodies are not visible to callers, so a further element type needs its own line
// here or its callers fail to link.
SURFACE_GRID_ELEVATE(double, Vec3<double>)
SURFACE_GRID_ELEVATE(double, PntPos<double>)
SURFACE_GRID_ELEVATE(double, Vec4<double>)
SURFACE_GRID_ELEVATE(double, PntPw4<double>)
