#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geom/BSpline.h"
#include "geom/SplineFixture.h"

namespace {

// Sum of the basis values times the points, as the segments evaluate.
V3 Evaluate(const Spline& s, double u) {
  const int k = s.knots.FindSpan(u);
  double n[4];
  BKnot<double>::BasisFuns(n, k, s.knots, u);
  V3 sum{0, 0, 0};
  for (int i = 0; i <= s.knots.degree; ++i) sum += n[i] * s.pts[k - s.knots.degree + i].pos;
  return sum;
}

void SetIds(PntPos<double>& r, int kind, int index) {
  r.kind = kind;
  r.index = index;
}

}  // namespace

TEST(BSpline, FindSpanAndEndPoints) {
  for (const Spline& s : ClampedFixtures()) {
    const int n = s.knots.GetCount(), p = s.knots.degree;
    EXPECT_EQ(s.knots.FindSpan(s.End()), n - p - 2) << s.name;
    EXPECT_EQ(s.knots.FindSpan(s.End() + 5), n - p - 2) << s.name;
    EXPECT_EQ(s.knots.FindSpan(s.Start() - 5), p) << s.name;
    // Exactly the end points, not nearly.
    EXPECT_EQ(Evaluate(s, s.Start()), s.pts[0].pos) << s.name;
    EXPECT_EQ(Evaluate(s, s.End()), s.pts[s.pts.GetCount() - 1].pos) << s.name;
  }
  // Inside, the span whose knots enclose u; a repeated knot starts the next
  // non-empty span.
  const Spline r = ClampedFixtures()[4];
  EXPECT_EQ(r.knots.FindSpan(0.25), 3);
  EXPECT_EQ(r.knots.FindSpan(0.5), 5);
  EXPECT_EQ(r.knots.FindSpan(0.75), 5);
  // A NaN parameter still gives a span inside the vector.
  const int k = r.knots.FindSpan(std::nan(""));
  EXPECT_GE(k, 3);
  EXPECT_LE(k, 5);
}

// A hinted search takes the hint only where it is the span the search
// itself gives: at knots (a repeated knot starts the next non-empty span),
// at and beyond the ends, for NaN, and for hints outside the vector.
TEST(BSpline, FindSpanWithAHintAgreesWithTheSearch) {
  std::vector<Spline> fixtures = ClampedFixtures();
  for (const Spline& s : PeriodicFixtures()) fixtures.push_back(s);
  for (const Spline& s : fixtures) {
    const BKnot<double>& k = s.knots;
    std::vector<double> us{s.Start() - 1, s.End() + 1, std::nan("")};
    for (int i = 0; i + 1 < k.GetCount(); ++i) {
      us.push_back(k[i]);
      us.push_back((k[i] + k[i + 1]) / 2);
      us.push_back(std::nextafter(k[i + 1], k[i]));
    }
    for (double u : us)
      for (int hint = -2; hint <= k.GetCount() + 1; ++hint)
        EXPECT_EQ(k.FindSpan(u, hint), k.FindSpan(u)) << s.name << " u " << u << " hint " << hint;
  }
}

TEST(BSpline, BasisValues) {
  const Spline s = ClampedFixtures()[3];
  for (int i = 4; i <= 6; ++i) {
    double n[4];
    BKnot<double>::BasisFuns(n, i, s.knots, s.knots[i]);
    EXPECT_EQ(n[3], 0.0) << i;
    EXPECT_NEAR(n[0] + n[1] + n[2] + n[3], 1.0, 4 * DBL_EPSILON) << i;
  }
  // Agreement with the reference inside spans.
  for (const Spline& c : ClampedFixtures())
    for (double u : {0.0, 0.1, 0.37, 0.5, 0.81, 1.0})
      EXPECT_LE(Length(Evaluate(c, u) - c.At(u)), c.Tol()) << c.name << " " << u;
}

TEST(BSpline, BasisDerivatives) {
  // Degree 1: the second row is zero.
  const Spline line = ClampedFixtures()[0];
  BasisDerivTable<double, 3> t3;
  const int k = line.knots.FindSpan(0.7);
  t3.Prepare(1, k);
  BKnot<double>::BasisDerivs2(k, line.knots, t3, 0.7);
  EXPECT_EQ(t3.row[2].values[0], 0.0);
  EXPECT_EQ(t3.row[2].values[1], 0.0);
  // First derivatives match the reference's derivative curve; the table's
  // point row matches the point.
  for (const Spline& s : ClampedFixtures()) {
    std::vector<deboor::Pt> ref;
    for (const PntPos<double>& r : s.pts) ref.push_back({r.pos.x, r.pos.y, r.pos.z});
    for (double u : {0.05, 0.3, 0.55, 0.9}) {
      const int span = s.knots.FindSpan(u);
      BasisDerivTable<double, 4> table;
      table.Prepare(s.knots.degree, span);
      BKnot<double>::BasisDerivs<4>(span, 3, s.knots, table, u);
      SegDerivs<double, 4> d;
      SumDerivs(table, d, s.pts);
      EXPECT_EQ(d.rows, 4);
      deboor::Pt dr = deboor::Deriv({s.knots.begin(), s.knots.end()}, ref, s.knots.degree, u);
      EXPECT_LE(Length(d.row[0] - s.At(u)), s.Tol()) << s.name;
      EXPECT_LE(Length(d.row[1] - V3{dr[0], dr[1], dr[2]}), 100 * s.Tol()) << s.name << " " << u;
      // Rows above the degree are zero.
      for (int r = s.knots.degree + 1; r < 4; ++r) EXPECT_EQ(d.row[r], (V3{0, 0, 0})) << s.name;
    }
  }
}

TEST(BSpline, ElevateQuadraticBezier) {
  Spline q("q", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  SetIds(q.pts[0], 3, 10);
  SetIds(q.pts[1], 3, 11);
  SetIds(q.pts[2], 3, 12);
  PntArray<double> out;
  BKnot<double> k;
  ASSERT_TRUE(ElevateCurveDegree(out, k, q.pts, q.knots, 3));
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(k.degree, 3);
  ASSERT_EQ(out.GetCount(), 4);
  EXPECT_EQ(out[0].index, 10);
  EXPECT_EQ(out[3].index, 12);
  EXPECT_TRUE(out[1].IsFree());
  EXPECT_TRUE(out[2].IsFree());
  EXPECT_EQ(out[1].kind, -1);
  // Beyond the cubic tables, below the degree, and onto the input: refused.
  EXPECT_FALSE(ElevateCurveDegree(out, k, q.pts, q.knots, 4));
  EXPECT_FALSE(ElevateCurveDegree(out, k, q.pts, q.knots, 1));
  EXPECT_FALSE(ElevateCurveDegree(q.pts, k, q.pts, q.knots, 3));
}

TEST(BSpline, ElevationKeepsTheCurve) {
  for (const Spline& s : ClampedFixtures()) {
    for (int ph = s.knots.degree; ph <= 3; ++ph) {
      PntArray<double> out;
      BKnot<double> k;
      ASSERT_TRUE(ElevateCurveDegree(out, k, s.pts, s.knots, ph)) << s.name << " " << ph;
      EXPECT_EQ(k.degree, ph);
      EXPECT_EQ(k.GetCount(), out.GetCount() + ph + 1);
      EXPECT_EQ(k.StartParam(), s.Start());
      EXPECT_EQ(k.EndParam(), s.End());
      const double gap =
          MaxGap([&](double t) { return s.At(t); }, [&](double t) { return Spline::At(out, k, t); },
                 s.Start(), s.End());
      EXPECT_LE(gap, s.Tol()) << s.name << " to " << ph;
    }
  }
}

TEST(BSpline, RemovalUndoesInsertion) {
  for (const Spline& s : ClampedFixtures()) {
    if (s.knots.degree < 2) continue;
    Spline c = s;
    const double u = 0.4;
    InsertCurveKnot(c.pts, c.knots, false, c.knots.FindSpan(u), 1, u);
    ASSERT_EQ(c.pts.GetCount(), s.pts.GetCount() + 1);
    EXPECT_LE(MaxGap([&](double t) { return s.At(t); }, [&](double t) { return c.At(t); }, 0, 1),
              s.Tol())
        << s.name;
    const int at = c.knots.FindKnot(u).first;
    const double tol = 1e-9;
    EXPECT_EQ(
        RemoveCurveKnot(c.pts, c.knots, KnotRun{at, 1}, &kRemovePointsAndKnots, &tol, nullptr), 1)
        << s.name;
    ASSERT_EQ(Values(c.knots), Values(s.knots)) << s.name;
    ASSERT_EQ(c.pts.GetCount(), s.pts.GetCount());
    for (int i = 0; i < s.pts.GetCount(); ++i)
      EXPECT_LE(Length(c.pts[i].pos - s.pts[i].pos), 1e-9) << s.name << " " << i;
  }
}

TEST(BSpline, RemovalRefusals) {
  Spline s = ClampedFixtures()[3];
  const double tight = 1e-12;
  // A knot the curve needs stays.
  EXPECT_EQ(RemoveCurveKnot(s.pts, s.knots, KnotRun{5, 1}, &kRemovePointsAndKnots, &tight, nullptr),
            0);
  // Outside the interior, no count, or no index.
  EXPECT_EQ(
      RemoveCurveKnot(s.pts, s.knots, KnotRun{2, 1}, &kRemovePointsAndKnots, nullptr, nullptr), 0);
  EXPECT_EQ(
      RemoveCurveKnot(s.pts, s.knots, KnotRun{5, 0}, &kRemovePointsAndKnots, nullptr, nullptr), 0);
  EXPECT_EQ(
      RemoveCurveKnot(s.pts, s.knots, KnotRun{-1, 1}, &kRemovePointsAndKnots, nullptr, nullptr), 0);
  EXPECT_EQ(s.knots.GetCount(), 11);
  // The largest count reaches to the last interior knot, as a large one does.
  for (int num : {INT_MAX, 1000}) {
    Spline big = ClampedFixtures()[4];
    EXPECT_EQ(RemoveCurveKnot(big.pts, big.knots, KnotRun{4, num}, &kRemovePointsAndKnots, nullptr,
                              nullptr),
              2)
        << num;
    EXPECT_EQ(Values(big.knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1})) << num;
  }
  // A run of more than degree + 1 equal interior knots is refused outright.
  Spline run("run", 1, {0, 0, 0.5, 0.5, 0.5, 1, 1},
             {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(
      RemoveCurveKnot(run.pts, run.knots, KnotRun{4, 1}, &kRemovePointsAndKnots, nullptr, nullptr),
      0);
  EXPECT_EQ(run.knots.GetCount(), 7);
  EXPECT_EQ(run.pts.GetCount(), 5);
}

TEST(BSpline, ClampKeepsTheCurve) {
  for (const Spline& s : PeriodicFixtures()) {
    Spline c = s;
    ClampCurve(c.pts, c.knots);
    EXPECT_FALSE(c.knots.IsPeriodic()) << s.name;
    EXPECT_EQ(c.knots.GetCount(), s.knots.GetCount());
    EXPECT_EQ(c.pts.GetCount(), s.pts.GetCount());
    EXPECT_EQ(c.Start(), s.Start());
    EXPECT_EQ(c.End(), s.End());
    EXPECT_LE(MaxGap([&](double t) { return s.At(t); }, [&](double t) { return c.At(t); }, 0, 1),
              s.Tol())
        << s.name;
  }
  // A clamped curve keeps its references.
  Spline c = ClampedFixtures()[3];
  SetIds(c.pts[0], 3, 4);
  ClampCurve(c.pts, c.knots);
  EXPECT_EQ(c.pts[0].index, 4);
}

TEST(BSpline, PeriodicInsertionAndClosing) {
  for (const Spline& s : PeriodicFixtures()) {
    // Insertion near the start, inside and near the end keeps the curve and
    // the period.
    for (double u : {0.05, 0.5, 0.97}) {
      Spline c = s;
      InsertCurveKnot(c.pts, c.knots, true, c.knots.FindSpan(u), 2, u);
      EXPECT_TRUE(c.knots.IsPeriodic());
      EXPECT_EQ(c.knots.GetCount(), c.pts.GetCount() + c.knots.degree + 1);
      EXPECT_LE(MaxGap([&](double t) { return s.At(t); }, [&](double t) { return c.At(t); }, 0, 1),
                s.Tol())
          << s.name << " " << u;
      for (int i = 0; i < c.knots.degree; ++i)
        EXPECT_EQ(c.pts[i].pos, c.pts[c.pts.GetCount() - c.knots.degree + i].pos) << s.name;
    }
    // Clamped, then wrapped again: the same curve, periodic once more.
    Spline c = s;
    ClampCurve(c.pts, c.knots);
    MakeCurvePeriodic(c.pts, c.knots);
    EXPECT_TRUE(c.knots.IsPeriodic()) << s.name;
    EXPECT_EQ(c.pts.GetCount(), s.pts.GetCount()) << s.name;
    EXPECT_EQ(c.knots.GetCount(), c.pts.GetCount() + c.knots.degree + 1);
    EXPECT_LE(MaxGap([&](double t) { return s.At(t); }, [&](double t) { return c.At(t); }, 0, 1),
              10 * s.Tol())
        << s.name;
  }
}

TEST(BSpline, ReorderingKeepsIdsWithPositions) {
  Spline s = ClampedFixtures()[3];
  for (int i = 0; i < s.pts.GetCount(); ++i) SetIds(s.pts[i], 3, 100 + i);
  Spline r = s;
  RotatePoints(r.pts, 5, -1);
  EXPECT_EQ(r.pts[0].index, 101);
  EXPECT_EQ(r.pts[0].pos, s.pts[1].pos);
  EXPECT_EQ(r.pts[4].index, 100);
  EXPECT_EQ(r.pts[5].index, 105);
  Spline same = s;
  RotatePoints(same.pts, 5, 10);
  RotatePoints(same.pts, 1, 3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(same.pts[i].index, 100 + i);
  RotatePoints(r.pts, 6, 2);  // two cycles
  EXPECT_EQ(r.pts[0].index, 100);
  EXPECT_EQ(r.pts[1].index, 105);
  EXPECT_EQ(r.pts[2].index, 101);
  ReversePoints(s.pts);
  EXPECT_EQ(s.pts[0].index, 106);
  EXPECT_EQ(s.pts[0].pos, (V3{7, 2, 2}));
  EXPECT_EQ(s.pts[3].index, 103);
}

TEST(BSpline, AppendKeepsTheJointSpeed) {
  Spline a("a", 1, {0, 0, 1, 1}, {{0, 0, 0}, {2, 0, 0}});
  Spline b("b", 1, {0, 0, 0.5, 1, 1}, {{2, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  AppendCurve(a.pts, a.knots, b.pts, b.knots);
  // Speed 2 before the joint; the other's first span (2 long over 0.5) is
  // stretched to the same speed. The joint keeps its full run.
  EXPECT_EQ(Values(a.knots), (std::vector<double>{0, 0, 1, 1, 2, 3, 3}));
  EXPECT_EQ(a.pts.GetCount(), 5);
  // A zero end leg gives no speed: the knots are appended unscaled.
  Spline c("c", 1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}});
  AppendCurve(c.pts, c.knots, b.pts, b.knots);
  EXPECT_EQ(Values(c.knots), (std::vector<double>{0, 0, 0.5, 1, 1, 1.5, 2, 2}));
  // A second curve whose range does not start at 0 keeps its shape: the
  // joined curve past the joint is the cubic, stretched from its own start.
  for (double shift : {0.0, 0.4, -3.0, 250.0}) {
    Spline cubic = ClampedFixtures()[3];
    for (double& k : cubic.knots) k += shift;
    cubic.knots.degree = 3;
    Spline line("line", 3, {0, 0, 0, 0, 1, 1, 1, 1},
                {{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}});
    AppendCurve(line.pts, line.knots, cubic.pts, cubic.knots);
    const double scale = (line.End() - 1) / (cubic.End() - cubic.Start());
    EXPECT_LE(MaxGap([&](double u) { return cubic.At(u); },
                     [&](double u) { return line.At(1 + (u - cubic.Start()) * scale); },
                     cubic.Start(), cubic.End()),
              1e-12 * 16)
        << shift;
  }
  // Onto nothing: a copy.
  Spline e("e", 1, {}, {});
  AppendCurve(e.pts, e.knots, b.pts, b.knots);
  EXPECT_EQ(Values(e.knots), Values(b.knots));
  EXPECT_EQ(e.knots.degree, 1);
  EXPECT_EQ(e.pts.GetCount(), 3);
}

TEST(BSpline, FreePointsAndBounds) {
  Spline s = PeriodicFixtures()[0];
  SetIds(s.pts[1], 3, 0);
  Points<double> table;
  table.points.Add(Pnt<double>::New(9, 9, 9));
  EXPECT_EQ(AddFreePoints(table, s.pts, 2), 7);
  ASSERT_EQ(table.GetCount(), 5);
  EXPECT_EQ(s.pts[1].index, 0);
  EXPECT_EQ(s.pts[0].index, 1);
  EXPECT_EQ(s.pts[4].index, 4);
  // The wrapped references share the indices of the ones they repeat.
  EXPECT_EQ(s.pts[5].index, 1);
  EXPECT_EQ(s.pts[6].index, 0);
  const Pnt<double>& rec = table.points[4];
  EXPECT_EQ(rec.x, -1);
  EXPECT_EQ(rec.state, 2);
  EXPECT_EQ(rec.origin, -1);
  EXPECT_EQ(rec.firstUv, -1);
  EXPECT_EQ(rec.uvCount, 0);
  Box3<double> box;
  BoundsOfPoints(box, s.pts);
  EXPECT_TRUE(box.IsValid());
  EXPECT_EQ(box.min, (V3{-1, 0, 0}));
  EXPECT_EQ(box.max, (V3{3, 3, 1}));
  BoundsOfPoints(box, PntArray<double>());
  EXPECT_FALSE(box.IsValid());
}

TEST(BSpline, ArcBezierPoints) {
  V3 q[4];
  ArcBezierPoints(q, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  const double handle = 4.0 / 3.0 * (std::sqrt(2.0) - 1);
  EXPECT_EQ(q[0], (V3{1, 0, 0}));
  EXPECT_EQ(q[3], (V3{0, 1, 0}));
  EXPECT_NEAR(q[1].y, handle, 8 * DBL_EPSILON);
  EXPECT_EQ(q[1].x, 1);
  EXPECT_NEAR(q[2].x, handle, 8 * DBL_EPSILON);
  // No arc through a zero leg or a straight corner: the straight cubic.
  for (const V3& corner : {V3{1, 0, 0}, V3{2, 0, 0}}) {
    ArcBezierPoints(q, {1, 0, 0}, corner, {4, 0, 0});
    EXPECT_EQ(q[1], (V3{2, 0, 0})) << corner.x;
    EXPECT_EQ(q[2], (V3{3, 0, 0})) << corner.x;
  }
}

TEST(BSpline, ShiftPeriodicContinuesThePeriod) {
  BKnot<double> k;
  for (int i = -3; i <= 8; ++i) k.Add(i);
  k.degree = 3;
  BKnot<double>::ShiftPeriodic(k, 0);
  EXPECT_EQ(k[0], -3);
  BKnot<double>::ShiftPeriodic(k, 2);
  std::vector<double> expect;
  for (int i = -1; i <= 10; ++i) expect.push_back(i);
  EXPECT_EQ(Values(k), expect);
  // Uneven spacing: the spans of the period repeat.
  BKnot<double> u;
  for (double x : {-0.5, -0.25, 0.0, 0.5, 0.75, 1.0, 1.5, 1.75}) u.Add(x);
  u.degree = 2;
  BKnot<double>::ShiftPeriodic(u, 1);
  EXPECT_EQ(Values(u), (std::vector<double>{-0.25, 0.0, 0.5, 0.75, 1.0, 1.5, 1.75, 2.0}));
}

namespace {

// Numbers every control point i as the model point 10 + i.
void NumberPoints(Spline& s) {
  for (int i = 0; i < s.pts.GetCount(); ++i) SetIds(s.pts[i], 3, 10 + i);
}

// The knots a reader accepts: non-decreasing, no run above degree + 1.
bool Readable(const BKnot<double>& k) {
  int run = 1;
  for (int i = 1; i < k.GetCount(); ++i) {
    if (k[i] < k[i - 1]) return false;
    run = k[i] == k[i - 1] ? run + 1 : 1;
    if (run > k.degree + 1) return false;
  }
  return true;
}

}  // namespace

// Values outside the range and copies beyond a full run are refused; the
// rest of the list goes in, and the result stays a curve the reader accepts.
TEST(BSpline, InsertionRefusesWhatMakesNoCurve) {
  std::vector<Spline> all = ClampedFixtures();
  for (const Spline& s : PeriodicFixtures()) all.push_back(s);
  for (const Spline& s : all) {
    const int p = s.knots.degree;
    const bool periodic = s.knots.IsPeriodic();
    struct Case {
      std::string what;
      std::vector<double> list;
      int added;
    };
    const double a = s.Start(), b = s.End(), mid = (a + b) / 2;
    std::vector<Case> cases = {
        {"below the range", {a - 0.1}, 0},
        {"beyond the range", {b + 0.1}, 0},
        {"NaN", {std::nan("")}, 0},
        {"start", std::vector<double>(p + 2, a), periodic ? p + 1 - s.knots.Multiplicity(a) : 0},
        {"end", std::vector<double>(p + 2, b), periodic ? p + 1 - s.knots.Multiplicity(b) : 0},
        {"inside", std::vector<double>(p + 3, mid), p + 1 - s.knots.Multiplicity(mid)},
        {"mixed", {b + 1, mid, a - 1, mid}, std::min(2, p + 1 - s.knots.Multiplicity(mid))},
    };
    for (const Case& c : cases) {
      for (bool one : {false, true}) {
        if (one && c.list.size() > 1) continue;
        Spline t = s;
        DynamicArray<double> list;
        for (double x : c.list) list.Add(x);
        InsertCurveKnots(t.pts, t.knots, list);
        const std::string what = s.name + " " + c.what;
        EXPECT_EQ(t.knots.GetCount(), s.knots.GetCount() + c.added) << what;
        EXPECT_TRUE(t.knots.Fits(t.pts.GetCount())) << what;
        EXPECT_TRUE(Readable(t.knots)) << what;
        EXPECT_LE(MaxGap([&](double u) { return s.At(u); }, [&](double u) { return t.At(u); },
                         s.Start() + 1e-9, s.End() - 1e-9),
                  1e-9)
            << what;
      }
    }
  }
}

// Many knots at once give the curve of one insertion after another, in
// sorted order: the same knots, the same points to 1e-12 and the same
// kept ids, whatever the list's order.
TEST(BSpline, InsertingManyKnotsIsInsertingEachInTurn) {
  std::mt19937 rng(7);
  for (Spline s : ClampedFixtures()) {
    NumberPoints(s);
    const int p = s.knots.degree;
    std::vector<double> list;
    // Span midpoints, existing inner knots, a full run and close pairs.
    for (int i = p; i + p + 1 < s.knots.GetCount(); ++i) {
      list.push_back((s.knots[i] + s.knots[i + 1]) / 2);
      if (i > p) list.push_back(s.knots[i]);
    }
    for (int i = 0; i < p + 1; ++i) list.push_back(0.3125);
    list.push_back(0.7);
    list.push_back(std::nextafter(0.7, 1.0));
    std::shuffle(list.begin(), list.end(), rng);

    Spline many = s;
    DynamicArray<double> all;
    for (double x : list) all.Add(x);
    InsertCurveKnots(many.pts, many.knots, all);

    Spline each = s;
    std::vector<double> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (double x : sorted) {
      DynamicArray<double> one;
      one.Add(x);
      InsertCurveKnots(each.pts, each.knots, one);
    }
    ASSERT_EQ(Values(many.knots), Values(each.knots)) << s.name;
    ASSERT_EQ(many.pts.GetCount(), each.pts.GetCount()) << s.name;
    for (int i = 0; i < many.pts.GetCount(); ++i) {
      EXPECT_LE(Length(many.pts[i].pos - each.pts[i].pos), s.Tol()) << s.name << " " << i;
      EXPECT_EQ(many.pts[i].kind, each.pts[i].kind) << s.name << " " << i;
      EXPECT_EQ(many.pts[i].index, each.pts[i].index) << s.name << " " << i;
    }
    EXPECT_LE(MaxGap([&](double u) { return s.At(u); }, [&](double u) { return many.At(u); }, 0, 1),
              s.Tol())
        << s.name;
  }
}
