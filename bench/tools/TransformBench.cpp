// One drag event of the transform tools' core path on a plain NURBS model of
// about n points (a square grid of unit quads): the move result built from
// the snapshot and its moves applied to the target, for (a) one quad
// selected, (b) 1% of the quads, (c) the empty selection (every point); the
// apply step of (a) alone, which must stay flat in n (it costs the moved
// points and the touched elements); and (d) the Ctrl clone set with 1 and
// 10 copies of one quad. Baselines in the same run: a plain copy of the
// model's point positions into a vector of coordinate triples, and, for
// (d), Nurbs::CopyFrom of the model (a clone set copies it by design).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cell/DArElemICell.h"
#include "element/PointMoves.h"
#include "geom/CSys.h"
#include "support/QuadGrids.h"
#include "tools/ModifyNurbs.h"
#include "tools/MoveNurbs.h"

namespace {

// A side of s quads has (s + 1)^2 points: 10^4, 101124, 10^6.
// 10^5 is the 317 x 317 grid of 101124 points.
int SideFor(std::int64_t points) {
  return points == 100000 ? 317 : static_cast<int>(std::lround(std::sqrt(points))) - 1;
}

struct DragRig {
  DragRig(std::int64_t points, int selected)
      : mesh(quadgrids::Grid(SideFor(points), SideFor(points))) {
    Nurbs& source = *mesh.model;
    source.BuildPointTopology();
    target.CopyFrom(source);
    const int side = SideFor(points);
    const std::int32_t quads = source.elements.GetCount();
    if (selected == 1) {
      cell.array.Add(mesh.quads[side / 2][side / 2]);
    } else if (selected > 1) {
      for (std::int32_t e = 0; e < quads; e += quads / selected) cell.array.Add(e);
    }
  }
  // The displacement of event k: every event a new one, as in a drag.
  static Vec3<double> Move(std::int64_t k) { return {0.001 * static_cast<double>(k % 97), 0.5, 0}; }

  quadgrids::Mesh mesh;
  Nurbs target;
  DArElemICell cell;
};

// Selected quads for a case: 1 for (a), 1% for (b), 0 (empty) for (c).
int Selected(std::int64_t kind, std::int64_t points) {
  if (kind == 0) return 1;
  if (kind == 1) return static_cast<int>(points / 100);
  return 0;
}

void BM_MoveEvent(benchmark::State& state) {
  const std::int64_t points = state.range(0);
  DragRig rig(points, Selected(state.range(1), points));
  std::int64_t k = 0;
  std::int32_t moved = 0;
  for (auto _ : state) {
    MoveNurbs result(*rig.mesh.model, &rig.cell, DragRig::Move(++k));
    result.Rebuild();
    if (!ApplyPointMoves(result.Moves(), rig.target)) state.SkipWithError("moves refused");
    moved = result.Moves().positions.GetCount();
    benchmark::DoNotOptimize(rig.target.points.points[0].x);
  }
  state.counters["moved"] = moved;
  state.counters["points"] = static_cast<double>(rig.mesh.model->points.GetCount());
}
// (a) at three sizes, (b) and (c) at 10^5.
BENCHMARK(BM_MoveEvent)
    ->ArgNames({"points", "case"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMicrosecond);

// The apply step alone, on one result built beforehand: (a) at three sizes
// (flat), (b) at 10^5.
void BM_MoveApply(benchmark::State& state) {
  const std::int64_t points = state.range(0);
  DragRig rig(points, Selected(state.range(1), points));
  MoveNurbs result(*rig.mesh.model, &rig.cell, DragRig::Move(1));
  result.Rebuild();
  for (auto _ : state) {
    if (!ApplyPointMoves(result.Moves(), rig.target)) state.SkipWithError("moves refused");
    benchmark::DoNotOptimize(rig.target.points.points[0].x);
  }
  state.counters["touched"] = result.Moves().touchedElements.GetCount();
}
BENCHMARK(BM_MoveApply)
    ->ArgNames({"points", "case"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// (d): the clone set of one quad, count copies.
void BM_CloneEvent(benchmark::State& state) {
  DragRig rig(100000, 1);
  const CSys<double> frame;
  const auto count = static_cast<std::int32_t>(state.range(0));
  std::int64_t k = 0;
  for (auto _ : state) {
    std::unique_ptr<Nurbs> set(ModifyNurbs::BuildTranslatedClones(*rig.mesh.model, &rig.cell, frame,
                                                                  count, DragRig::Move(++k)));
    if (set == nullptr || set->elements.GetCount() != rig.mesh.model->elements.GetCount() + count)
      state.SkipWithError("no clone set");
    benchmark::DoNotOptimize(set.get());
  }
}
BENCHMARK(BM_CloneEvent)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Baseline: the model's point positions copied into a vector.
void BM_PositionCopy(benchmark::State& state) {
  DragRig rig(state.range(0), 0);
  const DynamicArray<Pnt<double>>& from = rig.mesh.model->points.points;
  std::vector<std::array<double, 3>> out;
  for (auto _ : state) {
    out.resize(static_cast<std::size_t>(from.GetCount()));
    for (std::int32_t i = 0; i < from.GetCount(); ++i) out[i] = {from[i].x, from[i].y, from[i].z};
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PositionCopy)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Baseline of (d): one full copy of the model.
void BM_ModelCopy(benchmark::State& state) {
  DragRig rig(100000, 0);
  for (auto _ : state) {
    Nurbs copy;
    copy.CopyFrom(*rig.mesh.model);
    benchmark::DoNotOptimize(copy.elements.GetCount());
  }
}
BENCHMARK(BM_ModelCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
