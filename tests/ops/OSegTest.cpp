/*
 * Checks one offset segment from its source curve to its place in a ring. The early tests follow
 * the data path: Init maps a source curve into a frame, records of distance and parameter are
 * evaluated on it, and MakeOffsetCurve turns both into an offset or refuses. Others probe record
 * interpolation and the cutting of a curve by tangent turn. The ring tests count deleted sources
 * to show who frees what, and the split tests join both halves by cutting a segment whose offset
 * was refused while it sits between two neighbours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/InstanceCounter.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "ops/FindAngleSplitParams.h"
#include "ops/OSeg.h"
#include "ops/OffsetLoopParam.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

constexpr double kPi = 3.14159265358979323846;

// A quarter of the circle of radius r around the origin, from angle a0
// counter-clockwise: one rational quadratic arc.
Seg* QuarterArc(double r, double a0) {
  // The middle control point is start + end, the corner where the two end tangents meet. For r = 2
  // and a0 = 0 that is (2,0), (2,2), (0,2).
  Seg* s = Seg::NewOfKind(2);
  const V3 start{r * std::cos(a0), r * std::sin(a0), 0};
  const V3 end{r * std::cos(a0 + kPi / 2), r * std::sin(a0 + kPi / 2), 0};
  s->InitArc(start, start + end, end);
  s->UpdateBounds();
  return s;
}

// Records at the source's Greville parameters, all at distance d.
void FillVertices(OSeg& o, double d) {
  const Seg& src = *o.source.Get();
  const int n = src.GetUniquePointCount();
  o.vertices.SetCount(n);
  for (int i = 0; i < n; ++i) {
    OIso<double>& v = o.vertices[i];
    // Distance and parameter must be in place before EvalVertex, which works out the rest of the
    // record from them. A line takes its point numbers 0 and 1 as parameters.
    v = OIso<double>{d, src.IsLine() ? double(i) : src.GrevilleParam(i), V3{}, V3{}};
    OffsetLoopParam::EvalVertex(v, src, 0.001);
  }
}

V3 UnitTangent(const Seg& s, double t) {
  V3 d{0, 0, 0};
  s.TangentAt(d, t);
  // The tangent must not vanish at t, since its length is the divisor.
  return d / Length(d);
}

// Each end moves by its own record's distance, so -1 and 3 tilt the line from (0,-1) to (10,3).
// Two zero distances give a copy instead of a computed curve.
TEST(OffsetSegment, StraightOffsetsAreExactOrCopies) {
  struct Case {
    double d0, d1;
    int kind;
    V3 a, b;
  };
  // The left of (0,0)->(10,0) is +y.
  const Case cases[] = {
      {2, 2, OSeg::kComputed, {0, 2, 0}, {10, 2, 0}},
      {-1, 3, OSeg::kComputed, {0, -1, 0}, {10, 3, 0}},
      {0, 0, OSeg::kCopy, {0, 0, 0}, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    OSeg o;
    o.Init(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}), 0, CSys<double>(), 0);
    // Marks the source after Init so that the checks at the end of the loop can tell whether the
    // offset carries the same tags and Id.
    o.source.Get()->tag0 = 0x48;
    o.source.Get()->Id = 7;
    o.source.Get()->tag1 = 9;
    o.vertices.SetCount(2);
    // Point and direction stay zero because EvalVertex is not run here. The expected ends
    // therefore have to come from the source line and the two distances.
    o.vertices[0] = OIso<double>{c.d0, 0, V3{}, V3{}};
    o.vertices[1] = OIso<double>{c.d1, 1, V3{}, V3{}};
    ASSERT_TRUE(o.MakeOffsetCurve(false, 1e-5));
    EXPECT_EQ(o.offsetKind, c.kind);
    const Seg* off = o.offset.Get();
    ASSERT_TRUE(off != nullptr && off->IsLine());
    V3 a{}, b{};
    off->PointAt(a, off->StartParam());
    off->PointAt(b, off->EndParam());
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(off->tag0, 0x48);
    EXPECT_EQ(off->Id, 7);
    EXPECT_EQ(off->tag1, 9);
  }
}

TEST(OffsetSegment, InitMapsIntoTheFrameAndReverses) {
  // Frame with origin (5, 0, 1) and axes turned a quarter about z.
  const CSys<double> frame(V3{0, 1, 0}, V3{-1, 0, 0}, V3{0, 0, 1}, V3{5, 0, 1});
  OSeg o;
  o.Init(new LSeg3<double>(V3{5, 0, 1}, V3{5, 4, 3}), 1, frame, 0);
  EXPECT_EQ(o.reversed, 1);
  V3 a{}, b{};
  o.source.Get()->PointAt(a, o.source.Get()->StartParam());
  o.source.Get()->PointAt(b, o.source.Get()->EndParam());
  // The source end (5,4,3) less the origin is (0,4,2). Measured along the frame's axes (0,1,0),
  // (-1,0,0) and (0,0,1) it becomes (4,0,2), and the reversal makes it the start.
  EXPECT_EQ(a, (V3{4, 0, 2}));
  EXPECT_EQ(b, (V3{0, 0, 0}));
}

TEST(OffsetSegment, CircleOfFourArcsOffsetsOntoTheBiggerCircle) {
  const double r = 3, d = 0.75;
  for (int q = 0; q < 4; ++q) {
    OSeg o;
    o.Init(QuarterArc(r, q * kPi / 2), 0, CSys<double>(), 0);
    // The arc runs counter-clockwise: its left is the centre, so outward is
    // a negative distance.
    FillVertices(o, -d);
    // One invalid record would make MakeOffsetCurve refuse, so the records are checked first.
    for (const OIso<double>& v : o.vertices) EXPECT_TRUE(v.valid);
    ASSERT_TRUE(o.MakeOffsetCurve(false, 1e-5));
    EXPECT_EQ(o.offsetKind, OSeg::kComputed);
    const Seg& off = *o.offset.Get();
    for (int k = 0; k <= 32; ++k) {
      V3 p{};
      // Takes 33 even samples over the offset's own parameter range, so the test does not assume
      // that it equals the source's.
      off.PointAt(p, off.StartParam() + (off.EndParam() - off.StartParam()) * k / 32);
      // The radius must be 3.75 within 3e-9, far tighter than the 1e-5 handed to MakeOffsetCurve.
      EXPECT_NEAR(Length(p), r + d, 1e-9 * r);
      EXPECT_EQ(p.z, 0);
    }
  }
}

// With radius 2 and the centre on the left, a distance of 2.5 lands 0.5 beyond the centre. Every
// record turns invalid, and the refusal must leave no curve and no kind behind.
TEST(OffsetSegment, ArcOffsetPastItsCentreIsInvalid) {
  OSeg o;
  o.Init(QuarterArc(2, 0), 0, CSys<double>(), 0);
  FillVertices(o, 2.5);
  for (const OIso<double>& v : o.vertices) {
    EXPECT_FALSE(v.valid);
    // The offset runs backwards: its tangent opposes the source's.
    EXPECT_NEAR(v.angle, kPi, 1e-7);
  }
  EXPECT_FALSE(o.MakeOffsetCurve(false, 1e-5));
  EXPECT_EQ(o.offset.Get(), nullptr);
  EXPECT_EQ(o.offsetKind, OSeg::kNone);
}

TEST(OffsetSegment, CurveWithFirstTwoDistancesZeroIsCopied) {
  OSeg o;
  o.Init(QuarterArc(2, 0), 0, CSys<double>(), 0);
  FillVertices(o, 0);
  // Only the distance changes and the record is not evaluated again. The first two distances alone
  // must decide that the curve is copied.
  o.vertices[2].dist = 5;  // later distances do not matter
  ASSERT_TRUE(o.MakeOffsetCurve(false, 1e-5));
  EXPECT_EQ(o.offsetKind, OSeg::kCopy);
  const Seg& off = *o.offset.Get();
  const Seg& src = *o.source.Get();
  // Stops on a count mismatch, because the loop reads both curves with the same index. The
  // comparison is on four components, so the weights must match as well.
  ASSERT_EQ(off.GetPointCount(), src.GetPointCount());
  for (int i = 0; i < src.GetPointCount(); ++i) {
    Vec4<double> a{}, b{};
    off.GetControlPointW(a, i);
    src.GetControlPointW(b, i);
    EXPECT_EQ(a, b);
  }
}

TEST(OffsetVertex, EvaluatesNormalTangentAndAngle) {
  // Straight: normal is the left normal, angle 0.
  LSeg3<double> line(V3{1, 1, 0}, V3{1, 5, 2});
  OIso<double> v{3, 0.5, V3{}, V3{}};
  OffsetLoopParam::EvalVertex(v, line, 0.001);
  // The point lies on the source, halfway from (1,1,0) to (1,5,2). The distance 3 is stored in the
  // record but not added to it.
  EXPECT_EQ(v.point, (V3{1, 3, 1}));
  // The normal is taken in the xy plane: the direction (0,4,2) gives (-1,0,0) whatever its z part,
  // while the tangent below keeps z.
  EXPECT_EQ(v.dir, (V3{-1, 0, 0}));
  EXPECT_NEAR(Length(v.tangent - V3{0, 4, 2} / std::sqrt(20.0)), 0, 1e-15);
  EXPECT_EQ(v.angle, 0);
  EXPECT_TRUE(v.valid);

  // No tangent: zero vectors, angle -1, valid.
  LSeg3<double> dot(V3{1, 1, 0}, V3{1, 1, 0});
  OIso<double> z{3, 0.5, V3{}, V3{}};
  OffsetLoopParam::EvalVertex(z, dot, 0.001);
  EXPECT_EQ(z.dir, (V3{0, 0, 0}));
  EXPECT_EQ(z.tangent, (V3{0, 0, 0}));
  EXPECT_EQ(z.angle, -1);
  EXPECT_TRUE(z.valid);
}

TEST(OffsetVertex, InterpolatesAcrossTheSeam) {
  LSeg3<double> line(V3{0, 0, 0}, V3{1, 0, 0});
  const double domain[2] = {0, 1};
  const OIso<double> a{1, 0.875, V3{}, V3{}};
  const OIso<double> b{3, 0.125, V3{}, V3{}};
  struct Case {
    double t;
    bool ok;
    double dist;
  };
  // From 0.875 over the seam to 0.125 is a span of 0.25. At t = 0 half of it is covered, so the
  // distance is 1 + 0.5 * 2 = 2; at 0.9375 a quarter gives 1.5. The value 0.5 lies outside the
  // span.
  const Case cases[] = {{0, true, 2}, {0.9375, true, 1.5}, {0.125, true, 3}, {0.5, false, 0}};
  for (const Case& c : cases) {
    // The odd starting values make a call that reports success without writing its result fail the
    // checks below.
    OIso<double> out{-7, -7, V3{}, V3{}};
    EXPECT_EQ(OffsetLoopParam::InterpolateVertex(out, line, a, b, domain, c.t, 0.001), c.ok) << c.t;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(out.dist, c.dist) << c.t;
      EXPECT_EQ(out.param, c.t);
      EXPECT_EQ(out.dir, (V3{0, 1, 0}));
    }
  }
  // Ordered pair: plain linear interpolation; outside the pair fails.
  OIso<double> out{};
  EXPECT_TRUE(OffsetLoopParam::InterpolateVertex(out, line, b, a, domain, 0.5, 0.001));
  EXPECT_DOUBLE_EQ(out.dist, 2);
  EXPECT_FALSE(OffsetLoopParam::InterpolateVertex(out, line, b, a, domain, 0.9, 0.001));
  // The domain now starts above the first record's parameter 0.125, so the call must fail although
  // 0.5 still lies between the two records.
  const double narrow[2] = {0.2, 1};
  EXPECT_FALSE(OffsetLoopParam::InterpolateVertex(out, line, b, a, narrow, 0.5, 0.001));
}

TEST(AngleSplit, ResultsMeetTheirTurnInsideTheSpan) {
  SObject<Seg> arc(QuarterArc(2, 0.3));
  const double angle = 0.3;
  DynamicArray<double> params;
  // The turn is about 1.5708, and 1.5708 / 0.3 = 5.24 rounds up to six equal turns of about 0.2618
  // each.
  ASSERT_TRUE(FindAngleSplitParams(*arc.Get(), params, angle));
  // A quarter turn in steps of at most 0.3: six sub-arcs, five cuts.
  ASSERT_EQ(params.GetCount(), 5);
  const double step = (kPi / 2) / 6;
  const V3 t0 = UnitTangent(*arc.Get(), arc.Get()->StartParam());
  for (int j = 0; j < params.GetCount(); ++j) {
    const double t = params[j];
    EXPECT_GT(t, arc.Get()->StartParam());
    EXPECT_LT(t, arc.Get()->EndParam());
    // The dot product of unit tangents is the cosine of the turn between them. The test compares
    // turns because equal turns need not be equal parameter steps on a rational arc. The last cut
    // is at about 1.309, still below a quarter turn, so the cosine is unambiguous.
    EXPECT_NEAR(Dot(t0, UnitTangent(*arc.Get(), t)), std::cos((j + 1) * step), 1e-10);
  }
  // Appends; a turn below the angle, and lines, give nothing.
  EXPECT_TRUE(FindAngleSplitParams(*arc.Get(), params, angle));
  EXPECT_EQ(params.GetCount(), 10);
  DynamicArray<double> none;
  // The limit 2.0 exceeds the arc's whole turn of about 1.5708, so no cut is needed and the result
  // is false.
  EXPECT_FALSE(FindAngleSplitParams(*arc.Get(), none, 2.0));
  LSeg3<double> line(V3{0, 0, 0}, V3{1, 0, 0});
  EXPECT_FALSE(FindAngleSplitParams(line, none, 0.1));
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(AngleSplit, InitRefinesTheSource) {
  OSeg o;
  o.Init(QuarterArc(2, 0), 0, CSys<double>(), 0.3);
  // One knot per split parameter, each adding one control point.
  EXPECT_EQ(o.source.Get()->GetPointCount(), 3 + 5);
  OSeg plain;
  // A split angle of 0 turns the refinement off and the arc keeps its three control points.
  plain.Init(QuarterArc(2, 0), 0, CSys<double>(), 0);
  EXPECT_EQ(plain.source.Get()->GetPointCount(), 3);
}

// A source whose deletion is counted: one per OSeg.
struct CountedLine : LSeg3<double>, Counted {};

// Sets the source directly instead of going through Init, so the segment owns this very counted
// object. The Id serves as the label that Walk reports.
OSeg* NewCounted(int id) {
  OSeg* s = new OSeg;
  CountedLine* line = new CountedLine;
  line->Id = id;
  s->source.Set(line);
  return s;
}

int IdOf(const OSeg::Link& l) {
  return l.Get()->source.Get()->Id;
}

// Walks the ring from head: every link pair agrees; the ids in order.
std::vector<int> Walk(const OSeg::Link& head) {
  // Suits closed rings only, as an open end has no next segment to read. The body runs before the
  // test because the walk starts at head, and the cap of 1000 ends a walk that never gets back
  // there.
  std::vector<int> ids;
  OSeg::Link at = head;
  do {
    OSeg* s = at.Get();
    EXPECT_TRUE(s->next.Get()->prev == at);
    ids.push_back(IdOf(at));
    at = s->next;
  } while (!(at == head) && ids.size() < 1000);
  return ids;
}

OSeg::Link RingOfOne(OSeg* s) {
  OSeg::Link head = OSeg::Hold(s);
  // Both neighbours are the segment itself, so the ring is closed from the start and insertions
  // keep it closed. Without these two lines the result is an open chain.
  s->prev = head;
  s->next = head;
  return head;
}

TEST(OffsetRing, InsertUnlinkAndFree) {
  Counted::Reset();
  {
    OSeg::Link head = RingOfOne(NewCounted(0));
    OSeg::Link last = head;
    for (int i = 1; i < 4; ++i) last = OSeg::InsertAfter(last, NewCounted(i));
    EXPECT_EQ(Walk(head), (std::vector<int>{0, 1, 2, 3}));
    // In a ring, the place before the head is the end of the walk, so 9 comes last.
    OSeg::InsertBefore(head, NewCounted(9));
    EXPECT_EQ(Walk(head), (std::vector<int>{0, 1, 2, 3, 9}));
    OSeg::Link second = head.Get()->next;
    OSeg::Unlink(second);
    // Unlinking deletes the segment, and a link that named it stays usable but reads as null.
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(Walk(head), (std::vector<int>{0, 2, 3, 9}));
    // Any member takes the ring with it.
    OSeg::Link third = head.Get()->next.Get()->next;
    OSeg::DeleteRing(third);
    EXPECT_EQ(head.Get(), nullptr);
    EXPECT_EQ(Counted::live, 0);
    // One segment went with Unlink and the remaining four with the ring.
    EXPECT_EQ(Counted::destroyed, 5);
  }
  // The only segment removed: the head's block is empty.
  OSeg::Link head = RingOfOne(NewCounted(0));
  OSeg::Unlink(head);
  EXPECT_EQ(head.Get(), nullptr);
  EXPECT_EQ(Counted::live, 0);
}

TEST(OffsetRing, OpenChainFreesBothSides) {
  Counted::Reset();
  // The neighbours are left unset here, so both ends of the chain stay null and deletion from the
  // middle has to run in both directions.
  OSeg::Link head = OSeg::Hold(NewCounted(0));
  OSeg::Link last = head;
  for (int i = 1; i < 5; ++i) last = OSeg::InsertAfter(last, NewCounted(i));
  EXPECT_EQ(head.Get()->prev.Get(), nullptr);
  EXPECT_EQ(last.Get()->next.Get(), nullptr);
  OSeg::Link middle = head.Get()->next.Get()->next;
  OSeg::DeleteRing(middle);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed, 5);
}

// Each segment holds a link to the next, so freeing them by nested destructors could need a stack
// frame per segment. The count is large enough to make such nesting show.
TEST(OffsetRing, LongRingFreesWithoutRecursion) {
  Counted::Reset();
  constexpr int kCount = 100000;
  OSeg::Link head = RingOfOne(NewCounted(0));
  OSeg::Link last = head;
  for (int i = 1; i < kCount; ++i) last = OSeg::InsertAfter(last, NewCounted(i));
  last = OSeg::Link();
  EXPECT_EQ(Counted::live, kCount);
  OSeg::DeleteRing(head);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed, kCount);
}

// A ring X, s, Y around the segment s; the link that holds s.
OSeg::Link RingAround(OSeg* s, OSeg::Link& head) {
  // The neighbours' Ids 100 and 101 make them easy to tell from whatever takes the place of s.
  head = RingOfOne(NewCounted(100));
  OSeg::Link mid = OSeg::InsertAfter(head, s);
  OSeg::InsertAfter(mid, NewCounted(101));
  return mid;
}

TEST(OffsetSplit, InvalidMiddleLeavesTwoOffsetPieces) {
  Counted::Reset();
  // A hairpin turning left: its apex is far tighter than the distance, its
  // two arms nearly straight.
  DynamicArray<Vec3<double>> pts;
  pts.Add(V3{-10, 0, 0});
  pts.Add(V3{0, 0, 0});
  pts.Add(V3{-10, 1, 0});
  OSeg* hair = new OSeg;
  // Taken as control points of one quadratic, these give a radius of about 0.025 at the apex (-5,
  // 0.25) and about 200 at the first end, against a distance of 0.3.
  hair->Init(NSeg3<double>::FromPoints(pts, nullptr, 2, false), 0, CSys<double>(), 0);
  const double d = 0.3;
  FillVertices(*hair, d);
  ASSERT_TRUE(hair->vertices[0].valid);
  ASSERT_FALSE(hair->vertices[1].valid);
  ASSERT_TRUE(hair->vertices[2].valid);
  ASSERT_FALSE(hair->MakeOffsetCurve(false, 1e-5));
  // Copied before the split, since the checks below need the uncut curve's parameter range.
  SObject<Seg> parent(hair->source.Get()->Clone());

  OSeg::Link head;
  OSeg::Link link = RingAround(hair, head);
  // The call moves link to the first remaining piece and returns the last one.
  OSeg::Link last = OSeg::SplitAtCuts(link, false, 1e-5);
  EXPECT_EQ(Walk(head), (std::vector<int>{100, -1, -1, 101}));
  EXPECT_TRUE(link == head.Get()->next);
  EXPECT_TRUE(last == head.Get()->next.Get()->next);
  for (OSeg* piece : {link.Get(), last.Get()}) {
    ASSERT_NE(piece->offset.Get(), nullptr);
    EXPECT_EQ(piece->offsetKind, OSeg::kComputed);
    const Seg& src = *piece->source.Get();
    // The pieces keep the parent's parameters rather than starting again from zero, so the ranges
    // can be compared directly.
    EXPECT_GE(src.StartParam(), parent.Get()->StartParam());
    EXPECT_LE(src.EndParam(), parent.Get()->EndParam());
    for (const OIso<double>& v : piece->vertices) {
      EXPECT_TRUE(v.valid);
      EXPECT_NEAR(v.dist, d, 1e-12);
    }
    // Each offset end lies at d to the left of the source end.
    for (double t : {src.StartParam(), src.EndParam()}) {
      OIso<double> v{d, t, V3{}, V3{}};
      OffsetLoopParam::EvalVertex(v, src, 0.001);
      V3 p{};
      const Seg& off = *piece->offset.Get();
      // Ends are matched start to start and end to end, because the offset may have a parameter
      // range of its own.
      off.PointAt(p, t == src.StartParam() ? off.StartParam() : off.EndParam());
      EXPECT_NEAR(Length(p - (v.point + d * v.dir)), 0, 1e-6);
    }
  }
  // The first piece leaves its valid stretch, the second enters one.
  EXPECT_EQ(link.Get()->source.Get()->StartParam(), parent.Get()->StartParam());
  EXPECT_EQ(last.Get()->source.Get()->EndParam(), parent.Get()->EndParam());
  OSeg::DeleteRing(head);
  // Only the two neighbours have counted sources, so this count covers them and not the pieces.
  EXPECT_EQ(Counted::live, 0);
}

TEST(OffsetSplit, AllInvalidRemovesTheSegment) {
  Counted::Reset();
  OSeg* arc = new OSeg;
  arc->Init(QuarterArc(2, 0), 0, CSys<double>(), 0);
  FillVertices(*arc, 2.5);
  ASSERT_FALSE(arc->MakeOffsetCurve(false, 1e-5));
  OSeg::Link head;
  OSeg::Link link = RingAround(arc, head);
  OSeg::Link last = OSeg::SplitAtCuts(link, false, 1e-5);
  EXPECT_EQ(Walk(head), (std::vector<int>{100, 101}));
  // With nothing left of the segment, both the link and the result fall back to the segment before
  // it.
  EXPECT_TRUE(link == head);
  EXPECT_TRUE(last == head);

  // Alone in its ring: the link stays, empty.
  OSeg* lone = new OSeg;
  lone->Init(QuarterArc(2, 0), 0, CSys<double>(), 0);
  FillVertices(*lone, 2.5);
  OSeg::Link only = RingOfOne(lone);
  // A second link to the same segment, kept to show that the split leaves the first one where it
  // was.
  OSeg::Link kept = only;
  OSeg::SplitAtCuts(only, false, 1e-5);
  EXPECT_TRUE(only == kept);
  EXPECT_EQ(only.Get(), nullptr);
  OSeg::DeleteRing(head);
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace
