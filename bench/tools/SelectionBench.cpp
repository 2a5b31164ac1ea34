// Rectangle selection by the selection sub-tool kinds in the top view, one
// plain NURBS wrap bound as the selection tool binds it: the points kind
// over n model points, the element and edge kinds over n one-segment
// curves. A drag
// step of a replacing rectangle over half the items, the same with Shift
// over a saved half selection, and Select All. Beside them, in the same
// run: the picking alone on the same region (the floor) and a plain
// restore-and-flag pass over the same indices (the baseline).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "cell/ToolMessages.h"
#include "scene/PickRun.h"
#include "support/SnapScene.h"
#include "support/TestSelTool.h"

namespace {

constexpr std::int32_t kPoints = 3;
constexpr std::int32_t kElements = 1;
constexpr std::int32_t kEdges = 2;

// Item i at x = i (a point, or a curve from i - 0.25 to i + 0.25), in the
// top view (u = x, v = z); the rectangle from x = -0.5 to hi covers the
// items below hi.
struct SelRig {
  SelRig(std::int32_t n, std::int32_t mode) : n(n) {
    static const bool registered = standins::RegisterToolStandIns();
    (void)registered;
    auto model = std::make_unique<Nurbs>();
    if (mode == kPoints) {
      for (std::int32_t i = 0; i < n; ++i) model->points.points.Add(Pnt<double>::New(i, 0, 0));
    } else {
      for (std::int32_t i = 0; i < n; ++i) {
        model->points.points.Add(Pnt<double>::New(i - 0.25, 0, 0));
        model->points.points.Add(Pnt<double>::New(i + 0.25, 0, 0));
      }
      for (std::int32_t i = 0; i < n; ++i) {
        model->elements.Append(
            curvefix::Curve(*model, {curvefix::Line(*model, 2 * i, 2 * i + 1)}, false).release());
        model->elements[i]->UpdateBox();
      }
    }
    rig.vpt->SetAxisView(1);
    SnapBWrap& w = rig.Add(model.release());
    w.kind = Wrap<double>::kPlainNurbs;
    w.MakeFocusBuff();
    rig.scene.selected.push_back(&w);
    rig.scene.editMode = mode;
    tool.AttachScene(SceneLink(*rig.scene.GetMaster()));
    tool.Activate();
  }
  EditTool& Kind() { return *tool.Current(); }
  void At(std::int32_t type, double x, std::int32_t mode, std::int32_t bits) {
    rig.event->At(type, *rig.vpt, {x, 100, -0.5 + (type == 0 ? 0 : 1)}, {0, -1, 0}, mode, bits);
  }
  void Press(double x, std::int32_t bits) {
    At(0, x, 1, bits);
    Kind().OnPress(*rig.event, rig.scene);
  }
  void Drag(double x, std::int32_t bits) {
    At(2, x, 1, bits);
    Kind().OnDrag(*rig.event, rig.scene);
  }
  void Release() {
    At(1, 0, 0, 0);
    Kind().OnRelease(*rig.event, rig.scene);
  }

  std::int32_t n;
  SnapRig rig;
  TestSelTool tool;
};

const std::int64_t kSizes[] = {10000, 30000, 100000};

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : kSizes) b->Arg(n);
}

// Alternates between half and just under half, so every step changes.
double Half(const SelRig& r, std::int64_t step) {
  return r.n / 2.0 - 0.5 - static_cast<double>(step & 1);
}

template <std::int32_t Mode>
void BM_RectStep(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)), Mode);
  r.Press(-0.5, 0);
  std::int64_t step = 0;
  for (auto _ : state) r.Drag(Half(r, step++), 0);
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK_TEMPLATE(BM_RectStep, kPoints)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RectStep, kElements)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RectStep, kEdges)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The second half saved, then a Shift rectangle over the first half.
template <std::int32_t Mode>
void BM_ShiftRectStep(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)), Mode);
  r.Press(r.n / 2.0 - 0.5, 0);
  r.Drag(r.n + 0.5, 0);
  r.Release();
  r.Press(-0.5, 1);
  std::int64_t step = 0;
  for (auto _ : state) r.Drag(Half(r, step++), 1);
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK_TEMPLATE(BM_ShiftRectStep, kPoints)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ShiftRectStep, kElements)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ShiftRectStep, kEdges)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

template <std::int32_t Mode>
void BM_SelectAll(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)), Mode);
  for (auto _ : state) {
    r.Kind().Deactivate();
    r.Kind().ProcessObj(&EditTool_Sel_All::Instance());
  }
  state.SetItemsProcessed(state.iterations() * r.n);
}
BENCHMARK_TEMPLATE(BM_SelectAll, kPoints)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SelectAll, kElements)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The floor: both picking stages (and the points) on the same region.
template <std::int32_t Mode>
void BM_PickFloor(benchmark::State& state) {
  SelRig r(static_cast<std::int32_t>(state.range(0)), Mode);
  r.At(0, -0.5, 1, 0);
  std::int64_t step = 0;
  NurbsSnapBuff* buff = r.rig.scene.wraps[0]->GetSnapBuff();
  buff->Update();
  const Nurbs* model = buff->worldModel.Get();
  if (model == nullptr) {
    state.SkipWithError("no world model");
    return;
  }
  const auto kinds = static_cast<std::uint32_t>(r.Kind().PickFlags());
  for (auto _ : state) {
    r.At(2, Half(r, step++), 1, 0);
    PickRun run;
    run.model = model;
    run.event = r.rig.event;
    run.kinds = kinds;
    run.radius = r.rig.event->SelectRadius();
    FilterElementsParallel(run, -1);
    PickCandidatesParallel(run, -1);
    if ((kinds & 0x78000) != 0) PickPointsInRegion(model->points, run.picks, *r.rig.event);
    benchmark::DoNotOptimize(run.picks.GetCount());
    ReleasePickBuffers(run);
  }
  state.SetItemsProcessed(state.iterations() * r.n / 2);
}
BENCHMARK_TEMPLATE(BM_PickFloor, kPoints)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PickFloor, kElements)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PickFloor, kEdges)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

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
