#include "surface/NurbsSurface.h"

#include "element/Nurbs.h"

NurbsSurface::~NurbsSurface() = default;

// --- making elements

Element* NurbsSurface::New(Nurbs* owner) const {
  return new NurbsSurface(owner);
}

Element* NurbsSurface::NewCopy(Nurbs* owner) const {
  auto* s = new NurbsSurface(owner);
  s->id = id;
  return s;
}

GSur* NurbsSurface::NewEmpty() const {
  return new NurbsSurface(nurbs);
}

// --- operations whose weighted routines are still to come

bool NurbsSurface::BuildFromBoundaries(const Segs&, const Segs&) {
  return false;
}

bool NurbsSurface::BuildFromCurveLists(const Segs&, const Segs&) {
  return false;
}

bool NurbsSurface::BuildFromNetwork(const Segs&, const Segs&, const DynamicGrid<Vec>&, bool,
                                    double) {
  return false;
}

// --- grid queries

void NurbsSurface::GetPosition(Vec& out, GridPos at) const {
  const Ref* r = GetGridRef(at.row, at.column);
  if (r == nullptr) return;
  if (nurbs != nullptr && r->index >= 0 && r->index < nurbs->points.GetCount()) {
    const Pnt<double>& p = nurbs->points.points[r->index];
    out = {p.x, p.y, p.z};
    return;
  }
  out = r->Pos();
}
