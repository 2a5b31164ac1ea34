#pragma once
// Degree elevation of a control grid in one direction: every column (U) or
// row (V) raised as one curve by ElevateCurveDegree against the shared knot
// vector, so all lines give the same new knots. On bare points (Vec3) it
// serves the working grids; on references (PntPos) the first and the last
// entry of each line keep their references, the others come out free.
//
// Each answers false, outputs untouched, unless the knots fit the grid's
// lines (degree 0 to 3) and are clamped at both ends (a closed direction is
// refused), the degree lies between the current one and 3 and the grid has
// lines; the outputs are distinct from the inputs.
#include "base/ObjectGrid.h"
#include "geom/BKnot.h"

template <class T, class E>
bool ElevateGridU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, int degree);
template <class T, class E>
bool ElevateGridV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, int degree);

// The same with grid and knots replaced in place; the scratch lines and
// knots are the calling thread's own.
template <class T, class E>
bool ElevateGridUInPlace(ObjectGrid<E>& grid, BKnot<T>& knots, int degree);
template <class T, class E>
bool ElevateGridVInPlace(ObjectGrid<E>& grid, BKnot<T>& knots, int degree);

// The reference grids' names for the same routine.
template <class T, class E>
bool ElevateRefGridU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                     const BKnot<T>& knots, int degree) {
  return ElevateGridU(out, outKnots, grid, knots, degree);
}
template <class T, class E>
bool ElevateRefGridV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                     const BKnot<T>& knots, int degree) {
  return ElevateGridV(out, outKnots, grid, knots, degree);
}
