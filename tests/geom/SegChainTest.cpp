/*
 * Exercises 3D segments (lines, B-splines, rational curves) and the chains they form. Segments
 * touch through point references: a joint is linked when the end of one and the start of the next
 * carry the same kind, index and uv range. Numbering, relinking, splitting and merging all rewrite
 * those references, so most tests compare them as text through Ids and check the shape separately
 * by sampling. Splits draw new indices from a counter that the caller passes in and that runs on
 * between calls. Segments are handed to a chain as raw pointers and are not deleted by the tests
 * afterwards.
 */
#include "geom/SegChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/SplineFixture.h"

namespace {

using Chain = Container<Seg3<double>>;

// A line between two references {kind, index} at the given positions.
LSeg3<double>* Line(V3 a, V3 b, int ia = -1, int ib = -1) {
  // An index of -1 means a free reference that names no model point. The kind is left at the
  // constructor's -1, which is why the expected texts contain entries such as "-1:7".
  auto* l = new LSeg3<double>(a, b);
  l->start.index = ia;
  l->end.index = ib;
  return l;
}

// "kind:index" of every reference of every segment, segments split by "|".
std::string Ids(const Chain& chain) {
  std::string out;
  for (const Seg3<double>* s : chain) {
    if (!out.empty()) out += " | ";
    for (int i = 0; i < s->GetPointCount(); ++i) {
      const PRef<double>* r = s->GetPoint(i);
      out += (i ? " " : "") + std::to_string(r->kind) + ":" + std::to_string(r->index);
    }
  }
  return out;
}

// The tolerance applies to each coordinate, not to the distance; a tolerance of 0 asks for equal
// values.
void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The pieces of out from first on trace the source over its range.
void ExpectSameCurve(const Seg3<double>& src, const Chain& out, int first) {
  // t0 is the source parameter at which the current piece begins. Pieces are matched by running
  // length, so a piece may have a range that starts elsewhere, but its length must agree with the
  // stretch of source it covers.
  double t0 = src.StartParam();
  for (int i = first; i < out.GetCount(); ++i) {
    const Seg3<double>& piece = *out[i];
    const double len = piece.EndParam() - piece.StartParam();
    for (int k = 0; k <= 8; ++k) {
      const double u = piece.StartParam() + len * k / 8;
      double t = t0 + (u - piece.StartParam());
      // A parameter beyond the end is taken back by one range length: over [0, 1], t = 1.1 reads
      // the source at 0.1. That is the same point just for a source that closes on itself.
      if (t > src.EndParam()) t -= src.EndParam() - src.StartParam();
      ExpectNear(At(piece, u), At(src, t), 1e-9);
    }
    t0 += len;
  }
}

// Periodic cubic over four distinct points with uneven spans, range
// [0.25, 1.25]: the Greville parameter of point 1 and the peak of point 0
// fall before the start.
Spline ShiftedPeriodic() {
  // Knots 3 and 7 bound the range, and the others repeat with period 1, as -0.65 and 0.35 do. The
  // last three points repeat the first three, as a periodic cubic needs.
  return Spline("uneven", 3, {-0.65, -0.25, 0.05, 0.25, 0.35, 0.75, 1.05, 1.25, 1.35, 1.75, 2.05},
                {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
}

}  // namespace

TEST(SegChain, NewOfKindGivesEmptySegments) {
  for (int kind : {0, 1, 2}) {
    std::unique_ptr<Seg3<double>> s(Seg3<double>::NewOfKind(kind));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), kind);
    EXPECT_EQ(s->tag0, 0);
    EXPECT_EQ(s->Id, -1);
    EXPECT_EQ(s->tag1, -1);
    EXPECT_FALSE(s->box.IsValid());
    EXPECT_EQ(s->bubble.kind, -1);
    // A line has its two references from the start, both free and at the origin. The spline kinds
    // begin with no points and no knots, and degree -1 marks the knots as unset.
    if (kind == 0) {
      ASSERT_EQ(s->GetPointCount(), 2);
      for (int i = 0; i < 2; ++i) {
        const PRef<double>* r = s->GetPoint(i);
        EXPECT_EQ(r->kind, -1);
        EXPECT_EQ(r->index, -1);
        EXPECT_EQ(r->uvFirst, -1);
        EXPECT_EQ(r->uvCount, 0);
        ExpectNear(r->Pos(), {0, 0, 0}, 0);
      }
    } else {
      EXPECT_EQ(s->GetPointCount(), 0);
      EXPECT_EQ(s->GetKnots()->GetCount(), 0);
      EXPECT_EQ(s->GetKnots()->degree, -1);
    }
  }
  // Kinds outside 0 to 2 give null, so a caller with an unchecked kind must test the result.
  EXPECT_EQ(Seg3<double>::NewOfKind(3), nullptr);
  EXPECT_EQ(Seg3<double>::NewOfKind(-1), nullptr);
}

TEST(SegChain, NumberingLinksJointsBeforeNumbering) {
  struct Case {
    bool closed;
    std::string ids;
    int next;
  };
  // Three lines have six free ends. Linking first makes each joint draw one number: four for the
  // open chain, three for the closed one, whose last end shares number 0 with the first start.
  for (const Case& c : {Case{false, "3:0 3:1 | 3:1 3:2 | 3:2 3:3", 4},
                        Case{true, "3:0 3:1 | 3:1 3:2 | 3:2 3:0", 3}}) {
    Chain chain;
    chain.Append(Line({0, 0, 0}, {1, 0, 0}));
    chain.Append(Line({1, 0, 0}, {1, 1, 0}));
    chain.Append(Line({1, 1, 0}, {0, 0, 0}));
    NewPntCnt counter;
    NumberChainPoints(counter, chain, c.closed);
    EXPECT_EQ(Ids(chain), c.ids) << c.closed;
    EXPECT_EQ(counter.count, c.next);
    EXPECT_TRUE(ChainIsLinked(chain, c.closed));
  }
  // Points that have an index keep it; the counter is not asked for them.
  Chain chain;
  chain.Append(Line({0, 0, 0}, {1, 0, 0}, 7, -1));
  chain.Append(Line({1, 0, 0}, {1, 1, 0}, -1, 9));
  NewPntCnt counter;
  NumberChainPoints(counter, chain, false);
  // The joint was free on both sides, so it alone takes number 0 and kind 3. The outer points keep
  // index and kind.
  EXPECT_EQ(Ids(chain), "-1:7 3:0 | 3:0 -1:9");
}

TEST(SegChain, LinkEndsAndRelink) {
  struct Case {
    int e, s;  // indices of a's end and b's start
    bool changed;
    int e2, s2;  // afterwards
  };
  // A side with an index gives it to a free one, and with two different indices the first
  // segment's end wins, so 4 and 5 become 4 and 4. The result reports whether anything changed;
  // two free ends stay free and count as no change.
  for (const Case& c : {Case{-1, -1, false, -1, -1}, Case{-1, 4, true, 4, 4},
                        Case{4, 4, false, 4, 4}, Case{4, 5, true, 4, 4}}) {
    std::unique_ptr<LSeg3<double>> a(Line({0, 0, 0}, {1, 0, 0}, 1, c.e));
    std::unique_ptr<LSeg3<double>> b(Line({1, 0, 0}, {2, 0, 0}, c.s, 2));
    EXPECT_EQ(Seg3<double>::LinkEnds(*a, *b), c.changed) << c.e << " " << c.s;
    EXPECT_EQ(a->end.index, c.e2);
    EXPECT_EQ(b->start.index, c.s2);
  }

  for (bool closed : {false, true}) {
    Chain chain;
    chain.Append(Line({0, 0, 0}, {1, 0, 0}, 0, 1));
    chain.Append(Line({1, 0, 0}, {1, 1, 0}, 5, 2));
    chain.Append(Line({1, 1, 0}, {0, 0, 0}, 6, 3));
    EXPECT_FALSE(ChainIsLinked(chain, closed));
    // Each start takes over the previous end: 5 becomes 1 and 6 becomes 2. When closed, the first
    // start 0 also takes the last end 3.
    RelinkChainEnds(chain, closed);
    EXPECT_EQ(Ids(chain),
              closed ? "-1:3 -1:1 | -1:1 -1:2 | -1:2 -1:3" : "-1:0 -1:1 | -1:1 -1:2 | -1:2 -1:3");
    EXPECT_TRUE(ChainIsLinked(chain, closed));
  }
}

// A link makes two ends one model point; the kept middle of a quarter arc
// (end weights other than 1) stays on its circle whichever side gives the
// point, and keeps its weights.
TEST(SegChain, LinksKeepEachSegmentsOwnWeight) {
  constexpr double kR = 5;
  NSeg3<double> arc;
  // The middle argument is the corner where the end tangents meet, not a point of the arc: its
  // distance from the origin is about 7.07, not 5.
  arc.InitArc({kR, 0, 0}, {kR, kR, 0}, {0, kR, 0});
  const double t0 = arc.StartParam() + 0.25 * (arc.EndParam() - arc.StartParam());
  const double t1 = arc.StartParam() + 0.75 * (arc.EndParam() - arc.StartParam());
  for (bool arcFirst : {false, true}) {
    std::unique_ptr<Seg3<double>> piece(arc.SubSegment(nullptr, nullptr, t0, t1, 1e-10));
    ASSERT_NE(piece, nullptr);
    const int n = piece->GetPointCount();
    // These checks guard the test itself: with end weights of 1, a link that copied the line's
    // weight would go unnoticed.
    ASSERT_NE(piece->GetWeight(0), 1.0);
    ASSERT_NE(piece->GetWeight(n - 1), 1.0);
    std::vector<double> weights;
    for (int i = 0; i < n; ++i) weights.push_back(piece->GetWeight(i));
    const V3 joint = arcFirst ? At(*piece, piece->EndParam()) : At(*piece, piece->StartParam());
    // Just the line has an index here, so point 8 passes to the arc piece in both argument orders.
    // The line ends exactly on the piece, so taking over its position moves nothing.
    std::unique_ptr<LSeg3<double>> line(arcFirst ? Line(joint, {0, 0, 0}, 8, 2)
                                                 : Line({0, 0, 0}, joint, 1, 8));
    EXPECT_TRUE(arcFirst ? Seg3<double>::LinkEnds(*piece, *line)
                         : Seg3<double>::LinkEnds(*line, *piece));
    EXPECT_EQ(piece->GetPoint(arcFirst ? n - 1 : 0)->index, 8);
    for (int i = 0; i < n; ++i) EXPECT_EQ(piece->GetWeight(i), weights[i]) << i;
    // A rational curve's shape depends on its weights, so a changed end weight would pull the
    // samples off the circle of radius 5.
    for (int k = 0; k <= 16; ++k) {
      const double t = piece->StartParam() + (piece->EndParam() - piece->StartParam()) * k / 16;
      EXPECT_NEAR(Length(At(*piece, t)), kR, 1e-12) << arcFirst << " " << t;
    }
  }
}

TEST(SegChain, LinkedNeedsEqualKindIndexAndUvRange) {
  Chain chain;
  chain.Append(Line({0, 0, 0}, {1, 0, 0}, 0, 1));
  chain.Append(Line({1, 0, 0}, {2, 0, 0}, 1, 2));
  EXPECT_TRUE(ChainIsLinked(chain, false));
  // Closed also compares the last end, 2, with the first start, 0.
  EXPECT_FALSE(ChainIsLinked(chain, true));
  static_cast<LSeg3<double>*>(chain[1])->start.uvFirst = 3;
  static_cast<LSeg3<double>*>(chain[1])->start.uvCount = 1;
  // Kind and index still agree at the joint; the differing uv range alone breaks the link.
  EXPECT_FALSE(ChainIsLinked(chain, false));
  EXPECT_TRUE(ChainIsLinked(Chain(), true));

  // A single periodic segment is linked when its wrapped points are copies.
  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  Chain one;
  one.Append(periodic.release());
  NewPntCnt counter;
  one[0]->NumberFreePoints(counter);
  EXPECT_EQ(counter.count, 6);
  EXPECT_TRUE(ChainIsLinked(one, true));
  // With six distinct points, reference 7 repeats reference 1. Changing one of the two copies
  // makes them differ and so breaks the loop.
  one[0]->GetPointRef(7)->uvFirst = 0;
  EXPECT_FALSE(ChainIsLinked(one, true));
}

TEST(SegChain, LoopPointCount) {
  LSeg3<double> line({0, 0, 0}, {1, 0, 0});
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  EXPECT_EQ(line.LoopPointCount(false), 1);
  EXPECT_EQ(line.LoopPointCount(true), 2);
  // False leaves out an open segment's last point, which the next segment of a chain starts with,
  // so 7 points count as 6. A periodic segment counts its distinct points either way.
  EXPECT_EQ(cubic->LoopPointCount(false), 6);
  EXPECT_EQ(cubic->LoopPointCount(true), 7);
  EXPECT_EQ(periodic->LoopPointCount(false), 6);
  EXPECT_EQ(periodic->LoopPointCount(true), 6);
}

TEST(SegChain, FrameRoundTrip) {
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  std::vector<V3> before;
  for (const PntPos<double>& r : cubic->points) before.push_back(r.pos);
  const CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, -2, 3});
  cubic->ToLocal(frame, false);
  // The first point is the world origin. Less the frame's origin it is (-5, 2, -3), and its
  // products with the three axes give 2, 5 and -3.
  ExpectNear(cubic->points[0].pos, {2, 5, -3});
  cubic->Transform(frame);
  for (int i = 0; i < cubic->GetPointCount(); ++i) ExpectNear(cubic->points[i].pos, before[i]);
  EXPECT_TRUE(cubic->box.IsValid());
  // The flag flattens the result onto the frame's XY plane by setting z to 0, so Transform could
  // not restore the old points after this call.
  cubic->ToLocal(frame, true);
  for (int i = 0; i < cubic->GetPointCount(); ++i) EXPECT_EQ(cubic->points[i].pos.z, 0);
}

TEST(SegChain, GrevilleAndPeakParams) {
  LSeg3<double> line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(line.GrevilleParam(0), 0);
  EXPECT_EQ(line.GrevilleParam(1), 1);
  EXPECT_EQ(line.PeakParam(0), 0);
  EXPECT_EQ(line.PeakParam(1), 1);
  auto bezier = MakeBSeg(ClampedFixtures()[2]);
  const double third = 1.0 / 3;
  const double expected[4] = {0, third, 2 * third, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bezier->GrevilleParam(i), expected[i], 1e-15) << i;

  // Ends of a clamped segment without search; inner points where their
  // basis function is largest.
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  const BKnot<double>& k = cubic->knots;
  EXPECT_EQ(cubic->PeakParam(0), 0);
  EXPECT_EQ(cubic->PeakParam(6), 1);
  for (int i = 1; i < 6; ++i) {
    const double t = cubic->PeakParam(i);
    // The peak is checked by brute force: none of 401 evenly spaced samples may exceed the value
    // at the returned parameter.
    const double top = BKnot<double>::BasisValue(i, k, t);
    for (int s = 0; s <= 400; ++s)
      EXPECT_LE(BKnot<double>::BasisValue(i, k, s / 400.0), top + 1e-12) << i << " " << s;
  }
  // A clamped cubic over [1, 3]: the abscissae are knot averages and the
  // end points peak at the range ends.
  auto moved = MakeBSeg(
      Spline("moved", 3, {1, 1, 1, 1, 3, 3, 3, 3}, {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {3, 0, 2}}));
  // Each value averages three inner knots: point 1 has (1 + 1 + 3) / 3 = 5 / 3 and point 2 has (1
  // + 3 + 3) / 3 = 7 / 3. A range that does not start at 0 exposes code that assumes [0, 1].
  const double movedWant[4] = {1, 5.0 / 3, 7.0 / 3, 3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(moved->GrevilleParam(i), movedWant[i], 1e-15) << i;
  EXPECT_EQ(moved->PeakParam(0), 1);
  EXPECT_EQ(moved->PeakParam(3), 3);

  // Degree 1: the hat's top is the knot between its two spans.
  auto hat = MakeBSeg(ClampedFixtures()[0]);
  EXPECT_DOUBLE_EQ(hat->PeakParam(1), 0.4);
}

TEST(SegChain, BasisValuesPartitionUnity) {
  for (const Spline& s : ClampedFixtures()) {
    // The samples stop before the range end; the last one, j = 49, lies at 0.98 of it.
    for (int j = 0; j < 50; ++j) {
      const double t = s.Start() + (s.End() - s.Start()) * j / 50;
      double sum = 0;
      for (int i = 0; i < s.pts.GetCount(); ++i) sum += BKnot<double>::BasisValue(i, s.knots, t);
      EXPECT_NEAR(sum, 1, 1e-12) << s.name << " " << t;
    }
    // An index before the first or past the last point gives 0 instead of reading outside the
    // knots.
    EXPECT_EQ(BKnot<double>::BasisValue(-1, s.knots, 0.5), 0);
    EXPECT_EQ(BKnot<double>::BasisValue(s.pts.GetCount(), s.knots, 0.5), 0);
  }
}

TEST(SegChain, PeriodicParamsStayInAMovedRange) {
  Spline s = ShiftedPeriodic();
  auto seg = MakeBSeg(s);
  ASSERT_TRUE(seg->IsPeriodic());
  const double a = seg->StartParam(), b = seg->EndParam();
  ASSERT_DOUBLE_EQ(a, 0.25);
  for (int i = 0; i < seg->GetPointCount(); ++i) {
    for (double t : {seg->GrevilleParam(i), seg->PeakParam(i)}) {
      EXPECT_GE(t, a) << i;
      EXPECT_LE(t, b) << i;
    }
  }
  // Taken on by one period from before the start.
  EXPECT_NEAR(seg->GrevilleParam(1), 1 + 0.65 / 3, 1e-12);
  DynamicArray<double> samples;
  s.knots.SpanSamples(samples, 3, true, 0);
  // Four spans between 0.25 and 1.25 with three samples each, and one more, make 13.
  EXPECT_EQ(samples.GetCount(), 13);
  for (double t : samples) {
    EXPECT_GE(t, a);
    EXPECT_LE(t, b);
  }
}

TEST(SegChain, SplitByLengthOneClonesOrOpens) {
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  cubic->points[0].index = 4;
  cubic->tag1 = 9;
  Chain out;
  out.Append(Line({0, 0, 0}, {1, 0, 0}));
  NewPntCnt counter;
  // The chain already holds a line, so the interval of new segments starts at 1. One piece of an
  // open segment creates no joint and draws no number; index and tag are copied, while the indexed
  // reference becomes kind 0.
  Interval r = SplitByLength<double>(*cubic, out, counter, 1, 4);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(out[1]->GetPoint(0)->kind, 0);
  EXPECT_EQ(out[1]->GetPoint(0)->index, 4);
  EXPECT_EQ(out[1]->tag1, 9);
  ExpectSameCurve(*cubic, out, 1);

  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  Chain opened;
  // Opening the loop needs a point where it is cut. The counter still stands at 0, so both ends of
  // the piece get that one number and kind 3.
  r = SplitByLength<double>(*periodic, opened, counter, 1, 4);
  ASSERT_EQ(r.count, 1);
  const Seg3<double>& piece = *opened[0];
  EXPECT_FALSE(piece.IsPeriodic());
  EXPECT_EQ(piece.GetDegree(), 3);
  EXPECT_EQ(piece.GetPoint(0)->index, 0);
  EXPECT_EQ(piece.GetPoint(0)->kind, 3);
  EXPECT_EQ(piece.GetPoint(piece.GetPointCount() - 1)->index, 0);
  EXPECT_EQ(counter.count, 1);
  ExpectSameCurve(*periodic, opened, 0);
}

TEST(SegChain, SplitByLengthPiecesHaveEqualLength) {
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  Chain out;
  NewPntCnt counter;
  Interval r = SplitByLength<double>(*cubic, out, counter, 3, 2);
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(out.GetCapacity(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i]->Length(), cubic->Length() / 3, 1e-6);
  // Three pieces have two inner joints, and just these draw numbers; the outer ends stay as they
  // were in the source.
  EXPECT_EQ(counter.count, 2);
  EXPECT_TRUE(ChainIsLinked(out, false));
  ExpectSameCurve(*cubic, out, 0);
}

TEST(SegChain, SplitAtParams) {
  // A cubic at one parameter: two cubics sharing one new point.
  auto cubic = MakeBSeg(ClampedFixtures()[3]);
  cubic->points[6].index = 2;
  Chain out;
  NewPntCnt counter;
  counter.count = 10;
  DynamicArray<double> at;
  at.Add(0.6);
  Interval r = cubic->SplitAtParams(out, counter, at, 4);
  // One cut makes two pieces of an open segment. The counter was set to 10, so the joint becomes
  // point 10 on both sides and the counter moves on to 11.
  ASSERT_EQ(r.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(out[i]->GetKind(), 1);
    EXPECT_EQ(out[i]->GetDegree(), 3);
  }
  const PRef<double>* e = out[0]->GetPoint(out[0]->GetPointCount() - 1);
  const PRef<double>* s = out[1]->GetPoint(0);
  EXPECT_EQ(e->kind, 3);
  EXPECT_EQ(e->index, 10);
  EXPECT_EQ(s->kind, 3);
  EXPECT_EQ(s->index, 10);
  EXPECT_EQ(counter.count, 11);
  // Indexed references copied from the source become kind 0.
  EXPECT_EQ(out[1]->GetPoint(out[1]->GetPointCount() - 1)->kind, 0);
  ExpectSameCurve(*cubic, out, 0);
  EXPECT_EQ(cubic->GetPointCount(), 7);

  // A two-point segment: lines through new points.
  LSeg3<double> line({0, 0, 0}, {4, 0, 0});
  Chain lines;
  at.Add(0.75);
  r = line.SplitAtParams(lines, counter, at, 4);
  ASSERT_EQ(r.count, 3);
  for (const Seg3<double>* l : lines) EXPECT_TRUE(l->IsLine());
  // The parameters 0.6 and 0.75 lie at x = 2.4 and x = 3 on a line of length 4. The counter runs
  // on from the cubic, so the new points are 11 and 12, and the free outer ends remain free.
  EXPECT_EQ(Ids(lines), "-1:-1 3:11 | 3:11 3:12 | 3:12 -1:-1");
  ExpectNear(lines[1]->GetPoint(0)->Pos(), {2.4, 0, 0});
  ExpectNear(lines[2]->GetPoint(0)->Pos(), {3, 0, 0});
}

TEST(SegChain, SplitAtParamsClosesPeriodicAndClosedSegments) {
  // A periodic cubic cut twice: two clamped pieces, one joint between them
  // and one where the period closed.
  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  NewPntCnt counter;
  DynamicArray<double> at;
  at.Add(0.3);
  at.Add(0.7);
  Chain out;
  Interval r = periodic->SplitAtParams(out, counter, at, 4);
  // A periodic segment has no ends of its own, so two cuts give two pieces, not three. The second
  // runs from 0.7 across the period's end to 1.3.
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(counter.count, 2);
  for (const Seg3<double>* piece : out) EXPECT_FALSE(piece->IsPeriodic());
  EXPECT_DOUBLE_EQ(out[0]->StartParam(), 0.3);
  EXPECT_DOUBLE_EQ(out[0]->EndParam(), 0.7);
  EXPECT_DOUBLE_EQ(out[1]->EndParam(), 1.3);
  EXPECT_TRUE(ChainIsLinked(out, true));
  // The joint between the pieces is numbered first and takes 0; the closing joint follows with 1.
  EXPECT_EQ(out[0]->GetPoint(0)->index, 1);
  EXPECT_EQ(out[1]->GetPoint(0)->index, 0);
  for (const Seg3<double>* piece : out) {
    for (int k = 0; k <= 8; ++k) {
      const double u = piece->StartParam() + (piece->EndParam() - piece->StartParam()) * k / 8;
      ExpectNear(At(*piece, u), At(*periodic, u > 1 ? u - 1 : u), 1e-9);
    }
  }

  // A closed clamped segment: its ends become one new point too.
  Spline loop("loop", 2, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}});
  auto closed = MakeBSeg(loop);
  // Both ends name the same model point, 5. The split replaces it: the cut takes number 0 and the
  // common end number 1, which is why the first text entry below is "3:1".
  closed->points[0].index = closed->points[3].index = 5;
  ASSERT_TRUE(closed->IsClosed());
  Chain pieces;
  at.Clear();
  at.Add(0.25);
  counter.Reset();
  r = closed->SplitAtParams(pieces, counter, at, 4);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(Ids(pieces).substr(0, 3), "3:1");
  EXPECT_TRUE(ChainIsLinked(pieces, true));
  ExpectSameCurve(*closed, pieces, 0);
}

TEST(SegChain, WithoutPoints) {
  // Clamped quadratic with its points 0, 1, 2 named 5, 6, 7.
  auto quad = MakeBSeg(Spline("q", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  for (int i = 0; i < 3; ++i) quad->points[i].index = 5 + i;
  DynamicArray<std::uint8_t> flags(8);
  for (auto& f : flags) f = 0;
  // The flag table is looked up by model point index, not by position in the segment, so entry 6
  // removes the middle point. Two points remain, and the degree falls from 2 to 1 to fit them.
  flags[6] = 1;
  std::unique_ptr<Seg3<double>> two(quad->WithoutPoints(flags));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetKind(), 1);
  EXPECT_EQ(two->GetPointCount(), 2);
  EXPECT_EQ(two->GetDegree(), 1);
  EXPECT_EQ(two->GetPoint(1)->index, 7);
  flags[5] = 1;
  // With 5 flagged as well a single point is left, which cannot form a segment, so the result is
  // null.
  EXPECT_EQ(quad->WithoutPoints(flags), nullptr);

  // Free references and indices past the table are never flagged: no read
  // before or past the table.
  quad->points[0].index = -1;
  quad->points[2].index = 8;
  flags[5] = 0;
  two.reset(quad->WithoutPoints(flags));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetPoint(0)->index, -1);

  // A periodic segment keeps at least three distinct points.
  auto periodic = MakeBSeg(PeriodicFixtures()[1]);
  // The wrapped references get the same indices as the points they repeat, so one flag removes
  // both copies.
  for (int i = 0; i < periodic->GetPointCount(); ++i) periodic->points[i].index = i % 6;
  DynamicArray<std::uint8_t> drop(6);
  for (auto& f : drop) f = 0;
  drop[1] = drop[4] = 1;
  std::unique_ptr<Seg3<double>> fewer(periodic->WithoutPoints(drop));
  ASSERT_NE(fewer, nullptr);
  EXPECT_TRUE(fewer->IsPeriodic());
  // Points 0, 2, 3 and 5 remain, and three wrapped copies make 7 references; reference 4 is point
  // 0 again. Removing 2 and 3 too leaves two distinct points, which is refused below.
  EXPECT_EQ(fewer->GetPointCount(), 7);
  EXPECT_EQ(fewer->GetPoint(4)->index, 0);
  drop[2] = drop[3] = 1;
  EXPECT_EQ(periodic->WithoutPoints(drop), nullptr);
}

TEST(SegChain, MergeCollinearLines) {
  // Three collinear lines of an open chain, joints 1 and 2.
  auto chain = [] {
    Chain c;
    c.Append(Line({0, 0, 0}, {1, 0, 0}, 0, 1));
    c.Append(Line({1, 0, 0}, {2, 0, 0}, 1, 2));
    c.Append(Line({2, 0, 0}, {3, 0, 0}, 2, 3));
    return c;
  }();
  struct Case {
    std::int32_t selected;  // point whose flag has bit 0
    std::string ids;
    std::vector<std::int32_t> flags;
  };
  // Bit 0 on input protects a joint from merging; bit 1 is set on output for each point still in
  // use. With point 2 selected, its flag goes from 1 to 3 and joint 1 still disappears.
  for (const Case& c :
       {Case{-1, "-1:0 -1:3", {2, 0, 0, 2}}, Case{2, "-1:0 -1:2 | -1:2 -1:3", {2, 0, 3, 2}}}) {
    DynamicArray<std::int32_t> flags(4);
    for (auto& f : flags) f = 0;
    if (c.selected >= 0) flags[c.selected] = 1;
    Chain out;
    MergeCollinearLines(out, flags, chain, false, 0.001);
    EXPECT_EQ(Ids(out), c.ids);
    EXPECT_EQ(std::vector<std::int32_t>(flags.begin(), flags.end()), c.flags);
  }

  // A bent joint stays; references outside a short table are neither read
  // nor written.
  Chain bent;
  bent.Append(Line({0, 0, 0}, {1, 0, 0}, -1, 1));
  bent.Append(Line({1, 0, 0}, {1, 1, 0}, 1, 7));
  DynamicArray<std::int32_t> small(2);
  small[0] = small[1] = 0;
  Chain out;
  MergeCollinearLines(out, small, bent, false, 0.001);
  EXPECT_EQ(Ids(out), "-1:-1 -1:1 | -1:1 -1:7");
  // Of the three indices that remain, -1 and 7 fall outside the two-entry table, so the mark for
  // point 1 is the one written.
  EXPECT_EQ(small[1], 2);

  // Closed square whose last side continues its first: the two join.
  Chain square;
  square.Append(Line({1, 0, 0}, {2, 0, 0}, 1, 2));
  square.Append(Line({2, 0, 0}, {2, 2, 0}, 2, 3));
  square.Append(Line({2, 2, 0}, {0, 2, 0}, 3, 4));
  square.Append(Line({0, 2, 0}, {0, 0, 0}, 4, 0));
  square.Append(Line({0, 0, 0}, {1, 0, 0}, 0, 1));
  DynamicArray<std::int32_t> none(5);
  for (auto& f : none) f = 0;
  Chain merged;
  // The chain starts at (1, 0, 0), in the middle of a side. Closed mode also tests the joint from
  // the last segment to the first, so point 1 goes and the joined line from 0 to 2 leads the
  // result.
  MergeCollinearLines(merged, none, square, true, 0.001);
  EXPECT_EQ(Ids(merged), "-1:0 -1:2 | -1:2 -1:3 | -1:3 -1:4 | -1:4 -1:0");
}

TEST(SegChain, ExtensionLines) {
  auto cubic = MakeBSeg(ClampedFixtures()[2]);
  cubic->points[0].index = 3;
  cubic->tag1 = 5;
  // The first argument picks the end, 1 for the start and 0 for the far end, and the second is the
  // length. Any other end, such as 2 below, gives null.
  std::unique_ptr<Seg3<double>> before(cubic->ExtensionLine(1, 2));
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->IsLine());
  EXPECT_EQ(before->tag0, Seg3<double>::kExtensionFlag);
  EXPECT_EQ(before->tag1, 5);
  // Start tangent of the fixture is along (1, 3, 0).
  const V3 t = Unit(V3{1, 3, 0});
  // The line runs the same way as the curve: it starts 2 units back along the start tangent with a
  // free point and ends on the curve's own first point, index 3.
  ExpectNear(before->GetPoint(0)->Pos(), t * -2.0);
  EXPECT_EQ(before->GetPoint(0)->index, -1);
  EXPECT_EQ(before->GetPoint(1)->kind, 0);
  EXPECT_EQ(before->GetPoint(1)->index, 3);
  std::unique_ptr<Seg3<double>> after(cubic->ExtensionLine(0, 1));
  ASSERT_NE(after, nullptr);
  ExpectNear(after->GetPoint(0)->Pos(), {3, 0, 2});
  EXPECT_EQ(after->GetPoint(0)->kind, -1);
  // At the far end the order is reversed: the line leaves from the curve's last point and runs 1
  // unit on along the end tangent.
  ExpectNear(after->GetPoint(1)->Pos(), V3{3, 0, 2} + Unit(V3{1, -3, 1}));
  EXPECT_EQ(cubic->ExtensionLine(2, 1), nullptr);
}

TEST(SegChain, PlaneNormal) {
  // Degree 1 over three distinct points (four references): the corners
  // wrap over the distinct points only.
  BKnot<double> k;
  k.Init(3, true, 4);
  ASSERT_EQ(k.degree, 1);
  Spline tri("tri", 1, Values(k), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  Chain one;
  one.Append(MakeBSeg(tri).release());
  // Starting from a vector that is not of unit length makes the next checks fail if the call
  // leaves n unwritten.
  V3 n{9, 9, 9};
  double len = 0;
  ASSERT_TRUE(ChainPlaneNormal(n, len, one));
  ExpectNear(Unit(n), n);
  // The sign depends on the direction of travel, so just the axis is compared.
  EXPECT_NEAR(std::fabs(n.z), 1, 1e-12);
  // At each of the three corners the cross product of the edges has length 1, twice the triangle's
  // area of 0.5; they point the same way and add up to 3.
  EXPECT_NEAR(len, 3, 1e-12);

  // Several segments: the corner at the first point between the first
  // segment and the last.
  Chain open;
  open.Append(Line({0, 0, 0}, {1, 0, 0}));
  open.Append(Line({1, 0, 0}, {1, 0, 1}));
  open.Append(Line({1, 0, 1}, {0, 0, 0}));
  ASSERT_TRUE(ChainPlaneNormal(n, len, open));
  EXPECT_NEAR(std::fabs(n.y), 1, 1e-12);
  Chain straight;
  straight.Append(Line({0, 0, 0}, {1, 0, 0}));
  straight.Append(Line({1, 0, 0}, {3, 0, 0}));
  // Collinear segments have zero cross products and thus no plane, so the call reports failure, as
  // it does for an empty chain.
  EXPECT_FALSE(ChainPlaneNormal(n, len, straight));
  EXPECT_FALSE(ChainPlaneNormal(n, len, Chain()));
}
