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
// True once after FailNextAlloc, for allocations the host makes itself.
bool TakeAllocFailure();
// An injected allocation failure waits for its call.
bool AllocFailureArmed();
void ClearHeapFailure();

}  // namespace headless
