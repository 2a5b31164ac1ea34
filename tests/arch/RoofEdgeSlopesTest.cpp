// Slope angles from the roof options: hip roofs, and the gable ends chosen
// among the wing ends by length.
#include <gtest/gtest.h>

#include <vector>

#include "SkeletonFixture.h"
#include "arch/RoofEdgeSlopes.h"

namespace {

using namespace skelfix;

std::vector<int> Gables(const Loop2& loop, double ratio, int type = 1) {
  Container<Seg3<double>> chain;
  Chain(chain, loop);
  DynamicArray<double> slopes;
  AutoSlopes(slopes, chain, AxisTwoFrame(), RoofSlopeChoice{kQuarter, type, ratio});
  EXPECT_EQ(slopes.GetCount(), static_cast<int>(loop.size()));
  std::vector<int> out;
  for (int i = 0; i < slopes.GetCount(); ++i)
    if (slopes[i] == kGable)
      out.push_back(i);
    else
      EXPECT_EQ(slopes[i], kQuarter) << i;
  return out;
}

TEST(RoofEdgeSlopes, GableEndsChosenByLength) {
  struct Case {
    const char* name;
    Loop2 outline;
    double ratio;
    int type;
    std::vector<int> gables;
  };
  const Loop2 rect{{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  const Loop2 square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // 4 x 4 with a 3 x 3 notch: wing ends 1 and 4 (length 1), outer edges 0
  // and 5 (length 4); the edges at the inner corner are no candidates.
  const Loop2 ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  const Case cases[] = {
      {"hip", rect, 0.5, 0, {}},
      {"ratio 0", rect, 0, 1, {}},
      {"rectangle: threshold 7 keeps the short edges", rect, 0.5, 1, {1, 3}},
      {"square: edge 0, its neighbours pruned, then the opposite edge", square, 0.5, 1, {0, 2}},
      {"L: threshold 2.5 keeps the wing ends", ell, 0.5, 1, {1, 4}},
      {"L, ratio 1: a wing end, then the outer edges not beside it", ell, 1, 1, {1, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(Gables(c.outline, c.ratio, c.type), c.gables) << c.name;
}

}  // namespace
