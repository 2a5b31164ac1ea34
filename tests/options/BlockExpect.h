#pragma once
// Expected member lists of option blocks, typed in by hand from the blocks'
// documented tables, and the checks that walk a block against such a list:
// names and value classes by position, defaults bit for bit, enumeration item
// counts, nested blocks, and member-wise value comparison (IsEqual of an
// enumeration ignores its value, so block equality cannot show a lost
// choice).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/OsSys.h"
#include "cell/StreamBytes.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"

enum class Kind { kInt, kBool, kDbl, kDist, kEnum, kBlock };

struct Expect {
  const char* name;
  const char* valueClass;
  Kind kind;
  double value;                      // an int, a double, metres for a distance, an item
  std::int32_t items = 0;            // an enumeration's item count
  std::span<const Expect> nested{};  // a nested block's members
  bool silent = false;
};

struct BlockRow {
  const char* name;
  double since;
  std::span<const Expect> members;
};

inline std::uint64_t Bits(double d) {
  return std::bit_cast<std::uint64_t>(d);
}

inline const Cell* ValueAt(const HCell& block, std::int32_t i) {
  const Tag* tag = block.GetPersistentMember(i);
  return tag != nullptr ? tag->GetValue() : nullptr;
}

inline Cell* EditAt(HCell& block, std::int32_t i) {
  Tag* tag = block.GetPersistentMember(i);
  return tag != nullptr ? tag->GetValue() : nullptr;
}

// Names, value classes, silent flags and defaults of block against rows,
// nested blocks included (at the unit scale in place).
inline void ExpectDefaults(const HCell& block, std::span<const Expect> rows,
                           const std::string& where) {
  ASSERT_EQ(block.GetMemberCount(), static_cast<std::int32_t>(rows.size())) << where;
  const double scale = GetOsSys().UnitScale();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expect& e = rows[i];
    const std::string at = where + "." + e.name;
    const Tag* tag = block.GetPersistentMember(static_cast<std::int32_t>(i));
    ASSERT_NE(tag, nullptr) << at;
    EXPECT_STREQ(tag->GetName().GetText(), e.name) << where << " #" << i;
    EXPECT_EQ(tag->IsSilent(), e.silent) << at;
    const Cell* v = tag->GetValue();
    ASSERT_NE(v, nullptr) << at;
    ASSERT_EQ(v->ClassId(), TestCrc64We(e.valueClass)) << at;
    switch (e.kind) {
      case Kind::kInt:
        EXPECT_EQ(static_cast<const IntCell*>(v)->value, static_cast<std::int32_t>(e.value)) << at;
        break;
      case Kind::kBool:
        EXPECT_EQ(static_cast<const BoolCell*>(v)->value, e.value != 0) << at;
        break;
      case Kind::kDbl:
        EXPECT_EQ(Bits(static_cast<const DblCell*>(v)->value), Bits(e.value)) << at;
        break;
      case Kind::kDist:
        EXPECT_EQ(Bits(static_cast<const DblCell*>(v)->value), Bits(e.value / scale)) << at;
        break;
      case Kind::kEnum: {
        const auto* c = static_cast<const EnumICell*>(v);
        EXPECT_EQ(c->ItemCount(), e.items) << at;
        EXPECT_EQ(c->Get(), static_cast<std::int32_t>(e.value)) << at;
        break;
      }
      case Kind::kBlock: {
        ASSERT_TRUE(ClassRegistry::IsKindOf(v->ClassId(), HCell::kClassId)) << at;
        const auto* nested = static_cast<const HCell*>(v);
        EXPECT_EQ(nested->GetParent(), tag) << at;
        ExpectDefaults(*nested, e.nested, at);
        break;
      }
    }
  }
}

// Sets every member, nested ones included, to a value other than its default;
// enumerations through ValuePtr.
inline void Spoil(HCell& block, std::span<const Expect> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expect& e = rows[i];
    Cell* v = EditAt(block, static_cast<std::int32_t>(i));
    ASSERT_NE(v, nullptr) << e.name;
    switch (e.kind) {
      case Kind::kInt:
        static_cast<IntCell*>(v)->value = static_cast<std::int32_t>(e.value) + 3;
        break;
      case Kind::kBool:
        static_cast<BoolCell*>(v)->value = e.value == 0;
        break;
      case Kind::kDbl:
      case Kind::kDist:
        static_cast<DblCell*>(v)->value += 0.5;
        break;
      case Kind::kEnum:
        *static_cast<EnumICell*>(v)->ValuePtr() =
            (static_cast<std::int32_t>(e.value) + 1) % e.items;
        break;
      case Kind::kBlock:
        Spoil(*static_cast<HCell*>(v), e.nested);
        break;
    }
  }
}

// Member values of a and b compared one by one, nested blocks included.
inline void ExpectSameValues(const HCell& a, const HCell& b, std::span<const Expect> rows,
                             const std::string& where) {
  ASSERT_EQ(a.GetMemberCount(), b.GetMemberCount()) << where;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expect& e = rows[i];
    const std::string at = where + "." + e.name;
    const Cell* va = ValueAt(a, static_cast<std::int32_t>(i));
    const Cell* vb = ValueAt(b, static_cast<std::int32_t>(i));
    ASSERT_TRUE(va != nullptr && vb != nullptr) << at;
    ASSERT_EQ(va->ClassId(), vb->ClassId()) << at;
    switch (e.kind) {
      case Kind::kInt:
        EXPECT_EQ(static_cast<const IntCell*>(va)->value, static_cast<const IntCell*>(vb)->value)
            << at;
        break;
      case Kind::kBool:
        EXPECT_EQ(static_cast<const BoolCell*>(va)->value, static_cast<const BoolCell*>(vb)->value)
            << at;
        break;
      case Kind::kDbl:
      case Kind::kDist:
        EXPECT_EQ(Bits(static_cast<const DblCell*>(va)->value),
                  Bits(static_cast<const DblCell*>(vb)->value))
            << at;
        break;
      case Kind::kEnum:
        EXPECT_EQ(static_cast<const EnumICell*>(va)->Get(),
                  static_cast<const EnumICell*>(vb)->Get())
            << at;
        break;
      case Kind::kBlock:
        ExpectSameValues(*static_cast<const HCell*>(va), *static_cast<const HCell*>(vb), e.nested,
                         at);
        break;
    }
  }
}

// Every tag of a block and of the blocks nested in it.
inline void CollectTags(const HCell& block, std::vector<const Tag*>& tags) {
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Tag* tag = block.GetPersistentMember(i);
    if (tag == nullptr) continue;
    tags.push_back(tag);
    const Cell* value = tag->GetValue();
    if (value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      CollectTags(static_cast<const HCell&>(*value), tags);
  }
}

// Whether block and every tag below it report changed (true) or none does.
inline void ExpectAllChanged(const HCell& block, bool changed, const std::string& where) {
  EXPECT_EQ(block.IsChanged(), changed) << where;
  std::vector<const Tag*> tags;
  CollectTags(block, tags);
  for (const Tag* tag : tags)
    EXPECT_EQ(tag->IsChanged(), changed) << where << "." << tag->GetName().GetText();
}

// A block made by class id through the registry; null when the id names no
// kind of HCell.
inline std::unique_ptr<HCell> MakeBlock(const char* name) {
  Cell* made = ClassRegistry::Create(TestCrc64We(name));
  if (made != nullptr && !ClassRegistry::IsKindOf(made->ClassId(), HCell::kClassId)) {
    delete made;
    return nullptr;
  }
  return std::unique_ptr<HCell>(static_cast<HCell*>(made));
}

// The checks every block's row goes through.

// Made by class id: identity, defaults, changed when new and clear after the
// first clear.
inline void ExpectMadeByClassId(const BlockRow& row) {
  std::unique_ptr<HCell> block = MakeBlock(row.name);
  ASSERT_NE(block, nullptr) << row.name;
  EXPECT_STREQ(block->ClassName(), row.name);
  EXPECT_EQ(block->ClassId(), TestCrc64We(row.name)) << row.name;
  EXPECT_EQ(block->ParentClassId(), TestCrc64We("HCell")) << row.name;
  EXPECT_EQ(block->SinceVersion(), row.since) << row.name;
  EXPECT_FALSE(block->HasParentLink()) << row.name;
  ExpectDefaults(*block, row.members, row.name);
  ExpectAllChanged(*block, true, row.name);
  block->ClearChangedRec();
  ExpectAllChanged(*block, false, row.name);
}

// Every member off its default, then reset: every default back and every
// member marked (a nested block's tag through its block's changes).
inline void ExpectResetRestoresDefaults(const BlockRow& row) {
  std::unique_ptr<HCell> block = MakeBlock(row.name);
  ASSERT_NE(block, nullptr) << row.name;
  Spoil(*block, row.members);
  block->ClearChangedRec();
  ExpectAllChanged(*block, false, row.name);
  block->ResetDefaults();
  ExpectDefaults(*block, row.members, row.name);
  ExpectAllChanged(*block, true, row.name);
}

// Written with every member off its default and read into a new block at the
// current and an older version, from large and small chunks: every value
// back, everything changed, the same bytes written again.
inline void ExpectStreamKeepsValues(const BlockRow& row) {
  std::unique_ptr<HCell> source = MakeBlock(row.name);
  ASSERT_NE(source, nullptr) << row.name;
  Spoil(*source, row.members);
  const std::vector<std::uint8_t> bytes = WriteCell(*source);
  for (double version : {2027.0, 2026.0}) {
    for (std::uint64_t chunk : {std::uint64_t{1024}, std::uint64_t{5}}) {
      const std::string where =
          std::string(row.name) + " " + std::to_string(version) + " " + std::to_string(chunk);
      std::unique_ptr<HCell> back = MakeBlock(row.name);
      back->ClearChangedRec();
      ASSERT_TRUE(ReadCell(*back, bytes, version, chunk)) << where;
      ExpectSameValues(*source, *back, row.members, where);
      ExpectAllChanged(*back, true, where);
      EXPECT_EQ(WriteCell(*back), bytes) << where;
    }
  }
}

// An enumeration member at position at holding a value outside its items
// keeps it through writing and reading at both versions; a reset brings the
// defaults back.
inline void ExpectStoredItemKept(const BlockRow& row, std::int32_t at, std::int32_t value) {
  const std::string what = std::string(row.name) + " " + std::to_string(value);
  std::unique_ptr<HCell> source = MakeBlock(row.name);
  ASSERT_NE(source, nullptr) << what;
  auto* e = static_cast<EnumICell*>(EditAt(*source, at));
  *e->ValuePtr() = value;
  EXPECT_FALSE(e->IsItem()) << what;
  const std::vector<std::uint8_t> bytes = WriteCell(*source);
  for (double version : {2027.0, 2026.0}) {
    std::unique_ptr<HCell> back = MakeBlock(row.name);
    ASSERT_TRUE(ReadCell(*back, bytes, version)) << what << " " << version;
    EXPECT_EQ(static_cast<const EnumICell*>(ValueAt(*back, at))->Get(), value) << what;
    ExpectSameValues(*source, *back, row.members, what);
    EXPECT_EQ(WriteCell(*back), bytes) << what << " " << version;
    back->ResetDefaults();
    ExpectDefaults(*back, row.members, what);
  }
}

// Found in the registry as a kind of HCell; a clone of a block off its
// defaults holds the same values, member by member.
inline void ExpectRegisteredAndCloned(const BlockRow& row) {
  const std::uint64_t id = TestCrc64We(row.name);
  ASSERT_NE(ClassRegistry::Find(id), nullptr) << row.name;
  EXPECT_STREQ(ClassRegistry::GetName(id), row.name);
  EXPECT_TRUE(ClassRegistry::IsKindOf(id, HCell::kClassId)) << row.name;
  std::unique_ptr<HCell> source = MakeBlock(row.name);
  Spoil(*source, row.members);
  std::unique_ptr<Cell> clone(CloneCell(source.get()));
  ASSERT_NE(clone, nullptr) << row.name;
  ASSERT_EQ(clone->ClassId(), source->ClassId()) << row.name;
  ExpectSameValues(*source, static_cast<const HCell&>(*clone), row.members, row.name);
}
