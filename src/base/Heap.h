#pragma once
// The C heap of the plug-in's own storage (arrays, strings, memory stream,
// pointer tables). The Windows flavour serves it from mimalloc; elsewhere it is
// the C library's malloc family. Storage taken here is given back here only.
#include <cstddef>

#if defined(VALDO_USE_MIMALLOC)
#include <mimalloc.h>
#else
#include <cstdlib>
#endif

inline void* MemAlloc(std::size_t n) {
#if defined(VALDO_USE_MIMALLOC)
  return mi_malloc(n);
#else
  return std::malloc(n);
#endif
}

inline void* MemRealloc(void* p, std::size_t n) {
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

