#include <gtest/gtest.h>

#include <vector>

#include "element/CurveFixture.h"
#include "element/QuadFixture.h"

namespace {

using curvefix::V3;

void AddLine(Nurbs& m, std::int32_t a, std::int32_t b) {
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Line(m, a, b));
  m.elements.Append(new NurbsCurve(&m, segs, false));
}

std::vector<std::vector<std::int32_t>> Groups(const Nurbs& m, std::uint32_t mask) {
  Container<DynamicArray<std::int32_t>> groups;
  Nurbs::GroupConnected(m, groups, mask);
  std::vector<std::vector<std::int32_t>> out;
  for (const DynamicArray<std::int32_t>* g : groups) out.emplace_back(g->begin(), g->end());
  return out;
}

TEST(NurbsGroups, ConnectedThroughSharedPointsByKind) {
  // 0: curve 0-1; 1: curve 3-4; 2: curve 1-2; 3: quad on 2, 5, 6, 7;
  // 4: curve 7-8.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 5, 0}, {1, 5, 0},
                            {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  AddLine(*m, 0, 1);
  AddLine(*m, 3, 4);
  AddLine(*m, 1, 2);
  m->elements.Append(quadfix::MakeQuad(*m, 2, 5, 6, 7).release());
  AddLine(*m, 7, 8);
  Nurbs::Update(*m, 1);
  ASSERT_GT(m->points.topo.GetCount(), 0);
  using G = std::vector<std::vector<std::int32_t>>;
  // Curves only (kind bits 1 and 2): curve 2 does not take the quad; the
  // quad starts a group of its own, whatever its kind, and takes curve 4.
  EXPECT_EQ(Groups(*m, 3), (G{{0, 2}, {1}, {3, 4}}));
  // Every kind: the quad joins curve 2's group, curve 4 through it.
  EXPECT_EQ(Groups(*m, 0xFF), (G{{0, 2, 3, 4}, {1}}));
  EXPECT_EQ(Groups(*m, 0), (G{{0}, {1}, {2}, {3}, {4}}));
}

TEST(NurbsGroups, UpdateByFlags) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 2, 3}, {-1, 5, 0}});
  AddLine(*m, 0, 1);
  AddLine(*m, 1, 2);
  m->bounds.Invalidate();
  Nurbs::Update(*m, 0);
  EXPECT_EQ(m->points.topo.GetCount(), 0);
  EXPECT_FALSE(m->bounds.IsValid());
  Nurbs::Update(*m, 1 | 4);
  EXPECT_EQ(m->points.topo.GetCount(), 4);
  ASSERT_TRUE(m->bounds.IsValid());
  EXPECT_EQ(m->bounds.min.x, -1);
  EXPECT_EQ(m->bounds.max.y, 5);
  EXPECT_EQ(m->bounds.max.z, 3);
  // Valid bounds are kept.
  m->bounds.max.z = 10;
  Nurbs::Update(*m, 4);
  EXPECT_EQ(m->bounds.max.z, 10);
}

}  // namespace
