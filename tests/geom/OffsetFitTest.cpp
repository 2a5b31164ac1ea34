#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/DenseSolve.h"
#include "geom/NSeg3.h"
#include "geom/SplineFixture.h"

using NSeg = NSeg3<double>;

namespace {

// The quarter of the unit circle from (1, 0) to (0, 1), counter-clockwise.
std::unique_ptr<NSeg> Quarter() {
  auto n = std::make_unique<NSeg>();
  n->InitArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  return n;
}

void Fill(DynamicGrid<double>& g, const std::vector<std::vector<double>>& rows) {
  const int n = static_cast<int>(rows.size());
  ASSERT_TRUE(g.SetSize(n, n));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) g(r, c) = rows[r][c];
}

}  // namespace

TEST(NSeg3Arc, QuarterCircleIsExact) {
  auto arc = Quarter();
  ASSERT_EQ(arc->GetPointCount(), 3);
  EXPECT_EQ(arc->GetWeight(0), 1);
  EXPECT_DOUBLE_EQ(arc->GetWeight(1), 0.7071067811865476);
  EXPECT_EQ(arc->GetWeight(2), 1);
  EXPECT_EQ(arc->knots.degree, 2);
  EXPECT_EQ(arc->knots.GetCount(), 6);
  EXPECT_TRUE(arc->box.IsValid());
  for (int i = 0; i <= 32; ++i) EXPECT_NEAR(Length(At(*arc, i / 32.0)), 1, 1e-15);
  EXPECT_TRUE(arc->IsCircularArc(1e-12));
  EXPECT_EQ(arc->GetPointIndex(1), -1);
  // Indices name the model points.
  NSeg numbered;
  numbered.InitArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 4, 5, 6);
  EXPECT_EQ(numbered.GetPointIndex(0), 4);
  EXPECT_EQ(numbered.GetPointIndex(1), 5);
  EXPECT_EQ(numbered.GetPointIndex(2), 6);
  EXPECT_DOUBLE_EQ(numbered.GetWeight(1), 0.7071067811865476);
  // A corner moved along one leg makes unequal legs.
  NSeg moved;
  moved.InitArc({1, 0, 0}, {1, 1.5, 0}, {0, 1, 0});
  EXPECT_FALSE(moved.IsCircularArc(1e-6));
  // Leg and chord at more than 90 degrees: a negative corner weight.
  NSeg wide;
  wide.InitArc({1, 0, 0}, {2, -1, 0}, {-1, 0, 0});
  EXPECT_LT(wide.GetWeight(1), 0);
  // Coincident points: the weight is cos(1).
  NSeg point;
  point.InitArc({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(point.GetWeight(1), std::cos(1.0));
  EXPECT_FALSE(BSeg3<double>().IsCircularArc(1));
}

TEST(NSeg3Arc, OffsetOfTheQuarterIsConcentric) {
  for (double d : {0.25, 1.0, -0.5}) {
    auto arc = Quarter();
    NSeg off;
    off.FitOffset(*arc, 0, nullptr, d);
    ASSERT_EQ(off.GetPointCount(), 3) << d;
    const double r = 1 + d;
    EXPECT_LT(Length(off.points[0].Pos() - V3{r, 0, 0}), 1e-12) << d;
    EXPECT_LT(Length(off.points[2].Pos() - V3{0, r, 0}), 1e-12) << d;
    EXPECT_LT(Length(off.points[1].Pos() - V3{r, r, 0}), 1e-12) << d;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(off.GetWeight(i), arc->GetWeight(i));
    EXPECT_EQ(std::vector<double>(off.knots.begin(), off.knots.end()),
              std::vector<double>(arc->knots.begin(), arc->knots.end()));
    for (int i = 0; i <= 16; ++i) EXPECT_NEAR(Length(At(off, i / 16.0)), r, 1e-12) << d;
    EXPECT_TRUE(off.box.IsValid());
  }
  // The other side moves inwards; a frame rotated about z gives the same arc
  // in its own coordinates.
  auto arc = Quarter();
  NSeg inner;
  inner.FitOffset(*arc, 1, nullptr, 0.5);
  EXPECT_LT(Length(inner.points[0].Pos() - V3{0.5, 0, 0}), 1e-12);
  CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0});
  NSeg framed;
  framed.FitOffset(*arc, 0, &frame, 0.5);
  for (int i = 0; i <= 8; ++i) EXPECT_NEAR(Length(At(framed, i / 8.0)), 1.5, 1e-12);
  // A non-rational source counts as weight 1.
  auto b = std::make_unique<BSeg3<double>>();
  b->InitLinePoints({0, 0, 0}, {2, 0, 0});
  NSeg fromLine;
  fromLine.FitOffset(*b, 1, nullptr, 1);
  EXPECT_LT(Length(At(fromLine, 0.5) - V3{1, 1, 0}), 1e-12);
}

TEST(NSeg3Arc, EndTangentAlignment) {
  auto arc = Quarter();
  const V3 mid = arc->points[1].Pos();
  NSeg::AlignEndTangents(*arc, {{0, 0, 0}, {1, 0, 0}}, {{0, 5, 0}, {2, 0, 0}});
  EXPECT_EQ(arc->points[1].Pos(), mid);
  // Crossing lines: the middle point goes to their meeting point, weight kept.
  NSeg::AlignEndTangents(*arc, {{1, 0, 0}, {0, 1, 0}}, {{0, 2, 0}, {1, 0, 0}});
  EXPECT_LT(Length(arc->points[1].Pos() - V3{1, 2, 0}), 1e-15);
  EXPECT_DOUBLE_EQ(arc->GetWeight(1), 0.7071067811865476);
  // Four points: the inner ones drop onto the lines.
  Spline s("c", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {3, 0, 2}});
  BSeg3<double> cubic;
  cubic.points.Copy(s.pts);
  cubic.knots.Assign(s.knots);
  NSeg::AlignEndTangents(cubic, {{0, 0, 0}, {1, 0, 0}}, {{3, 0, 2}, {0, 0, 0}});
  EXPECT_EQ(cubic.points[1].pos, (V3{1, 0, 0}));
  EXPECT_EQ(cubic.points[2].pos, (V3{3, 0, 2}));
}

TEST(NSeg3Arc, OffsetDirectionRuns) {
  auto arc = Quarter();
  // Outwards the offset keeps its direction; inwards past the centre it
  // runs backwards.
  EXPECT_TRUE(arc->IsOffsetDirKept(0, nullptr, 0.5, 0.5));
  EXPECT_FALSE(arc->IsOffsetDirKept(1, nullptr, 0.5, 2));
  Vec2<double> v{0, 0};
  const double len = arc->OffsetDerivXY(v, 0, nullptr, 0.5, 1);
  PntVec<double> pd;
  arc->PointDerivAt(pd, 0.5);
  EXPECT_NEAR(len, 2 * Length(pd.v), 1e-12);
  DynamicArray<double> params;
  for (double t : {0.0, 0.25, 0.5, 0.75}) params.Add(t);
  DynamicArray<bool> flags;
  EXPECT_TRUE(arc->OffsetDirFlags(flags, params, 0, nullptr, 0.5));
  EXPECT_EQ(flags.GetCount(), 4);
  EXPECT_FALSE(arc->OffsetDirFlags(flags, params, 1, nullptr, 2));
  EXPECT_FALSE(flags[2]);

  Container<DynamicArray<double>> runs;
  DynamicArray<bool> all;
  for (int i = 0; i < 4; ++i) all.Add(true);
  arc->SplitOffsetRuns(runs, params, all, 0, nullptr, 0.5);
  ASSERT_EQ(runs.GetCount(), 1);
  ASSERT_EQ(runs[0]->GetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*runs[0])[i], params[i]);

  // Alternating flags on a curve that keeps its direction everywhere: each
  // transition is bisected to the end of its bracket on the kept side.
  Container<DynamicArray<double>> split;
  DynamicArray<bool> alt;
  for (bool f : {true, false, true, false}) alt.Add(f);
  arc->SplitOffsetRuns(split, params, alt, 0, nullptr, 0.5);
  ASSERT_EQ(split.GetCount(), 2);
  ASSERT_EQ(split[0]->GetCount(), 2);
  EXPECT_EQ((*split[0])[0], 0.0);
  EXPECT_LT((*split[0])[1], 0.25);
  EXPECT_GT((*split[0])[1], 0.25 - 1e-9);
  ASSERT_EQ(split[1]->GetCount(), 3);
  EXPECT_GT((*split[1])[0], 0.25);
  EXPECT_LT((*split[1])[0], 0.25 + 1e-9);
  EXPECT_EQ((*split[1])[1], 0.5);
  EXPECT_GT((*split[1])[2], 0.75 - 1e-9);
}

TEST(DenseSolve, PivotsByRowPointers) {
  DynamicGrid<double> a, l;
  Fill(a, {{1, 2, 0}, {3, 1, 1}, {3, 0, 2}});
  ASSERT_TRUE(l.SetSize(3, 3));
  const double* row1 = a.GetRow(1);
  const double* row0 = a.GetRow(0);
  DynamicArray<double> b;
  for (double v : {10, 11, 12}) b.Add(v);
  DynamicArray<std::int32_t> order;
  for (int i : {0, 1, 2}) order.Add(i);
  SolveLinearSystem(a, l, &order, b);
  // Row 1 is the first of the two largest: its storage moved to the top.
  EXPECT_EQ(a.GetRow(0), row1);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(b[0], 10);  // order given: b stays
  EXPECT_NE(a.GetRow(1), row1);
  EXPECT_TRUE(a.GetRow(1) == row0 || a.GetRow(2) == row0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(l(r, r), 1);
    for (int c = r + 1; c < 3; ++c) EXPECT_EQ(l(r, c), 0);
    for (int c = 0; c < r; ++c) EXPECT_NEAR(a(r, c), 0, 1e-15);
  }
}

TEST(DenseSolve, Solves) {
  DynamicGrid<double> a, l;
  Fill(a, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  ASSERT_TRUE(l.SetSize(3, 3));
  DynamicArray<double> b, x;
  for (double v : {4, -5, 6}) b.Add(v);
  SolveByLU(a, b, x, l);
  ASSERT_EQ(x.GetCount(), 3);
  EXPECT_EQ(x[0], 4);
  EXPECT_EQ(x[1], -5);
  EXPECT_EQ(x[2], 6);
  // A pivoting system against its known solution (1, 2, 3).
  Fill(a, {{1, 2, 0}, {3, 1, 1}, {3, 0, 2}});
  ASSERT_TRUE(l.SetSize(3, 3));
  b.Clear();
  for (double v : {5, 8, 9}) b.Add(v);
  SolveByLU(a, b, x, l);
  EXPECT_NEAR(x[0], 1, 1e-14);
  EXPECT_NEAR(x[1], 2, 1e-14);
  EXPECT_NEAR(x[2], 3, 1e-14);
  // Sizes that do not fit the grids change nothing.
  b.SetCount(2);
  x.Clear();
  SolveByLU(a, b, x, l);
  EXPECT_EQ(x.GetCount(), 0);
}

TEST(BKnotGrid, BasisDerivativesIntoAGrid) {
  BKnot<double> k;
  k.Init(3, false, 6);
  const double u = 0.4;
  const int span = k.FindSpan(u);
  DynamicGrid<double> grid;
  ASSERT_TRUE(BKnot<double>::BasisDerivs3(span, 2, k, grid, u));
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 4);
  BasisDerivTable<double, 3> table;
  table.Prepare(3, span);
  BKnot<double>::BasisDerivs<3>(span, 2, k, table, u);
  double sum = 0;
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(grid(r, j), table.row[r].values[j]);
  for (int j = 0; j < 4; ++j) sum += grid(0, j);
  EXPECT_NEAR(sum, 1, 1e-15);
  BKnot<double> bad;
  bad.degree = 5;
  EXPECT_FALSE(BKnot<double>::BasisDerivs3(0, 1, bad, grid, 0));
}
