#pragma once
// The planar loop set with regions: every counter-clockwise loop with the
// clockwise loops that lie inside it (its holes) becomes a region, and loops
// and regions become model elements, a NurbsCurve per loop and a flat
// CurSurface per region. Use: BuildGraph, TraceLoops (drop spikes),
// Classify, BuildRegions, then NewCurSurface for each region.
//
// Owns its region loops (copies); the curves and faces it makes belong to
// the caller until a model takes them.
#include <cstdint>

#include "base/Vec3.h"
#include "model/PlanarLoops.h"

class CurSurface;
class NurbsCurve;

template <class Plane>
class FSurLoops : public PlanarLoops<Plane> {
 public:
  using PlanarLoops<Plane>::PlanarLoops;
  ~FSurLoops() override {
    regionLoops.Clear();
    regions.Clear();
  }

  // A new curve of the model through the loop's segments in walking order,
  // each chain end naming the next segment's start, or null for a loop
  // without branches (or one whose edges the model does not hold). With
  // resetIds the copies drop their tag and id (the edge id stays).
  static NurbsCurve* LoopToCurve(Nurbs* model, const Loop& loop, bool resetIds);
  // A new flat face of the model from region r: its face loop, then its
  // holes, turned towards direction, with the winding UpdateOrientation
  // reads from its loops (0: the outer loop counter-clockwise about the
  // face's normal). Null for a region the set does not hold.
  CurSurface* NewCurSurface(std::int32_t r, const Vec3<double>& direction) const;

  // Per region its run of region loops: the face, then its holes.
  DynamicArray<Interval> regions;
  Container<Loop> regionLoops;
};

// Fills the regions of a classified set. Loops of the other list nest by
// containment within tol (model units); with alternate only faces at even
// depth (inside an even number of the other loops of other connected
// pieces: a piece's own rim does not count) make regions. With takeLoops the
// region loops are the set's own loops, handed over (their slots in loops
// left null) instead of copied.
template <class Plane>
void BuildRegions(FSurLoops<Plane>& loops, bool alternate, double tol, bool takeLoops = false);

extern template class FSurLoops<CSys<double>>;
extern template class FSurLoops<AxisPlane>;
