// Parameters and frames of points on a freeform surface's edges.
#include <cmath>
#include <cstdint>

#include "geom/Seg3.h"
#include "surface/GSur.h"

// Fails, leaving start and end untouched, when there are fewer than 2 * degree + 2 knots; degree 3
// needs at least 8.
bool GSur::ParamRange(const BKnot<double>& k, double& start, double& end) {
  if (k.degree < 0 || k.GetCount() < 2 * k.degree + 2) return false;
  start = k.StartParam();
  end = k.EndParam();
  return true;
}

// Here x is the share of the segment, 0 to 1. With pieces it is scaled by their count: 4 pieces
// and x = 0.6 give y = 2.4, so piece 2 at r = 0.4.
bool TrimCur::EdgePointUv(const TrimCur& loop, std::int32_t s, double x, Vec2<double>& out) {
  if (s < 0 || s >= loop.segs.GetCount()) return false;
  const TrimSeg& seg = loop.segs[s];
  const std::int32_t n = seg.pieceCnt;
  if (n < 1) {
    out = seg.uv0 * (1 - x) + seg.uv1 * x;
    return true;
  }
  const double y = n * x;
  // A value beyond an int32 (or NaN) names no piece.
  std::int64_t b =
      y >= -2147483648.0 && y < 2147483648.0 ? static_cast<std::int64_t>(y) : INT32_MIN;
  // Without this limit x = 1 would name a piece past the segment; with 4 pieces it becomes piece 3
  // at r = 1.
  if (b > n - 1) b = n - 1;
  const std::int64_t pieceI = std::int64_t{seg.pieceI} + b;
  if (pieceI < 0 || pieceI >= loop.pieces.GetCount()) return false;
  const Bezier2& q = loop.pieces[static_cast<std::int32_t>(pieceI)];
  const double r = y - static_cast<double>(b);
  if (r == 0) {
    out = q.p[0];
  } else if (r == 1) {
    out = q.p[3];
  } else {
    const double a = 1 - r;
    out = q.p[0] * (a * a * a) + q.p[1] * (3 * a * a * r) + q.p[2] * (3 * a * r * r) +
          q.p[3] * (r * r * r);
  }
  return true;
}

// On an untrimmed surface x is a surface parameter, not a share, and the edges run round the
// rectangle, so edges 2 and 3 count down. With U from 0 to 10, x = 3 on edge 2 gives u = 7.
bool GSur::EdgeParamUv(const GSur& s, const EdgTopo& edge, double x, double& u, double& v) {
  if (s.IsTrimmed()) {
    if (edge.loopI < 0 || edge.loopI >= s.trims.GetCount() || s.trims[edge.loopI] == nullptr)
      return false;
    Vec2<double> uv{0, 0};
    if (!TrimCur::EdgePointUv(*s.trims[edge.loopI], edge.edgI, x, uv)) return false;
    u = uv.x;
    v = uv.y;
    return true;
  }
  double ua = 0, ub = 0, va = 0, vb = 0;
  if (edge.edgI < 0 || edge.edgI > 3 || !ParamRange(s.knotU, ua, ub) ||
      !ParamRange(s.knotV, va, vb))
    return false;
  switch (edge.edgI) {
    case 0:
      u = x, v = va;
      break;
    case 1:
      u = ub, v = x;
      break;
    case 2:
      u = ub - (x - ua), v = vb;
      break;
    default:
      u = ua, v = vb - (x - va);
      break;
  }
  return true;
}

bool GSur::EdgeInwardFrame(const GSur& s, const EdgTopo& edge, double x, PntVec<double>& out,
                           Vec* normal) {
  double u = 0, v = 0;
  if (!EdgeParamUv(s, edge, x, u, v)) return false;
  Vec d[4];
  s.DerivativesAt(d, u, v);
  // d[1] is the derivative along V and d[2] the one along U, so the order of this product decides
  // which side the normal is on.
  const Vec n = Unit(Cross(d[1], d[2]));
  if (normal != nullptr) *normal = n;
  Vec dir{0, 0, 0};
  if (s.IsTrimmed()) {
    const Seg* seg = s.GetEdgeSeg(edge);
    if (seg == nullptr) return false;
    PntVec<double> t{{0, 0, 0}, {0, 0, 0}};
    seg->PointDerivAt(t, x);
    // Depends on the sign of n: swapping the factors here or in the normal turns the direction to
    // the edge's other side.
    dir = Unit(Cross(t.v, n));
  } else {
    // Into the surface from each side of the parameter rectangle.
    const Vec in[4] = {d[1], d[2] * -1.0, d[1] * -1.0, d[2]};
    dir = Unit(in[edge.edgI & 3]);
  }
  out.p = d[0];
  out.v = dir;
  return true;
}
