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
#include <span>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/OsSys.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"

enum class Kind { kInt, kDbl, kDist, kEnum, kBlock };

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
