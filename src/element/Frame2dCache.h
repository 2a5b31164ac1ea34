#pragma once
// The part of a flat face's 2D cache that lies in the face's plane frame:
// the frame (X, Y, the normal Z, origin O), the box of the boundary in frame
// coordinates (u = X.d, v = Y.d, w = Z.d with d = p - O), the slab tests on
// that box, the plane hit of a ray and the random point drawn over the box.
// The kind adds its boundary and answers ClosestPoint on it; the ray hit and
// the retried random point go through that answer.
//
// Life cycle: built with the face's frame and kept until the face drops its
// caches; the box starts empty (min the largest double, max the lowest),
// valid, and grows by Widen as the kind adds its boundary points.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "element/FSurObb3.h"
#include "element/SurFootPnt.h"
#include "geom/Box3.h"
#include "geom/CSys.h"

class Frame2dCache : public FSurObb3 {
 public:
  using Vec = Vec3<double>;
  using V2 = Vec2<double>;

  // The draws a retrying RandomPoint makes before it gives up (kind 1): a
  // face whose region fills next to none of its box would draw forever.
  static constexpr std::int32_t kMaxRandomDraws = 10000;
  // |Z . direction| up to this counts as a ray parallel to the plane.
  static constexpr double kParallelSlack = 1e-10;
  // The tolerance a retried random point is classified with.
  static constexpr double kRandomTol = 1e-10;

  // umin - tol <= u <= umax + tol, the same for v and w.
  bool ContainsPoint(const Vec& p, double tol) const override;
  // By the heights w of both ends: 1 both within [wmin - tol, wmax + tol],
  // 0 reaching into or across it, 2 both beyond it.
  std::int32_t ClassifySegment(const Vec& p, const Vec& q, double tol) const override;

  // (X . (p - O), Y . (p - O)).
  V2 To2D(const Vec& p) const;
  Vec To3D(const V2& c) const { return frame.origin + frame.xAxis * c.x + frame.yAxis * c.y; }

  // The kind's closest point of its region to p within tol.
  virtual void ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const = 0;
  // The plane hit's ray parameter into rayParam and its ClosestPoint; a ray
  // parallel to the plane writes nothing. True when it met the plane.
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray, double tol) const;
  // A point of the box's rectangle drawn from the shared random sequence (r1
  // for u, then r2 for v), moved by a non-zero offset (dist |offset|), else
  // on the plane (dist 0). With a zero offset and retry, redrawn until
  // ClosestPoint puts it inside or on the boundary, at most kMaxRandomDraws
  // times; then, as for an empty box at once, the reset record with kind 1.
  // kind is otherwise left as the caller set it.
  void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const;

  CSys<double> frame;
  Box3<double> box;

 protected:
  explicit Frame2dCache(const CSys<double>& plane);
  ~Frame2dCache() = default;

  // Widens the box by p's frame coordinates.
  void Widen(const Vec& p);
};
