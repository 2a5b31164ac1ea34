/*
 * Builds the control grid and both knot vectors of a freeform surface from curve segments: as a
 * loft through sections, as a patch filling four boundary segments, or as the mean of two crossing
 * curve families. Each builder checks its segments, gathers their control points into a working
 * grid, solves or rules that grid, and writes the caller's grid and knots only at the end. The
 * boundary segments' references to model points are then copied onto the matching grid edges. Grid
 * rows count along U and columns along V throughout, and weighted points are combined in
 * homogeneous form.
 */
#include "surface/SurfaceFromCurves.h"

#include <type_traits>

#include "base/SMBuff.h"
#include "geom/PRef.h"
#include "surface/ChordParams.h"
#include "surface/GridElevate.h"
#include "surface/GridInterpolate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridKnots.h"

namespace curvegrid {

// The code after this check dereferences segments, knots and points without testing them again.
// Point counts must agree, but knot vectors are not compared here; FamilyFits and PairFits add
// that. The separate test for an empty list keeps list[0] readable even when least is 0.
bool SegmentsFit(const Container<Seg3<double>>& list, int least) {
  if (list.GetCount() < least || list.GetCount() < 1 || list[0] == nullptr) return false;
  const int n = list[0]->GetPointCount();
  for (const Seg3<double>* s : list) {
    if (s == nullptr || s->GetPointCount() != n) return false;
    const BKnot<double>* k = s->GetKnots();
    if (k == nullptr || !k->Fits(n)) return false;
    for (int i = 0; i < n; ++i)
      if (s->GetPoint(i) == nullptr) return false;
  }
  return true;
}

// Segment k becomes column k, so the segments run along U. The list must hold at least `segments`
// entries with at least `points` points each. Passing a closed segment's unique count leaves its
// repeated wrap points out of the grid.
template <class E>
bool SegmentColumns(DynamicGrid<typename PointForm<E>::V>& data,
                    const Container<Seg3<double>>& list, int points, int segments) {
  if (!SizeKeepingStorage(data, points, segments)) return false;
  for (int k = 0; k < segments; ++k)
    for (int j = 0; j < points; ++j) data(j, k) = PointForm<E>::OfSegment(*list[k], j);
  return true;
}

// The transpose of SegmentColumns, under the same preconditions: segment k becomes row k, so the
// segments run along V.
template <class E>
bool SegmentRows(DynamicGrid<typename PointForm<E>::V>& data, const Container<Seg3<double>>& list,
                 int points, int segments) {
  if (!SizeKeepingStorage(data, segments, points)) return false;
  for (int k = 0; k < segments; ++k)
    for (int j = 0; j < points; ++j) data(k, j) = PointForm<E>::OfSegment(*list[k], j);
  return true;
}

// A plain grid is returned itself and scratch stays untouched; a weighted one is divided by its
// weights into scratch, so (2, 4, 6) with weight 2 becomes (1, 2, 3). The result refers to one of
// the two arguments and must not outlive it.
template <class V>
const DynamicGrid<Vec3<double>>& Cartesian(const DynamicGrid<V>& data,
                                           DynamicGrid<Vec3<double>>& scratch) {
  if constexpr (std::is_same_v<V, Vec3<double>>) {
    return data;
  } else {
    if (!SizeKeepingStorage(scratch, data.GetRowCount(), data.GetColumnCount())) return scratch;
    for (int i = 0; i < data.GetRowCount(); ++i)
      for (int j = 0; j < data.GetColumnCount(); ++j) {
        const V& v = data(i, j);
        scratch(i, j) = {v.x / v.w, v.y / v.w, v.z / v.w};
      }
    return scratch;
  }
}

// Column `line` (alongU) or row `line` takes over the references of seg's
// points that name model points: all of them when the line holds as many
// entries as seg points, else only its two ends.
template <class E>
void TakeRefs(ObjectGrid<E>& grid, bool alongU, int line, const Seg3<double>* seg) {
  const int length = alongU ? grid.GetRowCount() : grid.GetColumnCount();
  const int n = seg->GetPointCount();
  if (length < 1 || n < 1) return;
  auto take = [&](int at, int i) {
    const PRef<double>* ref = seg->GetPoint(i);
    if (ref == nullptr || ref->index < 0) return;
    (alongU ? grid(at, line) : grid(line, at)).CopyFrom(*ref);
  };
  // With equal counts, entry i is matched to point i. Otherwise the interior entries have no
  // counterpart among the segment's points and only the ends correspond: for 4 points and 6
  // entries, entry 0 takes point 0 and entry 5 takes point 3.
  if (length == n) {
    for (int i = 0; i < n; ++i) take(i, i);
  } else {
    take(0, 0);
    take(length - 1, n - 1);
  }
}

bool FamilyFits(const Container<Seg3<double>>& list, int least) {
  if (!SegmentsFit(list, least)) return false;
  const BKnot<double>& first = *list[0]->GetKnots();
  for (const Seg3<double>* s : list)
    if (!SameKnots(first, *s->GetKnots())) return false;
  return true;
}

// Knots are compared exactly, without a tolerance, and the negated equality makes a NaN knot count
// as different.
bool SameKnots(const BKnot<double>& a, const BKnot<double>& b) {
  if (a.degree != b.degree || a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// The a segments run along U and fill the first and last column, the b segments run along V and
// fill the first and last row; null skips an edge. A periodic direction has no end lines, so its
// edges are left alone. Rows are written after columns, so at a shared corner a b segment's
// reference replaces that of an a segment if it names a model point.
template <class E>
void TakeBoundaryRefs(ObjectGrid<E>& grid, const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const Seg3<double>* aFirst, const Seg3<double>* aLast,
                      const Seg3<double>* bFirst, const Seg3<double>* bLast) {
  const int rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  if (!knotV.IsPeriodic()) {
    if (aFirst != nullptr) TakeRefs(grid, true, 0, aFirst);
    if (aLast != nullptr) TakeRefs(grid, true, columns - 1, aLast);
  }
  if (!knotU.IsPeriodic()) {
    if (bFirst != nullptr) TakeRefs(grid, false, 0, bFirst);
    if (bLast != nullptr) TakeRefs(grid, false, rows - 1, bLast);
  }
}

}  // namespace curvegrid

namespace {

using curvegrid::FreeGrid;
using curvegrid::SameKnots;
using curvegrid::SameSize;
using curvegrid::SegmentsFit;

// A boundary pair: one clamped knot vector of degree 1 or more over [0, 1],
// shared by both segments.
bool PairFits(const Container<Seg3<double>>& pair) {
  if (pair.GetCount() != 2 || !SegmentsFit(pair, 2)) return false;
  const BKnot<double>& k = *pair[0]->GetKnots();
  // BuildFromBoundaries starts its corner patch from degree-1 knots over [0, 1], so both pairs
  // must have exactly that range for the three grids to end on common knots.
  return k.degree >= 1 && !k.IsPeriodic() && k.StartParam() == 0 && k.EndParam() == 1 &&
         SameKnots(k, *pair[1]->GetKnots());
}

// Degree-1 knots over target's range, raised to its degree and given its
// knots, with the ruled grid along V (else U).
template <bool kAlongV, class V>
bool RuledTo(ObjectGrid<V>& grid, BKnot<double>& knots, const BKnot<double>& target) {
  // Two control lines are a degree-1 Bezier in the ruled direction. The degree is raised before
  // the knots are compared, because the missing knots depend on the final degree. For a clamped
  // cubic target with one interior knot, 2 lines become 4 by elevation and 5 by the one insertion.
  knots.Clear();
  knots.SetBezier(1, target.StartParam(), target.EndParam());
  if (target.degree > 1) {
    const bool ok = kAlongV ? ElevateGridVInPlace(grid, knots, target.degree)
                            : ElevateGridUInPlace(grid, knots, target.degree);
    if (!ok) return false;
  }
  DynamicArray<double> list;
  MissingKnots(knots, list, target);
  const bool periodic = knots.IsPeriodic();
  for (double x : list) {
    if constexpr (kAlongV)
      InsertKnotV(grid, knots, periodic, x, list.GetCount());
    else
      InsertKnotU(grid, knots, periodic, x, list.GetCount());
  }
  return true;
}

// Degree for n sections: 1 for two, 2 for three, 3 for more.
int SectionDegree(int n) {
  return n <= 2 ? 1 : (n == 3 ? 2 : 3);
}

}  // namespace

// A loft's working grids, kept per thread from loft to loft.
template <class V>
struct LoftScratch {
  DynamicGrid<V> data, solved;
  DynamicArray<double> params;
  BKnot<double> kv;
  // The grids are sized afresh by each use.
  void Clear() {
    params.Clear();
    kv.Clear();
  }
};

// Interpolates the sections across V, with U running along them. The sections need equal point
// counts, but only the first one's knots are used, and they become knotU. With two sections
// `closed` has no effect, since closing takes at least three.
template <class E>
bool LoftSections(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                  const Container<Seg3<double>>& sections, bool closed,
                  const DynamicArray<typename PointForm<E>::V>* startDerivatives,
                  const DynamicArray<typename PointForm<E>::V>* endDerivatives) {
  using V = typename PointForm<E>::V;
  if (!SegmentsFit(sections, 2)) return false;
  const int n = sections.GetCount();
  const bool closedV = closed && n > 2;
  // A closed V direction has no ends to prescribe derivatives at.
  if (closedV) startDerivatives = endDerivatives = nullptr;
  const Seg3<double>& first = *sections[0];
  const BKnot<double>& ku = *first.GetKnots();
  const int rows = first.GetUniquePointCount();

  // The scratch is separate per thread and per point form, as each instantiation has its own
  // static. w refers into the buffer that hold has taken, so hold must stay in scope until the
  // solved grid has been copied out.
  static thread_local ThreadLocal<SMBuff<LoftScratch<V>>> scratch;
  SSlave<SMBuff<LoftScratch<V>>> hold = scratch->Take();
  LoftScratch<V>& w = hold.Get()->buffer;
  if (!curvegrid::SegmentColumns<E>(w.data, sections, rows, n)) return false;
  DynamicArray<double>& params = w.params;
  // Chord lengths of the stored values: homogeneous for weighted sections.
  GridParamsV(params, w.data, closedV);
  if (params.GetCount() == 0) return false;
  // The parameters must strictly increase for the interpolation to tell neighbouring sections
  // apart; the negated comparison also refuses NaN.
  for (int j = 1; j < params.GetCount(); ++j)
    if (!(params[j - 1] < params[j])) return false;

  BKnot<double>& kv = w.kv;
  // The two flags must agree with the derivative pointers handed to InterpolateGridV below, since
  // each prescribed derivative is a condition on top of the n sections.
  kv.InitForCount(params, n, SectionDegree(n), closedV, startDerivatives != nullptr,
                  endDerivatives != nullptr);
  if (kv.GetCount() == 0) return false;
  // This is a reference, so it shows what the next call writes into w.solved.
  const DynamicGrid<V>& solved = w.solved;
  if (!InterpolateGridV(w.solved, params, ku, kv, w.data, startDerivatives, endDerivatives))
    return false;

  // Every refusal lies behind: the outputs are written from here on.
  if (!FreeGrid(grid, solved.GetRowCount(), solved.GetColumnCount(),
                [&](int i, int j) { return solved(i, j); }))
    return false;
  curvegrid::TakeBoundaryRefs(grid, ku, kv, sections[0], sections[n - 1], nullptr, nullptr);
  knotU.Assign(ku);
  knotV.Assign(kv);
  return true;
}

// Forms a Coons patch: the surface ruled between pairA plus the one ruled between pairB, minus the
// bilinear patch of the corners that both contain. Along u = 0 the first and last terms cancel and
// leave pairB's first segment, provided the segments meet at the corners. With 4 points per pairA
// segment and 5 per pairB segment, all three grids become 4 x 5.
template <class E>
bool BuildFromBoundaries(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                         const Container<Seg3<double>>& pairA,
                         const Container<Seg3<double>>& pairB) {
  using V = typename PointForm<E>::V;
  if (!PairFits(pairA) || !PairFits(pairB)) return false;
  const BKnot<double>& ka = *pairA[0]->GetKnots();
  const BKnot<double>& kb = *pairB[0]->GetKnots();
  const int nA = ka.PointCount(), nB = kb.PointCount();

  // Ruled between the pairA segments, then along V to pairB's knots.
  ObjectGrid<V> r1, r2, t;
  BKnot<double> ku, kv, tu, tv;
  if (!curvegrid::SegmentColumns<E>(r1, pairA, nA, 2)) return false;
  if (!RuledTo<true>(r1, kv, kb)) return false;
  // Ruled between the pairB segments, then along U to pairA's knots.
  if (!curvegrid::SegmentRows<E>(r2, pairB, nB, 2)) return false;
  if (!RuledTo<false>(r2, ku, ka)) return false;

  // The bilinear patch of the corners, brought to the same knots.
  if (!t.SetSize(2, 2)) return false;
  using F = PointForm<E>;
  // The corners are read from pairA alone; pairB's ends are expected to coincide with them,
  // weights included.
  t(0, 0) = F::OfSegment(*pairA[0], 0);
  t(1, 0) = F::OfSegment(*pairA[0], nA - 1);
  t(0, 1) = F::OfSegment(*pairA[1], 0);
  t(1, 1) = F::OfSegment(*pairA[1], nA - 1);
  tu.SetBezier(1, 0, 1);
  tv.SetBezier(1, 0, 1);
  if (kv.degree > 1 && !ElevateGridVInPlace(t, tv, kv.degree)) return false;
  if (ku.degree > 1 && !ElevateGridUInPlace(t, tu, ku.degree)) return false;
  DynamicArray<double> list;
  MissingKnots(tv, list, kv);
  for (double x : list) InsertKnotV(t, tv, tv.IsPeriodic(), x, list.GetCount());
  MissingKnots(tu, list, ku);
  for (double x : list) InsertKnotU(t, tu, tu.IsPeriodic(), x, list.GetCount());

  // The sum below goes entry by entry, so the three grids must have the same rows and columns; a
  // grid that missed a knot insertion is refused here.
  if (!SameSize(r1, r2) || !SameSize(r1, t)) return false;
  // Every refusal lies behind: the outputs are written from here on.
  if (!FreeGrid(grid, r1.GetRowCount(), r1.GetColumnCount(),
                [&](int i, int j) { return r1(i, j) + r2(i, j) - t(i, j); }))
    return false;
  curvegrid::TakeBoundaryRefs(grid, ku, kv, pairA[0], pairA[1], pairB[0], pairB[1]);
  knotU.Assign(ku);
  knotV.Assign(kv);
  return true;
}

// Interpolates each family across the other's direction and averages the two control grids, so the
// surface passes through the points where the families meet at the sample parameters. Both solves
// use the same ku and kv, which makes averaging entry by entry meaningful.
template <class E>
bool BuildFromCurveLists(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                         const Container<Seg3<double>>& listA,
                         const Container<Seg3<double>>& listB) {
  using V = typename PointForm<E>::V;
  if (!curvegrid::FamilyFits(listA, 2) || !curvegrid::FamilyFits(listB, 2)) return false;
  BKnot<double> ku, kv;
  ku.Assign(*listA[0]->GetKnots());
  kv.Assign(*listB[0]->GetKnots());
  // One segment per distinct point of the other direction.
  const int needV = listB[0]->GetUniquePointCount(), needU = listA[0]->GetUniquePointCount();
  // If listA's segments have 6 distinct points and listB's have 5, at least 5 segments of listA
  // and 6 of listB are needed. Surplus segments are ignored.
  if (listA.GetCount() < needV || listB.GetCount() < needU) return false;

  DynamicArray<double> paramsU, paramsV;
  // The parameters come from the knots rather than from chord lengths as in a loft, because the
  // other family already fixes the knots. Segment k of listA is therefore placed at paramsV[k] and
  // segment i of listB at paramsU[i], so the lists must be in that order.
  ku.SpanSamples(paramsU, 1, ku.IsPeriodic(), 2);
  kv.SpanSamples(paramsV, 1, kv.IsPeriodic(), 2);
  DynamicGrid<V> da, db;
  ObjectGrid<V> s1, s2;
  if (!curvegrid::SegmentColumns<E>(da, listA, needU, needV)) return false;
  if (!InterpolateGridV(s1, paramsV, ku, kv, da, nullptr, nullptr)) return false;
  if (!curvegrid::SegmentRows<E>(db, listB, needV, needU)) return false;
  if (!InterpolateGridU(s2, paramsU, ku, kv, db, nullptr, nullptr)) return false;
  if (!SameSize(s1, s2)) return false;

  // Every refusal lies behind: the outputs are written from here on.
  if (!FreeGrid(grid, s1.GetRowCount(), s1.GetColumnCount(),
                [&](int i, int j) { return (s1(i, j) + s2(i, j)) * 0.5; }))
    return false;
  // The last edge comes from the last segment actually used, which is not the end of the list when
  // there are surplus segments.
  curvegrid::TakeBoundaryRefs(grid, ku, kv, listA[0], listA[needV - 1], listB[0], listB[needU - 1]);
  knotU.Assign(ku);
  knotV.Assign(kv);
  return true;
}

// The template bodies exist only in this source file, so callers elsewhere link only against the
// entry types instantiated here; another grid entry type needs its own use of the macro.
#define SURFACE_FROM_CURVES(E)                                                              \
  template bool LoftSections(                                                               \
      ObjectGrid<E>&, BKnot<double>&, BKnot<double>&, const Container<Seg3<double>>&, bool, \
      const DynamicArray<PointForm<E>::V>*, const DynamicArray<PointForm<E>::V>*);          \
  template bool BuildFromBoundaries(ObjectGrid<E>&, BKnot<double>&, BKnot<double>&,         \
                                    const Container<Seg3<double>>&,                         \
                                    const Container<Seg3<double>>&);                        \
  template bool BuildFromCurveLists(ObjectGrid<E>&, BKnot<double>&, BKnot<double>&,         \
                                    const Container<Seg3<double>>&,                         \
                                    const Container<Seg3<double>>&);                        \
  template bool curvegrid::SegmentColumns<E>(DynamicGrid<PointForm<E>::V>&,                 \
                                             const Container<Seg3<double>>&, int, int);     \
  template bool curvegrid::SegmentRows<E>(DynamicGrid<PointForm<E>::V>&,                    \
                                          const Container<Seg3<double>>&, int, int);        \
  template const DynamicGrid<Vec3<double>>& curvegrid::Cartesian(                           \
      const DynamicGrid<PointForm<E>::V>&, DynamicGrid<Vec3<double>>&);                     \
  template void curvegrid::TakeBoundaryRefs(                                                \
      ObjectGrid<E>&, const BKnot<double>&, const BKnot<double>&, const Seg3<double>*,      \
      const Seg3<double>*, const Seg3<double>*, const Seg3<double>*);

SURFACE_FROM_CURVES(PntPos<double>)
SURFACE_FROM_CURVES(PntPw4<double>)
