// The profile builder along an open ground-plane polyline of k lines with a
// circle section sampled at "ShapeDiv" 8 (64 lines): each iteration a fresh
// builder over the rail model, every edge listed as the object lists them,
// the shape assigned, and one rebuild (rails copied per edge and joined into
// one curve, the section's loops, the sweep, the remap into the result).
//
// Counters: per_segment, the time per rail segment (the stated cost is
// linear in rail segments, so it stays flat from k = 100 to 10 000); faces,
// the output elements; heap_calls, C heap and operator new calls per
// rebuild; page_faults, minor page faults per rebuild.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>

#include "cell/RegisterCellClasses.h"
#include "../geom/NewCount.h"
#include "model/RegisterModelClasses.h"
#include "objects/ProfileNurbs.h"
#include "objects/RegisterObjectsClasses.h"
#include "objects/ShapeOptions.h"
#include "options/RegisterOptionsClasses.h"
#include "options/Shape2dOpt.h"
#include "support/ProfileRails.h"
#include "../system/AllocCounter.h"

namespace {

const bool kRegistered = RegisterCellClasses() && RegisterModelClasses() &&
                         RegisterOptionsClasses() && RegisterObjectsClasses();

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::int64_t MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void ProfileAlongPolyline(benchmark::State& state) {
  const auto k = static_cast<std::int32_t>(state.range(0));
  std::unique_ptr<Nurbs> rail = railfix::ZigZag(k);
  ProfileOpt opt;
  auto* shapeOpt = opt.MemberValue<Shape2dOpt>(ProfileOpt::kShape);
  shapeopt::StoreInt(static_cast<const Shape2dOpt*>(shapeOpt), Shape2dNurbs::kType, 1);
  shapeopt::StoreInt(static_cast<const Shape2dOpt*>(shapeOpt), Shape2dNurbs::kShapeDiv, 8);
  Shape2dNurbs shape(*shapeOpt);
  std::int32_t faces = 0;
  std::int64_t calls = 0, faults = 0;
  for (auto _ : state) {
    const std::int64_t before = static_cast<std::int64_t>(AllocCalls()) + OperatorNewCalls();
    const std::int64_t faultsBefore = MinorFaults();
    {
      ProfileNurbs b;
      b.ProcessObj(rail.get());
      b.ProcessObj(&opt);
      rail->CollectEdgTopo(b.edges, nullptr);
      b.ProcessObj(&shape);
      b.Rebuild();
      faces = b.elements.GetCount();
      calls += static_cast<std::int64_t>(AllocCalls()) + OperatorNewCalls() - before;
      benchmark::DoNotOptimize(b.points.GetCount());
    }
    faults += MinorFaults() - faultsBefore;
  }
  state.counters["faces"] = faces;
  state.counters["per_segment"] = PerItem(k);
  state.counters["heap_calls"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations());
  state.counters["page_faults"] =
      static_cast<double>(faults) / static_cast<double>(state.iterations());
}

BENCHMARK(ProfileAlongPolyline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
