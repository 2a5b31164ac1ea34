// The rectangle tool driven as the host drives it: one press, n drag steps
// and the release through the product's tool plug-in (MouseInput), call log
// and drawing record off, into an empty document (the first commit creates
// the object) and into the active plain NURBS object of 10^4 one-segment
// curves. Each step commits into the target (one full change per step), so
// the time per step should stay flat in the gesture's length. The floor in
// the same run is one copy of the 10^4-curve model (Nurbs::CopyFrom), what
// every commit into it cannot go below.
// Counters: time per step and heap calls per step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "BenchHost.h"
#include "c4d/EditNurbsData.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "support/LineModels.h"

namespace {

constexpr std::int64_t kCurves = 10000;

struct Gesture {
  cinema::Document* doc = nullptr;
  cinema::View* view = nullptr;
};

// A fresh document with a top view and the rectangle tool active; with
// curves, an active plain NURBS object holding them.
Gesture Prepare(bool curves) {
  headless::Host& host = BenchHost();
  Gesture g;
  g.doc = host.NewDocument("gesture");
  g.view = host.FindView(g.doc, "Top");
  if (g.view == nullptr) g.view = host.AddView(g.doc, "Top", cinema::kProjectionTop);
  host.SetActiveView(g.doc, g.view);
  host.SetViewSize(g.view, 800, 600);
  if (curves) {
    const std::int32_t nurbsType = host.FindPluginId("#$00 Nurbs", cinema::kPluginTypeObject);
    cinema::HostObject* object = cinema::AllocObject(nurbsType);
    g.doc->InsertObject(object, nullptr, nullptr, false);
    if (auto* data = dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData())) {
      NurbsCache& cache = data->core.cache;
      cache.SetModel(UnitLinesModel(kCurves), cache.changeCounter + 1, nullptr, nullptr, nullptr, 0,
                     nullptr);
    }
    g.doc->SetActiveObject(object, cinema::kSelectOnly);
  }
  const std::int32_t rect = host.FindPluginId("#$22 Rectangle", cinema::kPluginTypeTool);
  g.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(rect));
  return g;
}

void RectGesture(benchmark::State& state) {
  const std::int64_t steps = state.range(0);
  const bool curves = state.range(1) != 0;
  headless::MouseGesture press;
  press.x = 400;
  press.y = 300;
  // Every step moves the corner by one pixel along both axes.
  press.steps.assign(static_cast<std::size_t>(steps), std::make_pair(1.0, 1.0));
  headless::Host& host = BenchHost();
  std::uint64_t heap = 0;
  std::int64_t news = 0;
  std::int64_t unused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Gesture g = Prepare(curves);
    const std::uint64_t c = AllocCalls();
    const std::int64_t n = OperatorNewCalls();
    state.ResumeTiming();
    const headless::GestureResult r = host.Press(g.view, press);
    state.PauseTiming();
    heap += AllocCalls() - c;
    news += OperatorNewCalls() - n;
    unused += static_cast<std::int64_t>(r.unusedSteps);
    host.CloseDocument(g.doc);
    state.ResumeTiming();
  }
  const double per = static_cast<double>(state.iterations()) * static_cast<double>(steps);
  state.counters["per step"] = PerItem(static_cast<double>(steps));
  state.counters["heap/step"] = static_cast<double>(heap) / per;
  state.counters["news/step"] = static_cast<double>(news) / per;
  state.counters["unused steps"] = static_cast<double>(unused);
}

void CopyCurves(benchmark::State& state) {
  const std::unique_ptr<Nurbs> source(UnitLinesModel(kCurves));
  for (auto _ : state) {
    Nurbs copy;
    copy.CopyFrom(*source);
    benchmark::DoNotOptimize(copy.elements.GetCount());
  }
}

}  // namespace

BENCHMARK(RectGesture)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"steps", "curves"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyCurves)->Unit(benchmark::kMillisecond);
