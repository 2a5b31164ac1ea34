/*
 * Connects the rational surface kind to the shared construction routines. A Build method hands
 * this surface's grid and knot vectors, with the caller's curves, to the free function of the same
 * name, and Built turns that function's answer into the method's result. The New methods make
 * further surfaces of the same kind, and GetPosition looks a grid entry up in the model before it
 * falls back on the entry itself.
 */
#include "surface/NurbsSurface.h"

#include "element/Nurbs.h"
#include "surface/SurfaceFromCurves.h"
#include "surface/SurfaceFromNetwork.h"

NurbsSurface::~NurbsSurface() = default;

// --- making elements

Element* NurbsSurface::New(Nurbs* owner) const {
  return new NurbsSurface(owner);
}

// The id is the one thing set after construction here; no grid or knots are copied.
Element* NurbsSurface::NewCopy(Nurbs* owner) const {
  auto* s = new NurbsSurface(owner);
  s->id = id;
  return s;
}

GSur* NurbsSurface::NewEmpty() const {
  return new NurbsSurface(nurbs);
}

// --- the constructions

// Control points of every segment kind are read homogeneously: a plain
// point enters with weight 1.
bool NurbsSurface::BuildFromBoundaries(const Segs& pairA, const Segs& pairB) {
  // The leading :: is needed: inside the class the plain name would find the member and not the
  // free function.
  return Built(::BuildFromBoundaries(grid, knotU, knotV, pairA, pairB));
}

bool NurbsSurface::BuildFromCurveLists(const Segs& listA, const Segs& listB) {
  return Built(::BuildFromCurveLists(grid, knotU, knotV, listA, listB));
}

bool NurbsSurface::BuildFromNetwork(const Segs& familyA, const Segs& familyB,
                                    const DynamicGrid<Vec>& crossings, bool attachReferences,
                                    double tolerance) {
  // The crossings are positions: weight 1 in the homogeneous system.
  DynamicGrid<Vec4<double>> lifted;
  // A failed allocation returns before the surface's own grid is touched.
  if (!lifted.SetSize(crossings.GetRowCount(), crossings.GetColumnCount())) return false;
  for (std::int32_t i = 0; i < crossings.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < crossings.GetColumnCount(); ++j) {
      const Vec& p = crossings(i, j);
      lifted(i, j) = {p.x, p.y, p.z, 1};
    }
  return Built(::BuildFromNetwork(grid, knotU, knotV, familyA, familyB, lifted, attachReferences,
                                  tolerance));
}

// --- grid queries

void NurbsSurface::GetPosition(Vec& out, GridPos at) const {
  const Ref* r = GetGridRef(at.row, at.column);
  // An entry outside the grid leaves out as the caller set it.
  if (r == nullptr) return;
  if (nurbs != nullptr && r->index >= 0 && r->index < nurbs->points.GetCount()) {
    const Pnt<double>& p = nurbs->points.points[r->index];
    out = {p.x, p.y, p.z};
    return;
  }
  out = r->Pos();
}
