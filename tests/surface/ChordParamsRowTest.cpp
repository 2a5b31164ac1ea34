// The curve helpers' chord parameters and the grid routines share one rule.
#include <gtest/gtest.h>

#include "element/CurveHelpers.h"
#include "surface/ChordParams.h"

namespace {

// Feeds the same five points to ChordParams as a list and to RowChordParams as a one-row grid,
// open and closed. The parameters must match exactly, without a tolerance, so a change to the
// arithmetic of one needs the other.
TEST(ChordParamsRow, CurvePointsMatchAOneRowGrid) {
  const Vec3<double> pts[5] = {{0, 0, 0}, {1, 2, 0}, {4, 2, 1}, {4, 7, 1}, {0, 7, 3}};
  DynamicGrid<Vec3<double>> grid;
  ASSERT_TRUE(grid.SetSize(1, 5));
  CurvePoints list;
  list.SetCount(5);
  for (int j = 0; j < 5; ++j) grid(0, j) = list[j] = pts[j];
  for (bool closed : {false, true}) {
    DynamicArray<double> curve, row;
    ASSERT_TRUE(ChordParams(curve, list, closed));
    ASSERT_TRUE(RowChordParams(row, grid, 0, closed));
    ASSERT_EQ(curve.GetCount(), row.GetCount());
    for (int j = 0; j < curve.GetCount(); ++j) EXPECT_EQ(curve[j], row[j]) << closed << " " << j;
  }
}

}  // namespace
