#include "surface/SurfaceFromNetwork.h"

#include <cmath>

#include "geom/KnotIso.h"
#include "surface/ChordParams.h"
#include "surface/GridElevate.h"
#include "surface/GridInterpolate.h"
#include "surface/GridKnots.h"
#include "surface/GridRefine.h"
#include "surface/KnotInsert.h"
#include "surface/SurfaceFromCurves.h"

void GrevilleParams(DynamicArray<double>& params, const BKnot<double>& knots) {
  KnotIso<double> iso;
  KnotIso<double>::Build(iso, knots, 1);
  params.Assign(iso);
  if (params.GetCount() == 0) return;
  const double start = knots.StartParam(), end = knots.EndParam();
  const double near = (end - start) * kGrevilleSnap;
  const bool periodic = knots.IsPeriodic();
  for (double& t : params) {
    for (double k : knots)
      if (std::fabs(t - k) < near) {
        t = k;
        break;
      }
    if (periodic && t == end) t = start;
  }
}

namespace {

// A partial grid of the network with its knots.
template <class V>
struct Partial {
  ObjectGrid<V> grid;
  BKnot<double> u, v;
};

// Knots and parameters of one direction for `count` interpolated lines of
// data, from `own`, the first segment of the family that runs along it.
template <class V>
bool DirectionKnots(BKnot<double>& knots, DynamicArray<double>& params, const Seg3<double>& own,
                    int count, const DynamicGrid<V>& data, bool alongV) {
  if (own.GetUniquePointCount() == count) {
    knots.Assign(*own.GetKnots());
    GrevilleParams(params, knots);
    return params.GetCount() > 0;
  }
  DynamicGrid<Vec3<double>> scratch;
  const DynamicGrid<Vec3<double>>& cart = curvegrid::Cartesian(data, scratch);
  const bool periodic = own.IsPeriodic();
  if (alongV)
    GridParamsV(params, cart, periodic);
  else
    GridParamsU(params, cart, periodic);
  // Without parameters the knots would be read from an empty list.
  if (params.GetCount() == 0) return false;
  knots.InitForCount(params, count, own.GetDegree(), periodic, false, false);
  return knots.GetCount() > 0;
}

// Raises the partial grid along U (else V) to degree q when it is lower,
// then inserts the listed knots.
template <bool kAlongU, class V>
bool Bring(Partial<V>& s, int q, const DynamicArray<double>& list) {
  BKnot<double>& knots = kAlongU ? s.u : s.v;
  ObjectGrid<V> out;
  BKnot<double> outKnots;
  auto take = [&]() {
    if (!s.grid.Assign(out)) return false;
    knots.Assign(outKnots);
    return true;
  };
  if (knots.degree < q) {
    const bool ok = kAlongU ? ElevateGridU(out, outKnots, s.grid, knots, q)
                            : ElevateGridV(out, outKnots, s.grid, knots, q);
    if (!ok || !take()) return false;
  }
  if (list.GetCount() == 0) return true;
  const bool ok = kAlongU ? RefineGridU(out, outKnots, s.grid, knots, list)
                          : RefineGridV(out, outKnots, s.grid, knots, list);
  return ok && take();
}

template <class V>
bool SameShape(const Partial<V>& a, const Partial<V>& b) {
  return curvegrid::SameSize(a.grid, b.grid) && curvegrid::SameKnots(a.u, b.u) &&
         curvegrid::SameKnots(a.v, b.v);
}

}  // namespace

template <class E>
bool BuildFromNetwork(ObjectGrid<E>& grid, BKnot<double>& knotU, BKnot<double>& knotV,
                      const Container<Seg3<double>>& familyA,
                      const Container<Seg3<double>>& familyB,
                      const DynamicGrid<typename PointForm<E>::V>& crossings, bool attachReferences,
                      double tolerance) {
  using V = typename PointForm<E>::V;
  if (!curvegrid::FamilyFits(familyA, 2) || !curvegrid::FamilyFits(familyB, 2)) return false;
  const int nA = familyA.GetCount(), nB = familyB.GetCount();
  if (crossings.GetRowCount() != nB || crossings.GetColumnCount() != nA) return false;
  const Seg3<double>& a0 = *familyA[0];
  const Seg3<double>& b0 = *familyB[0];
  const bool perA = a0.IsPeriodic();

  // Skinned through family A along V.
  Partial<V> s1, s2, t;
  DynamicArray<double> paramsU, paramsV;
  DynamicGrid<V> da, db;
  s1.u.Assign(*a0.GetKnots());
  if (!curvegrid::SegmentColumns<E>(da, familyA, a0.GetUniquePointCount(), nA)) return false;
  if (!DirectionKnots(s1.v, paramsV, b0, nA, da, true)) return false;
  if (!InterpolateGridV(s1.grid, paramsV, s1.u, s1.v, da, nullptr, nullptr)) return false;

  // Skinned through family B along U.
  s2.v.Assign(*b0.GetKnots());
  if (!curvegrid::SegmentRows<E>(db, familyB, b0.GetUniquePointCount(), nB)) return false;
  if (!DirectionKnots(s2.u, paramsU, a0, nB, db, false)) return false;
  if (!InterpolateGridU(s2.grid, paramsU, s2.u, s2.v, db, nullptr, nullptr)) return false;

  // The crossings interpolated along U, then along V.
  t.u.Assign(s2.u);
  t.v.Assign(s1.v);
  DynamicGrid<V> columns;
  if (!InterpolateColumnsU(columns, paramsU, t.u, perA, crossings)) return false;
  if (!InterpolateGridV(t.grid, paramsV, t.u, t.v, columns, nullptr, nullptr)) return false;

  SnapKnots(s1.u, t.u, tolerance);
  SnapKnots(s2.u, t.u, tolerance);
  SnapKnots(s1.v, t.v, tolerance);
  SnapKnots(s2.v, t.v, tolerance);
  // Each grid's lists, taken before any degree is raised.
  KnotInsert<double> tU, tV, s1U, s1V, s2U, s2V;
  MergeKnots(tU, t.u, s1.u);
  MergeKnots(tU, t.u, s2.u);
  MergeKnots(tV, t.v, s1.v);
  MergeKnots(tV, t.v, s2.v);
  MergeKnots(s1U, s1.u, t.u);
  MergeKnots(s1U, s1.u, s2.u);
  MergeKnots(s1V, s1.v, t.v);
  MergeKnots(s1V, s1.v, s2.v);
  MergeKnots(s2U, s2.u, t.u);
  MergeKnots(s2U, s2.u, s1.u);
  MergeKnots(s2V, s2.v, t.v);
  MergeKnots(s2V, s2.v, s1.v);

  // U takes family A's degree, V family B's.
  const int qU = s1.u.degree, qV = s2.v.degree;
  if (!Bring<true>(t, qU, tU) || !Bring<false>(t, qV, tV)) return false;
  if (!Bring<true>(s1, qU, s1U) || !Bring<false>(s1, qV, s1V)) return false;
  if (!Bring<true>(s2, qU, s2U) || !Bring<false>(s2, qV, s2V)) return false;
  // A lower degree than the family's (degree-1 families) is never lowered:
  // such grids do not line up and are not combined.
  if (!SameShape(t, s1) || !SameShape(t, s2)) return false;

  // Every refusal lies behind: the outputs are written from here on.
  if (!curvegrid::FreeGrid(grid, t.grid.GetRowCount(), t.grid.GetColumnCount(), [&](int i, int j) {
        return s1.grid(i, j) + s2.grid(i, j) - t.grid(i, j);
      }))
    return false;
  if (attachReferences)
    curvegrid::TakeBoundaryRefs(grid, t.u, t.v, familyA[0], familyA[nA - 1], familyB[0],
                                familyB[nB - 1]);
  knotU.Assign(t.u);
  knotV.Assign(t.v);
  return true;
}

#define SURFACE_FROM_NETWORK(E)                                                                  \
  template bool BuildFromNetwork(ObjectGrid<E>&, BKnot<double>&, BKnot<double>&,                 \
                                 const Container<Seg3<double>>&, const Container<Seg3<double>>&, \
                                 const DynamicGrid<PointForm<E>::V>&, bool, double);

SURFACE_FROM_NETWORK(PntPos<double>)
SURFACE_FROM_NETWORK(PntPw4<double>)
