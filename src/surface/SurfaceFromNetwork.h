#pragma once
// The control grid through a network of curves (the Gordon surface): the
// grid skinned through family A (segments along U, ordered in V) plus the
// one skinned through family B (along V, ordered in U) less the grid that
// interpolates their crossings, all three brought to common degrees and
// knots first. The freeform surfaces' entry point calls it and then
// recomputes its box from the grid. Entries and answers as in
// SurfaceFromCurves.h: true when grid, knotU and knotV were replaced
// together, false leaves them untouched.
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/BKnot.h"
#include "geom/PointForm.h"
#include "geom/Seg3.h"

// A Greville parameter closer than this share of the range length to a knot
// is taken to lie on it: network curves are met where the other family's
// knots are, and the Greville averages land there only to rounding.
inline constexpr double kGrevilleSnap = 1e-4;

// crossings(i, j) is where segment i of family B meets segment j of family
// A. A family whose first segment has as many distinct points as the other
// family has segments gives its knots and Greville parameters to that
// direction; otherwise the direction gets chord-length parameters of the
// other family's points and interpolating knots of the family's degree.
// Knots of the partial grids within tolerance of the crossing grid's are
// made equal to them. With attachReferences, the boundary entries take over
// the references of the first and last segments of each family: a whole
// line when the counts match, else its two ends.
//
// False for a family of fewer than two segments or whose segments do not
// share one knot vector, crossings that are not
// (family B count) x (family A count), a failed interpolation (the
// crossings' included), and partial grids that do not come out with the
// same size and knots, as when a family of degree 1 meets a count that its
// degree cannot interpolate.
template <class E>
bool BuildFromNetwork(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                      const Container<Seg3<double>>& familyA,
                      const Container<Seg3<double>>& familyB,
                      const DynamicGrid<typename PointForm<E>::V>& crossings, bool attachReferences,
                      double tolerance);

// The parameters a direction with these knots gives its interpolated
// points: the Greville abscissae (one per distinct point, and the range end
// when clamped), each within kGrevilleSnap of the range length of a knot
// set to the first such knot; a closed direction's range end becomes its
// start.
void GrevilleParams(DynamicArray<double>& params, const BKnot<double>& knots);
