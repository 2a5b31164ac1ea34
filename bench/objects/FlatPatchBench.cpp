// The flat patch builder over a grid of k x k unit squares, each a closed
// curve of four lines on points of its own (neighbours' corners and sides
// coincide and merge), filled into k x k faces; the peer in the same run is
// a full model copy (Nurbs::CopyFrom) of the same source. Before timing the
// builder must give exactly k x k faces of one loop each.
//
// Counters: per_curve, the time per source curve (flat across k for an
// n log n build within the factor log n gives); heap_calls, malloc-family
// and operator new calls of one rebuild, and the same per curve.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "objects/FlatPatchNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/FlatPatchOpt.h"

namespace {

constexpr double kTolerance = static_cast<double>(1e-5f);
constexpr std::int32_t kCurves = 2;
constexpr std::int32_t kFrontXY = 5;

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<Nurbs> Grid(int k) {
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      const double x = i, y = j;
      opsfix::Polyline(*m, {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}, true);
    }
  return m;
}

std::unique_ptr<FlatPatchOpt> Options() {
  auto opt = std::make_unique<FlatPatchOpt>();
  opt->MemberValue<IntCell>(FlatPatchOpt::kAxis)->Set(kFrontXY);
  opt->MemberValue<IntCell>(FlatPatchOpt::kHoles)->Set(1);
  return opt;
}

// What the patch object does on a rebuild: a fresh builder over every curve
// edge of the source.
std::unique_ptr<FlatPatchNurbs> Patch(Nurbs& src, FlatPatchOpt& opt) {
  auto b = std::make_unique<FlatPatchNurbs>();
  b->tolerance = kTolerance;
  b->ProcessObj(&opt);
  b->ProcessObj(&src);
  b->kindMask = kCurves;
  src.CollectEdgTopo(b->edges, &b->kindMask);
  b->Rebuild();
  return b;
}

bool SquareFaces(const Nurbs& m, int k) {
  if (m.elements.GetCount() != k * k) return false;
  for (const Element* e : m.elements)
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface ||
        static_cast<const CurSurface*>(e)->loops.GetCount() != 1)
      return false;
  return true;
}

void FlatPatchGrid(benchmark::State& state) {
  const auto k = static_cast<int>(state.range(0));
  auto src = Grid(k);
  auto opt = Options();
  {
    auto check = Patch(*src, *opt);
    if (!SquareFaces(*check, k)) {
      state.SkipWithError("the grid does not give one face per square");
      return;
    }
  }
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  { benchmark::DoNotOptimize(Patch(*src, *opt)); }
  const auto calls = static_cast<double>(AllocCalls() - mallocs) +
                     static_cast<double>(OperatorNewCalls() - news);
  for (auto _ : state) benchmark::DoNotOptimize(Patch(*src, *opt));
  const double curves = static_cast<double>(k) * k;
  state.counters["per_curve"] = PerItem(curves);
  state.counters["heap_calls"] = calls;
  state.counters["heap_calls/curve"] = calls / curves;
}

void CopyGrid(benchmark::State& state) {
  const auto k = static_cast<int>(state.range(0));
  auto src = Grid(k);
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  {
    Nurbs copy;
    copy.CopyFrom(*src);
  }
  const auto calls = static_cast<double>(AllocCalls() - mallocs) +
                     static_cast<double>(OperatorNewCalls() - news);
  for (auto _ : state) {
    Nurbs copy;
    copy.CopyFrom(*src);
    benchmark::DoNotOptimize(copy.elements.GetCount());
  }
  const double curves = static_cast<double>(k) * k;
  state.counters["per_curve"] = PerItem(curves);
  state.counters["heap_calls"] = calls;
  state.counters["heap_calls/curve"] = calls / curves;
}

BENCHMARK(FlatPatchGrid)->Arg(10)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyGrid)->Arg(10)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
