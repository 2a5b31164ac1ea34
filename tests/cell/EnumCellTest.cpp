// The enumeration cells: made by id with no item, streamed as one int32,
// equal by class only.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "cell/CellEnums.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"

namespace {

TEST(EnumICell, RegistryStreamAndEquality) {
  EXPECT_EQ(EnumICell::kClassId, TestCrc64We("EnumICell"));
  EXPECT_EQ(ec_FreezeDelete::kClassId, TestCrc64We("ec_FreezeDelete"));
  const ClassEntry* e = ClassRegistry::Find(ec_FreezeDelete::kClassId);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, EnumICell::kClassId);
  ASSERT_NE(ClassRegistry::Find(EnumICell::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Find(EnumICell::kClassId)->parentId, Cell::kClassId);
  // The base class is registered so that others can name it as parent, but Create gives null for
  // it.
  EXPECT_EQ(ClassRegistry::Create(EnumICell::kClassId), nullptr);

  std::unique_ptr<Cell> made(ClassRegistry::Create(ec_FreezeDelete::kClassId));
  ASSERT_NE(made, nullptr);
  auto& mode = static_cast<ec_FreezeDelete&>(*made);
  EXPECT_EQ(mode.Get(), -1);
  EXPECT_EQ(mode.ItemCount(), 2);
  EXPECT_EQ(mode.DisplayText(), nullptr);
  mode.Set(1);
  EXPECT_EQ(WriteCell(mode), StreamBytes().I32(1).data);
  std::unique_ptr<Cell> clone(CloneCell(&mode));
  ASSERT_NE(clone, nullptr);
  // The value is compared through Get, because IsEqual would accept a clone that had lost it.
  EXPECT_EQ(static_cast<ec_FreezeDelete&>(*clone).Get(), 1);

  ec_FreezeDelete zero(0);
  // The cells hold 0 and 1 and are still equal, as the value plays no part.
  EXPECT_TRUE(zero.IsEqual(mode));
  MemBlock block;
  FillBlock(block, StreamBytes().I32(7).data);
  MemReader reader(&block);
  ASSERT_TRUE(zero.Read(reader, 2027));
  // Read stores the number as it comes: 7 stays 7 although there are two items, where Set would
  // have wrapped it to 1.
  EXPECT_EQ(zero.Get(), 7);
  // The block held a single int32, so nothing is left for a second read.
  EXPECT_FALSE(zero.Read(reader, 2027));
}

TEST(EnumICell, SetWrapsOnceWithoutOverflow) {
  struct Case {
    std::int32_t v;
    std::int32_t stored;
  };
  // ec_UcsType has four items, ec_FreezeDelete two. Values near the int32
  // limits come from host parameters; v + count must not overflow.
  const Case ucs[] = {{-1, 3},  {4, 0},       {5, 1},           {2, 2},       {-4, 0},
                      {-5, -1}, {INT_MAX, 3}, {INT_MAX - 1, 2}, {INT_MIN, 0}, {INT_MIN + 1, -3}};
  // The stored values match the remainder of v + count divided by count, with the sign C++ gives
  // it. For four items, 5 gives 9 % 4 = 1 and -1 gives 3, but -5 gives -1 % 4 = -1, so a value
  // below -count can stay negative. INT_MAX + 4 would not fit an int32, yet the result must still
  // be 3.
  for (const Case& c : ucs) {
    ec_UcsType type;
    type.Set(c.v);
    EXPECT_EQ(type.Get(), c.stored) << c.v;
  }
  const Case freeze[] = {{-1, 1}, {2, 0}, {3, 1}, {-3, -1}, {INT_MAX, 1}, {INT_MIN, 0}};
  for (const Case& c : freeze) {
    ec_FreezeDelete mode;
    mode.Set(c.v);
    EXPECT_EQ(mode.Get(), c.stored) << c.v;
  }
}

TEST(EnumICell, UcsTypeIsMadeByIdWithNoItem) {
  EXPECT_EQ(ec_UcsType::kClassId, TestCrc64We("ec_UcsType"));
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("ec_UcsType"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("EnumICell"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("ec_UcsType")));
  ASSERT_NE(made, nullptr);
  auto& type = static_cast<EnumICell&>(*made);
  EXPECT_EQ(type.Get(), -1);
  EXPECT_EQ(type.ItemCount(), 4);
  EXPECT_EQ(type.DisplayText(), nullptr);
  *type.ValuePtr() = 9;
  // Writing through ValuePtr goes past the wrapping in Set, so 9 stays although there are four
  // items.
  EXPECT_EQ(*type.ConstValuePtr(), 9);
  EXPECT_EQ(type.DataPtr(), static_cast<void*>(type.ValuePtr()));
}

// The select mode lives here for the input event; the store's "RmbSel"
// reads the same class by the same id.
TEST(EnumICell, MouseSelectIsMadeByItsNameIdWithThreeItems) {
  EXPECT_EQ(e_MouseSelect::kClassId, TestCrc64We("e_MouseSelect"));
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("e_MouseSelect"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("EnumICell"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(e_MouseSelect::kClassId));
  ASSERT_NE(made, nullptr);
  // The count is asked through the base class, so it must come from the class that the registry
  // made.
  EXPECT_EQ(static_cast<EnumICell&>(*made).ItemCount(), 3);
}

}  // namespace
