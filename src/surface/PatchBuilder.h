#pragma once
// Freeform faces bounded by closed chains of three or four segments, lofts
// through curve lists, and the knot work that makes a list of segments share
// one degree, one range and one knot vector. The roof and the stairs build
// their curved faces with these. Nothing here reports a message; a chain
// that cannot bound a face gives null.
#include "base/Container.h"
#include "geom/Seg3.h"

class GSur;
class Nurbs;

// A closed interval of values.
template <class T>
struct Range {
  T min;
  T max;
};

// The freeform face bounded by chain (three or four segments, closed and
// linked at every joint), bound to model and owned by the caller: rational
// when any boundary is. The chain is not changed. Null for an unusable
// chain or a failed construction.
GSur* BuildPatchSurface(Nurbs* model, const Container<Seg3<double>>& chain);

// Fills pair A (two opposite boundaries running the same way) and pair B
// (the other two, each from an end of A's first curve to the same end of
// A's second) with compatible copies of the chain's segments, all of the
// patch kind (the highest segment kind of the chain), and returns that
// kind. A three-segment chain gets a point curve at the apex as A's second
// curve. -1, both pairs untouched, when the chain does not hold three or
// four segments or is not closed and linked.
int SplitPatchBoundary(Container<Seg3<double>>& pairA, Container<Seg3<double>>& pairB,
                       const Container<Seg3<double>>& chain);

// The surface lofted through the curves (not closed, no end derivatives),
// rational when the first curve is; null for an empty list or a failed
// loft.
GSur* LoftCurveList(Nurbs* model, const Container<Seg3<double>>& curves);

// Replaces the segments of the list in place (old ones deleted) so that all
// share the highest degree of the list, the range [0, 1] and the union of
// their knots. Periodic segments are clamped only where degrees differ.
void MakeCurvesCompatible(Container<Seg3<double>>& curves);

// Where the longest curve of the list stands still over a run of knot spans
// (its points within tol in every coordinate), the interior knots of every
// curve inside that run move to the run's middle; a run that starts at 0
// (ends at 1) sends them to 0 (1), and with removeEnds set those knots are
// removed. Lines take no part.
void CollapseDegenerateKnots(Container<Seg3<double>>& curves, bool removeEnds, double tol);
