#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "geom/BSplineSegment2D.h"
#include "geom/LSeg3.h"
#include "geom/LineSegment2D.h"
#include "geom/NurbsSegment2D.h"
#include "geom/SplineFixture.h"

using V2 = Vec2<double>;

namespace {

// A frame whose XY plane is the world's YZ plane: local (x, y) = world (y, z).
CSys<double> SidePlane() {
  return CSys<double>({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {5, 0, 0});
}

}  // namespace

TEST(Seg2, LineFromA3DLine) {
  LSeg3<double> line({5, 1, 2}, {5, 4, 6});
  line.start.kind = 3;
  line.start.index = 7;
  for (int mode : {0, 1}) {
    std::unique_ptr<Seg2<double>> s(line.New2D(SidePlane(), mode));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsLine());
    EXPECT_EQ(s->GetKind(), 0);
    EXPECT_EQ(s->GetDegree(), 1);
    EXPECT_EQ(s->GrevilleIntervalCount(), 1);
    V2 a, b;
    s->GetControlPoint(a, 0);
    s->GetControlPoint(b, 1);
    EXPECT_EQ(a, (V2{1, 2}));
    EXPECT_EQ(b, (V2{4, 6}));
    EXPECT_EQ(s->GetPointIndex(0), mode == 1 ? 7 : -1) << mode;
    EXPECT_EQ(s->GetPoint(0)->kind, mode == 1 ? 3 : -1) << mode;
    EXPECT_TRUE(s->box.IsValid());
    EXPECT_EQ(s->box.max, (V2{4, 6}));
    EXPECT_EQ(*s->LastEnd(), (V2{4, 6}));
    // Both getters give the shared line knots.
    EXPECT_EQ(s->GetKnotsRef(), &LineKnots());
    EXPECT_EQ(s->GetKnots(), &LineKnots());
  }
}

TEST(Seg2, LineEvaluationAndFootPoint) {
  LineSegment2D<double> s;
  s.InitLinePoints({0, 0}, {4, 0});
  PntVec2<double> pd;
  s.PointDerivAt(pd, 0.25);
  EXPECT_EQ(pd.p, (V2{1, 0}));
  EXPECT_EQ(pd.v, (V2{4, 0}));  // not normalised
  V2 t;
  s.TangentAt(t, 0.5);
  EXPECT_EQ(t, (V2{1, 0}));
  // Ends at most 1e-10 apart have no direction.
  s.InitLinePoints({0, 0}, {5e-11, 0});
  s.TangentAt(t, 0.5);
  EXPECT_EQ(t, (V2{0, 0}));
  s.InitLinePoints({0, 0}, {1e-9, 0});
  s.TangentAt(t, 0.5);
  EXPECT_EQ(t, (V2{1, 0}));

  s.InitLinePoints({0, 0}, {4, 0});
  Seg2<double>::Foot f = Seg2<double>::Foot::Fresh();
  ASSERT_TRUE(s.FootPoint(f, {6, 1}, 2));
  EXPECT_EQ(f.param, 1.5);  // beyond the end, not clamped
  EXPECT_EQ(f.point, (V2{6, 0}));
  EXPECT_EQ(f.dist, 1);
  f = Seg2<double>::Foot::Fresh();
  EXPECT_FALSE(s.FootPoint(f, {2, 3}, 2));
  EXPECT_EQ(f.param, kUnset);

  std::unique_ptr<Seg2<double>> c(s.Clone());
  V2 e;
  c->GetControlPoint(e, 1);
  EXPECT_EQ(e, (V2{4, 0}));
}

TEST(Seg2, BSplineFollowsTheCurveInThePlane) {
  const Spline sp = ClampedFixtures()[3];
  const CSys<double> plane;  // the XY plane
  for (int mode : {0, 1}) {
    Spline tagged = sp;
    tagged.pts[2].kind = 3;
    tagged.pts[2].index = 9;
    BSplineSegment2D<double> s(tagged.pts, tagged.knots, plane, mode);
    EXPECT_TRUE(s.IsBSpline());
    EXPECT_EQ(s.GetKind(), 1);
    EXPECT_EQ(s.GetPointCount(), 7);
    EXPECT_EQ(s.GrevilleIntervalCount(), 6);
    EXPECT_EQ(s.GetPointIndex(2), mode == 1 ? 9 : -1);
    for (int i = 0; mode == 0 && i < s.GetPointCount(); ++i)
      EXPECT_TRUE(s.GetPoint(i)->IsFree()) << i;
    for (double t : {0.0, 0.2, 0.5, 0.77, 1.0}) {
      V2 p;
      s.PointAt(p, t);
      const V3 q = sp.At(t);
      EXPECT_NEAR(p.x, q.x, sp.Tol());
      EXPECT_NEAR(p.y, q.y, sp.Tol());
    }
    // The derivative against a small central difference.
    PntVec2<double> pd;
    s.PointDerivAt(pd, 0.4);
    V2 a, b;
    s.PointAt(a, 0.4 - 1e-6);
    s.PointAt(b, 0.4 + 1e-6);
    EXPECT_NEAR(pd.v.x, (b.x - a.x) / 2e-6, 1e-4);
    EXPECT_NEAR(pd.v.y, (b.y - a.y) / 2e-6, 1e-4);
    Seg2<double>::Foot f = Seg2<double>::Foot::Fresh();
    EXPECT_FALSE(s.FootPoint(f, {0, 0}, 100));
    EXPECT_EQ(s.FirstEnd(), nullptr);
    Vec3<double> w;
    s.GetControlPointW(w, 1);
    EXPECT_EQ(w, (Vec3<double>{1, 2, 1}));
  }
}

TEST(Seg2, BoundsAndCopies) {
  BSplineSegment2D<double> empty;
  empty.UpdateBounds();
  EXPECT_FALSE(empty.box.IsValid());
  V2 p{7, 7};
  empty.PointAt(p, 0.5);  // nothing to evaluate, nothing read
  EXPECT_EQ(p, (V2{0, 0}));

  const Spline sp = ClampedFixtures()[1];
  BSplineSegment2D<double> s(sp.pts, sp.knots, CSys<double>(), 1);
  EXPECT_TRUE(s.box.IsValid());
  EXPECT_EQ(s.box.min, (V2{0, 0}));
  EXPECT_EQ(s.box.max, (V2{5, 3}));
  std::unique_ptr<Seg2<double>> c(s.Clone());
  EXPECT_EQ(c->GetKind(), 1);
  EXPECT_EQ(c->GetKnots()->GetCount(), 8);
  V2 a, b;
  c->PointAt(a, 0.45);
  s.PointAt(b, 0.45);
  EXPECT_EQ(a, b);
  EXPECT_EQ(c->box.max, s.box.max);
  // A spline made from a line: its two points and the line's knots.
  LineSegment2D<double> line;
  line.InitLinePoints({1, 1}, {3, 2});
  BSplineSegment2D<double> fromLine;
  fromLine.Assign(line);
  EXPECT_EQ(fromLine.GetPointCount(), 2);
  fromLine.PointAt(a, 0.5);
  EXPECT_EQ(a, (V2{2, 1.5}));
}

TEST(Seg2, RationalQuarterCircle) {
  ObjectArray<PntPw4<double>> refs;
  refs.SetCount(3);
  const double w = std::sqrt(0.5);
  refs[0] = PntPw4<double>(1, 0, 0, 1);
  refs[1] = PntPw4<double>(w, w, 0, w);  // (1, 1, 0) at weight w
  refs[2] = PntPw4<double>(0, 1, 0, 1);
  BKnot<double> k;
  k.SetBezier(2, 0, 1);
  NurbsSegment2D<double> s(refs, k, CSys<double>(), 0);
  EXPECT_TRUE(s.IsRational());
  EXPECT_EQ(s.GetKind(), 2);
  EXPECT_EQ(s.GetWeight(1), w);
  Vec3<double> h;
  s.GetControlPointW(h, 1);
  EXPECT_EQ(h, (Vec3<double>{w, w, w}));
  for (double t : {0.1, 0.5, 0.9}) {
    PntVec2<double> pd;
    s.PointDerivAt(pd, t);
    EXPECT_NEAR(Length(pd.p), 1, 1e-15) << t;
    // Tangent perpendicular to the radius.
    EXPECT_NEAR(Dot(pd.p, pd.v), 0, 1e-14) << t;
    V2 u;
    s.TangentAt(u, t);
    EXPECT_NEAR(Length(u), 1, 1e-15);
  }
  V2 mid;
  s.PointAt(mid, 0.5);
  EXPECT_NEAR(mid.x, w, 1e-15);
  EXPECT_EQ(s.box.max, (V2{1, 1}));
}

// A reset hit record holds no parameter and no distance, but keeps its point,
// in both forms; a search that misses resets it that way.
TEST(Seg2, FootRecordResetKeepsThePoint) {
  Seg2<double>::Foot f2 = Seg2<double>::Foot::Hit({1, 2}, 0.5);
  f2.dist = 3;
  f2.flag0 = 7;
  f2.vertex = {3, 9};
  f2.Reset();
  EXPECT_EQ(f2.point, (V2{1, 2}));
  EXPECT_EQ(f2.param, kUnset);
  EXPECT_EQ(f2.dist, kUnset);
  EXPECT_EQ(f2.flag0, -1);
  EXPECT_EQ(f2.flag1, 1);
  EXPECT_EQ(f2.vertex.kind, -1);
  EXPECT_EQ(f2.vertex.index, -1);

  LSeg3<double> line({0, 0, 0}, {4, 0, 0});
  Seg3<double>::Foot f3 = Seg3<double>::Foot::Hit({5, 6, 7}, 0.25);
  f3.dist = 1;
  EXPECT_FALSE(line.FootPointView(f3, {1, 1, 1}, 17, 10, 0));
  EXPECT_EQ(f3.point, (Vec3<double>{5, 6, 7}));
  EXPECT_EQ(f3.param, kUnset);
  EXPECT_EQ(f3.dist, kUnset);
}

// The similarity of two point pairs: the source points land on the target
// points, every other point keeps its coordinates along and across the
// pair, and coincident source points leave the segment as it was.
TEST(Seg2, MapByPointPairsTakesTheSourcePairOntoTheTarget) {
  const Spline sp = ClampedFixtures()[3];
  BSplineSegment2D<double> s(sp.pts, sp.knots, CSys<double>(), 0);
  const int n = s.GetPointCount();
  std::vector<V2> before(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s.GetControlPoint(before[static_cast<std::size_t>(i)], i);
  const V2 q0 = before[1], q1 = before[4];
  const V2 p0{10, -3}, p1{7, 1};
  ASSERT_TRUE(Seg2<double>::MapByPointPairs(s, PointPair2<double>::Of(p0, p1),
                                            PointPair2<double>::Of(q0, q1)));
  V2 a, b;
  s.GetControlPoint(a, 1);
  s.GetControlPoint(b, 4);
  EXPECT_LT(Length(a - p0), 1e-12);
  EXPECT_LT(Length(b - p1), 1e-12);
  // A similarity: lengths scale by |p1 - p0| / |q1 - q0|, angles stay.
  const double scale = Length(p1 - p0) / Length(q1 - q0);
  for (int i = 0; i < n; ++i) {
    V2 x;
    s.GetControlPoint(x, i);
    EXPECT_NEAR(Length(x - p0), scale * Length(before[static_cast<std::size_t>(i)] - q0), 1e-12)
        << i;
  }
  EXPECT_TRUE(s.box.IsValid());
  V2 lo;
  s.GetControlPoint(lo, 0);
  EXPECT_LE(s.box.min.x, lo.x);

  // Coincident source points: refused, nothing moved.
  BSplineSegment2D<double> same(sp.pts, sp.knots, CSys<double>(), 0);
  EXPECT_FALSE(Seg2<double>::MapByPointPairs(same, PointPair2<double>::Of(p0, p1),
                                             PointPair2<double>::Of(q0, q0)));
  for (int i = 0; i < n; ++i) {
    V2 x;
    same.GetControlPoint(x, i);
    EXPECT_EQ(x, before[static_cast<std::size_t>(i)]) << i;
  }
  // A line moves its two ends.
  LineSegment2D<double> line;
  line.InitLinePoints({0, 0}, {2, 0});
  ASSERT_TRUE(Seg2<double>::MapByPointPairs(line, PointPair2<double>::Of({1, 1}, {1, 2}),
                                            PointPair2<double>::Of({0, 0}, {1, 0})));
  line.GetControlPoint(b, 1);
  EXPECT_EQ(b, (V2{1, 3}));
  EXPECT_EQ(line.box.max, (V2{1, 3}));
}

TEST(CSys, FromTwoPointsBuildsAnOrthonormalFrameAtTheFirstPoint) {
  using V3 = Vec3<double>;
  const CSys<double> f = CSys<double>::FromTwoPoints({1, 2, 3}, {1, 2, 7}, {0, 1, 0});
  EXPECT_EQ(f.origin, (V3{1, 2, 3}));
  EXPECT_EQ(f.xAxis, (V3{0, 0, 1}));
  // X x up = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0); Z = Y x X = (0, 1, 0).
  EXPECT_EQ(f.yAxis, (V3{-1, 0, 0}));
  EXPECT_EQ(f.zAxis, (V3{0, 1, 0}));
  // Oblique: unit, perpendicular axes.
  const CSys<double> g = CSys<double>::FromTwoPoints({0, 0, 0}, {3, 1, 2}, {0, 1, 0});
  for (const V3& a : {g.xAxis, g.yAxis, g.zAxis}) EXPECT_NEAR(Length(a), 1, 1e-15);
  EXPECT_NEAR(Dot(g.xAxis, g.yAxis), 0, 1e-15);
  EXPECT_NEAR(Dot(g.yAxis, g.zAxis), 0, 1e-15);
  EXPECT_NEAR(Dot(g.xAxis, g.zAxis), 0, 1e-15);
  // Coincident points, or a direction along up: axes of no length are zero.
  const CSys<double> h = CSys<double>::FromTwoPoints({1, 1, 1}, {1, 1, 1}, {0, 1, 0});
  EXPECT_EQ(h.xAxis, (V3{0, 0, 0}));
  EXPECT_EQ(h.yAxis, (V3{0, 0, 0}));
  EXPECT_EQ(h.zAxis, (V3{0, 0, 0}));
  const CSys<double> k = CSys<double>::FromTwoPoints({0, 0, 0}, {0, 5, 0}, {0, 1, 0});
  EXPECT_EQ(k.xAxis, (V3{0, 1, 0}));
  EXPECT_EQ(k.yAxis, (V3{0, 0, 0}));
  EXPECT_EQ(k.zAxis, (V3{0, 0, 0}));
}
