#pragma once
// Segment chains of a window frame: moving a chain end along its tangent,
// a chain reversed into another, segments moved between chains, the closed
// band between two chains, and the curves of listed loops of a frame's
// loop set. A chain is a Container of Seg3 that owns its segments; null
// entries are passed over.
//
// Answers: BandOutline makes a new curve that the caller owns, or null.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/Seg3.h"

class Nurbs;
class NurbsCurve;
template <class Plane>
class PlanarLoops;

// Moves the end (1) or start (0) control point of seg by s along the unit
// tangent there, away from the segment for s > 0: a line gets longer by s
// (shorter for s < 0). Any other end changes nothing. The box only grows,
// to take the new point in.
void ExtendSegmentEnd(Seg3<double>& seg, std::int32_t end, double s);

// The closed curve on points around two chains side by side: a's segments,
// a line to the start of b reversed, b's segments reversed, and a line back.
// The lines join the chain ends' references. Both chains are left empty;
// null, nothing taken, when either has no segment.
NurbsCurve* BandOutline(Nurbs* points, Container<Seg3<double>>& a, Container<Seg3<double>>& b);

// target becomes a copy of source that runs the other way.
void ReversedSegmentCopy(Container<Seg3<double>>& target, const Container<Seg3<double>>& source);

// Moves every segment of source to the end of target, leaving source empty;
// false, the rest left in source, when storage runs out.
bool MoveSegments(Container<Seg3<double>>& target, Container<Seg3<double>>& source);

// Appends one curve per listed loop that has edges, on the points of the
// loops' model: copies of the edges' segments in loop order, reversed where
// the loop takes them reversed, each tagged as a source edge with its
// branch number as id. Indices the set does not hold, and edges its model
// does not hold, are passed over.
void LoopsToCurves(Container<NurbsCurve>& curves, const PlanarLoops<CSys<double>>& loops,
                   const DynamicArray<std::int32_t>& indices);
