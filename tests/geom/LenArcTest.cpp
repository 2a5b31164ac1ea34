#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "geom/GeomTestUtil.h"
#include "geom/KnotIso.h"
#include "geom/LenArc.h"
#include "geom/PointsText.h"
#include "geom/TestCurve.h"

using Arc = LenArc<double, Seg3<double>>;
using V3 = Vec3<double>;

TEST(LenArc, ArcLength3) {
  EXPECT_EQ(Arc::ArcLength3({0, 0, 0}, {1, 0, 0}, {3, 0, 0}), 3);
  EXPECT_EQ(Arc::ArcLength3({0, 0, 0}, {7, 0, 0}, {3, 0, 0}), 3);  // still the chord
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(Arc::ArcLength3({1, 0, 0}, {r, r, 0}, {0, 1, 0}), std::numbers::pi / 2,
              4 * DBL_EPSILON);
  // A half circle.
  EXPECT_NEAR(Arc::ArcLength3({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}), std::numbers::pi, 8 * DBL_EPSILON);
  // The middle point anywhere on the arc, also past a half circle: the arc
  // of the circle through the three points.
  struct Case {
    double a, m, b;  // degrees on a circle of radius 3 about (1, -2, 5)
  };
  for (const Case& c : std::vector<Case>{
           {0, 10, 90}, {0, 80, 90}, {0, 1, 90}, {-30, 100, 200}, {0, 300, 340}, {10, 11, 12}}) {
    auto on = [](double deg) {
      const double t = deg * std::numbers::pi / 180;
      return V3{1 + 3 * std::cos(t), -2 + 3 * std::sin(t), 5};
    };
    const double expect = 3 * (c.b - c.a) * std::numbers::pi / 180;
    EXPECT_NEAR(Arc::ArcLength3(on(c.a), on(c.m), on(c.b)), expect, 1e-13 * expect)
        << c.a << " " << c.m << " " << c.b;
  }
}

TEST(LenArc, StraightEvenCubic) {
  TestCurve c({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Arc::Table table;
  Arc::BuildTable(table, c, *c.GetKnots(), 1e-10);
  ASSERT_GT(table.GetCount(), 0);
  EXPECT_NEAR(Arc::TableLength(table, c), 3, 1e-14);
  EXPECT_EQ(Arc::ParamAt(table, c, 1.5), 0.5);
  EXPECT_NEAR(Arc::LengthAt(table, c, 0.25), 0.75, 1e-14);
  EXPECT_EQ(Arc::LengthAt(table, c, -1), 0);
  // Beyond the range the last piece continues.
  EXPECT_NEAR(Arc::LengthAt(table, c, 1.5), 4.5, 1e-12);
  // Clamped at both ends.
  EXPECT_EQ(Arc::ParamAt(table, c, 0), 0);
  EXPECT_EQ(Arc::ParamAt(table, c, -2), 0);
  EXPECT_EQ(Arc::ParamAt(table, c, 10), 1);
  EXPECT_NEAR(Arc::EstimateLength(c, *c.GetKnots()), 3, 1e-15);
  // No table: nothing to answer from.
  Arc::Table none;
  EXPECT_EQ(Arc::ParamAt(none, c, 1), -1);
  EXPECT_EQ(Arc::LengthAt(none, c, 0.5), 0);
}

TEST(LenArc, CurvedCubicAgreesWithItsInverse) {
  TestCurve c(3, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1},
              {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {4, 0, 1}, {5, 1, 0}, {6, 2, 2}});
  Arc::Table table;
  Arc::BuildTable(table, c, *c.GetKnots(), 1e-10);
  // At most 16 pieces per span and degree, one pass may overshoot.
  EXPECT_LE(table.GetCount(), 2 * 16 * 3 * 3);
  // Contiguous, increasing, offsets summing the lengths.
  for (int i = 1; i < table.GetCount(); ++i) {
    EXPECT_EQ(table[i]->u0, table[i - 1]->u1);
    EXPECT_EQ(table[i]->offset, table[i - 1]->offset + table[i - 1]->length);
  }
  const double total = Arc::TableLength(table, c);
  // A fine polyline is a little shorter.
  double poly = 0;
  V3 prev;
  c.PointAt(prev, 0);
  for (int i = 1; i <= 20000; ++i) {
    V3 p;
    c.PointAt(p, i / 20000.0);
    poly += Length(p - prev);
    prev = p;
  }
  EXPECT_NEAR(total, poly, 1e-6);
  for (double u : {0.1, 0.3, 0.45, 0.9}) {
    const double s = Arc::LengthAt(table, c, u);
    EXPECT_NEAR(Arc::ParamAt(table, c, s), u, 1e-9) << u;
  }
}

TEST(LenArc, CollapsedAndZeroSpans) {
  TestCurve dot({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Arc::Table table;
  Arc::BuildTable(table, dot, *dot.GetKnots(), 1e-10);
  ASSERT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table[0]->length, 0);
  EXPECT_EQ(table[0]->start, (V3{1, 1, 1}));
  EXPECT_TRUE(table[0]->converged);
  EXPECT_EQ(Arc::TableLength(table, dot), 0);

  // The zero span [0.5, 0.5]: its halves match and stop after one pass.
  TestCurve rep(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1},
                {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {4, 0, 1}, {5, 1, 0}, {6, 2, 2}});
  Arc::Table t2;
  Arc::BuildTable(t2, rep, *rep.GetKnots(), 1e-10);
  int zero = 0;
  for (const Arc* a : t2)
    if (a->u0 == 0.5 && a->u1 == 0.5) {
      ++zero;
      EXPECT_EQ(a->length, 0);
    }
  EXPECT_EQ(zero, 2);

  // Two points never get a table.
  TestCurve two(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
  Arc::Table t3;
  Arc::BuildTable(t3, two, *two.GetKnots(), 1e-10);
  EXPECT_EQ(t3.GetCount(), 0);
}

TEST(LenArc, TablesBuildOnManyThreadsAtOnce) {
  TestCurve c(3, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1},
              {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {4, 0, 1}, {5, 1, 0}, {6, 2, 2}});
  Arc::Table reference;
  Arc::BuildTable(reference, c, *c.GetKnots(), 1e-10);
  const double expect = Arc::TableLength(reference, c);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      TestCurve mine(3, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1},
                     {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {4, 0, 1}, {5, 1, 0}, {6, 2, 2}});
      for (int i = 0; i < 40; ++i) {
        Arc::Table t;
        Arc::BuildTable(t, mine, *mine.GetKnots(), 1e-10);
        if (t.GetCount() != reference.GetCount() || Arc::TableLength(t, mine) != expect) ++wrong[k];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(wrong[k], 0) << k;
}

TEST(KnotIso, SamplesBetweenGrevilleParameters) {
  BKnot<double> k;
  k.SetBezier(2, 0, 1);
  KnotIso<double> iso;
  KnotIso<double>::Build(iso, k, 2);
  EXPECT_EQ(std::vector<double>(iso.begin(), iso.end()),
            (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(iso.samples, 2);
  EXPECT_FALSE(iso.periodic);
  EXPECT_EQ(iso.period, 1);
  // A table that was not cleared grows instead of being overrun.
  KnotIso<double>::Build(iso, k, 2);
  EXPECT_EQ(iso.GetCount(), 10);
  iso.ownerFlag = 1;
  iso.Clear();
  EXPECT_EQ(iso.GetCount(), 0);
  EXPECT_EQ(iso.ownerFlag, 0);
  // Periodic: the values wrap into the range.
  BKnot<double> p;
  p.Init(2, true, 6);
  KnotIso<double>::Build(iso, p, 1);
  EXPECT_TRUE(iso.periodic);
  EXPECT_EQ(iso.GetCount(), 5);
  for (double v : iso) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  // A periodic cubic over 4 points: the parameters of the points in order,
  // point 0's wrapped from the range start, each interval walked forwards;
  // the same moved with the range.
  for (double start : {0.0, 2.0, -7.5}) {
    BKnot<double> cubic;
    cubic.Init(3, true, 7);
    cubic.SetRange(true, start, start + 1);
    KnotIso<double> wrapped;
    KnotIso<double>::Build(wrapped, cubic, 2);
    std::vector<double> expect;
    for (double v : {0.75, 0.875, 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75})
      expect.push_back(start + v);
    EXPECT_EQ(std::vector<double>(wrapped.begin(), wrapped.end()), expect) << start;
  }
}

TEST(PointsText, CountIndicesWeightsAndUv) {
  ObjectArray<PntPos<double>> pts;
  pts.SetCount(2);
  DynamicString<char> text;
  PointsText(text, pts);
  EXPECT_STREQ(text.GetText(), "[2]  -1  -1");
  pts[0].index = INT_MIN;
  pts[1].index = 12;
  pts[1].uvFirst = 3;
  pts[1].uvCount = 2;
  PointsText(text, pts);
  EXPECT_STREQ(text.GetText(), "[2]  -2147483648  12-3(2) ");
  ObjectArray<PntPw4<double>> w;
  w.SetCount(1);
  w[0] = PntPw4<double>(1, 1, 1, 0.5);
  PointsText(text, w);
  EXPECT_STREQ(text.GetText(), "[1]  -1<0.50>");
  // Nothing for no points.
  PointsText(text, ObjectArray<PntPos<double>>());
  EXPECT_STREQ(text.GetText(), "[1]  -1<0.50>");
}
