// The flat face of one closed chain of segments: the chain stays the
// caller's and the winding follows the flip and, when given, a direction.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/Container.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"

namespace {

using Seg = Seg3<double>;
using curvefix::V3;

struct WindingCase {
  const char* name;
  bool square;  // else three collinear corners: no normal at any start
  bool hasDir;
  double dirZ;
  std::int32_t flip;
  std::int32_t winding;
};

TEST(InitFromSegments, FlipRulesWithAndWithoutDirection) {
  // The square runs counter-clockwise about +Z, so its normal is +Z.
  const WindingCase cases[] = {
      {"along, flip 0", true, true, 1, 0, 0},     {"along, flip 1", true, true, 1, 1, 1},
      {"against, flip 0", true, true, -1, 0, 1},  {"against, flip 1", true, true, -1, 1, 0},
      {"no dir, flip 0", true, false, 0, 0, 0},   {"no dir, flip 1", true, false, 0, 1, 1},
      {"no normal, flip 0", false, true, 1, 0, 0}, {"no normal, flip 1", false, true, -1, 1, 1},
  };
  for (const WindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.square ? curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                      : curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Container<Seg> chain;
    for (std::int32_t i = 0; i < 4; ++i) chain.Append(curvefix::Line(*m, i, (i + 1) % 4));
    const Vec3<double> dir{0, 0, c.dirZ};
    CurSurface face(m.get());
    face.InitFromSegments(m.get(), -1, chain, c.flip, c.hasDir ? &dir : nullptr);
    EXPECT_EQ(face.winding, c.winding);
    EXPECT_EQ(face.id, -1);
    ASSERT_EQ(face.loops.GetCount(), 1);
    EXPECT_TRUE(face.loops[0]->closed);
    EXPECT_EQ(face.loops[0]->segments.GetCount(), 4);
    // The chain keeps its own segments, unchanged.
    ASSERT_EQ(chain.GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
      ASSERT_NE(chain[i], nullptr);
      EXPECT_NE(chain[i], face.loops[0]->segments[i]);
      EXPECT_EQ(chain[i]->GetPoint(0)->index, i);
    }
    if (c.square) {
      Vec3<double> n{0, 0, 0};
      ASSERT_TRUE(face.GetNormal(n));
      EXPECT_GT(n.z, 0.0);
    }
  }
}

TEST(InitFromSegments, EmptyChainGivesOneEmptyLoopAndTheFlip) {
  auto m = curvefix::Model({{0, 0, 0}});
  Container<Seg> chain;
  const Vec3<double> dir{0, 0, -1};
  CurSurface face(m.get());
  face.InitFromSegments(m.get(), -1, chain, 1, &dir);
  EXPECT_EQ(face.winding, 1);
  ASSERT_EQ(face.loops.GetCount(), 1);
  EXPECT_EQ(face.loops[0]->segments.GetCount(), 0);
}

}  // namespace
