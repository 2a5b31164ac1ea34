#pragma once
// The loop engine over the curve edges of a model: a graph whose branches
// are the usable edges and whose nodes are the model points where they end,
// with the branch ends at every point ordered by their leaving angle in a
// plane, and the loops walked by always taking the sharpest left turn. A
// bounded face is walked counter-clockwise, the rim of each connected piece
// clockwise.
//
// Use: a PlanarLoops or FSurLoops is set up with the model, the edge list
// (null: every edge of every element) and the plane; then BuildGraph,
// TraceLoops and Classify run one after the other on one thread. The model's
// incidence table (Nurbs::BuildPointTopology) must be built first. The set
// owns its loops; model, edge list and plane are not owned and must outlive
// it. Bad input (edges the model does not hold, references outside the
// points table or the incidence) is left out of the graph, never read.
//
// Plane is CSys<double> (a null frame takes x and y) or AxisPlane.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "model/Loop.h"

class Nurbs;

// Trace modes.
enum LoopTraceModes : std::int32_t {
  kTraceDropSpikes = 0,  // walks out and back along dangling chains removed
  kTraceFoldChains = 1,  // open chains folded to one direction
  kTraceMarkSpikes = 2,  // spikes kept, their entries flagged
  kTraceAsWalked = -1,
};

template <class Plane>
class Loops {
 public:
  Loops(Nurbs* model, const DynamicArray<EdgTopo>* edges, const Plane* plane)
      : model(model), edges(edges), plane(plane) {}
  Loops(const Loops&) = delete;
  Loops& operator=(const Loops&) = delete;
  virtual ~Loops() { Destroy(); }

  // A new empty loop of this set's kind.
  virtual Loop* NewLoop() const = 0;
  // Appends the branch ends at a point, sorted by angle, and answers their
  // run. map gives the branch of each incidence entry (-1 none).
  virtual Interval CollectBranches(DynamicArray<BranchP>& ends,
                                   const DynamicArray<std::int32_t>& map,
                                   std::int32_t point) const = 0;
  // Files each loop by its kind: flagged (open), counter-clockwise, other.
  virtual void Classify();

  // Branches, branch ends and the per-point runs of branch ends.
  void BuildGraph();
  // Walks every loop (LoopTraceModes); then two loops, forwards and
  // reversed, for each closed branch.
  void TraceLoops(std::int32_t mode);
  // Frees the lists, the loops, the branch ends and the branches.
  void Destroy();

  // After Classify, over every loop but the flagged ones: the tangent joins
  // of neighbouring entries (below one degree; zero tangents never join),
  // each branch's room or other flag, then the tangent runs that reach a
  // branch with both, whose entries and branches get the run flags.
  void MarkTangentCorners();
  // The loop walked the other way: entries reversed, their ends swapped
  // and reversed flags negated, the polygon reversed; kinds 1 and 0
  // exchanged.
  static void ReverseLoop(Loop& loop);

  // The number of edges considered, 0 before BuildGraph.
  std::int32_t EdgeCount() const { return edgeCount; }

  Nurbs* model;
  const DynamicArray<EdgTopo>* edges;
  DynamicArray<SrcBranch> branches;
  DynamicArray<BranchP> ends;
  Container<Loop> loops;
  DynamicArray<std::int32_t> flagged;
  DynamicArray<std::int32_t> counterClockwise;
  DynamicArray<std::int32_t> other;
  const Plane* plane;
  Box2<double> bounds;
  // Per model point, its run of branch ends; kept here rather than in
  // thread scratch so that a nested loop set cannot overwrite it.
  DynamicArray<Interval> intervals;

 protected:
  // For a set that fills branches, ends and intervals itself, without a
  // model: the number of edges it considered.
  void SetEdgeCount(std::int32_t n) { edgeCount = n; }

 private:
  // The segment of an edge the model holds, or null.
  const Seg3<double>* EdgeSegment(const EdgTopo& edge) const;
  void AddBranch(const EdgTopo& edge, DynamicArray<std::int32_t>& map);

  std::int32_t edgeCount = 0;
};

extern template class Loops<CSys<double>>;
extern template class Loops<AxisPlane>;
