#pragma once
// Bytes the C heap hands out while a counter is running, and the highest
// amount in use above the start (glibc only: the program's malloc family is
// replaced by counting wrappers; elsewhere both stay 0).
#include <cstdint>

struct AllocCount {
  std::uint64_t allocated = 0;
  std::uint64_t peak = 0;
};

void StartAllocCount();
AllocCount StopAllocCount();
// Calls of malloc, calloc and realloc that returned storage, since the
// program started, counting or not (0 where the family is not replaced).
std::uint64_t AllocCalls();
