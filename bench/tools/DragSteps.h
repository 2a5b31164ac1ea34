#pragma once
// The drag-step rows of the drawing sub-tool benches: 10^4 drag steps (the
// tool's OnDrag and the host's clear) on a rig's hot handle along a path,
// and the floor of the same run, the scene's snap with the same hot handle
// and the snapped point for the same events.
#include <benchmark/benchmark.h>

#include "tools/HndLeg.h"

namespace dragsteps {

inline constexpr int kSteps = 10000;

template <class Rig, class Path>
void Drag(benchmark::State& state, Rig& rig, Path path) {
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      rig.Aim(path(i), 2);
      benchmark::DoNotOptimize(rig.tool.OnDrag(*rig.event, rig.scene));
      rig.tool.ClearChangedRec();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

template <class Rig, class Path>
void SnapFloor(benchmark::State& state, Rig& rig, Path path) {
  HndLeg* hot = rig.tool.hot.Get();
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      rig.Aim(path(i), 2);
      rig.scene.Snap(hot, false);
      benchmark::DoNotOptimize(rig.event->GetSnapPos());
    }
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

}  // namespace dragsteps
