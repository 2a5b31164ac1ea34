#pragma once
// The one stand-in host of the c4d benchmarks, with the product started in
// it, quiet (call log and drawing record off), with one document; and a
// per-item time counter.
#include <benchmark/benchmark.h>

#include "headless/Host.h"

headless::Host& BenchHost();
// Whether BenchHost has made its host (the stand-in serves one at a time).
bool BenchHostMade();

inline benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
