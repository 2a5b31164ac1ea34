/*
 * Pins down how a straight segment behaves behind the general curve interface: as a degree-one
 * spline on [0, 1], under evaluation, closest-point and crossing queries, cutting, copying and
 * moving, and when its ends are tied to a point table and stored as bytes. An end carries both a
 * position and an index into the table, with -1 for a free end, and many cases check which of the
 * two an operation keeps. Query results go into a foot record that is reused from call to call, so
 * the tests also fix what a refused query leaves in it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "geom/CurveReader.h"
#include "geom/GeomTestUtil.h"
#include "geom/LSeg3.h"
#include "geom/Solvers.h"

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Line = LSeg3<double>;
using Foot = Seg::Foot;
using SegPtr = std::unique_ptr<Seg>;

namespace {

// A line whose ends are the model points 4 and 9.
std::unique_ptr<Line> BoundLine(V3 a, V3 b) {
  // The two ends get different extra fields, kind on the start and the uv pair on the end, so a
  // test can tell whether an end's data moved with it or was lost.
  auto l = std::make_unique<Line>();
  PntPos<double> pa(a.x, a.y, a.z), pb(b.x, b.y, b.z);
  pa.kind = 3;
  pa.index = 4;
  pb.index = 9;
  pb.uvFirst = 2;
  pb.uvCount = 1;
  l->InitLine(pa, pb);
  return l;
}

// Gives null for a null pointer or another segment type, and leaves ownership with the caller's
// SegPtr.
Line* AsLine(Seg* s) {
  return dynamic_cast<Line*>(s);
}

}  // namespace

TEST(LSeg3, AnswersAsDegreeOneSpline) {
  SegPtr s(Seg::NewOfKind(0));
  ASSERT_NE(AsLine(s.get()), nullptr);
  EXPECT_EQ(s->tag0, 0);
  EXPECT_EQ(s->Id, -1);
  EXPECT_EQ(s->tag1, -1);
  EXPECT_FALSE(s->box.IsValid());
  EXPECT_EQ(s->bubble.kind, -1);
  EXPECT_EQ(s->GetKind(), 0);
  EXPECT_EQ(s->GetDegree(), 1);
  EXPECT_EQ(std::vector<double>(s->GetKnots()->begin(), s->GetKnots()->end()),
            (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(s->GetKnotsRef(), nullptr);
  EXPECT_EQ(s->StartParam(), 0);
  EXPECT_EQ(s->MidParam(), 0.5);
  EXPECT_EQ(s->EndParam(), 1);
  EXPECT_EQ(s->GrevilleIntervalCount(), 1);
  EXPECT_EQ(s->CountSpanStarts(true), 2);
  EXPECT_EQ(s->CountSpanStarts(false), 1);
  EXPECT_TRUE(s->IsOpen());
  EXPECT_FALSE(s->IsClosed());
  EXPECT_FALSE(s->IsPeriodic());
  EXPECT_TRUE(s->IsLine());
  EXPECT_EQ(s->GetPointCount(), 2);
  EXPECT_EQ(s->GetPoint(2), nullptr);
  // A line has no point to spare, so the error of removing one is the largest double, and the
  // periodic and reduced copies below are null.
  EXPECT_EQ(s->RemovalError(1), DBL_MAX);
  EXPECT_EQ(s->MakePeriodic(), nullptr);
  EXPECT_EQ(s->CopyRemoved(DynamicArray<std::int32_t>()), nullptr);
  BKnot<double> k;
  s->GetKnotVector(k);
  EXPECT_EQ(k.degree, 1);
  EXPECT_EQ(k.GetCount(), 4);
  for (int kind : {-1, 3, 7}) EXPECT_EQ(Seg::NewOfKind(kind), nullptr) << kind;
}

TEST(LSeg3, CopyAsKind) {
  auto l = BoundLine({0, 0, 0}, {1, 2, 3});
  l->Id = 5;
  EXPECT_EQ(Seg::CopyAsKind(*l, 3, 0), nullptr);
  EXPECT_EQ(Seg::CopyAsKind(*l, -1, 0), nullptr);
  SegPtr same(Seg::CopyAsKind(*l, 0, 0));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(same->IsSame(*l));
  EXPECT_EQ(same->Id, 5);
  // A last argument of 1 reverses the copy: position and index swap together, so the new start is
  // the old end with index 9.
  SegPtr reversed(Seg::CopyAsKind(*l, 0, 1));
  EXPECT_EQ(AsLine(reversed.get())->start.pos, (V3{1, 2, 3}));
  EXPECT_EQ(AsLine(reversed.get())->start.index, 9);
  EXPECT_EQ(AsLine(reversed.get())->end.index, 4);
}

TEST(LSeg3, Evaluation) {
  Line l({1, 0, 0}, {3, 0, 0});
  V3 p;
  EXPECT_EQ(*l.PointAt(p, 0.25), (V3{1.5, 0, 0}));
  l.PointAt(p, 2);  // not clamped
  EXPECT_EQ(p, (V3{5, 0, 0}));
  PntVec<double> pd;
  l.PointDerivAt(pd, 0.5);
  // The line is 2 long, so the derivative by parameter would be (2, 0, 0); a unit vector is
  // expected instead, here and in row 1 below.
  EXPECT_EQ(pd.v, (V3{1, 0, 0}));  // the unit direction
  l.PointDeriv2At(pd, 0.5);
  EXPECT_EQ(pd.v, (V3{0, 0, 0}));
  Seg::Derivs3 d3{4, {}};
  l.UnitDerivs3At(d3, 0.5);
  EXPECT_EQ(d3.rows, 4);
  EXPECT_EQ(d3.row[0], (V3{2, 0, 0}));
  EXPECT_EQ(d3.row[1], (V3{1, 0, 0}));
  EXPECT_EQ(d3.row[2], (V3{0, 0, 0}));
  // With both ends on one point there is no direction to normalize, and the tangent must come out
  // as zero instead of NaN from a division by zero.
  Line dot({1, 1, 1}, {1, 1, 1});
  dot.TangentAt(p, 0.5);
  EXPECT_EQ(p, (V3{0, 0, 0}));
  Vec4<double> w;
  l.GetControlPointW(w, 1);
  EXPECT_EQ(w, (Vec4<double>{3, 0, 0, 1}));
  EXPECT_EQ(*l.FirstEnd(), (V3{1, 0, 0}));
  EXPECT_EQ(*l.LastEnd(), (V3{3, 0, 0}));
}

TEST(LSeg3, Measures) {
  Line l({0, 0, 0}, {3, 4, 0});
  EXPECT_EQ(l.Length(), 5);
  EXPECT_EQ(l.LengthAt(0.2), 1);
  EXPECT_EQ(l.ParamAtLength(2.5), 0.5);
  EXPECT_EQ(l.LengthEstimate(), 5);
  EXPECT_FALSE(l.IsDegenerate(1));
  // The length here is about 0.714, above the tolerance of 0.6, but no coordinate differs by more
  // than 0.5: the tolerance bounds the coordinate differences, not the length.
  EXPECT_TRUE(Line({0, 0, 0}, {0.5, -0.5, 0.1}).IsDegenerate(0.6));
  // A zero-length line answers its start, never inf or NaN.
  Line dot({2, 2, 2}, {2, 2, 2});
  EXPECT_EQ(dot.ParamAtLength(1), 0);
  EXPECT_EQ(dot.ParamAtLength(0), 0);
  EXPECT_FALSE(l.HasNaN());
  // One NaN coordinate out of six is enough.
  Line bad({0, NAN, 0}, {1, 1, 1});
  EXPECT_TRUE(bad.HasNaN());
}

TEST(LSeg3, HashFollowsFloatResolution) {
  auto hash = [](const Line& l) {
    std::uint32_t h = 17;
    l.Hash(h);
    return h;
  };
  Line base({1, 2, 3}, {4, 5, 6});
  const std::uint32_t h0 = hash(base);
  EXPECT_EQ(h0, hash(Line({1, 2, 3}, {4, 5, 6})));
  // Each coordinate in turn: a step above float resolution changes the hash,
  // one far below it does not.
  for (int i = 0; i < 6; ++i) {
    V3 a{1, 2, 3}, b{4, 5, 6};
    // Indices 0 to 2 pick a coordinate of the start, 3 to 5 one of the end; i = 4 changes b.y,
    // which is 5. Neighbouring floats differ by a relative 1.2e-7 at most, so a step of 1e-6
    // survives rounding to float and one of 1e-12 does not.
    V3& c = i < 3 ? a : b;
    double& v = c[i % 3];
    double orig = v;
    v = orig + orig * 1e-6;
    EXPECT_NE(hash(Line(a, b)), h0) << i;
    v = orig + orig * 1e-12;
    EXPECT_EQ(hash(Line(a, b)), h0) << i;
  }
  // The order of coordinates matters.
  EXPECT_NE(hash(Line({4, 5, 6}, {1, 2, 3})), h0);
  // Beyond the float range: no undefined conversion, and still a hash.
  EXPECT_NE(hash(Line({1e300, 2, 3}, {4, 5, 6})), h0);
  // The mixing rule on known patterns: 0.0f, then 1.0f after a rotation of 1.
  std::uint32_t h = 0;
  HashCoord(h, 0.0);
  EXPECT_EQ(h, 0x4636b9c9u);
  // Only the top bit is set. Rotation brings it round to the lowest bit, which accounts for the +
  // 1 below; a plain shift would lose it.
  h = 0x80000000u;
  HashCoord(h, 1.0);
  EXPECT_EQ(h, 0x62f68689u + 1u);
}

TEST(LSeg3, FootPointIsNotClampedButTheViewFootIs) {
  Line l({0, 0, 0}, {2, 0, 0});
  Foot f = Foot::Fresh();
  ASSERT_TRUE(l.FootPoint(f, {3, 1, 0}, 5, 0));
  // The foot of x = 3 on a line from 0 to 2 is at 3 / 2 = 1.5, past the end.
  EXPECT_EQ(f.param, 1.5);
  EXPECT_EQ(f.point, (V3{3, 0, 0}));
  EXPECT_EQ(f.dist, 1);
  EXPECT_EQ(f.flag0, -1);
  EXPECT_EQ(f.flag1, 1);
  // The distance of 10 exceeds the limit of 5.
  EXPECT_FALSE(l.FootPoint(f, {3, 10, 0}, 5, 0));
  ASSERT_TRUE(l.FootPointView(f, {3, 1, 7}, 2, 5, 0));
  EXPECT_EQ(f.param, 1);
  // Clamping moves the foot from x = 3 back to the end at x = 2, so the distance has a part of 1
  // in x and 1 in y.
  EXPECT_EQ(f.point, (V3{2, 0, 0}));
  EXPECT_EQ(f.dist, std::sqrt(2.0));  // z is not measured in view 2
  // A view without a plane: false and the record reset.
  for (int view : {6, 7, -1}) {
    // Set again in each round, so that the reset to DBL_MAX is seen for every view and not just
    // the first.
    f.param = 0.3;
    EXPECT_FALSE(l.FootPointView(f, {1, 1, 0}, view, 5, 0)) << view;
    EXPECT_EQ(f.param, DBL_MAX);
  }
  // The ranged form leaves the record alone for such views ...
  f.param = 0.3;
  EXPECT_FALSE(l.FootPointViewIn(f, {1, 1, 0}, 9, 0, 1, 5));
  EXPECT_EQ(f.param, 0.3);
  // ... and writes the hit even when it lies outside its range.
  EXPECT_FALSE(l.FootPointViewIn(f, {1.5, 1, 0}, 2, 0, 0.5, 5));
  // x = 1.5 gives 1.5 / 2 = 0.75, outside [0, 0.5]. A caller must therefore go by the return
  // value, not by a changed record.
  EXPECT_EQ(f.param, 0.75);
  EXPECT_TRUE(l.FootPointViewIn(f, {0.5, 1, 0}, 2, 0, 0.5, 5));
  EXPECT_EQ(f.param, 0.25);
  // FootPointIn measures along the chord between t0 and t1.
  ASSERT_TRUE(l.FootPointIn(f, {1, 3, 0}, 0.25, 0.75, 5));
  EXPECT_EQ(f.param, 0.5);
  EXPECT_EQ(f.dist, 3);
}

TEST(LSeg3, PlaneCrossing) {
  Line l({0, 0, 0}, {0, 0, 2});
  Foot f = Foot::Fresh();
  // Crossing inside the segment.
  ASSERT_TRUE(l.PlaneCrossing(f, BRay3<double>{{5, 5, 1}, {0, 0, 1}}, 0, 0));
  EXPECT_EQ(f.param, 0.5);
  EXPECT_EQ(f.point, (V3{0, 0, 1}));
  EXPECT_EQ(f.dist, 0);
  // Beyond the end but within maxDist of it: accepted, parameter outside.
  ASSERT_TRUE(l.PlaneCrossing(f, BRay3<double>{{0, 0, 3}, {0, 0, -2}}, 1.5, 0));
  // The plane z = 3 lies 1 beyond the end at z = 2, and dist is that overshoot. The normal has
  // length 2, which must not scale the parameter or the distance.
  EXPECT_EQ(f.param, 1.5);
  EXPECT_EQ(f.point, (V3{0, 0, 3}));
  EXPECT_EQ(f.dist, 1);
  // An overshoot of 1 is more than the 0.5 allowed, and this refusal resets the record.
  EXPECT_FALSE(l.PlaneCrossing(f, BRay3<double>{{0, 0, 3}, {0, 0, -2}}, 0.5, 0));
  EXPECT_EQ(f.param, DBL_MAX);
  // Parallel: false, reset.
  f.param = 0.2;
  // Solved exactly, this plane would meet the line at z = 3, parameter 1.5, well within the limit
  // of 100. The normal's tiny z part has to count as zero for the call to refuse it.
  EXPECT_FALSE(l.PlaneCrossing(f, BRay3<double>{{0, 0, 3}, {1, 0, 1e-11}}, 100, 0));
  EXPECT_EQ(f.param, DBL_MAX);
}

TEST(LSeg3, ClosestToLineAndCrossXY) {
  Line l({0, 0, 0}, {2, 0, 0});
  // A parallel line is measured from the end b.
  EXPECT_EQ(SegLineDistance(BRay3<double>{{5, 1, 0}, {1, 0, 0}}, V3{0, 0, 0}, V3{2, 0, 0}), 1);
  EXPECT_EQ(SegLineDistance(BRay3<double>{{1.5, 3, 1}, {0, 0, 1}}, V3{0, 0, 0}, V3{2, 0, 0}), 3);
  Foot f = Foot::Fresh();
  const BRay3<double> across{{1.5, 1, 5}, {0, 0, 1}};  // passes 1 above parameter 0.75
  ASSERT_TRUE(l.ClosestToLine(f, across, 2));
  EXPECT_EQ(f.param, 0.75);
  EXPECT_EQ(f.dist, 1);
  // The gap between the two lines is 1, more than the 0.5 allowed.
  EXPECT_FALSE(l.ClosestToLine(f, across, 0.5));
  // The range applies to the segment parameter, unclamped.
  struct Row {
    double t0, t1;
    bool ok;
  };
  // The hit is at 0.75. Range ends are inclusive, as the second row shows, and a range whose start
  // is above its end, as in the last two rows, sets no limit at all.
  const Row rows[] = {{0, 1, true},    {0.75, 0.75, true}, {0, 0.7, false},
                      {0.8, 1, false}, {1, 0, true},       {DBL_MAX, -DBL_MAX, true}};
  for (const Row& r : rows) {
    const double range[2] = {r.t0, r.t1};
    EXPECT_EQ(l.ClosestToLineIn(f, across, range, 2), r.ok) << r.t0 << " " << r.t1;
  }
  // Beyond the end: the unclamped parameter is tested, then clamped.
  const BRay3<double> beyond{{3, 0, 1}, {0, 1, 0}};
  // The ray passes over x = 3, parameter 1.5. That lies in [0, 2] and is then clamped to 1, but it
  // fails [0, 1]; clamping before the test would let both ranges pass.
  const double upTo2[2] = {0, 2};
  ASSERT_TRUE(l.ClosestToLineIn(f, beyond, upTo2, 5));
  EXPECT_EQ(f.param, 1);
  const double upTo1[2] = {0, 1};
  EXPECT_FALSE(l.ClosestToLineIn(f, beyond, upTo1, 5));

  // XY crossing ignores z, and its range is on the line's parameter.
  Line high({0, 0, 7}, {2, 0, 7});
  // Start above end again means no limit.
  const double none[2] = {1, 0};
  ASSERT_TRUE(high.CrossXYIn(f, BRay3<double>{{0.5, -1, -3}, {0, 2, 0}}, none, 0));
  EXPECT_EQ(f.param, 0.25);
  EXPECT_EQ(f.point, (V3{0.5, 0, 7}));
  EXPECT_EQ(f.dist, 0);
  // The ray reaches y = 0 at its own parameter 0.5, outside [0, 0.4], while the segment's 0.25
  // would be inside. The refusal shows that the ray's parameter is the one tested.
  const double early[2] = {0, 0.4};
  EXPECT_FALSE(high.CrossXYIn(f, BRay3<double>{{0.5, -1, -3}, {0, 2, 0}}, early, 0));
  // Seen in XY this ray runs parallel to the segment, so there is no crossing even with no range
  // and a tolerance of 10.
  EXPECT_FALSE(high.CrossXYIn(f, BRay3<double>{{0.5, -1, -3}, {1, 0, 5}}, none, 10));
}

TEST(LSeg3, PerpendicularsAndTangents) {
  Line l({0, 0, 0}, {2, 0, 0});
  Seg::FootList list;
  EXPECT_FALSE(l.TangentsFrom(list, {1, 1, 0}, 7));
  ASSERT_TRUE(l.PerpendicularsFrom(list, {1.5, 1, 3}, 7));
  ASSERT_TRUE(l.PerpendicularsFrom(list, {-1, 1, 3}, -1));  // negative views are spatial
  ASSERT_TRUE(l.PerpendicularsFrom(list, {0.5, 2, 9}, 2));
  // In view 2 the foot would be at 1.5, past the end, so the call refuses and adds nothing. The
  // spatial query from x = -1 above is accepted instead, with its parameter brought to 0.
  EXPECT_FALSE(l.PerpendicularsFrom(list, {3, 2, 9}, 2));
  // Successful calls append to the same list without clearing it.
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list[0].param, 0.75);
  EXPECT_EQ(list[0].point, (V3{1.5, 0, 0}));
  // These queries leave the distance at its unset value, so callers must not read it as a result.
  EXPECT_EQ(list[0].dist, DBL_MAX);
  EXPECT_EQ(list[1].param, 0);
  EXPECT_EQ(list[2].param, 0.25);
}

TEST(LSeg3, SubSegment) {
  auto l = BoundLine({0, 0, 0}, {4, 0, 0});
  l->tag0 = 1;
  l->Id = 2;
  l->tag1 = 3;
  struct Row {
    double t0, t1;
    bool made;
    double x0, x1;
    bool keepsStart, keepsEnd;
  };
  // Cuts fall at x = 4t after the range is limited to [0, 1], so -1 to 2 gives the whole line. An
  // end keeps its model point only where the cut reaches that very end: 1 to 1 is a zero-length
  // piece at x = 4 whose end keeps index 9 but whose start is free. Reversed ranges and ranges
  // wholly outside give null.
  const Row rows[] = {
      {-1, 2, true, 0, 4, true, true},       {0.25, 0.75, true, 1, 3, false, false},
      {0, 0.5, true, 0, 2, true, false},     {0.5, 0.5, true, 2, 2, false, false},
      {0.7, 0.3, false, 0, 0, false, false}, {2, 3, false, 0, 0, false, false},
      {-3, -2, false, 0, 0, false, false},   {1, 1, true, 4, 4, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.t0 << " " << r.t1);
    SegPtr piece(l->SubSegment(nullptr, nullptr, r.t0, r.t1, 1e-9));
    ASSERT_EQ(piece != nullptr, r.made);
    if (!piece) continue;
    Line* p = AsLine(piece.get());
    EXPECT_EQ(p->start.pos, (V3{r.x0, 0, 0}));
    EXPECT_EQ(p->end.pos, (V3{r.x1, 0, 0}));
    EXPECT_EQ(p->start.index, r.keepsStart ? 4 : -1);
    EXPECT_EQ(p->start.kind, r.keepsStart ? 3 : -1);
    EXPECT_EQ(p->end.index, r.keepsEnd ? 9 : -1);
    EXPECT_EQ(p->end.uvFirst, r.keepsEnd ? 2 : -1);
    EXPECT_EQ(p->tag0, 1);
    EXPECT_EQ(p->Id, 2);
    EXPECT_EQ(p->tag1, 3);
    EXPECT_TRUE(p->box.IsValid());
  }
  // The second entry of each pair becomes that end's index, so even the cut at 0.5, otherwise
  // free, carries 12. Positions still come from the line.
  const std::int32_t a[2] = {3, 11}, b[2] = {-1, 12};
  SegPtr named(l->SubSegment(a, b, 0, 0.5, 0));
  EXPECT_EQ(AsLine(named.get())->start.index, 11);
  EXPECT_EQ(AsLine(named.get())->start.kind, 3);
  EXPECT_EQ(AsLine(named.get())->end.index, 12);
  EXPECT_EQ(AsLine(named.get())->start.pos, (V3{0, 0, 0}));
}

TEST(LSeg3, CopiesAndProjections) {
  auto l = BoundLine({1, 2, 3}, {4, 6, 3});
  l->Id = 7;
  l->tag1 = 8;
  SegPtr c(l->Clone());
  EXPECT_TRUE(c->IsSame(*l));
  EXPECT_EQ(c->Id, 7);
  EXPECT_EQ(c->tag1, 8);
  EXPECT_EQ(c->box.min, l->box.min);
  SegPtr free(l->CloneFree());
  // Equal coordinates are not enough for IsSame once the indices are gone.
  EXPECT_FALSE(free->IsSame(*l));
  EXPECT_EQ(free->GetPointIndex(0), -1);
  EXPECT_EQ(free->GetPoint(1)->Pos(), (V3{4, 6, 3}));

  PntPos<double> p(1, 1, 1);
  p.index = 3;
  SegPtr at(l->NewAtPoint(p));
  EXPECT_EQ(at->GetPointIndex(0), 3);
  EXPECT_EQ(at->GetPointIndex(1), 3);
  EXPECT_EQ(at->Id, 7);
  // The copy at a point keeps the Id but not tag1, unlike Clone.
  EXPECT_EQ(at->tag1, -1);

  SegPtr off(l->NewOffset({0, 0, 1}, 2));
  EXPECT_EQ(off->GetPoint(0)->Pos(), (V3{1, 2, 5}));
  EXPECT_EQ(off->GetPointIndex(0), -1);

  // The plane is z = 1 and its normal has length 2. Projecting must allow for that length: (4, 6,
  // 3) has to land at z = 1.
  CSys<double> plane({1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 1});
  SegPtr proj(l->NewProjected(plane));
  EXPECT_EQ(proj->GetPoint(1)->Pos(), (V3{4, 6, 1}));
  // Moving from z = 3 down to z = 1 along (0, 1, -1) takes two steps, which carry y from 2 to 4.
  SegPtr along(l->NewProjectedAlong({0, 1, -1}, plane));
  EXPECT_EQ(along->GetPoint(0)->Pos(), (V3{1, 4, 1}));
  SegPtr flat(l->NewProjectedAlong({1, 0, 0}, plane));  // rays in the plane: their feet
  EXPECT_EQ(flat->GetPoint(0)->Pos(), (V3{1, 2, 1}));
  SegPtr none(l->NewProjectedAlong({0, 0, 0}, plane));  // degenerate rays: the origin
  EXPECT_EQ(none->GetPoint(0)->Pos(), (V3{0, 0, 0}));

  CSys<double> cs({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0});
  // Taking the origin (1, 0, 0) from (1, 2, 3) leaves (0, 2, 3), whose parts along the axes are 2,
  // 0 and 3. The last argument of 1 keeps the point indices; the 0 used on the way back frees
  // them.
  SegPtr local(l->CopyToLocal(cs, 1));
  EXPECT_EQ(local->GetPoint(0)->Pos(), (V3{2, 0, 3}));
  EXPECT_EQ(local->GetPointIndex(1), 9);
  EXPECT_EQ(local->tag1, 8);
  SegPtr back(local->CopyToGlobal(cs, 0));
  EXPECT_EQ(back->GetPoint(0)->Pos(), (V3{1, 2, 3}));
  EXPECT_EQ(back->GetPointIndex(1), -1);

  // Without the B-spline kind there is no elevated or refined copy yet.
  Line empty;
  empty.Assign(*l, true);
  EXPECT_EQ(empty.start.pos, (V3{1, 2, 3}));
  EXPECT_EQ(empty.start.index, -1);
  EXPECT_EQ(empty.Id, 7);
}

TEST(LSeg3, InPlaneMoves) {
  Line l;
  l.start.pos = {1, 0, 5};
  l.end.pos = {2, 0, 5};
  l.Translate2D({1, 2});
  EXPECT_EQ(l.start.pos, (V3{2, 2, 5}));
  EXPECT_FALSE(l.box.IsValid());  // not computed, so not rebuilt
  l.UpdateBounds();
  // The box is valid by now, so the move has to rebuild it as well: the ends become (4, -2, 5) and
  // (6, -2, 5).
  l.Scale2D({2, -1});
  EXPECT_EQ(l.end.pos, (V3{6, -2, 5}));
  EXPECT_EQ(l.box.max, (V3{6, -2, 5}));
  // A quarter turn takes (x, y) to (-y, x), so (6, -2) becomes (2, 6), up to rounding in the sine
  // and cosine.
  l.Rotate2D(std::acos(-1.0) / 2);
  EXPECT_NEAR(l.end.pos.x, 2, 1e-15);
  EXPECT_NEAR(l.end.pos.y, 6, 1e-15);
  EXPECT_EQ(l.end.pos.z, 5);
}

TEST(LSeg3, IsSame) {
  auto a = BoundLine({0, 0, 0}, {1, 0, 0});
  auto b = BoundLine({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(a->IsSame(*b));
  b->end.uvCount = 0;
  EXPECT_FALSE(a->IsSame(*b));
  // Coordinates are compared without tolerance: even 1e-300 counts as a difference.
  b = BoundLine({0, 0, 0}, {1, 0, 1e-300});
  EXPECT_FALSE(a->IsSame(*b));
  b = BoundLine({0, 0, 0}, {1, 0, 0});
  b->start.kind = -1;
  EXPECT_FALSE(a->IsSame(*b));
  // Two free lines are not the same even with equal coordinates, because free ends have no model
  // points to match.
  Line f1({0, 0, 0}, {1, 0, 0}), f2({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(f1.IsSame(f2));
}

TEST(LSeg3, PointsTable) {
  Points<double> table;
  Line l({1, 2, 3}, {4, 5, 6});
  l.CollectFreePoints(table);
  ASSERT_EQ(table.GetCount(), 2);
  // Room is made for exactly the two new points.
  EXPECT_EQ(table.points.GetCapacity(), 2);
  EXPECT_EQ(l.GetPointIndex(0), 0);
  EXPECT_EQ(l.GetPointIndex(1), 1);
  EXPECT_EQ(table.points[1].z, 6);
  // Ends hold copies of the table's positions, so a change in the table reaches the line only
  // through an update call.
  table.points[1].z = 9;
  l.UpdatePosition(table, 1);
  EXPECT_EQ(l.end.pos.z, 9);

  Points<double> result;
  Remap remap(&result, &table);
  remap.ResetMap();
  Line other;
  // Point 1 is met first and becomes 0 in the result for both ends. The line remapped next reuses
  // that entry for its end and adds its start as 1, so a shared point is copied once.
  other.InitLine(l.end, l.end);  // both ends on one point
  other.RemapPoints(remap);
  l.RemapPoints(remap);
  ASSERT_EQ(result.GetCount(), 2);
  EXPECT_EQ(other.GetPointIndex(0), 0);
  EXPECT_EQ(l.GetPointIndex(1), 0);
  EXPECT_EQ(l.GetPointIndex(0), 1);

  // Reset clears the ties, the Id and the box but leaves the coordinates alone.
  l.Reset();
  EXPECT_EQ(l.GetPointIndex(0), -1);
  EXPECT_EQ(l.Id, -1);
  EXPECT_FALSE(l.box.IsValid());
  EXPECT_EQ(l.start.pos, (V3{1, 2, 3}));
}

TEST(LSeg3, BodyRoundTrip) {
  auto l = BoundLine({1, 2, 3}, {4, 5, 6});
  MemBlock block(7);
  MemWriter writer(&block);
  ASSERT_TRUE(WriteSegment(writer, *l));
  // The kind comes first, then index, uvFirst and uvCount for each end. No coordinates are
  // written, so a reader needs the point table to place the ends.
  EXPECT_EQ(BlockBytes(block), Bytes().I32(0).I32(4).I32(-1).I32(0).I32(9).I32(2).I32(1).data);

  Points<double> table;
  // These points differ from the original coordinates, so the end at (9, 90, 0) proves that
  // positions come from the table.
  for (int i = 0; i < 10; ++i) table.points.Add(Pnt<double>::New(i, 10 * i, 0));
  MemReader reader(&block);
  SegPtr back(ReadSegment(reader, table));
  ASSERT_NE(back, nullptr);
  Line* r = AsLine(back.get());
  EXPECT_EQ(r->start.index, 4);
  EXPECT_EQ(r->start.kind, -1);  // kind is not stored
  EXPECT_EQ(r->end.uvFirst, 2);
  EXPECT_EQ(r->end.uvCount, 1);
  EXPECT_EQ(r->end.pos, (V3{9, 90, 0}));
  EXPECT_TRUE(r->box.IsValid());
  EXPECT_EQ(r->box.max, (V3{9, 90, 0}));
}

TEST(LSeg3, ReadKeepsFreeEndsAndRefusesShortBodies) {
  // Free ends, and an index the table does not hold, keep their positions.
  Line l({1, 2, 3}, {4, 5, 6});
  MemBlock block(5);
  FillBlock(block, Bytes().I32(-1).I32(-1).I32(0).I32(50).I32(-1).I32(0).data);
  Points<double> table;
  table.points.Add(Pnt<double>::New(7, 7, 7));
  MemReader reader(&block);
  // ReadBody starts after the kind, which ReadSegment consumes, so this block begins directly with
  // the start's index.
  ASSERT_TRUE(l.ReadBody(reader, 0));
  l.UpdatePositions(table);
  EXPECT_EQ(l.start.pos, (V3{1, 2, 3}));
  EXPECT_EQ(l.end.pos, (V3{4, 5, 6}));
  EXPECT_EQ(l.end.index, 50);

  const std::vector<std::uint8_t> full =
      Bytes().I32(0).I32(1).I32(-1).I32(0).I32(0).I32(-1).I32(0).data;
  // Steps of two bytes also cut in the middle of a 4-byte value. Every length from 0 to 26 of the
  // 28 bytes must give null.
  for (std::size_t n = 0; n < full.size(); n += 2) {
    MemBlock cut(3);
    FillBlock(cut, std::vector<std::uint8_t>(full.begin(), full.begin() + n));
    MemReader r(&cut);
    EXPECT_EQ(ReadSegment(r, table), nullptr) << n;
  }
  // A short body leaves the segment as it was.
  Line kept({1, 1, 1}, {2, 2, 2});
  kept.start.index = 3;
  MemBlock cut(3);
  // Five of the six values are present, so the start could be read in full before the failure. Its
  // index must still be 3 and not 8, which means nothing may be stored until the whole body has
  // been read.
  FillBlock(cut, Bytes().I32(8).I32(0).I32(0).I32(9).I32(0).data);
  MemReader r(&cut);
  EXPECT_FALSE(kept.ReadBody(r, 0));
  EXPECT_EQ(kept.start.index, 3);
  EXPECT_EQ(kept.end.index, -1);
}
