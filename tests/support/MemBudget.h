#pragma once
// Storage that runs out: while one of these lives, MemAlloc and MemRealloc
// hand out at most the given number of bytes in all (operator new is not
// counted), and the requests refused are counted. Not for tests that run
// threads of their own meanwhile.
#include <cstddef>
#include <cstdint>

#include "base/Heap.h"

class ScopedMemBudget {
 public:
  explicit ScopedMemBudget(std::size_t bytes) {
    gMemBudgetRefused.store(0);
    gMemBudget.store(bytes);
  }
  ~ScopedMemBudget() { gMemBudget.store(SIZE_MAX); }
  ScopedMemBudget(const ScopedMemBudget&) = delete;
  ScopedMemBudget& operator=(const ScopedMemBudget&) = delete;

  // Requests refused since this budget was set.
  std::size_t Refused() const { return gMemBudgetRefused.load(); }
};
