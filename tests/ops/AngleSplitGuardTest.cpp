// The angle split's guard against angles that ask for nothing or for
// billions of parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/SObject.h"
#include "geom/Seg3.h"
#include "ops/EditLimits.h"
#include "ops/FindAngleSplitParams.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

constexpr double kPi = 3.14159265358979323846;

// The quarter of the unit circle from (1, 0) to (0, 1): a rational quadratic.
Seg* QuarterArc() {
  Seg* s = Seg::NewOfKind(2);
  s->InitArc(V3{1, 0, 0}, V3{1, 1, 0}, V3{0, 1, 0});
  s->UpdateBounds();
  return s;
}

TEST(AngleSplitGuard, NoSplitsForAnAngleThatIsNotAPositiveNumber) {
  SObject<Seg> arc(QuarterArc());
  for (double angle : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    DynamicArray<double> params;
    EXPECT_FALSE(FindAngleSplitParams(*arc.Get(), params, angle)) << angle;
    EXPECT_EQ(params.GetCount(), 0) << angle;
  }
  // What the list held stays.
  DynamicArray<double> params;
  params.Add(0.5);
  EXPECT_TRUE(FindAngleSplitParams(*arc.Get(), params, 0.0));
  EXPECT_EQ(params.GetCount(), 1);
}

TEST(AngleSplitGuard, TinyAngleIsClampedPerSubInterval) {
  SObject<Seg> arc(QuarterArc());
  DynamicArray<double> params;
  ASSERT_TRUE(FindAngleSplitParams(*arc.Get(), params, 1e-12));
  EXPECT_LE(params.GetCount(), kAngleSplitMaxCount - 1);
  EXPECT_GT(params.GetCount(), kAngleSplitMaxCount / 2);
  for (double t : params) {
    EXPECT_GT(t, arc.Get()->StartParam());
    EXPECT_LT(t, arc.Get()->EndParam());
  }
  // An angle just above the clamp's reach is not changed by it: a quarter
  // turn at pi / 10000 asks for 5000 sub-arcs.
  DynamicArray<double> exact;
  ASSERT_TRUE(FindAngleSplitParams(*arc.Get(), exact, kPi / 9999.0));
  EXPECT_EQ(exact.GetCount(), 4999);
}

}  // namespace
