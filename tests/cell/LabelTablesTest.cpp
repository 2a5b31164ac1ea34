/*
 * Pins label tables entry by entry, so that a changed letter, space or order fails. Entries copies
 * a table into strings up to its count, which gives vectors that compare whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell/LabelTables.h"

namespace {

std::vector<std::string> Entries(const LabelTable& table) {
  std::vector<std::string> entries;
  // An entry below count must not be null, since a std::string cannot be built from a null
  // pointer.
  for (std::int32_t i = 0; i < table.count; ++i) entries.push_back(table[i]);
  return entries;
}

TEST(LabelTables, EveryEntryByteForByte) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Entries(ViewNames), (V{"Right", "Top", "Back", "Left", "Bottom", "Front"}));
  EXPECT_EQ(Entries(ViewAxisNames),
            (V{"Right ZY", "Top XZ", "Back -XY", "Left -ZY", "Bottom X-Z", "Front XY"}));
  EXPECT_EQ(Entries(UcsModeNames), (V{"Off", "Auto<A>", "Fix<F>"}));
  EXPECT_EQ(Entries(UvWorldNames), (V{"UV", "World"}));
  EXPECT_EQ(Entries(CornerNames), (V{"left down", "right down", "right up", "left up"}));
  EXPECT_EQ(Entries(GridModeNames), (V{"Automatic", "Fixed"}));
  EXPECT_EQ(Entries(RulerModeNames), (V{"Divide", "Grid Distance"}));
  EXPECT_EQ(Entries(SnapScopeNames), (V{"All objects", "Selected Objects"}));
  EXPECT_EQ(Entries(AngleStepNames), (V{" 90 ", " 45 ", "user"}));
  // The table has three entries, so 3 is the first index past the end; both sides give null.
  EXPECT_EQ(AngleStepNames[3], nullptr);
  EXPECT_EQ(AngleStepNames[-1], nullptr);
  EXPECT_EQ(e_PAxis, 2);
}

}  // namespace
