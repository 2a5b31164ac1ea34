// The edge list of an element selection: Nurbs::CollectSelectionEdgTopo
// with every face of a k x k grid of quads on shared points selected, one
// coincident-edge search per edge. Beside it, in the same run, the floor:
// a std::unordered_map keyed by the sorted end-point pair, built once per
// call, then one lookup per selected edge. The figure is the time per edge
// ("per_edge", ns); it should stay within 2x from k = 16 to k = 64.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cell/EdgTopo.h"
#include "cell/PntTopo.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "support/QuadGrids.h"

namespace {

struct GridRig {
  explicit GridRig(int k) : mesh(quadgrids::Grid(k, k)) {
    Nurbs& m = *mesh.model;
    m.BuildPointTopology();
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
      selection.Add(i);
      for (std::int32_t l = 0; l < m.elements[i]->LoopCount(); ++l)
        edges += m.elements[i]->EdgeCount(l);
    }
  }
  quadgrids::Mesh mesh;
  DynamicArray<std::int32_t> selection;
  std::int64_t edges = 0;
};

void Report(benchmark::State& state, std::int64_t edges) {
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["per_edge"] = benchmark::Counter(
      static_cast<double>(edges), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

void BM_CollectSelectionEdgTopo(benchmark::State& state) {
  GridRig rig(static_cast<int>(state.range(0)));
  DynamicArray<EdgTopo> out;
  for (auto _ : state) {
    rig.mesh.model->CollectSelectionEdgTopo(out, nullptr, rig.selection);
    benchmark::DoNotOptimize(out.GetCount());
  }
  if (out.GetCount() != rig.edges) state.SkipWithError("every edge should be listed once");
  Report(state, rig.edges);
}

std::uint64_t PairKey(std::int32_t a, std::int32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
         static_cast<std::uint32_t>(b);
}

// The first and last model point of an edge.
std::uint64_t EdgeKey(const Element& e, const EdgTopo& r) {
  PntTopo at = EdgePointTopo(r);
  const std::int32_t first = e.GetPointIndex(at);
  std::int32_t last = first;
  while (e.NextEdgePoint(at)) last = e.GetPointIndex(at);
  return PairKey(first, last);
}

void BM_UnorderedMapFloor(benchmark::State& state) {
  GridRig rig(static_cast<int>(state.range(0)));
  const Nurbs& m = *rig.mesh.model;
  std::unordered_map<std::uint64_t, std::vector<EdgTopo>> byPair;
  std::vector<EdgTopo> out;
  for (auto _ : state) {
    byPair.clear();
    byPair.reserve(static_cast<std::size_t>(rig.edges));
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
      const Element& e = *m.elements[i];
      for (std::int32_t l = 0; l < e.LoopCount(); ++l)
        for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
          const EdgTopo r{i, l, k};
          byPair[EdgeKey(e, r)].push_back(r);
        }
    }
    out.clear();
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(rig.edges), 0);
    std::int64_t flat = 0;
    for (const std::int32_t i : rig.selection) {
      const Element& e = *m.elements[i];
      for (std::int32_t l = 0; l < e.LoopCount(); ++l)
        for (std::int32_t k = 0; k < e.EdgeCount(l); ++k, ++flat) {
          if (seen[static_cast<std::size_t>(flat)] != 0) continue;
          seen[static_cast<std::size_t>(flat)] = 1;
          out.push_back(EdgTopo{i, l, k});
          benchmark::DoNotOptimize(byPair.find(EdgeKey(e, EdgTopo{i, l, k})));
        }
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, rig.edges);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t k : {16, 32, 64}) b->Arg(k);
}

}  // namespace

BENCHMARK(BM_CollectSelectionEdgTopo)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapFloor)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
