// The circular prism at divisions 0 (smooth), 8 and 32, against the plain
// cost of its samples in the same run: as many points on the circle by
// std::cos and std::sin into a reserved std::vector. Items are the points
// the prism numbers (both rings), so time per sample reads off the rate; it
// should stay flat from 8 to 32 divisions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "base/Container.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "geom/NewPntCnt.h"
#include "model/CirclePrism.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadius = 2.0;

// The points one prism numbers.
std::int32_t PrismSamples(std::int32_t divisions) {
  Nurbs model;
  NewPntCnt counter;
  std::unique_ptr<Container<Element>> faces(
      MakeCirclePrism(&model, counter, divisions, kRadius, 0, 0, 1));
  return counter.count;
}

void BM_CirclePrism(benchmark::State& state) {
  const auto divisions = static_cast<std::int32_t>(state.range(0));
  const std::int32_t samples = PrismSamples(divisions);
  Nurbs model;
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  for (auto _ : state) {
    NewPntCnt counter;
    std::unique_ptr<Container<Element>> faces(
        MakeCirclePrism(&model, counter, divisions, kRadius, 0, 0, 1));
    benchmark::DoNotOptimize(faces->GetCount());
  }
  // Heap calls per prism (C heap and operator new).
  const double calls = static_cast<double>(AllocCalls() - mallocs) +
                       static_cast<double>(OperatorNewCalls() - news);
  state.counters["heap_calls"] = calls / static_cast<double>(state.iterations());
  state.counters["samples"] = samples;
  state.SetItemsProcessed(state.iterations() * samples);
}

struct Point {
  double x, y, z;
};

void BM_CircleSamples(benchmark::State& state) {
  const std::int32_t samples = PrismSamples(static_cast<std::int32_t>(state.range(0)));
  const std::int32_t ring = samples / 2;
  for (auto _ : state) {
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(samples));
    for (double z : {0.0, 1.0})
      for (std::int32_t i = 0; i < ring; ++i) {
        const double a = 2 * kPi * i / ring;
        points.push_back({kRadius * std::cos(a), kRadius * std::sin(a), z});
      }
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["samples"] = samples;
  state.SetItemsProcessed(state.iterations() * samples);
}

void Divisions(benchmark::internal::Benchmark* b) {
  for (int d : {0, 8, 32}) b->Arg(d);
  b->ArgNames({"divisions"});
}

BENCHMARK(BM_CirclePrism)->Apply(Divisions);
BENCHMARK(BM_CircleSamples)->Apply(Divisions);

}  // namespace
