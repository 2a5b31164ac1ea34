/*
 * Applies the shared presence-list form to 8-bit texts: the helpers handle the count and presence
 * bytes, while the lambdas make each text and read or write its counted form.
 */
#include "cell/StringList.h"

#include "cell/CellStream.h"
#include "cell/PresenceList.h"

bool ReadStringList(StringList& list, MemReader& reader, double) {
  return ReadPresenceList(
      list, reader, [] { return new DynamicString<char>; },
      [](MemReader& r, DynamicString<char>& text) { return ReadCountedString(r, text); });
}

bool WriteStringList(const StringList& list, MemWriter& writer) {
  return WritePresenceList(list, writer, [](MemWriter& w, const DynamicString<char>& text) {
    return WriteCountedString(w, text);
  });
}
