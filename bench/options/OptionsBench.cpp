// The whole option set (one block of every option class, nested blocks
// included): creation by class id, reset to defaults, the stream write and
// both reads, beside a baseline measured in the same run: the same member
// values appended to a byte vector with memcpy and read back, without names
// or framing. Each figure is given in bytes and in members per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/OptionHolder.h"
#include "options/RegisterOptionsClasses.h"

namespace {

// One member value in the baseline's flat form.
struct Leaf {
  enum Kind : std::uint8_t { kInt, kDouble, kText } kind;
  std::int32_t i = 0;
  double d = 0.0;
  std::string text;
  bool operator==(const Leaf&) const = default;
};

// The holder's values in member order, nested blocks in place; a switch or
// an enumeration is an int32.
void CollectLeaves(const HCell& block, std::vector<Leaf>& leaves) {
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Cell* value = block.GetPersistentMember(i)->GetValue();
    const std::uint64_t id = value->ClassId();
    if (ClassRegistry::IsKindOf(id, HCell::kClassId))
      CollectLeaves(static_cast<const HCell&>(*value), leaves);
    else if (ClassRegistry::IsKindOf(id, EnumICell::kClassId))
      leaves.push_back({Leaf::kInt, static_cast<const EnumICell&>(*value).Get(), 0.0, {}});
    else if (ClassRegistry::IsKindOf(id, DblCell::kClassId))
      leaves.push_back({Leaf::kDouble, 0, static_cast<const DblCell&>(*value).value, {}});
    else if (id == IntCell::kClassId)
      leaves.push_back({Leaf::kInt, static_cast<const IntCell&>(*value).value, 0.0, {}});
    else if (id == BoolCell::kClassId)
      leaves.push_back({Leaf::kInt, static_cast<const BoolCell&>(*value).value ? 1 : 0, 0.0, {}});
    else if (id == StringCell::kClassId)
      leaves.push_back({Leaf::kText, 0, 0.0,
                        std::string(static_cast<const StringCell&>(*value).value.GetText())});
  }
}

std::int64_t CountMembers(const HCell& block) {
  std::int64_t n = block.GetMemberCount();
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Cell* value = block.GetPersistentMember(i)->GetValue();
    if (ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      n += CountMembers(static_cast<const HCell&>(*value));
  }
  return n;
}

void AppendLeaves(const std::vector<Leaf>& leaves, std::vector<std::uint8_t>& out) {
  out.clear();
  for (const Leaf& leaf : leaves) {
    const std::size_t at = out.size();
    switch (leaf.kind) {
      case Leaf::kInt:
        out.resize(at + 4);
        std::memcpy(out.data() + at, &leaf.i, 4);
        break;
      case Leaf::kDouble:
        out.resize(at + 8);
        std::memcpy(out.data() + at, &leaf.d, 8);
        break;
      case Leaf::kText: {
        const auto n = static_cast<std::int32_t>(leaf.text.size());
        out.resize(at + 4 + leaf.text.size());
        std::memcpy(out.data() + at, &n, 4);
        std::memcpy(out.data() + at + 4, leaf.text.data(), leaf.text.size());
        break;
      }
    }
  }
}

// Reads into leaves whose kinds are known; false when the bytes run out.
bool ReadLeaves(const std::vector<std::uint8_t>& in, std::vector<Leaf>& leaves) {
  std::size_t at = 0;
  for (Leaf& leaf : leaves) {
    switch (leaf.kind) {
      case Leaf::kInt:
        if (in.size() - at < 4) return false;
        std::memcpy(&leaf.i, in.data() + at, 4);
        at += 4;
        break;
      case Leaf::kDouble:
        if (in.size() - at < 8) return false;
        std::memcpy(&leaf.d, in.data() + at, 8);
        at += 8;
        break;
      case Leaf::kText: {
        std::int32_t n = 0;
        if (in.size() - at < 4) return false;
        std::memcpy(&n, in.data() + at, 4);
        at += 4;
        if (n < 0 || in.size() - at < static_cast<std::size_t>(n)) return false;
        leaf.text.assign(reinterpret_cast<const char*>(in.data() + at),
                         static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        break;
      }
    }
  }
  return at == in.size();
}

// The holder with every value off its default, its stream and its flat form.
struct Fixture {
  TestOptionSet source;
  MemBlock stream;
  std::int64_t members = 0;
  std::vector<Leaf> leaves;
  std::vector<std::uint8_t> flat;

  Fixture() {
    SpoilValues(source);
    MemWriter writer(&stream);
    source.Write(writer);
    members = CountMembers(source);
    CollectLeaves(source, leaves);
    AppendLeaves(leaves, flat);
  }
};

const Fixture& Data() {
  static const Fixture fixture;
  return fixture;
}

void Rates(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["members/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Data().members), benchmark::Counter::kIsRate);
}

void Create(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<Cell> made(ClassRegistry::Create(TestOptionSet::kClassId));
    benchmark::DoNotOptimize(made.get());
  }
  Rates(state, static_cast<std::int64_t>(Data().stream.GetSize()));
}

void Reset(benchmark::State& state) {
  TestOptionSet holder;
  for (auto _ : state) {
    holder.ResetDefaults();
    benchmark::ClobberMemory();
  }
  Rates(state, static_cast<std::int64_t>(Data().stream.GetSize()));
}

void Write(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    MemBlock block;
    MemWriter writer(&block);
    benchmark::DoNotOptimize(data.source.Write(writer));
  }
  Rates(state, static_cast<std::int64_t>(data.stream.GetSize()));
}

void Read(benchmark::State& state, double version) {
  const Fixture& data = Data();
  TestOptionSet target;
  {
    MemReader reader(&data.stream);
    if (!target.Read(reader, version) || !ValueDiff(target, data.source).empty()) {
      state.SkipWithError("the read did not give the written values");
      return;
    }
  }
  for (auto _ : state) {
    MemReader reader(&data.stream);
    benchmark::DoNotOptimize(target.Read(reader, version));
  }
  Rates(state, static_cast<std::int64_t>(data.stream.GetSize()));
}
void ReadStrict(benchmark::State& state) {
  Read(state, 2027.0);
}
// Older data matches each entry by name within its block (38 members at
// most): expected within a small factor of the strict read.
void ReadOlder(benchmark::State& state) {
  Read(state, 2026.0);
}

void BaselineWrite(benchmark::State& state) {
  const Fixture& data = Data();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    AppendLeaves(data.leaves, out);
    benchmark::DoNotOptimize(out.data());
  }
  Rates(state, static_cast<std::int64_t>(data.flat.size()));
}

void BaselineRead(benchmark::State& state) {
  const Fixture& data = Data();
  std::vector<Leaf> back = data.leaves;
  for (Leaf& leaf : back) leaf = {leaf.kind, 0, 0.0, {}};
  if (!ReadLeaves(data.flat, back) || back != data.leaves) {
    state.SkipWithError("the baseline did not give the written values");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadLeaves(data.flat, back));
    benchmark::ClobberMemory();
  }
  Rates(state, static_cast<std::int64_t>(data.flat.size()));
}

// The stream and the baseline hold the same values, read back from each.
bool SameAnswer() {
  const Fixture& data = Data();
  TestOptionSet strict;
  MemReader reader(&data.stream);
  if (!strict.Read(reader, 2027.0)) return false;
  std::vector<Leaf> fromStream;
  CollectLeaves(strict, fromStream);
  std::vector<Leaf> fromFlat = data.leaves;
  for (Leaf& leaf : fromFlat) leaf = {leaf.kind, 0, 0.0, {}};
  return ReadLeaves(data.flat, fromFlat) && fromFlat == fromStream && fromStream == data.leaves;
}

// The console table, and the time of every run kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  // Every run handles the same members, so the time ratio is the rate ratio.
  void PrintRatio(const char* what, const char* base) const {
    const auto a = times.find(what);
    const auto b = times.find(base);
    if (a != times.end() && b != times.end() && b->second > 0.0)
      std::printf("%-11s / %-13s %8.2f\n", what, base, a->second / b->second);
  }
  std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(BaselineWrite);
BENCHMARK(BaselineRead);
BENCHMARK(Create);
BENCHMARK(Reset);
BENCHMARK(Write);
BENCHMARK(ReadStrict);
BENCHMARK(ReadOlder);

int main(int argc, char** argv) {
  RegisterCellClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  RegisterOptionHolder();
  if (!SameAnswer()) {
    std::fprintf(stderr, "options_bench: the stream and the baseline disagree\n");
    return 1;
  }
  std::printf("option set: %lld members, stream %llu bytes, baseline %zu bytes\n",
              static_cast<long long>(Data().members),
              static_cast<unsigned long long>(Data().stream.GetSize()), Data().flat.size());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("time ratios:\n");
  reporter.PrintRatio("Write", "BaselineWrite");
  reporter.PrintRatio("ReadStrict", "BaselineRead");
  reporter.PrintRatio("ReadOlder", "BaselineRead");
  reporter.PrintRatio("ReadOlder", "ReadStrict");
  reporter.PrintRatio("Create", "BaselineWrite");
  reporter.PrintRatio("Reset", "BaselineWrite");
  benchmark::Shutdown();
  return 0;
}
