#pragma once
// The loop set over the edges of the faces of a mesh: the branches at a
// vertex are taken in the order of the faces around it (across the edges
// they share) instead of by angle, the loops are grouped, measured and
// marked: the longest closed loop of a run of loops counts as the outer one
// (kind 0), the other closed loops as inner ones (kind 1), open chains stay
// flagged. Same life cycle and ownership as every loop set: BuildGraph,
// TraceLoops, Classify on one thread; the model's incidence must be built.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "cell/PntTopo.h"
#include "geom/CSys.h"
#include "model/Loops.h"

class Nurbs;
template <class T>
class Points;

// A loop of the mesh: its group (-1: mesh loops are one group) and the
// summed length of its edge curves.
class MeshLoop : public Loop {
 public:
  std::int32_t group = -1;
  double length = 0;
};

// One use of a point while its fans are linked: the cursor, the use's own
// position in the scratch list, the uses before and after it around the
// point (-1 none) and the incidence entry it was made from.
struct PtIPntTopo {
  PntTopo at;
  std::int32_t self;
  std::int32_t prev;
  std::int32_t next;
  std::int32_t topoI;
};

class MeshLoops : public Loops<CSys<double>> {
 public:
  // No plane: the order at a vertex comes from the faces.
  MeshLoops(Nurbs* model, const DynamicArray<EdgTopo>* edges)
      : Loops<CSys<double>>(model, edges, nullptr) {}
  ~MeshLoops() override = default;

  Loop* NewLoop() const override { return new MeshLoop; }
  // The branch ends at point in fan order: {unused, branch, 0 start or 1
  // end, 0, 0}.
  Interval CollectBranches(DynamicArray<BranchP>& ends, const DynamicArray<std::int32_t>& map,
                           std::int32_t point) const override;
  // Groups, lengths, outer marks, then the three lists.
  void Classify() override;

  // The uses of point v, linked into fans across shared edges; scratch is
  // emptied first. Nothing for a point outside the table.
  static void CollectVertexEdges(DynamicArray<PtIPntTopo>& scratch, const Points<double>& points,
                                 const Nurbs& model, std::int32_t v);
  // Orders the loops by the marks their branches share and marks the
  // branches.
  void GroupLoops();
  // Kinds of the closed loops in placed order (see the file comment).
  void MarkOuterLoops();

  // Loop indexes in the order GroupLoops placed them.
  DynamicArray<std::int32_t> placed;
  // Per branch its mark, -1 none.
  DynamicArray<std::int32_t> marks;
};
