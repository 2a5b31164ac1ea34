/*
 * Extrudes a unit square by positive and negative depths and checks the resulting elements by
 * position in the rule's output: top first, then four walls, then the base if kept. Heights come
 * from edge end points and facing from surface normals, both measured against the square's own
 * normal. A curve as input must yield no output.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "element/Quad.h"
#include "element/QuadFixture.h"
#include "ops/ExtrudeSur.h"
#include "ops/ModelFixtures.h"

namespace {

using V3 = Vec3<double>;

V3 NormalOf(const Element& e) {
  V3 n{0, 0, 0};
  // EXPECT, because gtest's ASSERT macros need a function returning void.
  EXPECT_TRUE(static_cast<const Surface&>(e).GetNormal(n));
  return n;
}

// The z coordinates of an element's points, lowest and highest.
void ZRange(const Element& e, double& lo, double& hi) {
  // Inverted start values let the first point set both bounds; an element without edges would
  // leave lo above hi.
  lo = 1e300;
  hi = -1e300;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      Seg3<double>* s = e.NewEdgeSeg(EdgTopo{0, l, k});
      V3 p{};
      for (double t : {s->StartParam(), s->EndParam()}) {
        s->PointAt(p, t);
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
      }
      // The caller owns the segment NewEdgeSeg returns.
      delete s;
    }
  }
}

TEST(Extrude, SquareMakesTopWallsAndBase) {
  struct Case {
    double depth;
    bool keep;
    std::int32_t count;
  };
  for (const Case c : {Case{2, true, 6}, Case{2, false, 5}, Case{-2, true, 6}}) {
    auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto quad = quadfix::MakeQuad(*m, 0, 1, 2, 3);
    const V3 n = NormalOf(*quad);
    ConstExtrudeSur rule(c.depth);
    rule.surface = quad.get();
    NewPntCnt counter;
    rule.Extrude(m.get(), counter, c.keep);
    // Stops here on a wrong count, before out is indexed below.
    ASSERT_EQ(rule.out.GetCount(), c.count) << c.depth;
    double lo = 0, hi = 0;
    ZRange(*rule.out[0], lo, hi);
    EXPECT_EQ(lo, c.depth * n.z);
    EXPECT_EQ(hi, c.depth * n.z);
    // A negative depth reverses the top, a positive one the kept base.
    EXPECT_EQ(NormalOf(*rule.out[0]), c.depth < 0 ? -1.0 * n : n);
    for (int w = 1; w <= 4; ++w) {
      ZRange(*rule.out[w], lo, hi);
      // With depth -2 and n.z 1, each wall spans -2 to 0.
      EXPECT_EQ(std::min(lo, hi), std::min(0.0, c.depth * n.z));
      EXPECT_EQ(std::max(lo, hi), std::max(0.0, c.depth * n.z));
    }
    if (c.keep) {
      EXPECT_EQ(NormalOf(*rule.out[5]), c.depth > 0 ? -1.0 * n : n);
    }
  }
  // A curve is not a flat face: nothing.
  auto curveModel = opsfix::TenSquare();
  ConstExtrudeSur rule(2);
  rule.surface = curveModel->elements[0];
  NewPntCnt counter;
  rule.Extrude(curveModel.get(), counter, true);
  EXPECT_EQ(rule.out.GetCount(), 0);
}

}  // namespace
