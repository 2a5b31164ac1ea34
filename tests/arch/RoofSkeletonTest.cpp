// The roof skeleton on outlines whose lines are known from plain geometry:
// with equal slopes of 45 degrees a line's end lies as high as it is far
// from the nearest eave.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "SkeletonFixture.h"

namespace {

using namespace skelfix;

bool Near(const V3& a, const V3& b, double e = 1e-9) {
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e;
}

bool HasEnd(const SkelRun& run, const V3& p) {
  for (const RoofEndPnt* e : run.Ends())
    if (Near(e->point.Pos(), p)) return true;
  return false;
}

const Loop2 kRect{{0, 0}, {10, 0}, {10, 4}, {0, 4}};

TEST(RoofSkeleton, RectangleGivesFourHipsAndOneRidge) {
  SkelRun run;
  run.Build(kRect, {kQuarter});
  EXPECT_EQ(Check(run), "");
  EXPECT_EQ(run.Lines().size(), 5u);
  ASSERT_EQ(run.Ends().size(), 2u);
  EXPECT_TRUE(HasEnd(run, World({2, 2}) + V3{0, 0, 2}));
  EXPECT_TRUE(HasEnd(run, World({8, 2}) + V3{0, 0, 2}));
  EXPECT_EQ(run.result.ringsClosed, 1);
  for (const RoofEndPnt* e : run.Ends()) EXPECT_EQ(e->point.kind, 3);
}

}  // namespace

namespace {


// The edges' start and end slopes, the ridge's edges and the groups.
TEST(RoofSkeleton, RectangleRidgeSeparatesTheLongEdges) {
  SkelRun run;
  run.Build(kRect, {kQuarter});
  int ridges = 0;
  for (const RoofSlope* s : run.Lines())
    if (std::fabs(s->start.Pos().z - 2) < 1e-9) {
      ++ridges;
      EXPECT_EQ(std::min(s->edgeA.index, s->edgeB.index), 0);
      EXPECT_EQ(std::max(s->edgeA.index, s->edgeB.index), 2);
    }
  EXPECT_EQ(ridges, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(run.Group(i), static_cast<std::uint32_t>(i));
    EXPECT_EQ(run.ring[i]->endSlope, run.ring[(i + 1) % 4]->startSlope);
    ASSERT_NE(run.ring[i]->endSlope, nullptr);
  }
}

TEST(RoofSkeleton, SquareClosesAtItsCentreInOneEvent) {
  SkelRun run;
  run.Build({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {kQuarter});
  EXPECT_EQ(Check(run), "");
  EXPECT_EQ(run.Lines().size(), 4u);
  ASSERT_EQ(run.Ends().size(), 1u);
  EXPECT_TRUE(Near(run.Ends()[0]->point.Pos(), World({2, 2}) + V3{0, 0, 2}));
  EXPECT_EQ(run.counter.count, 1);
}

TEST(RoofSkeleton, GableLinesMeetAboveTheGableMiddleAtRidgeHeight) {
  SkelRun run;
  run.Build(kRect, {kQuarter, kGable, kQuarter, kGable});
  EXPECT_EQ(Check(run), "");
  ASSERT_EQ(run.Ends().size(), 2u);
  EXPECT_TRUE(HasEnd(run, World({0, 2}) + V3{0, 0, 2}));
  EXPECT_TRUE(HasEnd(run, World({10, 2}) + V3{0, 0, 2}));
}

// Extra points exactly on a side: those vertices have no line, and the
// side's edges form one face with the roof of the plain rectangle.
TEST(RoofSkeleton, PointsOnASideGiveThePlainRectangleRoof) {
  struct Case {
    Loop2 outline;
    std::vector<int> side;  // the edges of the bottom side
  };
  const Case cases[] = {
      {{{0, 0}, {5, 0}, {10, 0}, {10, 4}, {0, 4}}, {0, 1}},
      {{{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 4}, {0, 4}}, {0, 1, 2}},
      // The run wraps past the last edge.
      {{{3, 0}, {7, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, {5, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.outline));
    SkelRun run;
    run.Build(c.outline, {kQuarter});
    EXPECT_EQ(Check(run), "") << Dump(run);
    EXPECT_EQ(run.Lines().size(), 5u);
    ASSERT_EQ(run.Ends().size(), 2u);
    EXPECT_TRUE(HasEnd(run, World({2, 2}) + V3{0, 0, 2}));
    EXPECT_TRUE(HasEnd(run, World({8, 2}) + V3{0, 0, 2}));
    for (int e : c.side) EXPECT_EQ(run.Group(e), run.Group(c.side[0])) << e;
  }
}

// A wing whose side planes are one plane: the run through the wing's
// inner corners passes through without a new line, and records its slopes.
TEST(RoofSkeleton, CoplanarOuterPlanesPassThroughAndShareAGroup) {
  SkelRun run;
  run.Build({{0, 0}, {4, 0}, {4, -1}, {6, -1}, {6, 0}, {10, 0}, {10, 4}, {0, 4}}, {kQuarter});
  EXPECT_EQ(Check(run), "") << Dump(run);
  const RoofEndPnt* meet = nullptr;
  for (const RoofEndPnt* e : run.Ends())
    if (Near(e->point.Pos(), World({5, 1}) + V3{0, 0, 1})) meet = e;
  ASSERT_NE(meet, nullptr);
  // No line starts where the coplanar planes e0 and e4 passed through.
  int fromMeet = 0;
  for (const RoofSlope* s : run.Lines())
    if (Near(s->start.Pos(), meet->point.Pos()) && (s->edgeA.index == 0 || s->edgeB.index == 4))
      ++fromMeet;
  EXPECT_EQ(fromMeet, 0) << Dump(run);
  EXPECT_EQ(run.Group(0), run.Group(4));
}

TEST(RoofSkeleton, TwoRingsAreNumberedInOneSequence) {
  RoofPool pool;
  NewPntCnt counter;
  const CSys<double> frame = AxisTwoFrame();
  SkelRun a, b;
  a.Make(kRect, {kQuarter});
  b.Make({{20, 0}, {24, 0}, {24, 4}, {20, 4}}, {kQuarter}, 4);
  BuildSkeleton(pool, counter, a.ring, frame, kTol);
  BuildSkeleton(pool, counter, b.ring, frame, kTol);
  std::vector<int> numbers;
  for (const RoofSlope* s : pool.slopes)
    if (const RoofEndPnt* e = s->end.Get();
        e != nullptr && std::find(numbers.begin(), numbers.end(), e->point.index) == numbers.end())
      numbers.push_back(e->point.index);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(counter.count, 3);
}

TEST(RoofSkeleton, DestroyedEndPointReadsEmptyForEveryHolder) {
  RoofPool pool;
  RoofSlope* s = pool.NewSlope();
  RoofSlope* q = pool.NewSlope();
  RoofEndPnt* e = pool.NewEnd(V3{1, 2, 3});
  s->end = EndPntHandle(e);
  q->end = s->end;
  EXPECT_TRUE(s->end.Same(q->end));
  RoofPool::Destroy(e);
  EXPECT_EQ(s->end.Get(), nullptr);
  EXPECT_EQ(q->end.Get(), nullptr);
  EXPECT_FALSE(s->end.Same(q->end));
  EXPECT_FALSE(EndPntHandle().Same(EndPntHandle()));
  // A later end point is another object, whatever its address.
  RoofEndPnt* f = pool.NewEnd(V3{1, 2, 3});
  EXPECT_NE(f->serial, 0u);
  EXPECT_EQ(s->end.Get(), nullptr);
}

// A ring whose links no longer come back to its head (here s0 -> s1 -> s2
// -> s1): every walk round it stops after as many steps as the pool has
// slopes and marks the build as failed, instead of running for ever.
TEST(RoofSkeleton, WalksRoundABrokenRingStop) {
  RoofPool pool;
  NewPntCnt counter;
  const CSys<double> frame = AxisTwoFrame();
  RoofSlope* s[3];
  for (RoofSlope*& x : s) {
    x = pool.NewSlope();
    x->hasLine = true;
    x->line = {V3{0, 0, 0}, V3{0, 0, 1}};
  }
  // One end shared by s1 and s2, so the event search walks on.
  RoofEndPnt* e = pool.NewEnd(V3{0, 0, 1});
  s[1]->end = s[2]->end = EndPntHandle(e);
  s[0]->next = s[1];
  s[1]->next = s[2];
  s[2]->next = s[1];
  s[1]->previous = s[2];
  s[2]->previous = s[1];
  s[0]->previous = s[2];
  {
    RoofSkeletonCtx ctx{pool, counter, frame, kTol};
    RoofSlope::FindRingEnds(s[0], ctx);
    EXPECT_TRUE(ctx.broken);
  }
  {
    RoofSkeletonCtx ctx{pool, counter, frame, kTol};
    DynamicArray<RoofSlope*> m;
    EXPECT_EQ(RoofSlope::NextEvent(m, s[0], ctx), RoofSlope::kNone);
    EXPECT_TRUE(ctx.broken);
    EXPECT_EQ(m.GetCount(), 0);
  }
  {
    // s0's end a split of the edge from a slope outside the ring to s1:
    // is that slope in s0's ring?
    RoofSkeletonCtx ctx{pool, counter, frame, kTol};
    Sets* sets = pool.NewSets();
    RoofSlope* outside = pool.NewSlope();
    outside->edgeB = {sets, sets->Add()};
    outside->next = s[1];
    RoofEndPnt* split = pool.NewEnd(V3{0, 0, 1});
    split->split = true;
    split->splitEdge = outside->edgeB;
    split->splitBefore = outside;
    split->splitAfter = s[1];
    s[0]->end = EndPntHandle(split);
    EXPECT_FALSE(RoofSlope::SplitStillValid(*s[0], ctx));
    EXPECT_TRUE(ctx.broken);
  }
  // A whole ring is never broken.
  SkelRun run;
  run.Build(kRect, {kQuarter});
  EXPECT_FALSE(run.result.ringBroken);
}

}  // namespace
