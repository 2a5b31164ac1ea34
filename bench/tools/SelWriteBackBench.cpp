// The selection tool's write-back in edge mode: one plain NURBS object of
// E edges (curves of 1000 line segments each), Ctrl-A through KeyCommand:
// select all, the write-back, and the wrap's SetNurbs with its selection
// comparison against the stored one, whose full change copies the model as
// the host's undo snapshot does. Each iteration starts from no zone and an
// empty stored selection (outside the timing). Beside it, in the same run:
// the same edge records copied into a std::vector and compared with
// another (the baseline). Linear in E: the ratio stays flat.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterOnce.h"
#include "support/SelToolRig.h"
#include "tools/PntSelNTool.h"

namespace {

constexpr std::int32_t kSegments = 1000;

// n / 1000 open curves of 1000 line segments along X, one row each.
Nurbs* Edges(std::int64_t n) {
  auto m = std::make_unique<Nurbs>();
  const auto curves = static_cast<std::int32_t>(n / kSegments);
  for (std::int32_t c = 0; c < curves; ++c) {
    const std::int32_t first = m->points.points.GetCount();
    for (std::int32_t i = 0; i <= kSegments; ++i)
      m->points.points.Add(Pnt<double>::New(i, 2.0 * c, 0));
    Container<curvefix::Seg> segs;
    for (std::int32_t i = 0; i < kSegments; ++i)
      segs.Append(curvefix::Line(*m, first + i, first + i + 1));
    m->elements.Append(new NurbsCurve(m.get(), segs, false));
    m->elements[c]->UpdateBox();
  }
  return m.release();
}

struct Rig {
  // The member changes reach the tool through the kind tests.
  explicit Rig(std::int64_t n) : registered(RegisterOnce()) {
    w = &r.Add(Edges(n));
    r.scene.copyModels = true;
    r.scene.undoOpen = true;
    r.Mode(2);
  }
  bool registered;
  SelToolRig<PntSelNTool> r;
  SelWrap* w;
};

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100000, 1000000}) b->Arg(n);
}

void BM_CtrlAWriteBack(benchmark::State& state) {
  Rig rig(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    rig.r.Attached().Deactivate();
    rig.w->GetNurbsCache()->edgeSelection.array.Clear();
    state.ResumeTiming();
    rig.r.tool.KeyCommand(SelNTool::kSelectAllKey);
  }
  if (rig.w->GetNurbsCache()->edgeSelection.array.GetCount() != state.range(0))
    state.SkipWithError("not every edge was written");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CtrlAWriteBack)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The baseline: the records copied into a vector and compared with another.
void BM_WriteBackBaseline(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  std::vector<EdgTopo> source;
  for (std::int64_t i = 0; i < n; ++i)
    source.push_back(EdgTopo{static_cast<std::int32_t>(i / kSegments), 0,
                             static_cast<std::int32_t>(i % kSegments)});
  const std::vector<EdgTopo> other = source;
  for (auto _ : state) {
    std::vector<EdgTopo> copy(source.begin(), source.end());
    bool same = copy.size() == other.size();
    for (std::size_t i = 0; same && i < copy.size(); ++i)
      same = copy[i].elemI == other[i].elemI && copy[i].loopI == other[i].loopI &&
             copy[i].edgI == other[i].edgI;
    benchmark::DoNotOptimize(same);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteBackBaseline)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
