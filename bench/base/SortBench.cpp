// SortRange against std::sort on the same data in the same run. Large ranges: random, sorted,
// reversed and few-unique doubles, the copy back to unsorted data kept out of the timing. Short
// ranges (2..15): many blocks of random doubles sorted one after another, the copy included for
// both, as a caller sorting many short lists would see it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/Sort.h"

namespace {

enum Pattern { kRandom, kSorted, kReversed, kFewUnique };

std::vector<double> MakeData(int64_t n, int pattern) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  std::vector<double> data(static_cast<std::size_t>(n));
  for (double& x : data) x = uniform(rng);
  if (pattern == kSorted) std::sort(data.begin(), data.end());
  if (pattern == kReversed) std::sort(data.begin(), data.end(), std::greater<double>());
  if (pattern == kFewUnique) {
    for (double& x : data) x = double(rng() % 8);
  }
  return data;
}

template <bool kOurs>
void BM_Large(benchmark::State& state) {
  const std::vector<double> source = MakeData(state.range(0), int(state.range(1)));
  std::vector<double> work = source;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(source.begin(), source.end(), work.begin());
    state.ResumeTiming();
    if constexpr (kOurs) {
      SortRange(work.data(), 0, int32_t(work.size()) - 1);
    } else {
      std::sort(work.begin(), work.end());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LargeArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "pattern"});
  for (int pattern : {kRandom, kSorted, kReversed, kFewUnique}) {
    for (int64_t n : {1000, 10000, 100000, 1000000}) b->Args({n, pattern});
  }
}

BENCHMARK(BM_Large<true>)->Name("SortRange")->Apply(LargeArgs);
BENCHMARK(BM_Large<false>)->Name("StdSort")->Apply(LargeArgs);

constexpr int kBlocks = 1024;

template <bool kOurs>
void BM_Small(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> source = MakeData(int64_t{n} * kBlocks, kRandom);
  std::vector<double> work = source;
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), work.begin());
    for (int b = 0; b < kBlocks; ++b) {
      double* block = work.data() + b * n;
      if constexpr (kOurs) {
        SortRange(block, 0, n - 1);
      } else {
        std::sort(block, block + n);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}

BENCHMARK(BM_Small<true>)->Name("SortRangeSmall")->DenseRange(2, 15);
BENCHMARK(BM_Small<false>)->Name("StdSortSmall")->DenseRange(2, 15);

}  // namespace
