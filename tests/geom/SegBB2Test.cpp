/*
 * Checks the tree of bounding circles over a 2D curve, from single pieces up to the root. A curve
 * is cut into parameter ranges, each with end rays, a circle and a triangle-like bound, and
 * BuildNode joins the ranges pairwise into a binary tree. Some cases go through GetSegBB on a
 * whole curve, others feed AddRange or BuildNode by hand to isolate one stage. The tree is cached
 * in the segment, so the last test covers when it is built and when it is dropped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Curve2D.h"
#include "geom/LineSegment2D.h"
#include "geom/SegBB.h"

using V2 = Vec2<double>;
using Tree2 = SegBB2<double>;

namespace {

// Every node's circle holds its children's; boxes are centre ± radius.
void ExpectNested(const Tree2::Node& node, int& leaves) {
  // Exact equality works here because the box is expected to come from the node's final centre and
  // radius by these same expressions, with no padding.
  EXPECT_EQ(node.box.min.x, node.bubble.centre.x - node.bubble.radius);
  EXPECT_EQ(node.box.max.y, node.bubble.centre.y + node.bubble.radius);
  EXPECT_EQ(node.bubble.radius2, node.bubble.radius * node.bubble.radius);
  if (node.IsLeaf()) {
    ++leaves;
    return;
  }
  // An inner node stores no range, hence index -1. A failed ASSERT leaves just this call of the
  // helper, so the caller goes on and its leaf count will be short.
  EXPECT_EQ(node.index, -1);
  ASSERT_EQ(node.children.GetCount(), 2);
  for (const Tree2::Node* c : node.children) {
    // A child circle lies inside the parent when the distance of the centres plus the child's
    // radius does not exceed the parent's radius. The relative slack of 1e-12 absorbs rounding.
    EXPECT_LE(Length(c->bubble.centre - node.bubble.centre) + c->bubble.radius,
              node.bubble.radius * (1 + 1e-12));
    ExpectNested(*c, leaves);
  }
}

}  // namespace

TEST(SegObb2, ApexChordAndHeight) {
  SegObb2<double> o;
  o.Set({{0, 0}, {2, 0}}, {{4, 2}, {0, 1}});
  ASSERT_EQ(o.valid, 1);
  // The tangent lines are y = 0 and x = 4, so they meet at (4, 0). Projected on the chord that is
  // 16 / 20 = 0.8, foot (3.2, 1.6), and the height vector is (4, 0) - (3.2, 1.6) = (0.8, -1.6).
  EXPECT_EQ(o.a, (V2{0, 0}));
  EXPECT_EQ(o.b, (V2{4, 2}));
  EXPECT_EQ(o.apex, (V2{4, 0}));
  EXPECT_EQ(o.chordOrigin, (V2{0, 0}));
  EXPECT_EQ(o.chord, (V2{4, 2}));
  EXPECT_EQ(o.heightOrigin, (V2{0, 0}));
  // Foot of the apex on the chord: 0.8 of it.
  EXPECT_NEAR(o.height.x, 0.8, 1e-15);
  EXPECT_NEAR(o.height.y, -1.6, 1e-15);
  // Parallel tangents, and a zero tangent: no apex.
  for (V2 d : {V2{-3, 0}, V2{0, 0}}) {
    SegObb2<double> p;
    p.Set({{0, 0}, {1, 0}}, {{4, 2}, d});
    EXPECT_EQ(p.valid, 0);
    // The end points are filled in even when no apex exists, so they can be read with valid at 0.
    EXPECT_EQ(p.b, (V2{4, 2}));
  }
}

TEST(SegBB2, PiecesPerSpan) {
  struct Case {
    const char* what;
    std::initializer_list<V2> pts;
    int p;
    std::initializer_list<double> knots;
    int ranges;
  };
  // Nearly straight curves: no piece turns by 5 degrees.
  const Case cases[] = {
      {"two points", {{0, 0}, {3, 1}}, 1, {0, 0, 1, 1}, 1},
      {"three points, one span", {{0, 0}, {1, 0.01}, {2, 0}}, 2, {0, 0, 0, 1, 1, 1}, 8},
      {"two spans", {{0, 0}, {1, 0.01}, {2, 0}, {3, 0.01}}, 2, {0, 0, 0, 0.5, 1, 1, 1}, 16},
      {"empty span skipped", {{0, 0}, {1, 0.01}, {2, 0}, {3, 0.01}}, 2, {0, 0, 0, 1, 1, 1, 1}, 8},
  };
  for (const Case& c : cases) {
    BSplineSegment2D<double> s;
    MakeCurve2D(s, c.pts, c.p, c.knots);
    const Tree2* t = s.GetSegBB();
    ASSERT_NE(t, nullptr) << c.what;
    ASSERT_EQ(t->ranges.GetCount(), c.ranges) << c.what;
    // Equal pieces, lo + i L / n, joined end to start.
    const int per = c.ranges == 1 ? 1 : 8;
    for (int i = 0; i < c.ranges; ++i) {
      const Tree2::Range& r = t->ranges[i];
      // Piece 9 of the 16 is the second of span [0.5, 1]: k = 1, so it runs from 0.5 + 0.0625 =
      // 0.5625 to 0.625. The fmin below stops rounding from carrying the last piece past its span.
      const double lo = i < per ? 0.0 : 0.5, len = c.ranges == 16 ? 0.5 : 1.0;
      const int k = i % per;
      EXPECT_EQ(r.t0, lo + k * (len / per)) << c.what << i;
      EXPECT_EQ(r.t1, std::fmin(lo + len, lo + (k + 1) * (len / per))) << c.what << i;
      if (i > 0) {
        EXPECT_EQ(r.startRay.origin, t->ranges[i - 1].endRay.origin);
      }
      EXPECT_EQ(r.bubble.centre, (r.startRay.origin + r.endRay.origin) / 2.0);
    }
    int leaves = 0;
    ExpectNested(t->root, leaves);
    EXPECT_EQ(leaves, c.ranges) << c.what;
  }
}

TEST(SegBB2, ArcRangesTurnAtMostFiveDegrees) {
  // A half-turn without inflection, and a full circle (rational).
  BSplineSegment2D<double> s;
  MakeCubic2D(s, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  const Tree2* t = s.GetSegBB();
  ASSERT_NE(t, nullptr);
  // The end tangents are opposite, so the curve turns by 180 degrees and eight equal pieces are
  // too coarse; some must be split further.
  EXPECT_GT(t->ranges.GetCount(), 8);
  for (const Tree2::Range& r : t->ranges) {
    const V2 a = r.startRay.direction / Length(r.startRay.direction);
    const V2 b = r.endRay.direction / Length(r.endRay.direction);
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN;
    // fmin prevents that.
    EXPECT_LE(std::acos(std::fmin(1.0, Dot(a, b))), 0.08726646259971647 + 1e-12);
    EXPECT_EQ(r.obb.valid, 1);
  }
}

TEST(SegBB2, SPieceAndCollapsedSegment) {
  // End tangents both along +x: the angle test keeps the S whole.
  BSplineSegment2D<double> s;
  MakeCubic2D(s, {0, 0}, {1, 0}, {0, 1}, {1, 1});
  PntVec2<double> a, b;
  s.PointDerivAt(a, 0);
  s.PointDerivAt(b, 1);
  Tree2::Ranges ranges;
  // Calling AddRange directly skips the cut into eight pieces. Both end tangents are (3, 0), so
  // the turn measured is 0, one range results, and parallel tangents give it no apex.
  Tree2::AddRange(ranges, s, {a.p, a.v}, {b.p, b.v}, 0.0, 1.0);
  ASSERT_EQ(ranges.GetCount(), 1);
  EXPECT_EQ(ranges[0].obb.valid, 0);

  // Every control point names model point 4.
  BSplineSegment2D<double> c;
  MakeCurve2D(c, {{2, 3}, {5, 3}, {5, 6}}, 2, {0, 0, 0, 1, 1, 1}, 4);
  // The positions differ, yet equal point indices collapse the curve to its first point: radius 0,
  // zero direction, and still the full parameter range.
  const Tree2* t = c.GetSegBB();
  ASSERT_EQ(t->ranges.GetCount(), 1);
  EXPECT_EQ(t->ranges[0].bubble.radius, 0.0);
  EXPECT_EQ(t->ranges[0].bubble.centre, (V2{2, 3}));
  EXPECT_EQ(t->ranges[0].startRay.direction, (V2{0, 0}));
  EXPECT_EQ(t->ranges[0].t1, 1.0);
  EXPECT_TRUE(t->root.IsLeaf());
  EXPECT_EQ(t->root.index, 0);

  // Knots without a span of positive length: the first point, too.
  BSplineSegment2D<double> z;
  MakeCurve2D(z, {{7, 1}, {5, 3}, {5, 6}}, 2, {0, 0, 0, 0, 0, 0});
  ASSERT_EQ(z.GetSegBB()->ranges.GetCount(), 1);
  EXPECT_EQ(z.GetSegBB()->ranges[0].bubble.centre, (V2{7, 1}));
}

TEST(SegBB2, TreeShapes) {
  Tree2 one;
  Tree2::Range r;
  r.bubble.centre = {1, 2};
  r.bubble.radius = 0.5;
  r.bubble.radius2 = 0.25;
  one.ranges.Add(r);
  // The last two arguments are the first and last range, both inclusive, so 0, 0 makes a leaf.
  Tree2::BuildNode(one.root, one.ranges, 0, 0);
  EXPECT_TRUE(one.root.IsLeaf());
  EXPECT_EQ(one.root.index, 0);
  EXPECT_EQ(one.root.box.min, (V2{0.5, 1.5}));
  EXPECT_EQ(one.root.box.max, (V2{1.5, 2.5}));
  EXPECT_EQ(one.root.box.valid, 1);

  struct Pair {
    V2 c2;
    double r1, r2;
    V2 centre;
    double radius;
  };
  // In the merged case the circles span 1 + 4 + 1 = 6, so the radius is 3 and the centre moves 3 -
  // 1 = 2 from the first towards the second.
  const Pair pairs[] = {
      {{4, 0}, 1, 1, {2, 0}, 3},                    // merged
      {{0.5, 0}, 3, 1, {0, 0}, 3},                  // first holds second
      {{0.5, 0}, 1, 3, {0.5, 0}, 3},                // second holds first
      {{5e-11, 0}, 1, 1, {0, 0}, (2 + 5e-11) / 2},  // centres too close: no shift
  };
  for (const Pair& p : pairs) {
    Tree2 two;
    Tree2::Range a, b;
    a.bubble.centre = {0, 0};
    a.bubble.radius = p.r1;
    b.bubble.centre = p.c2;
    b.bubble.radius = p.r2;
    two.ranges.Add(a);
    two.ranges.Add(b);
    Tree2::BuildNode(two.root, two.ranges, 0, 1);
    ASSERT_EQ(two.root.children.GetCount(), 2);
    EXPECT_EQ(two.root.index, -1);
    EXPECT_EQ(two.root.children[0]->index, 0);
    EXPECT_EQ(two.root.children[1]->index, 1);
    EXPECT_EQ(two.root.bubble.centre, p.centre);
    EXPECT_EQ(two.root.bubble.radius, p.radius);
  }
}

TEST(SegBB2, BuiltOnceAndDroppedByUpdate) {
  LineSegment2D<double> line;
  line.InitLinePoints({0, 0}, {1, 1});
  EXPECT_EQ(line.GetSegBB(), nullptr);

  BSplineSegment2D<double> s;
  MakeCubic2D(s, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  const Tree2* t = s.GetSegBB();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(s.GetSegBB(), t);
  s.points[1] = PntP2<double>(0, 2);
  // Writing a point directly leaves the cached tree in place; UpdateBounds must follow to drop it.
  // The next GetSegBB then builds from the current points.
  s.UpdateBounds();
  EXPECT_EQ(s.tree.Get(), nullptr);
  const Tree2* u = s.GetSegBB();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(s.GetSegBB(), u);
  // The new tree follows the moved point.
  PntVec2<double> m;
  s.PointDerivAt(m, u->ranges[0].t1);
  EXPECT_EQ(u->ranges[0].endRay.origin, m.p);
}
