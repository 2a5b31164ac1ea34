/*
 * Answers point, segment, ray and random-point queries on a possibly folded quad by asking two
 * triangles that share its diagonal and merging their replies. A ray is reduced to one hit point
 * per triangle plane, which the closest-point search then tries against the outer edges, the
 * triangle interiors and finally the diagonal. Coordinates from half B have v negated before they
 * leave, so callers see one 2D frame.
 */
#include "element/Quad2dCache.h"

#include <cfloat>
#include <cmath>

#include "geom/GeomRandomState.h"

namespace {

using Vec = Vec3<double>;

// The edge point nearest to f and its squared distance from f.
struct EdgeFoot {
  double s = 0, e2 = 0;
  Vec at{0, 0, 0};
};

EdgeFoot NearestOnEdge(const Vec& f, const Vec& from, const Vec& to) {
  EdgeFoot r;
  r.s = Tri2dCache::NearestParam(f, from, to);
  r.at = from + (to - from) * r.s;
  r.e2 = Length2(r.at - f);
  return r;
}

}  // namespace

Quad2dCache::Quad2dCache(const PntPos<double>& c0, const PntPos<double>& c1,
                         const PntPos<double>& c2, const PntPos<double>& c3)
    : a(c0, c2, c3), b(c0, c2, c1) {}

Quad2dCache::V2 Quad2dCache::ToB(const Vec& p) const {
  // Half B winds 0, 2, 1 against half A's 0, 2, 3, so its v grows the opposite way: (3, -2) there
  // becomes (3, 2).
  const V2 uv = b.To2D(p);
  return {uv.x, -uv.y};
}

bool Quad2dCache::ContainsPoint(const Vec& p, double tol) const {
  return a.ContainsPoint(p, tol) || b.ContainsPoint(p, tol);
}

std::int32_t Quad2dCache::ClassifySegment(const Vec& p, const Vec& q, double tol) const {
  const std::int32_t inA = a.ClassifySegment(p, q, tol);
  if (inA == 1) return 1;
  // Half B's 0 or 1 is final; its 2 needs half A to agree, so answers 0 and 2 combine to 0.
  const std::int32_t inB = b.ClassifySegment(p, q, tol);
  if (inB != 2) return inB;
  return inA == 2 ? 2 : 0;
}

void Quad2dCache::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  if (edge.edgI < 0 || edge.edgI > 3) return out.Reset();
  // The modulo closes the loop: edge 3 with end 1 gives corner 0, which half B supplies.
  const std::int32_t corner = (edge.edgI + (end == 1 ? 1 : 0)) % 4;
  // Corners 0 and 1 from half B, 2 and 3 from half A.
  const bool inB = corner <= 1;
  const Tri2dCache& half = inB ? b : a;
  const std::int32_t place = PlaceOf(corner);
  const V2& uv = half.Corner2(place);
  Tri2dCache::OnEdge(out, edge, half.Corner(place), inB ? V2{uv.x, -uv.y} : uv,
                     end == 1 ? 1.0 : 0.0);
  out.pntKind = half.refs[place]->kind;
  out.pntI = half.refs[place]->index;
}

void Quad2dCache::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  if (edge.edgI < 0 || edge.edgI > 3) return out.Reset();
  const std::int32_t from = edge.edgI, to = (edge.edgI + 1) % 4;
  // Edges 0 and 1 lie on half B, 2 and 3 on half A.
  const bool inB = edge.edgI <= 1;
  const Tri2dCache& half = inB ? b : a;
  const Vec& p = half.Corner(PlaceOf(from));
  const Vec& q = half.Corner(PlaceOf(to));
  // t is not clamped, so 1.5 lands half an edge length past the end.
  const Vec pos = p + (q - p) * t;
  Tri2dCache::OnEdge(out, edge, pos, inB ? ToB(pos) : ToA(pos), t);
}

void Quad2dCache::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  ClosestPoint(out, p, p, tol);
}

void Quad2dCache::ClosestPoint(SurFootPnt& out, const Vec& pa, const Vec& pb, double tol) const {
  const V2 uvA = a.To2D(pa), uvB = b.To2D(pb);
  const Vec fA = a.At(uvA), fB = b.At(uvB);
  // Edges 0 (0->1) and 1 (1->2) on half B, 2 (2->3) and 3 (3->0) on half A.
  const EdgeFoot e[4] = {NearestOnEdge(fB, b.pA, b.pC), NearestOnEdge(fB, b.pC, b.pB),
                         NearestOnEdge(fA, a.pB, a.pC), NearestOnEdge(fA, a.pC, a.pA)};
  const double tol2 = tol * tol;
  std::int32_t edge = -1;
  // Exact ties go to the lower index: at equal distance from edges 0 and 3, as on corner 0, edge 0
  // wins. Later tests skip the earlier edges because those were out of tolerance or beaten by a
  // later one.
  if (e[0].e2 <= tol2 && e[0].e2 <= e[1].e2 && e[0].e2 <= e[2].e2 && e[0].e2 <= e[3].e2)
    edge = 0;
  else if (e[1].e2 <= tol2 && e[1].e2 <= e[2].e2 && e[1].e2 <= e[3].e2)
    edge = 1;
  else if (e[2].e2 <= tol2 && e[2].e2 <= e[3].e2)
    edge = 2;
  else if (e[3].e2 <= tol2)
    edge = 3;
  if (edge >= 0) {
    const bool inB = edge <= 1;
    const EdgeFoot& f = e[edge];
    // The edge was chosen by the in-plane foot, so the height still has to be checked: a point 3
    // above an edge with tol 1 has e2 0 but dist 3, giving kind 1 with the other fields untouched.
    const double dist = Length((inB ? pb : pa) - f.at);
    if (dist > tol) {
      out.kind = 1;
      return;
    }
    out.pos = f.at;
    out.uv = inB ? ToB(f.at) : ToA(f.at);
    out.dist = dist;
    out.kind = 2;
    out.surfI = -1;
    out.ih = 0;
    out.edgI = edge;
    out.t = f.s;
    return;
  }
  // An inside answer within tol of its point, else kind 1.
  auto inside = [&](const Vec& from, const Vec& pos, const V2& uv) {
    const double dist = Length(from - pos);
    if (dist > tol) {
      out.kind = 1;
      return;
    }
    out.pos = pos;
    out.uv = uv;
    out.dist = dist;
    out.kind = 0;
  };
  if (a.Holds(uvA)) return inside(pa, fA, uvA);
  if (b.Holds(uvB)) return inside(pb, fB, {uvB.x, -uvB.y});
  // Outside both halves in 2D but on the diagonal: the crease of a folded
  // quad is inside.
  const EdgeFoot d = NearestOnEdge(fB, b.pA, b.pB);
  if (d.e2 <= tol2) return inside(pb, d.at, {Dot(d.at - a.pA, a.X), 0});
  out.Reset();
  out.kind = 1;
}

void Quad2dCache::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                               double tol) const {
  double sB = 0, sA = 0;
  const bool hitB = b.PlaneHit(ray, sB);
  if (hitB) rayParam = sB;
  const bool hitA = a.PlaneHit(ray, sA);
  if (hitA) rayParam = sA;
  if (!hitA && !hitB) {
    out.kind = 1;
    return;
  }
  const Vec atB = ray.origin + ray.direction * sB, atA = ray.origin + ray.direction * sA;
  // A ray parallel to one half has no hit there, so the other half's hit serves for both.
  ClosestPoint(out, hitA ? atA : atB, hitB ? atB : atA, tol);
}

void Quad2dCache::RandomPoint(SurFootPnt& out, const Vec& offset) const {
  // The draw's value is the state's high half: its lowest bit is bit 32.
  const double pick = GeomRandomState::Draw();
  const bool inA = (static_cast<std::uint64_t>(pick * 4294967296.0) & 1) != 0;
  // Separate statements fix the order of the draws; as call arguments their order would be
  // unspecified.
  const double r1 = GeomRandomState::Draw();
  const double r2 = GeomRandomState::Draw();
  (inA ? a : b).RandomPoint(out, offset, r1, r2);
  if (!inA) out.uv.y = -out.uv.y;
}
