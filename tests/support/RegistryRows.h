#pragma once
// Registry entries checked against ids typed by hand: each row's name, its
// parent, and the class its factory makes (the row's own id, or madeId for
// entries made by id only as a base cell).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "cell/Cell.h"
#include "cell/ClassRegistry.h"

struct RegistryRow {
  const char* name;
  std::uint64_t id;
  std::uint64_t parent;
};

inline void ExpectRegistryRows(std::initializer_list<RegistryRow> rows, std::uint64_t madeId = 0) {
  for (const RegistryRow& row : rows) {
    const ClassEntry* e = ClassRegistry::Find(row.id);
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_STREQ(e->name(), row.name);
    EXPECT_EQ(e->parentId, row.parent) << row.name;
    std::unique_ptr<Cell> made(ClassRegistry::Create(row.id));
    ASSERT_NE(made, nullptr) << row.name;
    EXPECT_EQ(made->ClassId(), madeId != 0 ? madeId : row.id) << row.name;
  }
}
