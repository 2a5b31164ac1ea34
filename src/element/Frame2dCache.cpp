/*
 * Keeps a flat face's plane frame and the box of its boundary in that frame, and answers queries
 * by turning points into frame coordinates with three dot products. Widen has to run over the
 * boundary before the box tests or RandomPoint mean anything. IntersectRay and the retried draws
 * find a point on the plane, then leave the verdict to the kind's ClosestPoint.
 */
#include "element/Frame2dCache.h"

#include <cfloat>

#include "element/Surface.h"

Frame2dCache::Frame2dCache(const CSys<double>& plane) : frame(plane) {
  box.min = {DBL_MAX, DBL_MAX, DBL_MAX};
  box.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  box.valid = 1;
}

void Frame2dCache::Widen(const Vec& p) {
  const Vec d = p - frame.origin;
  const Vec w{Dot(frame.xAxis, d), Dot(frame.yAxis, d), Dot(frame.zAxis, d)};
  // The first point replaces both bounds of the empty box. A NaN coordinate fails its comparison
  // and leaves the bound alone.
  box.min = {w.x < box.min.x ? w.x : box.min.x, w.y < box.min.y ? w.y : box.min.y,
             w.z < box.min.z ? w.z : box.min.z};
  box.max = {w.x > box.max.x ? w.x : box.max.x, w.y > box.max.y ? w.y : box.max.y,
             w.z > box.max.z ? w.z : box.max.z};
}

Frame2dCache::V2 Frame2dCache::To2D(const Vec& p) const {
  const Vec d = p - frame.origin;
  return {Dot(frame.xAxis, d), Dot(frame.yAxis, d)};
}

bool Frame2dCache::ContainsPoint(const Vec& p, double tol) const {
  const Vec d = p - frame.origin;
  const double u = Dot(frame.xAxis, d), v = Dot(frame.yAxis, d), w = Dot(frame.zAxis, d);
  return box.min.x - tol <= u && u <= box.max.x + tol && box.min.y - tol <= v &&
         v <= box.max.y + tol && box.min.z - tol <= w && w <= box.max.z + tol;
}

std::int32_t Frame2dCache::ClassifySegment(const Vec& p, const Vec& q, double tol) const {
  const double w1 = Dot(frame.zAxis, p - frame.origin), w2 = Dot(frame.zAxis, q - frame.origin);
  const double lo = w1 < w2 ? w1 : w2, hi = w1 < w2 ? w2 : w1;
  // Only heights count, so 1 does not mean the segment lies over the face. With w from 0 to 0 and
  // tol 0.1, heights 0.05 and 3 give 0, heights 1 and 3 give 2.
  if (lo >= box.min.z - tol && hi <= box.max.z + tol) return 1;
  if (lo <= box.max.z + tol && hi >= box.min.z - tol) return 0;
  return 2;
}

bool Frame2dCache::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                                double tol) const {
  const double zd = Dot(frame.zAxis, ray.direction);
  // Must precede the division by zd.
  if (zd >= -kParallelSlack && zd <= kParallelSlack) return false;
  // May be negative: a plane behind the ray's origin still counts as met.
  rayParam = Dot(frame.zAxis, frame.origin - ray.origin) / zd;
  ClosestPoint(out, ray.origin + ray.direction * rayParam, tol);
  return true;
}

void Frame2dCache::RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const {
  const bool moved = offset.x != 0 || offset.y != 0 || offset.z != 0;
  // An empty box has no rectangle to draw from.
  const bool empty = !(box.min.x <= box.max.x && box.min.y <= box.max.y);
  // A loop, not a nested call: the retries are bounded.
  for (std::int32_t draw = 0; draw < kMaxRandomDraws && !empty; ++draw) {
    double r1 = 0, r2 = 0;
    Surface::RandomPair(r1, r2);
    const V2 g{box.min.x + (box.max.x - box.min.x) * r1, box.min.y + (box.max.y - box.min.y) * r2};
    const Vec q = To3D(g);
    // An offset overrides retry, so the first draw is taken.
    if (moved || !retry) {
      out.pos = moved ? q + offset : q;
      out.uv = g;
      out.dist = moved ? Length(offset) : 0.0;
      return;
    }
    ClosestPoint(out, q, kRandomTol);
    if (out.kind != 1) return;
    out.Reset();
  }
  out.Reset();
  out.kind = 1;
}
