// The unique edge list of a k x k grid of quads sharing their points
// (CollectUniqueEdges with its sort and the coincidence test of edges with
// equal end points), k = 100, 300 and 1000. Beside it, in the same run, the
// baseline: the same five-int records in a std::vector, std::sort by point
// pair, then one unique pass. Both give the same count first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "element/Nurbs.h"
#include "support/QuadGrids.h"

namespace {

const std::int64_t kSides[] = {100, 300, 1000};

void Sides(benchmark::internal::Benchmark* b) {
  for (std::int64_t k : kSides) b->Arg(k);
}

struct Rec {
  std::int32_t elemI, loopI, edgI, lo, hi;
};

// Every edge's record, as the collector makes them.
std::vector<Rec> Records(const Nurbs& m) {
  std::vector<Rec> out;
  for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
    const Element& e = *m.elements[i];
    for (std::int32_t k = 0; k < e.EdgeCount(0); ++k) {
      const EdgTopo edge{i, 0, k};
      const std::int32_t n = e.EdgePointCount(edge);
      const std::int32_t a = e.GetPointIndex(EdgePointTopo(edge, 0));
      const std::int32_t b = e.GetPointIndex(EdgePointTopo(edge, n - 1));
      out.push_back({i, 0, k, std::min(a, b), std::max(a, b)});
    }
  }
  return out;
}

std::size_t BaselineCount(std::vector<Rec> recs) {
  std::sort(recs.begin(), recs.end(),
            [](const Rec& x, const Rec& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  std::size_t n = 0;
  for (std::size_t i = 0; i < recs.size(); ++i)
    if (i == 0 || recs[i].lo != recs[i - 1].lo || recs[i].hi != recs[i - 1].hi) ++n;
  return n;
}

void BM_CollectUniqueEdges(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  quadgrids::Mesh grid = quadgrids::Grid(k, k);
  const Nurbs& m = *grid.model;
  DynamicArray<EdgTopo> out;
  Nurbs::CollectUniqueEdges(m, out, nullptr);
  const std::size_t want = 2 * static_cast<std::size_t>(k) * (k + 1);
  if (static_cast<std::size_t>(out.GetCount()) != want ||
      BaselineCount(Records(m)) != want) {
    state.SkipWithError("unique edge counts differ");
    return;
  }
  for (auto _ : state) {
    out.Clear();
    Nurbs::CollectUniqueEdges(m, out, nullptr);
    benchmark::DoNotOptimize(out.GetItems());
  }
  state.SetItemsProcessed(state.iterations() * 4 * k * k);
}
BENCHMARK(BM_CollectUniqueEdges)->Apply(Sides)->Unit(benchmark::kMillisecond);

void BM_UniqueEdgesBaseline(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  quadgrids::Mesh grid = quadgrids::Grid(k, k);
  const std::vector<Rec> recs = Records(*grid.model);
  for (auto _ : state) benchmark::DoNotOptimize(BaselineCount(recs));
  state.SetItemsProcessed(state.iterations() * 4 * k * k);
}
BENCHMARK(BM_UniqueEdgesBaseline)->Apply(Sides)->Unit(benchmark::kMillisecond);

}  // namespace
