// Circles, ellipses, arcs and curves through points, against hand-computed
// points and plain references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "element/CurveHelpers.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/CSys.h"
#include "element/QuadFixture.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.141592653589793;
using Segs = Container<Seg3<double>>;

// The point starts at the origin, so a call that writes nothing yields (0, 0, 0) instead of an
// indeterminate value.
V3 Ctrl(const Seg3<double>& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}
V3 At(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}
// Just w of the homogeneous point is used, so it does not matter here whether x, y and z come
// multiplied by the weight.
double Weight(const Seg3<double>& s, int i) {
  Vec4<double> w{0, 0, 0, 0};
  s.GetControlPointW(w, i);
  return w.w;
}
CurvePoints Points(std::initializer_list<V3> list) {
  CurvePoints out;
  for (const V3& p : list) out.Add(p);
  return out;
}
// Plain chord parameters (running share of the polygon length).
DynamicArray<double> RefChords(const CurvePoints& p, bool closed) {
  // A closed list gets one more parameter than it has points, for the chord back to the first
  // point. The index i % n wraps at i = n. The points (0,0,0), (3,0,0), (3,4,0) closed have chords
  // 3, 4 and 5, which gives 0, 3/12, 7/12 and 1.
  const int n = p.GetCount(), c = closed ? n + 1 : n;
  DynamicArray<double> t;
  t.SetCount(c);
  t[0] = 0;
  for (int i = 1; i < c; ++i) t[i] = t[i - 1] + Length(p[i % n] - p[i - 1]);
  // The divisor is the last entry itself, so it has to be divided last: going upward keeps the
  // total intact for the earlier entries. The total must not be zero, so callers pass points that
  // are not all equal.
  for (int i = 1; i < c; ++i) t[i] /= t[c - 1];
  return t;
}
// The tolerance holds per coordinate, not for the distance between the points. A tolerance of 0
// asks for equal values, which the tests use where points should be copied or computed by the same
// arithmetic.
void ExpectNear(const V3& a, const V3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// --- circles and ellipses

TEST(CurveHelpersCircle, CubicCircleStartsAtPlusXWithTheQuarterHandle) {
  Segs segs;
  AddCubicCircleSegs(segs, 1);
  ASSERT_EQ(segs.GetCount(), 4);
  const V3 starts[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  // The handle of a cubic arc of angle a is 4/3 · tan(a / 4) times the radius. For a quarter turn
  // that is 4/3 · tan(22.5°) = 4/3 · 0.414214.
  const double h = 4.0 / 3 * std::tan(kPi / 8);  // 0.552285
  for (int k = 0; k < 4; ++k) {
    const Seg3<double>& s = *segs[k];
    ASSERT_EQ(s.GetKind(), 1);
    ASSERT_EQ(s.GetPointCount(), 4);
    ExpectNear(Ctrl(s, 0), starts[k], 1e-15, "start");
    ExpectNear(Ctrl(s, 3), starts[(k + 1) % 4], 1e-15, "end");
    // Near the circle halfway (the cubic's radial error is below 3e-4).
    EXPECT_NEAR(Length(At(s, 0.5)), 1, 3e-4);
  }
  ExpectNear(Ctrl(*segs[0], 1), {1, h, 0}, 1e-12, "handle");
  // The literal does not depend on the formula for h, so a mistake made both there and in the
  // tested code would still show.
  EXPECT_NEAR(Ctrl(*segs[0], 1).y, 0.55228, 1e-5);
}

TEST(CurveHelpersCircle, EllipsesScaleYAndRefuseRadiiNotAbovZero) {
  Segs segs;
  AddEllipseSegs(segs, 2, 1);
  // The two ellipse builders start at different places: the rational one at -y, reaching +x at its
  // third control point, the cubic one at +x. Code that relies on the start point cannot swap one
  // for the other.
  ASSERT_EQ(segs.GetCount(), 4);
  ExpectNear(Ctrl(*segs[0], 0), {0, -1, 0}, 1e-15, "rational start");
  ExpectNear(Ctrl(*segs[0], 2), {2, 0, 0}, 1e-15, "passes +x");
  for (const Seg3<double>* s : segs)
    for (double t : {0.1, 0.37, 0.5, 0.9}) {
      // A rational quadratic can represent a conic exactly, so the ellipse equation for radii 2
      // and 1 is held to 1e-12 at parameters away from the symmetric middle too, not to the 3e-4
      // allowed for cubics.
      const V3 p = At(*s, t);
      EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1, 1e-12);  // exact ellipse
    }
  Segs cubic;
  AddCubicEllipseSegs(cubic, 2, 1);
  ASSERT_EQ(cubic.GetCount(), 4);
  ExpectNear(Ctrl(*cubic[0], 0), {2, 0, 0}, 1e-15, "cubic start");
  ExpectNear(Ctrl(*cubic[0], 3), {0, 1, 0}, 1e-15, "cubic quarter");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with everything, so a guard written as "radius <= 0" would let it through;
  // the last two rows catch that. Both builders append to the same list, so one count covers them.
  const double bad[][2] = {{2, 0}, {-1, 1}, {1, -1}, {0, 0}, {nan, 1}, {1, nan}};
  for (const auto& r : bad) {
    Segs none;
    AddEllipseSegs(none, r[0], r[1]);
    AddCubicEllipseSegs(none, r[0], r[1]);
    EXPECT_EQ(none.GetCount(), 0) << r[0] << " " << r[1];
  }
}

// --- arcs

TEST(CurveHelpersArc, PieceCountsAndDirectionsForEveryKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double sweep;
    int pieces;
  };
  // A sweep is cut into quarter turns, rounded up: exactly a quarter is one piece, and 1e-9 more
  // already makes two. The sign does not change the count. A sweep of zero, NaN or the absurdly
  // large 1e300 gives no pieces at all.
  const Case cases[] = {{kPi / 2, 1}, {kPi / 2 + 1e-9, 2}, {-kPi, 2}, {kPi, 2},
                        {2 * kPi, 4}, {0, 0},               {nan, 0},   {1e300, 0}};
  for (int kind = 0; kind <= 2; ++kind) {
    for (const Case& c : cases) {
      Segs segs;
      AddArcSegs(segs, kind, 2, c.sweep);
      Segs direct;
      // AppendArcSegments takes no kind, so it is compared in the first round of the outer loop
      // and not repeated for the others.
      if (kind == 0) {
        AppendArcSegments(direct, 2, c.sweep);
        EXPECT_EQ(direct.GetCount(), c.pieces) << "direct " << c.sweep;
      }
      ASSERT_EQ(segs.GetCount(), c.pieces) << kind << " " << c.sweep;
      // With no pieces there is no first or last segment to index below.
      if (c.pieces == 0) continue;
      ASSERT_EQ(segs[0]->GetKind(), kind);
      // This index comes from the last piece but is also applied to piece 0 below, which relies on
      // pieces of one kind having the same number of control points.
      const int last = segs[c.pieces - 1]->GetPointCount() - 1;
      ExpectNear(Ctrl(*segs[0], 0), {2, 0, 0}, 1e-15, "start");
      ExpectNear(Ctrl(*segs[c.pieces - 1], last),
                 {2 * std::cos(c.sweep), 2 * std::sin(c.sweep), 0}, 1e-14, "end");
      for (int i = 0; i < c.pieces; ++i) {
        const Seg3<double>& s = *segs[i];
        const V3 a = Ctrl(s, 0), b = Ctrl(s, s.GetPointCount() - 1);
        // Equal pieces, turning the sweep's way.
        EXPECT_NEAR(Length(b - a), Length(Ctrl(*segs[0], last) - Ctrl(*segs[0], 0)), 1e-12);
        // The z of the cross product is r² · sin(piece angle), and no piece exceeds a quarter
        // turn, so its sign is the turning direction. For a sweep of -π each piece gives 4 ·
        // sin(-π/2) = -4, and -π · -4 is positive.
        EXPECT_GT(c.sweep * Cross(a, b).z, 0);
        if (kind == 2) {
          EXPECT_NEAR(Length(At(s, 0.3)), 2, 1e-12);
        }
        if (kind == 1) {
          // The radial error of the cubic grows with the radius, so the unit-circle bound is
          // doubled for radius 2.
          EXPECT_NEAR(Length(At(s, 0.5)), 2, 2 * 3e-4);
        }
      }
    }
  }
}

TEST(CurveHelpersArc, ChordsOfAFullTurnCloseASquare) {
  Segs segs;
  AddArcSegs(segs, 0, 1, 2 * kPi);
  ASSERT_EQ(segs.GetCount(), 4);
  const V3 corners[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  // The index modulo 4 makes the last chord end at the first corner, so the full turn has to close
  // without a gap.
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(segs[k]->GetPointCount(), 2);
    ExpectNear(Ctrl(*segs[k], 0), corners[k], 1e-15, "from");
    ExpectNear(Ctrl(*segs[k], 1), corners[(k + 1) % 4], 1e-15, "to");
  }
}

TEST(CurveHelpersArc, RationalQuarterHasTheTangentCornerAndCosineWeight) {
  // Both entry points must build the same quarter: the direct call, and AddArcSegs with kind 2.
  for (int way = 0; way < 2; ++way) {
    Segs segs;
    if (way == 0)
      AppendArcSegments(segs, 3, kPi / 2);
    else
      AddArcSegs(segs, 2, 3, kPi / 2);
    ASSERT_EQ(segs.GetCount(), 1);
    const Seg3<double>& s = *segs[0];
    ASSERT_EQ(s.GetPointCount(), 3);
    ExpectNear(Ctrl(s, 0), {3, 0, 0}, 1e-15, "start");
    // The middle control point is where the end tangents meet: x = 3 from the start and y = 3 from
    // the end. Its weight is the cosine of half the arc's angle, cos 45° ≈ 0.7071, while the end
    // weights stay 1.
    ExpectNear(Ctrl(s, 1), {3, 3, 0}, 1e-14, "corner");
    ExpectNear(Ctrl(s, 2), {0, 3, 0}, 1e-15, "end");
    EXPECT_NEAR(Weight(s, 1), std::cos(kPi / 4), 1e-15);
    EXPECT_EQ(Weight(s, 0), 1);
    // No model is involved, so the references hold -1 instead of the index of a model point.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.GetPoint(i)->index, -1);
    EXPECT_NEAR(Length(At(s, 0.41)), 3, 1e-13);
  }
  Segs none;
  // A zero radius, an infinite radius and a kind beyond 2 are each refused. They share one list,
  // so a single stray segment from any of the three calls fails the count.
  AppendArcSegments(none, 0, 1);
  AppendArcSegments(none, std::numeric_limits<double>::infinity(), 1);
  AddArcSegs(none, 3, 1, 1);
  EXPECT_EQ(none.GetCount(), 0);
}

// --- curves through points

struct Built {
  NurbsCurve curve;
  // Returns null unless the curve has exactly one segment, so a null check in a test covers the
  // count as well and guards the dereference after it. The pointer is borrowed from the curve and
  // must not outlive it.
  const Seg3<double>* seg() const {
    return curve.GetSegmentCount() == 1 ? curve.GetSegments()[0] : nullptr;
  }
};

TEST(CurveHelpersSpline, TwoOrCollinearPointsGiveOneStraightSegment) {
  // The third list doubles back to its start, yet its inner points stay between the two ends, so
  // it still counts as straight. Inner points are dropped and the ends are kept exactly.
  const CurvePoints lists[] = {Points({{1, 2, 3}, {4, 6, 3}}),
                               Points({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {7, 0, 0}}),
                               Points({{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {5, 5, 5}})};
  for (const CurvePoints& pts : lists) {
    Built b;
    BuildSplineCurve(b.curve, pts, false, false);
    ASSERT_NE(b.seg(), nullptr);
    EXPECT_EQ(b.seg()->GetDegree(), 1);
    ASSERT_EQ(b.seg()->GetPointCount(), 2);
    ExpectNear(Ctrl(*b.seg(), 0), pts[0], 0, "first");
    ExpectNear(Ctrl(*b.seg(), 1), pts[pts.GetCount() - 1], 0, "last");
  }
}

TEST(CurveHelpersSpline, InterpolatesItsPointsOpenAndClosed) {
  struct Case {
    CurvePoints pts;
    bool closed;
    int degree;
    int controls;
  };
  // Three open points lower the degree to 2, since a cubic needs four control points. An open
  // curve has as many control points as data points; a closed one has degree more, so 4 points
  // give 4 + 3 = 7.
  const Case cases[] = {
      {Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), false, 2, 3},
      {Points({{0, 0, 0}, {1, 3, 0}, {2, 1, 1}, {7, 2, 0}, {8, 8, 2}, {9, 0, 0}}), false, 3, 6},
      {Points({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 3, 0}}), true, 3, 7},
      {Points({{0, 0, 0}, {1, 0, 0}, {1.5, 1, 0}, {1, 2, 1}, {0, 2.5, 0}, {-3, 1, 0}}), true, 3,
       9},
  };
  for (const Case& c : cases) {
    Built b;
    BuildSplineCurve(b.curve, c.pts, c.closed, false);
    EXPECT_EQ(b.curve.closed, c.closed);
    ASSERT_NE(b.seg(), nullptr);
    const Seg3<double>& s = *b.seg();
    EXPECT_EQ(s.GetDegree(), c.degree);
    ASSERT_EQ(s.GetPointCount(), c.controls);
    if (c.closed) {
      // A periodic curve repeats its first control points at the end. They are compared with
      // tolerance 0 because they should be copies, not separately solved values.
      const int m = c.pts.GetCount();
      for (int i = 0; i < c.degree; ++i)
        ExpectNear(Ctrl(s, m + i), Ctrl(s, i), 0, "wrapped control point");
      ExpectNear(At(s, 0), At(s, 1), 1e-12, "closes");
    }
    // The parameters are computed here independently of the tested code. For a closed curve the
    // extra last one is not visited by the loop; the comparison of both ends above covers it.
    const DynamicArray<double> t = RefChords(c.pts, c.closed);
    for (int i = 0; i < c.pts.GetCount(); ++i) ExpectNear(At(s, t[i]), c.pts[i], 1e-12, "through");
    EXPECT_TRUE(b.curve.box.IsValid());
  }
}

TEST(CurveHelpersSpline, SmoothEndsAddPointsATenthOfTheEndChordsIn) {
  const CurvePoints pts = Points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 20, 0}});
  // By hand: end v = (0, -10) + 3 · (1, 0), start v = (10, 0) + 3 · (0, -1).
  const double r = std::sqrt(109.0);
  // Both directions have length √109 and are scaled to a tenth of the end chord, 10 / 10 = 1. The
  // added points are thus about (0.958, -0.287) and (20.287, 19.042).
  const V3 start{10 / r, -3 / r, 0}, end{20 + 3 / r, 20 - 10 / r, 0};
  CurvePoints ext = pts;
  AddSmoothEndPoints(ext);
  ASSERT_EQ(ext.GetCount(), 7);
  ExpectNear(ext[1], start, 1e-14, "second");
  ExpectNear(ext[5], end, 1e-14, "second to last");
  ExpectNear(ext[0], pts[0], 0, "first stays");
  ExpectNear(ext[6], pts[4], 0, "last stays");
  Built b;
  BuildSplineCurve(b.curve, pts, false, true);
  ASSERT_NE(b.seg(), nullptr);
  ASSERT_EQ(b.seg()->GetPointCount(), 7);
  // The parameters must come from the extended list: the two added points change the polygon
  // length and with it the share of each point.
  const DynamicArray<double> t = RefChords(ext, false);
  for (int i = 0; i < 7; ++i) ExpectNear(At(*b.seg(), t[i]), ext[i], 1e-12, "through");
  // Closed or three points: no smoothing points.
  Built closed;
  BuildSplineCurve(closed.curve, pts, true, true);
  ASSERT_NE(closed.seg(), nullptr);
  EXPECT_EQ(closed.seg()->GetPointCount(), 5 + 3);
}

TEST(CurveHelpersSpline, SingularSystemAppendsNothing) {
  // A repeated point gives two equal parameters: two equal rows.
  const CurvePoints pts = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 3, 0}});
  // Open and closed fits set up different systems, so both have to detect the singular case and
  // leave the curve without a segment.
  for (bool closed : {false, true}) {
    Built b;
    BuildSplineCurve(b.curve, pts, closed, false);
    EXPECT_EQ(b.curve.GetSegmentCount(), 0) << closed;
  }
  // The segment itself stays as it was.
  BSeg3<double> seg;
  seg.InitLinePoints({5, 5, 5}, {6, 6, 6});
  // A failed fit must not touch its target: the segment keeps its two points instead of five
  // half-solved ones.
  EXPECT_FALSE(FitSplineSegment(seg, pts, false, 3, nullptr));
  ASSERT_EQ(seg.GetPointCount(), 2);
  ExpectNear(Ctrl(seg, 0), {5, 5, 5}, 0, "untouched");
}

TEST(CurveHelpersSpline, StraightRunAndChordParams) {
  EXPECT_TRUE(IsStraightRun(Points({{0, 0, 0}, {1, 1, 0}}), 0.001));
  EXPECT_TRUE(IsStraightRun(Points({{0, 0, 0}, {0, 0, 0}, {1, 5, 0}}), 0.001));
  // The second point is halfway along the chord, so it lies about 0.0019 / 2 = 0.00095 away,
  // inside the tolerance; 0.0021 in the next check gives 0.00105, outside it. The check after that
  // fails although its points are collinear, because (1, 0, 0) lies beyond the ends.
  EXPECT_TRUE(IsStraightRun(Points({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0.0019, 0}}), 0.001));
  EXPECT_FALSE(IsStraightRun(Points({{0, 0, 0}, {1, 0, 0}, {2, 0.0021, 0}}), 0.001));
  EXPECT_FALSE(IsStraightRun(Points({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}), 0.001));
  DynamicArray<double> t;
  // The chords 3, 4 and the closing 5 add up to 12, which gives 3/12, 7/12 and exactly 1.
  ASSERT_TRUE(ChordParams(t, Points({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}), true));
  ASSERT_EQ(t.GetCount(), 4);
  EXPECT_DOUBLE_EQ(t[1], 0.25);
  EXPECT_DOUBLE_EQ(t[2], 7.0 / 12);
  EXPECT_EQ(t[3], 1);
  // A single point or coinciding points have no length to divide by, so both are refused.
  EXPECT_FALSE(ChordParams(t, Points({{1, 1, 1}}), false));
  EXPECT_FALSE(ChordParams(t, Points({{1, 1, 1}, {1, 1, 1}}), false));
}

// --- least squares

TEST(CurveHelpersFit, EndsAreTheDataEndsAndALineIsReproduced) {
  // Uneven points on a line: the line lies in every spline space, so the fit
  // reproduces it at the data parameters.
  CurvePoints line;
  for (double x : {0.0, 0.5, 0.7, 2.0, 2.2, 3.1, 4.0, 6.5, 7.0})
    line.Add(V3{x, 2 * x + 1, -x});
  BKnot<double> k;
  ObjectArray<PntPw4<double>> c;
  DynamicArray<double> t;
  ASSERT_TRUE(FitCurveLeastSquares(line, 3, 5, k, c, t));
  ASSERT_EQ(c.GetCount(), 6);
  ASSERT_EQ(t.GetCount(), 9);
  EXPECT_EQ(k.degree, 3);
  ExpectNear(c[0].Pos(), line[0], 0, "first");
  ExpectNear(c[5].Pos(), line[8], 0, "last");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i].Weight(), 1);
  BSeg3<double> seg;
  // The fit returns bare knots and control points, so the curve is rebuilt from them to evaluate
  // it. The weights were just checked to be 1, which lets a plain B-spline stand for the result.
  seg.SetPointCount(6);
  for (int i = 0; i < 6; ++i) seg.GetPointRef(i)->SetFree(c[i].Pos());
  seg.knots.Assign(k);
  for (int i = 0; i < 9; ++i) ExpectNear(At(seg, t[i]), line[i], 1e-12, "on the line");
  // A curved run: still n + 1 points from end to end, all finite.
  CurvePoints arc;
  for (int i = 0; i <= 20; ++i) arc.Add(V3{std::cos(i * 0.2), std::sin(i * 0.2), 0});
  // The values run from 1 and 2, too few control points for a cubic, up to 20, which gives as many
  // control points as there are data points.
  for (int n : {1, 2, 3, 7, 20}) {
    ASSERT_TRUE(FitCurveLeastSquares(arc, 3, n, k, c, t)) << n;
    ASSERT_EQ(c.GetCount(), n + 1);
    ExpectNear(c[0].Pos(), arc[0], 0, "first");
    ExpectNear(c[n].Pos(), arc[20], 0, "last");
  }
}

TEST(CurveHelpersFit, ResidualIsOrthogonalToEveryInnerBasisFunction) {
  // The least-squares condition itself, checked from the basis functions:
  // sum_k N_i(t_k) (Q_k - C(t_k)) = 0 for every free control point i. A
  // spiral rising along z, long enough for a wide band of inner points.
  CurvePoints pts;
  for (int k = 0; k <= 200; ++k) {
    const double a = k * 0.11, r = 2 - k * 0.006;
    pts.Add(V3{std::cos(a) * r, std::sin(a) * r, 0.01 * k});
  }
  for (int n : {2, 5, 40, 100, 199}) {
    BKnot<double> k;
    ObjectArray<PntPw4<double>> c;
    DynamicArray<double> t;
    ASSERT_TRUE(FitCurveLeastSquares(pts, 3, n, k, c, t)) << n;
    BSeg3<double> seg;
    seg.SetPointCount(n + 1);
    for (int i = 0; i <= n; ++i) seg.GetPointRef(i)->SetFree(c[i].Pos());
    seg.knots.Assign(k);
    std::vector<V3> residual(n + 1, V3{0, 0, 0});
    for (int j = 0; j < pts.GetCount(); ++j) {
      const V3 d = pts[j] - At(seg, t[j]);
      // At a parameter just degree + 1 basis functions are nonzero, the last one numbered span, so
      // value q belongs to control point span - degree + q. The degree is read from the knots
      // because with n = 2 three control points cannot carry a cubic.
      const int span = k.FindSpan(t[j]);
      double v[4] = {0, 0, 0, 0};
      BKnot<double>::BasisFuns(v, span, k, t[j]);
      for (int q = 0; q <= k.degree; ++q) residual[span - k.degree + q] += d * v[q];
    }
    // The first and last control points are fixed to the data ends, not solved for, so the
    // condition does not apply to them and the loop leaves them out.
    for (int i = 1; i < n; ++i) ExpectNear(residual[i], V3{0, 0, 0}, 1e-9, "orthogonal");
  }
}

TEST(CurveHelpersFit, OutsideItsPreconditionsOutputsStayEmpty) {
  CurvePoints pts;
  for (int i = 0; i < 5; ++i) pts.Add(V3{double(i), double(i * i), 0});
  const int cases[][2] = {{0, 2}, {3, 0}, {3, 5}, {-1, 2}};  // degree, n (m = 4)
  // The good fit before each bad call leaves data in all three outputs, so the zero counts show
  // that the failing call cleared them. The third row asks for six control points from five data
  // points.
  for (const auto& c : cases) {
    BKnot<double> k;
    ObjectArray<PntPw4<double>> ctrl;
    DynamicArray<double> t;
    ASSERT_TRUE(FitCurveLeastSquares(pts, 3, 3, k, ctrl, t));  // filled first
    EXPECT_FALSE(FitCurveLeastSquares(pts, c[0], c[1], k, ctrl, t));
    EXPECT_EQ(k.GetCount(), 0);
    EXPECT_EQ(ctrl.GetCount(), 0);
    EXPECT_EQ(t.GetCount(), 0);
  }
}

// --- elements and curves on control points

// Axes neither unit nor upright, and an origin off zero.
CSys<double> SkewFrame() {
  // The frame maps (x, y, z) to (10 - 2y, x - 3, 7 + z/2). Small integers and halves are exact in
  // doubles, so the tests can compare with tolerance 0.
  CSys<double> frame;
  frame.xAxis = {0, 1, 0};
  frame.yAxis = {-2, 0, 0};
  frame.zAxis = {0, 0, 0.5};
  frame.origin = {10, -3, 7};
  return frame;
}

TEST(CurveHelpersElement, FromFrameEqualsTransformOnCurves) {
  const CSys<double> frame = SkewFrame();
  const CurvePoints pts = Points({{0, 0, 1}, {4, 0, 0}, {4, 1, 2}, {0, 3, 0}});
  // Two equal curves are built and moved in the two ways. The appended line gives each a second
  // segment, so a mapping that stops after the first would show.
  for (bool closed : {false, true}) {
    NurbsCurve a, b;
    BuildSplineCurve(a, pts, closed, false);
    BuildSplineCurve(b, pts, closed, false);
    a.AppendSegment(Seg3<double>::NewOfKind(0)->Transform(CSys<double>()), 1);
    b.AppendSegment(Seg3<double>::NewOfKind(0)->Transform(CSys<double>()), 1);
    a.Transform(frame);
    b.FromCSys(frame, true);
    ASSERT_EQ(a.GetSegmentCount(), 2);
    for (int s = 0; s < 2; ++s) {
      const Seg3<double>& x = *a.GetSegments()[s];
      const Seg3<double>& y = *b.GetSegments()[s];
      ASSERT_EQ(x.GetPointCount(), y.GetPointCount());
      for (int i = 0; i < x.GetPointCount(); ++i) ExpectNear(Ctrl(x, i), Ctrl(y, i), 0, "point");
    }
    ExpectNear(a.box.min, b.box.min, 0, "box");
    ExpectNear(a.box.max, b.box.max, 0, "box");
  }
  // With no points to enclose, the box must stay invalid instead of collapsing to the frame's
  // origin.
  NurbsCurve empty;
  empty.FromCSys(frame, true);
  EXPECT_FALSE(empty.box.IsValid());
}

TEST(CurveHelpersElement, FromFrameMapsEveryPointOfAFace) {
  const CSys<double> frame = SkewFrame();
  std::unique_ptr<Quad> q = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 2});
  q->FromCSys(frame, true);
  // By hand: origin + x · X + y · Y + z · Z.
  const V3 want[4] = {{10, -3, 7}, {10, 1, 7}, {2, 1, 7}, {2, -3, 8}};
  int i = 0;
  // The assertion keeps an unexpected fifth reference from reading past the four expected corners.
  // It leaves just the lambda, not the test, and the count afterwards catches too few visits.
  ForEachPointRefOnce(*q, [&](PRef<double>& r) {
    ASSERT_LT(i, 4);
    ExpectNear(r.Pos(), want[i++], 0, "corner");
  });
  EXPECT_EQ(i, 4);
  ASSERT_TRUE(q->box.IsValid());
  // These are the smallest and largest coordinates of the mapped corners, so a box left over from
  // before the mapping would fail.
  ExpectNear(q->box.min, {2, -3, 7}, 0, "box");
  ExpectNear(q->box.max, {10, 1, 8}, 0, "box");
}

TEST(CurveHelpersElement, CurveOnControlPointsByCountAndWeights) {
  const CurvePoints two = Points({{0, 0, 0}, {2, 1, 0}});
  const CurvePoints four = Points({{0, 0, 0}, {2, 1, 0}, {3, 3, 0}, {0, 4, 1}});
  DynamicArray<double> ones, heavy;
  for (int i = 0; i < 4; ++i) {
    ones.Add(1.0);
    heavy.Add(i == 1 ? 2.0 : 1.0);
  }
  struct Case {
    const CurvePoints* pts;
    const DynamicArray<double>* weights;
    bool closed;
    int kind;
    int points;
  };
  // Weights that are all 1 give the same plain kind as no weights; a single 2 among them makes the
  // segment rational. Two points give a line even when closed is asked for, and the closed flag is
  // still kept.
  const Case cases[] = {{&two, nullptr, true, 0, 2},    {&four, nullptr, false, 1, 4},
                        {&four, &ones, false, 1, 4},    {&four, &heavy, false, 2, 4},
                        {&four, nullptr, true, 1, 4 + 3}};
  for (const Case& c : cases) {
    // The caller owns the returned curve, so it goes straight into a unique_ptr.
    std::unique_ptr<NurbsCurve> curve(MakeCurveFromPoints(nullptr, *c.pts, c.weights, 3, c.closed));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetSegmentCount(), 1);
    const Seg3<double>& s = *curve->GetSegments()[0];
    EXPECT_EQ(s.GetKind(), c.kind);
    EXPECT_EQ(s.GetPointCount(), c.points);
    EXPECT_EQ(curve->closed, c.closed);
    ExpectNear(curve->box.min, s.box.min, 0, "box");
    ExpectNear(curve->box.max, s.box.max, 0, "box");
    // The given points are the control points here, not points the curve passes through. The loop
    // runs over the given ones, so the three wrapped at the end of the closed case are covered by
    // the count.
    for (int i = 0; i < c.pts->GetCount(); ++i) ExpectNear(Ctrl(s, i), (*c.pts)[i], 1e-15, "pt");
    if (c.kind == 2) {
      EXPECT_EQ(Weight(s, 1), 2);
    }
  }
  // One point cannot make a curve, so the result is null and there is nothing to delete.
  EXPECT_EQ(MakeCurveFromPoints(nullptr, Points({{1, 1, 1}}), nullptr, 3, false), nullptr);
}

}  // namespace
