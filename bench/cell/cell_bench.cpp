// Cell stream and class registry costs, each beside a baseline measured in
// the same run: bare value bodies for the stream, a plain hash map for the
// registry.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"

namespace {

constexpr int kSyntheticClasses = 400;

std::uint64_t SyntheticId(int i) {
  return 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1);
}
const char* SyntheticName() {
  return "Synthetic";
}

// The registry at about its final size, before any benchmark runs.
const bool registered = [] {
  RegisterCellClasses();
  for (int i = 0; i < kSyntheticClasses; ++i)
    ClassRegistry::Insert(ClassEntry{&Cell::New, &SyntheticName, Cell::kClassId, SyntheticId(i)});
  return true;
}();

// n members: IntCell, DblCell and StringCell in turn; their values move with
// salt (texts of one length).
void AddScalars(HCell& cell, int n, int salt = 0) {
  for (int i = 0; i < n; ++i) {
    Tag* t = nullptr;
    const std::string name = "member" + std::to_string(i);
    switch (i % 3) {
      case 0:
        cell.AddMember(t, name.c_str(), new IntCell(i + salt));
        break;
      case 1:
        cell.AddMember(t, name.c_str(), new DblCell(i * 0.5 + salt));
        break;
      default:
        cell.AddMember(t, name.c_str(),
                       new StringCell(salt == 0 ? "some text value" : "another value!!"));
        break;
    }
  }
}

std::unique_ptr<HCell> FlatCell(int n, int salt) {
  auto cell = std::make_unique<HCell>();
  AddScalars(*cell, n, salt);
  return cell;
}

// 16 x 16 x 16 leaves.
std::unique_ptr<HCell> TreeCell(int salt) {
  auto root = std::make_unique<HCell>();
  for (int i = 0; i < 16; ++i) {
    auto* mid = new HCell;
    for (int j = 0; j < 16; ++j) {
      auto* leafCell = new HCell;
      AddScalars(*leafCell, 16, salt);
      Tag* t = nullptr;
      mid->AddMember(t, ("inner" + std::to_string(j)).c_str(), leafCell);
    }
    Tag* t = nullptr;
    root->AddMember(t, ("outer" + std::to_string(i)).c_str(), mid);
  }
  return root;
}

std::unique_ptr<HCell> MakeCell(int n, int salt = 0) {
  return n > 0 ? FlatCell(n, salt) : TreeCell(salt);
}

std::uint64_t StreamSize(const HCell& cell) {
  MemBlock block;
  MemWriter writer(&block);
  cell.Write(writer);
  return block.GetSize();
}

void StreamWrite(benchmark::State& state) {
  const auto cell = MakeCell(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MemBlock block;
    MemWriter writer(&block);
    benchmark::DoNotOptimize(cell->Write(writer));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(StreamSize(*cell)));
}

void StreamRead(benchmark::State& state, double version) {
  const auto source = MakeCell(static_cast<int>(state.range(0)), 1);
  MemBlock block;
  MemWriter writer(&block);
  source->Write(writer);
  // Both modes must give back the cell that was written: the older read
  // matches by name and class what the strict read takes in member order.
  auto target = MakeCell(static_cast<int>(state.range(0)));
  target->ClearChangedRec();
  {
    MemReader reader(&block);
    if (!target->Read(reader, version) || !target->IsEqual(*source) || !target->IsChanged()) {
      state.SkipWithError("the read did not give the written cell");
      return;
    }
  }
  for (auto _ : state) {
    MemReader reader(&block);
    benchmark::DoNotOptimize(target->Read(reader, version));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.GetSize()));
}
void StreamReadStrict(benchmark::State& state) {
  StreamRead(state, 2027.0);
}
// Older data matches each entry by name and class; the target is at most 2x
// the strict read at 4096 members.
void StreamReadOlder(benchmark::State& state) {
  StreamRead(state, 2026.5);
}

// Baseline: the same values as bare bodies, no names or framing.
void BareBodies(benchmark::State& state) {
  const int n = state.range(0) > 0 ? static_cast<int>(state.range(0)) : 16 * 16 * 16;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    MemBlock block;
    MemWriter writer(&block);
    for (int i = 0; i < n; ++i) {
      switch (i % 3) {
        case 0: {
          const std::int32_t v = i;
          writer.Write(&v, sizeof v);
          break;
        }
        case 1: {
          const double v = i * 0.5;
          writer.Write(&v, sizeof v);
          break;
        }
        default: {
          const std::int32_t count = 15;
          writer.Write(&count, sizeof count);
          const std::uint16_t chars[15] = {};
          writer.Write(chars, sizeof chars);
          break;
        }
      }
    }
    MemReader reader(&block);
    std::uint8_t sink[34];
    for (int i = 0; i < n; ++i) {
      const std::uint64_t width = i % 3 == 0 ? 4 : i % 3 == 1 ? 8 : 34;
      reader.Read(sink, width);
    }
    benchmark::DoNotOptimize(sink);
    bytes = block.GetSize();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// n = 0 stands for the 16 x 16 x 16 tree.
void StreamSizes(benchmark::internal::Benchmark* b) {
  for (int n : {16, 256, 4096, 0}) b->Arg(n);
}

BENCHMARK(BareBodies)->Apply(StreamSizes);
BENCHMARK(StreamWrite)->Apply(StreamSizes);
BENCHMARK(StreamReadStrict)->Apply(StreamSizes);
BENCHMARK(StreamReadOlder)->Apply(StreamSizes);

void RegistryFind(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ClassRegistry::Find(DistCell::kClassId));
}
void MapFindBaseline(benchmark::State& state) {
  std::unordered_map<std::uint64_t, ClassEntry> map;
  for (int i = 0; i < kSyntheticClasses; ++i)
    map.emplace(SyntheticId(i), ClassEntry{&Cell::New, &SyntheticName, 0, SyntheticId(i)});
  map.emplace(DistCell::kClassId, ClassEntry{&DistCell::New, &DistCell::StaticClassName,
                                             DblCell::kClassId, DistCell::kClassId});
  for (auto _ : state) benchmark::DoNotOptimize(map.find(DistCell::kClassId));
}
void KindOfItself(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ClassRegistry::IsKindOf(DistCell::kClassId, DistCell::kClassId));
}
void KindOfDistCellCell(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ClassRegistry::IsKindOf(DistCell::kClassId, Cell::kClassId));
}
void CreateIntCell(benchmark::State& state) {
  for (auto _ : state) delete ClassRegistry::Create(IntCell::kClassId);
}
void CloneIntCell(benchmark::State& state) {
  IntCell source(5);
  for (auto _ : state) delete CloneCell(&source);
}
// A plain HCell clones without members: a class with its own members is what
// a 16-member clone measures, so the test cell builds them in its constructor.
class SixteenCell : public HCell {
  CELL_CLASS_NAMED(SixteenCell, "BenchSixteenCell", HCell::kClassId)
  static Cell* New() { return new SixteenCell; }
  SixteenCell() { AddScalars(*this, 16); }
};
const bool sixteenRegistered = SixteenCell::Register();
void CloneSixteenMembers(benchmark::State& state) {
  SixteenCell source;
  for (auto _ : state) delete CloneCell(&source);
}

BENCHMARK(MapFindBaseline);
BENCHMARK(RegistryFind);
BENCHMARK(KindOfItself);
BENCHMARK(KindOfDistCellCell);
BENCHMARK(CreateIntCell);
BENCHMARK(CloneIntCell);
BENCHMARK(CloneSixteenMembers);

}  // namespace
