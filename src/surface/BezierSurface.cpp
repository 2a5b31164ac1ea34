#include "surface/BezierSurface.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "element/Nurbs.h"
#include "geom/BSpline.h"
#include "geom/CSys.h"
#include "geom/GridRefs.h"
#include "geom/Remap.h"
#include "surface/GridElevate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridRefine.h"
#include "surface/SurfaceFromCurves.h"
#include "surface/SurfaceFromNetwork.h"

BezierSurface::~BezierSurface() = default;

// --- making elements

Element* BezierSurface::New(Nurbs* owner) const {
  return new BezierSurface(owner);
}

Element* BezierSurface::NewCopy(Nurbs* owner) const {
  auto* s = new BezierSurface(owner);
  s->id = id;
  return s;
}

GSur* BezierSurface::NewEmpty() const {
  return new BezierSurface(nurbs);
}

// --- the constructions

bool BezierSurface::BuildFromBoundaries(const Segs& pairA, const Segs& pairB) {
  return Built(::BuildFromBoundaries(grid, knotU, knotV, pairA, pairB));
}

bool BezierSurface::BuildFromCurveLists(const Segs& listA, const Segs& listB) {
  return Built(::BuildFromCurveLists(grid, knotU, knotV, listA, listB));
}

bool BezierSurface::BuildFromNetwork(const Segs& familyA, const Segs& familyB,
                                     const DynamicGrid<Vec>& crossings, bool attachReferences,
                                     double tolerance) {
  return Built(::BuildFromNetwork(grid, knotU, knotV, familyA, familyB, crossings, attachReferences,
                                  tolerance));
}

// --- knot and degree edits

GSur* BezierSurface::NewElevatedU(std::int32_t degree) const {
  return NewElevated(true, degree);
}

GSur* BezierSurface::NewElevatedV(std::int32_t degree) const {
  return NewElevated(false, degree);
}

GSur* BezierSurface::NewElevated(bool alongU, std::int32_t degree) const {
  const BKnot<double>& from = alongU ? knotU : knotV;
  // The elevation tables stop at cubics, and no degree comes down.
  if (degree > 3 || degree < from.degree || !CanEvaluate()) return nullptr;
  auto* s = static_cast<BezierSurface*>(NewCopy(nurbs));
  BKnot<double>& to = alongU ? s->knotU : s->knotV;
  (alongU ? s->knotV : s->knotU).Assign(alongU ? knotV : knotU);
  bool made;
  if (degree == from.degree) {
    // The same degree: grid and knots as they are, references and all.
    to.Assign(from);
    made = s->grid.Assign(grid);
  } else {
    made = alongU ? ElevateRefGridU(s->grid, to, grid, from, degree)
                  : ElevateRefGridV(s->grid, to, grid, from, degree);
  }
  if (!made) {
    delete s;
    return nullptr;
  }
  s->UpdateFlags();
  s->UpdateBox();
  return s;
}

GSur* BezierSurface::NewWithKnots(const DynamicArray<double>* uParams,
                                  const DynamicArray<double>* vParams) const {
  auto* s = static_cast<BezierSurface*>(Clone(nurbs));
  if (s == nullptr) return nullptr;
  // Values outside the range or on a full run (a clamped end) insert
  // nothing; the storage grows once for the values still to come.
  if (uParams != nullptr) {
    const bool closed = s->ClosedU();
    const int n = uParams->GetCount();
    for (int i = 0; i < n; ++i) InsertKnotU(s->grid, s->knotU, closed, (*uParams)[i], n - i);
  }
  if (vParams != nullptr) {
    const bool closed = s->ClosedV();
    const int n = vParams->GetCount();
    for (int i = 0; i < n; ++i) InsertKnotV(s->grid, s->knotV, closed, (*vParams)[i], n - i);
  }
  return s;
}

GSur* BezierSurface::NewWithoutKnots(std::int32_t direction,
                                     const DynamicArray<std::int32_t>& knots) const {
  auto* s = static_cast<BezierSurface*>(Clone(nurbs));
  if (s == nullptr) return nullptr;
  BKnot<double>& k = direction == 0 ? s->knotU : s->knotV;
  // From the last entry down, so that the earlier indices still hold.
  for (int i = knots.GetCount() - 1; i >= 0; --i)
    RemoveGridKnot(s->grid, k, direction == 0 ? 0 : 1, knots[i]);
  return s;
}

// Targets the grid routine cannot take (a degree outside 0 to 3, a closed
// direction or target, other end knots after the snap) change nothing.
void BezierSurface::MatchKnotsU(const BKnot<double>& target) {
  ::MatchKnotsU(grid, knotU, target);
}

void BezierSurface::MatchKnotsV(const BKnot<double>& target) {
  ::MatchKnotsV(grid, knotV, target);
}
