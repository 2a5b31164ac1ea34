#pragma once
// The planar cache of a curve-bounded face: the face's plane frame, every
// boundary segment copied into the frame's first two coordinates (one list
// per loop, loop 0 the island), and the box of the boundary's control
// points in frame coordinates. Inside and outside are decided by signed
// crossings of the horizontal ray from the point towards growing u with
// each loop (twice the winding number, non-zero rule), so the loops'
// directions do not matter; holes are not nested further.
//
// Life cycle: built by the face on its first region query and kept until
// the face's ClearCaches; it holds the face's loop list by address and is
// valid only while the boundary and plane are unchanged. The planar copies
// build their range trees on their first crossing query, without a lock:
// a face is queried by one thread at a time.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Container.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "element/Frame2dCache.h"
#include "element/SurFootPnt.h"
#include "geom/Box3.h"
#include "geom/CSys.h"
#include "geom/IterDebugCtx.h"
#include "geom/Seg2.h"

class NurbsCurve;

// Where a point classification ended: the loop it was last tested against
// and, on the boundary, the segment and its parameter there.
struct CSurLoopHit {
  std::int32_t loop = 0;
  std::int32_t seg = -1;
  double t = 1.7976931348623157e308;
};

class CSur2dCache final : public Frame2dCache {
 public:
  using Loop2 = Container<Seg2<double>>;

  CSur2dCache(const Container<NurbsCurve>& loops, const CSys<double>& frame);
  ~CSur2dCache() = default;

  // 0 inside, 1 outside, 2 on the boundary (hit names loop, segment and
  // parameter); outside the box's rectangle widened by tol without any loop
  // test. A debug context watches the loops' crossing searches.
  std::int32_t ClassifyPoint(double u, double v, double tol, CSurLoopHit& hit,
                             const IterDebugCtx* debug = nullptr) const;
  // One loop's planar segments: 0 inside, 1 outside, 2 on the boundary
  // (segment and parameter into seg and t). A loop without segments is
  // outside.
  static std::int32_t ClassifyLoop(const Loop2& segs, const V2& p, double tol, std::int32_t& seg,
                                   double& t, const IterDebugCtx* debug = nullptr);

  // The edge's first (end 0) or last control point, kind 2; answers its
  // model point index. An edge the face does not hold gives the reset record
  // and -1.
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const;
  // The boundary point at t, kind 2; the reset record for an edge the face
  // does not hold.
  void EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const;
  // A boundary point within tol (kind 2), else the foot of p inside within
  // tol (kind 0), else kind 1 (the foot outside is written with it; any
  // other miss writes only the kind).
  void ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  // The same, the point's classification watched by a debug context.
  void ClosestPoint(SurFootPnt& out, const Vec& p, double tol, const IterDebugCtx* debug) const;

  // The face's loops, held by address.
  const Container<NurbsCurve>* loops;
  // One list per loop, one planar segment per boundary segment.
  Container<Loop2> planar;

 private:
  const Seg2<double>* PlanarAt(const EdgTopo& edge) const;
};
