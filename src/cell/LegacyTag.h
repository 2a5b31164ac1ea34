#pragma once
// A registered name without a class behind it: stored data may name it, so it
// keeps its registry entry, with Tag's factory (nothing is made by its id).
#include "cell/Tag.h"

struct LegacyTag {
  CELL_IDENTITY(LegacyTag, "LegacyTag", Tag::kClassId)
  static Cell* New() { return Tag::New(); }
};
