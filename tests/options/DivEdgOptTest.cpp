// The divide block: which mode it answers to, its two message classes, and
// the number of pieces an edge gets, also for stored values the divide tool
// would never accept.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/OptionEnums.h"

namespace {

// Stands for a damaged stored number. Comparisons such as < and > are false for NaN, so a range
// check lets it through unless it is written to require a good value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Stores through the value address because Set wraps into the items: with two items, Set(2) would
// store 0 and the cases outside the range would test an ordinary mode.
void SetMode(DivEdgOpt& opt, std::int32_t mode) {
  *opt.MemberValue<ec_DivEdgMode>(DivEdgOpt::kMode)->ValuePtr() = mode;
}

TEST(DivEdgOpt, QueryAnswersTheModeItHolds) {
  // The ids come from the class names as text, not from kClassId, so renaming a message class
  // makes the test fail.
  const std::uint64_t count = TestCrc64We("DivEdgOpt_IsCountMode_msg");
  const std::uint64_t dist = TestCrc64We("DivEdgOpt_IsDistMode_msg");
  struct Case {
    std::int32_t mode;
    bool count, dist;
  };
  const Case cases[] = {
      {0, true, false},   {1, false, true},           {2, false, false},
      {-1, false, false}, {0x7FFFFFFF, false, false},
  };
  // At most one of the two queries is true for a mode, and for a mode outside the items neither
  // is. Callers cannot take "not count mode" to mean distance mode. Unrelated ids, 0 included, are
  // answered with false.
  for (const Case& c : cases) {
    DivEdgOpt opt;
    SetMode(opt, c.mode);
    EXPECT_EQ(opt.Query(count), c.count) << c.mode;
    EXPECT_EQ(opt.Query(dist), c.dist) << c.mode;
    EXPECT_FALSE(opt.Query(TestCrc64We("IntCell"))) << c.mode;
    EXPECT_FALSE(opt.Query(0)) << c.mode;
  }
  // A new block is in count mode.
  const DivEdgOpt fresh;
  EXPECT_TRUE(fresh.Query(count));
  EXPECT_FALSE(fresh.Query(dist));
}

TEST(DivEdgOpt, MessageClassesAreDatalessCellsWithASelfMaster) {
  const char* names[] = {"DivEdgOpt_IsCountMode_msg", "DivEdgOpt_IsDistMode_msg"};
  for (const char* name : names) {
    const std::uint64_t id = TestCrc64We(name);
    ASSERT_NE(ClassRegistry::Find(id), nullptr) << name;
    EXPECT_TRUE(ClassRegistry::IsKindOf(id, TestCrc64We("Cell"))) << name;
    EXPECT_FALSE(ClassRegistry::IsKindOf(id, TestCrc64We("HCell"))) << name;

    Cell* made = ClassRegistry::Create(id);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->ClassId(), id) << name;
    EXPECT_EQ(made->ParentClassId(), TestCrc64We("Cell")) << name;
    EXPECT_STREQ(made->ClassName(), name);
    EXPECT_EQ(made->SinceVersion(), 0.0) << name;
    ASSERT_NE(made->GetMaster(), nullptr) << name;

    MemBlock block(64);
    MemWriter writer(&block);
    // Writing must succeed and still leave the block empty: a message carries its meaning in its
    // class id alone.
    EXPECT_TRUE(made->Write(writer)) << name;
    EXPECT_EQ(block.GetSize(), 0u) << name;

    // The weak handle has to be taken while the cell is alive. It then shows that the master leads
    // back to the cell itself, and that deleting the cell clears the handle instead of leaving it
    // dangling.
    SSlave<Cell> weak(*made->GetMaster());
    EXPECT_EQ(weak.Get(), made) << name;
    delete made;
    EXPECT_EQ(weak.Get(), nullptr) << name;
  }
  EXPECT_EQ(DivEdgOpt_IsCountMode_msg::Instance().ClassId(), DivEdgOpt_IsCountMode_msg::kClassId);
  EXPECT_NE(DivEdgOpt_IsDistMode_msg::Instance().GetMaster(), nullptr);
}

TEST(DivEdgOpt, PieceCountFollowsTheMode) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t count;
    double distance;
    double length;
    std::int32_t pieces;
  };
  // Distance mode takes length / distance + 0.5, drops the fraction and keeps the result between 1
  // and the largest 32-bit value. 10 / 4 + 0.5 = 3.0 gives 3, 9 / 4 + 0.5 = 2.75 gives 2, and 1 /
  // 4 + 0.5 = 0.75 would give 0 and is raised to 1. Count mode uses Count, with 1 as the least.
  const Case cases[] = {
      {"distance 10/4 + 0.5", 1, 4, 4.0, 10.0, 3},
      {"distance 9/4 + 0.5 truncated", 1, 4, 4.0, 9.0, 2},
      {"distance shorter edge", 1, 4, 4.0, 1.0, 1},
      {"distance zero", 1, 4, 0.0, 10.0, 1},
      {"distance negative", 1, 4, -2.0, 10.0, 1},
      {"distance NaN", 1, 4, kNaN, 10.0, 1},
      {"distance, edge of length 0", 1, 4, 4.0, 0.0, 1},
      {"count", 0, 4, 4.0, 10.0, 4},
      {"count 1", 0, 1, 0.0, 10.0, 1},
      {"count 0", 0, 0, 4.0, 10.0, 1},
      {"count negative", 0, -5, 4.0, 10.0, 1},
      {"count largest", 0, 0x7FFFFFFF, 4.0, 10.0, 0x7FFFFFFF},
      {"mode 2", 2, 7, 4.0, 10.0, 1},
      {"mode -1", -1, 7, 4.0, 10.0, 1},
      // Far beyond any count: never converted out of range.
      {"distance 1e-300", 1, 4, 1e-300, 10.0, 0x7FFFFFFF},
      {"length NaN", 1, 4, 4.0, kNaN, 1},
      {"length infinite", 1, 4, 4.0, kInf, 0x7FFFFFFF},
      {"length -infinite", 1, 4, 4.0, -kInf, 1},
      {"quotient just below the largest", 1, 4, 1.0, 2147483646.0, 2147483646},
      {"quotient at the largest", 1, 4, 1.0, 2147483647.0, 0x7FFFFFFF},
      {"quotient just past the largest", 1, 4, 1.0, 2147483648.0, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    DivEdgOpt opt;
    SetMode(opt, c.mode);
    // Count and distance are both set whatever the mode, so a result taken from the wrong member
    // shows up: with count 7, distance 4 and length 10, an unknown mode must give neither 7 nor 3
    // but 1.
    opt.MemberValue<IntCell>(DivEdgOpt::kCount)->Set(c.count);
    opt.MemberValue<DblCell>(DivEdgOpt::kDistance)->Set(c.distance);
    EXPECT_EQ(opt.PieceCount(c.length), c.pieces) << c.what;
  }
}

}  // namespace
