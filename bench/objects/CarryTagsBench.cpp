// Installing a rebuilt model into an object's cache with every edge's tag
// carried over from the focus copy: n / 4 closed four-line curves, every edge
// tagged, at 1 000, 10 000 and 100 000 edges; and the whole refresh of a
// parametric object whose build gives those curves, over a wrap holding the
// focus copy. The model copy a rebuild makes
// is measured alone beside it, and the baseline in the same run builds and
// probes a reserved hash map of the same edge ids. The time per edge must
// stay flat across the sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "../system/AllocCounter.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/NObj.h"
#include "objects/RegisterObjectsClasses.h"
#include "objects/TreeNObj.h"
#include "ops/ModelFixtures.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/RegisterOptionsClasses.h"
#include "support/SceneFakes.h"

namespace {

const bool kRegistered = RegisterCellClasses() && RegisterModelClasses() &&
                         RegisterOptionsClasses() && RegisterObjectsClasses();

// The focus copy: the squares with every edge tagged as a patch edge.
std::unique_ptr<NurbsCache> TaggedSquares(std::int64_t edges) {
  auto c = std::make_unique<NurbsCache>();
  auto* m = new Nurbs;
  opsfix::AddSquareRow(*m, edges / 4);
  c->model.Set(m);
  CmdSel sel;
  sel.payload.Set(new PatchParamVal);
  c->ApplyParamCmd(sel, 0);
  return c;
}

void Report(benchmark::State& state, std::int64_t edges, std::int64_t heapCalls) {
  state.SetItemsProcessed(state.iterations() * edges);
  state.counters["heap_calls"] =
      benchmark::Counter(static_cast<double>(heapCalls), benchmark::Counter::kAvgIterations);
}

void BM_CarryTagsOnRebuild(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  auto focus = TaggedSquares(n);
  NurbsCache out;
  std::int64_t heap = 0;
  for (auto _ : state) {
    auto* rebuilt = new Nurbs;
    rebuilt->CopyFrom(*focus->model.Get());
    // Operator new is served by malloc: the malloc calls count both.
    const std::uint64_t before = AllocCalls();
    NObj::SetSourceNurbs(out, rebuilt, nullptr, focus.get(), nullptr);
    heap += static_cast<std::int64_t>(AllocCalls() - before);
    benchmark::DoNotOptimize(out.params.GetCount());
  }
  if (out.params.GetCount() != 1 || out.params[0]->entries.GetCount() != n)
    state.SkipWithError("tags lost");
  Report(state, n, heap);
}

// A parametric object whose build copies a model it is given.
class CopyTreeNObj : public TreeNObj {
 public:
  Nurbs* BuildNurbs() override {
    auto* m = new Nurbs;
    m->CopyFrom(*from);
    return m;
  }
  const Nurbs* from = nullptr;
};

void BM_RefreshCarriesTags(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  auto focus = TaggedSquares(n);
  FakeWrap wrap;
  wrap.focusCache = focus.get();
  CopyTreeNObj obj;
  obj.from = focus->model.Get();
  obj.BindWrap(WrapLink(*wrap.GetMaster()));
  std::int64_t heap = 0;
  std::int32_t flip = 0;
  for (auto _ : state) {
    // An option change: the refresh rebuilds and carries the tags.
    obj.SetInt(NObj::kNGon, flip ^= 1);
    const std::uint64_t before = AllocCalls();
    obj.ClearChangedRec();
    heap += static_cast<std::int64_t>(AllocCalls() - before);
    benchmark::DoNotOptimize(obj.cache.params.GetCount());
  }
  if (obj.cache.params.GetCount() != 1 || obj.cache.params[0]->entries.GetCount() != n)
    state.SkipWithError("tags lost");
  Report(state, n, heap);
}

void BM_RebuildCopyOnly(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  auto focus = TaggedSquares(n);
  for (auto _ : state) {
    std::unique_ptr<Nurbs> rebuilt(new Nurbs);
    rebuilt->CopyFrom(*focus->model.Get());
    benchmark::DoNotOptimize(rebuilt.get());
  }
  Report(state, n, 0);
}

void BM_CarryTagsBaselineMap(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  auto focus = TaggedSquares(n);
  const Nurbs& m = *focus->model.Get();
  for (auto _ : state) {
    std::unordered_map<std::int32_t, std::int32_t> map;
    map.reserve(static_cast<std::size_t>(n));
    for (const Element* e : m.elements)
      for (std::int32_t k = 0; k < 4; ++k) map.emplace(e->GetEdgeSeg({0, 0, k})->tag1, k);
    std::int64_t hits = 0;
    for (const Element* e : m.elements)
      for (std::int32_t k = 0; k < 4; ++k) hits += map.count(e->GetEdgeSeg({0, 0, k})->tag1);
    benchmark::DoNotOptimize(hits);
  }
  Report(state, n, 0);
}

}  // namespace

BENCHMARK(BM_CarryTagsOnRebuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshCarriesTags)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildCopyOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarryTagsBaselineMap)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
