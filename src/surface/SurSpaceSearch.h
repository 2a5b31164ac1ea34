#pragma once
// The closest-point query on a freeform surface and the patch search under
// it: candidate patches from the patch tree, nearest sphere first, those
// whose oriented box lies within the radius, and a bracketing search on one
// patch at a time (at most 64 steps) until a patch yields a foot. The
// surface/curve intersection runs the same patch search against a line.
//
// Threads: the candidate list (TakePatchCandidates) and the closest-point
// walk (TakePatchWalk) are one per thread. A query never takes a list while
// its caller on the same thread holds it: the intersection holds the
// candidates across the patch steps, never across FindClosestPoint.
#include <cstdint>

#include "base/BRay3.h"
#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/SMBuff.h"
#include "base/Vec3.h"
#include "element/SurFootPnt.h"
#include "geom/Approx.h"
#include "geom/IterDebugCtx.h"
#include "surface/SurTree.h"

class GSur;

using PatchCandidates = SMBuff<DynamicArray<IdT<double>>>;
// This thread's candidate list, emptied, for one query.
SSlave<PatchCandidates> TakePatchCandidates();

// Candidates in ascending key (equal keys by id), each ordered only when
// asked for: a walk that stops at its first result orders little of a
// long list. Works on the list in place.
class NearestFirst {
 public:
  explicit NearestFirst(DynamicArray<IdT<double>>& list);
  // The next candidate; false when none is left.
  bool Next(IdT<double>& out);

 private:
  IdT<double>* first;
  IdT<double>* end;
};

// One entry of the nearest-first walk: a node and its key.
struct PatchWalkEntry {
  double key;
  const SurTree::Node* node;
};
using PatchWalk = SMBuff<DynamicArray<PatchWalkEntry>>;
// This thread's walk list, emptied, for one closest-point query.
SSlave<PatchWalk> TakePatchWalk();

// The leaves whose sphere comes within radius of p, in ascending squared
// distance from p to the sphere's centre (equal keys by leaf index), found
// by a best-first walk that opens a node only when its box may hold the
// next leaf. heap is the walk's storage.
class NearestLeaves {
 public:
  // With early, once the radius is lowered, the walk ends where the nearest
  // entry left lies beyond every leaf of the spans made that the radius
  // could still let through and no node above the spans is left (the spans
  // not made yet have no known leaf radius).
  NearestLeaves(DynamicArray<PatchWalkEntry>& heap, const SurTree& tree, const Vec3<double>& p,
                double radius, bool early = false);
  bool Next(IdT<double>& out);
  // Lowers the radius for the rest of the walk (a larger one is ignored):
  // nodes whose sphere, widened by the patches' bulge, lies beyond it are
  // passed over.
  void Shrink(double radius);

 private:
  void Push(const SurTree::Node& n);
  bool Within(const SurTree::Node& n) const;

  DynamicArray<PatchWalkEntry>& list;
  const SurTree& tree;
  Vec3<double> point;
  double maxDist;
  bool early;
  bool shrunk = false;
};

// The edge that a foot stands on: element, loop, edge, parameter.
struct SurEdgeGuess {
  std::int32_t surfI = -1;
  std::int32_t ih = 0;
  std::int32_t edgI = 0;
  double t = 0;
};

// The state of the search on one patch.
struct SurSpaceSearch {
  using V = Vec3<double>;
  using Query = Approx<double, V>;

  const GSur* surface = nullptr;
  // The patch: corners and parameter box, fixed.
  V c0{0, 0, 0}, c1{0, 0, 0}, c2{0, 0, 0}, c3{0, 0, 0};
  double pu0 = 0, pu1 = 0, pv0 = 0, pv1 = 0;
  // The surface points at the bracket's corners (u0, v0), (u1, v0), (u1,
  // v1), (u0, v1).
  V d0{0, 0, 0}, d1{0, 0, 0}, d2{0, 0, 0}, d3{0, 0, 0};
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  // Which chord or tangent each direction took (0 low, 1 high), and those
  // lines.
  std::int32_t uChoice = -1;
  std::int32_t vChoice = -1;
  BRay3<double> uLine{{0, 0, 0}, {0, 0, 0}};
  BRay3<double> vLine{{0, 0, 0}, {0, 0, 0}};
  // The points found on the two lines and their line parameters.
  V a{0, 0, 0}, b{0, 0, 0};
  double tA = 0, tB = 0;
  // The estimate, then clamped to the patch, and the surface point there.
  double u = 0, v = 0;
  double uc = 0, vc = 0;
  V s{0, 0, 0};
  double best = DBL_MAX;
  double size = DBL_MAX;

  // Starts the search on patch p of surface.
  static void Init(SurSpaceSearch& x, const GSur& surface, const SurSpace& p);
  // Starts a search over the whole domain with the bracket (u, v) +- w
  // clamped into it; the fixed corners are the domain's corner points, so a
  // bracket narrowed onto a domain corner takes the surface's point there.
  static void Init(SurSpaceSearch& x, const GSur& surface, const Vec2<double>& uv, double w);
  // At most 64 steps; true when out holds a foot (its u is set).
  static bool Iterate(SurFootPnt& out, SurSpaceSearch& x, Query& q, const IterDebugCtx* debug);
  // The chord or tangent of each direction nearest the query; false on a
  // patch of a zero-length span.
  static bool EdgeLines(SurSpaceSearch& x, const Query& q);
  // The estimate where the two lines meet the query, clamped to the patch,
  // and the surface point there; false as EdgeLines.
  static bool FootStep(SurSpaceSearch& x, const Query& q);
  // FootStep without the surface point (s is left as it was).
  static bool Estimate(SurSpaceSearch& x, const Query& q);
  // Judges the step, recording into out; true ends the search.
  static bool CheckStop(SurSpaceSearch& x, SurFootPnt& out, const Query& q);
  // Narrows the bracket to the estimate and brings its corners up to date.
  static void NarrowBox(SurSpaceSearch& x);
  // Debug drawing at the step limit of the context; true there.
  static bool DrawDebug(const SurSpaceSearch& x, const IterDebugCtx* debug, const Query& q,
                        int step);
};

// Appends at most one foot to out: the nearest one within the radius.
// Every candidate patch that its oriented box does not prove farther than
// the best foot so far is searched, and the best foot is polished by a
// Newton iteration over the whole parameter rectangle.
void FindClosestPoint(VecApprox<double, Vec3<double>>& q, DynamicArray<SurFootPnt>& out,
                      const GSur& s, const IterDebugCtx* debug);
// The same into one record; true with a foot (dist set).
bool FindClosestFoot(SurFootPnt& out, VecApprox<double, Vec3<double>>& q, const GSur& s,
                     const IterDebugCtx* debug);
// Whether the foot (u, v) at q lies on an edge of the parameter rectangle:
// 1 on a trimmed surface (nothing set), 2 with out naming the edge nearest
// in parameter and q within tol of its point in every coordinate, else 0
// (out reset to (-1, -1, -1), t DBL_MAX). Ties go bottom, right, top, left.
int EdgeParamGuess(const GSur& s, SurEdgeGuess& out, const Vec3<double>& q, const Vec2<double>& uv,
                   double tol);
// Classifies a found foot by EdgeParamGuess at its own position: kind 2
// with the edge and t, 1 on a trimmed surface, else 0.
void ClassifyFoot(const GSur& s, SurFootPnt& foot, double tol);
// The twelve edges of a box (corners 0-3 one face, 4-7 the opposite one in
// the same order) as screen segments.
void DrawCornerBox(Vpt<double>& vpt, const Vec3<double> corners[8], int colour);
// The debug picture of a candidate patch: a cross at its box centre, its
// outline and its oriented box.
void DrawPatchDebug(Vpt<double>& vpt, const IterDebugCtx& debug, const SurSpace& p, bool showObb);
