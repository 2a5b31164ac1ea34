#pragma once
// Control grids made from curves: skinned through sections, blended from
// two pairs of boundaries, or averaged from two curve lists. Each routine
// writes a control grid of entries E (plain or weighted references) with
// its two knot vectors; the freeform surfaces' entry points call them and
// then recompute their box from the grid (a skinned surface can bulge past
// its sections, so their union is no bound).
//
// Grids have one row per U point and one column per V point. Created
// entries are free references at the computed positions; on the surface's
// boundary an entry takes over the reference of the matching segment point
// when that names a model point.
//
// Answers: true when grid, knotU and knotV were replaced together; false
// leaves all three untouched (but for running out of storage while the
// grid is written, which leaves it empty). Besides its own refusals, every
// routine refuses a missing segment, a segment whose knot vector does not
// fit its points, and a segment with another point count than the first of
// its list or pair.
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/BKnot.h"
#include "geom/PointForm.h"
#include "geom/Seg3.h"

// Skins the ordered sections (along U) in V. The U knots are the first
// section's, the rows its distinct points (a closed U direction repeats its
// first rows). V gets chord-length parameters averaged over the rows,
// degree 1 for two sections, 2 for three and 3 for more, and is closed when
// closed is set and there are more than two sections. A clamped V direction
// may take one derivative per distinct row at the start (end), the second
// point less the first (the last less the one before); a closed one has no
// ends and ignores them. False for fewer than two sections, sections that
// coincide (no row has a length) or have two coinciding neighbours
// (parameters not strictly increasing), and derivative lists too short.
template <class E>
bool LoftSections(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                  const Container<Seg3<double>>& sections, bool closed,
                  const DynamicArray<typename PointForm<E>::V>* startDerivatives,
                  const DynamicArray<typename PointForm<E>::V>* endDerivatives);

// The bilinearly blended (Coons) patch of two boundary pairs: pairA runs
// along U (at the start of V, then at its end), pairB along V (at the start
// of U, then at its end). Sum of the two ruled grids less the bilinear one,
// all brought to the pairs' degrees and knots. The corners must meet (not
// checked). False unless each pair holds exactly two segments that share
// one clamped knot vector of degree 1 or more over [0, 1].
template <class E>
bool BuildFromBoundaries(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                         const Container<Seg3<double>>& pairA,
                         const Container<Seg3<double>>& pairB);

// The average of the grid skinned through listA (segments along U, one per
// V point, ordered in V) and the one skinned through listB (along V, one per
// U point, ordered in U), at the Greville parameters of the other list's
// knots. U takes listA's knots, V listB's. Only the first distinct count of
// each list is used (a surplus is ignored; its last used segment gives the
// far boundary's references). False for a list with fewer segments than
// the other direction's distinct points (at least two) or a failed
// interpolation. Each list's segments must share one knot vector.
template <class E>
bool BuildFromCurveLists(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                         const Container<Seg3<double>>& listA,
                         const Container<Seg3<double>>& listB);

// Shared by the curve constructions.
namespace curvegrid {

// At least `least` segments, each with a knot vector that fits its points,
// all with the first one's point count.
bool SegmentsFit(const Container<Seg3<double>>& list, int least);

// data(j, k) = control point j of segment k (rows points, columns segments)
// or, transposed, data(k, j); false when it cannot be sized.
template <class E>
bool SegmentColumns(DynamicGrid<typename PointForm<E>::V>& data,
                    const Container<Seg3<double>>& list, int points, int segments);
template <class E>
bool SegmentRows(DynamicGrid<typename PointForm<E>::V>& data, const Container<Seg3<double>>& list,
                 int points, int segments);

// The Cartesian positions of a data grid, for chord lengths: the grid
// itself for plain points, else converted into scratch.
template <class V>
const DynamicGrid<Vec3<double>>& Cartesian(const DynamicGrid<V>& data,
                                           DynamicGrid<Vec3<double>>& scratch);

// The boundary references: when V is clamped, column 0 takes aFirst's and
// the last column aLast's; when U is clamped, row 0 takes bFirst's and the
// last row bLast's (in that order, so rows win at the corners). A null
// segment gives none.
template <class E>
void TakeBoundaryRefs(ObjectGrid<E>& grid, const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const Seg3<double>* aFirst, const Seg3<double>* aLast,
                      const Seg3<double>* bFirst, const Seg3<double>* bLast);

// Free entries at f(i, j) over rows x columns.
template <class E, class F>
bool FreeGrid(ObjectGrid<E>& out, int rows, int columns, F f) {
  if (!out.SetSize(rows, columns)) return false;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) PointForm<E>::SetFree(out(i, j), f(i, j));
  return true;
}

template <class V>
bool SameSize(const DynamicGrid<V>& a, const DynamicGrid<V>& b) {
  return a.GetRowCount() == b.GetRowCount() && a.GetColumnCount() == b.GetColumnCount();
}

// SegmentsFit, and every segment with the first one's knots: the skins
// read one knot vector per family.
bool FamilyFits(const Container<Seg3<double>>& list, int least);

// Same degree and knot values, exactly.
bool SameKnots(const BKnot<double>& a, const BKnot<double>& b);

}  // namespace curvegrid
