/*
 * Works out where each offset vertex of a segment lies and whether the offset there still runs the
 * way its source does. InitConstVertices sizes the records and stores the distance, PlaceVertices
 * assigns the parameters, and EvalVertex derives the rest from those two values, so both must be
 * set before it runs. InterpolateVertex makes a record between two others and finishes it through
 * the same EvalVertex.
 */
#include "ops/OffsetLoopParam.h"

#include <cmath>

#include "geom/ParamRange.h"
#include "ops/OSeg.h"

namespace {

constexpr double kAngleTol = 0.001;

}  // namespace

std::int32_t OffsetLoopParam::InitConstVertices(OSeg& seg, double dist) {
  seg.vertices.Clear();
  const Seg3<double>* src = seg.source.Get();
  const std::int32_t n = src != nullptr ? src->GetUniquePointCount() : 0;
  if (n < 1 || !seg.vertices.SetCount(n)) return 0;
  for (OIso<double>& v : seg.vertices) v = OIso<double>{dist, 0, {0, 0, 0}, {0, 0, 0}};
  PlaceVertices(seg);
  return n;
}

// Reads dist from the records and never writes it, so the distances have to be in place first.
void OffsetLoopParam::PlaceVertices(OSeg& seg) {
  const Seg3<double>* src = seg.source.Get();
  if (src == nullptr) return;
  for (std::int32_t i = 0; i < seg.vertices.GetCount(); ++i) {
    OIso<double>& v = seg.vertices[i];
    v.param = src->IsLine() ? ParamInRange(double(i), src->StartParam(), src->EndParam(), false)
                            : src->GrevilleParam(i);
    EvalVertex(v, *src, kAngleTol);
  }
}

void OffsetLoopParam::EvalVertex(OIso<double>& v, const Seg3<double>& seg, double tol) {
  Seg3<double>::Derivs2 d{3, {}};
  seg.Derivs2At(d, v.param);
  const Vec3<double>& p = d.row[0];
  const Vec3<double>& d1 = d.row[1];
  const Vec3<double>& d2 = d.row[2];
  const double s = d1.x * d1.x + d1.y * d1.y;
  const double g = std::sqrt(s);
  Vec3<double> t{0, 0, 0};
  Vec3<double> o{0, 0, 0};
  if (g > 1e-10) {
    // Derivative of p + dist * N, N the left normal of the unit tangent.
    const double h = (d1.x * d2.x + d1.y * d2.y) / g;
    o = Vec3<double>{d1.x + v.dist * (h * d1.y - g * d2.y) / s,
                     d1.y + v.dist * (g * d2.x - h * d1.x) / s, 0};
    t = Vec3<double>{d1.x / g, d1.y / g, 0};
  }
  const double lo = Length(o);
  o = lo > 1e-10 ? o / lo : Vec3<double>{0, 0, 0};
  v.point = p;
  v.dir = Vec3<double>{-t.y, t.x, 0};
  const double l1 = Length(d1);
  v.tangent = l1 > 0 ? d1 / l1 : Vec3<double>{0, 0, 0};
  if (Length(t) == 0 || Length(o) == 0) {
    v.angle = -1;
  } else {
    double c = Dot(t, o);
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    v.angle = std::acos(c);
  }
  // On a counter-clockwise circle of radius 5 the left normal points inwards: dist 3 gives angle
  // 0, while dist 7 reverses the offset's tangent, so the angle is pi and the record is invalid.
  v.valid = v.angle <= tol;
}

bool OffsetLoopParam::InterpolateVertex(OIso<double>& out, const Seg3<double>& seg,
                                        const OIso<double>& a, const OIso<double>& b,
                                        const double domain[2], double t, double tol) {
  const double f = domain[0], g = domain[1];
  // Written as a negation so that a NaN parameter is refused too.
  if (!(t >= seg.StartParam() && t <= seg.EndParam())) return false;
  if (!(t >= f && t <= g) || !(a.param >= f && a.param <= g) || !(b.param >= f && b.param <= g))
    return false;
  double dist = 0;
  if (a.param < b.param) {
    if (t < a.param || t > b.param) return false;
    dist = ((b.param - t) * a.dist + (t - a.param) * b.dist) / (b.param - a.param);
  } else {
    // Across the seam of a closed parent: from a forward through g = f to b.
    if (t < a.param && t > b.param) return false;
    // With domain [0, 10], a at 8 with distance 1, b at 2 with distance 3 and t = 9, span is 4,
    // fromA 1 and toB 3, which gives (3 * 1 + 1 * 3) / 4 = 1.5.
    const double span = (b.param - f) + (g - a.param);
    if (!(span > 0)) return false;
    const double fromA = t >= a.param ? t - a.param : (g - a.param) + (t - f);
    const double toB = t <= b.param ? b.param - t : (g - t) + (b.param - f);
    dist = (toB * a.dist + fromA * b.dist) / span;
  }
  out.param = t;
  out.dist = dist;
  EvalVertex(out, seg, tol);
  return true;
}
