// Tagging every edge of a model in edge mode and clearing the same edges
// again, at 1 000, 10 000 and 100 000 edges, beside a baseline in the same
// run: the same edge keys set in, then erased from, a hash map from edge key
// to value index. The time per edge must stay flat across the sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cell/RegisterCellClasses.h"
#include "model/NurbsCache.h"
#include "model/RegisterModelClasses.h"
#include "ops/ModelFixtures.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/RegisterOptionsClasses.h"

namespace {

const bool kRegistered =
    RegisterCellClasses() && RegisterModelClasses() && RegisterOptionsClasses();

// A row of edges / 4 unit squares, every edge selected.
std::unique_ptr<NurbsCache> SelectedSquares(std::int64_t edges) {
  auto c = std::make_unique<NurbsCache>();
  auto* m = new Nurbs;
  opsfix::AddSquareRow(*m, edges / 4);
  c->model.Set(m);
  for (std::int32_t e = 0; e < m->elements.GetCount(); ++e)
    for (std::int32_t k = 0; k < 4; ++k) c->edgeSelection.array.Add(EdgTopo{e, 0, k});
  return c;
}

// The squares of SelectedSquares with the commands that tag and clear the
// floor kind on them.
struct FloorRun {
  explicit FloorRun(std::int64_t edges) : c(SelectedSquares(edges)) {
    sel.payload.Set(new FloorParamVal);
    clr.payload.Set(new FloorParamVal);
  }
  std::unique_ptr<NurbsCache> c;
  CmdSel sel;
  CmdClr clr;
};

std::uint64_t KeyOf(const EdgTopo& e) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.elemI)) << 32 ^
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.loopI)) << 24 ^
         static_cast<std::uint32_t>(e.edgI);
}

// The baseline's answer: every selected key mapped to value 0.
void SetKeys(const DynamicArray<EdgTopo>& edges,
             std::unordered_map<std::uint64_t, std::int32_t>& map) {
  for (const EdgTopo& e : edges) map[KeyOf(e)] = 0;
}

void BM_ApplyParamCmd(benchmark::State& state) {
  if (!kRegistered) return state.SkipWithError("registration failed");
  const std::int64_t edges = state.range(0);
  FloorRun run(edges);
  auto& [c, sel, clr] = run;

  // Same answer as the baseline first: one entry per key, all on value 0.
  c->ApplyParamCmd(sel, 2);
  std::unordered_map<std::uint64_t, std::int32_t> map;
  SetKeys(c->edgeSelection.array, map);
  const CacheParam* p = c->params.GetCount() == 1 ? c->params[0] : nullptr;
  if (p == nullptr || static_cast<std::size_t>(p->entries.GetCount()) != map.size())
    return state.SkipWithError("entries differ from the baseline");
  for (const IdEtp& e : p->entries) {
    const auto it = map.find(KeyOf(EdgTopo{e.elemI, e.loopI, e.edgI}));
    if (it == map.end() || it->second != e.value)
      return state.SkipWithError("entries differ from the baseline");
  }
  c->ApplyParamCmd(clr, 2);
  if (p->entries.GetCount() != 0) return state.SkipWithError("clear left entries");

  for (auto _ : state) {
    c->ApplyParamCmd(sel, 2);
    c->ApplyParamCmd(clr, 2);
    benchmark::DoNotOptimize(c->params[0]->entries.GetCount());
  }
  state.counters["edges/s"] =
      benchmark::Counter(static_cast<double>(edges), benchmark::Counter::kIsIterationInvariantRate);
}

// As above, with the stored list entering its first edge a second time (as
// stored data may): the clear must stay linear in the list.
void BM_ApplyParamCmdRepeatedEdge(benchmark::State& state) {
  if (!kRegistered) return state.SkipWithError("registration failed");
  const std::int64_t edges = state.range(0);
  FloorRun run(edges);
  auto& [c, sel, clr] = run;
  for (auto _ : state) {
    c->ApplyParamCmd(sel, 2);
    CacheParam* p = c->params.GetCount() == 1 ? c->params[0] : nullptr;
    if (p == nullptr || p->entries.GetCount() == 0)
      return state.SkipWithError("the selection made no entries");
    p->entries.Add(p->entries[0]);
    c->ApplyParamCmd(clr, 2);
    // Each edge loses its first entry: the repeat stays.
    if (p->entries.GetCount() != 1) return state.SkipWithError("clear left other entries");
    p->entries.SetCount(0);
  }
  state.counters["edges/s"] =
      benchmark::Counter(static_cast<double>(edges), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ApplyParamCmdBaseline(benchmark::State& state) {
  const std::int64_t edges = state.range(0);
  std::unique_ptr<NurbsCache> c = SelectedSquares(edges);
  const DynamicArray<EdgTopo>& keys = c->edgeSelection.array;
  std::unordered_map<std::uint64_t, std::int32_t> map;
  for (auto _ : state) {
    SetKeys(keys, map);
    for (const EdgTopo& e : keys) map.erase(KeyOf(e));
    benchmark::DoNotOptimize(map.size());
  }
  state.counters["edges/s"] =
      benchmark::Counter(static_cast<double>(edges), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ApplyParamCmd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyParamCmdRepeatedEdge)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyParamCmdBaseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
