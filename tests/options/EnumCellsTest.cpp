// The 49 enumeration classes: made by id with no item, counted, named and
// placed under EnumICell; their texts, the wrap of Set and the four stored
// bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/CellEnums.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "options/EnumExpect.h"
#include "options/OptionEnums.h"

namespace {

// Every enumeration class with its item count.
const EnumRow kEnums[] = {
    {"ec_2D3D", 2},
    {"ec_HV", 2},
    {"ec_SingleAll", 2},
    {"ec_SegFull", 2},
    {"ec_DUC", 3},
    {"ec_LRC", 3},
    {"ec_ScaleType", 3},
    {"ec_Corn4", 4},
    {"ec_Edg4", 4},
    {"ec_Cage9", 9},
    {"ec_UV", 2},
    {"ec_IterSrcPntGeomType", 3},
    {"ec_IterSrcPntNoiseType", 7},
    {"ec_IterSrcPntTransfType", 3},
    {"ec_IterTestType", 7},
    {"e_MouseSelect", 3},
    {"ec_UcsType", 4},
    {"ec_Refine", 5},
    {"ec_Attach", 2},
    {"ec_UcsMode", 3},
    {"ec_UcsHudMode", 2},
    {"ec_GridMode", 2},
    {"ec_SnapAngle", 3},
    {"ec_RulMode", 2},
    {"e_SceneSnap", 3},
    {"ec_DebugCurvType", 7},
    {"ec_AlignRailTo", 3},
    {"ec_LineType", 3},
    {"ec_TRectMode", 3},
    {"ec_TArcMode", 3},
    {"ec_TCirMode", 4},
    {"ec_TCirGeom", 2},
    {"ec_CurBoolMode", 5},
    {"ec_SurBoolMode", 3},
    {"ec_PntBoolMode", 3},
    {"ec_ExplCurTo", 4},
    {"ec_MergeThresh", 2},
    {"ec_ExplFrom", 3},
    {"ec_RefMode", 2},
    {"ec_DivEdgMode", 2},
    {"ec_DivPivEdg", 4},
    {"ec_FreezeDelete", 2},
    {"ec_UvMode", 2},
    {"ec_TerProjMode", 2},
    {"ec_OSide", 2},
    {"ec_RoundMode", 3},
    {"ec_RoundLimit", 2},
    {"e_Shape1dType", 3},
    {"ec_ProfPrim", 2},
};

TEST(EnumCells, EveryClassIsMadeByItsNameIdWithNoItem) {
  // Guards the table itself: a row dropped by accident would otherwise just shorten the loop.
  // Adding an enumeration class means a new row and a new number here.
  ASSERT_EQ(std::size(kEnums), 49u);
  for (const EnumRow& row : kEnums) ExpectEnumClass(row);
  const std::uint64_t enumId = TestCrc64We("EnumICell");
  EXPECT_EQ(ClassRegistry::Find(enumId)->parentId, TestCrc64We("Cell"));
  // EnumICell is registered as a parent but cannot be made by id, so Create gives null for it.
  // Code that creates cells from stored ids has to expect that even for an id that Find knows.
  EXPECT_EQ(ClassRegistry::Create(enumId), nullptr);
}

// What DisplayText shows for items 0 .. count (null for none).
struct TextRow {
  // Owning the cell makes a row movable but not copyable, which is why the rows are pushed one by
  // one in a function instead of standing in a constant array.
  std::unique_ptr<EnumICell> cell;
  std::vector<const char*> texts;
};

std::vector<TextRow> TextRows() {
  std::vector<TextRow> rows;
  rows.push_back({std::make_unique<ec_LineType>(), {"Line", "Curve", "Spline"}});
  rows.push_back({std::make_unique<ec_TRectMode>(), {"Cent", "Corn", "Rot"}});
  rows.push_back({std::make_unique<ec_TArcMode>(), {"3pnt", "Tan", "Angl"}});
  rows.push_back({std::make_unique<ec_TCirMode>(), {"Rad", "Diam", "3pnt", "Elps"}});
  rows.push_back({std::make_unique<ec_CurBoolMode>(), {"Off", "Add", "Sub", "Int", "Cut"}});
  rows.push_back({std::make_unique<ec_SurBoolMode>(), {"Off", "Add", "Sub"}});
  rows.push_back({std::make_unique<ec_HV>(), {"%-", "%|"}});
  rows.push_back({std::make_unique<ec_UV>(), {"U", "V"}});
  rows.push_back({std::make_unique<ec_2D3D>(), {nullptr, nullptr}});
  // A class without texts still needs one null per item, because the test compares the number of
  // texts with ItemCount before it looks at them.
  rows.push_back({std::make_unique<ec_Cage9>(), std::vector<const char*>(9, nullptr)});
  return rows;
}

TEST(EnumCells, DisplayTextShowsTheItemOrNothing) {
  for (const TextRow& row : TextRows()) {
    EnumICell& e = *row.cell;
    const char* name = e.ClassName();
    // Has to stop the test on a mismatch, since the loop below indexes texts by item and would run
    // past the end of a row that is too short.
    ASSERT_EQ(static_cast<std::size_t>(e.ItemCount()), row.texts.size()) << name;
    for (std::int32_t v = 0; v < e.ItemCount(); ++v) {
      *e.ValuePtr() = v;
      if (row.texts[static_cast<std::size_t>(v)] == nullptr)
        EXPECT_EQ(e.DisplayText(), nullptr) << name << " " << v;
      else
        EXPECT_STREQ(e.DisplayText(), row.texts[static_cast<std::size_t>(v)]) << name << " " << v;
    }
    // Takes the nearest values on both sides of the items and the two extremes. DisplayText must
    // check the index before using it on the table, and a negative one counts as outside too.
    for (std::int32_t v : {-1, e.ItemCount(), e.ItemCount() + 1, INT_MIN, INT_MAX}) {
      *e.ValuePtr() = v;
      EXPECT_EQ(e.DisplayText(), nullptr) << name << " " << v;
    }
  }
}

TEST(EnumCells, ItemTextsIsOneTableThatDisplayTextPointsInto) {
  const LabelTable& first = ec_SurBoolMode::ItemTexts();
  // Compares addresses, not contents: repeated calls must hand out the same table, so that a text
  // pointer taken from it stays usable.
  EXPECT_EQ(&first, &ec_SurBoolMode::ItemTexts());
  ASSERT_EQ(first.count, 3);
  EXPECT_STREQ(first.texts[0], "Off");
  EXPECT_STREQ(first.texts[1], "Add");
  EXPECT_STREQ(first.texts[2], "Sub");
  ec_SurBoolMode mode(2);
  // For two const char* values EXPECT_EQ compares the pointers, so this shows that DisplayText
  // returns the table's own entry and not a copy with equal letters.
  EXPECT_EQ(mode.DisplayText(), first.texts[2]);

  const LabelTable& cur = ec_CurBoolMode::ItemTexts();
  EXPECT_EQ(&cur, &ec_CurBoolMode::ItemTexts());
  ASSERT_EQ(cur.count, 5);
  ec_CurBoolMode cut(4);
  EXPECT_EQ(cut.DisplayText(), cur.texts[4]);
  EXPECT_STREQ(cut.DisplayText(), "Cut");
}

// The results follow (v + 4) % 4 with a remainder that keeps the sign: -1 gives 3 and 6 gives 10 %
// 4 = 2, but -5 gives -1 % 4 = -1. One step below zero wraps round, while values below -4 can stay
// negative and then show no text. INT_MAX + 4 exceeds a signed 32-bit integer, yet the remainder
// of the true sum, 3, is expected.
TEST(EnumCells, SetWrapsOnceIntoTheItems) {
  struct Case {
    std::int32_t v;
    std::int32_t stored;
    const char* shown;
  };
  // ec_TCirMode has four items.
  const Case cases[] = {
      {-1, 3, "Elps"},      {4, 0, "Rad"},       {6, 2, "3pnt"},          {-5, -1, nullptr},
      {0, 0, "Rad"},        {3, 3, "Elps"},      {-4, 0, "Rad"},          {-6, -2, nullptr},
      {INT_MAX, 3, "Elps"}, {INT_MIN, 0, "Rad"}, {INT_MAX - 3, 0, "Rad"},
  };
  for (const Case& c : cases) {
    ec_TCirMode mode;
    mode.Set(c.v);
    EXPECT_EQ(mode.Get(), c.stored) << c.v;
    if (c.shown == nullptr)
      EXPECT_EQ(mode.DisplayText(), nullptr) << c.v;
    else
      EXPECT_STREQ(mode.DisplayText(), c.shown) << c.v;
  }
  // A store through the value address is not brought into range.
  ec_TCirMode raw;
  *raw.ValuePtr() = 9;
  EXPECT_EQ(raw.Get(), 9);
}

// IsEqual asks only whether both cells are of the same class: 0 and 1 of ec_2D3D are equal, while
// the same 0 in ec_UV is not. To compare the chosen items, compare Get().
TEST(EnumCells, EqualByClassNotByValue) {
  const ec_2D3D zero(0), one(1);
  const ec_UV uvZero(0);
  EXPECT_TRUE(zero.IsEqual(one));
  EXPECT_TRUE(one.IsEqual(zero));
  EXPECT_FALSE(zero.IsEqual(uvZero));
  EXPECT_FALSE(uvZero.IsEqual(zero));
}

TEST(EnumCells, CopyTakesTheIndexUnchanged) {
  ec_Cage9 from(8), to(2);
  to.CopyFrom(from);
  EXPECT_EQ(to.Get(), 8);
  *from.ValuePtr() = 40;
  // 40 lies far outside the nine items and must arrive as it is. A copy that went through Set
  // would wrap it, so copying has to bypass Set.
  to.CopyValues(from);
  EXPECT_EQ(to.Get(), 40);
}

TEST(EnumCells, StoredAsFourLittleEndianBytes) {
  struct Case {
    std::int32_t v;
    const char* hex;
  };
  // 0x01020304 has four different bytes, so a swapped order cannot go unnoticed. It and -1 name no
  // item, which also shows that neither the constructor nor the stream wraps a value.
  const Case cases[] = {{2, "02 00 00 00"}, {-1, "FF FF FF FF"}, {0x01020304, "04 03 02 01"}};
  for (const Case& c : cases) {
    ec_CurBoolMode mode(c.v);
    const std::vector<std::uint8_t> bytes = WriteCell(mode);
    EXPECT_EQ(Hex(bytes), c.hex) << c.v;
    ec_CurBoolMode back;
    ASSERT_TRUE(ReadCell(back, bytes, 2027.0)) << c.v;
    EXPECT_EQ(back.Get(), c.v);
  }
}

TEST(EnumCells, ReadCrossesChunksAndFailsShort) {
  // The value's four bytes straddle two 1024-byte chunks: two at the end of
  // the first, two at the start of the second.
  StreamBytes bytes;
  // The filler moves the value to offset 1022, two bytes before the chunk ends. A reader that took
  // four bytes straight from the current chunk would run past its end.
  for (int i = 0; i < 1022; ++i) bytes.U8(0xAB);
  bytes.I32(0x11223344);
  MemBlock block(1024);
  FillBlock(block, bytes.data);
  MemReader reader(&block);
  reader.Seek(1022);
  ec_TArcMode mode;
  ASSERT_TRUE(mode.Read(reader, 2027.0));
  EXPECT_EQ(mode.Get(), 0x11223344);
  // The read must use up exactly four bytes, or the cell that follows in a stream would start at
  // the wrong place.
  EXPECT_EQ(reader.Remaining(), 0u);

  // Three bytes left: the read fails; they fill the low bytes and the high
  // byte keeps what it held.
  ec_TArcMode shortRead(-1);
  EXPECT_FALSE(ReadCell(shortRead, {0x01, 0x02, 0x03}, 2027.0));
  EXPECT_EQ(static_cast<std::uint32_t>(shortRead.Get()), 0xFF030201u);
  // With no bytes at all the read also fails, but nothing is overwritten and the 5 stays.
  ec_TArcMode empty(5);
  EXPECT_FALSE(ReadCell(empty, {}, 2027.0));
  EXPECT_EQ(empty.Get(), 5);
}

}  // namespace
