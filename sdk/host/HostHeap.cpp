#include "HostHeap.h"

#include <cstdlib>

namespace headless {

namespace {
bool g_failNext = false;

void* Take(std::int64_t n) {
  if (n < 0) return nullptr;
  if (static_cast<std::uint64_t>(n) > SIZE_MAX / 2) return nullptr;
  // A zero-byte block is still a distinct block.
  return std::malloc(n == 0 ? 1 : static_cast<std::size_t>(n));
}
}  // namespace

void* HeapAlloc(std::int64_t n) {
  if (g_failNext) {
    g_failNext = false;
    return nullptr;
  }
  return Take(n);
}

void* HeapAllocStorage(std::int64_t n) {
  return Take(n);
}

void HeapFree(void* p) {
  std::free(p);
}

void FailNextAlloc() {
  g_failNext = true;
}

bool AllocFailureArmed() {
  return g_failNext;
}

void ClearHeapFailure() {
  g_failNext = false;
}

bool TakeAllocFailure() {
  const bool fail = g_failNext;
  g_failNext = false;
  return fail;
}

}  // namespace headless
