#pragma once
// A member whose value class is none of the option-block value kinds: its
// factory gives its default, and a reset leaves it as it is (a block that
// resets it names it in its own ResetDefaults).
#include "cell/OptionBlock.h"

template <class C>
constexpr OptionMember FactoryMember(const char* name) {
  static_assert(!std::is_base_of_v<HCell, C>, "a nested block is a Member");
  // The block kind stores no default and resets only structured cells.
  return OptionMember{name, C::kClassId, &C::New, MemberKind::kBlock, 0.0, nullptr, 0};
}
