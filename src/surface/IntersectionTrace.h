#pragma once
// Tracing the crossing of two freeform surfaces between two of the new
// points of their edge cuts: a polyline of points solved on both surfaces,
// refined until it turns by less than 5 degrees at every inner point, then
// fitted with cubic pieces in each surface's UV space. A crossing that the
// chords' midpoints cannot follow (one that bends round so far that the
// plane across a chord's middle meets it more than once) is marched from
// end to end first.
//
// Threads: the point list, chain, candidate order, distances, foot lists
// and fitted pieces are each one buffer per thread.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "surface/SurCurveCut.h"

// What the tracing of this thread has done since the last reset: solved
// points and solver iterations.
struct TraceCounts {
  std::int64_t points = 0;
  std::int64_t iterations = 0;
};
TraceCounts& ThreadTraceCounts();

// The piece between the new points at positions first and second of the
// foot lists fa (on a) and fb (on b), appended to both surfaces' pieces
// (tables growing by step); false, nothing added, when the tracing fails.
// The debug context is not used.
bool TraceIntersectionCurve(NewPntCnt& counter, const DynamicArray<SurFootPnt>& fa, CutSurface& a,
                            const DynamicArray<SurFootPnt>& fb, CutSurface& b, std::int32_t first,
                            double tol, std::int32_t second, std::int32_t step,
                            const IterDebugCtx* debug);

// Inserts solved points between the chain's pairs (indices into points of
// the foot on a and the foot on b) until every inner point turns by less
// than 5 degrees on both surfaces (or, at a corner of the crossing, its
// intervals are below tol). False when a point cannot be solved onto both
// surfaces within tol, or an interval below tol still folds back.
bool RefineIntersectionPolyline(DynamicArray<SurFootPnt>& points, DynamicArray<Vec2<int>>& chain,
                                const CutSurface& a, const CutSurface& b, double tol);

// The pieces of FitUvBeziers, with every interval whose pieces leave the
// other surface by more than tol (tested at their quarter points) split by a
// solved point until none does; false when an interval cannot be split or
// is below tol and still leaves it.
bool FitOnBothSurfaces(DynamicArray<Bezier2>& outA, DynamicArray<Bezier2>& outB,
                       DynamicArray<SurFootPnt>& points, DynamicArray<Vec2<int>>& chain,
                       const CutSurface& a, const CutSurface& b, double tol);

// One cubic piece per chain interval on each surface, its handles a third
// of the chord along the crossing's own tangent where both surfaces are
// freeform and not tangent there (the normals' cross product in that
// surface's parameters), else along the neighbouring chords' directions.
void FitUvBeziers(DynamicArray<Bezier2>& outA, DynamicArray<Bezier2>& outB,
                  const DynamicArray<SurFootPnt>& points, const DynamicArray<Vec2<int>>& chain,
                  const CutSurface& a, const CutSurface& b, double tol);

// The common point of two freeform surfaces near the UV guesses ga on a and
// gb on b; false for any other pair of surfaces or without convergence.
bool SolveIntersectionPoint(IntSurApprox<double>& q, SurFootPnt& footA, const CutSurface& a,
                            SurFootPnt& footB, const CutSurface& b, const IterDebugCtx* debug,
                            const Vec2<double>& ga, const Vec2<double>& gb);

// At most 64 steps from q's point (its line origin): onto the line where the
// two patches' tangent planes meet, then a foot step on each surface. True
// with both feet set and classified against the boundary.
bool IterateIntersectionPoint(SurFootPnt& footA, SurSpaceSearch& searchA, SurFootPnt& footB,
                              SurSpaceSearch& searchB, IntSurApprox<double>& q,
                              const IterDebugCtx* debug);
