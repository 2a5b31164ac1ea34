#pragma once
// The engraver builder's working records: the candidate quads, the grids
// grown from them, and the cross-sections of a grid with their cell edges.
// They live with the builder (for its annotations) until it goes.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/EdgSide.h"
#include "cell/EdgTopo.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "model/EtpNurbs.h"

class Quad;
class Shape1dNurbs;

// A candidate quad of the source.
struct EngrQuad {
  const Quad* quad = nullptr;
  // Its element index in the source.
  std::int32_t element = -1;
  // The quad's edge table of the builder's base (four entries).
  const EtpNurbs::Table* table = nullptr;
  // -1 while the quad belongs to no grid.
  std::int32_t grid = -1;
  // The quad's edge on each side of the grid's numbering.
  EdgTopo sides[4] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  // The neighbouring candidate across each side; -1 none.
  std::int32_t next[4] = {-1, -1, -1, -1};
};

// One cell edge of a cross-section.
struct EngrLoftSeg {
  // A point on the edge and the direction its profile points are offset in.
  struct End {
    Vec3<double> point{0, 0, 0};
    Vec3<double> dir{0, 0, 0};
  };

  const Quad* cell = nullptr;
  const Quad* neighbour = nullptr;
  // The side field is the direction flag: 0 along the quad, 1 against.
  EdgSide edge{{-1, -1, -1}, 0};
  EdgSide neighbourEdge{{-1, -1, -1}, 1};
  // The edge as a line, reversed when the flag asks.
  SObject<Seg3<double>> seg;
  double length = 0;
  // Mean length at this position / own length (1 for a length of 0).
  double lengthScale = 1;
  // The mean length at this position over the grid's cross-sections.
  double scaledLength = 0;
  End start;
  End end;
};

// One cross-section: its cell edges and one point per profile point.
struct EngrLoftCur {
  Container<EngrLoftSeg> segs;
  ObjectArray<PntPos<double>> points;
};

// One grid of candidates, rows by columns.
struct EngrQrid {
  Container<EngrQuad>* candidates = nullptr;
  // Read only while the builder rebuilds.
  const Shape1dNurbs* shape = nullptr;
  // -1 none, else an axis index (6 and 7: the zero direction).
  std::int32_t axis = -1;
  // Candidate indices.
  DynamicGrid<std::uint32_t> cells;
  std::int32_t parity = -1;
  std::int32_t sideBefore = -1;
  std::int32_t sideAfter = -1;
  std::int32_t startSide = -1;
  std::uint8_t closed = 0;
  Container<EngrLoftCur> sections;
};
