// The merge finds its partner elements through a grid of cells: what it
// merges and drops must be what a pairwise scan would, for small, wide and
// unbounded elements alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "element/CurveFixture.h"
#include "model/MergeNurbs.h"

namespace {

using curvefix::V3;

// A closed curve of four lines on four new points at the corners.
void Square(Nurbs& m, double x, double y, double size) {
  const std::int32_t p = m.points.GetCount();
  for (V3 c : {V3{x, y, 0}, V3{x + size, y, 0}, V3{x + size, y + size, 0}, V3{x, y + size, 0}})
    m.points.points.Add(Pnt<double>::New(c.x, c.y, c.z));
  using curvefix::Line;
  m.elements.Append(curvefix::Curve(m, {Line(m, p, p + 1), Line(m, p + 1, p + 2),
                                        Line(m, p + 2, p + 3), Line(m, p + 3, p)},
                                    true)
                        .release());
}

void Segment(Nurbs& m, V3 a, V3 b) {
  const std::int32_t p = m.points.GetCount();
  m.points.points.Add(Pnt<double>::New(a.x, a.y, a.z));
  m.points.points.Add(Pnt<double>::New(b.x, b.y, b.z));
  m.elements.Append(curvefix::Curve(m, {curvefix::Line(m, p, p + 1)}, false).release());
}

TEST(MergeNear, EveryCoincidentPointJoinsOneClusterAndRepeatedSidesDrop) {
  // 12 x 12 unit squares, a diagonal across them all (far wider than a
  // cell), a small square far away and a segment with an infinite end.
  Nurbs m;
  const int k = 12;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) Square(m, i, j, 1);
  Segment(m, {0, 0, 0}, {k, k, 0});
  Square(m, 1000, 1000, 0.5);
  const double inf = std::numeric_limits<double>::infinity();
  Segment(m, {5, 5, 0}, {inf, 5, 0});
  const std::int32_t flags = MergeNurbs::kMergePoints | MergeNurbs::kDropEdges;
  MergeNurbs merge(m, nullptr, &flags, 1e-5);

  // Points at one position, by a plain grouping of the positions.
  std::map<std::tuple<double, double, double>, std::vector<std::int32_t>> at;
  for (std::int32_t p = 0; p < m.points.GetCount(); ++p) {
    const Pnt<double>& q = m.points.points[p];
    at[{q.x, q.y, q.z}].push_back(p);
  }
  std::int32_t shared = 0;
  for (const auto& [pos, ids] : at) {
    if (ids.size() < 2) {
      EXPECT_FALSE(merge.merge.IsMerged(ids[0]));
      continue;
    }
    ++shared;
    for (std::int32_t p : ids) {
      ASSERT_TRUE(merge.merge.IsMerged(p)) << p;
      EXPECT_EQ(merge.merge.pointMap[p], merge.merge.pointMap[ids[0]]);
    }
  }
  EXPECT_EQ(merge.merge.clusters.GetCount(), shared);
  // Inner sides are listed twice: one of each pair drops.
  std::int32_t dropped = 0;
  for (std::int32_t i = 0; i < merge.edges.GetCount(); ++i) dropped += merge.IsEdgeDropped(i);
  EXPECT_EQ(dropped, 2 * k * (k - 1));
}

}  // namespace
