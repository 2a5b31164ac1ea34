#pragma once
// One skeleton line of a roof ring: where the roof planes of two eave edges
// (A before the vertex, B after it, in the counter-clockwise ring) meet. A
// slope starts at a ring vertex or where earlier slopes met, and ends where
// the ring's lines meet again (its end point, shared by every slope ending
// there). While it is in a ring it is linked to its neighbours; once it has
// ended it keeps its points, edges and successors as a line of the roof.
// The build's pool owns every slope; all links are plain pointers into it.
#include <cstdint>

#include "base/BRay3.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "arch/RoofEndPnt.h"
#include "arch/Sets.h"

class RoofEdge;
class RoofPool;
class Shape1dNurbs;

// What the skeleton steps share during one ring's build.
struct RoofSkeletonCtx {
  RoofPool& pool;
  NewPntCnt& counter;
  const CSys<double>& frame;
  // Merging, meeting lines and heights (model units).
  double tol;
  // Height along the frame's up axis (zAxis) from its origin.
  double Height(const Vec3<double>& p) const;
  // Set when a walk round a ring took more steps than the pool has slopes:
  // the ring's links are broken, and the build stops with a failure.
  bool broken = false;
};

class RoofSlope {
 public:
  // Event codes of NextEvent.
  static constexpr int kRun = 0;
  static constexpr int kJoin = 1;
  static constexpr int kSplit = 2;
  static constexpr int kNone = -1;

  // The slope at the vertex where edge a ends and edge b starts; null when
  // the two planes give no line (collinear edges of equal slope) or storage
  // runs out.
  static RoofSlope* AtVertex(RoofPool& pool, const RoofEdge& a, const RoofEdge& b,
                             const Vec3<double>& up);
  // The slope starting at the common end point of first and last, with
  // first's plane A and last's plane B. A run that passed through that
  // point without a new slope hands over its recorded slopes (first and
  // last are changed to them).
  static RoofSlope* FromEvent(RoofPool& pool, RoofSlope*& first, RoofSlope*& last);
  // The slope at point p between planes a and b.
  static RoofSlope* AtPoint(RoofPool& pool, const PntPos<double>& p, const SetRef& edgeA,
                            const Vec3<double>& normalA, const SetRef& edgeB,
                            const Vec3<double>& normalB);

  // The roof plane of an edge: through its first control point, rising
  // inward at its slope.
  static Vec3<double> EdgeNormal(const RoofEdge& e, const Vec3<double>& up);

  // The line of planes A and B; false for parallel planes.
  bool Line(BRay3<double>& out) const {
    out = line;
    return hasLine;
  }
  // No end point yet, or x strictly nearer the start than the end point.
  bool IsNearer(const Vec3<double>& x) const;

  static void FindRingEnds(RoofSlope* head, RoofSkeletonCtx& ctx);
  static void FindEnd(RoofSlope* s, RoofSkeletonCtx& ctx);
  // Fills m with the slopes of the ring's lowest event; an event code.
  static int NextEvent(DynamicArray<RoofSlope*>& m, RoofSlope* head, RoofSkeletonCtx& ctx);
  // The run m ends: true when the current ring's ends must be found again.
  static bool MergeRun(DynamicArray<RoofSlope*>& m, DynamicArray<RoofSlope*>& stack, RoofSkeletonCtx& ctx);
  // Two separated slopes a and b meet: the head of the ring that continues
  // after them.
  static RoofSlope* JoinAcross(RoofSlope* a, RoofSlope* b, RoofSkeletonCtx& ctx);
  // Whether s's end is a split whose edge still lies between the same two
  // slopes of s's ring.
  static bool SplitStillValid(const RoofSlope& s, RoofSkeletonCtx& ctx);
  // s's end is a split that no longer holds: its end is searched again.
  // Where the search gives back that same point, held by other slopes of
  // the ring too, the point is their meeting, no longer a split.
  static void SearchSplitAgain(RoofSlope* s, RoofSkeletonCtx& ctx);
  // A split of s at its end point: the heads of the two rings.
  static void Split(RoofSlope* s, RoofSlope*& first, RoofSlope*& second, RoofSkeletonCtx& ctx);

  PntPos<double> start;
  EndPntHandle end;
  // Slope angles of the two planes; vertex slopes only.
  double angleA = 0;
  double angleB = 0;
  // Planes through the start point: origin and unit normal.
  BRay3<double> planeA{};
  BRay3<double> planeB{};
  SetRef edgeA;
  SetRef edgeB;
  RoofSlope* previous = nullptr;
  RoofSlope* next = nullptr;
  RoofSlope* successorFirst = nullptr;
  RoofSlope* successorLast = nullptr;
  SObject<Seg3<double>> edgeCurve;
  // The side boundary of a curved face, from the start point up to ridge,
  // bent as the profile's one open curve (else straight); it shares both
  // end points and numbers its inner points from counter. Built once.
  void BuildEdgeCurve(NewPntCnt& counter, const Shape1dNurbs* profile,
                      const PRef<double>& ridge);
  // Still in a ring of active slopes.
  bool active = true;
  // The line of the two planes, made with the slope (they never change).
  BRay3<double> line{};
  bool hasLine = false;
  // Creation order within the build.
  std::int32_t number = -1;
};
