// The walls, window, profile, engraver and value-entry blocks: member tables
// typed from their definitions, nesting, reset, the unit scale, the stream
// form, their enumerations, the wall width's preset name and the two edits
// the tools make on the window blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/BlockExpect.h"
#include "options/EngraverOpt.h"
#include "options/EnumExpect.h"
#include "options/LoftShapeExpect.h"
#include "options/OptionEnums.h"
#include "options/ParamWinOpt.h"
#include "options/ProfileOpt.h"
#include "options/ValType.h"
#include "options/WallWindowEnums.h"
#include "options/WallsOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "options/WindowsToolOpt.h"

namespace {

const Expect kWalls[] = {
    {"ParentFloor", "ec_WallParentType", Kind::kEnum, 1, 2},
    {"Axis", "IntCell", Kind::kInt, 1},
    {"Type", "ec_WallsType", Kind::kEnum, 2, 3},
    {"OutVal", "DistCell", Kind::kDist, 0.2},
    {"InVal", "DistCell", Kind::kDist, 0.1},
    {"Height", "DistCell", Kind::kDist, 2.6},
};
// The width has its own cell class but is still listed as a distance: its class derives from
// DistCell, so it is converted like the height.
const Expect kWallsTool[] = {
    {"Side", "ec_LRC", Kind::kEnum, 0, 3},
    {"Width", "WidthDistCell", Kind::kDist, 0.2},
    {"Height", "DistCell", Kind::kDist, 2.6},
};
// No row here is a distance cell, so these numbers are expected unchanged at every unit scale, for
// example 0.4 for the glass thickness. The row order must follow the block's member positions.
const Expect kParamWin[] = {
    {"Materials", "IntCell", Kind::kInt, 0},
    {"FrameLoftDiv", "IntCell", Kind::kInt, 4},
    {"OutFrame", "IntCell", Kind::kInt, 0},
    {"OutFrameMode", "ec_FrameProfile", Kind::kEnum, 0, 2},
    {"OutFrameSizeOut", "DblCell", Kind::kDbl, 10},
    {"OutFrameSizeIn", "DblCell", Kind::kDbl, 0},
    {"OutFrameExtrude", "DblCell", Kind::kDbl, 2},
    {"InFrame", "IntCell", Kind::kInt, 1},
    {"InFrameMode", "ec_FrameProfile", Kind::kEnum, 0, 2},
    {"InFrameOffsetMode", "ec_FrameOffsetMode", Kind::kEnum, 2, 3},
    {"InFrameOffset", "DblCell", Kind::kDbl, 0},
    {"InFrameSizeMode", "ec_InFrameSizeMode", Kind::kEnum, 0, 2},
    {"InFrameSize", "DblCell", Kind::kDbl, 5},
    {"InFrameDepth", "DblCell", Kind::kDbl, 5},
    {"GlassFrame", "IntCell", Kind::kInt, 0},
    {"GlassFrameMode", "ec_FrameProfile", Kind::kEnum, 0, 2},
    {"GlassFrameOffMode", "ec_FrameOffsetMode", Kind::kEnum, 2, 3},
    {"GlassFrameOffset", "DblCell", Kind::kDbl, 0},
    {"GlassFrameSize", "DblCell", Kind::kDbl, 2},
    {"GlassFrameDepth", "DblCell", Kind::kDbl, 2},
    {"Glass", "IntCell", Kind::kInt, 1},
    {"GlassMode", "ec_GlassType", Kind::kEnum, 0, 2},
    {"GlassOffsetMode", "ec_FrameOffsetMode", Kind::kEnum, 2, 3},
    {"GlassOffset", "DblCell", Kind::kDbl, 0},
    {"GlassThick", "DblCell", Kind::kDbl, 0.4},
    {"Sill", "IntCell", Kind::kInt, 0},
    {"SillMode", "ec_FrameProfile", Kind::kEnum, 0, 2},
    {"SillHeightUp", "DblCell", Kind::kDbl, 2},
    {"SillHeightDown", "DblCell", Kind::kDbl, 0},
    {"SillExtrudeType", "ec_SillExtrudeType", Kind::kEnum, 1, 2},
    {"SillExtrude", "DblCell", Kind::kDbl, 0.2},
    {"SillSideExtend", "DblCell", Kind::kDbl, 0},
};
// The width of 100 and least width of 30 are also the starting point of the width edit cases
// further down, so a change of these defaults changes those cases too.
const Expect kAutoFrames[] = {
    {"Width", "DblCell", Kind::kDbl, 100},  {"WidthMin", "DblCell", Kind::kDbl, 30},
    {"WallGap", "DblCell", Kind::kDbl, 50}, {"WinGap", "DblCell", Kind::kDbl, 20},
    {"Bottom", "DblCell", Kind::kDbl, 20},  {"Height", "DblCell", Kind::kDbl, 180},
};
// For a nested block the default and the item count have no meaning and stay 0. The last field
// names the table that its own members are checked against.
const Expect kWindows[] = {
    {"AutoGenFrames", "AutoFrameLinesOpt", Kind::kBlock, 0, 0, kAutoFrames},
    {"ParamWin", "ParamWinOpt", Kind::kBlock, 0, 0, kParamWin},
};
// The height equals high minus low, 2.0 - 0.2 = 1.8, but all three are stored separately and can
// drift apart after an edit.
const Expect kWindowsTool[] = {
    {"Low", "DistCell", Kind::kDist, 0.2},
    {"High", "DistCell", Kind::kDist, 2.0},
    {"Height", "DistCell", Kind::kDist, 1.8},
};
const Expect kProfile[] = {
    {"Rail", "LoftRailOpt", Kind::kBlock, 0, 0, kLoftRail},
    {"Shape", "Shape2dOpt", Kind::kBlock, 0, 0, kShape2d},
    {"Loft", "LoftShapeOpt", Kind::kBlock, 0, 0, kLoftShape},
};
const Expect kEngraver[] = {
    {"SelRot90", "IntCell", Kind::kInt, 0},
    {"SelAlign", "IntCell", Kind::kInt, 1},
    {"GroundPAxis", "IntCell", Kind::kInt, 1},
    {"CapEnds", "IntCell", Kind::kInt, 1},
    {"Shape", "Shape1dOpt", Kind::kBlock, 0, 0, kShape1d},
};
// The first two start at -1, no item, while the range starts at item 0. Only the range is brought
// back by a reset.
const Expect kValType[] = {
    {"Type", "ec_ValType", Kind::kEnum, -1, 3},
    {"Adjust", "ec_ValAdjust", Kind::kEnum, -1, 2},
    {"Range", "ec_ValRange", Kind::kEnum, 0, 4},
};

// The order matters: the list of fully reset blocks below picks rows by index, 0 to 7. The last
// row stays out of it because its reset restores a single member. A row inserted in the middle
// would shift that choice.
const BlockRow kBlocks[] = {
    {"WallsOpt", 2023.0, kWalls},
    {"WallsToolOpt", 2025.0, kWallsTool},
    {"ParamWinOpt", 2023.0, kParamWin},
    {"AutoFrameLinesOpt", 2023.0, kAutoFrames},
    {"WindowsNurbsOpt", 2023.0, kWindows},
    {"WindowsToolOpt", 2025.0, kWindowsTool},
    {"ProfileOpt", 2020.0, kProfile},
    {"EngraverOpt", 2020.0, kEngraver},
    {"ValType", 0.0, kValType},
};
// The blocks whose reset is the full one of the pattern.
const BlockRow* const kFullReset[] = {&kBlocks[0], &kBlocks[1], &kBlocks[2], &kBlocks[3],
                                      &kBlocks[4], &kBlocks[5], &kBlocks[6], &kBlocks[7]};

// Every value cell of a block and of the blocks nested in it, in order.
void CollectValues(const HCell& block, std::vector<const Cell*>& values) {
  // A nested block is listed before its own values. The windows block gives 1 + 6 values for the
  // automatic frames and 1 + 32 for the window, 40 pointers in all.
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Cell* value = ValueAt(block, i);
    // An empty member is recorded as null too, so that a value appearing there later shows up as a
    // difference.
    values.push_back(value);
    if (value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      CollectValues(static_cast<const HCell&>(*value), values);
  }
}

// BuildMembers on a complete block, and on each block nested in it, leaves
// every member and every value cell where it was.
void ExpectBuildAddsNothing(const BlockRow& row) {
  // The block stays alive throughout, so the collected addresses can be compared: an equal list
  // means that no cell was added, replaced or moved.
  std::unique_ptr<HCell> block = MakeBlock(row.name);
  ASSERT_NE(block, nullptr) << row.name;
  std::vector<const Cell*> before;
  CollectValues(*block, before);
  // The outer block is built first. The loop then finds the nested blocks in the collected list
  // and builds each of them directly.
  block->BuildMembers();
  for (const Cell* value : before)
    if (value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      const_cast<HCell*>(static_cast<const HCell*>(value))->BuildMembers();
  std::vector<const Cell*> after;
  CollectValues(*block, after);
  EXPECT_EQ(after, before) << row.name;
  // Equal addresses say nothing about contents, so the values are compared with the defaults as
  // well.
  ExpectDefaults(*block, row.members, row.name);
}

TEST(WallBlocks, MadeByClassIdWithTheirNamesClassesAndDefaultsAtEveryScale) {
  // Lengths follow the scale; the window record's plain numbers do not.
  for (double scale : {1.0, 0.01, 0.001}) {
    // Installed before the blocks are made, because lengths are converted at construction and also
    // when the expected values are worked out.
    ScopedOsSys sys(scale);
    for (const BlockRow& row : kBlocks) ExpectMadeByClassId(row);
  }
}

TEST(WallBlocks, BuildMembersAddsNothingToACompleteBlock) {
  for (const BlockRow& row : kBlocks) ExpectBuildAddsNothing(row);
}

TEST(WallBlocks, RegisteredUnderHCellAndClonedValueByValue) {
  for (const BlockRow& row : kBlocks) {
    ExpectRegisteredAndCloned(row);
    const ClassEntry* entry = ClassRegistry::Find(TestCrc64We(row.name));
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_EQ(entry->parentId, TestCrc64We("HCell")) << row.name;
  }
}

TEST(WallBlocks, ResetRestoresEveryDefaultAndMarksEveryMember) {
  for (const BlockRow* row : kFullReset) ExpectResetRestoresDefaults(*row);
}

TEST(WallBlocks, ResetConvertsLengthsWithTheScaleInPlaceAtResetTime) {
  // These three are built before any scale is installed and so hold metre values, such as 0.2 for
  // the outer wall. The reset has to use the scale installed afterwards.
  WallsOpt walls;
  WindowsToolOpt windows;
  WallsToolOpt tool;
  ScopedOsSys sys(0.01);
  walls.ResetDefaults();
  windows.ResetDefaults();
  tool.ResetDefaults();
  // Works out the expected lengths with the scale in force at this moment, the same one that the
  // reset used.
  ExpectDefaults(walls, kWalls, "WallsOpt");
  ExpectDefaults(windows, kWindowsTool, "WindowsToolOpt");
  ExpectDefaults(tool, kWallsTool, "WallsToolOpt");
  EXPECT_DOUBLE_EQ(walls.MemberValue<DistCell>(WallsOpt::kOutVal)->value, 20.0);
}

TEST(WallBlocks, LengthsInCentimetresAndInMetres) {
  struct Case {
    double scale;
    double outVal, inVal, height;
  };
  // Each length is divided by the scale: 0.2 / 0.01 = 20, 0.1 / 0.01 = 10 and 2.6 / 0.01 = 260.
  // The quotients may differ from the literals in the last bits, hence the tolerant comparison.
  const Case cases[] = {{0.01, 20, 10, 260}, {1.0, 0.2, 0.1, 2.6}};
  for (const Case& c : cases) {
    ScopedOsSys sys(c.scale);
    WallsOpt walls;
    EXPECT_DOUBLE_EQ(walls.MemberValue<DistCell>(WallsOpt::kOutVal)->value, c.outVal);
    EXPECT_DOUBLE_EQ(walls.MemberValue<DistCell>(WallsOpt::kInVal)->value, c.inVal);
    EXPECT_DOUBLE_EQ(walls.MemberValue<DistCell>(WallsOpt::kHeight)->value, c.height);
  }
  ScopedOsSys cm(0.01);
  WindowsToolOpt windows;
  EXPECT_DOUBLE_EQ(windows.MemberValue<DistCell>(WindowsToolOpt::kLow)->value, 20.0);
  EXPECT_DOUBLE_EQ(windows.MemberValue<DistCell>(WindowsToolOpt::kHigh)->value, 200.0);
  EXPECT_DOUBLE_EQ(windows.MemberValue<DistCell>(WindowsToolOpt::kHeight)->value, 180.0);
  WallsToolOpt tool;
  EXPECT_DOUBLE_EQ(tool.MemberValue<WidthDistCell>(WallsToolOpt::kWidth)->value, 20.0);
}

TEST(WallBlocks, ValueTypeResetBringsBackOnlyTheRange) {
  ValType val;
  *val.MemberValue<ec_ValType>(ValType::kType)->ValuePtr() = 2;
  *val.MemberValue<ec_ValAdjust>(ValType::kAdjust)->ValuePtr() = 1;
  *val.MemberValue<ec_ValRange>(ValType::kRange)->ValuePtr() = 3;
  // Clears after the three edits, so any mark found below was made by the reset.
  val.ClearChangedRec();
  val.ResetDefaults();
  // The type and the adjustment keep their edited items 2 and 1 and stay unmarked. Only the range
  // goes from 3 back to 0.
  EXPECT_EQ(val.MemberValue<ec_ValType>(ValType::kType)->Get(), 2);
  EXPECT_EQ(val.MemberValue<ec_ValAdjust>(ValType::kAdjust)->Get(), 1);
  EXPECT_EQ(val.MemberValue<ec_ValRange>(ValType::kRange)->Get(), 0);
  EXPECT_FALSE(val.MemberTag(ValType::kType)->IsChanged());
  EXPECT_FALSE(val.MemberTag(ValType::kAdjust)->IsChanged());
  EXPECT_TRUE(val.MemberTag(ValType::kRange)->IsChanged());
  EXPECT_TRUE(val.IsChanged());
}

TEST(WallBlocks, ChangesInsideNestedBlocksMarkTheOuterOne) {
  struct Case {
    const char* block;
    std::int32_t at;     // the nested block's position
    std::int32_t inner;  // the member changed inside it
  };
  // Where no constant is used, the inner member is given by its plain position in the nested
  // block, so those rows depend on the member order there.
  const Case cases[] = {
      {"WindowsNurbsOpt", WindowsNurbsOpt::kParamWin, ParamWinOpt::kGlassThick},
      {"WindowsNurbsOpt", WindowsNurbsOpt::kAutoGenFrames, AutoFrameLinesOpt::kHeight},
      {"ProfileOpt", ProfileOpt::kShape, 2},
      {"ProfileOpt", ProfileOpt::kRail, 0},
      {"EngraverOpt", EngraverOpt::kShape, 9},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.block) + " " + std::to_string(c.at);
    std::unique_ptr<HCell> block = MakeBlock(c.block);
    ASSERT_NE(block, nullptr) << what;
    auto* nested = static_cast<HCell*>(EditAt(*block, c.at));
    ASSERT_NE(nested, nullptr) << what;
    // The nested block's parent is the tag that holds it, not the outer block itself. A change
    // climbs along this link.
    EXPECT_EQ(nested->GetParent(), block->GetPersistentMember(c.at)) << what;
    block->ClearChangedRec();
    // Marks the innermost tag only. The tag holding the nested block and the outer block must
    // become marked through the parent links.
    nested->GetPersistentMember(c.inner)->SetChanged();
    EXPECT_TRUE(block->GetPersistentMember(c.at)->IsChanged()) << what;
    EXPECT_TRUE(block->IsChanged()) << what;
    // The mark travels upward only, so the neighbours of the nested block must stay unmarked.
    for (std::int32_t i = 0; i < block->GetMemberCount(); ++i) {
      if (i == c.at) continue;
      EXPECT_FALSE(block->GetPersistentMember(i)->IsChanged()) << what << " " << i;
    }
  }
}

TEST(WallBlocksStream, EveryBlockTravelsWithItsValues) {
  for (const BlockRow& row : kBlocks) ExpectStreamKeepsValues(row);
}

TEST(WallBlocksStream, WallToolOptionsByteForByte) {
  // Has to come before the block: the scale converts the defaults and is also written beside every
  // distance.
  ScopedOsSys sys(0.01);
  WallsToolOpt tool;
  *tool.MemberValue<ec_LRC>(WallsToolOpt::kSide)->ValuePtr() = 2;
  tool.MemberValue<WidthDistCell>(WallsToolOpt::kWidth)->value = 12.5;
  // Taken from the block instead of typed as 260, because the stream is compared bit for bit and
  // the division may round.
  const double height = tool.MemberValue<DistCell>(WallsToolOpt::kHeight)->value;
  StreamBytes expected;
  expected.I32(3);
  expected.Entry("Side", TestCrc64We("ec_LRC"), StreamBytes().I32(2));
  // A distance is stored as two doubles, the value and the unit scale it was written in, so that a
  // reader using another unit can convert it.
  expected.Entry("Width", TestCrc64We("WidthDistCell"), StreamBytes().F64(12.5).F64(0.01));
  expected.Entry("Height", TestCrc64We("DistCell"), StreamBytes().F64(height).F64(0.01));
  EXPECT_EQ(Hex(WriteCell(tool)), Hex(expected.data));
  // Read in metres, the width keeps its size.
  ScopedOsSys metres(1.0);
  WallsToolOpt back;
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  EXPECT_EQ(back.MemberValue<ec_LRC>(WallsToolOpt::kSide)->Get(), 2);
  // The stored scale takes part in the read: 12.5 * 0.01 / 1.0 = 0.125 metres.
  EXPECT_DOUBLE_EQ(back.MemberValue<WidthDistCell>(WallsToolOpt::kWidth)->value, 0.125);
}

TEST(WallBlocksStream, ValueTypeByteForByte) {
  ValType val;
  StreamBytes expected;
  expected.I32(3);
  // An enumeration without an item travels as a plain -1.
  expected.Entry("Type", TestCrc64We("ec_ValType"), StreamBytes().I32(-1));
  expected.Entry("Adjust", TestCrc64We("ec_ValAdjust"), StreamBytes().I32(-1));
  expected.Entry("Range", TestCrc64We("ec_ValRange"), StreamBytes().I32(0));
  EXPECT_EQ(Hex(WriteCell(val)), Hex(expected.data));
}

const EnumRow kEnums[] = {
    {"ec_WallsType", 3},       {"ec_WallParentType", 2},  {"ec_WinAlign", 2},
    {"ec_FrameProfile", 2},    {"ec_GlassType", 2},       {"ec_FrameOffsetMode", 3},
    {"ec_InFrameSizeMode", 2}, {"ec_SillExtrudeType", 2}, {"ec_ValType", 3},
    {"ec_ValAdjust", 2},       {"ec_ValRange", 4},
};

TEST(WallEnums, MadeByIdWithNoItemTheirCountsAndNoTexts) {
  for (const EnumRow& row : kEnums) {
    ExpectEnumClass(row);
    std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We(row.name)));
    ASSERT_NE(made, nullptr) << row.name;
    auto& e = static_cast<EnumICell&>(*made);
    // Runs from one below the first item to one past the last, so -1 to 3 for an enumeration of
    // three. None of these values has a text, whether it is an item or not.
    for (std::int32_t v = -1; v <= row.count; ++v) {
      *e.ValuePtr() = v;
      EXPECT_EQ(e.DisplayText(), nullptr) << row.name << " " << v;
    }
  }
}

TEST(WidthDistCell, RegisteredAsAKindOfDistanceMadeAtZero) {
  const std::uint64_t id = TestCrc64We("WidthDistCell");
  const ClassEntry* entry = ClassRegistry::Find(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, TestCrc64We("DistCell"));
  EXPECT_STREQ(entry->name(), "WidthDistCell");
  // The base chain is followed all the way up, so code that handles any distance or any double
  // accepts this cell too.
  for (const char* base : {"DistCell", "DblCell", "Cell"})
    EXPECT_TRUE(ClassRegistry::IsKindOf(id, TestCrc64We(base))) << base;
  // The relation holds in one direction only: a plain distance is not a width.
  EXPECT_FALSE(ClassRegistry::IsKindOf(TestCrc64We("DistCell"), id));
  std::unique_ptr<Cell> made(ClassRegistry::Create(id));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), id);
  EXPECT_EQ(made->ParentClassId(), TestCrc64We("DistCell"));
  EXPECT_STREQ(made->ClassName(), "WidthDistCell");
  EXPECT_EQ(made->SinceVersion(), 0.0);
  // Compares bit patterns, because an ordinary comparison would also accept a negative zero.
  EXPECT_EQ(Bits(static_cast<const DistCell&>(*made).value), Bits(0.0));
}

TEST(WidthDistCell, PresetNamesCarryThePrefixAndTheCentimetreLabel) {
  struct Case {
    double value;
    const char* name;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The number is rounded to four decimals and loses its trailing zeros, so 19.99996 shows as 20
  // while 0.0105 keeps all its digits. A value that rounds to zero loses its minus sign. Values
  // that are not finite, and one as large as 1e14, give an empty name.
  const Case cases[] = {
      {20.0, "Width20[cm].opt"},
      {20.05, "Width20.05[cm].opt"},
      {12.5, "Width12.5[cm].opt"},
      {19.99996, "Width20[cm].opt"},
      {0.00004, "Width0[cm].opt"},
      {-0.00004, "Width0[cm].opt"},
      {-0.5, "Width-0.5[cm].opt"},
      {0.0105, "Width0.0105[cm].opt"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {inf, ""},
      {-inf, ""},
      {1e14, ""},
  };
  for (const Case& c : cases) {
    const WidthDistCell width(c.value);
    // Through the base, as the presets library asks.
    const DistCell& asDist = width;
    EXPECT_STREQ(asDist.PresetFileName().GetText(), c.name) << c.value;
  }
  // The label stays centimetres whatever the unit; the name shows model units.
  ScopedOsSys metres(1.0);
  WallsToolOpt tool;
  EXPECT_STREQ(tool.MemberValue<WidthDistCell>(WallsToolOpt::kWidth)->PresetFileName().GetText(),
               "Width0.2[cm].opt");
  // A plain distance uses the same form without the prefix, so presets of the two classes get
  // different names.
  EXPECT_STREQ(DistCell(20.0).PresetFileName().GetText(), "20[cm].opt");
}

TEST(WindowTopEdit, TopIsLowPlusHeightAndSettingItMovesOnlyTheHeight) {
  ScopedOsSys sys(0.01);
  WindowsToolOpt tool;
  // The low edge of 20 plus the height of 180.
  EXPECT_DOUBLE_EQ(tool.GetTop(), 200.0);
  tool.ClearChangedRec();
  ASSERT_TRUE(tool.SetTop(250.0));
  // The height becomes the new top less the low edge, 250 - 20 = 230.
  EXPECT_DOUBLE_EQ(tool.MemberValue<DistCell>(WindowsToolOpt::kHeight)->value, 230.0);
  EXPECT_DOUBLE_EQ(tool.MemberValue<DistCell>(WindowsToolOpt::kLow)->value, 20.0);
  // The separate high member doesn't follow the edit: it still says 200 while the top is now 250.
  EXPECT_DOUBLE_EQ(tool.MemberValue<DistCell>(WindowsToolOpt::kHigh)->value, 200.0);
  EXPECT_DOUBLE_EQ(tool.GetTop(), 250.0);
  EXPECT_TRUE(tool.MemberTag(WindowsToolOpt::kHeight)->IsChanged());
  EXPECT_FALSE(tool.MemberTag(WindowsToolOpt::kLow)->IsChanged());
  EXPECT_FALSE(tool.MemberTag(WindowsToolOpt::kHigh)->IsChanged());
  EXPECT_TRUE(tool.IsChanged());

  // A top below the lower edge is kept as entered: blocks do not limit.
  ASSERT_TRUE(tool.SetTop(5.0));
  // The difference 5 - 20 is stored as it comes, and the edit still reports success.
  EXPECT_DOUBLE_EQ(tool.MemberValue<DistCell>(WindowsToolOpt::kHeight)->value, -15.0);
}

TEST(AutoFrameWidths, TheLeastWidthNeverExceedsTheWidth) {
  enum Edit { kSetWidth, kSetWidthMin };
  struct Case {
    const char* what;
    Edit edit;
    double v;
    double width, widthMin;  // after the edit, from 100 and 30
    bool widthMarked, minMarked;
  };
  // An edit that would leave the least width above the width pulls the other member along: width
  // 20 takes the least width from 30 down to 20, and least width 120 takes the width from 100 up
  // to 120. Equal values are allowed, so the rows at the limit leave the other member unmarked.
  const Case cases[] = {
      {"width below the least", kSetWidth, 20, 20, 20, true, true},
      {"width above the least", kSetWidth, 50, 50, 30, true, false},
      {"width at the least", kSetWidth, 30, 30, 30, true, false},
      {"least above the width", kSetWidthMin, 120, 120, 120, true, true},
      {"least below the width", kSetWidthMin, 40, 100, 40, false, true},
      {"least at the width", kSetWidthMin, 100, 100, 100, false, true},
  };
  for (const Case& c : cases) {
    AutoFrameLinesOpt frames;
    frames.ClearChangedRec();
    // Both setters report success, even when they had to move the other member as well.
    ASSERT_TRUE(c.edit == kSetWidth ? frames.SetWidth(c.v) : frames.SetWidthMin(c.v)) << c.what;
    EXPECT_EQ(frames.MemberValue<DblCell>(AutoFrameLinesOpt::kWidth)->value, c.width) << c.what;
    EXPECT_EQ(frames.MemberValue<DblCell>(AutoFrameLinesOpt::kWidthMin)->value, c.widthMin)
        << c.what;
    EXPECT_EQ(frames.MemberTag(AutoFrameLinesOpt::kWidth)->IsChanged(), c.widthMarked) << c.what;
    EXPECT_EQ(frames.MemberTag(AutoFrameLinesOpt::kWidthMin)->IsChanged(), c.minMarked) << c.what;
    EXPECT_FALSE(frames.MemberTag(AutoFrameLinesOpt::kWallGap)->IsChanged()) << c.what;
  }
  // Inside the windows block the edit marks the outer block.
  WindowsNurbsOpt windows;
  windows.ClearChangedRec();
  auto* frames = windows.MemberValue<AutoFrameLinesOpt>(WindowsNurbsOpt::kAutoGenFrames);
  ASSERT_NE(frames, nullptr);
  // 10 lies below the default least width of 30, so this edit changes both members of the nested
  // block.
  ASSERT_TRUE(frames->SetWidth(10));
  EXPECT_TRUE(windows.IsChanged());
}

}  // namespace

TEST(WallBlocks, CustomProfileNeedsTheFrameKindOn) {
  // Rows: the kinds (outer, inner, glass, sill) switched on and those set
  // to "Custom Profile", as bit masks.
  struct Row {
    std::uint32_t on, custom;
    bool uses;
  };
  // The answer is true exactly when the two masks share a bit. Masks 1 and 2 switch on the outer
  // frame but give the custom profile to the inner one, so they don't count; 15 and 8 meet at the
  // sill.
  const Row rows[] = {{0, 0, false},   {0, 15, false}, {15, 0, false}, {1, 2, false},
                      {1, 1, true},    {2, 2, true},   {4, 4, true},   {8, 8, true},
                      {7, 8, false},   {15, 8, true}};
  // The order gives the bit numbers: the outer frame is bit 0, the inner frame 1, the glass frame
  // 2 and the sill 3.
  const std::int32_t pairs[4][2] = {{ParamWinOpt::kOutFrame, ParamWinOpt::kOutFrameMode},
                                    {ParamWinOpt::kInFrame, ParamWinOpt::kInFrameMode},
                                    {ParamWinOpt::kGlassFrame, ParamWinOpt::kGlassFrameMode},
                                    {ParamWinOpt::kSill, ParamWinOpt::kSillMode}};
  for (const Row& r : rows) {
    ParamWinOpt opt;
    for (int k = 0; k < 4; ++k) {
      // All four switches are written in every row, zeros included, because the inner frame is on
      // by default and would otherwise stay on where the row wants it off.
      opt.MemberValue<IntCell>(pairs[k][0])->value = (r.on >> k) & 1;
      opt.MemberValue<ec_FrameProfile>(pairs[k][1])->Set((r.custom >> k) & 1);
    }
    EXPECT_EQ(opt.UsesCustomProfile(), r.uses) << r.on << " " << r.custom;
  }
}
