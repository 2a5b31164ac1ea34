#pragma once
// Heap calls of the whole program: every malloc, calloc and realloc (which
// also serve operator new and the plug-in's C heap), counted by the
// replacement functions in HeapCount.cpp.
#include <cstdint>

std::int64_t HeapCalls();
