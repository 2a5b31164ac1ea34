#pragma once
// Equality of member names and string values: two empty texts are equal, an
// empty and a non-empty one never are, otherwise byte for byte.
#include <cstring>

#include "base/DynamicString.h"

inline bool TextsEqual(const DynamicString<char>& a, const DynamicString<char>& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  return std::strcmp(a.GetText(), b.GetText()) == 0;
}
