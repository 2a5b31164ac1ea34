// The enumeration cells: made by id with no item, streamed as one int32,
// equal by class only.
#include <gtest/gtest.h>

#include <memory>

#include "cell/EnumICell.h"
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
  EXPECT_EQ(static_cast<ec_FreezeDelete&>(*clone).Get(), 1);

  ec_FreezeDelete zero(0);
  EXPECT_TRUE(zero.IsEqual(mode));
  MemBlock block;
  FillBlock(block, StreamBytes().I32(7).data);
  MemReader reader(&block);
  ASSERT_TRUE(zero.Read(reader, 2027));
  EXPECT_EQ(zero.Get(), 7);
  EXPECT_FALSE(zero.Read(reader, 2027));
}

}  // namespace
