#pragma once
// The stream form of a list whose entries may be missing: int32 n, then per
// entry a presence byte (written 1 or 0, any non-zero byte read as present)
// and, for a present entry, the entry's own form. The text lists, the vector
// lists and the tag paths store their entries this way.
#include <cstdint>

#include "base/Container.h"
#include "base/MemBlock.h"

// Replaces the list's entries with those of the stream. A short stream, a
// negative count or a count the bytes left cannot hold (every entry takes at
// least its presence byte) fails before any entry is read. A present entry is
// made by make(), appended, then read by read(reader, entry); when that fails
// the read fails with the entries read so far, the failed one included.
template <class T, class Make, class ReadEntry>
bool ReadPresenceList(Container<T>& list, MemReader& reader, Make make, ReadEntry read) {
  list.Clear();
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n) || n < 0) return false;
  if (static_cast<std::uint64_t>(n) > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t present = 0;
    if (!reader.Read(&present, 1)) return false;
    T* entry = present != 0 ? make() : nullptr;
    if (!list.Append(entry)) {
      delete entry;
      return false;
    }
    if (entry != nullptr && !read(reader, *entry)) return false;
  }
  return true;
}

// Writes the list; write(writer, entry) writes a present entry's form.
template <class T, class WriteEntry>
bool WritePresenceList(const Container<T>& list, MemWriter& writer, WriteEntry write) {
  const std::int32_t n = list.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const T* entry : list) {
    const std::uint8_t present = entry != nullptr ? 1 : 0;
    if (!writer.Write(&present, 1)) return false;
    if (entry != nullptr && !write(writer, *entry)) return false;
  }
  return true;
}

// Entries compared pairwise by equal(a, b); a missing entry equals only a
// missing entry.
template <class T, class Equal>
bool PresenceListsEqual(const Container<T>& a, const Container<T>& b, Equal equal) {
  if (a.GetCount() != b.GetCount()) return false;
  for (std::int32_t i = 0; i < a.GetCount(); ++i) {
    const T* x = a[i];
    const T* y = b[i];
    if (x == nullptr || y == nullptr) {
      if (x != y) return false;
    } else if (!equal(*x, *y)) {
      return false;
    }
  }
  return true;
}
