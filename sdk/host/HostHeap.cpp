#include "HostHeap.h"

#include <cstdlib>

namespace headless {

namespace {
// Allocations to let through before the injected failure; -1: none armed.
std::int64_t g_failIn = -1;

// True when this allocation is the one to fail.
bool Due() {
  if (g_failIn < 0) return false;
  if (g_failIn-- > 0) return false;
  return true;
}

void* Take(std::int64_t n) {
  if (n < 0) return nullptr;
  if (static_cast<std::uint64_t>(n) > SIZE_MAX / 2) return nullptr;
  // A zero-byte block is still a distinct block.
  return std::malloc(n == 0 ? 1 : static_cast<std::size_t>(n));
}
}  // namespace

void* HeapAlloc(std::int64_t n) {
  return Due() ? nullptr : Take(n);
}

void* HeapAllocStorage(std::int64_t n) {
  return Take(n);
}

void HeapFree(void* p) {
  std::free(p);
}

void FailAllocAfter(std::int64_t through) {
  g_failIn = through < 0 ? 0 : through;
}

void FailNextAlloc() {
  FailAllocAfter(0);
}

bool AllocFailureArmed() {
  return g_failIn >= 0;
}

void ClearHeapFailure() {
  g_failIn = -1;
}

bool TakeAllocFailure() {
  return Due();
}

}  // namespace headless
