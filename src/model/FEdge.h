#pragma once
// Frozen curves and shared frozen edges. SegGridSample and ElementEdgeCurve
// turn a segment or a curve into a polyline of line segments; FEdge records
// a curved boundary edge that two frozen surfaces share, so that both take
// the same frozen points along it.
#include <cstdint>

#include "base/Container.h"
#include "cell/EdgSide.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "model/FrezeESur.h"

class Nurbs;
class NurbsCurve;

// Appends the lines that freeze the segment: a copy of a line, else one line
// between consecutive samples (detail steps between Greville parameters;
// a segment of fewer than 3 control points at its Greville parameters only),
// free ends but for an open segment's first and last control points, which
// keep their model points. Nothing for a segment of fewer than 2 control
// points or whose points are all one model point.
void SegGridSample(const Seg3<double>& seg, Container<Seg3<double>>& out, std::int32_t detail);

// The polyline of a curve, owned by the caller and made in owner: its id and
// closed flag, attribute (attr + 1102) % 1102, no material, no source. With a
// counter the line ends are linked and the free ones numbered (kind 3);
// without, the lines carry positions only. Null when no segment gives lines.
NurbsCurve* ElementEdgeCurve(Nurbs* owner, NewPntCnt* counter, const NurbsCurve& curve,
                             std::int32_t detail);

// One curved edge two frozen surfaces share. Side references are {element,
// loop, edge, direction}.
class FEdge : public ShaEdg<double> {
 public:
  // Stores the sides and writes {index, reversed} into both surfaces' links
  // of the edge.
  void Set(const EdgSide& refA, const EdgSide& refB, FrezeESur<double>* surfA,
           FrezeESur<double>* surfB, std::int32_t edgeIndex);

  std::int32_t index = -1;
  std::int32_t unused0 = -1;
  std::int32_t unused1 = -1;
  EdgSide a{{-1, -1, -1}, -1};
  EdgSide b{{-1, -1, -1}, -1};
  std::int32_t unused2 = -1;
  std::int32_t unused3 = -1;
  FrezeESur<double>* surfaceA = nullptr;
  FrezeESur<double>* surfaceB = nullptr;
};
