#pragma once
// The host's heap. Every block that crosses between host and plug-in (string
// storage, parameter entries, node memory, memory blocks) is taken and given
// back here, so either side may free what the other made.
#include <cstdint>

namespace maxon {

// n bytes, or null on failure (also when the host injects a failure).
void* HostAlloc(std::int64_t n);
// As HostAlloc, zero-filled.
void* HostAllocClear(std::int64_t n);
// Storage for SDK value types; fails only when memory runs out.
void* HostAllocStorage(std::int64_t n);
void HostFree(void* p);

}  // namespace maxon
