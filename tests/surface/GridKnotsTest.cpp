// Knot vectors for point counts, chord-length parameters and the knot lists
// of the surface constructions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GridTestUtil.h"
#include "surface/ChordParams.h"
#include "surface/GridKnots.h"
#include "surface/KnotInsert.h"

using gridtest::Fill;
using gridtest::Knots;
using gridtest::V3;
using gridtest::Values;

namespace {

// The interior knot rule of the construction: the mean of p consecutive
// parameters, summed in order.
double Mean(const std::vector<double>& v) {
  // The order matters because the expectations compare exactly: adding the same doubles in another
  // order can round differently in the last bit.
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

}  // namespace

TEST(InitForCount, ChoosesDegreeAndKnotsForTheCount) {
  struct Case {
    const char* what;
    std::vector<double> params;
    // A request of 0 leaves the degree to the count: points plus derivative conditions minus 1, at
    // most 3 in these cases. Two points give 1, and two points with both derivatives give 3. A
    // request of 2 is taken for five points, while a request of 1 still ends at 3.
    int n, requested;
    // Each flag adds a condition and with it a control point. A start derivative moves the
    // averaging window down to include parameter 0, as in Mean({0, 0.4, 0.7}); an end derivative
    // lets it reach 1, as in Mean({0.4, 0.7, 1}).
    bool start, end;
    int degree;
    std::vector<double> knots;
  };
  const std::vector<Case> cases = {
      {"two points", {0, 1}, 2, 0, false, false, 1, {0, 0, 1, 1}},
      {"three points", {0, 0.5, 1}, 3, 0, false, false, 2, {0, 0, 0, 1, 1, 1}},
      {"four points", {0, 0.2, 0.7, 1}, 4, 0, false, false, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"five points",
       {0, 0.1, 0.5, 0.8, 1},
       5,
       0,
       false,
       false,
       3,
       {0, 0, 0, 0, Mean({0.1, 0.5, 0.8}), 1, 1, 1, 1}},
      {"requested quadratic",
       {0, 0.1, 0.5, 0.8, 1},
       5,
       2,
       false,
       false,
       2,
       {0, 0, 0, Mean({0.1, 0.5}), Mean({0.5, 0.8}), 1, 1, 1}},
      {"requested linear keeps cubic",
       {0, 0.1, 0.5, 0.8, 1},
       5,
       1,
       false,
       false,
       3,
       {0, 0, 0, 0, Mean({0.1, 0.5, 0.8}), 1, 1, 1, 1}},
      {"both derivatives", {0, 1}, 2, 0, true, true, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"start derivative",
       {0, 0.4, 0.7, 1},
       4,
       0,
       true,
       false,
       3,
       {0, 0, 0, 0, Mean({0, 0.4, 0.7}), 1, 1, 1, 1}},
      {"end derivative",
       {0, 0.4, 0.7, 1},
       4,
       0,
       false,
       true,
       3,
       {0, 0, 0, 0, Mean({0.4, 0.7, 1}), 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    DynamicArray<double> params;
    for (double v : c.params) params.Add(v);
    // Starting from unrelated knots and another degree shows that InitForCount replaces the old
    // content instead of adding to it.
    BKnot<double> k = Knots(1, {5, 6, 7});
    k.InitForCount(params, c.n, c.requested, false, c.start, c.end);
    EXPECT_EQ(k.degree, c.degree) << c.what;
    EXPECT_EQ(Values(k), c.knots) << c.what;
  }
}

TEST(InitForCount, PeriodicWrapsTheSpacingAcrossTheSeam) {
  DynamicArray<double> params(4);
  params[0] = 0;
  params[1] = 0.3;
  params[2] = 0.6;
  params[3] = 1;
  BKnot<double> k;
  // Three distinct points come with four parameters, the last one closing the loop at 1. Degree 2
  // then needs two knots beyond each end, taken from the other side of the seam by shifting 0.3
  // and 0.6 by the period 1.
  k.InitForCount(params, 3, 0, true, false, false);
  EXPECT_EQ(k.degree, 2);
  EXPECT_EQ(Values(k), (std::vector<double>{0.3 - 1, 0.6 - 1, 0, 0.3, 0.6, 1, 1 + 0.3, 1 + 0.6}));
  // The count includes the repeated points: 3 distinct ones plus 2 for the degree, which matches 8
  // knots - 2 - 1.
  EXPECT_EQ(k.PointCount(), 5);
}

// A closed direction has no ends: the derivative flags must not add
// conditions, which would read past the n + 1 closed parameters.
TEST(InitForCount, PeriodicIgnoresDerivativeFlags) {
  DynamicArray<double> params(4);
  params[0] = 0;
  params[1] = 0.3;
  params[2] = 0.6;
  params[3] = 1;
  BKnot<double> plain, flagged;
  plain.InitForCount(params, 3, 0, true, false, false);
  flagged.InitForCount(params, 3, 0, true, true, true);
  EXPECT_EQ(flagged.degree, plain.degree);
  EXPECT_EQ(Values(flagged), Values(plain));
}

TEST(ChordParams, RowsAndColumnsByChordLength) {
  DynamicGrid<V3> g;
  gridtest::Grid(g, {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}}});
  DynamicArray<double> params;
  // The chords are 1 and 2 long, so the middle parameter is 1 / 3 of the total.
  EXPECT_TRUE(RowChordParams(params, g, 0, false));
  EXPECT_EQ(Values(params), (std::vector<double>{0, 1.0 / 3.0, 1}));
  // Coincident points: false, the raw distances stay.
  EXPECT_FALSE(RowChordParams(params, g, 1, false));
  EXPECT_EQ(Values(params), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(ColumnChordParams(params, g, 2, false));
  EXPECT_EQ(Values(params), (std::vector<double>{0, 1}));
  EXPECT_FALSE(RowChordParams(params, g, 2, false)) << "no such row";

  DynamicGrid<V3> square;
  gridtest::Grid(square, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
  // The closed flag adds the chord from the last point back to the first, so four points give five
  // parameters, a quarter apart on this unit square.
  EXPECT_TRUE(RowChordParams(params, square, 0, true));
  EXPECT_EQ(Values(params), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

  DynamicGrid<V3> single;
  gridtest::Grid(single, {{{1, 2, 3}}});
  EXPECT_FALSE(RowChordParams(params, single, 0, false));
  EXPECT_FALSE(RowChordParams(params, single, 0, true));
}

TEST(ChordParams, GridParamsAverageOnlyUsableLines) {
  DynamicGrid<V3> g;
  gridtest::Grid(g, {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
                     {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
                     {{0, 1, 0}, {3, 1, 0}, {4, 1, 0}}});
  DynamicArray<double> params;
  // Row 1 has no length and is left out of the sum and of the divisor. Rows 0 and 2 give 1/3 and
  // 3/4 in the middle, so the mean is taken over 2; dividing by 3 would also pull the last
  // parameter below 1.
  GridParamsV(params, g, false);
  EXPECT_EQ(Values(params), (std::vector<double>{0, (1.0 / 3.0 + 0.75) / 2, 1}));

  GridParamsU(params, g, false);
  DynamicArray<double> col;
  std::vector<double> expect(3, 0.0);
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(ColumnChordParams(col, g, c, false));
    for (int i = 0; i < 3; ++i) expect[i] += col[i];
  }
  for (double& v : expect) v /= 3;
  EXPECT_EQ(Values(params), expect);

  DynamicGrid<V3> flat;
  gridtest::Grid(flat, {{{2, 2, 2}, {2, 2, 2}}});
  // The old entry must go: with no usable line the result is an empty list, not what the caller
  // had in it.
  Fill(params, {9});
  GridParamsV(params, flat, false);
  EXPECT_EQ(params.GetCount(), 0);
}

TEST(GridKnots, MissingKnotsListsTheTargetsExtraKnots) {
  const BKnot<double> source = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const BKnot<double> target = Knots(3, {0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1});
  DynamicArray<double> list;
  EXPECT_TRUE(MissingKnots(source, list, target));
  EXPECT_EQ(Values(list), (std::vector<double>{0.25, 0.5, 0.5}));
  EXPECT_FALSE(MissingKnots(target, list, target));
  EXPECT_EQ(list.GetCount(), 0);
  const BKnot<double> mid = Knots(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  // Multiplicities are compared, not just values: the target holds 0.5 twice and mid holds it
  // once, so one 0.5 is still missing.
  EXPECT_TRUE(MissingKnots(mid, list, target));
  EXPECT_EQ(Values(list), (std::vector<double>{0.25, 0.5}));
}

TEST(GridKnots, MergeKnotsKeepsTheLargerMultiplicity) {
  const BKnot<double> knot = Knots(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  KnotInsert<double> list;
  // A nonzero flag lets the end of the test see that Clear resets it along with the values.
  list.flag = 3;
  EXPECT_EQ(MergeKnots(list, knot, Knots(3, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1})), 1);
  EXPECT_EQ(Values(list), (std::vector<double>{0.25}));
  // The list takes part in the comparison and the return value counts only what is added. It has
  // one 0.25 from the call before, so one more 0.25 and the 0.75 go in, which makes 2.
  EXPECT_EQ(MergeKnots(list, knot, Knots(3, {0, 0, 0, 0, 0.25, 0.25, 0.75, 1, 1, 1, 1})), 2);
  EXPECT_EQ(Values(list), (std::vector<double>{0.25, 0.25, 0.75}));
  // No interior knot in other: nothing.
  EXPECT_EQ(MergeKnots(list, knot, Knots(3, {0, 0, 0, 0, 1, 1, 1, 1})), 0);
  EXPECT_EQ(list.GetCount(), 3);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.flag, 0);
}

TEST(GridKnots, SnapKnotsWithinStrictTolerance) {
  BKnot<double> a = Knots(1, {0, 0.5000000000001, 1});
  const BKnot<double> b = Knots(1, {0, 0.5, 1});
  SnapKnots(a, b, 1e-10);
  EXPECT_EQ(Values(a), Values(b));

  // A difference of exactly the tolerance (both exact in binary) stays.
  const double tol = std::ldexp(1.0, -33);
  a = Knots(1, {0, 0.5 + tol, 1});
  SnapKnots(a, b, tol);
  EXPECT_EQ(Values(a), (std::vector<double>{0, 0.5 + tol, 1}));

  // The walk pairs knots in order: 0.3 is passed, 0.7 meets 0.7 + tiny.
  a = Knots(1, {0, 0.3, 0.7, 1});
  // The 0.3 has no partner within the tolerance and must be stepped over without using up the knot
  // of the other vector, or the 0.7 would never be snapped.
  SnapKnots(a, Knots(1, {0, 0.7 + 1e-12, 1}), 1e-10);
  EXPECT_EQ(Values(a), (std::vector<double>{0, 0.3, 0.7 + 1e-12, 1}));
}

// Equal knots must match even when the tolerance window is empty, or the
// walk stands still on them.
TEST(GridKnots, SnapKnotsEndsForToleranceZeroNegativeOrNaN) {
  const BKnot<double> b = Knots(1, {0, 0.5, 1});
  // With tolerance 0 the test |0.5 - 0.5| < 0 is false, and a comparison with NaN is false as
  // well, so a strict window alone accepts no pair. Both a nearly equal and an equal knot are
  // tried for each value.
  for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    BKnot<double> a = Knots(1, {0, 0.5000000000001, 1});
    SnapKnots(a, b, tol);
    EXPECT_EQ(Values(a), (std::vector<double>{0, 0.5000000000001, 1})) << tol;
    a = Knots(1, {0, 0.5, 1});
    SnapKnots(a, b, tol);
    EXPECT_EQ(Values(a), Values(b)) << tol;
  }
}
