/*
 * Looks each name of other up in names by a linear search and appends a copy when none matches, so
 * names only grows.
 */
#include "model/MapStringIndices.h"

#include <cstring>

namespace {

bool Matches(const DynamicString<char>* entry, const DynamicString<char>& name) {
  if (entry == nullptr) return false;
  if (name.IsEmpty()) return entry->IsEmpty();
  return !entry->IsEmpty() && std::strcmp(entry->GetText(), name.GetText()) == 0;
}

}  // namespace

bool MapStringIndices(StringList& names, DynamicArray<std::int32_t>& map, const StringList& other) {
  const std::int32_t k = other.GetCount();
  if (!map.SetCount(k)) return false;
  for (std::int32_t i = 0; i < k; ++i) {
    const DynamicString<char>* name = other[i];
    std::int32_t found = -1;
    if (name != nullptr) {
      // The count is read afresh, so two equal new names in other share one appended entry.
      for (std::int32_t j = 0; j < names.GetCount() && found < 0; ++j)
        if (Matches(names[j], *name)) found = j;
    }
    if (found < 0) {
      found = names.GetCount();
      auto* copy = name != nullptr ? new DynamicString<char>(*name) : nullptr;
      // names takes the copy over only when Add succeeds.
      if (!names.Add(copy, k)) {
        delete copy;
        return false;
      }
    }
    map[i] = found;
  }
  return true;
}
