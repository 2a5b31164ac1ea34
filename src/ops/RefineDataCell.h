#pragma once
// What a refinement inserts: the edges that must get the same knots grouped
// (coincident edges, strips of four-sided freeform faces), and per group the
// knot parameters to insert and the knot indexes to remove. The refine
// operation computes it or takes it from its input; executors fill it from a
// selection.
//
// Stored form: four arrays in field order, each an int32 count and that many
// records of 24 (groups), 16 (edge records), 8 (knots) and 4 (removals)
// bytes. Class "REFDATAD", parent "Cell", since 2020.
//
// Stored or copied data is checked against itself on reading and against
// the model where it is used: a group whose ranges leave their arrays, or
// whose records name nothing in the model, is passed over.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "cell/Cell.h"
#include "cell/EdgTopo.h"
#include "cell/SurfEtp.h"

class Nurbs;

// One edge group: its run of edge records, knots and removals; an unset run
// is (-1, 0). 24 bytes, the same in memory and in the stream.
struct RefineEdg {
  std::int32_t firstEdge;
  std::int32_t edgeCount;
  std::int32_t firstKnot;
  std::int32_t knotCount;
  std::int32_t firstRemoval;
  std::int32_t removalCount;
};

static_assert(sizeof(RefineEdg) == 24 && std::has_unique_object_representations_v<RefineEdg>,
              "groups are stored as their bytes");

class RefineDataCell : public Cell {
  CELL_CLASS_NAMED(RefineDataCell, "REFDATAD", Cell::kClassId)
  static Cell* New() { return new RefineDataCell; }
  static constexpr double kSinceVersion = 2020.0;

  // From another data cell: copies of its four arrays. Anything else
  // changes nothing.
  void CopyFrom(const Cell& source) override;
  // The four arrays in order, replacing all four; false at the first array
  // that fails (a count below 0 or beyond the bytes left), or when a group
  // has a negative count or a non-empty run that leaves its array. What was
  // read stays.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  // The run (first, count) lies within an array of n entries; an empty run
  // is always fine.
  static bool RunFits(std::int32_t first, std::int32_t count, std::int32_t n);
  // Group g's runs fit the arrays.
  bool GroupFits(const RefineEdg& g) const;

  // Appends a group for every refinable edge of the model: curve segments
  // alone, face edges with their chain of coincident edges and opposite
  // sides of four-sided freeform faces. Needs the model's incidence (built
  // here when it has none).
  void Compute(Nurbs& model);
  // Recomputes the knots of every group for the turning angle (radians) on
  // the model the records name; removals go. An angle that is not a
  // positive number gives no knots.
  void ComputeKnots(const Nurbs& model, double maxAngle);
  // One group of one record per listed edge: the edge's element, loop and
  // edge, and the element's winding (-1 for curves). Edges naming nothing in
  // the model are passed over.
  void AddEdges(const Nurbs& model, const DynamicArray<EdgTopo>& edgeList);

  // The chain of face edges that must share knots with start (flag 1),
  // appended to out. Needs the model's incidence.
  static void CollectEdgeChain(const Nurbs& model, const SurfEtp& start,
                               DynamicArray<SurfEtp>& out);

  DynamicArray<RefineEdg> groups;
  DynamicArray<SurfEtp> edgeRecords;
  DynamicArray<double> knots;
  DynamicArray<std::int32_t> removals;
};

// Whether the record names an element, loop and edge of the model.
bool RefineRecordFits(const Nurbs& model, const SurfEtp& r);
