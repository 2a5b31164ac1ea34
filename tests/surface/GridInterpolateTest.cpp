// Interpolation of point grids along U and V.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GridTestUtil.h"
#include "geom/DenseSolve.h"
#include "surface/GridInterpolate.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::V3;
using gridtest::Values;

namespace {

using Rows = std::vector<std::vector<V3>>;

DynamicArray<double> List(std::initializer_list<double> v) {
  DynamicArray<double> a;
  for (double x : v) a.Add(x);
  return a;
}

// A few ulps of the magnitude.
void ExpectClose(const V3& a, const V3& b, const char* what) {
  const double tol = 8 * 2.220446049250313e-16 * (1 + Length(b));
  EXPECT_LE(Length(a - b), tol) << what;
}

// The untouched output marker.
void Marked(DynamicGrid<V3>& out) {
  gridtest::Grid(out, {{{7, 7, 7}}});
}
bool StillMarked(const DynamicGrid<V3>& out) {
  return Entries(out) == Rows{{{7, 7, 7}}};
}

const BKnot<double> kOneRow = Knots(0, {0, 1});

}  // namespace

TEST(InterpolateGrid, RowsPassThroughTheirData) {
  DynamicGrid<V3> data, out;
  const V3 q0{0, 0, 0}, q1{2, 0, 0}, q2{3, 4, 1};
  gridtest::Grid(data, {{q0, q1}});
  ASSERT_TRUE(
      InterpolateGridV(out, List({0, 1}), kOneRow, Knots(1, {0, 0, 1, 1}), data, nullptr, nullptr));
  EXPECT_EQ(Entries(out), (Rows{{q0, q1}}));

  gridtest::Grid(data, {{q0, q1, q2}});
  ASSERT_TRUE(InterpolateGridV(out, List({0, 0.5, 1}), kOneRow, Knots(2, {0, 0, 0, 1, 1, 1}), data,
                               nullptr, nullptr));
  ASSERT_EQ(out.GetColumnCount(), 3);
  ExpectClose(out(0, 0), q0, "start");
  ExpectClose(out(0, 1), 2.0 * q1 - (q0 + q2) / 2.0, "middle");
  ExpectClose(out(0, 2), q2, "end");

  // A start derivative takes equation 1.
  gridtest::Grid(data, {{{0, 0, 0}, {2, 0, 0}}});
  DynamicArray<V3> start;
  start.Add({1, 1, 0});
  ASSERT_TRUE(InterpolateGridV(out, List({0, 1}), kOneRow, Knots(2, {0, 0, 0, 1, 1, 1}), data,
                               &start, nullptr));
  ASSERT_EQ(out.GetColumnCount(), 3);
  ExpectClose(out(0, 0), {0, 0, 0}, "start");
  ExpectClose(out(0, 1), {1, 1, 0}, "derivative");
  ExpectClose(out(0, 2), {2, 0, 0}, "end");
  // An end derivative takes equation a - 2.
  DynamicArray<V3> end;
  end.Add({1, -1, 0});
  ASSERT_TRUE(InterpolateGridV(out, List({0, 1}), kOneRow, Knots(2, {0, 0, 0, 1, 1, 1}), data,
                               nullptr, &end));
  ExpectClose(out(0, 1), {1, 1, 0}, "end derivative");
}

TEST(InterpolateGrid, ClosedDirectionsWrapTheirPoints) {
  // Closed V of degree 2 over three data points: five points per row.
  DynamicGrid<V3> data, out;
  const Rows rows = {{{0, 0, 0}, {2, 0, 1}, {1, 2, 0}}, {{0, 0, 3}, {2, 0, 4}, {1, 2, 3}}};
  gridtest::Grid(data, rows);
  const DynamicArray<double> params = List({0, 1.0 / 3, 2.0 / 3, 1});
  BKnot<double> kv;
  kv.InitForCount(params, 3, 0, true, false, false);
  const BKnot<double> ku = Knots(1, {0, 0, 1, 1});
  ASSERT_TRUE(InterpolateGridV(out, params, ku, kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetColumnCount(), 5);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(out(r, 3), out(r, 0));
    EXPECT_EQ(out(r, 4), out(r, 1));
  }
  // The rows pass through their data at the parameters.
  std::vector<deboor::Pt> row;
  for (int j = 0; j < 5; ++j) row.push_back({out(1, j).x, out(1, j).y, out(1, j).z});
  for (int j = 0; j < 3; ++j) {
    const deboor::Pt p = deboor::Point(Values(kv), row, 2, params[j]);
    ExpectClose({p[0], p[1], p[2]}, rows[1][j], "closed row through its data");
  }

  // Derivatives are ignored by a closed direction: it has no ends.
  DynamicGrid<V3> withDerivs;
  DynamicArray<V3> d;
  d.Add({5, 5, 5});
  d.Add({5, 5, 5});
  ASSERT_TRUE(InterpolateGridV(withDerivs, params, ku, kv, data, &d, &d));
  EXPECT_EQ(Entries(withDerivs), Entries(out));

  // Closed U of degree 3: three more rows, equal to the first three.
  DynamicGrid<V3> four;
  gridtest::Grid(four, {{{0, 0, 0}, {1, 0, 0}},
                        {{0, 1, 0}, {1, 1, 1}},
                        {{0, 2, 0}, {1, 2, 0}},
                        {{0, 3, 1}, {1, 3, 0}}});
  BKnot<double> ku3;
  ku3.Init(3, true, 7);
  ASSERT_TRUE(
      InterpolateGridV(out, List({0, 1}), ku3, Knots(1, {0, 0, 1, 1}), four, nullptr, nullptr));
  ASSERT_EQ(out.GetRowCount(), 7);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out(4 + i, 0), out(i, 0));
    EXPECT_EQ(out(4 + i, 1), out(i, 1));
  }
}

TEST(InterpolateGrid, ColumnsAlongUAreTheTransposedRows) {
  const Rows rows = {{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {5, 1, 1}},
                     {{0, 1, 1}, {1, 3, 0}, {3, 2, 2}, {4, 1, 2}, {6, 1, 0}}};
  const DynamicArray<double> params = List({0, 0.2, 0.45, 0.8, 1});
  BKnot<double> kv;
  kv.InitForCount(params, 5, 0, false, false, false);
  DynamicGrid<V3> data, out, tData, tOut, cols;
  gridtest::Grid(data, rows);
  gridtest::Grid(tData, gridtest::Transposed(rows));
  const BKnot<double> k2 = Knots(1, {0, 0, 1, 1});
  ASSERT_TRUE(InterpolateGridV(out, params, k2, kv, data, nullptr, nullptr));
  ASSERT_TRUE(InterpolateGridU(tOut, params, kv, k2, tData, nullptr, nullptr));
  EXPECT_EQ(Entries(tOut), gridtest::Transposed(Entries(out)));
  ASSERT_TRUE(InterpolateColumnsU(cols, params, kv, false, tData));
  EXPECT_EQ(Entries(cols), Entries(tOut));
}

namespace {

// Coordinate c of one data line solved on its own, by the plain solver:
// its system built afresh, factorised and substituted.
DynamicArray<double> SolvedAlone(const DynamicArray<double>& params, const BKnot<double>& kv,
                                 const std::vector<V3>& line, int c) {
  const int a = kv.PointCount(), p = kv.degree;
  DynamicGrid<double> m, l;
  m.SetSize(a, a);
  l.SetSize(a, a);
  for (int i = 0; i < a; ++i)
    for (int j = 0; j < a; ++j) m(i, j) = 0;
  DynamicArray<double> b(a), x;
  for (int i = 0; i < a; ++i) {
    const int s = kv.FindSpan(params[i]);
    double n[4];
    BKnot<double>::BasisFuns(n, s, kv, params[i]);
    for (int k = 0; k <= p; ++k) m(i, s - p + k) = n[k];
    b[i] = line[i][c];
  }
  SolveByLU(m, b, x, l);
  return x;
}

}  // namespace

// One factorisation serves every line: each result is, to the bit, that of
// building and solving the line's own system.
TEST(InterpolateGrid, EveryLineAsIfSolvedAlone) {
  const Rows rows = {{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {5, 1, 1}, {7, 0, 0}},
                     {{0, 1, 1}, {1, 3, 0}, {3, 2, 2}, {4, 1, 2}, {6, 1, 0}, {7, 2, 2}},
                     {{1, 1, 1}, {2, 3, 5}, {3, 7, 2}, {9, 1, 2}, {6, 4, 0}, {8, 2, 3}}};
  const DynamicArray<double> params = List({0, 0.13, 0.3, 0.62, 0.9, 1});
  BKnot<double> kv;
  kv.InitForCount(params, 6, 0, false, false, false);
  const BKnot<double> ku = Knots(2, {0, 0, 0, 1, 1, 1});
  DynamicGrid<V3> data, out;
  gridtest::Grid(data, rows);
  ASSERT_TRUE(InterpolateGridV(out, params, ku, kv, data, nullptr, nullptr));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const DynamicArray<double> x = SolvedAlone(params, kv, rows[r], c);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(out(r, i)[c], x[i]) << r << " " << c << " " << i;
    }
}

// Calls keep their working storage: a banded system solved after a larger
// one (with derivative equations, into the same output) still gives, to
// the bit, the solution of each line alone.
TEST(InterpolateGrid, EarlierCallsLeaveNoTrace) {
  Rows rows(3);
  DynamicArray<V3> start, end;
  for (int r = 0; r < 3; ++r) {
    for (int j = 0; j < 8; ++j) rows[r].push_back({1.0 * j, r + std::sin(j), 0.1 * r * j * j});
    start.Add({1, 1.0 * r, 2});
    end.Add({-1, 2, 0.5 * r});
  }
  DynamicGrid<V3> data, out;
  gridtest::Grid(data, rows);
  const DynamicArray<double> many = List({0, 0.1, 0.25, 0.3, 0.5, 0.65, 0.9, 1});
  BKnot<double> kBig;
  kBig.InitForCount(many, 8, 0, false, true, true);
  const BKnot<double> ku = Knots(2, {0, 0, 0, 1, 1, 1});
  ASSERT_TRUE(InterpolateGridV(out, many, ku, kBig, data, &start, &end));
  ASSERT_EQ(out.GetColumnCount(), 10);

  // Six of the points, one row fewer, on a degree-1 system: two values
  // per equation, where the larger one left others.
  const Rows six = {{rows[1].begin(), rows[1].begin() + 6}, {rows[2].begin(), rows[2].begin() + 6}};
  gridtest::Grid(data, six);
  const DynamicArray<double> params = List({0, 0.1, 0.3, 0.5, 0.9, 1});
  const BKnot<double> kv = Knots(1, {0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1});
  ASSERT_TRUE(InterpolateGridV(out, params, Knots(1, {0, 0, 1, 1}), kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetRowCount(), 2);
  ASSERT_EQ(out.GetColumnCount(), 6);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const DynamicArray<double> x = SolvedAlone(params, kv, six[r], c);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(out(r, i)[c], x[i]) << r << " " << c << " " << i;
    }
}

TEST(InterpolateGrid, DataThatDoesNotFitLeavesTheOutput) {
  DynamicGrid<V3> data, out;
  const Rows three = {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}};
  const BKnot<double> cubic = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  struct Case {
    const char* what;
    Rows rows;
    DynamicArray<double> params;
    BKnot<double> ku, kv;
  };
  const std::vector<Case> cases = {
      {"three parameters for four points", three, List({0, 0.5, 1}), kOneRow, cubic},
      {"three columns for four points", three, List({0, 0.3, 0.6, 1}), kOneRow, cubic},
      {"two rows for one U point",
       {three[0], three[0]},
       List({0, 0.5, 1}),
       kOneRow,
       Knots(2, {0, 0, 0, 1, 1, 1})},
      {"U degree 4", three, List({0, 0.5, 1}), Knots(4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}),
       Knots(2, {0, 0, 0, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    gridtest::Grid(data, c.rows);
    Marked(out);
    EXPECT_FALSE(InterpolateGridV(out, c.params, c.ku, c.kv, data, nullptr, nullptr)) << c.what;
    EXPECT_TRUE(StillMarked(out)) << c.what;
  }
  // A closed V over more columns than its distinct points.
  BKnot<double> closed;
  closed.InitForCount(List({0, 1.0 / 3, 2.0 / 3, 1}), 3, 0, true, false, false);
  gridtest::Grid(data, {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 3}}});
  Marked(out);
  EXPECT_FALSE(InterpolateGridV(out, List({0, 0.25, 0.5, 0.75, 1}), kOneRow, closed, data, nullptr,
                                nullptr));
  EXPECT_TRUE(StillMarked(out));
  // Columns: knots that serve another row count.
  gridtest::Grid(data, gridtest::Transposed(three));
  Marked(out);
  EXPECT_FALSE(InterpolateColumnsU(out, List({0, 0.5, 1}), cubic, false, data));
  EXPECT_TRUE(StillMarked(out));
}

// Two equal parameters make two equal equations: the system is singular,
// and the call says so instead of handing out non-finite points.
TEST(InterpolateGrid, SingularSystemAnswersFalse) {
  DynamicGrid<V3> data, out;
  gridtest::Grid(data, {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}});
  const DynamicArray<double> params = List({0, 0.5, 0.5});
  const BKnot<double> kv = Knots(2, {0, 0, 0, 1, 1, 1});
  Marked(out);
  EXPECT_FALSE(InterpolateGridV(out, params, kOneRow, kv, data, nullptr, nullptr));
  EXPECT_TRUE(StillMarked(out));
  DynamicGrid<V3> t;
  gridtest::Grid(t, gridtest::Transposed(Entries(data)));
  EXPECT_FALSE(InterpolateColumnsU(out, params, kv, false, t));
  EXPECT_TRUE(StillMarked(out));
  // A data point that is not finite gives no finite solution either.
  gridtest::Grid(data, {{{0, 0, 0}, {INFINITY, 0, 0}, {2, 1, 0}}});
  EXPECT_FALSE(InterpolateGridV(out, List({0, 0.5, 1}), kOneRow, kv, data, nullptr, nullptr));
  EXPECT_TRUE(StillMarked(out));
}
