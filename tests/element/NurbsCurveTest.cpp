// The curve's topology, cursors, copies, transforms and polyline output on
// open, closed and periodic chains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cell/GridPntTopo.h"
#include "element/CurveFixture.h"
#include "geom/NewPntCnt.h"

namespace {

using namespace curvefix;
using Frame = CSys<double>;

// "seg:pnt=index" of every cursor position a walk visits from the default
// cursor, until it reports the end; the cursor must then be back at (0, 0).
template <class Step>
std::string Walk(const NurbsCurve& c, Step step) {
  std::string out;
  PntTopo at;
  // The guard ends the walk after 100 positions, so a step that never reports the end fails on its
  // output instead of hanging the test.
  for (int guard = 0; guard < 100; ++guard) {
    out += std::to_string(at.edgI) + ":" + std::to_string(at.pntI) + "=" +
           std::to_string(c.GetPointIndex(at)) + " ";
    if (!step(c, at)) break;
  }
  // A step that returns false has also wrapped the cursor to the start, so a caller can walk again
  // without resetting it.
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.pntI, 0);
  return out;
}

std::string LoopWalk(const NurbsCurve& c) {
  return Walk(c, [](const NurbsCurve& k, PntTopo& at) { return k.NextLoopPoint(at); });
}

// A joint is reported once, as the start of the later segment: point 1 of the open chain appears
// as 1:0 and not as 0:1. Only an open chain adds its final end. The closed chain leaves out 2:3,
// which is point 0 again, and the periodic segment gives 4 of its 7 stored points.
TEST(CurveCursors, LoopWalkVisitsEveryDistinctPointOnce) {
  auto m = TenPoints();
  EXPECT_EQ(LoopWalk(*OpenChain(*m)), "0:0=0 1:0=1 1:1=2 1:2=3 2:0=4 2:1=5 ");
  EXPECT_EQ(LoopWalk(*ClosedChain(*m)), "0:0=0 0:1=1 0:2=2 1:0=3 2:0=4 2:1=5 2:2=6 ");
  EXPECT_EQ(LoopWalk(*PeriodicChain(*m)), "0:0=0 0:1=1 0:2=2 0:3=3 ");
  // The unique walk is the loop walk.
  auto open = OpenChain(*m);
  EXPECT_EQ(Walk(*open, [](const NurbsCurve& k, PntTopo& at) { return k.NextUniquePoint(at); }),
            LoopWalk(*open));
}

TEST(CurveCursors, PointWalksForwardAndBack) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  // Unlike the loop walk, these walks stop at every stored point, so a joint comes up twice: 2 + 4
  // + 2 = 8 positions for 6 distinct points.
  EXPECT_EQ(Walk(*c, [](const NurbsCurve& k, PntTopo& at) { return k.NextPoint(at); }),
            "0:0=0 0:1=1 1:0=1 1:1=2 1:2=3 1:3=4 2:0=4 2:1=5 ");
  EXPECT_EQ(
      Walk(*c, [](const NurbsCurve& k, PntTopo& at) { return k.NextBoundaryUniquePoint(at); }),
      "0:0=0 0:1=1 1:0=1 1:1=2 1:2=3 1:3=4 2:0=4 2:1=5 ");
  // Backwards from the start: to the last point, false; then down to 0.
  PntTopo at;
  // False means that the cursor wrapped, not that it stayed. From (2, 1) seven steps succeed down
  // to (0, 0), and the eighth call wraps to (2, 1) again, which is why the position after the loop
  // equals the one before it.
  EXPECT_FALSE(c->PrevBoundaryPoint(at));
  EXPECT_EQ(at.edgI, 2);
  EXPECT_EQ(at.pntI, 1);
  int steps = 0;
  while (c->PrevBoundaryPoint(at)) ++steps;
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(at.edgI, 2);
  EXPECT_EQ(at.pntI, 1);

  // Within a segment.
  PntTopo e;
  // The cubic has points 0 to 3, so three steps succeed and the fourth wraps to 0 within the same
  // segment. Stepping back from 0 wraps to 3, and StepEdgePoint with 1 then moves back to 2.
  e.edgI = 1;
  EXPECT_TRUE(c->NextEdgePoint(e));
  EXPECT_TRUE(c->NextEdgePoint(e));
  EXPECT_TRUE(c->NextEdgePoint(e));
  EXPECT_FALSE(c->NextEdgePoint(e));
  EXPECT_EQ(e.pntI, 0);
  EXPECT_FALSE(c->PrevEdgePoint(e));
  EXPECT_EQ(e.pntI, 3);
  EXPECT_TRUE(c->StepEdgePoint(e, 1));
  EXPECT_EQ(e.pntI, 2);

  // The periodic segment's distinct points stop before its wrapped ones.
  auto p = PeriodicChain(*m);
  PntTopo w;
  // The count starts at 1 for the point under the cursor; three successful steps bring it to 4,
  // though the segment stores 7.
  int unique = 1;
  while (p->NextEdgeUniquePoint(w)) ++unique;
  EXPECT_EQ(unique, 4);
  EXPECT_FALSE(p->NextSurfacePoint(w));
}

TEST(CurveCursors, EdgesWrapBothWays) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  // With three segments two steps succeed and the third wraps to 0 with false. PrevEdge mirrors
  // this, going from 0 to 2 with false.
  EdgTopo e{-1, 0, 0};
  EXPECT_TRUE(c->NextEdge(e));
  EXPECT_TRUE(c->NextEdge(e));
  EXPECT_FALSE(c->NextEdge(e));
  EXPECT_EQ(e.edgI, 0);
  EXPECT_FALSE(c->PrevEdge(e));
  EXPECT_EQ(e.edgI, 2);
  // No winding: StepEdge goes back.
  EXPECT_TRUE(c->StepEdge(e));
  EXPECT_EQ(e.edgI, 1);
}

TEST(CurveTopology, TwinPoints) {
  auto m = TenPoints();
  auto p = PeriodicChain(*m);
  // The -9 values show whether a refused call writes to the array: out[0] must still hold -9 after
  // the four calls that return false.
  std::int32_t out[2] = {-9, -9};
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(p->GetTwinPoint(out, 0, i, true)) << i;
  EXPECT_EQ(out[0], -9);
  // The periodic cubic stores its first three points again at the end, so point 4 is the twin of
  // 0, 5 of 1 and 6 of 2. Only the repeats have an answer here; the originals return false.
  for (int i = 4; i < 7; ++i) {
    ASSERT_TRUE(p->GetTwinPoint(out, 0, i, true));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], i - 4);
  }
  auto open = OpenChain(*m);
  // An inner joint is found with either view of the chain, but the two outer ends of an open chain
  // are twins only when the last argument is true: (2, 1) then answers (0, 0).
  ASSERT_TRUE(open->GetTwinPoint(out, 1, 0, false));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_FALSE(open->GetTwinPoint(out, 0, 0, false));
  EXPECT_FALSE(open->GetTwinPoint(out, 2, 1, false));
  ASSERT_TRUE(open->GetTwinPoint(out, 2, 1, true));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
}

TEST(CurveTopology, PointRefsPairJointsAndWrappedTwins) {
  auto m = TenPoints();
  auto open = OpenChain(*m);
  auto closed = ClosedChain(*m);
  auto periodic = PeriodicChain(*m);
  auto at = [](std::int32_t seg, std::int32_t pnt) {
    PntTopo c;
    c.edgI = seg;
    c.pntI = pnt;
    return c;
  };
  // {reference's index, twin's index or -2 for none}
  auto pair = [](PRefPair<const PRef<double>> p) {
    // The two fallback values differ from -1, the index of an unlinked point, so a missing
    // reference can't be mistaken for one that is there but unlinked.
    return std::to_string(p.ref != nullptr ? p.ref->index : -9) + "/" +
           std::to_string(p.twin != nullptr ? p.twin->index : -2);
  };
  // Both sides of a joint must give the same pair, so (0, 1) and (1, 0) both read 1/1. Points
  // inside a segment and the outer ends of an open chain have no twin.
  EXPECT_EQ(pair(open->GetPointRefs(at(0, 0))), "0/-2");
  EXPECT_EQ(pair(open->GetPointRefs(at(0, 1))), "1/1");
  EXPECT_EQ(pair(open->GetPointRefs(at(1, 0))), "1/1");
  EXPECT_EQ(pair(open->GetPointRefs(at(1, 2))), "3/-2");
  EXPECT_EQ(pair(open->GetPointRefs(at(2, 1))), "5/-2");
  EXPECT_EQ(pair(closed->GetPointRefs(at(0, 0))), "0/0");
  // Equal indices can't tell which of two references was returned, so the closing joint is checked
  // by address, from both of its sides.
  EXPECT_EQ(closed->GetPointRefs(at(0, 0)).twin, closed->segments[2]->GetPoint(3));
  EXPECT_EQ(closed->GetPointRefs(at(2, 3)).twin, closed->segments[0]->GetPoint(0));
  // Periodic: i < 3 pairs with i + 4, 3 has none, i >= 4 answers (i - 4, i).
  EXPECT_EQ(periodic->GetPointRefs(at(0, 1)).twin, periodic->segments[0]->GetPoint(5));
  // Point 3 would pair with 3 + 4 = 7, past the last stored point 6, so it has no twin and isn't a
  // shared end either.
  EXPECT_EQ(pair(periodic->GetPointRefs(at(0, 3))), "3/-2");
  EXPECT_EQ(periodic->GetPointRefs(at(0, 6)).ref, periodic->segments[0]->GetPoint(2));
  EXPECT_EQ(periodic->GetPointRefs(at(0, 6)).twin, periodic->segments[0]->GetPoint(6));
  EXPECT_TRUE(periodic->IsSharedEndPoint(at(0, 4)));
  EXPECT_FALSE(periodic->IsSharedEndPoint(at(0, 3)));
  // A cursor off the chain reads nothing.
  EXPECT_EQ(open->GetPointRefs(at(3, 0)).ref, nullptr);
  EXPECT_EQ(open->GetPointRef(at(1, 4)), nullptr);
}

TEST(CurveTopology, ClosedAndLinked) {
  auto m = TenPoints();
  EXPECT_FALSE(OpenChain(*m)->DetectClosed());
  EXPECT_TRUE(ClosedChain(*m)->DetectClosed());
  EXPECT_TRUE(PeriodicChain(*m)->DetectClosed());
  EXPECT_TRUE(OpenChain(*m)->IsLinked());
  // The first line ends at point 1 and the second starts at 2. A chain needs the same point on
  // both sides of a joint to be linked.
  auto gap = Curve(*m, {Line(*m, 0, 1), Line(*m, 2, 3)}, false);
  EXPECT_FALSE(gap->IsLinked());
  EXPECT_FALSE(gap->DetectClosed());
  auto c = OpenChain(*m);
  // UpdateFlags derives closed from the points again, so a flag set by hand doesn't survive it.
  c->closed = true;
  c->UpdateFlags();
  EXPECT_FALSE(c->closed);

  // Curves that differ only in closed differ.
  auto a = OpenChain(*m);
  auto b = OpenChain(*m);
  EXPECT_TRUE(a->IsEqual(*b));
  b->closed = true;
  EXPECT_FALSE(a->IsEqual(*b));
  EXPECT_FALSE(b->IsEqual(*a));
}

TEST(CurveTopology, EmptyCurve) {
  auto m = TenPoints();
  NurbsCurve c(m.get());
  EXPECT_TRUE(c.IsLinked());
  EXPECT_FALSE(c.DetectClosed());
  V3 n{0, 0, 0};
  double len = 0;
  EXPECT_FALSE(c.GetPlaneNormal(n, len));
  Frame frame;
  EXPECT_FALSE(c.GetPlaneFrame(frame));
  // UpdateBox has no point to measure here and must leave the box as it was rather than reset it.
  c.box.SetPoint({1, 2, 3});
  c.UpdateBox();
  EXPECT_TRUE(c.box.IsValid());
  EXPECT_EQ(c.box.min, (V3{1, 2, 3}));
  EXPECT_FALSE(c.HasPoints());
  // No point at the default cursor: nothing to walk, and the check fails
  // because a curve needs a segment.
  PntTopo at;
  EXPECT_FALSE(c.NextLoopPoint(at));
  EXPECT_FALSE(c.NextPoint(at));
  EXPECT_FALSE(c.PrevBoundaryPoint(at));
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.pntI, 0);
  EXPECT_FALSE(c.CheckPointRefs());
  EXPECT_EQ(c.PointCount(), 0);
}

TEST(CurveTopology, CheckPointRefs) {
  auto m = TenPoints();
  EXPECT_TRUE(OpenChain(*m)->CheckPointRefs());
  EXPECT_TRUE(PeriodicChain(*m)->CheckPointRefs());
  // A collapsed segment (both ends one point) fails.
  auto collapsed = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 1)}, false);
  EXPECT_FALSE(collapsed->CheckPointRefs());
  // An index the table does not hold fails; a new point is skipped.
  auto far = OpenChain(*m);
  // The table holds indices 0 to 9, so 10 is the first one outside. Afterwards only the kind
  // changes and the index stays 10, so it is kind 3 that exempts a point from the lookup.
  far->segments[1]->GetPointRef(2)->index = 10;
  EXPECT_FALSE(far->CheckPointRefs());
  far->segments[1]->GetPointRef(2)->kind = 3;
  EXPECT_TRUE(far->CheckPointRefs());
}

TEST(CurveTopology, PlaneNormalAndFrame) {
  auto m = Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  auto c = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3), Line(*m, 3, 0)}, true);
  Frame f;
  ASSERT_TRUE(c->GetPlaneFrame(f));
  EXPECT_EQ(f.origin, (V3{0, 0, 0}));
  EXPECT_EQ(f.xAxis, (V3{1, 0, 0}));
  // Either direction of the normal is accepted, so only the size of its z is checked.
  EXPECT_NEAR(std::fabs(f.zAxis.z), 1.0, 1e-12);
  EXPECT_NEAR(Dot(f.yAxis, f.xAxis), 0.0, 1e-12);
  // The order of the factors matters: with x = (1, 0, 0) and z = (0, 0, 1) this y axis is (0, -1,
  // 0). Swapping them would mirror plane coordinates.
  EXPECT_EQ(f.yAxis, Cross(f.xAxis, f.zAxis));
}

TEST(CurveCopies, CloneCopyFromAndNewKeepTheData) {
  auto m = TenPoints();
  auto c = ClosedChain(*m);
  c->id = 4, c->matI = 2, c->attr = 7, c->srcI = 9;
  // The source gets a bubble first, so that kind -1 in the clone shows that bubbles aren't carried
  // over, while the box is.
  c->UpdateBubble(6);
  Nurbs other;
  std::unique_ptr<Element> clone(c->Clone(&other));
  auto* k = static_cast<NurbsCurve*>(clone.get());
  EXPECT_EQ(k->nurbs, &other);
  EXPECT_TRUE(k->IsEqual(*c));
  EXPECT_EQ(k->id, 4);
  EXPECT_EQ(k->attr, 7);
  EXPECT_EQ(k->srcI, 9);
  EXPECT_TRUE(k->closed);
  EXPECT_EQ(k->box.min, c->box.min);
  EXPECT_EQ(k->bubble.kind, -1);
  EXPECT_NE(k->segments[0], c->segments[0]);

  // CopyFrom appends after what is there.
  NurbsCurve into(m.get());
  // The segments add up to 1 + 3 = 4, but the id and the closed flag are replaced. The flag is
  // taken from the source and not derived: the joined list starts at point 7 and ends at 0.
  into.AppendSegment(Line(*m, 7, 8), 1);
  into.CopyFrom(*c);
  EXPECT_EQ(into.GetSegmentCount(), 4);
  EXPECT_EQ(into.id, 4);
  EXPECT_TRUE(into.closed);

  // New starts from defaults, while NewCopy keeps the id but neither the material index nor the
  // segments.
  std::unique_ptr<Element> fresh(c->New(&other));
  std::unique_ptr<Element> kept(c->NewCopy(&other));
  EXPECT_EQ(fresh->id, -1);
  EXPECT_EQ(kept->id, 4);
  EXPECT_EQ(kept->matI, -1);
  EXPECT_EQ(static_cast<NurbsCurve*>(kept.get())->GetSegmentCount(), 0);
}

TEST(CurveCopies, TransformsMoveEveryPointAndTheBox) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  Frame shift;
  shift.origin = {10, 0, 0};
  // The last argument decides whether the moved points keep their table index: 1 keeps index 2, 0
  // leaves the point unlinked at -1. The position moves in both cases.
  std::unique_ptr<Element> moved(c->NewTransformed(m.get(), shift, 1));
  auto* k = static_cast<NurbsCurve*>(moved.get());
  EXPECT_EQ(k->segments[1]->GetPoint(1)->Pos(), (V3{12, 1, 0}));
  EXPECT_EQ(k->segments[1]->GetPoint(1)->index, 2);
  EXPECT_EQ(k->box.min, (V3{10, 0, 0}));
  std::unique_ptr<Element> loose(c->NewTransformed(m.get(), shift, 0));
  EXPECT_EQ(static_cast<NurbsCurve*>(loose.get())->segments[1]->GetPoint(1)->index, -1);
  std::unique_ptr<Element> local(k->NewToLocal(m.get(), shift, 1));
  EXPECT_TRUE(static_cast<NurbsCurve*>(local.get())->IsEqual(*c));

  c->Transform(shift);
  EXPECT_TRUE(c->IsEqual(*k));
  EXPECT_EQ(c->box.max, (V3{15, 1, 1}));
  c->ToLocal(shift);
  EXPECT_EQ(c->box.max, (V3{5, 1, 1}));
  // An invalid box stays invalid.
  c->ResetBounds();
  c->Transform(shift);
  EXPECT_FALSE(c->box.IsValid());
  c->Update();
  EXPECT_EQ(c->box.max, (V3{15, 1, 1}));
}

TEST(CurveEdits, LinkEdgeEndBridgesByItsCode) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  // Code 3 and segment 5 are both refused, and the checks below rely on the chain being unchanged
  // by these calls.
  EXPECT_FALSE(c->LinkEdgeEnd(EdgSide{{-1, 0, 1}, 3}));
  EXPECT_FALSE(c->LinkEdgeEnd(EdgSide{{-1, 0, 5}, 0}));
  // Code 1: the next segment starts where the removed one started.
  ASSERT_TRUE(c->LinkEdgeEnd(EdgSide{{-1, 0, 1}, 1}));
  // The removed segment leaves a null slot, so the later segments keep their numbers until Compact
  // closes the gap. Code that reads the segments in between must expect the null.
  EXPECT_EQ(c->segments[1], nullptr);
  EXPECT_EQ(c->segments[2]->GetPoint(0)->index, 1);
  c->Compact();
  ASSERT_EQ(c->GetSegmentCount(), 2);
  EXPECT_TRUE(c->IsLinked());
  // Code 2 on the first of an open chain only deletes.
  ASSERT_TRUE(c->LinkEdgeEnd(EdgSide{{-1, 0, 0}, 2}));
  c->Compact();
  ASSERT_EQ(c->GetSegmentCount(), 1);
  EXPECT_EQ(c->segments[0]->GetPoint(0)->index, 1);
}

TEST(CurveEdits, ReverseAndNumberPoints) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  EXPECT_EQ(c->Reverse(), c.get());
  // Reverse turns both the order of the segments and the points within each: 0-1, 1-2-3-4, 4-5
  // becomes 5-4, 4-3-2-1, 1-0. Turning only one of them would break the joints.
  EXPECT_EQ(LoopWalk(*c), "0:0=5 1:0=4 1:1=3 1:2=2 2:0=1 2:1=0 ");
  EXPECT_TRUE(c->IsLinked());

  auto free = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false);
  for (Seg3<double>* s : free->segments)
    for (int i = 0; i < 2; ++i) s->GetPointRef(i)->Unlink();
  NewPntCnt counter;
  // Numbering starts at the counter's value. The two lines have four unlinked ends, but the joint
  // uses up one number, so the points get 20, 21 and 22.
  counter.count = 20;
  EXPECT_EQ(free->NumberPoints(counter), free.get());
  EXPECT_EQ(LoopWalk(*free), "0:0=20 1:0=21 1:1=22 ");
  EXPECT_EQ(free->segments[1]->GetPoint(0)->kind, 3);
}

TEST(CurveCopies, BubblesOfTheCurveAndItsSegments) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  c->UpdateBubble(7);
  EXPECT_EQ(c->bubble.kind, 6);
  // The centre is that of the box from (0, 0, 0) to (5, 1, 1). One call also sets each segment's
  // own bubble, and ResetBounds clears both levels.
  EXPECT_EQ(c->bubble.centre, (V3{2.5, 0.5, 0.5}));
  for (const Seg3<double>* s : c->segments) EXPECT_EQ(s->bubble.kind, 6);
  EXPECT_EQ(c->segments[0]->bubble.centre, (V3{0.5, 0, 0}));
  c->ResetBounds();
  EXPECT_EQ(c->bubble.kind, -1);
  EXPECT_EQ(c->segments[2]->bubble.kind, -1);
  // Without segments nothing is set.
  NurbsCurve empty(m.get());
  empty.UpdateBubble(6);
  EXPECT_EQ(empty.bubble.kind, -1);
}

TEST(CurveEdits, AppendSegmentWidensTheBox) {
  auto m = TenPoints();
  NurbsCurve c(m.get());
  // The return value is the new segment's index, or -1 for null. With 4 as the second argument the
  // array has room for four after two appends.
  EXPECT_EQ(c.AppendSegment(Line(*m, 0, 1), 4), 0);
  EXPECT_TRUE(c.box.IsValid());
  EXPECT_EQ(c.AppendSegment(Line(*m, 1, 7), 4), 1);
  EXPECT_EQ(c.segments.GetCapacity(), 4);
  EXPECT_EQ(c.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(c.box.max, (V3{3, 3, 0}));
  EXPECT_EQ(c.AppendSegment(nullptr, 4), -1);
}

TEST(CurveEvaluation, PointsParametersAndPicksRecords) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  PntTopo at;
  at.edgI = 1;
  at.pntI = 1;
  V3 p{0, 0, 0};
  // The curve's position at the control point's parameter is returned, not the control point
  // itself. For point 1 of a cubic with knots 0 0 0 0 1 1 1 1 that parameter is the mean of three
  // knots, (0 + 0 + 1) / 3.
  c->GetPointPos(p, at);
  V3 q{0, 0, 0};
  c->EvalSegment(q, 1, 1.0 / 3);
  EXPECT_EQ(p, q);
  EXPECT_NEAR(c->PointParam(at), 1.0 / 3, 1e-8);
  V3 tangent{0, 0, 0};
  EXPECT_TRUE(c->PointTangent(p, tangent, at));
  EXPECT_NEAR(Length(tangent), 1.0, 1e-12);
  // The other side mirrors the parameter and turns the tangent.
  V3 a{0, 0, 0}, ta{0, 0, 0}, b{0, 0, 0}, tb{0, 0, 0};
  // The two sides run the segment in opposite directions, so 0.25 on one is 1 - 0.25 = 0.75 on the
  // other.
  ASSERT_TRUE(c->EvalEdgeDir(a, ta, EdgSide{{-1, 0, 1}, -1}, 0.25));
  ASSERT_TRUE(c->EvalEdgeDir(b, tb, EdgSide{{-1, 0, 1}, 1}, 0.75));
  EXPECT_EQ(a, b);
  EXPECT_EQ(ta, -tb);
  c->GetCenter(p);
  // This is the middle of the first segment, not the centre of the box, which would be (2.5, 0.5,
  // 0.5).
  EXPECT_EQ(p, (V3{0.5, 0, 0}));
  // Joints count once per segment here: 2 + 4 + 2.
  EXPECT_EQ(c->PointCount(), 8);
  EXPECT_EQ(c->EdgeCount(0), 3);
  EXPECT_EQ(c->EdgeCount(1), 0);
  EXPECT_EQ(c->EdgeDegree(EdgTopo{-1, 0, 1}), 3);
  EXPECT_TRUE(c->IsEdgeCurved(EdgTopo{-1, 0, 1}));
  EXPECT_FALSE(c->IsEdgeCurved(EdgTopo{-1, 0, 0}));
  EXPECT_EQ(c->GetTypeId(), 1);
  EXPECT_EQ(c->GetKindBit(), 2u);
  EXPECT_EQ(c->GetClassMask(), 128u);
  EXPECT_EQ(c->GetWinding(), -1);
  EXPECT_FALSE(c->HasWinding());
}

struct Polyline {
  DynamicArray<Vec3<float>> points;
  DynamicArray<std::int32_t> pairs;
};

// Storage for exactly n entries, none in use.
template <class T>
bool ReserveExactly(DynamicArray<T>& a, std::int32_t n) {
  // Setting the count back to 0 keeps the storage, so a later append that needs more than n
  // entries shows up as a changed capacity.
  return a.SetCount(n) && a.SetCount(0);
}

TEST(CurvePolyline, CountMatchesWhatIsAppended) {
  auto m = TenPoints();
  struct Row {
    const char* what;
    std::unique_ptr<NurbsCurve> curve;
    int steps;
  };
  std::vector<Row> rows;
  rows.push_back({"open", OpenChain(*m), 8});
  rows.push_back({"closed", ClosedChain(*m), 8});
  rows.push_back({"periodic", PeriodicChain(*m), 4});
  rows.push_back({"open steps 0", OpenChain(*m), 0});
  rows.push_back({"closed steps -3", ClosedChain(*m), -3});
  rows.push_back({"clamped closed segment",
                  Curve(*m, {Spline(*m, 2, {0, 1, 2, 0}, {0, 0, 0, 0.5, 1, 1, 1})}, true), 3});
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::int32_t np = 0, nq = 0;
    // Callers can size their arrays from these counts, so they must match AppendPolyline exactly,
    // also for steps of 0 or below. Unchanged capacities prove that nothing had to grow.
    row.curve->CountPolyline(np, nq, row.steps);
    Polyline out;
    ASSERT_TRUE(ReserveExactly(out.points, np));
    ASSERT_TRUE(ReserveExactly(out.pairs, nq));
    row.curve->AppendPolyline(out.points, out.pairs, row.steps);
    EXPECT_EQ(out.points.GetCount(), np);
    EXPECT_EQ(out.pairs.GetCount(), nq);
    EXPECT_EQ(out.points.GetCapacity(), np);
    EXPECT_EQ(out.pairs.GetCapacity(), nq);
    for (std::int32_t i = 0; i < out.pairs.GetCount(); ++i)
      EXPECT_LT(out.pairs[i], out.points.GetCount());
    // A closed chain ends its last pair on point 0 instead of adding the first point a second
    // time. Without a pair, nq - 1 would index before the array.
    if (row.curve->closed && nq > 0) {
      EXPECT_EQ(out.pairs[nq - 1], 0);
    }
  }
}

TEST(CurvePolyline, PointsAreTheSamplesAndTheLastEnd) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  Polyline out;
  c->AppendPolyline(out.points, out.pairs, 2);
  // Line: its start; cubic: 3 Greville intervals x 2 samples; line: its
  // start; the open end.
  ASSERT_EQ(out.points.GetCount(), 1 + 6 + 1 + 1);
  // Point 0 is the line's start and 1 the cubic's. The first Greville interval runs from 0 to 1/3,
  // so its second sample, point 2, lies at 1/6.
  V3 mid{0, 0, 0};
  c->EvalSegment(mid, 1, 1.0 / 6);
  EXPECT_FLOAT_EQ(out.points[2].x, static_cast<float>(mid.x));
  EXPECT_FLOAT_EQ(out.points[2].y, static_cast<float>(mid.y));
  EXPECT_EQ(out.points[8].x, 5.0f);
  // Nine points in one open run need eight pairs, so 16 indices, the last pair being 7 and 8.
  ASSERT_EQ(out.pairs.GetCount(), 16);
  EXPECT_EQ(out.pairs[14], 7);
  EXPECT_EQ(out.pairs[15], 8);
}

// A closed chain that appends no pair (steps 0 on curved segments) used to
// close an earlier call's pair.
TEST(CurvePolyline, ClosesOnlyOnAPairOfThisCall) {
  auto m = TenPoints();
  auto c = Curve(*m, {Cubic(*m, 0, 1, 2, 3), Cubic(*m, 3, 4, 5, 0)}, true);
  Polyline out;
  // These entries stand for an earlier curve's output in the same arrays. AppendPolyline must
  // neither change them nor take the pair 0-1 for its own.
  out.points.Add(Vec3<float>{9, 9, 9});
  out.points.Add(Vec3<float>{8, 8, 8});
  out.pairs.Add(0);
  out.pairs.Add(1);
  c->AppendPolyline(out.points, out.pairs, 0);
  EXPECT_EQ(out.points.GetCount(), 2);
  ASSERT_EQ(out.pairs.GetCount(), 2);
  EXPECT_EQ(out.pairs[1], 1);
  c->AppendPolyline(out.points, out.pairs, -1);
  EXPECT_EQ(out.pairs[1], 1);
  // With samples the chain closes on its own first point.
  c->AppendPolyline(out.points, out.pairs, 1);
  // Two points were there before, so this chain's first point has index 2. Pairs index the whole
  // array, not the part added by one call.
  EXPECT_EQ(out.pairs[out.pairs.GetCount() - 1], 2);
}

TEST(CurveRect, CornersPerRowAndRefusals) {
  Nurbs model;
  std::unique_ptr<NurbsCurve> c(MakeCenteredRectCurve(&model, 1, 2, 4));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetSegmentCount(), 4);
  EXPECT_TRUE(c->closed);
  // Width 2 and height 4 are full sizes about the origin, so the corners lie at x = ±1 and z = ±2.
  // They belong to no table entry yet, hence index -1.
  const V3 corners[4] = {{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c->segments[i]->GetPoint(0)->Pos(), corners[i]);
    EXPECT_EQ(c->segments[i]->GetPoint(1)->Pos(), corners[(i + 1) % 4]);
    EXPECT_EQ(c->segments[i]->GetPoint(0)->index, -1);
  }
  EXPECT_EQ(c->segments.GetCapacity(), 4);
  EXPECT_EQ(c->box.min, (V3{-1, 0, -2}));
  // The first corner of each row: (-u, -v) along its width and height axes.
  const V3 first[6] = {{0, -2, -1}, {-1, 0, -2}, {1, -2, 0}, {0, -2, 1}, {-1, 0, 2}, {-1, -2, 0}};
  for (int row = 0; row < 6; ++row) {
    std::unique_ptr<NurbsCurve> r(MakeCenteredRectCurve(&model, row, 2, 4));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->segments[0]->GetPoint(0)->Pos(), first[row]) << row;
  }
  // A side of zero or nearly zero and a row past 5 all give null, so callers must check the result
  // before use.
  EXPECT_EQ(MakeCenteredRectCurve(&model, 1, 0, 4), nullptr);
  EXPECT_EQ(MakeCenteredRectCurve(&model, 1, 2, 1e-11), nullptr);
  EXPECT_EQ(MakeCenteredRectCurve(&model, 6, 2, 4), nullptr);
}

}  // namespace
