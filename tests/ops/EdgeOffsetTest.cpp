// The edge offset: its mesh loops, offset records, offset edges, distances
// and the bookkeeping of faces it could not rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "element/Quad.h"
#include "geom/LSeg3.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/MeshLoops.h"
#include "ops/ModelFixtures.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

V3 Start(const Seg& s) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, 0);
  return p;
}
V3 End(const Seg& s) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, s.GetPointCount() - 1);
  return p;
}

void ExpectNear(const V3& a, const V3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(GrpNewPntCnt, MergePointsJoinsGroupsAndIgnoresNumbersItNeverGaveOut) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> groups;  // before, per point
    std::int32_t kept, dropped;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {"both grouped: dropped's group moves", {0, 1, 1, 2}, 0, 1, {0, 0, 0, 2}},
      {"only kept grouped", {3, -1, -1, -1}, 0, 2, {3, -1, 3, -1}},
      {"only dropped grouped", {-1, -1, 4, -1}, 0, 2, {4, -1, 4, -1}},
      {"neither grouped", {-1, -1, -1, -1}, 1, 2, {-1, -1, -1, -1}},
      {"kept is a free reference", {0, 1, 1, 2}, -1, 1, {0, 1, 1, 2}},
      {"dropped is a free reference", {0, 1, 1, 2}, 1, -1, {0, 1, 1, 2}},
      {"number past the counter", {0, 1, 1, 2}, 4, 1, {0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    GrpNewPntCnt counter;
    for (std::int32_t g : c.groups) {
      counter.Take();
      counter.groups.Add(g);
    }
    counter.MergePoints(c.kept, c.dropped);
    ASSERT_EQ(counter.groups.GetCount(), 4) << c.what;
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(counter.groups[i], c.after[i]) << c.what;
  }
}

TEST(GrpNewPntCnt, MergePointsExtendsTheGroupListToTheCount) {
  GrpNewPntCnt counter;
  for (int i = 0; i < 5; ++i) counter.Take();
  counter.groups.Add(7);
  counter.MergePoints(0, 4);
  ASSERT_EQ(counter.groups.GetCount(), 5);
  EXPECT_EQ(counter.groups[4], 7);
  EXPECT_EQ(counter.GroupOf(2), -1);
  counter.Reset();
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(counter.groups.GetCount(), 0);
}

// Loops of the given lengths (0 or less: open) in placed order.
struct LoopCase {
  const char* what;
  std::vector<double> lengths;
  std::vector<bool> open;
  std::vector<std::int32_t> kinds;
};

TEST(MeshLoops, MarkOuterLoopsGivesTheLastClosedLoopOfARunKindZero) {
  const LoopCase cases[] = {
      {"10 then 5", {10, 5}, {false, false}, {1, 0}},
      {"a single closed loop", {4}, {false}, {0}},
      {"an open chain", {3}, {true}, {-1}},
      {"three closed loops", {10, 5, 7}, {false, false, false}, {1, 1, 0}},
      {"a closed loop of no length", {0, 5}, {false, false}, {1, 0}},
      {"open last: no outer loop", {10, 5}, {false, true}, {1, -1}},
  };
  for (const LoopCase& c : cases) {
    MeshLoops set(nullptr, nullptr);
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      auto* l = static_cast<MeshLoop*>(set.NewLoop());
      l->length = c.lengths[i];
      l->open = c.open[i];
      set.loops.Append(l);
      set.placed.Add(static_cast<std::int32_t>(i));
    }
    set.MarkOuterLoops();
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
      EXPECT_EQ(set.loops[static_cast<std::int32_t>(i)]->kind, c.kinds[i]) << c.what << " " << i;
  }
}

// The elements met walking a fan from use `from`, each once (a face
// meets the vertex at the end of one edge and the start of the next);
// closed tells whether the walk came back to from.
std::vector<std::int32_t> FanElements(const DynamicArray<PtIPntTopo>& uses, std::int32_t from,
                                      bool& closed) {
  std::vector<std::int32_t> out;
  std::int32_t u = from;
  closed = false;
  for (std::int32_t k = 0; k < uses.GetCount() && u >= 0; ++k) {
    EXPECT_EQ(uses[u].self, u);
    if (out.empty() || out.back() != uses[u].at.elemI) out.push_back(uses[u].at.elemI);
    u = uses[u].next;
    if (u == from) closed = true;
    if (u == from) break;
  }
  return out;
}

TEST(MeshLoops, UsesOfABoxCornerFormOneClosedFanAcrossSharedEdges) {
  auto m = opsfix::BoxOfQuads();
  m->BuildPointTopology();
  DynamicArray<PtIPntTopo> uses;
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 0);
  ASSERT_GE(uses.GetCount(), 3);
  for (const PtIPntTopo& u : uses) {
    EXPECT_GE(u.prev, 0);
    EXPECT_GE(u.next, 0);
    EXPECT_EQ(m->points.topo[u.topoI].elemI, u.at.elemI);
  }
  // Corner 0 lies on the bottom (0), the front (2) and the left (5) quad;
  // around it the bottom hands on to the left, the left to the front.
  bool closed = false;
  std::vector<std::int32_t> order = FanElements(uses, 0, closed);
  EXPECT_TRUE(closed);
  if (order.size() > 1 && order.front() == order.back()) order.pop_back();
  ASSERT_EQ(order.size(), 3u);
  std::rotate(order.begin(), std::find(order.begin(), order.end(), 0), order.end());
  const std::vector<std::int32_t> expected = {0, 5, 2};
  EXPECT_EQ(order, expected);
}

TEST(MeshLoops, AnEdgeBetweenTwoFacesIsOneOpenFan) {
  auto m = opsfix::TwoQuads();
  m->BuildPointTopology();
  DynamicArray<PtIPntTopo> uses;
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 1);
  // Quad 0 runs 0 -> 1 -> 2, quad 1 runs 2 -> 1 -> 4: the fan starts in
  // quad 0 and ends in quad 1.
  std::int32_t starts = 0, start = -1;
  for (std::int32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i].prev < 0) ++starts, start = i;
  ASSERT_EQ(starts, 1);
  bool closed = true;
  EXPECT_EQ(FanElements(uses, start, closed), (std::vector<std::int32_t>{0, 1}));
  EXPECT_FALSE(closed);
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 99);
  EXPECT_EQ(uses.GetCount(), 0);
}

TEST(FOSur, ARecordMapsEveryEdgeAndCrossesEdgesIntoTheFace) {
  auto m = opsfix::TwoQuads();
  Container<ShaEdg<double>> edges;
  const Surface& face = static_cast<const Surface&>(*m->elements[0]);
  FOSur rec(face, &edges);
  EXPECT_TRUE(rec.IsFlat());
  EXPECT_FALSE(rec.IsGrid());
  EXPECT_EQ(rec.face, &face);
  EXPECT_EQ(rec.sharedEdges, &edges);
  ASSERT_EQ(rec.edgeLinks.GetCount(), 4);
  for (const FwdEdgI& f : rec.edgeLinks) {
    EXPECT_EQ(f.edgeI, -1);
    EXPECT_EQ(f.reversed, -1);
  }
  EXPECT_EQ(rec.firstRange.first, -1);
  EXPECT_EQ(rec.secondRange.count, 0);
  EXPECT_EQ(rec.offsetLoops.Get(), nullptr);

  // Edge 0 runs (0,0) -> (1,0); taken on the face's own side the lines
  // start on it and run into the square, as long as its box diagonal.
  const double diag = std::sqrt(2.0);
  const EdgSide own{{0, 0, 0}, face.GetWinding()};
  Container<Seg> lines;
  lines.Append(new LSeg3<double>(V3{9, 9, 9}, V3{9, 9, 8}));
  const Interval from = rec.IsosFromEdge(lines, own, *lines[0]);
  EXPECT_EQ(from.first, 1);
  ASSERT_EQ(from.count, 2);
  ExpectNear(Start(*lines[1]), V3{0, 0, 0}, 1e-12, "first line start");
  ExpectNear(End(*lines[1]), V3{0, diag, 0}, 1e-12, "first line end");
  ExpectNear(Start(*lines[2]), V3{1, 0, 0}, 1e-12, "second line start");
  EXPECT_LT(lines[1]->GetPoint(0)->index, 0);

  // Seen from the other side the points come in reverse order and the
  // lines end on the edge.
  const EdgSide other{{0, 0, 0}, 1 - face.GetWinding()};
  const Interval to = rec.IsosToEdge(lines, other, *lines[0]);
  EXPECT_EQ(to.first, 3);
  ASSERT_EQ(to.count, 2);
  ExpectNear(End(*lines[3]), V3{1, 0, 0}, 1e-12, "reversed first line end");
  ExpectNear(End(*lines[4]), V3{0, 0, 0}, 1e-12, "reversed second line end");
  ExpectNear(Start(*lines[3]), V3{1, diag, 0}, 1e-12, "reversed first line start");

  const EdgSide missing{{0, 0, 7}, 0};
  EXPECT_EQ(rec.IsosFromEdge(lines, missing, *lines[0]).count, 0);
}

}  // namespace
