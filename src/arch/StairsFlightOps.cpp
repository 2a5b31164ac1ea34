/*
 * Reshapes, divides and joins curves in place through their control points. A fit runs in two
 * steps: FitFrames derives a source and a scaled target frame from the end points, then
 * MapSegmentPoints carries each control point from one to the other. Code that moves points renews
 * the segment bounds and then, for a whole curve, its box. JoinCurveChain finds the ends to be
 * stitched with CurveEndRef.
 */
#include "arch/StairsFlightOps.h"

#include <cmath>

#include "base/DynamicArray.h"
#include "base/SMBuff.h"
#include "base/Vec2.h"
#include "element/NurbsCurve.h"
#include "element/Surface.h"
#include "geom/Polygon2D.h"
#include "geom/SegCutEdg.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

V3 Unit(const V3& v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 0 ? v * (1.0 / l) : V3{0, 0, 0};
}

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

// The frames that carry a's and b's span onto p's and q's (see
// FitCurveBetween); the source span length goes to len.
void FitFrames(CSys<double>& target, CSys<double>& source, double& len, const V3& a, const V3& b,
               const V3& p, const V3& q, const V3& v, const V3& w) {
  // The scale sits in the target axes, and len is divided out later in MapSegmentPoints. A span
  // from (0,0,0) to (2,0,0) fitted onto (0,0,0) to (0,6,0) has len 2 and target axes of length 6,
  // so the control point (1,0,0) gets lx = 0.5 and lands on (0,3,0). v and w are used as given and
  // must be unit vectors for the scale to be uniform.
  const V3 sx = Unit(b - a);
  source = CSys<double>(sx, Unit(Cross(sx, w)), w, a);
  const double s = std::sqrt(Dot(q - p, q - p));
  const V3 tx = Unit(q - p);
  target = CSys<double>(tx * s, Unit(Cross(tx, v)) * s, v * s, p);
  len = std::sqrt(Dot(b - a, b - a));
}

void RefreshCurve(BaseCurve& curve) {
  for (Seg* s : curve.EditSegments())
    if (s != nullptr) s->UpdateBounds();
  curve.UpdateBox();
}

}  // namespace

std::int32_t PlanarCurveWinding(const BaseCurve& curve, const CSys<double>& frame) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<double>>>> scratch;
  SSlave<SMBuff<DynamicArray<Vec2<double>>>> hold = scratch->Take();
  DynamicArray<Vec2<double>>& points = hold->buffer;
  NurbsCurve::PlanarPoints(curve, points, &frame);
  // An empty buffer has no element 0 to point at, hence the null pointer with count 0.
  return PolygonWinding2D(points.GetCount() > 0 ? &points[0] : nullptr, points.GetCount()) ? 1 : 0;
}

void CutCurveEqualLengths(CutCurve& rec, std::int32_t n, double tol) {
  if (n < 2 || rec.curve == nullptr) return;
  Container<Seg>& segs = rec.curve->EditSegments();
  const std::int32_t m = segs.GetCount();
  if (m == 0) return;
  DynamicArray<double> lengths;
  if (!lengths.SetCount(m)) return;
  double total = 0;
  for (std::int32_t k = 0; k < m; ++k) {
    // A null segment keeps its place with length 0, because segs, lengths and rec.edges are all
    // read with the same index k.
    lengths[k] = segs[k] != nullptr ? segs[k]->Length() : 0.0;
    total += lengths[k];
  }
  while (rec.edges.GetCount() < m)
    if (!rec.edges.Append(nullptr)) return;
  // Segments of length 3 and 5 with n = 4 give step 2 and cuts at 2, 4 and 6: the first lies 2
  // into segment 0, the others 1 and 3 into segment 1.
  const double step = total / static_cast<double>(n);
  // The cuts increase: the walk goes on from the segment of the last cut.
  std::int32_t k = 0;
  double before = 0;
  for (std::int32_t j = 1; j < n; ++j) {
    const double at = static_cast<double>(j) * step;
    // The strict comparison leaves a cut that falls exactly on a joint at the end of the earlier
    // segment. The bound m - 1 keeps a rounded sum from walking past the last segment.
    while (k < m - 1 && at - before > lengths[k]) {
      before += lengths[k];
      ++k;
    }
    Seg* seg = segs[k];
    if (seg == nullptr) continue;
    const double rest = at - before;
    // On the last segment rest can exceed the length by rounding; the end parameter then stands in
    // for a search beyond the curve.
    const double t = rest >= lengths[k] ? seg->EndParam() : seg->ParamAtLength(rest);
    if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(seg);
    SegCutEdg<double>& edge = *rec.edges[k];
    V3 p{0, 0, 0};
    seg->PointAt(p, t);
    auto cut = SegCutEdg<double>::Cut::Fresh();
    const int position = SegCutEdg<double>::AddCutAtPoint(edge, cut, p, t, tol);
    if (position >= 0) SegCutEdg<double>::InsertCut(edge, cut, position);
  }
}

bool BlendSegmentPoints(Seg& target, const Seg& other, double w1, double w2) {
  const int n = target.GetPointCount();
  if (n != other.GetPointCount()) return false;
  for (int i = 0; i < n; ++i)
    if (PRef<double>* r = target.GetPointRef(i)) r->Unlink();
  for (int i = 0; i < n; ++i) {
    PRef<double>* r = target.GetPointRef(i);
    // The weights are not normalised: only with w1 + w2 = 1 does the point stay on the line
    // through both sources. For x values 0 and 4, weights 0.25 and 0.75 give 3.
    if (r != nullptr) r->SetPos(ControlPoint(target, i) * w1 + ControlPoint(other, i) * w2);
  }
  target.UpdateBounds();
  return true;
}

void MapSegmentPoints(Seg& seg, const CSys<double>& target, const CSys<double>& source,
                      double len) {
  for (int i = 0; i < seg.GetPointCount(); ++i) {
    PRef<double>* r = seg.GetPointRef(i);
    if (r == nullptr) continue;
    const V3 d = ControlPoint(seg, i) - source.origin;
    // The dot products are coordinates only because the source axes are perpendicular unit
    // vectors; a skewed or scaled source frame would need a true inverse.
    const double lx = Dot(d, source.xAxis) / len;
    const double ly = Dot(d, source.yAxis) / len;
    const double lz = Dot(d, source.zAxis) / len;
    r->SetPos(target.origin + target.xAxis * lx + target.yAxis * ly + target.zAxis * lz);
  }
  seg.UpdateBounds();
}

void FitCurveBetween(BaseCurve& curve, const V3& p, const V3& q, const V3& v, const V3& w) {
  Container<Seg>& segs = curve.EditSegments();
  const std::int32_t m = segs.GetCount();
  if (m == 0 || segs[0] == nullptr || segs[m - 1] == nullptr) return;
  // Both ends are read before any segment is mapped, since the mapping overwrites them.
  const V3 a = ControlPoint(*segs[0], 0);
  const V3 b = ControlPoint(*segs[m - 1], segs[m - 1]->GetPointCount() - 1);
  CSys<double> target, source;
  double len = 0;
  FitFrames(target, source, len, a, b, p, q, v, w);
  for (Seg* s : segs)
    if (s != nullptr) MapSegmentPoints(*s, target, source, len);
  curve.UpdateBox();
}

void FitSegmentBetween(Seg& seg, const V3& p, const V3& q, const V3& v, const V3& w) {
  const int n = seg.GetPointCount();
  if (n == 0) return;
  CSys<double> target, source;
  double len = 0;
  FitFrames(target, source, len, ControlPoint(seg, 0), ControlPoint(seg, n - 1), p, q, v, w);
  MapSegmentPoints(seg, target, source, len);
  // Exact ends: the mapping's rounding would open the joints.
  if (PRef<double>* r = seg.GetPointRef(0)) r->SetPos(p);
  if (PRef<double>* r = seg.GetPointRef(n - 1)) r->SetPos(q);
  // The bounds are renewed again because the two ends moved after MapSegmentPoints had set them.
  seg.UpdateBounds();
}

void PullCurveToLine(BaseCurve& curve, const V3& point, const V3& dir, double t) {
  const double dd = Dot(dir, dir);
  for (Seg* s : curve.EditSegments()) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i) {
      PRef<double>* r = s->GetPointRef(i);
      if (r == nullptr) continue;
      const V3 p = ControlPoint(*s, i);
      // For a line through the origin along (2,0,0) and p = (4,3,0), u is 8 / 4 = 2 and the foot
      // (4,0,0); t = 0.5 then moves p to (4,1.5,0).
      const double u = dd != 0 ? Dot(p - point, dir) / dd : 0.0;
      const V3 foot = point + dir * u;
      r->SetPos(p + (foot - p) * t);
    }
  }
  RefreshCurve(curve);
}

PRef<double>* CurveEndRef(BaseCurve* c, bool last) {
  if (c == nullptr) return nullptr;
  Container<Seg>& segs = c->EditSegments();
  if (segs.GetCount() == 0) return nullptr;
  Seg* s = segs[last ? segs.GetCount() - 1 : 0];
  if (s == nullptr || s->GetPointCount() == 0) return nullptr;
  return s->GetPointRef(last ? s->GetPointCount() - 1 : 0);
}

void JoinCurveChain(NewPntCnt& counter, Container<BaseCurve>& curves, bool closed) {
  const std::int32_t n = curves.GetCount();
  // Curve i is joined to the one before it. Closed, i = 0 wraps to curve n - 1; open, the loop
  // starts at 1 and the chain's two outer ends stay apart. The test a != b covers a lone closed
  // curve whose start and end are the same reference.
  for (std::int32_t i = closed ? 0 : 1; i < n; ++i) {
    PRef<double>* a = CurveEndRef(curves[(i + n - 1) % n], true);
    PRef<double>* b = CurveEndRef(curves[i], false);
    if (a != nullptr && b != nullptr && a != b) JoinPointRefs(counter, *a, *b);
  }
  // Numbering waits until the last joint is made, so that both sides of a joint are already one
  // point.
  for (BaseCurve* c : curves)
    if (c != nullptr) c->NumberPoints(counter);
}
