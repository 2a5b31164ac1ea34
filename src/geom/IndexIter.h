#pragma once
// A forward iterator over a list read by position: *it is (*list)[i], so a
// list whose reading does work (or hands out pointers) still loops with
// range-for.
#include <cstdint>

template <class L>
struct IndexIter {
  const L* list;
  std::int32_t i;
  decltype(auto) operator*() const { return (*list)[i]; }
  IndexIter& operator++() {
    ++i;
    return *this;
  }
  bool operator!=(const IndexIter& o) const { return i != o.i; }
};
