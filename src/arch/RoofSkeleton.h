#pragma once
// The skeleton of one roof ring: the hips, valleys and ridges where the
// roof planes of its eave edges meet, traced upward event by event from the
// ring's vertices. Every slope and end point goes to the build's pool; the
// edges get their vertex slopes and, where planes turn out to be one, their
// group numbers.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"

class RoofEdge;
class RoofPool;

struct RoofSkeletonResult {
  // Rings whose lowest candidate was a lone slope (or that ran out of
  // steps): their faces cannot all close.
  std::int32_t ringsStopped = 0;
  // Rings closed by a run over the whole ring.
  std::int32_t ringsClosed = 0;
  // Rings traced: the first and one more per split or join.
  std::int32_t ringsMade = 0;
  // A walk round a ring went on past every slope of the build: the ring's
  // links were broken, and the build stopped there.
  bool ringBroken = false;
};

// Builds the ring's skeleton; new end points take numbers from counter,
// which runs over every ring of a build. An empty ring gives nothing.
RoofSkeletonResult BuildSkeleton(RoofPool& pool, NewPntCnt& counter, Container<RoofEdge>& ring,
                                 const CSys<double>& frame, double tol);

// One roof edge per segment, in order, taking the segment over (its slot
// becomes empty) with slopes[i] as its angle and an entry of a new Sets of
// the pool as its group; references that name a point become outline points
// (kind 0). False, nothing made, when the counts differ or storage runs
// out.
bool MakeRoofEdges(RoofPool& pool, Container<RoofEdge>& ring, Container<Seg3<double>>& segments,
                   const DynamicArray<double>& slopes);
