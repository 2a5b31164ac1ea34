#pragma once
// The drag-step rows of the drawing sub-tool benches: 10^4 drag steps (the
// tool's OnDrag and the host's clear) on a rig's hot handle along a path,
// and the floor of the same run, the scene's snap with the same hot handle
// and the snapped point for the same events; each with its heap calls per
// step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "../system/AllocCounter.h"
#include "support/TestCsTool.h"
#include "tools/HndLeg.h"

namespace dragsteps {

inline constexpr int kSteps = 10000;

// A path round the top-view plane point (u, v) at radius r, a thousandth of
// a radian a step, so no step repeats a point.
inline auto Circle(double u, double v, double r) {
  return [=](int i) {
    const double a = 0.001 * i;
    return topview::Plane(u + r * std::cos(a), v + r * std::sin(a));
  };
}

inline void Count(benchmark::State& state, std::uint64_t calls0) {
  const auto steps = state.iterations() * kSteps;
  state.counters["heap_calls_per_step"] =
      static_cast<double>(AllocCalls() - calls0) / static_cast<double>(steps);
  state.SetItemsProcessed(steps);
}

template <class Rig, class Path>
void Drag(benchmark::State& state, Rig& rig, Path path) {
  const std::uint64_t calls0 = AllocCalls();
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      rig.Aim(path(i), 2);
      benchmark::DoNotOptimize(rig.tool.OnDrag(*rig.event, rig.scene));
      rig.tool.ClearChangedRec();
    }
  }
  Count(state, calls0);
}

template <class Rig, class Path>
void SnapFloor(benchmark::State& state, Rig& rig, Path path) {
  HndLeg* hot = rig.tool.hot.Get();
  const std::uint64_t calls0 = AllocCalls();
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      rig.Aim(path(i), 2);
      rig.scene.Snap(hot, false);
      benchmark::DoNotOptimize(rig.event->GetSnapPos());
    }
  }
  Count(state, calls0);
}

}  // namespace dragsteps
