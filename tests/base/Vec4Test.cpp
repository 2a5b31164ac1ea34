/*
 * Checks the Vec4 operators and Length with inputs whose results are exact in binary, so plain
 * equality suffices.
 */
#include "base/Vec4.h"

#include <gtest/gtest.h>

// The weighted B-spline algorithms rely on plain per-component arithmetic.
TEST(Vec4, ArithmeticIsPerComponent) {
  const Vec4<double> a{1, 2, 3, 4}, b{0.5, -1, 2, 8};
  EXPECT_EQ(a + b, (Vec4<double>{1.5, 1, 5, 12}));
  EXPECT_EQ(a - b, (Vec4<double>{0.5, 3, 1, -4}));
  EXPECT_EQ(2.0 * a, (Vec4<double>{2, 4, 6, 8}));
  EXPECT_EQ(a * 0.5, (Vec4<double>{0.5, 1, 1.5, 2}));
  EXPECT_EQ(b / 2.0, (Vec4<double>{0.25, -0.5, 1, 4}));
  Vec4<double> c = a;
  EXPECT_EQ(&(c += b), &c);
  EXPECT_EQ(c, a + b);
  // The squares 1 + 4 + 4 + 16 sum to 25, whose root is 5.
  EXPECT_EQ(Length(Vec4<double>{1, 2, 2, 4}), 5.0);
  EXPECT_EQ(a[0] + a[1] + a[2] + a[3], 10.0);
}
