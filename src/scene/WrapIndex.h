#pragma once
// Positions of a scene's wraps by a key of their object, so that finding an
// object's wrap does not walk the whole list. The list stays the truth: the
// index follows it on every lookup (new entries at the end are added; a list
// that shrank, or whose last seen entry is another wrap now, is indexed
// afresh), and every candidate is checked again against the list. Candidates
// of a key are kept in list order, so the first match is the list's first.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/Container.h"

class BWrap;

class WrapIndex {
 public:
  // key(const BWrap&) gives a wrap's key (0: not indexed); match(BWrap&) the
  // caller's test. The first wrap of list with that key passing the test, or
  // null.
  template <class Key, class Match>
  BWrap* Find(const Container<BWrap>& list, std::uint64_t wanted, Key key, Match match) {
    Sync(list, key);
    const auto it = positions.find(wanted);
    if (it == positions.end()) return nullptr;
    for (const std::int32_t i : it->second) {
      if (i >= list.GetCount()) continue;
      BWrap* w = list[i];
      if (w != nullptr && key(*w) == wanted && match(*w)) return w;
    }
    return nullptr;
  }

 private:
  template <class Key>
  void Sync(const Container<BWrap>& list, Key key) {
    const std::int32_t n = list.GetCount();
    if (n < synced || (synced > 0 && SerialAt(list, synced - 1) != lastSerial)) {
      positions.clear();
      synced = 0;
    }
    for (; synced < n; ++synced) {
      const BWrap* w = list[synced];
      const std::uint64_t k = w != nullptr ? key(*w) : 0;
      if (k != 0) positions[k].push_back(synced);
    }
    lastSerial = n > 0 ? SerialAt(list, n - 1) : -1;
  }

  // Wrap serials are never reused: a wrap made where a deleted one was
  // still reads as another entry.
  static std::int32_t SerialAt(const Container<BWrap>& list, std::int32_t i);

  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> positions;
  std::int32_t synced = 0;
  std::int32_t lastSerial = -1;
};
