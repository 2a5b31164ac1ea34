#pragma once
// Knot refinement of a control grid in one direction: a sorted list of
// knots inserted into every column (U) or row (V) in one pass, and the knot
// matching built on it. Moved entries keep their references; blended ones
// come out free.
#include "base/DynamicArray.h"
#include "base/ObjectGrid.h"
#include "geom/BKnot.h"

// Knots closer than this (parameter units) are taken for the same knot when
// a grid's knots are matched to a target.
inline constexpr double kKnotMatchSlack = 1e-10;

// Inserts every value of the ascending list into the knots and every column
// (U) or row (V), into out and outKnots, allocated once at their final size
// (whatever they held is released first). True when knots were inserted. An empty list, a list that
// is not ascending or leaves the parameter range, or knots that do not fit the grid give false and
// exact copies of grid and knots. The outputs are distinct from the inputs.
template <class T, class E>
bool RefineGridU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                 const BKnot<T>& knots, const DynamicArray<T>& list);
template <class T, class E>
bool RefineGridV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                 const BKnot<T>& knots, const DynamicArray<T>& list);

// The surfaces' names for the same refinement (a KnotInsert list passes
// as its array).
template <class T, class E>
bool RefineKnotsU(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, const DynamicArray<T>& list) {
  return RefineGridU(out, outKnots, grid, knots, list);
}
template <class T, class E>
bool RefineKnotsV(ObjectGrid<E>& out, BKnot<T>& outKnots, const ObjectGrid<E>& grid,
                  const BKnot<T>& knots, const DynamicArray<T>& list) {
  return RefineGridV(out, outKnots, grid, knots, list);
}

// Gives the grid's U (V) direction the knots and degree of target without
// changing its shape: knots within kKnotMatchSlack of the target's snap to
// them, a lower degree is raised to the target's, and the target's interior
// knots still missing (listed before the raise) are inserted. False, nothing
// changed, when the target's degree lies outside 0 to 3, either vector is
// periodic (refinement keeps no repeated points), the knots do not fit the
// grid, or after the snap the end knots differ.
template <class T, class E>
bool MatchKnotsU(ObjectGrid<E>& grid, BKnot<T>& knots, const BKnot<T>& target);
template <class T, class E>
bool MatchKnotsV(ObjectGrid<E>& grid, BKnot<T>& knots, const BKnot<T>& target);
