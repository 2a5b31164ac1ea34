// Circular prisms and stairs outlines: face kinds and counts, every corner
// at the radius and height the input gives, caps turned by the outline's
// sense, and the edges the stairs keys name. Expected measures come from
// the circle's own formulas, never from the builders' output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/NewPntCnt.h"
#include "geom/SegChain.h"
#include "model/CirclePrism.h"
#include "support/PolygonRef.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using ElemsPtr = std::unique_ptr<Container<Element>>;
using CurvePtr = std::unique_ptr<NurbsCurve>;

constexpr double kPi = 3.141592653589793;
// How far a cubic quarter circle strays from the circle, relative to the
// radius (the four-piece Bezier circle is off by at most 2.7e-4).
constexpr double kCubicSlack = 3e-4;
// Rounding of a height through the basis sums of a sampled segment.
constexpr double kHeightSlack = 1e-12;

// Distance from the z axis. The height is ignored, so one check serves both rings of a prism.
double Radial(const V3& p) {
  return std::hypot(p.x, p.y);
}

// The outline of a cap: its references' xy in loop order.
testref::Loop2 CapLoop(const Element& e) {
  // The cast below is unchecked: callers must know from the type id or from the faceted build that
  // the element is a polygon island.
  testref::Loop2 loop;
  const auto& island = static_cast<const PolygonIsland&>(e);
  for (std::int32_t i = 0; i < island.refs.GetCount(); ++i) {
    const V3 p = island.refs[i].Pos();
    loop.push_back({p.x, p.y});
  }
  return loop;
}

// Corners in stored order: 0 and 1 lie on one ring, 2 and 3 on the other, with 3 over 0 and 2 over
// 1. The cast is unchecked, so the element must be a quad.
std::vector<V3> QuadCorners(const Element& e) {
  const auto& q = static_cast<const Quad&>(e);
  return {q.pnt[0].Pos(), q.pnt[1].Pos(), q.pnt[2].Pos(), q.pnt[3].Pos()};
}

// Points along a segment, ends included.
std::vector<V3> Samples(const Seg& s, int n = 16) {
  // Cutting the parameter range into n equal steps gives n + 1 points, 17 by default. The steps
  // are even in the parameter, not in angle or length.
  std::vector<V3> out;
  const double t0 = s.StartParam(), t1 = s.EndParam();
  for (int k = 0; k <= n; ++k) {
    V3 p;
    s.PointAt(p, t0 + (t1 - t0) * k / n);
    out.push_back(p);
  }
  return out;
}

// Start and End read the first and last control points instead of evaluating the segment, so no
// rounding from the basis sums enters and the joints can be held to very tight tolerances.
V3 Start(const Seg& s) {
  return s.GetPoint(0)->Pos();
}
V3 End(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1)->Pos();
}

// The tolerance applies to each coordinate by itself, not to the distance. A tolerance of 0 asks
// for equal coordinates, and a NaN coordinate fails.
void ExpectNear(const V3& a, const V3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Flattens each key to {elemI, loopI, edgI, value} so whole lists can be compared at once. The
// order of the keys counts too.
std::vector<std::vector<std::int32_t>> Keys(const DynamicArray<IdEtp>& keys) {
  std::vector<std::vector<std::int32_t>> out;
  for (const IdEtp& k : keys) out.push_back({k.elemI, k.loopI, k.edgI, k.value});
  return out;
}

TEST(CirclePrism, FacetedCircleHas96SideQuadsAndTwoIslandCaps) {
  Nurbs model;
  NewPntCnt counter;
  const double r = 2, lo = -1, hi = 3;
  // The side faces come first, then the bottom cap, then the top cap: indices 0 to 95, 96 and 97
  // here. The model is declared before the faces and is therefore destroyed after them.
  ElemsPtr faces(MakeCirclePrism(&model, counter, 8, r, 0, lo, hi));
  ASSERT_EQ(faces->GetCount(), 98);
  // Each ring's 96 points, bottom first.
  EXPECT_EQ(counter.count, 192);
  for (std::int32_t i = 0; i < 96; ++i) {
    const Element& side = *(*faces)[i];
    ASSERT_EQ(side.GetTypeId(), kTypeQuad) << i;
    // Counts the corners at each height. Two low and two high account for all four, so a corner at
    // any other height makes one of the counts fall short.
    int low = 0, high = 0;
    for (const V3& p : QuadCorners(side)) {
      EXPECT_NEAR(Radial(p), r, r * kCubicSlack) << i;
      low += std::fabs(p.z - lo) < kHeightSlack;
      high += std::fabs(p.z - hi) < kHeightSlack;
    }
    EXPECT_EQ(low, 2) << i;
    EXPECT_EQ(high, 2) << i;
  }
  const Element& bottom = *(*faces)[96];
  const Element& top = *(*faces)[97];
  ASSERT_EQ(bottom.GetTypeId(), kTypePolygonIsland);
  ASSERT_EQ(top.GetTypeId(), kTypePolygonIsland);
  // Pairs each cap with the height it must lie at, so a swap of bottom and top is caught as well.
  for (const auto& [cap, z] : {std::pair{&bottom, lo}, std::pair{&top, hi}}) {
    const auto& island = static_cast<const PolygonIsland&>(*cap);
    ASSERT_EQ(island.refs.GetCount(), 96);
    for (std::int32_t i = 0; i < 96; ++i) EXPECT_NEAR(island.refs[i].Pos().z, z, kHeightSlack) << i;
  }
  // The bottom runs counter-clockwise seen from above, the top reversed;
  // both nearly enclose the circle's area.
  const double area = kPi * r * r;
  // A regular 96-sided polygon in a circle of radius 2 has an area of about 12.557 against 12.566
  // for the circle, some 0.07 percent less. The 1 percent tolerance leaves room for uneven steps,
  // while a wrong sense flips the sign and fails.
  EXPECT_NEAR(testref::SignedArea(CapLoop(bottom)), area, 0.01 * area);
  EXPECT_NEAR(testref::SignedArea(CapLoop(top)), -area, 0.01 * area);
}

TEST(CirclePrism, SmoothCircleHasFourRuledSidesAndCurveCaps) {
  Nurbs model;
  NewPntCnt counter;
  // Zero divisions asks for smooth faces instead of facets. Equal radii describe a circle, as a
  // second radius of 0 does.
  ElemsPtr faces(MakeCirclePrism(&model, counter, 0, 1.5, 1.5, 0, 2));
  ASSERT_EQ(faces->GetCount(), 6);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ((*faces)[i]->GetTypeId(), kTypeBezierSurface) << i;
  EXPECT_EQ((*faces)[4]->GetTypeId(), kTypeCurSurface);
  EXPECT_EQ((*faces)[5]->GetTypeId(), kTypeCurSurface);
  // Four cubic quarters share their joints: 12 points a ring.
  EXPECT_EQ(counter.count, 24);
  // Faces 4 and 5 are the bottom and top caps, at heights 0 and 2. Their edges are sampled between
  // the joints too, since a cubic quarter strays from the circle only there.
  for (std::int32_t c = 4; c < 6; ++c) {
    const auto& cap = static_cast<const CurSurface&>(*(*faces)[c]);
    ASSERT_EQ(cap.loops.GetCount(), 1);
    const NurbsCurve& ring = *cap.loops[0];
    ASSERT_EQ(ring.GetSegmentCount(), 4);
    for (const Seg* s : ring.segments)
      for (const V3& p : Samples(*s)) {
        EXPECT_NEAR(Radial(p), 1.5, 1.5 * kCubicSlack);
        EXPECT_NEAR(p.z, c == 4 ? 0 : 2, kHeightSlack);
      }
  }
}

TEST(CirclePrism, RadiusBChoosesCircleOrEllipse) {
  struct Row {
    const char* what;
    double b;
    double ry;  // the outline's y radius
  };
  // A second radius of 0 stands for the first one, so the expected y radius is 2, not 0. The last
  // row has b larger than a: neither has to be the longer axis.
  for (const Row& c : {Row{"b 0", 0, 2}, Row{"b = a", 2, 2}, Row{"b 1", 1, 1}, Row{"b 3", 3, 3}}) {
    Nurbs model;
    NewPntCnt counter;
    ElemsPtr faces(MakeCirclePrism(&model, counter, 8, 2, c.b, 0, 1));
    ASSERT_EQ(faces->GetCount(), 98) << c.what;
    for (std::int32_t i = 0; i < 96; ++i)
      for (const V3& p : QuadCorners(*(*faces)[i]))
        EXPECT_NEAR(std::hypot(p.x / 2, p.y / c.ry), 1, kCubicSlack) << c.what;
  }
}

// A refusal still returns a list, only an empty one, so callers may read its count without a null
// check. The counter must stay at 0, which means no point was numbered before the measures were
// checked.
TEST(CirclePrism, RefusedMeasuresGiveAnEmptyList) {
  struct Row {
    const char* what;
    double a, b, lo, hi;
  };
  const double inf = INFINITY, nan = NAN;
  for (const Row& c :
       {Row{"a 0", 0, 0, 0, 1}, Row{"a negative", -1, 0, 0, 1}, Row{"b negative", 1, -0.5, 0, 1},
        Row{"a NaN", nan, 0, 0, 1}, Row{"b NaN", 1, nan, 0, 1}, Row{"a infinite", inf, 0, 0, 1},
        Row{"hi NaN", 1, 0, 0, nan}, Row{"lo infinite", 1, 0, -inf, 1}}) {
    // Smooth and faceted builds must refuse the same input.
    for (std::int32_t divisions : {0, 8}) {
      Nurbs model;
      NewPntCnt counter;
      ElemsPtr faces(MakeCirclePrism(&model, counter, divisions, c.a, c.b, c.lo, c.hi));
      EXPECT_EQ(faces->GetCount(), 0) << c.what << " divisions " << divisions;
      EXPECT_EQ(counter.count, 0) << c.what;
    }
  }
  // The counterpart to the rows above: a second radius of 0 with otherwise valid measures is
  // accepted, giving four sides and two caps.
  Nurbs model;
  NewPntCnt counter;
  ElemsPtr good(MakeCirclePrism(&model, counter, 0, 1, 0, 0, 1));
  EXPECT_EQ(good->GetCount(), 6);
}

TEST(CirclePrism, EqualHeightsGiveFlatSidesAndCoincidingCaps) {
  Nurbs model;
  NewPntCnt counter;
  // Equal heights are not refused: the prism is flat but keeps its full set of 98 faces.
  ElemsPtr faces(MakeCirclePrism(&model, counter, 8, 1, 0, 0.5, 0.5));
  ASSERT_EQ(faces->GetCount(), 98);
  for (std::int32_t i = 0; i < 96; ++i) {
    const std::vector<V3> q = QuadCorners(*(*faces)[i]);
    for (const V3& p : q) EXPECT_NEAR(p.z, 0.5, kHeightSlack) << i;
    // Each side's low and high corners lie on each other.
    ExpectNear(q[0], q[3], 1e-15, "start corners");
    ExpectNear(q[1], q[2], 1e-15, "end corners");
  }
  testref::Loop2 bottom = CapLoop(*(*faces)[96]), top = CapLoop(*(*faces)[97]);
  ASSERT_EQ(bottom.size(), top.size());
  // The caps now cover the same place, but still run in opposite senses, so their signed areas
  // cancel.
  EXPECT_NEAR(testref::SignedArea(bottom), -testref::SignedArea(top), 1e-12);
}

TEST(SectorPrism, SweepSignGivesTheSectorsSense) {
  struct Row {
    const char* what;
    double sweep;
  };
  const double r = 3;
  for (const Row& c : {Row{"counter-clockwise", kPi / 2}, Row{"clockwise", -kPi / 2},
                       Row{"clockwise, three quarters", -1.5 * kPi}}) {
    for (std::int32_t divisions : {0, 8}) {
      Nurbs model;
      NewPntCnt counter;
      ElemsPtr faces(MakeSectorPrism(&model, counter, divisions, r, c.sweep, 0, 1));
      const std::int32_t n = faces->GetCount();
      // The caps are the last two faces, at n - 2 and n - 1. This check must come before those
      // indices are used, because a refused build would give n = 0.
      ASSERT_GE(n, 4) << c.what;
      const Element& bottom = *(*faces)[n - 2];
      if (divisions == 0) {
        // Rational quarter pieces and the two lines: one side each.
        const std::int32_t pieces =
            static_cast<std::int32_t>(std::ceil(std::fabs(c.sweep) / (kPi / 2)));
        // One side for each outline edge plus two caps: a quarter turn gives 1 + 2 + 2 = 5 faces,
        // three quarters 3 + 2 + 2 = 7.
        EXPECT_EQ(n, pieces + 2 + 2) << c.what;
        ASSERT_EQ(bottom.GetTypeId(), kTypeCurSurface) << c.what;
        const NurbsCurve& ring = *static_cast<const CurSurface&>(bottom).loops[0];
        ASSERT_EQ(ring.GetSegmentCount(), pieces + 2) << c.what;
        // The cap may start its loop at another corner: tell arcs from lines.
        std::int32_t lines = 0;
        for (const Seg* s : ring.segments) {
          if (s->IsLine()) {
            ++lines;
            const V3 centre{0, 0, 0};
            // The comparison is exact: each line must have the centre itself as one of its ends,
            // not a point rounded close to it.
            EXPECT_TRUE(Start(*s) == centre || End(*s) == centre)
                << c.what << ": through the centre";
            continue;
          }
          // The rational quarters describe the circle exactly, so only rounding is allowed here,
          // not the slack of the cubic form.
          for (const V3& p : Samples(*s)) {
            EXPECT_NEAR(Radial(p), r, 1e-12) << c.what;
            // Every arc point lies within the sweep, turned its way from +x.
            double turn = std::atan2(std::copysign(1.0, c.sweep) * p.y, p.x);
            // Mirroring y for a clockwise sweep makes both senses count upwards from +x, but atan2
            // stops at half a turn. The clockwise three quarters end at (0, 3), mirrored to (0,
            // -3): atan2 gives -pi/2, and adding 2 pi gives 1.5 pi, the size of the sweep. The
            // small margin keeps a start point rounded just below zero from becoming a full turn.
            if (turn < -1e-12) turn += 2 * kPi;
            EXPECT_LE(turn, std::fabs(c.sweep) + 1e-12) << c.what;
          }
        }
        EXPECT_EQ(lines, 2) << c.what;
        continue;
      }
      ASSERT_EQ(bottom.GetTypeId(), kTypePolygonIsland) << c.what;
      const testref::Loop2 loop = CapLoop(bottom);
      // An inscribed polygon of the sector: a little short of its area.
      const double area = std::copysign(0.5 * r * r * std::fabs(c.sweep), c.sweep);
      // The expected area carries the sign of the sweep: about 7.07 for the counter-clockwise
      // quarter, about -21.2 for the clockwise three quarters. The bottom cap follows the sweep
      // and the top cap is its reverse.
      EXPECT_NEAR(testref::SignedArea(loop), area, 0.01 * std::fabs(area)) << c.what;
      EXPECT_NEAR(testref::SignedArea(CapLoop(*(*faces)[n - 1])), -area, 0.01 * std::fabs(area))
          << c.what;
      // A closed loop has as many edges as corners, and each edge carries one side face, the two
      // straight ones included.
      EXPECT_EQ(n - 2, static_cast<std::int32_t>(loop.size())) << c.what;
    }
  }
}

TEST(SectorPrism, RefusedMeasuresGiveAnEmptyList) {
  struct Row {
    const char* what;
    double r, sweep;
  };
  // A sweep of 0 encloses no area and is refused, while a negative one is valid and only turns the
  // other way.
  for (const Row& c : {Row{"r 0", 0, 1}, Row{"r negative", -1, 1}, Row{"sweep 0", 1, 0},
                       Row{"sweep NaN", 1, NAN}, Row{"r infinite", INFINITY, 1}}) {
    Nurbs model;
    NewPntCnt counter;
    ElemsPtr faces(MakeSectorPrism(&model, counter, 8, c.r, c.sweep, 0, 1));
    EXPECT_EQ(faces->GetCount(), 0) << c.what;
  }
}

TEST(RingStairs, OutlineRunsBothCirclesJoinedByRadialLines) {
  Nurbs model;
  NewPntCnt counter;
  DynamicArray<IdEtp> keys;
  const double r = 2, t = 0.5;
  CurvePtr curve(MakeRingStairsCurve(&model, counter, keys, r, t));
  ASSERT_NE(curve, nullptr);
  // Four outer quarters (0 to 3), the line in (4), four inner quarters (5 to 8) and the line out
  // (9). The indices used below rely on this order.
  ASSERT_EQ(curve->GetSegmentCount(), 10);
  EXPECT_EQ(curve->attr, 1003);
  EXPECT_TRUE(curve->closed);
  EXPECT_TRUE(ChainIsLinked(curve->segments, true));
  // Two rings of four rational quarters, their joints shared: 8 points
  // each.
  EXPECT_EQ(counter.count, 16);
  // The last number tells the circles apart, 0 for the outer and 1 for the inner. The joining
  // lines, edges 4 and 9, get no key.
  const std::vector<std::vector<std::int32_t>> sides = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0},
                                                        {0, 0, 3, 0}, {0, 0, 5, 1}, {0, 0, 6, 1},
                                                        {0, 0, 7, 1}, {0, 0, 8, 1}};
  EXPECT_EQ(Keys(keys), sides);
  for (std::int32_t i : {0, 1, 2, 3, 5, 6, 7, 8})
    for (const V3& p : Samples(*curve->segments[i]))
      EXPECT_NEAR(Radial(p), i < 4 ? r : r - t, 1e-12) << "edge " << i;
  // Both circles start on the negative y axis, where the lines run.
  const Seg& in = *curve->segments[4];
  const Seg& out = *curve->segments[9];
  EXPECT_TRUE(in.IsLine());
  EXPECT_TRUE(out.IsLine());
  // With radius 2 and thickness 0.5 the line runs from (0, -2) to (0, -1.5), and the line out
  // takes the same way back.
  ExpectNear(Start(in), V3{0, -r, 0}, 1e-15, "line in starts on the outer circle");
  ExpectNear(End(in), V3{0, -(r - t), 0}, 1e-15, "line in ends on the inner circle");
  ExpectNear(Start(out), V3{0, -(r - t), 0}, 1e-15, "line out");
  ExpectNear(End(out), V3{0, -r, 0}, 1e-15, "line out");
}

TEST(RingStairs, NoInnerRingGivesNoCurveAndNoKey) {
  struct Row {
    const char* what;
    double r, t;
  };
  // The thickness must lie strictly between 0 and the radius. At thickness = radius the inner
  // circle would shrink to a point, so that is refused too.
  for (const Row& c : {Row{"thickness = radius", 1, 1}, Row{"thickness above", 1, 2},
                       Row{"thickness 0", 1, 0}, Row{"thickness negative", 1, -0.5},
                       Row{"radius NaN", NAN, 0.5}, Row{"radius infinite", INFINITY, 0.5}}) {
    Nurbs model;
    NewPntCnt counter;
    DynamicArray<IdEtp> keys;
    CurvePtr curve(MakeRingStairsCurve(&model, counter, keys, c.r, c.t));
    // Unlike the prisms, a refused outline is a null pointer, so callers must test it before use.
    // The key list stays empty with it.
    EXPECT_EQ(curve, nullptr) << c.what;
    EXPECT_EQ(keys.GetCount(), 0) << c.what;
  }
}

TEST(SectorStairs, KeysFollowTheOrientation) {
  struct Row {
    const char* what;
    std::int32_t orientation;
    double thickness;
    std::int32_t edges;
    std::vector<std::vector<std::int32_t>> keys;
  };
  const double r = 2;
  // Vertical keys name the arcs: edge 0 with value 0 and, if there is one, the inner arc with
  // value 1. Horizontal keys name the straight edges instead, the first with value 1 and the
  // closing one with 0. Without an inner arc the closing line moves from edge 3 to edge 2, and its
  // key has to follow.
  for (const Row& c : {Row{"vertical, inner arc", 1, 0.5, 4, {{0, 0, 0, 0}, {0, 0, 2, 1}}},
                       Row{"horizontal, inner arc", 0, 0.5, 4, {{0, 0, 1, 1}, {0, 0, 3, 0}}},
                       Row{"vertical, no inner arc", 1, 0, 3, {{0, 0, 0, 0}}},
                       Row{"vertical, thickness = radius", 1, 2, 3, {{0, 0, 0, 0}}},
                       Row{"horizontal, no inner arc", 0, 0, 3, {{0, 0, 1, 1}, {0, 0, 2, 0}}}}) {
    Nurbs model;
    DynamicArray<IdEtp> keys;
    CurvePtr curve(MakeSectorStairsCurve(&model, keys, c.orientation, r, kPi, c.thickness));
    ASSERT_NE(curve, nullptr) << c.what;
    // This has to stop the test on a wrong count, since the checks below index the segments up to
    // this number.
    ASSERT_EQ(curve->GetSegmentCount(), c.edges) << c.what;
    EXPECT_EQ(Keys(keys), c.keys) << c.what;
    EXPECT_EQ(curve->attr, 1003) << c.what;
    EXPECT_TRUE(curve->closed) << c.what;
    const Seg& outer = *curve->segments[0];
    // A half turn at radius 2 leads from (2, 0) to (-2, 0), whichever orientation is asked for.
    ExpectNear(Start(outer), V3{r, 0, 0}, 1e-12, c.what);
    ExpectNear(End(outer), V3{-r, 0, 0}, 1e-12, c.what);
    for (const V3& p : Samples(outer)) EXPECT_NEAR(Radial(p), r, r * kCubicSlack) << c.what;
    // Consecutive edges meet, and the last returns to the start.
    for (std::int32_t i = 0; i < c.edges; ++i)
      ExpectNear(End(*curve->segments[i]), Start(*curve->segments[(i + 1) % c.edges]), 1e-12,
                 c.what);
    // Four edges mean there is an inner arc. It runs against the outer one, starting at (-1.5, 0)
    // for thickness 0.5, which keeps the outline a single closed loop.
    if (c.edges == 4) {
      const Seg& inner = *curve->segments[2];
      ExpectNear(Start(inner), V3{-(r - c.thickness), 0, 0}, 1e-12, "inner runs back");
      for (const V3& p : Samples(inner))
        EXPECT_NEAR(Radial(p), r - c.thickness, r * kCubicSlack) << c.what;
    } else {
      // Without an inner arc the two lines meet in the centre, and the zero tolerance asks for
      // exactly (0, 0, 0).
      ExpectNear(End(*curve->segments[1]), V3{0, 0, 0}, 0, "centre");
    }
  }
}

TEST(SectorStairs, ThreeHalfTurnsClampOnlyWhenVertical) {
  const double r = 1;
  for (std::int32_t orientation : {0, 1}) {
    Nurbs model;
    DynamicArray<IdEtp> keys;
    // The sweep of 3 pi is one and a half turns. Vertical stairs cut it to one full turn and so
    // end back at (1, 0); horizontal ones keep it and end at (-1, 0).
    CurvePtr curve(MakeSectorStairsCurve(&model, keys, orientation, r, 3 * kPi, 0.25));
    ASSERT_NE(curve, nullptr);
    const Seg& outer = *curve->segments[0];
    // One turn ends where it began; three half turns on the far side.
    const V3 end = orientation == 1 ? V3{r, 0, 0} : V3{-r, 0, 0};
    // The end point tells the two cases apart, as the radius is the same in both. The sampling
    // that follows uses 64 steps, about 8.4 degrees each over one and a half turns, where the
    // default 16 would leave gaps of nearly 34.
    ExpectNear(End(outer), end, 1e-12, orientation == 1 ? "clamped" : "three half turns");
    // The arc is one segment either way, and passes round at the radius.
    for (const V3& p : Samples(outer, 64)) EXPECT_NEAR(Radial(p), r, r * kCubicSlack);
  }
}

TEST(SectorStairs, RefusedMeasuresGiveNoCurve) {
  struct Row {
    const char* what;
    double r, sweep;
  };
  // The sweep limit applies to its size, so the tiny negative sweep is refused as well. An
  // infinite sweep is refused too, although this orientation shortens long finite ones.
  for (const Row& c :
       {Row{"radius below 1e-10", 5e-11, 1}, Row{"sweep below 1e-10", 1, -5e-11},
        Row{"radius NaN", NAN, 1}, Row{"sweep NaN", 1, NAN}, Row{"sweep infinite", 1, INFINITY}}) {
    Nurbs model;
    DynamicArray<IdEtp> keys;
    CurvePtr curve(MakeSectorStairsCurve(&model, keys, 1, c.r, c.sweep, 0));
    EXPECT_EQ(curve, nullptr) << c.what;
    EXPECT_EQ(keys.GetCount(), 0) << c.what;
  }
}

}  // namespace
