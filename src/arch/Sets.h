#pragma once
// Edge groups of one roof ring: one shared array of group numbers, entry i
// for edge i, made with entry i = i. Edges whose faces turn out to lie in one
// plane are given one group number and their faces are joined. The build's
// pool owns every Sets; a SetRef is a plain handle (the Sets and an index)
// that never outlives the build.
#include <cstdint>

#include "base/DynamicArray.h"

class Sets {
 public:
  // Appends an entry equal to its own index; its index, -1 when storage
  // runs out.
  std::int32_t Add() {
    const std::int32_t i = entries.GetCount();
    return entries.Add(static_cast<std::uint32_t>(i)) ? i : -1;
  }
  std::int32_t GetCount() const { return entries.GetCount(); }
  // The entry at i; an index outside the array reads as itself.
  std::uint32_t Get(std::int64_t i) const {
    return i >= 0 && i < entries.GetCount() ? entries[static_cast<std::int32_t>(i)]
                                            : static_cast<std::uint32_t>(i);
  }
  void Set(std::int32_t i, std::uint32_t v) {
    if (i >= 0 && i < entries.GetCount()) entries[i] = v;
  }
  // The group that entry i ends in: entries are followed until one names
  // itself (or the count of steps is used up), so that an edge whose group
  // joined another one follows it however deep the chain.
  std::uint32_t Root(std::int64_t i) const {
    std::uint32_t g = Get(i);
    for (std::int32_t k = 0; k < entries.GetCount() && Get(g) != g; ++k) g = Get(g);
    return g;
  }

 private:
  DynamicArray<std::uint32_t> entries;
};

// One edge's entry in its ring's Sets.
struct SetRef {
  Sets* sets = nullptr;
  std::int32_t index = -1;

  bool IsSet() const { return sets != nullptr && index >= 0; }
  // The edge's group number; -1 cast for an empty handle.
  std::uint32_t Group() const {
    return IsSet() ? sets->Root(index) : static_cast<std::uint32_t>(-1);
  }
  // This edge's group joins other's: the group this edge ends in takes
  // other's, so every edge that followed it follows along.
  void TakeGroupOf(const SetRef& other) {
    if (!IsSet() || !other.IsSet()) return;
    const std::uint32_t mine = Group();
    sets->Set(static_cast<std::int32_t>(mine), other.Group());
  }
  bool SameEdge(const SetRef& other) const {
    return IsSet() && sets == other.sets && index == other.index;
  }
};
