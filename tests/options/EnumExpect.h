#pragma once
// The check every enumeration class goes through: registered under its name
// below EnumICell with no since-version, made by id holding -1 with its item
// count and no text, one value address, a clone that keeps a value outside
// the items, and stored values (inside the items or not) written as four
// bytes that read back unchanged; three bytes are not a value.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/EnumICell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"

struct EnumRow {
  const char* name;
  std::int32_t count;
};

inline void ExpectEnumClass(const EnumRow& row) {
  const char* name = row.name;
  const std::int32_t count = row.count;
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
  EXPECT_EQ(made->SinceVersion(), 0.0) << name;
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

  for (std::int32_t v : {0, 7, -1, INT_MIN, count}) {
    *e.ValuePtr() = v;
    const std::vector<std::uint8_t> bytes = WriteCell(e);
    EXPECT_EQ(Hex(bytes), Hex(StreamBytes().I32(v).data)) << name << " " << v;
    std::unique_ptr<Cell> back(ClassRegistry::Create(id));
    ASSERT_TRUE(ReadCell(*back, bytes, 2027.0)) << name;
    EXPECT_EQ(static_cast<EnumICell&>(*back).Get(), v) << name << " " << v;
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 3);
    EXPECT_FALSE(ReadCell(*back, cut, 2027.0)) << name;
  }
}
