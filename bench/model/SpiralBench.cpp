// The arc tool's spiral over 1, 10 and 100 turns (41, 329 and 3209
// samples) against the bare sampling in the same run.
//
// Baseline: the same samples of the spiral law by std::cos and std::sin
// into a reserved std::vector, without the least-squares fit. Both report
// items per second as samples, so the ratio reads as the fit's cost per
// sample; a ratio that grows with the turns is superlinear growth. Checked
// first: the curve has (samples - 1) / 2 + 1 control points and ends on the
// baseline's last sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/NurbsCurve.h"
#include "model/SpiralCurve.h"

namespace {

constexpr double kPi = 3.141592653589793;
// A flat spiral from radius 2 in to radius 0.5, rising by 1.
constexpr double kR0 = 2, kR1 = 0.5, kHeight = 1;

std::int32_t SampleCount(std::int64_t turns) { return static_cast<std::int32_t>(32 * turns + 9); }

struct Sample {
  double x, y, z;
};

void SampleLaw(std::vector<Sample>& out, double sweep, std::int32_t samples) {
  out.clear();
  const std::int32_t m = samples - 1;
  const double da = sweep / m, dr = (kR1 - kR0) / m, dh = kHeight / m;
  for (std::int32_t i = 0; i <= m; ++i) {
    const double r = kR0 + i * dr;
    out.push_back({std::cos(i * da) * r, std::sin(i * da) * r, i * dh});
  }
}

void Spiral(benchmark::State& state) {
  const double sweep = 2 * kPi * static_cast<double>(state.range(0));
  const std::int32_t samples = SampleCount(state.range(0));
  std::vector<Sample> law;
  SampleLaw(law, sweep, samples);
  {
    std::unique_ptr<NurbsCurve> curve(MakeSpiralCurve(nullptr, kR0, kR1, sweep, kHeight));
    if (curve == nullptr || curve->GetSegmentCount() != 1) {
      state.SkipWithError("no spiral");
      return;
    }
    const Seg3<double>& seg = *curve->GetSegments()[0];
    Vec3<double> end{0, 0, 0};
    seg.PointAt(end, seg.EndParam());
    const Sample& last = law.back();
    if (seg.GetPointCount() != (samples - 1) / 2 + 1 ||
        std::hypot(end.x - last.x, end.y - last.y, end.z - last.z) > 1e-9) {
      state.SkipWithError("spiral differs from the sampled law");
      return;
    }
  }
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  for (auto _ : state) {
    std::unique_ptr<NurbsCurve> curve(MakeSpiralCurve(nullptr, kR0, kR1, sweep, kHeight));
    benchmark::DoNotOptimize(curve.get());
  }
  state.counters["allocs/iter"] =
      static_cast<double>(AllocCalls() - mallocs + (OperatorNewCalls() - news)) /
      static_cast<double>(state.iterations());
  StartAllocCount();
  std::unique_ptr<NurbsCurve>(MakeSpiralCurve(nullptr, kR0, kR1, sweep, kHeight));
  state.counters["peak_bytes"] = static_cast<double>(StopAllocCount().peak);
  state.SetItemsProcessed(state.iterations() * samples);
}

void SpiralSampleBaseline(benchmark::State& state) {
  const double sweep = 2 * kPi * static_cast<double>(state.range(0));
  const std::int32_t samples = SampleCount(state.range(0));
  std::vector<Sample> law;
  law.reserve(static_cast<std::size_t>(samples));
  for (auto _ : state) {
    SampleLaw(law, sweep, samples);
    benchmark::DoNotOptimize(law.data());
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

}  // namespace

BENCHMARK(Spiral)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpiralSampleBaseline)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
