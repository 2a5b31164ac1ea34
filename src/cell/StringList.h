#pragma once
// A list of 8-bit texts that owns its texts; an entry may be missing (null).
// Its stream form: int32 n, then per entry a presence byte (written 1 or 0,
// any non-zero byte read as present) and, for a text, its counted form.
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"

class StringList : public Container<DynamicString<char>> {
 public:
  // Appends a copy of every entry of other (missing ones stay missing),
  // growing once to exactly the final count. False, nothing appended, when
  // storage runs out.
  bool AppendCopies(const StringList& other) { return AppendAll(other); }
};

// Replaces the list's entries with those of the stream; the version is not
// used. A short stream, a negative count or a count the bytes left cannot
// hold fails before any entry is read; a text that fails to read fails with
// the entries read so far (the failed one present and empty).
bool ReadStringList(StringList& list, MemReader& reader, double version);
bool WriteStringList(const StringList& list, MemWriter& writer);
