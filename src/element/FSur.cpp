/*
 * Answers centre, normal and edge-direction queries for flat faces, and settles which way a face
 * is turned. The normal queries end in GetNormal, so their result tells whether a normal was
 * found, not whether the point was written. FaceToward and UpdateOrientation change the face
 * itself: they rotate the start of loop 0 in search of a usable normal, so edge indices taken on
 * that loop beforehand may name other edges afterwards.
 */
#include "element/FSur.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/Polygon2D.h"
#include "geom/Seg3.h"

FSur::~FSur() = default;

void FSur::GetCenter(Vec& out) const {
  Frame plane;
  if (!Surface::GetPlane(*this, plane)) return;
  const Vec c = (box.min + box.max) * 0.5;
  const Vec& z = plane.zAxis;
  const double zz = Dot(z, z);
  // Dividing by zz lets the axis have any length. With origin (0,0,0), axis (0,0,2) and box centre
  // (1,1,3), the factor is 6 / 4 = 1.5 and the result (1,1,0). A zero axis leaves the box centre
  // as it is.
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
    // An edge seen from the side opposite to the winding runs backwards, so t is mirrored within
    // the segment's range: on 2 to 5, t = 3 becomes 4.
    if (edge.side != -1 && edge.side != GetWinding()) t = end - (t - start);
    seg->PointAt(point, t);
  }
  return GetNormal(normal);
}

bool FSur::PointNormal(Vec& point, Vec& normal, const PntTopo& at) const {
  GetPointPos(point, at);
  return GetNormal(normal);
}

bool FSur::IsPlanar() const {
  Frame f;
  return Surface::GetPlane(*this, f);
}

bool FSur::EdgeDirAtPoint(Vec& point, Vec& dir, const PntTopo& at) const {
  const EdgTopo edge{at.elemI, at.loopI, at.edgI};
  const std::int32_t n = EdgePointCount(edge);
  if (n < 2 || at.pntI < 0 || at.pntI >= n) return false;
  GetPointPos(point, at);
  const Seg* s = GetEdgeSegAt(at);
  // A segment of more than two control points may curve, so its tangent at the point is used.
  // Otherwise, also when there is no segment, the direction is the chord from the edge's first
  // point to its last.
  if (s != nullptr && s->GetPointCount() > 2) {
    PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
    s->PointTangentAt(pv, PointParam(at));
    dir = pv.v;
  } else {
    PntTopo first = at, last = at;
    first.pntI = 0;
    last.pntI = n - 1;
    Vec a{0, 0, 0}, b{0, 0, 0};
    GetPointPos(a, first);
    GetPointPos(b, last);
    dir = b - a;
  }
  const double len = Length(dir);
  // Written as a negated test so that a NaN length is refused too. The point has already been set
  // by then.
  if (!(len > 0)) return false;
  dir = dir / len;
  return true;
}

const FSurObb3* FSur::Get2dCache() const {
  return nullptr;
}

namespace {

// The angle between a and b; pi when either has no length.
double AngleBetween(const Element::Vec& a, const Element::Vec& b) {
  // A zero length gives cosine -1 and so pi, which fails both angle tests in FaceToward: with a
  // zero d no try can succeed.
  const double la = Length(a), lb = Length(b);
  const double c = la * lb != 0 ? std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0) : -1.0;
  return std::acos(c);
}

}  // namespace

bool FSur::FaceToward(FSur& s, const Vec& d, bool update, std::int32_t from) {
  if (s.LoopCount() < 1) return false;
  const std::int32_t tries = s.EdgeCount(0);
  constexpr double kRightAngle = std::numbers::pi / 2;
  for (std::int32_t i = from > 0 ? from : 0; i < tries; ++i) {
    Vec n{0, 0, 0};
    if (s.GetNormal(n)) {
      if (AngleBetween(n, d) <= kRightAngle) return true;
      // The reversal is kept even when the test after it fails, so the next try starts from the
      // reversed face.
      s.Reverse();
      if (update) s.UpdateBox();
      if (s.GetNormal(n) && AngleBetween(n, d) < kRightAngle) return true;
    }
    if (!s.RotateStart(0)) return false;
    if (update) s.UpdateBox();
  }
  return false;
}

void FSur::UpdateOrientation(CurSurface& s) {
  if (s.LoopCount() < 1 || s.EdgeCount(0) < 1 || s.loops[0] == nullptr) return;
  const std::int32_t tries = s.EdgeCount(0);
  Vec n{0, 0, 0};
  std::int32_t failed = 0;
  while (!s.GetNormal(n)) {
    // With four edges this allows four rotations, and the fifth failure returns. The normal is
    // only a probe here; the frame comes from GetPlane.
    if (failed++ == tries || !s.RotateStart(0)) return;
  }
  Frame plane;
  if (!Surface::GetPlane(s, plane)) return;
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<double>>>> scratch;
  // The hold must outlive pts, which refers into its buffer.
  SSlave<SMBuff<DynamicArray<Vec2<double>>>> hold = scratch->Take();
  DynamicArray<Vec2<double>>& pts = hold.Get()->buffer;
  pts.Clear();
  NurbsCurve::PlanarPoints(*s.loops[0], pts, &plane);
  // Only loop 0 is measured, so inner loops have no say in the winding.
  s.winding = PolygonWinding2D(pts.GetItems(), pts.GetCount()) ? 1 : 0;
}
