#pragma once
// The check every enumeration class goes through: registered under its name
// below EnumICell, made by id holding -1 with its item count and no text,
// one value address, and a clone that keeps a value outside the items.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "cell/ClassRegistry.h"
#include "cell/EnumICell.h"
#include "cell/TestCrc.h"

inline void ExpectEnumClass(const char* name, std::int32_t count) {
  const std::uint64_t enumId = TestCrc64We("EnumICell");
  const std::uint64_t id = TestCrc64We(name);
  const ClassEntry* entry = ClassRegistry::Find(id);
  ASSERT_NE(entry, nullptr) << name;
  EXPECT_EQ(entry->parentId, enumId) << name;
  EXPECT_STREQ(entry->name(), name);
  std::unique_ptr<Cell> made(ClassRegistry::Create(id));
  ASSERT_NE(made, nullptr) << name;
  EXPECT_EQ(made->ClassId(), id) << name;
  EXPECT_EQ(made->ParentClassId(), enumId) << name;
  EXPECT_STREQ(made->ClassName(), name);
  auto& e = static_cast<EnumICell&>(*made);
  EXPECT_EQ(e.Get(), -1) << name;
  EXPECT_EQ(e.ItemCount(), count) << name;
  EXPECT_EQ(e.DisplayText(), nullptr) << name;
  // The three value addresses are one.
  EXPECT_EQ(e.ValuePtr(), e.ConstValuePtr()) << name;
  EXPECT_EQ(static_cast<void*>(e.ValuePtr()), e.DataPtr()) << name;
  // A clone takes the value unchanged, even one outside the items.
  *e.ValuePtr() = count + 5;
  std::unique_ptr<Cell> clone(CloneCell(made.get()));
  ASSERT_NE(clone, nullptr) << name;
  EXPECT_EQ(static_cast<EnumICell&>(*clone).Get(), count + 5) << name;
}
