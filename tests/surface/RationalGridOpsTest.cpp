// The grid routines on homogeneous nets (bare Vec4 and weighted references):
// degree elevation, single-knot insertion and refinement keep the rational
// shape; interpolation along U solves, folds a closed direction and refuses
// what does not fit; chord parameters average over the lines.
#include <gtest/gtest.h>

#include <vector>

#include "RationalNets.h"
#include "surface/ChordParams.h"
#include "surface/GridElevate.h"
#include "surface/GridInterpolate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridRefine.h"

namespace {

using namespace ratnet;

// 3 x 3 stored values with unequal weights: U quadratic Bezier, V degree 1
// with an interior knot.
Net Small() {
  Net n(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double w = 0.5 + 0.25 * ((i + 2 * j) % 3);
      n[i].push_back({w * (i + 0.2 * j), w * (j - 0.1 * i * i), w * 0.3 * ((i * 5 + j) % 3), w});
    }
  return n;
}
const BKnot<double> kSmallU = Knots(2, {0, 0, 0, 1, 1, 1});
const BKnot<double> kSmallV = Knots(1, {0, 0, 0.4, 1, 1});

TEST(RationalGridOps, ElevationKeepsTheShapeAndTheEnds) {
  const Net src = Small();
  const double tol = Tol(src);
  // In place along V, 1 -> 3: both ends kept, the interior knot twice more.
  ObjectGrid<V4> g;
  SetNet(g, src);
  BKnot<double> kv = kSmallV;
  ASSERT_TRUE(ElevateGridVInPlace(g, kv, 3));
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 0, 0, 0.4, 0.4, 0.4, 1, 1, 1, 1}));
  EXPECT_EQ(kv.degree, 3);
  EXPECT_EQ(g.GetRowCount(), 3);
  EXPECT_EQ(g.GetColumnCount(), 7);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g(i, 0), src[i][0]);
    EXPECT_EQ(g(i, 6), src[i][2]);
  }
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(g), kSmallU, kv), tol);

  // Out of place along U, 2 -> 3: only the row count changes.
  ObjectGrid<V4> up;
  BKnot<double> ku;
  ASSERT_TRUE(ElevateGridU(up, ku, g, kSmallU, 3));
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(up.GetRowCount(), 4);
  EXPECT_EQ(up.GetColumnCount(), 7);
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(up), ku, kv), tol);

  // The weighted references: the end entries of every column keep their
  // reference and stored values, the others come out free.
  ObjectGrid<PntPw4<double>> refs, out;
  SetNet(refs, src);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) refs(i, j).index = 10 * i + j;
  BKnot<double> kr;
  ASSERT_TRUE(ElevateGridU(out, kr, refs, kSmallU, 3));
  ASSERT_EQ(out.GetRowCount(), 4);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(out(0, j).index, j);
    EXPECT_EQ(out(3, j).index, 20 + j);
    EXPECT_EQ(Stored(out(3, j)), src[2][j]);
    EXPECT_EQ(out(1, j).index, -1);
    EXPECT_EQ(out(2, j).index, -1);
  }
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(out), kr, kSmallV), tol);
  // V on the weighted references as well.
  ObjectGrid<PntPw4<double>> outV;
  ASSERT_TRUE(ElevateGridV(outV, kr, refs, kSmallV, 2));
  EXPECT_EQ(outV.GetColumnCount(), 5);
  EXPECT_EQ(outV(1, 4).index, 12);
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(outV), kSmallU, kr), tol);
}

TEST(RationalGridOps, InsertionAndRefinementKeepTheShape) {
  const Net src = Small();
  const double tol = Tol(src);
  ObjectGrid<V4> g;
  SetNet(g, src);
  BKnot<double> ku = kSmallU, kv = kSmallV;
  // One value twice along U, a clamped end (a full run) takes nothing.
  InsertKnotU(g, ku, false, 0.3, 3);
  InsertKnotU(g, ku, false, 0.3, 3);
  InsertKnotU(g, ku, false, 0.0, 3);
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 0, 0.3, 0.3, 1, 1, 1}));
  EXPECT_EQ(g.GetRowCount(), 5);
  InsertKnotV(g, kv, false, 0.7, 1);
  InsertKnotV(g, kv, false, 1.0, 1);
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 0.4, 0.7, 1, 1}));
  EXPECT_EQ(g.GetColumnCount(), 4);
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(g), ku, kv), tol);

  // Refinement: an existing interior knot once more, in one pass.
  ObjectGrid<V4> base, out;
  SetNet(base, src);
  BKnot<double> outKnots;
  DynamicArray<double> list;
  list.Add(0.4);
  list.Add(0.8);
  ASSERT_TRUE(RefineGridV(out, outKnots, base, kSmallV, list));
  EXPECT_EQ(Values(outKnots), (std::vector<double>{0, 0, 0.4, 0.4, 0.8, 1, 1}));
  EXPECT_LE(ShapeGap(src, kSmallU, kSmallV, NetOf(out), kSmallU, outKnots), tol);
  // An empty list copies exactly.
  ObjectGrid<V4> copy;
  BKnot<double> copyKnots;
  list.Clear();
  EXPECT_FALSE(RefineGridU(copy, copyKnots, base, kSmallU, list));
  EXPECT_EQ(NetOf(copy), src);
  EXPECT_EQ(Values(copyKnots), Values(kSmallU));
}

// Four data rows along U, two columns, stored values with unequal weights.
void Data(DynamicGrid<V4>& d) {
  SetNet(d, Net{{{0, 0, 0, 1}, {0, 2, 0, 2}},
                {{0.6, 0.1, 0.2, 0.5}, {1, 2, 1, 1}},
                {{2, 0, 1, 1}, {1.5, 0.5, 0, 0.5}},
                {{3, 1, 0, 1}, {6, 2, 0, 2}}});
}

DynamicArray<double> Params(std::initializer_list<double> values) {
  DynamicArray<double> t;
  for (double v : values) t.Add(v);
  return t;
}

// The stored values of column c of a net (a U curve) at u.
V4 ColumnAt(const DynamicGrid<V4>& g, const BKnot<double>& ku, int c, double u) {
  std::vector<deboor::Pt> xyz, w;
  for (int i = 0; i < g.GetRowCount(); ++i) {
    xyz.push_back({g(i, c).x, g(i, c).y, g(i, c).z});
    w.push_back({g(i, c).w, 0, 0});
  }
  const deboor::Pt a = deboor::Point(Values(ku), xyz, ku.degree, u);
  const deboor::Pt b = deboor::Point(Values(ku), w, ku.degree, u);
  return {a[0], a[1], a[2], b[0]};
}

TEST(RationalGridOps, InterpolationAlongUPassesThroughTheData) {
  DynamicGrid<V4> data;
  Data(data);
  const BKnot<double> ku = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const BKnot<double> kv = Knots(1, {0, 0, 1, 1});
  const DynamicArray<double> t = Params({0, 0.3, 0.7, 1});
  DynamicGrid<V4> out;
  ASSERT_TRUE(InterpolateGridU(out, t, ku, kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetRowCount(), 4);
  ASSERT_EQ(out.GetColumnCount(), 2);
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 4; ++k) {
      const V4 d = ColumnAt(out, ku, c, t[k]) - data(k, c);
      EXPECT_LE(Length(d), 1e-12) << c << " " << k;
    }

  // A start tangent stands in for a parameter; without it one parameter
  // short answers false and leaves the output.
  const DynamicArray<double> three = Params({0, 0.6, 1});
  DynamicGrid<V4> rows3;
  SetNet(rows3, Net{{data(0, 0), data(0, 1)}, {data(2, 0), data(2, 1)}, {data(3, 0), data(3, 1)}});
  DynamicArray<V4> start;
  start.Add({1, 1, 0, 0});
  start.Add({0, 0, 2, 0});
  DynamicGrid<V4> tangent;
  ASSERT_TRUE(InterpolateGridU(tangent, three, ku, kv, rows3, &start, nullptr));
  for (int c = 0; c < 2; ++c) {
    EXPECT_LE(Length(tangent(1, c) - tangent(0, c) - start[c]), 1e-12);
    EXPECT_LE(Length(ColumnAt(tangent, ku, c, 0.6) - rows3(1, c)), 1e-12);
  }
  const Net before = NetOf(out);
  EXPECT_FALSE(InterpolateGridU(out, three, ku, kv, rows3, nullptr, nullptr));
  EXPECT_EQ(NetOf(out), before);
}

TEST(RationalGridOps, ClosedUDirectionRepeatsItsFirstRows) {
  // Degree 2, four distinct rows: six control rows, the last two wrapped.
  const BKnot<double> ku = Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6});
  const BKnot<double> kv = Knots(1, {0, 0, 1, 1});
  DynamicGrid<V4> data;
  Data(data);
  const DynamicArray<double> t = Params({0.5, 1.5, 2.5, 3.5});
  DynamicGrid<V4> out;
  ASSERT_TRUE(InterpolateGridU(out, t, ku, kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetRowCount(), 6);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(out(4, c), out(0, c));
    EXPECT_EQ(out(5, c), out(1, c));
    for (int k = 0; k < 4; ++k)
      EXPECT_LE(Length(ColumnAt(out, ku, c, t[k]) - data(k, c)), 1e-12) << c << " " << k;
  }
}

TEST(RationalGridOps, SingularSystemsLeaveTheOutput) {
  DynamicGrid<V4> data;
  Data(data);
  const BKnot<double> ku = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const BKnot<double> kv = Knots(1, {0, 0, 1, 1});
  const DynamicArray<double> equal = Params({0, 0.5, 0.5, 1});
  const Net marker{{{7, 7, 7, 7}}};
  DynamicGrid<V4> out;
  SetNet(out, marker);
  EXPECT_FALSE(InterpolateGridU(out, equal, ku, kv, data, nullptr, nullptr));
  EXPECT_EQ(NetOf(out), marker);
  EXPECT_FALSE(InterpolateColumnsU(out, equal, ku, false, data));
  EXPECT_EQ(NetOf(out), marker);
  // Distinct parameters solve the crossing columns, at the data's size.
  ASSERT_TRUE(InterpolateColumnsU(out, Params({0, 0.3, 0.7, 1}), ku, false, data));
  EXPECT_EQ(out.GetRowCount(), 4);
  EXPECT_LE(Length(ColumnAt(out, ku, 1, 0.3) - data(1, 1)), 1e-12);
}

TEST(RationalGridOps, AveragedChordParametersSkipLinesOfNoLength) {
  // Column 0 steps 1 then 3 (0, 0.25, 1), column 1 coincides, column 2
  // steps 1 then 1 (0, 0.5, 1) in the weight alone for its first step.
  DynamicGrid<V4> g;
  SetNet(g, Net{{{0, 0, 0, 1}, {2, 2, 2, 1}, {0, 0, 0, 1}},
                {{1, 0, 0, 1}, {2, 2, 2, 1}, {0, 0, 0, 2}},
                {{4, 0, 0, 1}, {2, 2, 2, 1}, {1, 0, 0, 2}}});
  DynamicArray<double> t;
  GridParamsU(t, g, false);
  EXPECT_EQ(std::vector<double>(t.begin(), t.end()), (std::vector<double>{0, 0.375, 1}));
  // Along V: every row has a length.
  GridParamsV(t, g, false);
  EXPECT_EQ(t.GetCount(), 3);
  // Nothing usable leaves the list empty.
  DynamicGrid<V4> same;
  SetNet(same, Net{{{1, 1, 1, 1}}, {{1, 1, 1, 1}}});
  GridParamsU(t, same, false);
  EXPECT_EQ(t.GetCount(), 0);
}

}  // namespace
