#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/ModelFixtures.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetEdgTrim.h"
#include "ops/OffsetLoop.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Surs = SparseContainer<SrcShaElem<double>>;
using Edges = Container<ShaEdg<double>>;

constexpr double kTol = 1e-5;

using opsfix::TwoIslands;
using Work = opsfix::TrimWork;

using opsfix::TwoQuads;

V3 PosOf(const PRef<double>& r) {
  return r.Pos();
}

bool Near(const V3& a, const V3& b, double tol) {
  return Length(a - b) < tol;
}

TEST(OffsetEdges, OneOffsetEdgePerSharedEdgeWithTheNeighboursFlag) {
  auto m = TwoIslands();
  Work w;
  w.Build(*m, false);
  // Four edges each, one of them shared.
  ASSERT_EQ(w.edges.GetCount(), 7);
  const FwdEdgI a = w.surs[0]->edgeLinks[1];
  const FwdEdgI b = w.surs[1]->edgeLinks[3];
  EXPECT_EQ(a.edgeI, b.edgeI);
  EXPECT_EQ(a.reversed, 0);
  EXPECT_EQ(b.reversed, 1);
  // Both faces are wound 0: face 0 sees the edge from the back, face 1
  // (running it the other way) from the front.
  const OEdge& e = w.Of(0, 1);
  EXPECT_EQ(e.index, a.edgeI);
  EXPECT_EQ(e.back.elemI, 0);
  EXPECT_EQ(e.back.edgI, 1);
  EXPECT_EQ(e.back.side, 0);
  EXPECT_EQ(e.front.elemI, 1);
  EXPECT_EQ(e.front.edgI, 3);
  EXPECT_EQ(e.front.side, 1);
  EXPECT_EQ(e.backSur, w.surs[0]);
  EXPECT_EQ(e.frontSur, w.surs[1]);
  // The curve is a copy of face 0's edge, its model points marked copied.
  ASSERT_NE(e.curve.Get(), nullptr);
  EXPECT_EQ(e.curve.Get()->GetPoint(0)->index, 1);
  EXPECT_EQ(e.curve.Get()->GetPoint(0)->kind, 0);
  // An unshared edge has no other side.
  const OEdge& lone = w.Of(0, 0);
  EXPECT_EQ(lone.front.elemI, -1);
  EXPECT_EQ(lone.front.loopI, -1);
  EXPECT_EQ(lone.frontSur, nullptr);
}

TEST(OffsetEdges, AnEdgeOfThreeFacesIsOffsetInItsOwnFaceOnly) {
  auto m = TwoIslands();
  const std::int32_t p = opsfix::AddPoint(*m, V3{1, 0, 1});
  const std::int32_t q = opsfix::AddPoint(*m, V3{1, 1, 1});
  opsfix::AddIsland(*m, {{2, 1, p, q}}, 0);
  Work w;
  w.Build(*m, false);
  const OEdge& e = w.Of(0, 1);
  EXPECT_EQ(e.back.elemI, 0);
  EXPECT_EQ(e.front.elemI, -1);
  EXPECT_EQ(e.front.edgI, -1);
  EXPECT_EQ(e.frontSur, nullptr);
  // The other faces' copies of the edge got offset edges of their own.
  EXPECT_NE(w.surs[1]->edgeLinks[3].edgeI, e.index);
  EXPECT_NE(w.surs[2]->edgeLinks[0].edgeI, e.index);
  EXPECT_EQ(w.edges.GetCount(), 12);
}

TEST(OffsetEdges, SetDistancesTable) {
  struct Case {
    const char* what;
    std::vector<double> table;
    Interval range;
    std::int32_t reversed, kind, side;
    bool stored;
    std::vector<double> appended;
    int sign;  // 1 positive range, -1 negative, 0 none
  };
  const Case cases[] = {
      {"count differs from the curve's points", {1, 1, 1}, {0, 3}, 0, -1, 1, false, {}, 0},
      {"run leaves the table", {1, 1}, {1, 2}, 0, -1, 1, false, {}, 0},
      {"first value exactly 0", {0, 1}, {0, 2}, 0, -1, 1, false, {}, 0},
      {"both sides kept", {1, -2}, {0, 2}, 0, 0, 1, true, {1, -2}, 1},
      {"single, kind 0 keeps the positive values", {1, -2}, {0, 2}, 0, 0, 0, true, {1, 0}, 1},
      {"single, kind 1 keeps the negative values negated",
       {-1, 2},
       {0, 2},
       0,
       1,
       0,
       true,
       {1, 0},
       1},
      {"single, open loop kind leaves them", {-1, 2}, {0, 2}, 0, -1, 0, true, {-1, 2}, -1},
      {"reversed entry reverses and negates", {1, 3}, {0, 2}, 1, -1, 1, true, {-3, -1}, -1},
      {"run inside a longer table", {9, -0.5, -0.25, 9}, {1, 2}, 0, -1, 1, true, {-0.5, -0.25}, -1},
  };
  for (const Case& c : cases) {
    DynamicArray<double> list;
    list.Add(7);  // an earlier edge's run
    OEdge e(&list);
    e.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
    DynamicArray<double> table;
    for (double v : c.table) table.Add(v);
    EXPECT_EQ(e.SetDistances(table, c.range, c.reversed, c.kind, c.side), c.stored) << c.what;
    ASSERT_EQ(list.GetCount(), 1 + static_cast<std::int32_t>(c.appended.size())) << c.what;
    for (std::size_t i = 0; i < c.appended.size(); ++i)
      EXPECT_EQ(list[1 + static_cast<std::int32_t>(i)], c.appended[i]) << c.what;
    const Interval run{1, static_cast<std::int32_t>(c.appended.size())};
    const Interval none{-1, 0};
    const Interval& pos = c.sign > 0 ? run : none;
    const Interval& neg = c.sign < 0 ? run : none;
    EXPECT_EQ(e.positive.first, pos.first) << c.what;
    EXPECT_EQ(e.positive.count, pos.count) << c.what;
    EXPECT_EQ(e.negative.first, neg.first) << c.what;
    EXPECT_EQ(e.negative.count, neg.count) << c.what;
  }
  OEdge noList;
  noList.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
  DynamicArray<double> table;
  table.Add(1);
  table.Add(1);
  EXPECT_FALSE(noList.SetDistances(table, Interval{0, 2}, 0, -1, 1));
}

TEST(OffsetEdges, SnapCornerPointMergesNearPointsAndAddsFarOnesSorted) {
  OEdge e;
  e.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
  GrpNewPntCnt counter;
  for (int i = 0; i < 6; ++i) counter.Take();
  for (std::int32_t g : {0, 1, 1, -1, -1, -1}) counter.groups.Add(g);
  const auto ref = [](V3 p, std::int32_t n) {
    PntPos<double> r;
    r.SetPosAlso(p);
    r.kind = 3;
    r.index = n;
    return r;
  };
  PntPos<double> r0 = ref({3, 0.5, 0}, 0), r1 = ref({7, -0.2, 0}, 1), r4 = ref({1, 0, 0}, 4);
  EXPECT_TRUE(e.SnapCornerPoint(counter, r0, kTol));
  EXPECT_TRUE(e.SnapCornerPoint(counter, r1, kTol));
  EXPECT_TRUE(e.SnapCornerPoint(counter, r4, kTol));
  ASSERT_EQ(e.feet.GetCount(), 3);
  const double params[] = {0.1, 0.3, 0.7};
  const std::int32_t numbers[] = {4, 0, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e.feet[k].param, params[k], 1e-12);
    EXPECT_EQ(e.feet[k].vertex.kind, 3);
    EXPECT_EQ(e.feet[k].vertex.index, numbers[k]);
  }
  EXPECT_TRUE(Near(e.feet[1].point, V3{3, 0, 0}, 1e-12));
  // Within tol of the foot of point 0 in every coordinate: point 2 becomes
  // point 0 and its group joins point 0's.
  PntPos<double> r2 = ref({3 + 1e-6, -1e-6, 1e-6}, 2);
  r2.uvFirst = 5;
  r2.uvCount = 1;
  EXPECT_TRUE(e.SnapCornerPoint(counter, r2, kTol));
  EXPECT_EQ(r2.index, 0);
  EXPECT_EQ(r2.kind, 3);
  EXPECT_EQ(r2.uvFirst, -1);
  EXPECT_EQ(r2.uvCount, 0);
  EXPECT_EQ(e.feet.GetCount(), 3);
  const std::int32_t groups[] = {0, 0, 0, -1, -1, -1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(counter.GroupOf(k), groups[k]) << k;
  // A reference that already is a foot point's number is not moved.
  PntPos<double> again = ref({5, 5, 5}, 1);
  EXPECT_FALSE(e.SnapCornerPoint(counter, again, kTol));
  EXPECT_EQ(e.feet.GetCount(), 3);
  // Without a curve there is no foot.
  OEdge bare;
  PntPos<double> r3 = ref({3, 0, 0}, 3);
  EXPECT_FALSE(bare.SnapCornerPoint(counter, r3, kTol));
}

TEST(OffsetEdges, MergePointsIgnoresNumbersNotHandedOut) {
  GrpNewPntCnt counter;
  for (int i = 0; i < 3; ++i) counter.Take();
  counter.groups.Add(0);
  const struct { std::int32_t kept, dropped; } bad[] = {{-1, 1}, {1, -1}, {0, 3}, {7, 0}, {-1, -1}};
  for (const auto& b : bad) {
    counter.MergePoints(b.kept, b.dropped);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(counter.GroupOf(k), k == 0 ? 0 : -1);
  }
  // Numbers the counter handed out: point 2 joins point 0's group.
  counter.MergePoints(0, 2);
  EXPECT_EQ(counter.GroupOf(2), 0);
  EXPECT_EQ(counter.GroupOf(1), -1);
}

// An offset edge over the segment with distance d at every control point
// (its positive run).
OEdge* EdgeOver(Seg* s, DynamicArray<double>& dists, double d) {
  auto* e = new OEdge(&dists);
  e->curve.Set(s);
  DynamicArray<double> table;
  for (int i = 0; i < s->GetUniquePointCount(); ++i) table.Add(d);
  e->SetDistances(table, Interval{0, table.GetCount()}, 0, -1, 1);
  return e;
}

std::vector<const OSeg*> Ring(const OffsetLoop& loop) {
  std::vector<const OSeg*> out;
  OSeg::Link at = loop.head;
  while (const OSeg* s = at.Get()) {
    out.push_back(s);
    at = s->next;
    if (at == loop.head || out.size() > 100) break;
  }
  return out;
}

TEST(OffsetEdges, AFailedOffsetLeavesTheRingAndTheNextFollowsItsPredecessor) {
  // A line, a convex quarter arc of radius 1 and a line, offset inwards by
  // 2: the arc's offset fails everywhere and leaves nothing, and the second
  // line follows the first.
  Edges edges;
  DynamicArray<double> dists;
  auto* arc = new NSeg3<double>;
  arc->InitArc(V3{10, 0, 0}, V3{11, 0, 0}, V3{11, 1, 0}, -1, -1, -1);
  edges.Append(EdgeOver(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}), dists, 2));
  edges.Append(EdgeOver(arc, dists, 2));
  edges.Append(EdgeOver(new LSeg3<double>(V3{11, 1, 0}, V3{11, 10, 0}), dists, 2));
  DynamicArray<FwdEdgI> map;
  for (std::int32_t i = 0; i < 3; ++i) map.Add(FwdEdgI{i, 0});
  OffsetLoop loop(CSys<double>(), true);
  ASSERT_TRUE(FillFlatOffsetLoop(loop, map, Interval{0, 3}, 1, edges, 0, kTol));
  const std::vector<const OSeg*> ring = Ring(loop);
  ASSERT_EQ(ring.size(), 2u);
  const Seg* first = ring[0]->offset.Get();
  const Seg* second = ring[1]->offset.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ring[0]->source.Get()->Id, 0);
  EXPECT_EQ(ring[1]->source.Get()->Id, 2);
  EXPECT_EQ(ring[0]->source.Get()->tag0, 16);
  EXPECT_NEAR(first->GetPoint(0)->Pos().y, 2, 1e-12);
  EXPECT_NEAR(second->GetPoint(0)->Pos().x, 9, 1e-12);
  EXPECT_TRUE(ring[1]->next.Get() == ring[0]);
  EXPECT_TRUE(ring[0]->prev.Get() == ring[1]);
}

TEST(OffsetEdges, FillFlatOffsetLoopRefusesAnEntryWithoutOffsetEdge) {
  Edges edges;
  DynamicArray<double> dists;
  edges.Append(EdgeOver(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}), dists, 1));
  edges.Append(new OEdge(&dists));  // no curve
  const struct {
    const char* what;
    FwdEdgI entry;
  } rows[] = {{"-1 entry", {-1, -1}}, {"index past the edges", {5, 0}}, {"no curve", {1, 0}}};
  for (const auto& r : rows) {
    DynamicArray<FwdEdgI> map;
    map.Add(FwdEdgI{0, 0});
    map.Add(r.entry);
    OffsetLoop loop(CSys<double>(), true);
    EXPECT_FALSE(FillFlatOffsetLoop(loop, map, Interval{0, 2}, 1, edges, 0, kTol)) << r.what;
    EXPECT_FALSE(FillFlatOffsetLoop(loop, map, Interval{1, 2}, 1, edges, 0, kTol)) << r.what;
  }
}

TEST(OffsetEdges, ChainsFollowConnectedRunsAndAClosedCurveStandsAlone) {
  // Every distance 0: the offsets copy the square's edges, one chain.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  opsfix::AddIsland(*m, {{0, 1, 2, 3}}, 1);
  Work w;
  w.Build(*m, true);
  OffsetLoop loop(CSys<double>(), true);
  ASSERT_TRUE(FillFlatOffsetLoop(loop, w.surs[0]->edgeLinks, Interval{0, 4}, 1, w.edges, 0, kTol));
  DynamicArray<const OSeg*> producers;
  Container<SegChain> chains;
  CollectOffsetChains(loop, producers, chains);
  ASSERT_EQ(chains.GetCount(), 1);
  ASSERT_EQ(chains[0]->GetCount(), 4);
  ASSERT_EQ(producers.GetCount(), 4);
  for (std::int32_t k = 0; k < 4; ++k) {
    const Seg& s = *(*chains[0])[k];
    EXPECT_EQ(s.Id, k);
    EXPECT_EQ(s.tag0, 32);
    EXPECT_EQ(producers[k]->offsetKind, OSeg::kCopy);
    EXPECT_EQ(s.GetPoint(0)->index, k);
  }

  // Runs broken where a segment has no offset: one chain per run, in ring
  // order; a piece list stands for its segment.
  auto line = [](V3 a, V3 b, std::int32_t na, std::int32_t nb) {
    auto* s = new LSeg3<double>(a, b);
    s->GetPointRef(0)->kind = s->GetPointRef(1)->kind = 3;
    s->GetPointRef(0)->index = na;
    s->GetPointRef(1)->index = nb;
    return s;
  };
  OffsetLoop broken(CSys<double>(), true);
  OSeg::Link at;
  const auto add = [&](Seg* offset) {
    auto* seg = new OSeg;
    seg->offset.Set(offset);
    seg->offsetKind = offset != nullptr ? OSeg::kComputed : OSeg::kNone;
    broken.Append(at, seg);
    return seg;
  };
  add(line({0, 0, 0}, {1, 0, 0}, 10, 11));
  add(nullptr);
  OSeg* split = add(line({2, 0, 0}, {4, 0, 0}, 12, 14));
  split->pieces.Append(line({2, 0, 0}, {3, 0, 0}, 12, 13));
  split->pieces.Append(line({3, 0, 0}, {4, 0, 0}, 13, 14));
  add(line({4, 0, 0}, {5, 0, 0}, 14, 15));
  DynamicArray<const OSeg*> brokenProducers;
  Container<SegChain> brokenChains;
  CollectOffsetChains(broken, brokenProducers, brokenChains);
  ASSERT_EQ(brokenChains.GetCount(), 2);
  EXPECT_EQ(brokenChains[0]->GetCount(), 1);
  ASSERT_EQ(brokenChains[1]->GetCount(), 3);
  EXPECT_EQ(brokenProducers.GetCount(), 4);
  EXPECT_EQ(brokenProducers[1], split);
  EXPECT_EQ(brokenProducers[2], split);
  EXPECT_EQ((*brokenChains[1])[2]->GetPoint(1)->index, 15);

  // A loop of one closed edge: its offset is a chain of its own.
  auto ring = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  OffsetLoop closed(CSys<double>(), true);
  OSeg::Link c;
  auto* only = new OSeg;
  only->offset.Set(curvefix::PeriodicCubic(*ring, {0, 1, 2, 3}));
  only->offsetKind = OSeg::kComputed;
  ASSERT_TRUE(closed.Append(c, only));
  DynamicArray<const OSeg*> closedProducers;
  Container<SegChain> closedChains;
  CollectOffsetChains(closed, closedProducers, closedChains);
  ASSERT_EQ(closedChains.GetCount(), 1);
  ASSERT_EQ(closedChains[0]->GetCount(), 1);
  EXPECT_TRUE((*closedChains[0])[0]->IsPeriodic());
}

TEST(OffsetEdges, FlatRecordWithoutAnOffsetEdgeOrCurveTakesNoPart) {
  for (int variant = 0; variant < 2; ++variant) {
    auto m = TwoIslands();
    Work w;
    w.Build(*m, true);
    ASSERT_TRUE(w.Select(0, 0, 0.25));
    if (variant == 0)
      w.surs[0]->edgeLinks[2] = FwdEdgI{-1, -1};
    else
      w.Of(0, 2).curve.Clear();
    w.Trim(kTol);
    EXPECT_TRUE(w.Flat(0).failed) << variant;
    EXPECT_EQ(w.Flat(0).offsetLoops.Get(), nullptr) << variant;
    EXPECT_EQ(w.Flat(0).chains.GetCount(), 0) << variant;
  }
}

TEST(OffsetEdges, FacesSplitTheirSharedEdgeAtOneNumberedPoint) {
  // The bottom edges of both squares move up by 0.25 (the quads' loops run
  // clockwise in their plane frames, so inwards is a negative distance):
  // every side edge is cut at y = 0.25, the shared one by both faces, at
  // one point number.
  auto m = TwoQuads();
  Work w;
  w.Build(*m, true);
  ASSERT_TRUE(w.Select(0, 0, -0.25));
  ASSERT_TRUE(w.Select(1, 0, -0.25));
  w.Trim(kTol);
  for (std::int32_t f = 0; f < 2; ++f) {
    ASSERT_EQ(w.Flat(f).chains.GetCount(), 1) << f;
    ASSERT_EQ(w.Flat(f).chains[0]->GetCount(), 1) << f;
    EXPECT_EQ((*w.Flat(f).chains[0])[0]->GetCount(), 4) << f;
  }
  const OEdge& shared = w.Of(0, 1);
  ASSERT_EQ(&shared, &w.Of(1, 3));
  ASSERT_EQ(shared.feet.GetCount(), 1);
  const Seg::Foot& foot = shared.feet[0];
  EXPECT_TRUE(Near(foot.point, V3{1, 0.25, 0}, 1e-9));
  EXPECT_EQ(foot.vertex.kind, 3);
  const std::int32_t n = foot.vertex.index;
  ASSERT_GE(n, 0);
  // Both faces' trimmed faces and bands reach the split point through that
  // number, twice each: the offset's end and the upper piece's start, the
  // lower piece's end and the offset's start.
  for (std::int32_t f = 0; f < 2; ++f) {
    const FOSur& sur = w.Flat(f);
    ASSERT_FALSE(sur.failed) << f;
    ASSERT_EQ(sur.facesMade.GetCount(), 1) << f;
    ASSERT_EQ(sur.otherFaces.GetCount(), 1) << f;
    for (std::int32_t elem : {sur.facesMade[0].elemI, sur.otherFaces[0]}) {
      const Element& face = *w.result.elements[elem];
      int uses = 0;
      for (std::int32_t l = 0; l < face.LoopCount(); ++l)
        for (std::int32_t k = 0; k < face.EdgeCount(l); ++k) {
          const Seg* seg = face.GetEdgeSeg(EdgTopo{0, l, k});
          for (int i : {0, seg->GetPointCount() - 1}) {
            const PRef<double>& r = *seg->GetPoint(i);
            if (!Near(PosOf(r), V3{1, 0.25, 0}, kTol)) continue;
            EXPECT_EQ(r.index, n) << f;
            EXPECT_EQ(r.kind, 3) << f;
            ++uses;
          }
        }
      EXPECT_EQ(uses, 2) << f << " " << elem;
    }
  }
  // The edge is split there into two pieces that share the number.
  ASSERT_EQ(shared.pieces.GetCount(), 2);
  const Seg& p0 = *shared.pieces[0];
  const Seg& p1 = *shared.pieces[1];
  EXPECT_EQ(p0.GetPoint(1)->index, n);
  EXPECT_EQ(p1.GetPoint(0)->index, n);
  EXPECT_EQ(p0.GetPoint(0)->index, 1);
  EXPECT_EQ(p1.GetPoint(1)->index, 2);
  // The outer side edges split once each; the moved edges not at all.
  for (const OEdge* side : {&w.Of(0, 3), &w.Of(1, 1)}) {
    ASSERT_EQ(side->feet.GetCount(), 1);
    EXPECT_NEAR(side->feet[0].point.y, 0.25, 1e-9);
    EXPECT_EQ(side->pieces.GetCount(), 2);
  }
  for (const OEdge* moved : {&w.Of(0, 0), &w.Of(1, 0)}) {
    EXPECT_EQ(moved->feet.GetCount(), 0);
    EXPECT_EQ(moved->pieces.GetCount(), 0);
  }
}

}  // namespace
