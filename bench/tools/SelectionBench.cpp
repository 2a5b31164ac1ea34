// Rectangle selection by the selection sub-tool over n model points in the
// top view, one plain NURBS wrap: a drag step of a replacing rectangle over
// half the points, the same with Shift over a saved half selection, and
// Select All. Beside them, in the same run: the picking alone on the same
// region (the floor) and a plain restore-and-flag pass over the same
// indices (the baseline).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/ToolMessages.h"
#include "scene/AllWrapsRef.h"
#include "scene/PickRun.h"
#include "support/SnapScene.h"
#include "support/TestEditTool.h"
#include "tools/PntZone.h"

namespace {

// n points on a row along x, one unit apart, in the top view (u = x,
// v = z); the rectangle from x = -0.5 to hi covers the points below hi.
struct SelRig {
  explicit SelRig(std::int32_t n) : n(n) {
    auto model = std::make_unique<Nurbs>();
    for (std::int32_t i = 0; i < n; ++i) model->points.points.Add(Pnt<double>::New(i, 0, 0));
    rig.vpt->SetAxisView(1);
    rig.Add(model.release()).kind = Wrap<double>::kPlainNurbs;
    all = std::make_unique<AllWrapsRef>(rig.scene);
    tool.Bind(*all);
  }
  void At(std::int32_t type, double x, std::int32_t mode, std::int32_t bits) {
    rig.event->At(type, *rig.vpt, {x, 100, -0.5 + (type == 0 ? 0 : 1)}, {0, -1, 0}, mode, bits);
  }
  void Press(double x, std::int32_t bits) {
    At(0, x, 1, bits);
    tool.OnPress(*rig.event, rig.scene);
  }
  void Drag(double x, std::int32_t bits) {
    At(2, x, 1, bits);
    tool.OnDrag(*rig.event, rig.scene);
  }
  void Release() {
    At(1, 0, 0, 0);
    tool.OnRelease(*rig.event, rig.scene);
  }

  std::int32_t n;
  SnapRig rig;
  std::unique_ptr<AllWrapsRef> all;
  TestEditTool<PntZone> tool{0x40000};
};

const std::int64_t kSizes[] = {10000, 30000, 100000};

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : kSizes) b->Arg(n);
}

// Alternates between half and just under half, so every step changes.
double Half(const SelRig& r, std::int64_t step) {
  return r.n / 2.0 - 0.5 - static_cast<double>(step & 1);
}

void BM_RectStep(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)));
  r.Press(-0.5, 0);
  std::int64_t step = 0;
  for (auto _ : state) r.Drag(Half(r, step++), 0);
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK(BM_RectStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The second half saved, then a Shift rectangle over the first half.
void BM_ShiftRectStep(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)));
  r.Press(r.n / 2.0 - 0.5, 0);
  r.Drag(r.n + 0.5, 0);
  r.Release();
  r.Press(-0.5, 1);
  std::int64_t step = 0;
  for (auto _ : state) r.Drag(Half(r, step++), 1);
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK(BM_ShiftRectStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_SelectAll(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    r.tool.Deactivate();
    r.tool.ProcessObj(&EditTool_Sel_All::Instance());
  }
  state.SetItemsProcessed(state.iterations() * r.n);
}
BENCHMARK(BM_SelectAll)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The floor: both picking stages and the points on the same region.
void BM_PickFloor(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)));
  r.At(0, -0.5, 1, 0);
  std::int64_t step = 0;
  NurbsSnapBuff* buff = r.rig.scene.wraps[0]->GetSnapBuff();
  buff->Update();
  const Nurbs* model = buff->worldModel.Get();
  if (model == nullptr) {
    state.SkipWithError("no world model");
    return;
  }
  for (auto _ : state) {
    r.At(2, Half(r, step++), 1, 0);
    PickRun run;
    run.model = model;
    run.event = r.rig.event;
    run.kinds = 0x40000;
    run.radius = r.rig.event->SelectRadius();
    FilterElementsParallel(run, -1);
    PickCandidatesParallel(run, -1);
    PickPointsInRegion(model->points, run.picks, *r.rig.event);
    benchmark::DoNotOptimize(run.picks.GetCount());
    ReleasePickBuffers(run);
  }
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK(BM_PickFloor)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The baseline: restore a copy of the saved half, then test-and-set a flag
// and append per picked index.
void BM_Baseline(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  std::vector<int> saved;
  for (std::int32_t i = n / 2; i < n; ++i) saved.push_back(i);
  std::vector<int> sel;
  std::vector<char> flag(static_cast<std::size_t>(n));
  for (auto _ : state) {
    sel = saved;
    std::fill(flag.begin(), flag.end(), 0);
    for (int i : sel) flag[static_cast<std::size_t>(i)] = 1;
    for (std::int32_t i = 0; i < n / 2; ++i)
      if (!flag[static_cast<std::size_t>(i)]) {
        flag[static_cast<std::size_t>(i)] = 1;
        sel.push_back(i);
      }
    benchmark::DoNotOptimize(sel.data());
  }
  state.SetItemsProcessed(state.iterations() * n / 2);
}
BENCHMARK(BM_Baseline)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
