/*
 * Exercises TagPathCell through its stream body, equality, copying and failed reads. Paths are
 * built from heap items, written out by WriteCell, compared with a layout spelled out in
 * StreamBytes, and read back through ReadBody. Items compare their class ids by ancestry, so the
 * results depend on the registry that main.cpp fills before the tests run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cell/CellBody.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/TagPathCell.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"

namespace {

// Returns a heap item that the tests append to a path and do not delete themselves.
TagPathItem* Item(std::uint64_t classId, std::int32_t index, std::uint64_t key) {
  auto* item = new TagPathItem;
  item->classId = classId;
  item->index.index = index;
  item->key = key;
  return item;
}

TEST(TagPathCell, IdentityAndFactory) {
  EXPECT_EQ(TagPathCell::kClassId, TestCrc64We("TagPathCell"));
  const ClassEntry* entry = ClassRegistry::Find(TagPathCell::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, Cell::kClassId);
  std::unique_ptr<Cell> made(ClassRegistry::Create(TagPathCell::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->ClassName(), "TagPathCell");
  EXPECT_EQ(static_cast<TagPathCell&>(*made).path.items.GetCount(), 0);
  TagPathItem fresh;
  EXPECT_EQ(fresh.classId, 0u);
  EXPECT_EQ(fresh.index.index, -1);
  EXPECT_EQ(fresh.key, 0u);
}

TEST(TagPathCell, BodiesByteForByte) {
  TagPathCell empty;
  // Two int32 zeros: the character count of the name, then the item count.
  EXPECT_EQ(Hex(WriteCell(empty)), "00 00 00 00 00 00 00 00");

  TagPathCell cell;
  // 0xE9 is negative as a signed char, so the stream holds it sign-extended, as E9 FF.
  cell.path.name.Set("p\xE9");
  cell.path.items.Append(nullptr);
  cell.path.items.Append(Item(0x1122334455667788, 5, 0xAABBCCDDEEFF0011));
  StreamBytes expected;
  // Each slot starts with a byte, 0 for null and 1 for an item; only an item is followed by class
  // id, index and key.
  expected.Text("p\xE9").I32(2).U8(0).U8(1).U64(0x1122334455667788).I32(5).U64(0xAABBCCDDEEFF0011);
  const std::vector<std::uint8_t> bytes = WriteCell(cell);
  EXPECT_EQ(Hex(bytes), Hex(expected.data));
  // Name count 4, two characters 4, item count 4, null slot 1, item flag 1, item 8 + 4 + 8 = 20:
  // 34 bytes.
  EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 1 + 1 + 20);

  TagPathCell back;
  ASSERT_TRUE(ReadBody(back, bytes));
  EXPECT_STREQ(back.path.name.GetText(), "p\xE9");
  ASSERT_EQ(back.path.items.GetCount(), 2);
  EXPECT_EQ(back.path.items[0], nullptr);
  EXPECT_EQ(back.path.items[1]->index.index, 5);
  EXPECT_EQ(back.path.items[1]->key, 0xAABBCCDDEEFF0011u);
  EXPECT_TRUE(back.IsEqual(cell));
  EXPECT_EQ(WriteCell(back), bytes);
}

TEST(TagPathCell, EqualityByKindIndexAndKeyNotName) {
  TagPathCell a;
  TagPathCell b;
  a.path.items.Append(Item(FlatCell::kClassId, 1, 7));
  b.path.items.Append(Item(HCell::kClassId, 1, 7));  // an ancestor
  // FlatCell derives from HCell, and ids match when one class descends from the other, whichever
  // side it is on.
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_TRUE(b.IsEqual(a));
  a.path.name.Set("one");
  b.path.name.Set("two");
  EXPECT_TRUE(a.IsEqual(b));

  struct Case {
    const char* what;
    std::uint64_t classId;
    std::int32_t index;
    std::uint64_t key;
  };
  // Each row changes one field of a's item (FlatCell, 1, 7). NestedCell shares the parent HCell,
  // but neither class is an ancestor of the other.
  const Case differ[] = {
      {"unrelated class", IntCell::kClassId, 1, 7}, {"sibling class", NestedCell::kClassId, 1, 7},
      {"index", FlatCell::kClassId, 2, 7},          {"key", FlatCell::kClassId, 1, 8},
      {"unregistered class", 0x1234, 1, 7},
  };
  for (const Case& c : differ) {
    SCOPED_TRACE(c.what);
    TagPathCell d;
    d.path.items.Append(Item(c.classId, c.index, c.key));
    EXPECT_FALSE(a.IsEqual(d));
    EXPECT_FALSE(d.IsEqual(a));
  }
  // Null slots equal only null slots; counts must match.
  TagPathCell n1;
  TagPathCell n2;
  n1.path.items.Append(nullptr);
  n2.path.items.Append(nullptr);
  EXPECT_TRUE(n1.IsEqual(n2));
  EXPECT_FALSE(n1.IsEqual(a));
  EXPECT_FALSE(a.IsEqual(n1));
  n2.path.items.Append(nullptr);
  EXPECT_FALSE(n1.IsEqual(n2));
  // An unregistered stored id equals itself.
  TagPathCell u1;
  TagPathCell u2;
  u1.path.items.Append(Item(0x1234, 0, 0));
  u2.path.items.Append(Item(0x1234, 0, 0));
  EXPECT_TRUE(u1.IsEqual(u2));
  EXPECT_FALSE(a.IsEqual(IntCell()));
}

TEST(TagPathCell, CopiesAreDeepAndResetKeepsTheName) {
  TagPathCell a;
  a.path.name.Set("name");
  a.path.items.Append(Item(HCell::kClassId, 3, 4));
  a.path.items.Append(nullptr);
  TagPathCell b;
  b.path.name.Set("other");
  b.path.items.Append(Item(1, 1, 1));
  b.ProcessObj(&a);
  ASSERT_EQ(b.path.items.GetCount(), 2);
  EXPECT_NE(b.path.items[0], a.path.items[0]);
  EXPECT_NE(&b.path.items[0]->index.master, &a.path.items[0]->index.master);
  EXPECT_EQ(b.path.items[1], nullptr);
  EXPECT_STREQ(b.path.name.GetText(), "name");
  // The source's two slots replace b's earlier item, with no spare capacity.
  EXPECT_EQ(b.path.items.GetCapacity(), 2);
  b.path.items[0]->index.index = 9;
  EXPECT_EQ(a.path.items[0]->index.index, 3);

  // An empty source name empties the name; other kinds are ignored.
  TagPathCell c;
  c.path.name.Set("kept?");
  TagPathCell emptyName;
  c.CopyFrom(emptyName);
  EXPECT_TRUE(c.path.name.IsEmpty());
  IntCell i;
  a.ProcessObj(&i);
  EXPECT_EQ(a.path.items.GetCount(), 2);

  a.Reset();
  EXPECT_EQ(a.path.items.GetCount(), 0);
  EXPECT_STREQ(a.path.name.GetText(), "name");
  TagPath p;
  p.items.Append(Item(5, 6, 7));
  a.Set(p);
  EXPECT_EQ(a.path.items[0]->key, 7u);
}

// itemsAfter shows how far the read got: 1 means the earlier item survived because the name failed
// first, 0 that the items were dropped before a count was accepted, 2 that both slots existed when
// the bytes ran out.
TEST(TagPathCell, BadBodiesFail) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int itemsAfter;
  };
  // The 50 zero bytes would read as null slots, so finding no items afterwards shows that the
  // count is refused before any slot is read.
  std::vector<std::uint8_t> count1000 = StreamBytes().I32(0).I32(1000).data;
  count1000.resize(count1000.size() + 50);
  const Case cases[] = {
      {"count 1000, 50 bytes left", count1000, 0},
      {"negative count", StreamBytes().I32(0).I32(-1).data, 0},
      {"short count", StreamBytes().I32(0).U8(1).data, 0},
      {"bad name", StreamBytes().I32(-1).data, 1},  // items are read after the name
      {"name longer than the rest", StreamBytes().I32(9).U8(0).data, 1},
      {"cut inside an item", StreamBytes().I32(0).I32(2).U8(0).U8(1).U64(5).I32(1).data, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TagPathCell cell;
    cell.path.items.Append(Item(1, 1, 1));
    EXPECT_FALSE(ReadBody(cell, c.bytes));
    EXPECT_EQ(cell.path.items.GetCount(), c.itemsAfter);
  }
  // The item cut before its key keeps the fields read whole.
  TagPathCell cell;
  ASSERT_FALSE(ReadBody(cell, StreamBytes().I32(0).I32(1).U8(1).U64(5).I32(3).U8(0xFF).data));
  ASSERT_EQ(cell.path.items.GetCount(), 1);
  EXPECT_EQ(cell.path.items[0]->classId, 5u);
  EXPECT_EQ(cell.path.items[0]->index.index, 3);
  // One byte of the eight is present, and the key keeps its default instead of taking 0xFF.
  EXPECT_EQ(cell.path.items[0]->key, 0u);
}

}  // namespace
