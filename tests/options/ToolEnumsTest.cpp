// The tool enumerations: made by id with no item, counted and placed under
// EnumICell; the create mode's one text table, the clone mode's two texts,
// and stored values kept as they are.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "options/EnumExpect.h"
#include "options/ToolEnums.h"

namespace {

// Each row pairs a class name, from which the id is computed, with the number of items the class
// must report.
const EnumRow kEnums[] = {
    {"ec_CreateMode", 10}, {"ec_CreateChild", 3}, {"ec_CloneMode", 2}, {"ec_TVecMode", 5},
    {"ec_TAngleMode", 3},  {"ec_BoxPrim", 4},     {"ec_CylPrim", 3},   {"ec_PipePrim", 3},
    {"ec_PipeShape", 2},   {"ec_PipeOffset", 3},  {"ec_TQuadMode", 2}, {"ec_WinDoorType", 2},
    {"ec_FloorMode", 2},   {"ec_PolInst", 2},     {"ec_DrillMode", 3},
};

TEST(ToolEnums, EveryClassIsMadeByItsNameIdWithNoItem) {
  for (const EnumRow& row : kEnums) ExpectEnumClass(row);
}

TEST(ToolEnums, CreateModeShowsItsTableAndNothingOutsideIt) {
  const char* const texts[] = {"Cur",   "Sur",  "Patch",  "Prof",  "Wall",
                               "Floor", "Roof", "Stairs", "Lines", "Frame"};
  // A new enumeration holds -1, meaning no item, and therefore has no text.
  ec_CreateMode mode;
  EXPECT_EQ(mode.Get(), -1);
  EXPECT_EQ(mode.DisplayText(), nullptr);
  for (std::int32_t v = 0; v < 10; ++v) {
    *mode.ValuePtr() = v;
    EXPECT_STREQ(mode.DisplayText(), texts[v]) << v;
    // Compares addresses, not characters: the text shown must be the table's own entry and not a
    // copy.
    EXPECT_EQ(mode.DisplayText(), ec_CreateMode::ItemTexts()[v]) << v;
  }
  // 10 is the first index past the table. The extremes check that no stored value is used as an
  // index without a range check.
  for (std::int32_t v : {10, 11, -2, INT_MIN, INT_MAX}) {
    *mode.ValuePtr() = v;
    EXPECT_EQ(mode.DisplayText(), nullptr) << v;
  }
  EXPECT_EQ(ec_CreateMode::ItemTexts().count, 10);
}

TEST(ToolEnums, CreateModeTableIsOneTableForEveryThread) {
  const LabelTable* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, so the array needs no lock, and it is read only after
  // all threads have been joined.
  for (auto& s : seen) threads.emplace_back([&s] { s = &ec_CreateMode::ItemTexts(); });
  for (std::thread& t : threads) t.join();
  // The address must also equal the one seen by this thread, which rules out one table per thread.
  for (const LabelTable* s : seen) EXPECT_EQ(s, &ec_CreateMode::ItemTexts());
}

TEST(ToolEnums, CloneModeNamesItsTwoSpacings) {
  ec_CloneMode mode;
  struct Case {
    std::int32_t value;
    const char* text;
  };
  // The last two rows step just outside the items on either side, where there is no text.
  const Case cases[] = {{0, "Clone Obj"}, {1, "Clone Inst"}, {-1, nullptr}, {2, nullptr}};
  for (const Case& c : cases) {
    *mode.ValuePtr() = c.value;
    if (c.text == nullptr)
      EXPECT_EQ(mode.DisplayText(), nullptr) << c.value;
    else
      EXPECT_STREQ(mode.DisplayText(), c.text) << c.value;
  }
}

}  // namespace
