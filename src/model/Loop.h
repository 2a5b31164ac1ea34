#pragma once
// One loop of a loop set: the branches (curve edges) a walk took, in walking
// order, each oriented the way it was walked, then, after classification,
// the loop's polygon in the set's plane, its box and its kind.
//
// Life cycle: a loop set makes its loops empty (NewLoop), fills them by a
// walk from one branch end (Trace) or from one closed branch, and owns them.
// Region loops are copies (InitLoopItem). A loop is used by one thread.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "geom/Box2.h"

class Nurbs;
struct AxisPlane;
template <class T>
class CSys;
template <class T>
class Seg3;

// Equal angles, straight turns and zero directions of the loop engine
// (radians, or model units for lengths): the model's degeneracy slack.
inline constexpr double kLoopSlack = 1e-10;

// What a branch and a walked branch share: its number, its edge, whether it
// is walked reversed, whether its segment is closed, and the model points of
// its first and last control point with the positions of this edge's entries
// under them in the model's incidence table (-1 when absent and for a closed
// branch).
struct BranchRun {
  std::int32_t index;
  EdgTopo edge;
  std::int32_t reversed;
  bool closed;
  std::int32_t startPoint;
  std::int32_t startTopo;
  std::int32_t endPoint;
  std::int32_t endTopo;
};

// One usable edge of the graph, numbered in the order the edges are met;
// reversed 0. The two further fields are 0 and -1, for the users.
struct SrcBranch : BranchRun {
  std::int32_t aux0;
  std::int32_t aux1;
};

// One branch end at a point: the branch, which of its ends (0 start, 1 end)
// and its leaving direction as an angle in the plane, with the angle towards
// the next control point as the tie key.
struct BranchP {
  bool used;
  std::int32_t branch;
  std::int32_t end;
  double angle;
  double angle2;
};

// A branch as one loop walks it: start and end as walked, reversed toggled
// when walked from its end.
struct LoopBranch : BranchRun {
  // Bit 0: part of a spike (marking trace).
  std::int32_t flags;

  // The branch walked forwards (reverse 0) or backwards.
  static LoopBranch From(const SrcBranch& b, bool reverse);
};

inline constexpr std::int32_t kLoopSpikeBit = 1;
// Entry flags of the tangent marking: the entry joins its predecessor, or
// its successor, tangentially; it belongs to a tangent run that reaches an
// edge used on both sides.
inline constexpr std::int32_t kEntryTangentBefore = 2;
inline constexpr std::int32_t kEntryTangentAfter = 4;
inline constexpr std::int32_t kEntryRunBothSides = 8;
// Branch flags (SrcBranch::aux0) of the tangent marking: used by a
// counter-clockwise loop, by another loop, on such a tangent run.
inline constexpr std::int32_t kBranchRoom = 1;
inline constexpr std::int32_t kBranchOther = 2;
inline constexpr std::int32_t kBranchRun = 4;

// Loop kinds after classification.
enum LoopKinds : std::int32_t { kLoopFlagged = -1, kLoopClockwise = 0, kLoopCounterClockwise = 1 };

class Loop {
 public:
  Loop() = default;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  virtual ~Loop() = default;

  // Walks from branch end start, always turning to the cyclic predecessor
  // of the arrival among the ends of the point reached (the sharpest left
  // turn), until no way goes on or a used end comes up. True when it
  // walked at least one branch.
  bool Trace(const DynamicArray<SrcBranch>& branches, const DynamicArray<Interval>& intervals,
             DynamicArray<BranchP>& ends, std::int32_t start);
  // The loop of one closed branch, forwards or reversed.
  void InitFromClosedBranch(const SrcBranch& b, bool reverse);
  // This loop becomes a fresh open loop (tags, kind, polygon and box reset)
  // of the run's entries of source, taken cyclically from run.first, their
  // flags cleared. A run longer than source holds is cut to its count.
  void FromRun(const Loop& source, const Interval& run);

  // Removes walks out and back along dangling chains: neighbouring entries
  // of one branch go in pairs. The branches left.
  std::int32_t CheckLoopPoints();
  // An open chain walked out and back becomes its first direction, open;
  // false, nothing changed, for any other walk.
  bool FoldOpenChain();
  // Sets the spike bit on every pair of neighbouring entries of one branch
  // and on the pairs around them that mirror each other.
  void MarkSpikes();
  // Entry first comes first, the order kept cyclically.
  void RotateBranches(std::int32_t first);

  // The polygon of the walked segments in the plane's coordinates and its
  // box (empty and valid without branches). A branch whose edge the model
  // does not hold adds nothing.
  template <class Plane>
  void BuildPolygon(const Nurbs& model, const Plane* plane);

  std::int32_t tags[3] = {-1, -1, -1};
  DynamicArray<LoopBranch> branches;
  bool open = false;
  std::int32_t kind = -1;
  DynamicArray<Vec2<double>> polygon;
  Box2<double> box;
};

// dest becomes a copy of src with its tags reset.
void InitLoopItem(Loop& dest, const Loop& src);

// The box no point has widened yet, valid: minima +max double, maxima -max.
void SetEmptyBox(Box2<double>& box);
// Widens the box (an empty one included) by p.
void WidenBox(Box2<double>& box, const Vec2<double>& p);

// The segment's points in walking direction, without its last one (the next
// branch supplies it), appended to polygon in the plane's coordinates.
template <class Plane>
void AppendSegmentPoints2D(const Seg3<double>& seg, DynamicArray<Vec2<double>>& polygon,
                           bool reversed, const Plane* plane);

// Plane coordinates of a point or a direction: through the frame's axes (a
// null frame takes x and y), or the axis plane's two world coordinates.
Vec2<double> PlanePointOf(const CSys<double>* plane, const Vec3<double>& p);
Vec2<double> PlanePointOf(const AxisPlane* plane, const Vec3<double>& p);
Vec2<double> PlaneDirOf(const CSys<double>* plane, const Vec3<double>& d);
Vec2<double> PlaneDirOf(const AxisPlane* plane, const Vec3<double>& d);
