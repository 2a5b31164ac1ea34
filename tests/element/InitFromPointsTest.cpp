// A polygon island set up from a list of points: one loop, the winding
// from the points' turning in the island's plane frame, the bounds. That
// frame takes the island's normal from its first corner and its y axis as
// x cross normal, so a loop turning about its own normal reads clockwise:
// a convex loop gets 0 whichever way it runs (as a quad's winding 0), a
// loop whose first corner is reflex 1, and a degenerate one -1.
#include <gtest/gtest.h>

#include <vector>

#include "element/Nurbs.h"
#include "element/PolygonIsland.h"

namespace {

using V3 = Vec3<double>;

TEST(InitFromPoints, WindingAndBounds) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    std::int32_t winding;
  };
  const Case cases[] = {
      {"counter-clockwise square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 0},
      {"clockwise square", {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, 0},
      {"first corner reflex",
       {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 0, 0}},
       1},
      {"three collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, -1},
  };
  for (const Case& k : cases) {
    Nurbs m;
    ObjectArray<PntPos<double>> pts;
    for (std::size_t i = 0; i < k.pts.size(); ++i) {
      PntPos<double> p(k.pts[i].x, k.pts[i].y, k.pts[i].z);
      p.kind = 3;
      p.index = static_cast<std::int32_t>(i);
      pts.Append(&p, 1);
    }
    PolygonIsland island(nullptr);
    island.id = 5;
    island.InitFromPoints(&m, pts);
    EXPECT_EQ(island.nurbs, &m) << k.name;
    EXPECT_EQ(island.id, -1);
    EXPECT_EQ(island.winding, k.winding) << k.name;
    ASSERT_EQ(island.loops.GetCount(), 1);
    EXPECT_EQ(island.loops[0].first, 0);
    EXPECT_EQ(island.loops[0].count, static_cast<std::int32_t>(k.pts.size()));
    ASSERT_EQ(island.refs.GetCount(), static_cast<std::int32_t>(k.pts.size()));
    EXPECT_EQ(island.refs[1].kind, 3);
    EXPECT_EQ(island.refs[1].index, 1);
    EXPECT_TRUE(island.box.IsValid()) << k.name;
    EXPECT_EQ(island.box.min.x, 0);
    EXPECT_EQ(island.box.max.x, 2);
    EXPECT_EQ(island.CheckPointRefs(), k.winding >= 0) << k.name;
  }
}

}  // namespace
