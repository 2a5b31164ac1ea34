#pragma once
// The planar loop set: branch ends ordered by their leaving angle in the
// set's plane, and the classification that gives every loop its polygon in
// that plane, its orientation and its list. See Loops.h for the use.
#include <cstdint>

#include "base/Vec3.h"
#include "model/Loops.h"

// Direction in which seg leaves its start (fromEnd false) or its end, as an
// angle in [0, 2 pi) from the plane's first axis towards its second: k = 0
// towards the neighbouring control point, k = 1 towards the one after it
// (the tie key of tangent branches). A zero direction gives 0.
template <class Plane>
double BranchAngle(const Seg3<double>& seg, bool fromEnd, int k, const Plane* plane);
// The same for the direction d (any length) itself.
template <class Plane>
double DirectionAngle(const Vec3<double>& d, const Plane* plane);

// Sorts the branch ends first .. last of a point as the planar set orders
// them: by angle, angles within the slack by the second angle.
void SortBranchEnds(BranchP* ends, std::int32_t first, std::int32_t last);

template <class Plane>
class PlanarLoops : public Loops<Plane> {
 public:
  using Loops<Plane>::Loops;

  Loop* NewLoop() const override { return new Loop; }
  // The ends of branches (closed ones left out) whose incidence entries
  // stand under the point, in table order, then sorted: by angle, angles
  // within 1e-10 by the second angle.
  Interval CollectBranches(DynamicArray<BranchP>& ends, const DynamicArray<std::int32_t>& map,
                           std::int32_t point) const override;
  // Polygons and boxes of every loop, their kinds (open: flagged; else the
  // orientation, undecided filed as clockwise), the set's box and the three
  // lists.
  void Classify() override;
  // The loop's polygon and box in the plane, as Classify makes them: by
  // default from the model's segments (Loop::BuildPolygon).
  virtual void BuildLoopPolygon(Loop& loop) const;
  // Takes loop (new, open) into the loop list and its index into the open
  // list, both growing by step when full; false, loop not taken, when
  // storage runs out.
  bool AddLoop(Loop* loop, std::int32_t step);
};

extern template class PlanarLoops<CSys<double>>;
extern template class PlanarLoops<AxisPlane>;
