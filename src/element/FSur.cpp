#include "element/FSur.h"

#include "geom/CSys.h"
#include "geom/Seg3.h"

FSur::~FSur() = default;

void FSur::GetCenter(Vec& out) const {
  Frame plane;
  if (!Surface::GetPlane(*this, plane)) return;
  const Vec c = (box.min + box.max) * 0.5;
  const Vec& z = plane.zAxis;
  const double zz = Dot(z, z);
  out = zz != 0 ? c - z * (Dot(c - plane.origin, z) / zz) : c;
}

bool FSur::GetCenterNormal(Vec& center, Vec& normal) const {
  GetCenter(center);
  return GetNormal(normal);
}

bool FSur::NormalAtPoint(Vec& normal, const PntTopo&) const {
  return GetNormal(normal);
}

bool FSur::EdgePointNormal(Vec& point, Vec& normal, const EdgSide& edge, double t) const {
  const Seg* seg = GetEdgeSeg(edge);
  if (seg != nullptr) {
    const double start = seg->StartParam(), end = seg->EndParam();
    if (edge.side != -1 && edge.side != GetWinding()) t = end - (t - start);
    seg->PointAt(point, t);
  }
  return GetNormal(normal);
}

bool FSur::PointNormal(Vec& point, Vec& normal, const PntTopo& at) const {
  GetPointPos(point, at);
  return GetNormal(normal);
}

const FSurObb3* FSur::Get2dCache() const {
  return nullptr;
}
