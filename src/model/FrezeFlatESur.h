#pragma once
// The frozen curve-bounded planar face: every boundary loop becomes a ring
// of points sampled along its edges, emitted as one polygon island that
// faces the source normal.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "model/FrezeESur.h"

class CurSurface;

// Samples a segment into list: nothing for fewer than 2 control points or
// one model point; a line gives its first control point (and its last
// without leaveOutLast); otherwise points at perInterval steps between
// Greville parameters, the last left out with leaveOutLast, an open
// segment's ends keeping their model points. The run appended.
Interval SampleSegmentPoints(const Seg3<double>& seg, ObjectArray<PntPos<double>>& list,
                             std::int32_t perInterval, bool leaveOutLast);

class FrezeFlatESur : public FrezeESur<double> {
 public:
  FrezeFlatESur(const CurSurface& surface, std::int32_t sourceIndex,
                Container<ShaEdg<double>>* shared, std::int32_t detail);

  bool IsFlat() const override { return true; }
  // Points no shared edge joined stay free: each becomes its own result
  // point.
  void NumberPoints(NewPntCnt&) override {}
  std::int32_t PointCount() const override { return 1; }
  void Emit(Container<Element>& elements, Nurbs* owner, std::int32_t step) override;
  std::int32_t EdgePointCount(std::int32_t flatEdge) const override;
  PntPos<double>* EdgePoint(std::int32_t loop, std::int32_t flatEdge, std::int32_t k,
                            bool reversed) override;

  const CurSurface* surface;
  // One record per loop of the surface, empty loops included (count 0), so
  // that a loop index addresses its record.
  DynamicArray<Interval> loops;
  // One record per edge in flat order; the count includes the next edge's
  // first point when the segment is not periodic.
  DynamicArray<Interval> edges;
  ObjectArray<PntPos<double>> points;
};
