/*
 * Makes new surfaces of this kind and runs the constructions that fill one from curves. Each
 * construction hands the grid and both knot vectors to a free function and passes its answer
 * through Built, whose result the caller gets.
 */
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
#include "surface/SurfaceFromCurves.h"
#include "surface/SurfaceFromNetwork.h"

BezierSurface::~BezierSurface() = default;

// --- making elements

Element* BezierSurface::New(Nurbs* owner) const {
  return new BezierSurface(owner);
}

Element* BezierSurface::NewCopy(Nurbs* owner) const {
  auto* s = new BezierSurface(owner);
  // The constructor takes only the owner, so the id is carried over here; nothing else is set on
  // the copy.
  s->id = id;
  return s;
}

GSur* BezierSurface::NewEmpty() const {
  return new BezierSurface(nurbs);
}

// --- the constructions

bool BezierSurface::BuildFromBoundaries(const Segs& pairA, const Segs& pairB) {
  // The leading :: is needed: without it the name would find this member and not the free
  // function.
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
