// The merged points table of two models.
#include <gtest/gtest.h>

#include "geom/Points.h"

namespace {

Pnt<double> P(double x, std::int32_t firstTopo, std::int32_t topoCount, std::int32_t firstUv,
              std::int32_t uvCount) {
  return {x, 0, 0, -1, 7, firstTopo, topoCount, firstUv, uvCount};
}

PntTopo T(std::int32_t elemI, std::int32_t pntI, std::int32_t point) {
  PntTopo t;
  t.elemI = elemI;
  t.pntI = pntI;
  t.auxI = point;
  return t;
}

}  // namespace

TEST(PointsMerge, BFollowsAWithShiftedIncidenceAndNoUvs) {
  Points<double> a;
  a.points.Add(P(1, 0, 1, 0, 2));
  a.points.Add(P(2, 1, 2, 2, 1));
  a.topo.Add(T(0, 0, 0));
  a.topo.Add(T(0, 1, 1));
  a.topo.Add(T(1, 0, 1));
  a.uvs.Add({0, 0.5, 0.5});
  a.uvs.Add({1, 0.5, 0.5});
  a.uvs.Add({0, 0.5, 0.5});
  Points<double> b;
  b.points.Add(P(10, 0, 1, 0, 1));
  b.points.Add(P(20, -1, 0, -1, 0));  // no incidence
  b.topo.Add(T(0, 3, 0));
  b.uvs.Add({0, 0.25, 0.25});

  const Points<double> m(a, b, 5);  // A holds five elements
  ASSERT_EQ(m.GetCount(), 4);
  const double xs[] = {1, 2, 10, 20};
  const std::int32_t firsts[] = {0, 1, 3, -1};
  const std::int32_t counts[] = {1, 2, 1, 0};
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.points[i].x, xs[i]);
    EXPECT_EQ(m.points[i].origin, 7);
    EXPECT_EQ(m.points[i].firstTopo, firsts[i]);
    EXPECT_EQ(m.points[i].topoCount, counts[i]);
    EXPECT_EQ(m.points[i].firstUv, -1);
    EXPECT_EQ(m.points[i].uvCount, 0);
  }
  EXPECT_EQ(m.uvs.GetCount(), 0);
  ASSERT_EQ(m.topo.GetCount(), 4);
  EXPECT_EQ(m.topo[2].elemI, 1);
  EXPECT_EQ(m.topo[2].auxI, 1);
  // B's entry names B's element 0 as merged element 5, at merged point 2.
  EXPECT_EQ(m.topo[3].elemI, 5);
  EXPECT_EQ(m.topo[3].pntI, 3);
  EXPECT_EQ(m.topo[3].auxI, 2);
  // Every point's run lies inside the merged incidence, naming that point.
  for (std::int32_t i = 0; i < m.GetCount(); ++i)
    for (std::int32_t k = 0; k < m.points[i].topoCount; ++k)
      EXPECT_EQ(m.topo[m.points[i].firstTopo + k].auxI, i);
}
