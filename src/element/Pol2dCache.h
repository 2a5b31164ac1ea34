#pragma once
// The 2D cache of a polygon island: the island's plane frame, the 2D
// coordinates of every reference (in the order of the reference array) and
// the box of all references in frame coordinates. A point is inside when it
// lies in loop 0 and in none of the holes (holes are not nested further);
// loops are tested by PointInPolygon2D (through bands for long loops).
//
// Life cycle: built by the island on first use and kept until its
// ClearCaches; it holds the island's reference array and loop list by
// address and copies positions, so it is valid only while the island is
// unchanged. A loop whose run does not lie in the array has no corner here.
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "cell/EdgTopo.h"
#include "element/Frame2dCache.h"
#include "geom/BoxCells.h"
#include "geom/PRef.h"
#include "geom/Polygon2D.h"

class Pol2dCache final : public Frame2dCache {
 public:
  Pol2dCache(const ObjectArray<PntPos<double>>& refs, const DynamicArray<Interval>& loops,
             const CSys<double>& frame);
  // A copy of from for an island whose references and loops hold from's
  // positions in the same order (their ids may differ): the frame, box,
  // coordinates and bands, the bands on the copy's coordinates. Without
  // room for the coordinates it holds none, and no bands.
  Pol2dCache(const Pol2dCache& from, const ObjectArray<PntPos<double>>& refs,
             const DynamicArray<Interval>& loops);
  ~Pol2dCache() = default;

  // 0 inside, 1 outside, 2 on the boundary (its loop and edge into loop and
  // edge): outside the box's rectangle widened by tol without a loop test;
  // else on loop 0's boundary, outside it, in a hole (outside) or on a
  // hole's boundary, in that order.
  std::int32_t ClassifyPoint(const V2& p, double tol, std::int32_t& loop, std::int32_t& edge) const;

  // The corner at the edge's start (end 0) or end (end 1), kind 2, with its
  // reference's kind and point index; the reset record for an edge the
  // island does not hold.
  void GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const;
  // The point at t between the edge's 2D corners, kind 2; the reset record
  // for an edge the island does not hold.
  void EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const;
  // The nearest boundary point within tol of p (kind 2), else p's foot
  // inside within tol (kind 0), else only kind 1.
  void ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;

  const ObjectArray<PntPos<double>>* refs;
  const DynamicArray<Interval>* loops;
  // (X . (P - O), Y . (P - O)) of every reference.
  DynamicArray<V2> coords;
  // Per loop of many corners its edges in bands, so that a point test
  // walks only the edges near its height; null for the other loops.
  Container<PolygonBands> bands;

  // The boxes of the island's edge segments in cells, built for one
  // tolerance on first use. The slot is shared with the caches copied from
  // this one: their islands hold the same positions, so their edges have
  // the same boxes and the cells one of them builds serve all. The lock
  // guards the slot, which copies on other threads may reach.
  struct EdgeCellsSlot {
    std::mutex lock;
    std::shared_ptr<const BoxCells> cells;
  };
  std::shared_ptr<EdgeCellsSlot> edgeCells;

 private:
  // The loop's run within coords; count 0 for a loop without one.
  Interval Run(std::int32_t loopI) const;
  // The reference indices of the edge's start and end; false for an edge
  // the island does not hold.
  bool EdgeEnds(const EdgTopo& edge, std::int32_t& a, std::int32_t& b) const;
};
