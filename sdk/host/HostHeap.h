#pragma once
// The host heap behind the call table's alloc and free.
#include <cstdint>

namespace headless {

// Null for a negative count, on failure, and once after FailNextAlloc.
void* HeapAlloc(std::int64_t n);
// Value-type storage: fails only when memory runs out.
void* HeapAllocStorage(std::int64_t n);
void HeapFree(void* p);
void FailNextAlloc();
// Lets `through` allocations pass, then fails the next one, once.
void FailAllocAfter(std::int64_t through);
// An allocation the host makes itself: true when it is the one to fail.
bool TakeAllocFailure();
// An injected allocation failure waits for its call.
bool AllocFailureArmed();
void ClearHeapFailure();

}  // namespace headless
