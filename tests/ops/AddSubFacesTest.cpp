// Union and difference of solids bounded by flat faces: what the user sees
// afterwards (A without its replaced elements, plus the result) must be a
// closed shell of the expected volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using opsfix::V3;

constexpr double kTol = 9.999999747378752e-6;

// Inside an odd number of the face's loops, in the xy plane.
bool InFace(const Element& e, double x, double y) {
  int crossings = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      if ((p.y > y) == (q.y > y)) continue;
      if (p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x) > x) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

// The pieces of a cut face know their winding: at every edge, outer or
// hole, the side vector points into the piece, whichever way the source
// face looks.
TEST(AddSubFaces, CutPiecesSideVectorsPointInside) {
  const std::vector<V3> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const std::vector<V3> hole = {{2.5, 2.5, 0}, {2.5, 3.5, 0}, {3.5, 3.5, 0}, {3.5, 2.5, 0}};
  const std::vector<V3> strip = {{1, -1, 0}, {2, -1, 0}, {2, 5, 0}, {1, 5, 0}};
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down ? "facing down" : "facing up");
    std::vector<V3> outer = square, inner = hole;
    if (down) {
      std::reverse(outer.begin(), outer.end());
      std::reverse(inner.begin(), inner.end());
    }
    Nurbs a;
    opsfix::Face(a, {outer, inner});
    Nurbs b;
    opsfix::Face(b, {strip});
    IntCutNurbs op(a, b, nullptr, 1);
    op.tolerance = kTol;
    op.Cut();
    ASSERT_EQ(op.elements.GetCount(), 3);
    std::int32_t edges = 0;
    for (const Element* e : op.elements) {
      for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
        for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
          V3 p{0, 0, 0}, dir{0, 0, 0}, normal{0, 0, 0};
          ASSERT_TRUE(e->EdgeInwardDir(p, dir, &normal, EdgTopo{0, l, k}));
          EXPECT_NEAR(normal.z, down ? -1 : 1, 1e-12);
          EXPECT_TRUE(InFace(*e, p.x + dir.x * 1e-3, p.y + dir.y * 1e-3));
          EXPECT_FALSE(InFace(*e, p.x - dir.x * 1e-3, p.y - dir.y * 1e-3));
          ++edges;
        }
      }
    }
    // Three pieces of four edges, one of them around the hole.
    EXPECT_EQ(edges, 4 + 4 + 4 + 4);
  }
}

}  // namespace
