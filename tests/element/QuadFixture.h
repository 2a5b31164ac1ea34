#pragma once
// Quads over a small model for the face tests: corners naming model points
// (with their positions) or free positions.
#include <cstdint>
#include <memory>
#include <vector>

#include "element/Quad.h"
#include "element/TriangleFixture.h"

namespace quadfix {

using curvefix::V3;
using trifix::At;

inline std::unique_ptr<Quad> MakeQuad(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c,
                                      std::int32_t d) {
  auto q = std::make_unique<Quad>(&m, At(m, a), At(m, b), At(m, c), At(m, d));
  q->id = 8;
  return q;
}

inline std::unique_ptr<Quad> FreeQuad(Nurbs* m, const V3& a, const V3& b, const V3& c,
                                      const V3& d) {
  return std::make_unique<Quad>(m, PntPos<double>(a.x, a.y, a.z), PntPos<double>(b.x, b.y, b.z),
                                PntPos<double>(c.x, c.y, c.z), PntPos<double>(d.x, d.y, d.z));
}

// The square 0 (0,0,0), 1 (4,0,0), 2 (4,4,0), 3 (0,4,0), then 4 (8,0,0)
// and 5 (8,4,0), the square beside it.
inline std::unique_ptr<Nurbs> TwoSquares() {
  return curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {8, 0, 0}, {8, 4, 0}});
}

inline std::vector<std::int32_t> Indices(const Quad& q) {
  return {q.pnt[0].index, q.pnt[1].index, q.pnt[2].index, q.pnt[3].index};
}

}  // namespace quadfix
