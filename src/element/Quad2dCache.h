#pragma once
// A quad's two triangle halves, split along the diagonal from corner 0 to
// corner 2: half A (corners 0, 2, 3) and half B (corners 0, 2, 1), each a
// triangle cache, so the quad need not be planar. Both halves take X along
// the diagonal; the quad's 2D frame is half A's, and half B's coordinates
// enter it with v negated (for a planar quad the two frames then agree).
// Like the triangle's cache, it copies the positions and keeps the
// references by address: valid only while its quad is unchanged.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "element/FSurObb3.h"
#include "element/SurFootPnt.h"
#include "element/Tri2dCache.h"
#include "geom/PRef.h"

class Quad2dCache final : public FSurObb3 {
 public:
  using Vec = Vec3<double>;
  using V2 = Vec2<double>;

  // The corners in boundary order.
  Quad2dCache(const PntPos<double>& c0, const PntPos<double>& c1, const PntPos<double>& c2,
              const PntPos<double>& c3);
  ~Quad2dCache() = default;

  // Half A's slab test, else half B's.
  bool ContainsPoint(const Vec& p, double tol) const override;
  // 1 within half A's slab, else half B's answer, where 2 stands only when
  // the segment also stays on one side beyond half A's slab.
  std::int32_t ClassifySegment(const Vec& p, const Vec& q, double tol) const override;

  // The corner at the edge's start (end 0) or end (end 1), kind 2; an edge
  // outside 0-3 gives the reset record.
  void GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const;
  // The point at t along the edge, kind 2; the reset record for an edge
  // outside 0-3.
  void EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const;
  // ClosestPoint with p as both points.
  void ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const;
  // pa is measured against half A (edges 2, 3 and its triangle), pb
  // against half B (edges 0, 1, its triangle and the diagonal): an edge
  // point within tol (kind 2), else a foot inside a half within tol (kind
  // 0), else a point of the diagonal within tol (kind 0, v = 0: the crease
  // of a folded quad), else kind 1. Distances are measured from the point
  // itself to the point reported.
  void ClosestPoint(SurFootPnt& out, const Vec& pa, const Vec& pb, double tol) const;
  // Half B's plane hit, then half A's, each written into rayParam when the
  // ray is not parallel to it (half A's last); ClosestPoint of the hits
  // (half A's first). Without any hit only kind 1 is written.
  void IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray, double tol) const;
  // Draws once from the geometry random sequence to pick the half (bit 32
  // of the state set: half A), then two numbers for the half's triangle
  // rule; uv in the quad's frame.
  void RandomPoint(SurFootPnt& out, const Vec& offset) const;

  // The quad's 2D coordinates of a point of half A or half B.
  V2 ToA(const Vec& p) const { return a.To2D(p); }
  V2 ToB(const Vec& p) const;

  // Corners 0, 2, 3 and corners 0, 2, 1.
  Tri2dCache a;
  Tri2dCache b;

 private:
  // Corner k's place in its half: 0 and 2 in both, 3 in A, 1 in B.
  static std::int32_t PlaceOf(std::int32_t k) { return k == 0 ? 0 : (k == 2 ? 1 : 2); }
};
