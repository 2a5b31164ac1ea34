// The value-list cells' bodies: Write + Read of record arrays (block copy and
// field by field) against a plain memcpy of the same bytes, and of a text list
// against building a vector of strings.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/DArPtCell.h"
#include "cell/StringContCell.h"

namespace {

// Times a serialise-and-parse round trip through memory for value-list cells, next to baselines
// that move comparable data without the cell code. The record cells share one template: it fills a
// cell from a callback before timing starts, then each pass writes it to a new block and reads
// that block into a new cell. The text cell follows the same path with its own setup, and a failed
// read marks the run as an error.
template <class CellT, class Fill>
void WriteRead(benchmark::State& state, Fill fill) {
  CellT cell;
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (std::int32_t i = 0; i < n; ++i) cell.array.Add(fill(i));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // Block, writer, reader and target cell are built anew in each pass, so their allocations are
    // part of the measured time.
    MemBlock block(1024 * 1024);
    MemWriter writer(&block);
    cell.Write(writer);
    MemReader reader(&block);
    CellT back;
    if (!back.Read(reader, 2027.0)) state.SkipWithError("read failed");
    bytes = static_cast<std::int64_t>(block.GetSize());
    benchmark::DoNotOptimize(back.array.GetItems());
  }
  state.SetItemsProcessed(state.iterations() * n);
  // The block size counts once per pass although the data is both written and read; the memcpy
  // baseline counts the same way, so the rates compare.
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_DArPntICell(benchmark::State& state) {
  WriteRead<DArPntICell>(state, [](std::int32_t i) { return i; });
}
void BM_DArPtCell(benchmark::State& state) {
  // The third field cycles through 0 to 7, so i = 10 gives {10, 0, 2, 1, -1}.
  WriteRead<DArPtCell>(state, [](std::int32_t i) { return PntTopo{i, 0, i & 7, 1, -1}; });
}
void BM_DArEtpTDCell(benchmark::State& state) {
  WriteRead<DArEtpTDCell>(state, [](std::int32_t i) {
    // For i = 5 this gives {5, 0, 1, 2.5}.
    return EdgTopoT<double>{i, 0, i & 3, i * 0.5};
  });
}
BENCHMARK(BM_DArPntICell)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_DArPtCell)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_DArEtpTDCell)->Arg(100000)->Arg(1000000);

// The same number of bytes as each cell's body, copied twice (out and back).
void BM_MemcpyBaseline(benchmark::State& state) {
  const auto bytes =
      static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1));
  const std::vector<std::byte> source(bytes, std::byte{1});
  for (auto _ : state) {
    // The vector zero-fills its bytes before the copy overwrites them, so a pass costs more than
    // two bare memcpy calls.
    std::vector<std::byte> out(bytes);
    std::memcpy(out.data(), source.data(), bytes);
    std::vector<std::byte> back(bytes);
    std::memcpy(back.data(), out.data(), bytes);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
// The second argument is bytes per record: 100000 records of 24 bytes make a 2400000-byte buffer.
BENCHMARK(BM_MemcpyBaseline)->ArgsProduct({{100000, 1000000}, {4, 24, 32}});

void BM_StringContCell(benchmark::State& state) {
  StringList list;
  for (int i = 0; i < 10000; ++i) list.Append(new DynamicString<char>("abcdefghijklmnop"));
  StringContCell cell;
  cell.Assign(list);
  for (auto _ : state) {
    MemBlock block(64 * 1024);
    MemWriter writer(&block);
    cell.Write(writer);
    MemReader reader(&block);
    StringContCell back;
    if (!back.Read(reader, 2027.0)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(back.Count());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StringContCell);

void BM_StringVectorBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> texts;
    // Nothing is reserved, so the vector's regrowth is timed too.
    for (int i = 0; i < 10000; ++i) texts.emplace_back("abcdefghijklmnop");
    benchmark::DoNotOptimize(texts.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StringVectorBaseline);

}  // namespace
