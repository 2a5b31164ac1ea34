#pragma once
// Comparing and matching two knot vectors of one direction, as the surface
// constructions and the knot matching of freeform surfaces need: which knots
// one vector lacks, and nearly equal knots made equal. Each routine
// allocates only its output.
#include "base/DynamicArray.h"
#include "geom/BKnot.h"
#include "surface/KnotInsert.h"

// The knots of target that source lacks, with multiplicity, ascending, into
// list (emptied first); true when there are any. Every source knot must
// occur in target and both share their end knots.
template <class T>
bool MissingKnots(const BKnot<T>& source, DynamicArray<T>& list, const BKnot<T>& target);

// Adds to the sorted list the interior knots of other that knot lacks and
// the list does not hold yet; returns how many were added. Called with two
// others on one list, the list ends with each value as often as the more
// demanding other needs it. Both vectors share their end knots.
template <class T>
int MergeKnots(KnotInsert<T>& list, const BKnot<T>& knot, const BKnot<T>& other);

// Walks a and b together and sets each knot of a that lies strictly within
// tolerance of the b knot it meets to that knot. Two equal knots always
// match, so a tolerance of 0 or below (or NaN) keeps a as it is.
template <class T>
void SnapKnots(BKnot<T>& a, const BKnot<T>& b, T tolerance);
