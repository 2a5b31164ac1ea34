/*
 * Checks the steps that turn openings in a wall face into frame geometry, each first by itself and
 * then chained. The chained path traces a face's loops, copies them to curves, sorts each edge by
 * where it lies on the wall, groups the free edges into cyclic runs, cuts a loop per run and
 * copies those loops to curves again. This works because edge i of a curve stays branch i of its
 * loop, so an interval found in one can index the other. Further tests cover the mitred depth
 * offset, extrusion, segment extension, chain handling and profile placing. Expected values come
 * from hand-made tables or from a brute-force helper, and several calls empty the containers they
 * are given, which the tests check through the counts afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "arch/CondEqual.h"
#include "arch/Frame.h"
#include "arch/FrameChains.h"
#include "arch/FrameEdge.h"
#include "arch/FrameSurExtrude.h"
#include "arch/PlaceProfile.h"
#include "arch/SingleOffsetLoopParam.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "ops/ModelFixtures.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// Reads control point 0 or the highest one, so the same helper serves a two-point line and a
// four-point cubic.
V3 PointOf(const Seg& s, bool last) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, last ? s.GetPointCount() - 1 : 0);
  return p;
}

// Compares coordinate by coordinate with the limit included, so a tolerance of 0 asks for exact
// equality.
bool Near(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// A frame on the wall line (0, 0, 0) to (10, 0, 0), levels 0 and 3, with
// the given up axis.
struct HandFrame {
  Frame frame;
  // With wall false the wall segment stays unset, the case in which a jamb that would be a wall
  // end is expected to be free.
  explicit HandFrame(std::int32_t axis, bool wall = true) {
    if (wall) frame.wallSeg.Set(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
    frame.plane.axis = axis;
    frame.bottom = 0;
    frame.top = 3;
  }
};

// A jamb at a wall end also touches the bottom level with one point, yet it must be reported as
// the wall end. A level counts when the whole edge lies on it.
TEST(FrameEdges, ClassifyByWallEndsAndLevels) {
  // The slack of the comparison. Rows use half and twice this value, so that rounding at the exact
  // limit cannot decide the result.
  const double e = 1e-10;
  struct Row {
    const char* what;
    std::int32_t axis;
    V3 a, b;
    e_FrameEdge want;
    bool wall = true;
  };
  // With axis 6 or -1 no coordinate is dropped from the end test. The edge from (10, 0, -1) to
  // (10, 0, 1) has its midpoint on the wall end and is expected to match, while the jamb from z =
  // 0 to z = 3 has its midpoint at z = 1.5 and falls through to the bottom level, since its height
  // reads as 0.
  const Row rows[] = {
      {"jamb at the wall end", 2, {10, 0, 0}, {10, 0, 3}, e_FrameEdge::kWallEnd},
      {"jamb at the wall start", 2, {0, 0, 3}, {0, 0, 0}, e_FrameEdge::kWallStart},
      {"bottom edge", 2, {8, 0, 0}, {2, 0, 0}, e_FrameEdge::kBottom},
      {"top edge", 2, {2, 0, 3}, {8, 0, 3}, e_FrameEdge::kTop},
      {"free edge", 2, {2, 0, 1}, {8, 0, 1}, e_FrameEdge::kFree},
      {"jamb inside the wall line", 2, {5, 0, 0}, {5, 0, 3}, e_FrameEdge::kFree},
      {"half the slack below the bottom", 2, {2, 0, -e / 2}, {8, 0, -e / 2}, e_FrameEdge::kBottom},
      {"twice the slack above the bottom", 2, {2, 0, 2 * e}, {8, 0, 2 * e}, e_FrameEdge::kFree},
      {"plan within the slack of the end", 2, {10 + e / 2, 0, 0}, {10 + e / 2, 0, 3},
       e_FrameEdge::kWallEnd},
      {"plan twice the slack from the end", 2, {10 + 2 * e, 0, 0}, {10 + 2 * e, 0, 3},
       e_FrameEdge::kFree},
      // Up -Z: heights are -z, so the top level 3 lies at z = -3.
      {"top under -Z", 5, {2, 0, -3}, {8, 0, -3}, e_FrameEdge::kTop},
      {"z = 3 under -Z", 5, {2, 0, 3}, {8, 0, 3}, e_FrameEdge::kFree},
      // Up +Y: the plan is x and z; the wall line lies at height 0.
      {"jamb under +Y", 1, {10, 0, 0}, {10, 3, 0}, e_FrameEdge::kWallEnd},
      {"top under +Y", 1, {2, 3, 0}, {8, 3, 0}, e_FrameEdge::kTop},
      // No plan: the end tests take all three coordinates, the height is 0.
      {"jamb, no plan", 6, {10, 0, 0}, {10, 0, 3}, e_FrameEdge::kBottom},
      {"end point, no plan", 6, {10, 0, -1}, {10, 0, 1}, e_FrameEdge::kWallEnd},
      {"before set-up", -1, {10, 0, -1}, {10, 0, 1}, e_FrameEdge::kWallEnd},
      {"no wall line", 2, {10, 0, 0}, {10, 0, 3}, e_FrameEdge::kFree, false},
  };
  for (const Row& r : rows) {
    HandFrame f(r.axis, r.wall);
    LSeg3<double> seg(r.a, r.b);
    EXPECT_EQ(ClassifyFrameEdge(f.frame, seg), r.want) << r.what;
  }
}

// The runs of the passing entries, by brute force: every start (a passing
// entry after a failing one) in ascending order from the first, with its
// length.
std::vector<Interval> RunsOf(const std::vector<int>& v, int value) {
  // Signed, because the index arithmetic below is done in int.
  const int n = static_cast<int>(v.size());
  std::vector<Interval> out;
  // Scanning in ascending order makes the expected runs come out sorted by start, with a run
  // across the end listed last.
  for (int i = 0; i < n; ++i) {
    // Adding n before the modulo keeps the predecessor of entry 0 at n - 1 instead of -1. In a
    // list of one entry the predecessor is the entry itself, so no start is found and the fallback
    // below applies.
    if (v[i] != value || v[(i + n - 1) % n] == value) continue;
    // The bound on len ends the walk after one turn at the latest. For {1, 0, 1} the start is
    // entry 2, and the walk takes entries 2 and 0 and stops at entry 1, giving {2, 2}.
    int len = 0;
    while (len < n && v[(i + len) % n] == value) ++len;
    out.push_back({i, len});
  }
  // No start means that either every entry passes or none does. Both give the full interval {0,
  // n}, so a caller that must tell them apart has to look at an entry. An empty list gives no
  // interval.
  if (out.empty() && n > 0) out.push_back({0, n});
  return out;
}

// Covers the order of the runs, the wrap past the last entry, the value returned and the rule that
// the output list is extended, not cleared.
TEST(FrameEdges, FindCyclicRunsInOrderAndAcrossTheEnd) {
  struct Row {
    const char* what;
    std::vector<int> values;
    int value;
    std::vector<Interval> runs;
  };
  // In the first row entry 5 passes but entry 0 does not, so the run {5, 1} ends at the list's
  // end. In the second row entry 0 continues the run begun at entry 2 and therefore starts none of
  // its own.
  const Row rows[] = {
      {"two runs", {0, 0, 1, 1, 0, 1}, 1, {{2, 2}, {5, 1}}},
      {"a run across the end", {1, 0, 1}, 1, {{2, 2}}},
      {"all pass", {1, 1, 1}, 1, {{0, 3}}},
      {"none passes", {0, 0}, 1, {{0, 2}}},
      {"one entry", {1}, 1, {{0, 1}}},
      {"three runs", {1, 0, 1, 1, 0, 0, 1, 0}, 1, {{0, 1}, {2, 2}, {6, 1}}},
      {"empty", {}, 1, {}},
  };
  for (const Row& r : rows) {
    DynamicArray<int> values;
    for (int v : r.values) values.Add(v);
    DynamicArray<Interval> runs;
    runs.Add({7, 7});  // appended after what is there
    const Interval first = FindCyclicRuns(runs, values, CondEqual<int>(r.value));
    // The extra one is the {7, 7} put in beforehand. The assertion stops the test before the loop
    // could index past the end.
    ASSERT_EQ(runs.GetCount(), static_cast<std::int32_t>(r.runs.size()) + 1) << r.what;
    EXPECT_EQ(runs[0].first, 7) << r.what;
    for (std::size_t i = 0; i < r.runs.size(); ++i) {
      EXPECT_EQ(runs[static_cast<std::int32_t>(i) + 1].first, r.runs[i].first) << r.what << i;
      EXPECT_EQ(runs[static_cast<std::int32_t>(i) + 1].count, r.runs[i].count) << r.what << i;
    }
    // The return value is the first run found by this call, not the first in the list, and {-1, 0}
    // for empty input.
    const Interval want = r.runs.empty() ? Interval{-1, 0} : r.runs[0];
    EXPECT_EQ(first.first, want.first) << r.what;
    EXPECT_EQ(first.count, want.count) << r.what;
  }
  // Seeded lists of 0 and 1 against the brute force.
  std::mt19937 rng(37);
  // Lengths cycle through 1 to 12, so each is tried 25 times. Short lists make the all-equal and
  // wrapping cases come up often.
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int> v(static_cast<std::size_t>(1 + trial % 12));
    for (int& x : v) x = static_cast<int>(rng() % 2);
    DynamicArray<int> values;
    for (int x : v) values.Add(x);
    DynamicArray<Interval> runs;
    FindCyclicRuns(runs, values, CondEqual<int>(1));
    const std::vector<Interval> want = RunsOf(v, 1);
    ASSERT_EQ(runs.GetCount(), static_cast<std::int32_t>(want.size())) << trial;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(runs[static_cast<std::int32_t>(i)].first, want[i].first) << trial;
      EXPECT_EQ(runs[static_cast<std::int32_t>(i)].count, want[i].count) << trial;
    }
  }
  // The kinds of a door's outline: the free edges run across the end.
  DynamicArray<e_FrameEdge> kinds;
  // The bottom edge at index 2 splits the cycle. The free run starts at 3 and goes on through 0
  // and 1, which gives {3, 3}.
  for (e_FrameEdge k : {e_FrameEdge::kFree, e_FrameEdge::kFree, e_FrameEdge::kBottom,
                        e_FrameEdge::kFree})
    kinds.Add(k);
  DynamicArray<Interval> runs;
  const Interval first = FindCyclicRuns(runs, kinds, CondEqual<e_FrameEdge>(e_FrameEdge::kFree));
  ASSERT_EQ(runs.GetCount(), 1);
  EXPECT_EQ(first.first, 3);
  EXPECT_EQ(first.count, 3);
}

// A wall frame by hand: up +Z, normal -Y, the start corner at the origin
// with a 45 degree connection (factor sqrt 2), the end corner at (10, 0, 0)
// with a 45 degree connection the other way.
FrameCSysD CornerFrame(std::int32_t axis) {
  // Both connection directions have unit length. Times the factor sqrt 2 they become (1, 1, 0) and
  // (-1, 1, 0), so a move of depth d along a mitre goes d along the wall and d along the normal.
  FrameCSysD cs;
  const double h = std::sqrt(0.5);
  cs.axis = axis;
  cs.xAxis = {-1, 0, 0};
  cs.yAxis = {0, 0, 1};
  cs.zAxis = {0, -1, 0};
  cs.startPoint = {0, 0, 0};
  cs.startDir = {h, h, 0};
  cs.startFactor = std::sqrt(2.0);
  cs.endPoint = {10, 0, 0};
  cs.endDir = {-h, h, 0};
  cs.endFactor = std::sqrt(2.0);
  return cs;
}

// Near a corner the offset must follow the mitre, elsewhere the wall normal. The reach itself
// still counts as near, but reach plus slack does not.
TEST(FrameEdges, DepthOffsetAlongTheMitreWithinTheReach) {
  const double reach = 0.5, depth = 2;
  const double r = reach + 1e-10;  // as the corner test measures it
  enum Move { kNormal, kStart, kEnd };
  struct Row {
    const char* what;
    std::int32_t axis;
    V3 p;
    Move move;
    double reach = 0.5;
  };
  // With up axis 2 the height is ignored, so a point 5 above the start corner still takes the
  // mitre. Without a plan axis the same height puts it out of reach. The row with reach 20 is near
  // both corners and fixes the order in which they are tested.
  const Row rows[] = {
      {"on the start corner, any height", 2, {0, 0, 5}, kStart},
      {"at the reach", 2, {reach, 0, 1}, kStart},
      {"at the reach in the other plan coordinate", 2, {0, -reach, 1}, kStart},
      {"at reach + slack", 2, {r, 0, 1}, kNormal},
      {"at reach + twice the slack", 2, {reach + 2e-10, 0, 1}, kNormal},
      {"mid wall", 2, {5, 0, 1}, kNormal},
      {"near the end corner", 2, {9.6, 0.2, 2}, kEnd},
      {"within reach of both: the start wins", 2, {5, 0, 0}, kStart, 20},
      {"no plan: height counts", 6, {0, 0, 5}, kNormal},
      {"no plan: near in all three", 6, {0.2, 0, 0.2}, kStart},
      {"before set-up", -1, {10, 0, 0.3}, kEnd},
  };
  for (const Row& row : rows) {
    const FrameCSysD cs = CornerFrame(row.axis);
    const V3 d = cs.DepthOffset(row.p, depth, row.reach);
    const double h = std::sqrt(0.5);
    // For depth 2 the start move is -2 * sqrt 2 * (h, h, 0) = (-2, -2, 0), the end move is (2, -2,
    // 0) and the normal move is (0, -2, 0). All three have -2 in y, which is depth 2 along the
    // normal -Y.
    const V3 want = row.move == kNormal  ? V3{0, -depth, 0}
                    : row.move == kStart ? (-depth * std::sqrt(2.0)) * V3{h, h, 0}
                                         : (-depth * std::sqrt(2.0)) * V3{-h, h, 0};
    EXPECT_TRUE(Near(d, want, 1e-12)) << row.what << ": " << d.x << " " << d.y << " " << d.z;
    // Every move reaches the same normal depth.
    EXPECT_NEAR(Dot(d, cs.zAxis), depth, 1e-12) << row.what;
  }
}

// The wall face 10 x 3 on y = 0: both copies are mapped from the face's own
// points, at absolute depths, and the corner test reads the unmoved points.
TEST(FrameEdges, FrameExtrusionMapsBothCopiesFromTheFace) {
  Nurbs m;
  opsfix::Face(m, {{{0, 0, 0}, {10, 0, 0}, {10, 0, 3}, {0, 0, 3}}});
  const FrameCSysD cs = CornerFrame(2);
  // Start depth 1 and extrusion depth 2 put the copies at depths 1 and 3. The reach of 0.01 is
  // small on purpose: a start corner already moved to (-1, -1, 0) would no longer count as near,
  // so mapping the far copy from the start copy would lose the mitre.
  FrameSurExtrude rule(cs, 1, 2, 0.01);
  rule.surface = m.elements[0];
  NewPntCnt counter;
  rule.Extrude(&m, counter, true);
  ASSERT_EQ(rule.out.GetCount(), 6);  // far copy, four sides, start copy
  const Element& face = *m.elements[0];
  // Recomputes the expected points from the untouched face and looks each copied point up among
  // them, so the winding of a copy does not matter.
  const auto expectMapped = [&](const Element& copy, double depth) {
    std::vector<V3> want;
    GridPntTopo at;
    // A fresh position already stands on the first point, hence the loop that reads before it
    // advances.
    do {
      if (const PRef<double>* p = face.GetPointRef(at))
        want.push_back(p->Pos() + cs.DepthOffset(p->Pos(), depth, 0.01));
    } while (face.NextPoint(at));
    // Inside the lambda a failed assertion leaves just the lambda, and the test goes on with the
    // next copy.
    ASSERT_EQ(want.size(), 4u);
    std::size_t seen = 0;
    GridPntTopo c;
    do {
      const PRef<double>* p = copy.GetPointRef(c);
      if (p == nullptr) continue;
      ++seen;
      bool found = false;
      for (const V3& w : want) found = found || Near(p->Pos(), w, 1e-12);
      EXPECT_TRUE(found) << depth << ": " << p->Pos().x << " " << p->Pos().y << " " << p->Pos().z;
      // The wall normal is -Y and the face lies on y = 0, so the depth of a point is its negated
      // y.
      EXPECT_NEAR(-p->Pos().y, depth, 1e-12);
    } while (copy.NextPoint(c));
    EXPECT_EQ(seen, 4u);
  };
  expectMapped(*rule.out[0], 3);
  expectMapped(*rule.out[5], 1);
  // The far copy's corners lie on the mitres: x = y at the start, 10 - y at
  // the end.
  GridPntTopo c;
  do {
    if (const PRef<double>* p = rule.out[0]->GetPointRef(c)) {
      const V3 q = p->Pos();
      // At depth 3 the start corners land on x = -3, y = -3 and the end corners on x = 13, y = -3,
      // where 10 - y is 13. Comparing with the wall's middle, x = 5, tells the two ends apart.
      EXPECT_NEAR(q.x, q.x < 5 ? q.y : 10 - q.y, 1e-12);
    }
  } while (rule.out[0]->NextPoint(c));
}

// The end moves by a signed distance along the outward tangent, and the opposite end must stay
// where it was.
TEST(FrameEdges, ExtendSegmentEndAlongTheTangent) {
  // The first leg of the control polygon points along (1, 1, 0) and the last along (1, -1, 0), so
  // the cubic's end tangents are known without evaluating the curve.
  auto m = curvefix::Model({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  const double h = std::sqrt(0.5);
  struct Row {
    const char* what;
    bool cubic;
    std::int32_t end;
    double s;
    V3 first, last;
  };
  // A negative distance shortens: -2 takes the end from x = 10 to x = 8. An end value other than 0
  // and 1 leaves the segment as it is.
  const Row rows[] = {
      {"line end", false, 1, 0.1, {0, 0, 0}, {10.1, 0, 0}},
      {"line start", false, 0, 0.1, {-0.1, 0, 0}, {10, 0, 0}},
      {"shorter", false, 1, -2, {0, 0, 0}, {8, 0, 0}},
      {"other end value", false, 2, 5, {0, 0, 0}, {10, 0, 0}},
      {"cubic end", true, 1, 1, {0, 0, 0}, {3 + h, -h, 0}},
      {"cubic start", true, 0, 1, {-h, -h, 0}, {3, 0, 0}},
  };
  for (const Row& r : rows) {
    std::unique_ptr<Seg> s(r.cubic ? curvefix::Cubic(*m, 0, 1, 2, 3)
                                   : new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
    // The box must be current before it is copied, or the growth test below would compare with
    // stale bounds.
    s->UpdateBounds();
    const Box3<double> before = s->box;
    ExtendSegmentEnd(*s, r.end, r.s);
    EXPECT_TRUE(Near(PointOf(*s, false), r.first, 1e-12)) << r.what;
    EXPECT_TRUE(Near(PointOf(*s, true), r.last, 1e-12)) << r.what;
    V3 p{};
    // Evaluating at the end parameter shows that the curve itself follows the moved control point,
    // not just the stored coordinates.
    s->PointAt(p, r.end == 0 ? s->StartParam() : s->EndParam());
    EXPECT_TRUE(Near(p, r.end == 0 ? r.first : r.last, 1e-12)) << r.what;
    // The box takes the new point in and never shrinks.
    for (const V3& q : {r.first, r.last, before.min, before.max}) {
      // The shortened line is the telling case: its end is now at x = 8, but the box must still
      // reach x = 10. Old bounds are therefore safe to hold as an outer limit, not as a tight fit.
      EXPECT_LE(s->box.min.x, q.x) << r.what;
      EXPECT_GE(s->box.max.x, q.x) << r.what;
      EXPECT_LE(s->box.min.y, q.y) << r.what;
      EXPECT_GE(s->box.max.y, q.y) << r.what;
    }
  }
}

// Lines between model points of m, each from a to b.
Container<Seg> Chain(const Nurbs& m, std::initializer_list<std::pair<int, int>> legs) {
  // The legs refer to points of m, so later checks can identify an end by its point index instead
  // of its coordinates.
  Container<Seg> c;
  for (const auto& [a, b] : legs) c.Append(curvefix::Line(m, a, b));
  return c;
}

// On success both chains are emptied into the new curve; on refusal they are left alone.
TEST(FrameEdges, BandOutlineClosesTwoChains) {
  auto m = curvefix::Model({{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {3, 1, 0}, {6, 1, 0}, {10, 1, 0}});
  Container<Seg> a = Chain(*m, {{0, 1}});
  // Both chains run towards +x. The second has to be turned round for the outline to close, and
  // its three legs make a wrong order visible.
  Container<Seg> b = Chain(*m, {{2, 3}, {3, 4}, {4, 5}});
  std::unique_ptr<NurbsCurve> band(BandOutline(m.get(), a, b));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(b.GetCount(), 0);
  EXPECT_TRUE(band->closed);
  // One leg of a, three of b and the two connecting lines.
  ASSERT_EQ(band->segments.GetCount(), 6);
  // Around the band: a, across at x = 10, b backwards, back at x = 0.
  const int order[6][2] = {{0, 1}, {1, 5}, {5, 4}, {4, 3}, {3, 2}, {2, 0}};
  for (int i = 0; i < 6; ++i) {
    const Seg& s = *band->segments[i];
    EXPECT_EQ(s.GetPoint(0)->index, order[i][0]) << i;
    EXPECT_EQ(s.GetPoint(1)->index, order[i][1]) << i;
    EXPECT_TRUE(Near(PointOf(s, false), curvefix::PosOf(*m, order[i][0]), 0)) << i;
  }
  EXPECT_TRUE(band->box.IsValid());
  EXPECT_EQ(band->box.max.x, 10);
  EXPECT_EQ(band->box.max.y, 1);

  // An empty chain takes nothing.
  Container<Seg> none;
  Container<Seg> c = Chain(*m, {{0, 1}});
  // The same chain is used in both argument positions. That works because a refused call takes
  // nothing, which the count of 1 confirms.
  EXPECT_EQ(BandOutline(m.get(), none, c), nullptr);
  EXPECT_EQ(BandOutline(m.get(), c, none), nullptr);
  EXPECT_EQ(c.GetCount(), 1);
}

TEST(FrameEdges, ReversedCopyAndMove) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}});
  const Container<Seg> source = Chain(*m, {{0, 1}, {1, 2}, {2, 3}});
  // The leg already in the target must disappear: a copy replaces the contents, so the count below
  // is 3 and not 4.
  Container<Seg> target = Chain(*m, {{3, 0}});
  ReversedSegmentCopy(target, source);
  ASSERT_EQ(target.GetCount(), 3);
  ASSERT_EQ(source.GetCount(), 3);
  // Both the order of the segments and the direction of each are reversed, so the result is again
  // a connected chain, from point 3 to point 0.
  const int back[3][2] = {{3, 2}, {2, 1}, {1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(target[i]->GetPoint(0)->index, back[i][0]);
    EXPECT_EQ(target[i]->GetPoint(1)->index, back[i][1]);
    EXPECT_EQ(source[i]->GetPoint(0)->index, i);
  }
  Container<Seg> from = Chain(*m, {{0, 1}, {1, 2}});
  // Remembered before the move, since the source container is empty afterwards. Finding this
  // address at index 3 shows that segments are handed over, not cloned.
  const Seg* firstMoved = from[0];
  ASSERT_TRUE(MoveSegments(target, from));
  EXPECT_EQ(from.GetCount(), 0);
  // Unlike the reversed copy, the move appends: three segments were there and two come in.
  ASSERT_EQ(target.GetCount(), 5);
  EXPECT_EQ(target[3], firstMoved);
  EXPECT_EQ(target[4]->GetPoint(1)->index, 2);
}

// Curves must keep the order of the requested loops and the order and direction of the branches
// within each loop. Later steps rely on this to use segment indices as branch indices.
TEST(FrameEdges, LoopsToCurvesFollowTheLoops) {
  Nurbs m;
  opsfix::AddRect(m, 0, 0, 10, 5);
  auto set = opsfix::TraceXY(m);
  ASSERT_EQ(set->counterClockwise.GetCount(), 1);
  ASSERT_EQ(set->other.GetCount(), 1);
  DynamicArray<std::int32_t> list;
  list.Add(set->other[0]);
  // An index without a loop is skipped and leaves no empty curve behind.
  list.Add(99);  // no such loop
  list.Add(set->counterClockwise[0]);
  Container<NurbsCurve> curves;
  LoopsToCurves(curves, *set, list);
  ASSERT_EQ(curves.GetCount(), 2);
  for (std::int32_t c = 0; c < 2; ++c) {
    const NurbsCurve& curve = *curves[c];
    // Because the middle list entry is skipped, curve 1 belongs to list entry 2.
    const Loop& loop = *set->loops[list[c == 0 ? 0 : 2]];
    EXPECT_TRUE(curve.closed);
    EXPECT_EQ(curve.nurbs, &m);
    ASSERT_EQ(curve.segments.GetCount(), loop.branches.GetCount());
    for (std::int32_t i = 0; i < curve.segments.GetCount(); ++i) {
      const Seg& s = *curve.segments[i];
      const LoopBranch& b = loop.branches[i];
      EXPECT_EQ(s.tag0, 8);
      EXPECT_EQ(s.Id, b.index);
      // Walked as the loop walks it.
      EXPECT_EQ(s.GetPoint(0)->index, b.startPoint) << c << i;
      EXPECT_EQ(s.GetPoint(1)->index, b.endPoint) << c << i;
    }
  }
  // An open run of two edges gives an open curve.
  auto* open = new Loop;
  // On the rectangle's four edges the run {3, 2} takes branch 3 and then wraps to branch 0.
  open->FromRun(*set->loops[set->other[0]], {3, 2});
  ASSERT_TRUE(set->AddLoop(open, 1));
  DynamicArray<std::int32_t> one;
  // The added loop's index is read from the end of the flagged list, where AddLoop has put it.
  one.Add(set->flagged[set->flagged.GetCount() - 1]);
  Container<NurbsCurve> more;
  LoopsToCurves(more, *set, one);
  ASSERT_EQ(more.GetCount(), 1);
  EXPECT_FALSE(more[0]->closed);
  EXPECT_EQ(more[0]->segments.GetCount(), 2);
}

// A window and a door on the wall line of a hand-made frame (up +Z, levels
// 0 and 3): the outline's kinds, its runs of free edges and, where the free
// edges do not go all round, the open loops over them.
TEST(FrameEdges, OpeningOutlinesGiveOpenLoopsOverTheirFreeEdges) {
  struct Row {
    const char* what;
    double bottom;  // of the opening
    std::int32_t freeEdges;
    bool openLoop;
  };
  // The opening spans x = 2 to 8 and ends at z = 2.5, away from both wall ends and from the top
  // level 3. The bottom height alone decides: at 1 all four edges are free, at 0 the sill lies on
  // the bottom level and three remain.
  const Row rows[] = {{"window mid-wall", 1, 4, false}, {"door on the bottom level", 0, 3, true}};
  for (const Row& r : rows) {
    Nurbs m;
    opsfix::AddPolygon(m, {{2, 0, r.bottom}, {8, 0, r.bottom}, {8, 0, 2.5}, {2, 0, 2.5}});
    m.BuildPointTopology();
    HandFrame f(2);
    // Replaces the whole plane, including the axis set by the constructor, with one that has axes
    // and corners. The wall line and the levels stay.
    f.frame.plane = CornerFrame(2);
    // The set works through pointers to the model and the plane, so both are declared before it
    // and outlive it.
    PlanarLoops<CSys<double>> set(&m, nullptr, &f.frame.plane);
    // The order matters: tracing walks the graph, and classifying sorts the traced loops into the
    // lists read below.
    set.BuildGraph();
    set.TraceLoops(kTraceDropSpikes);
    set.Classify();
    ASSERT_EQ(set.other.GetCount(), 1) << r.what;
    const Loop& outer = *set.loops[set.other[0]];
    Container<NurbsCurve> outline;
    LoopsToCurves(outline, set, set.other);
    ASSERT_EQ(outline.GetCount(), 1) << r.what;
    DynamicArray<e_FrameEdge> kinds;
    // Entry i describes segment i of the outline, which is branch i of the outer loop. That match
    // lets a run of kinds be passed to FromRun unchanged.
    for (const Seg* s : outline[0]->segments) kinds.Add(ClassifyFrameEdge(f.frame, *s));
    std::int32_t free = 0;
    for (const e_FrameEdge k : kinds) {
      EXPECT_TRUE(k == e_FrameEdge::kFree || k == e_FrameEdge::kBottom) << r.what;
      free += k == e_FrameEdge::kFree ? 1 : 0;
    }
    EXPECT_EQ(free, r.freeEdges) << r.what;
    DynamicArray<Interval> runs;
    FindCyclicRuns(runs, kinds, CondEqual<e_FrameEdge>(e_FrameEdge::kFree));
    ASSERT_EQ(runs.GetCount(), 1) << r.what;
    EXPECT_EQ(runs[0].count, r.freeEdges) << r.what;
    // A single run over all edges means there is nothing to cut. The same full interval would also
    // come back if no edge were free, so the count of free edges is checked separately above.
    const bool open = runs.GetCount() > 1 || runs[0].count < kinds.GetCount();
    EXPECT_EQ(open, r.openLoop) << r.what;
    if (!open) continue;
    // Marks the end of the flagged list, so that the loops added next can be told from earlier
    // ones.
    const std::int32_t before = set.flagged.GetCount();
    for (const Interval& run : runs) {
      auto* loop = new Loop;
      loop->FromRun(outer, run);
      ASSERT_TRUE(set.AddLoop(loop, runs.GetCount()));
    }
    DynamicArray<std::int32_t> added;
    for (std::int32_t i = before; i < set.flagged.GetCount(); ++i) added.Add(set.flagged[i]);
    Container<NurbsCurve> followed;
    LoopsToCurves(followed, set, added);
    ASSERT_EQ(followed.GetCount(), 1);
    const NurbsCurve& c = *followed[0];
    EXPECT_FALSE(c.closed);
    ASSERT_EQ(c.segments.GetCount(), 3);
    // Up one jamb, across the head and down the other: both ends on the
    // bottom level, the sill edge left out.
    EXPECT_EQ(PointOf(*c.segments[0], false).z, 0);
    EXPECT_EQ(PointOf(*c.segments[2], true).z, 0);
    // A jamb gives 0 + 2.5 and the head 2.5 + 2.5, whereas the sill would give 0. A positive sum
    // therefore shows that the sill is not among the segments.
    for (const Seg* s : c.segments) EXPECT_GT(PointOf(*s, false).z + PointOf(*s, true).z, 0);
  }
}

// Each axis value picks a permutation and signs of the coordinates. The pivot is then added to the
// first two, never to the up coordinate.
TEST(FrameEdges, PlaceProfileByTheAxisTable) {
  // The table as written: first, second and up coordinate, then their signs.
  const int table[6][6] = {{2, 1, 0, 1, 1, 1},  {0, 2, 1, 1, 1, 1},   {0, 1, 2, -1, 1, 1},
                           {2, 1, 0, -1, 1, -1}, {0, 2, 1, 1, -1, -1}, {0, 1, 2, 1, 1, -1}};
  const std::vector<V3> corners = {{1, 2, 3}, {4, -1, 2}, {0, 5, -3}};
  const Vec2<double> pivot{0.5, -2};
  for (int k = 0; k < 6; ++k) {
    auto m = curvefix::Model({corners[0], corners[1], corners[2]});
    // The temporary chain container lives until the end of this declaration, so the curve must
    // have taken the segments by then.
    NurbsCurve curve(m.get(), *std::make_unique<Container<Seg>>(Chain(*m, {{0, 1}, {1, 2}, {2, 0}})),
                     true);
    PlaceProfile(curve, k, pivot);
    const int* t = table[k];
    for (int i = 0; i < 3; ++i) {
      const V3 p = corners[static_cast<std::size_t>(i)];
      // For k = 0 the corner (1, 2, 3) becomes (3 + 0.5, 2 - 2, 1) = (3.5, 0, 1); for k = 2 it
      // becomes (-1 + 0.5, 2 - 2, 3) = (-0.5, 0, 3).
      const V3 want{t[3] * p[t[0]] + pivot.x, t[4] * p[t[1]] + pivot.y, t[5] * p[t[2]]};
      EXPECT_TRUE(Near(PointOf(*curve.segments[i], false), want, 0)) << k << " " << i;
      // The leg before corner i ends at it and must show the same position. Each corner belongs to
      // two legs, so moving it once per leg would add the pivot twice.
      EXPECT_TRUE(Near(PointOf(*curve.segments[(i + 2) % 3], true), want, 0)) << k << " " << i;
      EXPECT_LE(curve.box.min.x, want.x);
      EXPECT_GE(curve.box.max.x, want.x);
    }
    // Exact equality shows that the box was rebuilt from the placed points. For k = 5 the heights
    // 3, 2 and -3 change sign, and the maximum is 3.
    EXPECT_EQ(curve.box.max.z, std::max({t[5] * corners[0][t[2]], t[5] * corners[1][t[2]],
                                         t[5] * corners[2][t[2]]}))
        << k;
  }
  // A straight chain has no plane and stays.
  auto m = curvefix::Model({{1, 2, 3}, {2, 3, 4}, {3, 4, 5}});
  Container<Seg> legs = Chain(*m, {{0, 1}, {1, 2}});
  NurbsCurve line(m.get(), legs, false);
  // The three points are collinear, so neither the axis table nor the pivot may be applied.
  PlaceProfile(line, 2, pivot);
  EXPECT_TRUE(Near(PointOf(*line.segments[0], false), {1, 2, 3}, 0));
  EXPECT_TRUE(Near(PointOf(*line.segments[1], true), {3, 4, 5}, 0));
}

// The distance comes from the constructor alone; the zeroed loop branch contributes nothing to it.
TEST(FrameEdges, SingleOffsetParamGivesEveryVertexTheDistance) {
  OSeg seg;
  seg.Init(new LSeg3<double>(V3{0, 0, 0}, V3{4, 0, 0}), 0, CSys<double>(), 0);
  SingleOffsetLoopParam param(1.5);
  LoopBranch entry{};
  param.InitVertices(seg, entry, 0);
  ASSERT_EQ(seg.vertices.GetCount(), 2);
  for (const OIso<double>& v : seg.vertices) EXPECT_EQ(v.dist, 1.5);
}

}  // namespace
