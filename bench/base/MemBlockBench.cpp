// The memory stream against a plain byte vector, and the reading of many small
// arrays from one block, which must stay linear in the number of arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/DynamicArray.h"
#include "base/MemBlock.h"

namespace {

// Values per iteration: 400,000 bytes for the 32-bit runs and 800,000 for the 64-bit ones.
constexpr std::int64_t kValues = 100000;

template <class T>
void MemWriterWrite(benchmark::State& state) {
  for (auto _ : state) {
    // Block and writer are made anew in each iteration, so their setup and release are timed too,
    // as the vector's are in VectorAppend.
    MemBlock block(1024);
    MemWriter writer(&block);
    for (std::int64_t i = 0; i < kValues; ++i) {
      const T value = static_cast<T>(i);
      writer.Write(&value, sizeof value);
    }
    benchmark::DoNotOptimize(block.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * kValues * static_cast<std::int64_t>(sizeof(T)));
}

template <class T>
void VectorAppend(benchmark::State& state) {
  for (auto _ : state) {
    // Nothing is reserved, so the vector's repeated reallocation while it grows belongs to the
    // measured cost.
    std::vector<std::uint8_t> bytes;
    for (std::int64_t i = 0; i < kValues; ++i) {
      const T value = static_cast<T>(i);
      const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
      bytes.insert(bytes.end(), p, p + sizeof value);
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * kValues * static_cast<std::int64_t>(sizeof(T)));
}

template <class T>
void MemReaderRead(benchmark::State& state) {
  // The block is filled once, before timing; the loop below measures reading alone.
  MemBlock block(1024);
  MemWriter writer(&block);
  for (std::int64_t i = 0; i < kValues; ++i) {
    const T value = static_cast<T>(i);
    writer.Write(&value, sizeof value);
  }
  for (auto _ : state) {
    // A new reader per iteration starts the pass over the same block again; the pass ends when
    // Read returns false.
    MemReader reader(&block);
    // The sum only keeps the reads from being optimised away. In 32 bits it wraps: 0 to 99,999 add
    // up to 4,999,950,000, which leaves 704,982,704. Unsigned wrapping is well defined.
    T sum = 0;
    T value;
    while (reader.Read(&value, sizeof value)) sum += value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kValues * static_cast<std::int64_t>(sizeof(T)));
}

template <class T>
void VectorRead(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  for (std::int64_t i = 0; i < kValues; ++i) {
    const T value = static_cast<T>(i);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
  for (auto _ : state) {
    std::size_t at = 0;
    T sum = 0;
    T value;
    // The same bounds check a stream reader makes.
    while (at + sizeof value <= bytes.size()) {
      // memcpy reads a T out of a byte buffer without breaking alignment or aliasing rules.
      std::memcpy(&value, bytes.data() + at, sizeof value);
      at += sizeof value;
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kValues * static_cast<std::int64_t>(sizeof(T)));
}

// n arrays of three int32 in one block (16 bytes each): every DynamicArray::Read
// asks the reader for the bytes left.
void ReadSmallArrays(benchmark::State& state) {
  const auto n = state.range(0);
  MemBlock block(1024);
  MemWriter writer(&block);
  DynamicArray<std::int32_t> array(3);
  for (std::int64_t i = 0; i < n; ++i) {
    // Only the first element changes from array to array; it is also the one summed when reading
    // back.
    array[0] = static_cast<std::int32_t>(i);
    array.Write(writer);
  }
  // One target array takes every read, so no new DynamicArray object is constructed inside the
  // timed loop.
  DynamicArray<std::int32_t> back;
  for (auto _ : state) {
    MemReader reader(&block);
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      if (!back.Read(reader)) state.SkipWithError("read failed");
      sum += back[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is one array, so rows of different n compare directly.
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK_TEMPLATE(MemWriterWrite, std::uint32_t);
BENCHMARK_TEMPLATE(VectorAppend, std::uint32_t);
BENCHMARK_TEMPLATE(MemWriterWrite, std::uint64_t);
BENCHMARK_TEMPLATE(VectorAppend, std::uint64_t);
BENCHMARK_TEMPLATE(MemReaderRead, std::uint32_t);
BENCHMARK_TEMPLATE(VectorRead, std::uint32_t);
BENCHMARK_TEMPLATE(MemReaderRead, std::uint64_t);
BENCHMARK_TEMPLATE(VectorRead, std::uint64_t);
// If reading is linear, both rows show about the same items per second; a cost that grew with the
// block's length would make the tenfold row clearly slower per array.
BENCHMARK(ReadSmallArrays)->Arg(10000)->Arg(100000);
