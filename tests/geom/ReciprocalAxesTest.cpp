// The general inverse of a frame and the chaining of two frames.
#include <gtest/gtest.h>

#include <limits>

#include "geom/CSys.h"

namespace {

using V3 = Vec3<double>;

TEST(ReciprocalAxes, InvertsScaledAndShearedFramesAndRefusesSingularOnes) {
  // The sheared frame's axes are neither unit length nor perpendicular, so dot products with them
  // would not undo it. The mirrored one has determinant -1, so a negative determinant must not
  // count as singular.
  const CSys<double> frames[] = {
      CSys<double>(),
      CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {3, -2, 7}),
      CSys<double>({2, 0, 0}, {1, 3, 0}, {0, 0.5, 0.5}, {-1, 2, 3}),  // scaled, sheared
      CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}),       // mirrored
  };
  const V3 probes[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5, 9}};
  for (const CSys<double>& f : frames) {
    CSys<double> inv;
    ASSERT_TRUE(ReciprocalAxes(f, inv));
    for (const V3& p : probes) {
      EXPECT_LT(Length(inv.ToGlobal(f.ToGlobal(p)) - p), 1e-12);
      EXPECT_LT(Length(f.ToGlobal(inv.ToGlobal(p)) - p), 1e-12);
      // Chained, the pair is the identity.
      EXPECT_LT(Length(ChainFrames(f, inv).ToGlobal(p) - p), 1e-12);
    }
  }
  // Comparisons with NaN are false, so a plain test for a zero determinant would let this frame
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CSys<double> singular[] = {
      CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}),  // an axis scaled to 0
      CSys<double>({1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, 0}),  // parallel axes
      CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, nan}, {0, 0, 0}),
      CSys<double>({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}),
  };
  for (const CSys<double>& f : singular) {
    // These values differ from the default frame and from every singular input, so a partial write
    // would show.
    CSys<double> out({5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1, 2, 3});
    EXPECT_FALSE(ReciprocalAxes(f, out));
    EXPECT_EQ(out.xAxis, (V3{5, 0, 0}));  // unchanged
    EXPECT_EQ(out.origin, (V3{1, 2, 3}));
  }
}

TEST(ChainFrames, AppliesTheFirstFrameThenTheSecond) {
  const CSys<double> a({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0});
  const CSys<double> b({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 5});
  // Frame a takes p to (-1, 1, 3) and b takes that to (-2, 2, 11). The reverse order would give
  // (-3, 2, 11), so swapped arguments fail.
  const V3 p{1, 2, 3};
  EXPECT_LT(Length(ChainFrames(a, b).ToGlobal(p) - b.ToGlobal(a.ToGlobal(p))), 1e-15);
}

}  // namespace
