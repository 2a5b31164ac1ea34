// Edges of other surfaces that run through the same model points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "element/Surface.h"

namespace {

using quadfix::MakeQuad;

// Points of quadfix::TwoSquares, then 6 (4, 4, 4) and 7 (4, 0, 4) above
// the shared side 1-2.
std::unique_ptr<Nurbs> Fin() {
  auto m = quadfix::TwoSquares();
  m->points.points.Add(Pnt<double>::New(4, 4, 4));
  m->points.points.Add(Pnt<double>::New(4, 0, 4));
  return m;
}

// "element.loop.edge:side" per result.
std::string Text(const DynamicArray<SurfEtp>& out) {
  std::string s;
  for (const SurfEtp& e : out) {
    if (!s.empty()) s += " ";
    s += std::to_string(e.elemI) + "." + std::to_string(e.loopI) + "." + std::to_string(e.edgI) +
         ":" + std::to_string(e.orient);
  }
  return s;
}

}  // namespace

TEST(CoincidentEdges, SharedFinCurveAndCollapsed) {
  auto m = Fin();
  // 0: the left square, its edge 1 runs 1 -> 2. 1: the right square, same
  // winding, its edge 3 runs 2 -> 1. 2: a fin standing on 1-2, its edge 0
  // runs 1 -> 2. 3: a curve through 1 and 2. 4: a quad with a collapsed
  // edge 1 (2 -> 2), and 5 another one there.
  m->elements.Append(MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(MakeQuad(*m, 1, 4, 5, 2).release());
  m->elements.Append(MakeQuad(*m, 1, 2, 6, 7).release());
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Line(*m, 1, 2), curvefix::Line(*m, 2, 5)}, false).release());
  m->elements.Append(MakeQuad(*m, 1, 2, 2, 3).release());
  m->elements.Append(MakeQuad(*m, 5, 2, 2, 4).release());
  m->BuildPointTopology();
  auto surface = [&](std::int32_t i) { return static_cast<const Surface*>(m->elements[i]); };

  struct Row {
    const char* name;
    std::int32_t elem, edge, side;
    bool found;
    std::string expect;
  };
  const Row rows[] = {
      // Walked from 1: the right square's edge runs against it, the fin's
      // and the collapsed quad's edge 0 with it; the curve is no surface.
      {"left square", 0, 1, -1, true, "1.0.3:1 2.0.0:0 4.0.0:0"},
      // The other side: walked from 2.
      {"left square, reversed", 0, 1, 1, true, "1.0.3:0 2.0.0:1 4.0.0:1"},
      {"right square", 1, 3, -1, true, "0.0.1:1 2.0.0:1 4.0.0:1"},
      {"no neighbour", 0, 0, -1, false, ""},
      {"collapsed edge", 4, 1, -1, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicArray<SurfEtp> out;
    out.Add(SurfEtp{9, 9, 9, 9});
    SurfEtp edge;
    edge.elemI = row.elem;
    edge.loopI = 0;
    edge.edgI = row.edge;
    edge.orient = row.side;
    EXPECT_EQ(surface(row.elem)->FindCoincidentEdges(out, m->elements, edge), row.found);
    EXPECT_EQ(Text(out), row.expect);
  }
}

TEST(CoincidentEdges, PointsMustMatchAllAlong) {
  // Two quads sharing only corner 1: the edges from it part at their
  // second points. Without an owner nothing is read.
  auto m = Fin();
  m->elements.Append(MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(MakeQuad(*m, 1, 4, 5, 7).release());
  m->BuildPointTopology();
  DynamicArray<SurfEtp> out;
  const auto* left = static_cast<const Surface*>(m->elements[0]);
  EXPECT_FALSE(left->FindCoincidentEdges(out, m->elements, SurfEtp{0, 0, 1, -1}));
  EXPECT_FALSE(left->FindCoincidentEdges(out, m->elements, SurfEtp{0, 0, 0, -1}));
  EXPECT_EQ(out.GetCount(), 0);
  auto loose = quadfix::FreeQuad(nullptr, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_FALSE(loose->FindCoincidentEdges(out, m->elements, SurfEtp{0, 0, 0, -1}));
}
