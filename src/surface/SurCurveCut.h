#pragma once
// Crossings of curve segments with surfaces. A candidate patch paired with
// a parameter interval of a segment is refined by two searches side by
// side (RefinePair): the patch search of the closest-point query and the
// bracket search on the segment, each handed the other's latest point. On
// a flat surface the surface side is the surface's own ray hit
// (RefineOnPlane, RefineBySurface).
#include <cstdint>

#include "element/SurFootPnt.h"
#include "element/Surface.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/Seg3.h"
#include "geom/SegRefine.h"
#include "surface/SurSpaceSearch.h"

class GSur;

// Told every crossing of LineCrossings; true stops the walk.
class LineCrossingSink {
 public:
  virtual ~LineCrossingSink() = default;
  virtual bool Crossing(SurFootPnt& surface, CurFootPnt<double, Vec3<double>>& segment) = 0;
};

struct SurCurveCut {
  using V = Vec3<double>;
  using Foot = CurFootPnt<double, V>;

  // The crossing of the patch search with the segment search, at most 64
  // steps; true when found, the surface result then classified at the
  // boundary (kind 0, 1 or 2). q's line is the query's, written per step.
  static bool RefinePair(IntSurApprox<double>& q, SurFootPnt& surfaceOut, SurSpaceSearch& patch,
                         Foot& segmentOut, SegRefine<double>& seg, const IterDebugCtx* debug);
  // The crossing of seg over seed (within range, or null for a line) with
  // a flat surface; the surface point is the surface's closest point to
  // the segment point, and both distances are left DBL_MAX.
  static bool RefineOnPlane(IntSurApprox<double>& q, Foot& segmentOut, const Seg3<double>& seg,
                            const SegRefine<double>::Range* range, const double seed[2],
                            SurFootPnt& surfaceOut, const Surface& surface,
                            const IterDebugCtx* debug);
  // The crossings of the straight segment seg with a freeform surface: one
  // refinement over the whole segment per candidate patch (box within the
  // tolerance, then the patch's normal extent), in key order. Holds this
  // thread's patch candidates while it runs.
  static void LineCrossings(IntSurApprox<double>& q, const GSur& s, const Seg3<double>& seg,
                            const IterDebugCtx* debug, LineCrossingSink& sink);
};

// One segment step towards the surface: the surface's ray hit along the
// segment search's line is the target. False when the line's limits are
// unset or the ray misses (the record's u stays DBL_MAX).
bool RefineBySurface(SegRefine<double>& s, SurFootPnt& out, const Surface& surface,
                     IntSurApprox<double>& q);
