#pragma once
// The freeform stages of the edge offset's trimming that work on single
// foot lists and single offset edges; the whole-record stages are declared
// with the other trimming stages (OffsetEdgTrim.h).
#include "geom/Seg3.h"

class OEdge;

// Two foot points of one iso curve, one measured from each end, that
// overlap (their distances add up to the curve's length within tol) become
// one point that splits the curve in proportion to the distances. Three or
// more, or two from the same end, cannot be resolved: the list empties.
void ResolveIsoOverlap(Seg3<double>::FootList& feet, const Seg3<double>& iso, double tol);
// The cut reference goes to the edge's start references when the foot
// point's side equals flag, else to its end references.
void AddCutRef(OEdge& edge, Seg3<double>::Foot* foot, Seg3<double>* iso, std::int32_t flag);
// Makes the split points of the edge agree between its faces: the cut
// references of its two ends, then its own foot points.
void ResolveEnds(OEdge& edge, double tol);
