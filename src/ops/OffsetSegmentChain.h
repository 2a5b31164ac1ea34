#pragma once
// The offset of one chain of segments that belongs to no loop set (a step
// footprint, a step line, a landing outline, a drawn curve) as one curve of
// a model: the chain is offset in the frame's x-y plane, its corners joined
// (straight offsets moved, curved ones extended), crossings trimmed, and the
// first surviving curve kept. Open chains stay uncapped. Each call numbers
// the curve's new points from the counter.
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"

class Nurbs;
class NurbsCurve;

// Every segment at distance; the curve belongs to owner (not yet in its
// element list) and is the caller's. Null for an empty chain or when no
// offset survives. splitAngle 0 leaves curved offsets undivided.
NurbsCurve* OffsetSegmentChain(Nurbs* owner, NewPntCnt& counter,
                               const Container<Seg3<double>>& segments, bool closed,
                               double distance, const CSys<double>& frame, double splitAngle,
                               double tol);
// The same with distance entry i for segment i (0 past the array's end).
NurbsCurve* OffsetSegmentChainEach(Nurbs* owner, NewPntCnt& counter,
                                   const Container<Seg3<double>>& segments, bool closed,
                                   const DynamicArray<double>& distances, const CSys<double>& frame,
                                   double splitAngle, double tol);
