// Single knots into and out of control grids.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestUtil.h"
#include "geom/BSpline.h"
#include "surface/GridKnotEdit.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::V3;
using gridtest::Values;
using Ref = PntPos<double>;

namespace {

// Small whole coordinates keep the averages in the expectations exact, such as (kP1 + kP2) / 2 =
// (2, 2, 0.5), so they can be compared with ==.
const V3 kP0{0, 0, 0}, kP1{1, 2, 0}, kP2{3, 2, 1}, kP3{4, 0, 2};

}  // namespace

TEST(InsertKnot, RowsTakeBoehmsPoints) {
  // Degree 1: the existing knot 0.5 once more splits nothing new.
  ObjectGrid<Ref> g;
  gridtest::RefGrid(g, {{kP0, kP1, kP2}});
  BKnot<double> k = Knots(1, {0, 0, 0.5, 1, 1});
  // At degree 1 a value held once already needs no blend, so the insertion just repeats kP1. The
  // repeat in column 2 counts as computed and has index -1, while the old column 2 moves to column
  // 3 with its reference.
  InsertKnotV(g, k, false, 0.5, 1);
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0.5, 0.5, 1, 1}));
  EXPECT_EQ(Entries(g), (std::vector<std::vector<V3>>{{kP0, kP1, kP1, kP2}}));
  EXPECT_EQ(g(0, 1).index, 1);
  EXPECT_EQ(g(0, 2).index, -1) << "computed: free";
  EXPECT_EQ(g(0, 3).index, 2) << "moved: keeps its reference";
  EXPECT_EQ(g(0, 3).uvFirst, 7);

  // Quadratic.
  ObjectGrid<V3> q;
  gridtest::Grid(q, {{kP0, kP1, kP2, kP3}, {kP3, kP2, kP1, kP0}});
  k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  // One column is blended, with weight (0.5 - 0) / (1 - 0) = 0.5 from the knots around it, which
  // gives the midpoint of kP1 and kP2. The columns beside it are kept or moved.
  InsertKnotV(q, k, false, 0.5, 1);
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
  EXPECT_EQ(Entries(q), (std::vector<std::vector<V3>>{{kP0, kP1, (kP1 + kP2) / 2.0, kP2, kP3},
                                                      {kP3, kP2, (kP2 + kP1) / 2.0, kP1, kP0}}));

  // The same along U on the transposed grid.
  ObjectGrid<V3> t;
  gridtest::Grid(t, gridtest::Transposed({{kP0, kP1, kP2, kP3}, {kP3, kP2, kP1, kP0}}));
  k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  InsertKnotU(t, k, false, 0.5, 1);
  EXPECT_EQ(Entries(t), gridtest::Transposed(Entries(q)));
}

TEST(InsertKnot, ValueTwiceGoesInTwiceAndStorageGrowsOncePerBatch) {
  ObjectGrid<V3> g;
  gridtest::Grid(g, {{kP0, kP1}, {kP1, kP2}, {kP2, kP3}});
  BKnot<double> k = Knots(2, {0, 0, 0, 1, 1, 1});
  // The last argument is the size of the batch: 3 rows with room for 3 more give capacity 6 at
  // once, though this call adds one row. The next two calls must fit into that room.
  InsertKnotU(g, k, false, 0.25, 3);
  EXPECT_EQ(g.GetRowCount(), 4);
  const int rowCapacity = g.GetRowCapacity();
  EXPECT_EQ(rowCapacity, 6);
  InsertKnotU(g, k, false, 0.25, 3);
  InsertKnotU(g, k, false, 0.75, 3);
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 0.25, 0.25, 0.75, 1, 1, 1}));
  EXPECT_EQ(g.GetRowCount(), 6);
  EXPECT_EQ(g.GetRowCapacity(), rowCapacity);

  ObjectGrid<V3> v;
  gridtest::Grid(v, {{kP0, kP1, kP2}});
  k = Knots(2, {0, 0, 0, 1, 1, 1});
  InsertKnotV(v, k, false, 0.25, 3);
  const int columnCapacity = v.GetColumnCapacity();
  EXPECT_EQ(columnCapacity, 6);
  InsertKnotV(v, k, false, 0.5, 3);
  InsertKnotV(v, k, false, 0.75, 3);
  EXPECT_EQ(v.GetColumnCount(), 6);
  EXPECT_EQ(v.GetColumnCapacity(), columnCapacity);
}

// A value whose run is full already (the clamped ends, an interior knot of
// multiplicity degree + 1) or outside the range leaves grid and knots as
// they are: taken in, the ends would put a knot run of degree + 2 in the
// vector, and an interior full run would add a row that changes nothing.
TEST(InsertKnot, SkipsFullRunsAndValuesOutsideTheRange) {
  // Five rows fit each case: 8 knots at degree 2 and 7 knots at degree 1 both belong to 5 points
  // (8 - 2 - 1 and 7 - 1 - 1).
  const std::vector<std::vector<V3>> rows = {{kP0}, {kP1}, {kP2}, {kP3}, {kP0}};
  struct Case {
    const char* what;
    BKnot<double> knots;
    double u;
  };
  const std::vector<Case> cases = {
      {"start", Knots(2, {0, 0, 0, 0.5, 0.7, 1, 1, 1}), 0},
      {"end", Knots(2, {0, 0, 0, 0.5, 0.7, 1, 1, 1}), 1},
      {"full interior run", Knots(1, {0, 0, 0.5, 0.5, 0.7, 1, 1}), 0.5},
      {"below", Knots(2, {0, 0, 0, 0.5, 0.7, 1, 1, 1}), -0.1},
      {"above", Knots(2, {0, 0, 0, 0.5, 0.7, 1, 1, 1}), 1.5},
  };
  for (const Case& c : cases) {
    ObjectGrid<V3> g;
    gridtest::Grid(g, rows);
    BKnot<double> k = c.knots;
    InsertKnotU(g, k, false, c.u, 1);
    EXPECT_EQ(Values(k), Values(c.knots)) << c.what;
    EXPECT_EQ(Entries(g), rows) << c.what;
  }
}

TEST(InsertKnot, PeriodicKeepsWrappedRowsAndSeamSpacing) {
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::vector<V3>> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({{double(i), double(i * i % 3), 0.5 * i}});
    rows = gridtest::Wrapped(rows, p);
    BKnot<double> k0;
    k0.Init(p, true, static_cast<int>(rows.size()));
    ASSERT_TRUE(k0.IsPeriodic());
    // One column at degree 0 makes the surface constant along V, so the samples follow the curve
    // in U.
    const BKnot<double> kv = Knots(0, {0, 1});
    // The first and the last p spans both touch the seam.
    for (double u : {0.05, 0.95, 0.5}) {
      ObjectGrid<V3> g;
      gridtest::Grid(g, rows);
      BKnot<double> k = k0;
      const auto before = gridtest::Sample(g, k, kv);
      InsertKnotU(g, k, true, u, 1);
      ASSERT_EQ(g.GetRowCount(), static_cast<int>(rows.size()) + 1) << p << " " << u;
      // The range holds d = c - 2p - 1 spans, as many as there are distinct rows: 6 after the
      // insertion. Knots d places apart must differ by one period, and i up to 2p reaches the last
      // knot, so the knots outside the range are covered too.
      const int n = g.GetRowCount(), c = k.GetCount(), d = c - 2 * p - 1;
      for (int i = 0; i < p; ++i) EXPECT_EQ(g(i, 0), g(n - p + i, 0)) << p << " " << u;
      const double period = k.EndParam() - k.StartParam();
      for (int i = 0; i <= 2 * p && i + d < c; ++i)
        EXPECT_NEAR(k[i + d] - k[i], period, 1e-15) << p << " " << u << " " << i;
      EXPECT_LE(gridtest::MaxGap(before, gridtest::Sample(g, k, kv)), gridtest::ShapeTol(g))
          << p << " " << u;
    }
  }
}

TEST(RemoveKnot, InsertedKnotComesOutAgain) {
  ObjectGrid<Ref> g;
  const std::vector<std::vector<V3>> rows = {{kP0, kP3}, {kP1, kP2}, {kP2, kP1}, {kP3, kP0}};
  gridtest::RefGrid(g, rows);
  const BKnot<double> k0 = Knots(2, {0, 0, 0, 0.4, 1, 1, 1});
  BKnot<double> k = k0;
  InsertKnotU(g, k, false, 0.7, 1);
  ASSERT_EQ(k.GetCount(), 8);
  // The knots are now {0, 0, 0, 0.4, 0.7, 1, 1, 1}, so index 4 is the 0.7; the argument 0 selects
  // U.
  EXPECT_EQ(RemoveGridKnot(g, k, 0, 4), 1);
  EXPECT_EQ(Values(k), Values(k0));
  ASSERT_EQ(g.GetRowCount(), 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(Length(g(i, j).pos - rows[i][j]), 0, 1e-14) << i << " " << j;
    }
  // Rows outside the blends keep their references; the recomputed one is
  // free.
  EXPECT_EQ(g(0, 0).index, 0);
  EXPECT_EQ(g(1, 0).index, 100);
  EXPECT_EQ(g(3, 1).index, 301);
  // The insertion blended rows 2 and 3, and the removal brings them back to the single row 2. The
  // old row 3 only moved to row 4 and back, so it still has its index.
  EXPECT_EQ(g(2, 0).index, -1);
  EXPECT_EQ(g(2, 1).index, -1);
}

TEST(RemoveKnot, RefusesIndicesOutsideTheInteriorAndShrinksToOneSpan) {
  ObjectGrid<V3> g;
  const std::vector<std::vector<V3>> rows = {{kP0, kP1, kP2, kP3}};
  gridtest::Grid(g, rows);
  const BKnot<double> k0 = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  ObjectGrid<Ref> r;
  gridtest::RefGrid(r, rows);
  // With 7 knots at degree 2 only index 3 is interior. The list holds the clamped ends and one
  // index outside the vector on either side. One grid serves the whole loop because a refusal must
  // leave it unchanged.
  for (int index : {-1, 0, 1, 2, 4, 5, 6, 7}) {
    BKnot<double> k = k0;
    EXPECT_EQ(RemoveGridKnot(r, k, 1, index), 0) << index;
    EXPECT_EQ(Values(k), Values(k0)) << index;
    EXPECT_EQ(Entries(r), rows) << index;
  }
  // p + 2 points become p + 1: a single span.
  BKnot<double> k = k0;
  // The four points are what inserting 0.5 into (0, 0, 0), (2, 4, 0), (4, 0, 2) gives, so this
  // knot comes out without changing the shape.
  EXPECT_EQ(RemoveGridKnot(r, k, 1, 3), 1);
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(r.GetColumnCount(), 3);
  EXPECT_EQ(r(0, 0).pos, kP0);
  EXPECT_EQ(r(0, 2).pos, kP3);
  // A line outside the grid.
  const std::uint8_t flags = 3;
  k = k0;
  // The grid has one row, so row 1 does not exist and nothing is removed. The knots are reset
  // first because the removal above took the 0.5 out.
  EXPECT_EQ(RemoveKnotV(r, 1, k, KnotRun{3, 1}, &flags, nullptr, nullptr), 0);
}

// A closed direction with exactly degree + 2 distinct points: the removal
// cannot keep the repeated points, so it is refused.
TEST(RemoveKnot, PeriodicWithDegreePlusTwoDistinctPointsIsRefused) {
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::vector<V3>> rows;
    for (int i = 0; i < p + 2; ++i) rows.push_back({{double(i), double(i % 2), 0}});
    rows = gridtest::Wrapped(rows, p);
    ObjectGrid<Ref> g;
    gridtest::RefGrid(g, rows);
    BKnot<double> k0;
    k0.Init(p, true, static_cast<int>(rows.size()));
    // These are the p + 1 knots strictly inside the range; for p = 2 there are 9 knots and the
    // indices are 3, 4 and 5.
    for (int index = p + 1; index < k0.GetCount() - p - 1; ++index) {
      BKnot<double> k = k0;
      EXPECT_EQ(RemoveGridKnot(g, k, 0, index), 0) << p << " " << index;
      EXPECT_EQ(Values(k), Values(k0)) << p << " " << index;
      EXPECT_EQ(Entries(g), rows) << p << " " << index;
    }
  }
}
