#pragma once
// Option blocks: structured cells with a fixed, ordered list of named members,
// each owning a value cell with a built-in default. A block class is a named
// type over OptionBlock<Self, N> and gives its member table as
// Self::Members(); the one generic AddMembers, BuildMembers and ResetDefaults
// below walk that table, and HCell's Read and Write are its stream form.
//
// Members are addressed by position: the tag at list position i is row i of
// the table, and the block keeps a direct reference to it. A block is complete
// from creation on; it and every member tag start out changed. A member whose
// value is itself a block keeps that block linked to its tag, so a change
// inside marks every enclosing tag and block. The nested-block test walks the
// class registry: every value class must be registered before a block is
// built. Blocks are used on one thread.
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"

// How a member's default is stored and reset, by the value class's kind.
// kDouble covers DblCell's kinds: a DistCell's Set takes metres.
enum class MemberKind : std::uint8_t { kInt, kBool, kDouble, kText, kEnum, kBlock };

// Row flags: the double default is the single-precision constant widened to
// double; the member tag (and everything nested below it) is silent; a reset
// keeps the member's value, as it keeps every text.
inline constexpr std::uint32_t kMemberSingle = 1;
inline constexpr std::uint32_t kMemberSilent = 2;
inline constexpr std::uint32_t kMemberKeep = 4;

// One row of a block's member table.
struct OptionMember {
  const char* name;
  std::uint64_t valueClass;
  Cell* (*make)();  // the value class's factory; a block comes complete
  MemberKind kind;
  double number;     // an int, bool, double or item default; metres for a distance
  const char* text;  // a text member's default, else null
  std::uint32_t flags;
};

template <class C>
constexpr MemberKind MemberKindOf() {
  if constexpr (std::is_base_of_v<EnumICell, C>)
    return MemberKind::kEnum;
  else if constexpr (std::is_base_of_v<HCell, C>)
    return MemberKind::kBlock;
  else if constexpr (std::is_base_of_v<StringCell, C>)
    return MemberKind::kText;
  else if constexpr (std::is_base_of_v<DblCell, C>)
    return MemberKind::kDouble;
  else if constexpr (std::is_base_of_v<IntCell, C>)
    return MemberKind::kInt;
  else {
    static_assert(std::is_base_of_v<BoolCell, C>, "no option member holds this value class");
    return MemberKind::kBool;
  }
}

// A member of value class C with its default (unused for a nested block).
template <class C>
constexpr OptionMember Member(const char* name, double value = 0.0, std::uint32_t flags = 0) {
  static_assert(MemberKindOf<C>() != MemberKind::kText, "a text member is a TextMember");
  const double held =
      (flags & kMemberSingle) != 0 ? static_cast<double>(static_cast<float>(value)) : value;
  return OptionMember{name, C::kClassId, &C::New, MemberKindOf<C>(), held, nullptr, flags};
}

constexpr OptionMember TextMember(const char* name, const char* text = "",
                                  std::uint32_t flags = 0) {
  return OptionMember{name, StringCell::kClassId, &StringCell::New, MemberKind::kText, 0.0, text,
                      flags};
}

// Builds the table's members in order at the end of block's member list, tag
// i into refs[i].
void AddTableMembers(HCell& block, std::span<const OptionMember> table, Tag** refs);
// Resets the members named by refs from the last to the first: values set to
// their defaults and their tags marked changed, nested blocks reset in turn
// (their own tag is raised through the block's link only), texts and rows
// flagged kMemberKeep kept.
void ResetTableDefaults(std::span<const OptionMember> table, Tag* const* refs);

template <class Self, std::int32_t N>
class OptionBlock : public HCell {
 public:
  static constexpr std::int32_t kMemberCount = N;
  static Cell* New() { return new Self; }

  OptionBlock() { AddMembers(); }

  // The N members in table order with their defaults; also for a record that
  // builds the same members in place.
  void AddMembers() { AddTableMembers(*this, Self::Members(), refs.data()); }
  void BuildMembers() override {
    if (GetMemberCount() < N) AddMembers();
  }
  void ResetDefaults() override { ResetTableDefaults(Self::Members(), refs.data()); }

  // The direct reference to member i (0 <= i < N).
  Tag* MemberTag(std::int32_t i) const { return refs[static_cast<std::size_t>(i)]; }
  // Member i's value as its table class; null when the member is missing.
  template <class C>
  C* MemberValue(std::int32_t i) const {
    Tag* tag = MemberTag(i);
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    return value != nullptr && value->ClassId() == C::kClassId ? static_cast<C*>(value) : nullptr;
  }
  // Member i as a builder reads it: an int or enumeration member as an int,
  // a real member as a double, each as stored; the table's default when the
  // member is missing or holds another class (a damaged block still
  // builds), 0 for i outside the table.
  std::int32_t IntValue(std::int32_t i) const {
    if (i < 0 || i >= N) return 0;
    const OptionMember& row = Self::Members()[static_cast<std::size_t>(i)];
    const Cell* value = TableValue(i, row);
    if (value != nullptr && row.kind == MemberKind::kInt)
      return static_cast<const IntCell*>(value)->value;
    if (value != nullptr && row.kind == MemberKind::kEnum)
      return static_cast<const EnumICell*>(value)->Get();
    return static_cast<std::int32_t>(row.number);
  }
  double RealValue(std::int32_t i) const {
    if (i < 0 || i >= N) return 0;
    const OptionMember& row = Self::Members()[static_cast<std::size_t>(i)];
    const Cell* value = TableValue(i, row);
    if (value != nullptr && row.kind == MemberKind::kDouble)
      return static_cast<const DblCell*>(value)->value;
    return row.number;
  }

 private:
  // Member i's value when it holds the row's class, else null.
  const Cell* TableValue(std::int32_t i, const OptionMember& row) const {
    const Tag* tag = MemberTag(i);
    const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    return value != nullptr && value->ClassId() == row.valueClass ? value : nullptr;
  }

  std::array<Tag*, static_cast<std::size_t>(N)> refs{};
};
