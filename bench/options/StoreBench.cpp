// The option store, which is saved after every successful parameter change of
// an object: building it, saving it and loading its tree, beside a memcpy of
// the same byte count in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/MemBlock.h"
#include "options/Opt.h"

namespace {

// Saves a default-built store and flattens the block into one contiguous vector, giving the copy
// baseline and the load the same bytes. It has no benchmark state to report an error through, so a
// failed save or read aborts the run.
std::vector<std::uint8_t> SavedBytes() {
  Opt store;
  MemBlock block;
  if (!SaveOptionStore(store, block)) std::abort();
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!reader.Read(bytes.data(), bytes.size())) std::abort();
  return bytes;
}

void StoreBaselineCopy(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = SavedBytes();
  std::vector<std::uint8_t> into(bytes.size());
  for (auto _ : state) {
    std::memcpy(into.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(into.data());
    // With the pointer escaped above, this makes the copied bytes count as observed; otherwise the
    // optimiser could drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void StoreBuild(benchmark::State& state) {
  for (auto _ : state) {
    // The store dies at the end of each pass, so the time covers destruction as well as
    // construction.
    Opt store;
    benchmark::DoNotOptimize(&store);
  }
}

void StoreSave(benchmark::State& state) {
  Opt store;
  std::uint64_t size = 0;
  for (auto _ : state) {
    // A new block each pass keeps the reported size that of a single save.
    MemBlock block;
    if (!SaveOptionStore(store, block)) state.SkipWithError("save failed");
    size = block.GetSize();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void StoreLoad(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = SavedBytes();
  MemBlock block;
  MemWriter writer(&block);
  writer.Write(bytes.data(), bytes.size());
  // Filled before timing and kept across passes, so each later load meets the holder as the
  // previous one left it.
  SObject<Opt> holder;
  holder.Set(new Opt);
  for (auto _ : state) {
    if (!LoadOptionStore(holder, block)) state.SkipWithError("load failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK(StoreBaselineCopy);
BENCHMARK(StoreBuild);
BENCHMARK(StoreSave);
BENCHMARK(StoreLoad);
