/*
 * Checks the cells that hold a list of texts or vectors: their class ids, byte form, failed reads,
 * equality and copies. A test fills a list, hands it to a cell with Assign or Set, and then either
 * compares and copies cells directly or goes through bytes with WriteCell and ReadBody. The bodies
 * share one layout: an int32 count, then for an entry a presence byte, followed by the entry's
 * data when that byte is not zero. A missing entry is a null pointer in the list, and it must stay
 * distinct from a present but empty one through writing, reading, copying and comparing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cell/CellBody.h"
#include "cell/ContVec2DCell.h"
#include "cell/ContVec2FCell.h"
#include "cell/ContVec3DCell.h"
#include "cell/ContVec4DCell.h"
#include "cell/MoreTestCells.h"
#include "cell/StreamBytes.h"
#include "cell/StringContCell.h"
#include "cell/TestCrc.h"

namespace {

// "ab", a missing entry, "".
StringList AbMissingEmpty() {
  // The list takes over the texts made here, so a test deletes an entry by hand only when it
  // replaces that slot.
  StringList list;
  list.Append(new DynamicString<char>("ab"));
  list.Append(nullptr);
  list.Append(new DynamicString<char>(""));
  return list;
}

TEST(ContainerCells, ClassIdsAndParents) {
  struct Case {
    const char* name;
    std::uint64_t id;
    std::uint64_t parent;
    bool made;
  };
  // The ids are written out and compared with both the hash of the name and the registered entry,
  // so renaming a class or changing its id fails here. ClassContCell is registered as a parent,
  // but Create gives null for it, hence its false.
  const Case cases[] = {
      {"ClassContCell", 0xFA4D0F53F2BF1B8, Cell::kClassId, false},
      {"StringContCell", 0xF9BD38DE375C5BBD, ClassContCell::kClassId, true},
      {"ContVec2FCell", 0x773D3FF63A7A379, Cell::kClassId, true},
      {"ContVec2DCell", 0xE96702EE8AE27D99, Cell::kClassId, true},
      {"ContVec3DCell", 0x1D6F4576873F15ED, Cell::kClassId, true},
      {"ContVec4DCell", 0x54B75069F5F96187, Cell::kClassId, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TestCrc64We(c.name), c.id);
    const ClassEntry* entry = ClassRegistry::Find(c.id);
    // Ends the whole test, not just this row, because the next lines read through entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name(), c.name);
    EXPECT_EQ(entry->parentId, c.parent);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      EXPECT_EQ(made->ClassId(), c.id);
      EXPECT_EQ(made->SinceVersion(), 0.0);
    }
  }
  EXPECT_EQ(StringContCell().ClassId(), StringContCell::kClassId);
  EXPECT_EQ(ContVec3DCell().ClassId(), 0x1D6F4576873F15EDull);
  EXPECT_TRUE(ClassRegistry::IsKindOf(StringContCell::kClassId, ClassContCell::kClassId));
}

TEST(StringContCell, BodyByteForByteAndBack) {
  StringContCell cell;
  cell.Assign(AbMissingEmpty());
  const std::vector<std::uint8_t> bytes = WriteCell(cell);
  // Count 3; then 01, length 2 and the 16-bit units 0061 and 0062 for "ab"; then a lone 00 for the
  // missing entry; then 01 and length 0 for the empty text. That is 4 + 9 + 1 + 5 = 19 bytes.
  EXPECT_EQ(Hex(bytes), "03 00 00 00 01 02 00 00 00 61 00 62 00 00 01 00 00 00 00");

  StringContCell back;
  ASSERT_TRUE(ReadBody(back, bytes));
  ASSERT_EQ(back.Count(), 3);
  ASSERT_NE(back.list[0], nullptr);
  EXPECT_STREQ(back.Text(0), "ab");
  // Tested on the pointer, because Text gives "" alike for a missing entry, an empty text and an
  // index outside the list.
  EXPECT_EQ(back.list[1], nullptr);
  ASSERT_NE(back.list[2], nullptr);
  EXPECT_TRUE(back.list[2]->IsEmpty());
  EXPECT_STREQ(back.Text(1), "");  // missing
  EXPECT_STREQ(back.Text(2), "");
  EXPECT_STREQ(back.Text(3), "");  // outside the list
  EXPECT_STREQ(back.Text(-1), "");
  EXPECT_TRUE(back.IsEqual(cell));
  EXPECT_EQ(WriteCell(back), bytes);
}

TEST(StringContCell, HighCharactersAreSignExtendedAndReadByTheirLowByte) {
  StringContCell cell;
  StringList list;
  list.Append(new DynamicString<char>("\xE9"));
  cell.Assign(list);
  // The char E9 becomes the unit FFE9, stored low byte first. Reading drops the high byte, so E9
  // 12 below gives the same text as E9 FF would.
  EXPECT_EQ(Hex(WriteCell(cell)), "01 00 00 00 01 01 00 00 00 E9 FF");
  StringContCell back;
  ASSERT_TRUE(ReadBody(back, StreamBytes().I32(1).U8(7).I32(1).Raw("\xE9\x12", 2).data));
  EXPECT_STREQ(back.Text(0), "\xE9");  // any non-zero presence byte, low byte kept
}

TEST(StringContCell, BadBodiesFail) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int countAfter;
  };
  // A bad count fails before an entry is made, leaving 0: five entries need at least five presence
  // bytes, and 3 are left. A failure inside an entry keeps that entry: with count 2, entry 0 is
  // missing and entry 1 claims 100 units with 2 bytes left, so 2 remain. When the presence byte
  // itself is absent, no entry is added for it, so the last row keeps 1.
  const Case cases[] = {
      {"count 5, 3 bytes left", StreamBytes().I32(5).U8(1).U8(0).U8(0).data, 0},
      {"negative count", StreamBytes().I32(-1).U8(0).data, 0},
      {"short count", StreamBytes().U8(1).U8(0).data, 0},
      {"text longer than the rest", StreamBytes().I32(2).U8(0).U8(1).I32(100).U8(0x61).U8(0).data,
       2},
      {"negative text length", StreamBytes().I32(1).U8(1).I32(-2).data, 1},
      {"cut before the second entry", StreamBytes().I32(2).U8(1).I32(0).data, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StringContCell cell;
    // Three old entries are put in first, so a count of 0 or 1 afterwards also shows that the
    // failed read did not leave them behind.
    cell.Assign(AbMissingEmpty());
    EXPECT_FALSE(ReadBody(cell, c.bytes));
    EXPECT_EQ(cell.Count(), c.countAfter);
    // The failed entry stays present and empty.
    if (c.countAfter > 0 && cell.list[c.countAfter - 1] != nullptr) {
      EXPECT_TRUE(cell.list[c.countAfter - 1]->IsEmpty());
    }
  }
}

TEST(StringContCell, EqualityAndCopies) {
  StringContCell a;
  a.Assign(AbMissingEmpty());
  StringContCell b;
  b.CopyFrom(a);
  EXPECT_TRUE(b.IsEqual(a));
  // Independent texts.
  b.list[0]->Set("xy");
  EXPECT_STREQ(a.Text(0), "ab");
  EXPECT_FALSE(b.IsEqual(a));

  // A missing entry equals only a missing entry; an empty text is not missing.
  StringContCell c;
  c.Assign(AbMissingEmpty());
  // The slot is a plain pointer, so the old text must be deleted before null replaces it, or it
  // would leak.
  delete c.list[2];
  c.list[2] = nullptr;
  EXPECT_FALSE(c.IsEqual(a));
  EXPECT_FALSE(a.IsEqual(c));
  // Empty texts with and without storage are equal.
  StringContCell d;
  StringList list = AbMissingEmpty();
  delete list[2];
  list[2] = new DynamicString<char>;
  d.Assign(list);
  EXPECT_TRUE(d.IsEqual(a));

  // ProcessObj takes only its kind.
  StringContCell e;
  ContVec2DCell other;
  e.ProcessObj(&other);
  EXPECT_EQ(e.Count(), 0);
  e.ProcessObj(&a);
  EXPECT_TRUE(e.IsEqual(a));
  // Assigning its own list changes nothing.
  e.Assign(e.list);
  // Emptying the list before copying from it would have lost the three entries, as source and
  // target are the same list here.
  EXPECT_TRUE(e.IsEqual(a));
}

TEST(StringList, AppendCopiesGrowsOnceAndCopiesDeep) {
  StringList list;
  list.Append(new DynamicString<char>("x"));
  const StringList other = AbMissingEmpty();
  ASSERT_TRUE(list.AppendCopies(other));
  EXPECT_EQ(list.GetCount(), 4);
  // One entry plus three copies gives exactly 4, so room is made once for the whole batch. Entry i
  // of other lands at index 1 + i.
  EXPECT_EQ(list.GetCapacity(), 4);
  EXPECT_STREQ(list[1]->GetText(), "ab");
  EXPECT_NE(list[1], other[0]);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list[3]->GetCount(), 1);  // a copy of all bytes, the zero included

  MemBlock block;
  MemWriter writer(&block);
  ASSERT_TRUE(WriteStringList(list, writer));
  MemReader reader(&block);
  StringList back;
  ASSERT_TRUE(ReadStringList(back, reader, 0.0));
  EXPECT_EQ(back.GetCount(), 4);
  EXPECT_STREQ(back[0]->GetText(), "x");
}

TEST(ContVecCells, TwoPointsWrite54Bytes) {
  ContVec3DCell cell;
  Container<Vec3DCell> points;
  points.Append(new Vec3DCell(Vec3<double>{1, 2, 3}));
  points.Append(new Vec3DCell(Vec3<double>{4, 5, 6}));
  cell.Set(points);
  const std::vector<std::uint8_t> bytes = WriteCell(cell);
  // 4 bytes of count plus two entries of 1 presence byte and three 8-byte doubles: 4 + 2 * 25 =
  // 54.
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(bytes, StreamBytes().I32(2).U8(1).F64(1).F64(2).F64(3).U8(1).F64(4).F64(5).F64(6).data);
  ContVec3DCell back;
  ASSERT_TRUE(ReadBody(back, bytes));
  EXPECT_TRUE(back.IsEqual(cell));
}

TEST(ContVecCells, MissingEntriesAndNewItemDefaults) {
  // Entry 0 missing, entry 1 present (any non-zero byte).
  const std::vector<std::uint8_t> bytes =
      StreamBytes().I32(2).U8(0).U8(9).F64(1).F64(2).F64(3).F64(4).data;
  ContVec4DCell cell;
  ASSERT_TRUE(ReadBody(cell, bytes));
  ASSERT_EQ(cell.items.GetCount(), 2);
  EXPECT_EQ(cell.items[0], nullptr);
  ASSERT_NE(cell.items[1], nullptr);
  EXPECT_EQ(cell.items[1]->value.w, 4.0);
  // Six bytes print as 17 characters, 12 digits and 5 spaces. The presence byte 9 that was read is
  // written back as 01.
  EXPECT_EQ(Hex(WriteCell(cell)).substr(0, 17), "02 00 00 00 00 01");

  // A cut item stays, holding the new item's default beyond the cut.
  ContVec4DCell cut;
  EXPECT_FALSE(ReadBody(cut, StreamBytes().I32(1).U8(1).F64(5).data));
  ASSERT_EQ(cut.items.GetCount(), 1);
  EXPECT_EQ(cut.items[0]->value.x, 5.0);
  EXPECT_EQ(cut.items[0]->value.w, 1.0);

  // Missing equals only missing.
  ContVec4DCell other;
  other.CopyFrom(cell);
  EXPECT_TRUE(other.IsEqual(cell));
  // This slot held null, so there is nothing to delete first. Equality is then asked both ways,
  // since the null may be on either side.
  other.items[0] = new Vec4DCell;
  EXPECT_FALSE(other.IsEqual(cell));
  EXPECT_FALSE(cell.IsEqual(other));
}

TEST(ContVecCells, BadCountsFailBeforeAnyEntry) {
  ContVec2FCell cell;
  Container<Vec2FCell> one;
  one.Append(new Vec2FCell);
  cell.Set(one);
  EXPECT_FALSE(ReadBody(cell, StreamBytes().I32(5).U8(1).U8(0).U8(0).data));
  // The item set above is gone although the read failed. The two reads below start from an empty
  // cell and show just that nothing is added.
  EXPECT_EQ(cell.items.GetCount(), 0);
  EXPECT_FALSE(ReadBody(cell, StreamBytes().I32(-3).data));
  EXPECT_FALSE(ReadBody(cell, StreamBytes().U8(1).data));
  EXPECT_EQ(cell.items.GetCount(), 0);
}

TEST(ContVecCells, CopiesAreIndependentClonesOfTheirClass) {
  ContVec2DCell a;
  Container<Vec2DCell> points;
  points.Append(new Vec2DCell(Vec2<double>{1, 2}));
  points.Append(nullptr);
  a.Set(points);
  ContVec2DCell b;
  b.CopyFrom(a);
  ASSERT_EQ(b.items.GetCount(), 2);
  EXPECT_NE(b.items[0], a.items[0]);
  b.items[0]->value.x = 9;
  EXPECT_EQ(a.items[0]->value.x, 1.0);
  EXPECT_EQ(b.items[1], nullptr);
  EXPECT_EQ(b.items.GetCapacity(), 2);

  // Items of a class of their own keep it when the registry makes it, and
  // become plain items when it does not.
  ContVec3DCell c;
  Container<Vec3DCell> mixed;
  mixed.Append(new MadeVec3DCell);
  mixed.Append(new SubVec3DCell);
  mixed[0]->value.z = 3;
  mixed[1]->value.z = 4;
  c.Set(mixed);
  EXPECT_EQ(c.items[0]->ClassId(), MadeVec3DCell::kClassId);
  EXPECT_EQ(c.items[1]->ClassId(), Vec3DCell::kClassId);
  // The value survives both ways: an item that falls back to the plain class still carries its z.
  EXPECT_EQ(c.items[0]->value.z, 3.0);
  EXPECT_EQ(c.items[1]->value.z, 4.0);

  // ProcessObj takes only its kind.
  ContVec2DCell d;
  ContVec2FCell f;
  d.ProcessObj(&f);
  EXPECT_EQ(d.items.GetCount(), 0);
  d.ProcessObj(&a);
  EXPECT_TRUE(d.IsEqual(a));
  d.Reset();
  EXPECT_EQ(d.items.GetCount(), 0);
}

TEST(ContVecCells, OrderMatters) {
  Container<Vec4DCell> p;
  p.Append(new Vec4DCell(Vec4<double>{1, 0, 0, 1}));
  p.Append(new Vec4DCell(Vec4<double>{0, 1, 0, 1}));
  Container<Vec4DCell> q;
  q.Append(new Vec4DCell(Vec4<double>{0, 1, 0, 1}));
  q.Append(new Vec4DCell(Vec4<double>{1, 0, 0, 1}));
  ContVec4DCell a;
  ContVec4DCell b;
  a.Set(p);
  b.Set(q);
  EXPECT_FALSE(a.IsEqual(b));
  // Set replaces the two items b already had; adding to them would give four and the cells would
  // differ.
  b.Set(p);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(ContVec3DCell()));
}

}  // namespace
