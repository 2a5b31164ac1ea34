// Start-up and the class registry, in process against the stand-in with the
// call log off.
// - StartUp: a fresh load of the product with a saved settings pair, its
//   start, ten documents with a scene each (untimed), and its end. Counters:
//   the class registration, the settings record and store with their load,
//   and the 39 host registrations, each per start and as a share of the
//   whole. Every class is present from the first start of the run on, so
//   later starts time the insert-if-absent of present ids.
// - MapInsert403: the baseline, 403 insertions into a fresh
//   std::unordered_map<std::uint64_t, Entry>, one allocation each.
// - Registry reads: Find, GetName, Create of IntCell, and IsKindOf over 0 to
//   6 hops (StairsNObj up to Cell), against std::unordered_map::find times
//   (hops + 1) on a map of 403 ids.
// The stand-in serves one host at a time: StartUp makes its own and so runs
// only before the other benchmarks' host exists
// (--benchmark_filter='StartUp|MapInsert403').
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchHost.h"
#include "base/SObject.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dSys.h"
#include "c4d/C4dSysIO.h"
#include "c4d/HostPlugins.h"
#include "c4d/RegisterAllClasses.h"
#include "cell/Cell.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "cell/OsSys.h"
#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "headless/Host.h"
#include "options/C4Options.h"
#include "options/Opt.h"

namespace {

using Clock = std::chrono::steady_clock;

double NanosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Summed step times of the timed starts.
struct StepTimes {
  double classes = 0;
  double options = 0;
  double hostRows = 0;
};
StepTimes g_steps;

// The SDK's entry, except that the start runs PluginStart's steps one by
// one under a clock, and the end therefore calls PluginEnd itself.
std::int32_t TimedEntry(std::int32_t action, std::int32_t arg, void* data) {
  if (action == cinema::kEntryEnd) {
    const std::int32_t answer = c4d_main(action, arg, data);
    PluginEnd();
    return answer;
  }
  if (action != cinema::kEntryStart) return c4d_main(action, arg, data);
  cinema::GetSysIO();
  OsSysHolder().Set(new C4dSys);
  Clock::time_point t = Clock::now();
  cinema::RegisterAllClasses();
  g_steps.classes += NanosSince(t);
  t = Clock::now();
  C4OptionsHolder().Set(new s_C4Options);
  OptHolder().Set(new Opt);
  LoadOptions(C4OptionsHolder(), OptHolder());
  g_steps.options += NanosSince(t);
  t = Clock::now();
  const bool rows = cinema::RegisterHostPlugins();
  g_steps.hostRows += NanosSince(t);
  return rows ? 1 : 0;
}

// A saved record and store in the run's home, written through a first load.
bool SaveSettingsPair() {
  headless::Host host;
  if (host.Attach(&c4d_main, std::string()) != headless::LoadStatus::kOk || !host.Start())
    return false;
  return SaveOptions(C4OptionsHolder(), OptHolder());
}

void StartUp(benchmark::State& state) {
  if (BenchHostMade()) {
    state.SkipWithError("the other benchmarks' host exists: run with --benchmark_filter=StartUp");
    return;
  }
  if (!SaveSettingsPair()) {
    state.SkipWithError("the settings pair was not saved");
    return;
  }
  g_steps = {};
  double total = 0;  // the timed part of every iteration
  std::int64_t rows = 0;
  for (auto _ : state) {
    headless::Host host;
    host.SetCallLogEnabled(false);
    host.SetDrawLogMode(headless::DrawLogMode::kOff);
    Clock::time_point t = Clock::now();
    host.Attach(&TimedEntry, std::string());
    host.Start();
    total += NanosSince(t);
    state.PauseTiming();
    rows = static_cast<std::int64_t>(host.Registrations().size());
    for (int i = 0; i < 10; ++i)
      cinema::GetScene(host.NewDocument("scene " + std::to_string(i)));
    state.ResumeTiming();
    t = Clock::now();
    host.End();
    total += NanosSince(t);
  }
  if (rows != 39) state.SkipWithError("not every host row was registered");
  const double n = static_cast<double>(state.iterations());
  state.counters["classes ns"] = g_steps.classes / n;
  state.counters["options ns"] = g_steps.options / n;
  state.counters["host rows ns"] = g_steps.hostRows / n;
  state.counters["classes %"] = 100 * g_steps.classes / total;
  state.counters["options %"] = 100 * g_steps.options / total;
  state.counters["host rows %"] = 100 * g_steps.hostRows / total;
}

// A registry entry's size and layout, for the baseline map.
struct Entry {
  Cell* (*factory)();
  const char* (*name)();
  std::uint64_t parentId;
  std::uint64_t classId;
};

// 403 spread 64-bit ids (splitmix64), the given ones first.
std::vector<std::uint64_t> Ids(std::vector<std::uint64_t> ids) {
  std::uint64_t x = 0x9e3779b97f4a7c15u;
  while (ids.size() < 403) {
    x += 0x9e3779b97f4a7c15u;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    ids.push_back(z ^ (z >> 31));
  }
  return ids;
}

void MapInsert403(benchmark::State& state) {
  const std::vector<std::uint64_t> ids = Ids({});
  for (auto _ : state) {
    std::unordered_map<std::uint64_t, Entry> map;
    for (std::uint64_t id : ids) map.emplace(id, Entry{nullptr, nullptr, 0, id});
    benchmark::DoNotOptimize(map.size());
  }
}

constexpr std::uint64_t kStairs = ClassIdOf("StairsNObj");
constexpr std::uint64_t kIntCell = ClassIdOf("IntCell");

void EnsureClasses() {
  if (ClassRegistry::Count() == 0) cinema::RegisterAllClasses();
}

// StairsNObj's chain up to Cell: the id at hop h.
std::vector<std::uint64_t> StairsChain() {
  EnsureClasses();
  std::vector<std::uint64_t> chain;
  for (std::uint64_t c = kStairs; c != 0;) {
    chain.push_back(c);
    const ClassEntry* e = ClassRegistry::Find(c);
    c = e != nullptr ? e->parentId : 0;
  }
  return chain;
}

void RegistryFind(benchmark::State& state) {
  EnsureClasses();
  for (auto _ : state) benchmark::DoNotOptimize(ClassRegistry::Find(kIntCell));
}

void RegistryGetName(benchmark::State& state) {
  EnsureClasses();
  for (auto _ : state) benchmark::DoNotOptimize(ClassRegistry::GetName(kIntCell));
}

void RegistryCreate(benchmark::State& state) {
  EnsureClasses();
  for (auto _ : state) {
    Cell* c = ClassRegistry::Create(kIntCell);
    benchmark::DoNotOptimize(c);
    delete c;
  }
}

void RegistryIsKindOf(benchmark::State& state) {
  const std::vector<std::uint64_t> chain = StairsChain();
  const auto hops = static_cast<std::size_t>(state.range(0));
  if (hops >= chain.size()) {
    state.SkipWithError("the chain is shorter");
    return;
  }
  const std::uint64_t ancestor = chain[hops];
  for (auto _ : state) benchmark::DoNotOptimize(ClassRegistry::IsKindOf(kStairs, ancestor));
}

// The baseline of a kind test: hops + 1 finds on a map of 403 ids.
void MapFindTimesHops(benchmark::State& state) {
  const std::vector<std::uint64_t> ids = Ids(StairsChain());
  std::unordered_map<std::uint64_t, Entry> map;
  for (std::uint64_t id : ids) map.emplace(id, Entry{nullptr, nullptr, 0, id});
  const auto finds = static_cast<std::size_t>(state.range(0)) + 1;
  for (auto _ : state) {
    for (std::size_t i = 0; i < finds; ++i) {
      std::uint64_t id = ids[i];
      benchmark::DoNotOptimize(id);
      benchmark::DoNotOptimize(map.find(id));
    }
  }
}

}  // namespace

BENCHMARK(StartUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapInsert403)->Unit(benchmark::kMicrosecond);
BENCHMARK(RegistryFind);
BENCHMARK(RegistryGetName);
BENCHMARK(RegistryCreate);
BENCHMARK(RegistryIsKindOf)->DenseRange(0, 6);
BENCHMARK(MapFindTimesHops)->DenseRange(0, 6);
