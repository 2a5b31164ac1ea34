/*
 * Replaces glibc's malloc family with wrappers that forward to the __libc_ functions and report
 * each block to Took or Gave. Between StartAllocCount and StopAllocCount these keep the bytes in
 * use, their peak and the running total in atomics shared by the threads, while the call count
 * also runs outside that window. Without glibc the functions do nothing and return zeros.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
void __libc_free(void* p);
}

namespace {

std::atomic<bool> counting{false};
// Signed, since a block taken before the start and freed during the count brings it below 0.
std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::uint64_t> allocated{0};
std::atomic<std::uint64_t> calls{0};

void Took(void* p) {
  if (p == nullptr) return;
  calls.fetch_add(1, std::memory_order_relaxed);
  if (!counting.load(std::memory_order_relaxed)) return;
  const auto n = static_cast<std::int64_t>(malloc_usable_size(p));
  allocated += static_cast<std::uint64_t>(n);
  const std::int64_t now = inUse += n;
  std::int64_t high = peak.load();
  // A failed exchange reloads high, so the loop ends once this peak is stored or another thread's
  // is at least as large.
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
}

void Gave(void* p) {
  if (p == nullptr || !counting.load(std::memory_order_relaxed)) return;
  inUse -= static_cast<std::int64_t>(malloc_usable_size(p));
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  Took(p);
  return p;
}
void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  Took(p);
  return p;
}
void* realloc(void* p, std::size_t n) {
  Gave(p);
  void* q = __libc_realloc(p, n);
  // When the call fails with n nonzero, p is still allocated, so the bytes Gave took off are put
  // back.
  Took(q != nullptr ? q : (n != 0 ? p : nullptr));
  return q;
}
void free(void* p) {
  Gave(p);
  __libc_free(p);
}
}

void StartAllocCount() {
  inUse = 0;
  peak = 0;
  allocated = 0;
  counting = true;
}

AllocCount StopAllocCount() {
  counting = false;
  return AllocCount{allocated.load(), static_cast<std::uint64_t>(peak.load())};
}

std::uint64_t AllocCalls() {
  return calls.load(std::memory_order_relaxed);
}

#else

void StartAllocCount() {}
AllocCount StopAllocCount() {
  return AllocCount{};
}
std::uint64_t AllocCalls() {
  return 0;
}

#endif
