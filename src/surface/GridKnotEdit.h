#pragma once
// Single knots into and out of a control grid in one direction, with the
// curve kernel's insertion and removal run on every column (U) or row (V)
// and the shared knot vector changed once. Moved entries keep their
// references; computed ones come out free.
#include <cstdint>
#include <type_traits>

#include "base/ObjectGrid.h"
#include "geom/BKnot.h"

// Inserts u once into the knots and every column (U: a row more) or row
// (V: a column more), in place. Nothing changes unless the knots fit the
// grid, u lies in the parameter range and its run is shorter than degree + 1
// (so the full runs at clamped ends take nothing). reserve is the number of
// insertions the caller plans: a full grid grows by that many rows (columns)
// at once, a full knot vector by that many knots. periodic: the direction
// repeats its first degree points at its end, and the seam knots follow the
// spacing.
template <class T, class E>
void InsertKnotU(ObjectGrid<E>& grid, BKnot<T>& knots, bool periodic, std::type_identity_t<T> u,
                 int reserve);
template <class T, class E>
void InsertKnotV(ObjectGrid<E>& grid, BKnot<T>& knots, bool periodic, std::type_identity_t<T> u,
                 int reserve);

// RemoveCurveKnot on column (U) or row (V) `line` of the grid, with its
// flags, tolerance and periodic override. The line's first count - removed
// points take the result; the grid keeps its size (RemoveGridKnot drops the
// freed row or column). Returns the removals done; 0, nothing changed, also
// for a line outside the grid and for a periodic direction with exactly
// degree + 2 distinct points, whose repeated points the removal cannot
// restore.
template <class T, class E>
int RemoveKnotU(ObjectGrid<E>& grid, int line, BKnot<T>& knots, KnotRun which,
                const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                const bool* periodic);
template <class T, class E>
int RemoveKnotV(ObjectGrid<E>& grid, int line, BKnot<T>& knots, KnotRun which,
                const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                const bool* periodic);

// Removes the knot at index (any index of its run) once from every column
// (direction 0, U) or row (other directions, V) without a tolerance, the
// knot vector with the last line, and drops the freed row (column). Returns
// 1, or 0 when the removal is refused (grid and knots unchanged).
template <class T, class E>
int RemoveGridKnot(ObjectGrid<E>& grid, BKnot<T>& knots, int direction, int index);
