/*
 * Answers point queries on a triangle from positions and a plane frame worked out once in the
 * constructor. Edge i runs from corner i to corner (i + 1) % 3, and the first corner is the 2D
 * origin. Ray queries find the plane hit and leave the rest to ClosestPoint, which tries the edges
 * before the inside. The corner references are kept by address and must outlive the cache, while
 * their positions are taken at construction, so a moved corner needs a new cache.
 */
#include "element/Tri2dCache.h"

#include <cfloat>
#include <cmath>

#include "geom/GeomRandomState.h"

namespace {

// Against a squared length this means a length of about 1.5e-8.
constexpr double kTinySquare = 2.220446049250313e-16;  // 2^-52

using Vec = Vec3<double>;

}  // namespace

void Tri2dCache::OnEdge(SurFootPnt& out, const EdgTopo& edge, const Vec& pos, const V2& uv,
                        double t) {
  out.pos = pos;
  out.uv = uv;
  out.SetOnEdge(edge.elemI, edge.loopI, edge.edgI, t);
}

// For a (0, 0, 0), b (4, 0, 0) and p (1, 2, 0) the result is 4 / 16 = 0.25; p (6, 0, 0) gives 1.5,
// held to 1. An edge without length answers its start.
double Tri2dCache::NearestParam(const Vec& p, const Vec& a, const Vec& b) {
  const Vec e = b - a;
  const double len2 = Length2(e);
  if (len2 == 0) return 0;
  const double s = Dot(p - a, e) / len2;
  return s < 0 ? 0.0 : (s > 1 ? 1.0 : s);
}

bool Tri2dCache::Holds(const V2& uv) const {
  // Barycentric coordinates in (a2, b2, c2), a2 at the origin; without
  // area the weights are not finite and fail every test.
  const double den = b2.x * c2.y - b2.y * c2.x;
  // For b2 (4, 0), c2 (0, 3) and uv (1, 1), den is 12 and the weights are w1 = 0.25, w2 = 0.333
  // and w0 = 0.417. The small negative bound below lets rounding on an edge pass.
  const double w1 = (uv.x * c2.y - uv.y * c2.x) / den;
  const double w2 = (b2.x * uv.y - b2.y * uv.x) / den;
  const double w0 = 1 - w1 - w2;
  return w0 >= -1e-10 && w1 >= -1e-10 && w2 >= -1e-10;
}

bool Tri2dCache::PlaneHit(const BRay3<double>& ray, double& s) const {
  const Vec m = Cross(pB - pA, pC - pA);
  const double vm = Dot(ray.direction, m);
  if (vm > -kTinySquare && vm < kTinySquare) return false;
  // The length of m cancels out, so it needs no scaling. A negative s, a plane behind the ray's
  // origin, is accepted too.
  s = Dot(m, pA - ray.origin) / vm;
  return true;
}

Tri2dCache::Tri2dCache(const PntPos<double>& a, const PntPos<double>& b, const PntPos<double>& c)
    : refs{&a, &b, &c} {
  a.GetPos(pA);
  b.GetPos(pB);
  c.GetPos(pC);
  const Vec d = pB - pA;
  const double d2 = Length2(d);
  X = d2 < kTinySquare ? Vec{1, 0, 0} : d / std::sqrt(d2);
  const Vec n = Cross(pC - pA, pB - pA);
  const double n2 = Length2(n);
  N = n2 < kTinySquare ? Vec{0, 0, 1} : n / std::sqrt(n2);
  // For corners (0, 0, 0), (1, 0, 0) and (0, 1, 0), N is (0, 0, -1) and Y is (0, 1, 0), so the
  // third corner has a positive 2D y. To2D reads pA, X and Y, so the 2D corners come last.
  Y = Cross(X, N);
  b2 = To2D(pB);
  c2 = To2D(pC);
}

Tri2dCache::V2 Tri2dCache::To2D(const Vec& p) const {
  const Vec d = p - pA;
  return {Dot(X, d), Dot(Y, d)};
}

// Only the distance from the plane counts; a point outside the three edges passes as well.
bool Tri2dCache::ContainsPoint(const Vec& p, double tol) const {
  const double n2 = Length2(N);
  const double dist = n2 == 0 ? 0.0 : std::fabs(Dot(N, p - pA)) / n2;
  return dist <= tol;
}

// Works on signed plane distances. With tol 0.1, distances -0.05 and 0.05 give 1 (in the plane),
// 0.3 and 0.5 give 2 (on one side), and -0.5 and 0.3 give 0.
std::int32_t Tri2dCache::ClassifySegment(const Vec& p, const Vec& q, double tol) const {
  const double s1 = Dot(N, p - pA), s2 = Dot(N, q - pA);
  const double lo = s1 < s2 ? s1 : s2, hi = s1 < s2 ? s2 : s1;
  if (lo >= -tol && hi <= tol) return 1;
  if (hi < -tol || lo > tol) return 2;
  return 0;
}

void Tri2dCache::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  if (edge.edgI < 0 || edge.edgI > 2) return out.Reset();
  // Any end other than 1 means the start. The end of edge 2 is corner (2 + 1) % 3 = 0.
  const std::int32_t corner = (edge.edgI + (end == 1 ? 1 : 0)) % 3;
  OnEdge(out, edge, Corner(corner), Corner2(corner), end == 1 ? 1.0 : 0.0);
  out.pntKind = refs[corner]->kind;
  out.pntI = refs[corner]->index;
}

void Tri2dCache::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  if (edge.edgI < 0 || edge.edgI > 2) return out.Reset();
  const Vec& a = Corner(edge.edgI);
  const Vec& b = Corner((edge.edgI + 1) % 3);
  // The parameter is not clamped, so t = 1.5 lies beyond the edge's end.
  const Vec pos = a + (b - a) * t;
  OnEdge(out, edge, pos, To2D(pos), t);
}

void Tri2dCache::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  const V2 uv = To2D(p);
  const Vec f = At(uv);
  double s[3], e[3];
  Vec at[3];
  for (int i = 0; i < 3; ++i) {
    const Vec& a = Corner(i);
    const Vec& b = Corner((i + 1) % 3);
    s[i] = NearestParam(f, a, b);
    at[i] = a + (b - a) * s[i];
    e[i] = Length2(at[i] - f);
  }
  const double tol2 = tol * tol;
  int edge = -1;
  // Picks the nearest edge within tol, the lower index on a tie: at the second corner edge 0 wins
  // with t = 1 over edge 1 with t = 0.
  if (e[0] <= tol2 && e[0] <= e[1] && e[0] <= e[2])
    edge = 0;
  else if (e[1] <= tol2 && e[1] <= e[2])
    edge = 1;
  else if (e[2] <= tol2)
    edge = 2;
  if (edge >= 0) {
    // Measured from p, not from its foot: a point far off the plane near an
    // edge is not on the boundary.
    const double dist = Length(p - at[edge]);
    if (dist > tol) {
      // Only kind is written, so the other fields keep what the record held before.
      out.kind = 1;
      return;
    }
    out.pos = at[edge];
    out.uv = To2D(at[edge]);
    out.dist = dist;
    out.kind = 2;
    out.surfI = -1;
    out.ih = 0;
    out.edgI = edge;
    out.t = s[edge];
    return;
  }
  if (Holds(uv)) {
    const double dist = Length(p - f);
    if (dist > tol) {
      out.kind = 1;
      return;
    }
    out.pos = f;
    out.uv = uv;
    out.dist = dist;
    out.kind = 0;
    return;
  }
  // Reset sets kind to -1, so the 1 has to follow it.
  out.Reset();
  out.kind = 1;
}

void Tri2dCache::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                              double tol) const {
  // A ray parallel to the plane leaves both outputs as they were; otherwise rayParam is set even
  // when the record then reports kind 1.
  if (!PlaneHit(ray, rayParam)) return;
  ClosestPoint(out, ray.origin + ray.direction * rayParam, tol);
}

void Tri2dCache::RandomPoint(SurFootPnt& out, const Vec& offset, double r1, double r2) const {
  // Folds the unit square onto the triangle: draws 0.8 and 0.6 become 0.2 and 0.4, whose sum no
  // longer exceeds 1.
  if (r1 + r2 > 1) {
    r1 = 1 - r1;
    r2 = 1 - r2;
  }
  const V2 g = b2 * r1 + c2 * r2;
  const Vec q = At(g);
  const bool moved = offset.x != 0 || offset.y != 0 || offset.z != 0;
  out.pos = moved ? q + offset : q;
  out.uv = g;
  out.dist = moved ? Length(offset) : 0.0;
}

void Tri2dCache::RandomPoint(SurFootPnt& out, const Vec& offset) const {
  const double r1 = GeomRandomState::Draw();
  const double r2 = GeomRandomState::Draw();
  RandomPoint(out, offset, r1, r2);
}
