#pragma once
// The check every enumeration class goes through: found in the registry under
// EnumICell by the id of its name, made by that id holding no item, with its
// item count and no text; one value address; a clone keeps even a value
// outside the items.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "cell/ClassRegistry.h"
#include "cell/EnumICell.h"
#include "cell/TestCrc.h"

struct EnumRow {
  const char* name;
  std::int32_t count;
};

inline void ExpectEnumMadeByClassId(const EnumRow& row) {
  const std::uint64_t enumId = TestCrc64We("EnumICell");
  const std::uint64_t id = TestCrc64We(row.name);
  const ClassEntry* entry = ClassRegistry::Find(id);
  ASSERT_NE(entry, nullptr) << row.name;
  EXPECT_EQ(entry->parentId, enumId) << row.name;
  EXPECT_STREQ(entry->name(), row.name);
  std::unique_ptr<Cell> made(ClassRegistry::Create(id));
  ASSERT_NE(made, nullptr) << row.name;
  EXPECT_EQ(made->ClassId(), id) << row.name;
  EXPECT_EQ(made->ParentClassId(), enumId) << row.name;
  EXPECT_STREQ(made->ClassName(), row.name);
  EXPECT_EQ(made->SinceVersion(), 0.0) << row.name;
  auto& e = static_cast<EnumICell&>(*made);
  EXPECT_EQ(e.Get(), -1) << row.name;
  EXPECT_EQ(e.ItemCount(), row.count) << row.name;
  EXPECT_EQ(e.DisplayText(), nullptr) << row.name;
  // The three value addresses are one.
  EXPECT_EQ(e.ValuePtr(), e.ConstValuePtr()) << row.name;
  EXPECT_EQ(static_cast<void*>(e.ValuePtr()), e.DataPtr()) << row.name;
  // A clone takes the value unchanged, even one outside the items.
  *e.ValuePtr() = row.count + 5;
  std::unique_ptr<Cell> clone(CloneCell(made.get()));
  ASSERT_NE(clone, nullptr) << row.name;
  EXPECT_EQ(static_cast<EnumICell&>(*clone).Get(), row.count + 5) << row.name;
}
