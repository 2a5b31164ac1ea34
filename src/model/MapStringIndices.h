#pragma once
// Carries the names of one model into another: every name of other gets the
// index of the first equal entry of names, appended when there is none.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/StringList.h"

// map becomes one entry per name of other (never -1). A name with text
// matches an entry with equal text, an empty name the first empty entry; an
// absent name and absent entries match nothing, so an absent name is
// appended as an absent entry. Entries appended for earlier names are
// searched too. False when storage runs out.
bool MapStringIndices(StringList& names, DynamicArray<std::int32_t>& map, const StringList& other);
