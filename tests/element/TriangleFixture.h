/*
 * Builds models and triangles for the tests and turns division results into comparable lists. Tri
 * takes its corners from a model through At, and Corners reduces the pieces that Divide returns to
 * index lists. The triangles get a plain pointer to the model, so it has to outlive them.
 */
#pragma once
// Triangles over a small model for the face tests: corners naming model
// points (with their positions) or free positions.
#include <cstdint>
#include <memory>

#include <initializer_list>
#include <vector>

#include "element/CurveFixture.h"
#include "element/PolygonIsland.h"
#include "element/Triangle.h"

namespace trifix {

using curvefix::V3;

inline PntPos<double> At(const Nurbs& m, std::int32_t i) {
  PntPos<double> r;
  r.SetAt(curvefix::PosOf(m, i), i);
  return r;
}

inline std::unique_ptr<Triangle> Tri(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c) {
  auto t = std::make_unique<Triangle>(&m, At(m, a), At(m, b), At(m, c));
  // A recognizable id: the division test expects the pieces to carry it.
  t->id = 7;
  return t;
}

inline std::unique_ptr<Triangle> FreeTri(Nurbs* m, const V3& a, const V3& b, const V3& c) {
  return std::make_unique<Triangle>(m, PntPos<double>(a.x, a.y, a.z), PntPos<double>(b.x, b.y, b.z),
                                    PntPos<double>(c.x, c.y, c.z));
}

// 0 (0,0,0), 1 (4,0,0), 2 (0,4,0), 3 (4,4,0), 4 (0,0,4).
inline std::unique_ptr<Nurbs> FourPoints() {
  // Five points, so the next one added gets index 5.
  return curvefix::Model({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}, {0, 0, 4}});
}

// The pieces of a division as lists of corner indices.
inline std::vector<std::vector<std::int32_t>> Corners(const Container<Element>& list) {
  std::vector<std::vector<std::int32_t>> out;
  for (const Element* e : list) {
    std::vector<std::int32_t> c;
    PntTopo at;
    // Islands are read straight from refs. Other pieces are walked with do-while, since a fresh
    // cursor already stands on the first corner.
    if (e->GetTypeId() == kTypePolygonIsland)
      for (const PntPos<double>& r : static_cast<const PolygonIsland*>(e)->refs)
        c.push_back(r.index);
    else
      do c.push_back(e->GetPointIndex(at));
      while (e->NextLoopPoint(at));
    out.push_back(c);
  }
  return out;
}

inline Surface::DivCounts Counts(std::initializer_list<std::uint32_t> k) {
  Surface::DivCounts c;
  for (std::uint32_t v : k) c.Add(v);
  return c;
}

}  // namespace trifix
