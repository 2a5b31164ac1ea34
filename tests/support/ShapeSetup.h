#pragma once
// The shape and engraver tests' common setup: option members set by
// position, a stored enumeration value kept as stored (not brought into
// range).
#include <gtest/gtest.h>

#include <cstdint>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"

namespace shapesetup {

// The objects test main registers every class.
using Registered = ::testing::Test;

template <class Block>
void SetInt(Block& b, std::int32_t i, std::int32_t v) {
  Cell* c = b.MemberTag(i)->GetValue();
  if (auto* e = dynamic_cast<EnumICell*>(c))
    *e->ValuePtr() = v;
  else
    static_cast<IntCell*>(c)->Set(v);
}

template <class Block>
void SetDouble(Block& b, std::int32_t i, double v) {
  b.template MemberValue<DblCell>(i)->Set(v);
}

}  // namespace shapesetup
