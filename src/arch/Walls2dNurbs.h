#pragma once
// The 2D walls builder: the outline of the walls of a floor plan. It traces
// the plan's loops in the ground plane, offsets every loop to each wall's
// side by that wall's width (from the options, or from the widths and sides
// tagged on the plan), joins and trims the offsets at the corners and writes
// the outer and inner line of every wall as curves. It leaves two tables for
// the 3D walls: the output curves per group of connected plan edges, and
// the segment-pair table that pairs the two lines of each plan edge.
//
// Use: create, set the tolerance, assign the WallsOpt, the floor-plan model
// and, optionally, a WallCacheParam; Rebuild once.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "geom/CSys.h"
#include "model/EtpNurbs.h"
#include "model/PlanarLoops.h"
#include "ops/OffsetLoop.h"
#include "options/CacheParams.h"
#include "options/WallsOpt.h"

// The two output segments offset from one plan edge.
struct SegPair {
  std::int32_t count;
  EdgTopo seg[2];
};

class Walls2dNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(Walls2dNurbs, "WALL2DNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new Walls2dNurbs; }

  Walls2dNurbs() = default;
  // An empty builder with other's option link and pair table, holding a
  // copy of other's model.
  explicit Walls2dNurbs(const Walls2dNurbs& other);
  ~Walls2dNurbs() override;

  // A WallCacheParam replaces the owned parameter with a copy, a WallsOpt
  // binds the option link; anything else goes to the edge builder.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  void Rebuild() override;
  // 5, 7, 9 the outer lines, 4, 6, 8 the inner ones (4 and 5 flattened to
  // the ground plane at level 0); 10, 11 a copy of the source (of this
  // model when the source is gone); 12 a copy of this builder; any other
  // kind a copy of the output model.
  Nurbs* NewPart(std::uint32_t kind) const override;

  // The pair record of a segment id; null for an id outside the table.
  const SegPair* PairOf(std::int32_t id) const;

  // The widths used: OutVal for "Out" and "Out+In", InVal for "In" and
  // "Out+In", else 0.
  static void UsedWidths(const WallsOpt& opt, double& outer, double& inner);

  void BuildOutline(double outer, double inner);
  void BuildGroupLists();
  void BuildSegmentPairs();

  SSlave<WallsOpt, Cell> options;
  SObject<WallCacheParam> param;
  CSys<double> frame{};
  SObject<Container<OffsetLoop>> offsetLoops;
  // Per group of connected selected edges, its output curves, the outer
  // line first.
  Container<DynamicArray<std::uint32_t>> groups;
  DynamicArray<SegPair> pairs;
  // Per branch of the last outline (a segment id), its edge list position.
  DynamicArray<std::int32_t> branchEdges;
};

// Without tagged widths: a loop list whose side has width 0 is stripped of
// its spurs; an inner width 0 moves the rooms' side onto reversed copies of
// the other loops.
void PrepareWallLoops(PlanarLoops<CSys<double>>& set, double outer, double inner);
