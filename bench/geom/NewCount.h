#pragma once
// Calls of the program's replaced global operator new (GeomBench.cpp) so far.
#include <cstdint>

std::int64_t OperatorNewCalls();
