#pragma once
// The C heap of the plug-in's own storage (arrays, strings, memory stream,
// pointer tables). The Windows flavour serves it from mimalloc; elsewhere it is
// the C library's malloc family. Storage taken here is given back here only.
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(VALDO_USE_MIMALLOC)
#include <mimalloc.h>
#else
#include <cstdlib>
#endif

// Bytes MemAlloc and MemRealloc may still hand out; SIZE_MAX (the default)
// is no limit. Tests set it to see storage run out at a chosen point.
inline std::atomic<std::size_t> gMemBudget{SIZE_MAX};
// Requests the budget refused since it was last reset.
inline std::atomic<std::size_t> gMemBudgetRefused{0};

// Takes n from the budget; false when less than n is left.
inline bool MemBudgetTake(std::size_t n) {
  std::size_t left = gMemBudget.load(std::memory_order_relaxed);
  if (left == SIZE_MAX) return true;
  do {
    if (n > left) {
      gMemBudgetRefused.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
  } while (!gMemBudget.compare_exchange_weak(left, left - n, std::memory_order_relaxed));
  return true;
}

inline void* MemAlloc(std::size_t n) {
  if (!MemBudgetTake(n)) return nullptr;
#if defined(VALDO_USE_MIMALLOC)
  return mi_malloc(n);
#else
  return std::malloc(n);
#endif
}

inline void* MemRealloc(void* p, std::size_t n) {
  if (!MemBudgetTake(n)) return nullptr;
#if defined(VALDO_USE_MIMALLOC)
  return mi_realloc(p, n);
#else
  return std::realloc(p, n);
#endif
}

inline void MemFree(void* p) {
#if defined(VALDO_USE_MIMALLOC)
  mi_free(p);
#else
  std::free(p);
#endif
}

// True when p lies in the allocator that serves MemAlloc and new; lets tests
// prove the routing of the Windows flavour.
inline bool MemInHeap(const void* p) {
#if defined(VALDO_USE_MIMALLOC)
  return mi_is_in_heap_region(p);
#else
  (void)p;
  return true;
#endif
}

