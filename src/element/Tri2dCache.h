#pragma once
// A triangle's plane frame and the 2D coordinates of its corners: the first
// axis along A->B, the normal from (C - A) x (B - A), the second axis X x N,
// A at the origin. The positions are copied when the cache is built and the
// references are kept by address, so the cache holds only while its face is
// unchanged; the face drops it with its other caches.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "element/FSurObb3.h"
#include "element/SurFootPnt.h"
#include "geom/PRef.h"

class Tri2dCache final : public FSurObb3 {
 public:
  using Vec = Vec3<double>;
  using V2 = Vec2<double>;

  // Degenerate corners never fail: a zero first edge takes X = (1, 0, 0),
  // no area N = (0, 0, 1).
  Tri2dCache(const PntPos<double>& a, const PntPos<double>& b, const PntPos<double>& c);
  ~Tri2dCache() = default;

  // |N . (p - pA)| <= tol.
  bool ContainsPoint(const Vec& p, double tol) const override;
  std::int32_t ClassifySegment(const Vec& p, const Vec& q, double tol) const override;

  // (X . (p - pA), Y . (p - pA)).
  V2 To2D(const Vec& p) const;

  // The corner at the edge's start (end 0) or end (end 1), kind 2; an edge
  // outside 0-2 gives the reset record.
  void GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const;
  // The point at t along the edge, kind 2; the reset record for an edge
  // outside 0-2.
  void EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const;
  // An edge point within tol of p (kind 2), else p's foot inside the
  // triangle within tol (kind 0), else kind 1. Distances are measured from
  // p itself, also to an edge point.
  void ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const;
  // The plane hit's ray parameter into rayParam and its ClosestPoint; a ray
  // parallel to the plane writes nothing.
  void IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray, double tol) const;

  // The point of the two draws r1 and r2 (r1 first, each in [0, 1)),
  // folded into the triangle when r1 + r2 > 1, at g = r1 b2 + r2 c2; moved
  // by a non-zero offset (dist |offset|), else dist 0. kind is left as the
  // caller set it.
  void RandomPoint(SurFootPnt& out, const Vec& offset, double r1, double r2) const;
  // The same with r1 and then r2 drawn from the geometry random sequence.
  void RandomPoint(SurFootPnt& out, const Vec& offset) const;

  // The plane hit's ray parameter s; false, s untouched, for a ray
  // parallel to the plane (|V . M| below 2^-52 with the unnormalised
  // normal M = (pB - pA) x (pC - pA)).
  bool PlaneHit(const BRay3<double>& ray, double& s) const;
  // (u, v) lies in the 2D triangle: every barycentric weight >= -1e-10. A
  // triangle without area holds no point.
  bool Holds(const V2& uv) const;
  // The position of 2D coordinates: pA + u X + v Y.
  Vec At(const V2& uv) const { return pA + X * uv.x + Y * uv.y; }
  // A boundary answer of a flat face's edge queries: the point, its 2D
  // coordinates and its edge parameter, kind 2 at distance 0 on the edge
  // the address names.
  static void OnEdge(SurFootPnt& out, const EdgTopo& edge, const Vec& pos, const V2& uv, double t);
  // Parameter of the point of a-b nearest to p, clamped to [0, 1]; 0 on a
  // zero edge.
  static double NearestParam(const Vec& p, const Vec& a, const Vec& b);

  const Vec& Corner(std::int32_t i) const { return i == 0 ? pA : (i == 1 ? pB : pC); }
  const V2& Corner2(std::int32_t i) const { return i == 0 ? a2 : (i == 1 ? b2 : c2); }

  // The corners, held by address; their positions copied.
  const PntPos<double>* refs[3];
  Vec pA{0, 0, 0}, pB{0, 0, 0}, pC{0, 0, 0};
  V2 a2{0, 0}, b2{0, 0}, c2{0, 0};
  Vec X{1, 0, 0}, Y{0, 1, 0}, N{0, 0, 1};
};
