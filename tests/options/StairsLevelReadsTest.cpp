#include <gtest/gtest.h>

#include <cstdint>

#include "cell/DistCell.h"
#include "options/StairsNurbsOpt.h"

namespace {

// Levels are stored value indices without a bound: the builders' reads
// clamp them to the ten entries, the step table and the heights alike.
TEST(StairsLevelReads, ClampedToTheTenLevels) {
  StairsNurbsOpt opt;
  for (std::int32_t k = 0; k < StairsNurbsOpt::kLevels; ++k) {
    ASSERT_TRUE(opt.SetStepCount(k, 100 + k));
    opt.MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + k)->value = 0.5 * k + 0.25;
  }
  struct Row {
    std::int32_t level, entry;
  };
  const Row rows[] = {{0, 0},  {4, 4},          {9, 9},  {10, 9},
                      {12, 9}, {2147483647, 9}, {-1, 0}, {-2147483647 - 1, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(opt.LevelStepCount(r.level), 100 + r.entry) << r.level;
    EXPECT_EQ(opt.LevelHeight(r.level), 0.5 * r.entry + 0.25) << r.level;
  }
  // The unclamped read still answers 0 outside the table.
  EXPECT_EQ(opt.StepCount(10), 0);
  EXPECT_EQ(opt.StepCount(-1), 0);
}

}  // namespace
