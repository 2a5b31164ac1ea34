// The geometry helpers the builders share: rational segments on listed
// points, boxes of listed points, integer and plain labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geom/Box3.h"
#include "geom/NSeg3.h"
#include "geom/Points.h"
#include "geom/RecordingVpt.h"

namespace {

using NSeg = NSeg3<double>;
using V3 = Vec3<double>;

DynamicArray<std::int32_t> Indices(const std::vector<std::int32_t>& v) {
  DynamicArray<std::int32_t> out;
  for (std::int32_t i : v) out.Add(i);
  return out;
}

// Points i at (i, i², 0), i from 0 to n - 1.
void FillTable(Points<double>& table, int n) {
  for (int i = 0; i < n; ++i) table.points.Add(Pnt<double>::New(i, i * i, 0));
}

// The request is first brought into 1 to 3, then cut to one less than the point count: a request
// of 9 on three points becomes 3, then 2.
TEST(NSeg3Builders, DegreeIsTheRequestWithinOneAndWhatThePointsAllow) {
  Points<double> table;
  FillTable(table, 6);
  struct Row {
    const char* what;
    int points, request, degree;
  } rows[] = {
      {"two points, cubic asked", 2, 3, 1}, {"three points, cubic asked", 3, 3, 2},
      {"four points, cubic", 4, 3, 3},      {"five points, quadratic", 5, 2, 2},
      {"request 0 reads as 1", 4, 0, 1},    {"negative request", 4, -2, 1},
      {"request above 3 stays 3", 6, 7, 3}, {"request above n - 1", 3, 9, 2},
  };
  for (const Row& r : rows) {
    std::vector<std::int32_t> idx;
    DynamicArray<V3> pts;
    for (int i = 0; i < r.points; ++i) {
      idx.push_back(i);
      // The same coordinates as the table's, so both ways of building get equal input.
      pts.Add({double(i), double(i * i), 0});
    }
    NSeg onTable(table, Indices(idx), nullptr, r.request, false);
    EXPECT_EQ(onTable.knots.degree, r.degree) << r.what;
    EXPECT_EQ(onTable.GetPointCount(), r.points) << r.what;
    // An open curve needs points + degree + 1 knots: four points at degree 3 give 8.
    EXPECT_EQ(onTable.knots.GetCount(), r.points + r.degree + 1) << r.what;
    // The caller owns the segment that FromPoints returns.
    std::unique_ptr<NSeg> free(NSeg::FromPoints(pts, nullptr, r.request, false));
    ASSERT_NE(free, nullptr) << r.what;
    EXPECT_EQ(free->knots.degree, r.degree) << r.what;
  }
}

// The two ways of building report this differently: the constructor leaves a segment without
// points, while FromPoints returns null.
TEST(NSeg3Builders, FewerThanTwoPointsMakeNoCurve) {
  Points<double> table;
  FillTable(table, 2);
  for (int n : {0, 1}) {
    std::vector<std::int32_t> idx(n, 0);
    NSeg onTable(table, Indices(idx), nullptr, 1, false);
    EXPECT_EQ(onTable.GetPointCount(), 0) << n;
    DynamicArray<V3> pts;
    for (int i = 0; i < n; ++i) pts.Add({1, 2, 3});
    EXPECT_EQ(NSeg::FromPoints(pts, nullptr, 1, false), nullptr) << n;
  }
}

TEST(NSeg3Builders, PeriodicQuadraticOnFivePointsRepeatsTheFirstTwo) {
  Points<double> table;
  FillTable(table, 5);
  DynamicArray<double> weights;
  for (double w : {2.0, 0.0, -3.0, 1.0, 0.5}) weights.Add(w);
  NSeg s(table, Indices({0, 1, 2, 3, 4}), &weights, 2, true);
  // The five listed points plus as many repeats as the degree: 5 + 2 = 7.
  ASSERT_EQ(s.GetPointCount(), 7);
  EXPECT_TRUE(s.IsPeriodic());
  // Weights not above 0 read as 1.
  const double w[5] = {2, 1, 1, 1, 0.5};
  // Points 5 and 6 must match points 0 and 1 in index and weight alike, or the curve would not
  // close smoothly.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.points[i].index, i % 5) << i;
    EXPECT_EQ(s.points[i].w, w[i % 5]) << i;
    // Coordinates are stored multiplied by the weight. Point 4 has y = 16 and weight 0.5, so wy is
    // 8, yet the box below still reaches 16.
    EXPECT_EQ(s.points[i].wy, w[i % 5] * (i % 5) * (i % 5)) << i;
  }
  // The box is the listed points' own, unweighted.
  ASSERT_TRUE(s.box.IsValid());
  EXPECT_EQ(s.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(s.box.max, (V3{4, 16, 0}));
}

TEST(Box3, SetFromIndexedPointsSpansTheListedPointsOnly) {
  Points<double> table;
  FillTable(table, 5);
  Box3<double> box;
  // Indices 9 and -1 lie outside the five-point table and are skipped, so only points 3 and 1
  // count: (3, 9, 0) and (1, 1, 0).
  box.SetFromIndexedPoints(table, Indices({3, 1, 9, -1}));
  ASSERT_TRUE(box.IsValid());
  EXPECT_EQ(box.min, (V3{1, 1, 0}));
  EXPECT_EQ(box.max, (V3{3, 9, 0}));
  // The box was valid before this call, so an empty list must reset it rather than leave the old
  // bounds.
  box.SetFromIndexedPoints(table, Indices({}));
  EXPECT_FALSE(box.IsValid());
  // A list whose indices all miss the table counts as empty.
  box.SetFromIndexedPoints(table, Indices({7}));
  EXPECT_FALSE(box.IsValid());
}

TEST(VptLabels, IntegerLabelEightPixelsUpAndPlainLabelCentred) {
  RecordingVpt vpt;
  // Text already waiting in the stream must not end up in the label: the first call expected below
  // reads 42 alone.
  vpt.GetTextStream() << "left over";
  // The last arguments, 6 here and 3 in the next call, do not change the recorded offset, which is
  // 8 for both.
  vpt.DrawIntLabel({1, 2, 3}, 42, 6);
  vpt.DrawIntLabel({0, 0, 0}, -7, 3);
  vpt.DrawLabel3D({1, 2, 3}, "A");
  const std::vector<std::string> expect = {"Label 42 1 2 3 | 8", "Label -7 0 0 0 | 8",
                                           "Text2D A 10 -20 | 8 0 4"};
  EXPECT_EQ(vpt.calls, expect);
}

}  // namespace
