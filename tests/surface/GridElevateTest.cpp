// Degree elevation, knot refinement and knot matching of control grids, on
// bare points and on references.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestUtil.h"
#include "surface/GridElevate.h"
#include "surface/GridRefine.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::V3;
using gridtest::Values;
using Ref = PntPos<double>;

namespace {

// The points that split this line in thirds are (1, 2, 3) and (2, 4, 6), and its midpoint is (1.5,
// 3, 4.5), so the expected control points below are short decimals.
const V3 kA{0, 0, 0}, kB{3, 6, 9};

// The bound is absolute and scaled by 9, the largest coordinate of kB: 9e-15 is about five units
// in the last place there. It allows for rounding in the new inner points, while end points are
// compared exactly with EXPECT_EQ.
void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-15 * 9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-15 * 9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-15 * 9) << what;
}

}  // namespace

TEST(GridElevate, LineBecomesQuadraticAndCubic) {
  // Column 0 is the line A, B along U; column 1 the same moved.
  ObjectGrid<V3> g, out;
  // Rows run along U and columns along V, so each inner pair is one row: row 0 holds both start
  // points, row 1 both end points.
  gridtest::Grid(g, {{kA, kA + V3{1, 0, 0}}, {kB, kB + V3{1, 0, 0}}});
  const BKnot<double> k = Knots(1, {0, 0, 1, 1});
  BKnot<double> ok;
  ASSERT_TRUE(ElevateGridU(out, ok, g, k, 2));
  EXPECT_EQ(Values(ok), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(out.GetRowCount(), 3);
  ASSERT_EQ(out.GetColumnCount(), 2);
  EXPECT_EQ(out(0, 0), kA);
  ExpectNear(out(1, 0), (kA + kB) / 2.0, "mid");
  EXPECT_EQ(out(2, 0), kB);
  ExpectNear(out(1, 1), (kA + kB) / 2.0 + V3{1, 0, 0}, "second column");

  // The same out and ok are passed again, so the call must resize a grid of 3 rows to 4 and
  // replace the earlier knots.
  ASSERT_TRUE(ElevateGridU(out, ok, g, k, 3));
  EXPECT_EQ(Values(ok), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(out.GetRowCount(), 4);
  ExpectNear(out(1, 0), (2.0 * kA + kB) / 3.0, "first third");
  ExpectNear(out(2, 0), (kA + 2.0 * kB) / 3.0, "second third");
  EXPECT_EQ(out(3, 0), kB);
}

// Raising the degree must also raise the multiplicity of the inner knot, or the result would be
// smoother at 0.5 than the input. One 0.5 in degree 2 becomes two in degree 3, both leaving one
// continuous derivative. The ten knots then give 10 - 3 - 1 = 6 rows.
TEST(GridElevate, QuadraticWithKnotKeepsItsCurve) {
  ObjectGrid<V3> g, out;
  gridtest::Grid(g, {{{0, 0, 0}}, {{1, 2, 0}}, {{3, 2, 1}}, {{4, 0, 2}}});
  const BKnot<double> k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  // Degree 0 over two knots has 2 - 0 - 1 = 1 point, which fits the single column and lets the
  // curve be sampled as a surface.
  const BKnot<double> kv = Knots(0, {0, 1});
  BKnot<double> ok;
  ASSERT_TRUE(ElevateGridU(out, ok, g, k, 3));
  EXPECT_EQ(Values(ok), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(out.GetRowCount(), 6);
  EXPECT_LE(gridtest::MaxGap(gridtest::Sample(g, k, kv), gridtest::Sample(out, ok, kv)),
            gridtest::ShapeTol(g));
}

TEST(GridElevate, RowsInPlaceAndReferenceFormsAgree) {
  const std::vector<std::vector<V3>> rows = {{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}},
                                             {{0, 1, 0}, {1, 3, 1}, {3, 3, 1}, {4, 1, 3}}};
  const BKnot<double> k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  ObjectGrid<V3> g, out, inPlace;
  gridtest::Grid(g, rows);
  BKnot<double> ok;
  ASSERT_TRUE(ElevateGridV(out, ok, g, k, 3));
  EXPECT_EQ(out.GetColumnCount(), 6);
  // The transposed grid along U gives the transposed answer.
  ObjectGrid<V3> t, tOut;
  gridtest::Grid(t, gridtest::Transposed(rows));
  BKnot<double> tk;
  ASSERT_TRUE(ElevateGridU(tOut, tk, t, k, 3));
  EXPECT_EQ(Entries(tOut), gridtest::Transposed(Entries(out)));
  EXPECT_EQ(Values(tk), Values(ok));

  gridtest::Grid(inPlace, rows);
  // The in-place forms take the knots as input and output, so they work on a copy; k is still
  // needed below.
  BKnot<double> ik = k;
  ASSERT_TRUE(ElevateGridVInPlace(inPlace, ik, 3));
  EXPECT_EQ(Entries(inPlace), Entries(out));
  EXPECT_EQ(Values(ik), Values(ok));
  EXPECT_EQ(ik.degree, 3);
  gridtest::Grid(t, gridtest::Transposed(rows));
  // The V call left ik at degree 3, so it goes back to the degree 2 knots that fit t.
  ik = k;
  ASSERT_TRUE(ElevateGridUInPlace(t, ik, 3));
  EXPECT_EQ(Entries(t), Entries(tOut));

  ObjectGrid<Ref> refs, refOut;
  gridtest::RefGrid(refs, rows);
  BKnot<double> rk;
  ASSERT_TRUE(ElevateRefGridV(refOut, rk, refs, k, 3));
  EXPECT_EQ(Entries(refOut), Entries(out));
  // The end points do not move, so they keep their reference data: input column 3 turns up as
  // output column 5. The four columns between are newly computed points that belong to no existing
  // reference, hence -1 and an empty uv range.
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(refOut(r, 0).index, refs(r, 0).index);
    EXPECT_EQ(refOut(r, 0).uvFirst, 7);
    EXPECT_EQ(refOut(r, 5).index, refs(r, 3).index);
    EXPECT_EQ(refOut(r, 5).uvCount, 1);
    for (int c = 1; c < 5; ++c) {
      EXPECT_EQ(refOut(r, c).index, -1);
      EXPECT_EQ(refOut(r, c).kind, -1);
      EXPECT_EQ(refOut(r, c).uvFirst, -1);
      EXPECT_EQ(refOut(r, c).uvCount, 0);
    }
  }
}

TEST(GridElevate, RefusesDegreesOutsideTheCurrentToThree) {
  ObjectGrid<V3> g, out;
  gridtest::Grid(g, {{kA}, {kB}, {kA}});
  gridtest::Grid(out, {{kB}});
  const BKnot<double> k = Knots(2, {0, 0, 0, 1, 1, 1});
  // Recognisable old contents: a refused call must leave both the output grid and the output knots
  // as they were.
  BKnot<double> ok = Knots(1, {5, 6});
  // Degree 1 lies below the current 2, and 4 lies above the limit of 3.
  for (int q : {1, 4}) {
    EXPECT_FALSE(ElevateGridU(out, ok, g, k, q)) << q;
    EXPECT_EQ(Entries(out), (std::vector<std::vector<V3>>{{kB}})) << q;
    EXPECT_EQ(Values(ok), (std::vector<double>{5, 6})) << q;
  }
  // The current degree: the same grid and knots.
  ASSERT_TRUE(ElevateGridU(out, ok, g, k, 2));
  EXPECT_EQ(Entries(out), Entries(g));
  EXPECT_EQ(Values(ok), Values(k));
  BKnot<double> in = k;
  // A refused in-place call must not leave the grid and its knots half changed, since they are its
  // only copy.
  EXPECT_FALSE(ElevateGridUInPlace(g, in, 4));
  EXPECT_EQ(g.GetRowCount(), 3);
  EXPECT_EQ(Values(in), Values(k));
  // Knots that do not fit the column.
  EXPECT_FALSE(ElevateGridU(out, ok, g, Knots(1, {0, 0, 1, 1}), 2));
}

TEST(GridRefine, EmptyListCopiesAndValuesGoIn) {
  ObjectGrid<Ref> g, out;
  gridtest::RefGrid(g, {{{0, 0, 0}, {0, 1, 0}}, {{4, 0, 0}, {4, 1, 0}}});
  const BKnot<double> k = Knots(1, {0, 0, 1, 1});
  BKnot<double> ok;
  DynamicArray<double> list;
  // False here means that no knot went in, not that the output is unusable: grid and knots are
  // still copied over.
  EXPECT_FALSE(RefineGridU(out, ok, g, k, list));
  EXPECT_EQ(Values(ok), Values(k));
  EXPECT_EQ(ok.degree, 1);
  ASSERT_EQ(Entries(out), Entries(g));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(out(i, j).index, g(i, j).index);

  gridtest::Fill(list, {0.25, 0.5});
  EXPECT_TRUE(RefineGridU(out, ok, g, k, list));
  EXPECT_EQ(Values(ok), (std::vector<double>{0, 0, 0.25, 0.5, 1, 1}));
  // Column 0 runs straight from x = 0 to x = 4 in degree 1, so the points inserted at 0.25 and 0.5
  // lie on it at x = 1 and x = 2.
  EXPECT_EQ(Entries(out), (std::vector<std::vector<V3>>{{{0, 0, 0}, {0, 1, 0}},
                                                        {{1, 0, 0}, {1, 1, 0}},
                                                        {{2, 0, 0}, {2, 1, 0}},
                                                        {{4, 0, 0}, {4, 1, 0}}}));
  // Old points carry their index to their new row, so input row 1 is now row 3; inserted points
  // get -1.
  EXPECT_EQ(out(0, 1).index, g(0, 1).index);
  EXPECT_EQ(out(3, 0).index, g(1, 0).index);
  EXPECT_EQ(out(1, 0).index, -1);
  EXPECT_EQ(out(2, 1).index, -1);

  // Along V on the transposed grid: the transposed answer.
  ObjectGrid<Ref> t, tOut;
  gridtest::RefGrid(t, gridtest::Transposed(Entries(g)));
  EXPECT_TRUE(RefineGridV(tOut, ok, t, k, list));
  EXPECT_EQ(Entries(tOut), gridtest::Transposed(Entries(out)));

  // A list leaving the range, or not ascending: false and copies.
  for (auto bad : {std::vector<double>{0.5, 1.5}, std::vector<double>{0.5, 0.25}}) {
    list.Clear();
    for (double v : bad) list.Add(v);
    // Before the first bad list out still holds the four refined rows, so equality with g shows
    // that it was rewritten. The valid leading 0.5 must not be inserted on its own either.
    EXPECT_FALSE(RefineGridU(out, ok, g, k, list));
    EXPECT_EQ(Entries(out), Entries(g));
    EXPECT_EQ(Values(ok), Values(k));
  }
}
