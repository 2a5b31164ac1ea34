#pragma once
// Polygon islands over a small model for the surface tests: loops of model
// point indices (references carry the points' positions), or loops of free
// positions.
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/PolygonIsland.h"

namespace islandfix {

using curvefix::V3;
using Refs = Container<Container<PRef<double>>>;

// Each loop a list of model point indices.
inline Refs LoopsOf(const Nurbs& m, const std::vector<std::vector<std::int32_t>>& loops) {
  Refs out;
  for (const auto& loop : loops) {
    auto* refs = new Container<PRef<double>>();
    for (std::int32_t i : loop) {
      auto* r = new PntPos<double>();
      r->SetAt(curvefix::PosOf(m, i), i);
      refs->Append(r);
    }
    out.Append(refs);
  }
  return out;
}

inline std::unique_ptr<PolygonIsland> Island(Nurbs& m,
                                             const std::vector<std::vector<std::int32_t>>& loops,
                                             std::int32_t winding = 1) {
  return std::make_unique<PolygonIsland>(&m, 7, LoopsOf(m, loops), winding);
}

// Each loop a list of free positions.
inline std::unique_ptr<PolygonIsland> FreeIsland(Nurbs* m,
                                                 const std::vector<std::vector<V3>>& loops,
                                                 std::int32_t winding = 1) {
  Refs out;
  for (const auto& loop : loops) {
    auto* refs = new Container<PRef<double>>();
    for (const V3& p : loop) refs->Append(new PntPos<double>(p.x, p.y, p.z));
    out.Append(refs);
  }
  return std::make_unique<PolygonIsland>(m, 7, out, winding);
}

// A 4 by 4 square at 0..3 around a square hole at 4..7 (1 to 2), and a
// point 8 on the line through 0 and 1.
inline std::unique_ptr<Nurbs> SquareModel() {
  return curvefix::Model({{0, 0, 0},
                          {4, 0, 0},
                          {4, 4, 0},
                          {0, 4, 0},
                          {1, 1, 0},
                          {2, 1, 0},
                          {2, 2, 0},
                          {1, 2, 0},
                          {8, 0, 0}});
}

// The references of an island's loop as model point indices.
inline std::vector<std::int32_t> LoopIndices(const PolygonIsland& s, std::int32_t loopI) {
  std::vector<std::int32_t> out;
  const Interval run = s.loops[loopI];
  for (std::int32_t i = 0; i < run.count; ++i) out.push_back(s.refs[run.first + i].index);
  return out;
}

}  // namespace islandfix
