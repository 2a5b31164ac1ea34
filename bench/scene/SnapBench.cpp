// The scene's snap per hover over one wrap whose world model has n elements
// around the cursor, from the second hover on, against one stage-1 pass
// over the same model (its floor); and the intersection source over k
// plane segments near the cursor, whose pairs grow as k², with its cutting
// alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/Box3.h"
#include "geom/LSeg3.h"
#include "geom/LineSegment2D.h"
#include "geom/SegCutEdg.h"
#include "scene/PickRun.h"
#include "scene/SnapSources.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;

// n one-segment lines on a grid 1000 wide, one unit apart, 0.5 long.
Nurbs* Lines(std::int32_t n) {
  auto* m = new Nurbs;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = i % 1000, y = i / 1000;
    const std::int32_t a = m->points.points.GetCount();
    m->points.points.Add(Pnt<double>::New(x, y, 0));
    m->points.points.Add(Pnt<double>::New(x + 0.5, y, 0));
    Container<Seg3<double>> segs;
    auto* l = new LSeg3<double>();
    l->InitFromPoints(m->points, a, a + 1);
    segs.Append(l);
    m->elements.Append(new NurbsCurve(m, segs, false));
  }
  for (Element* e : m->elements) e->UpdateBox();
  return m;
}

// A host polygon object's wrap whose world box is set once.
class BoxWrap : public TestBWrap {
 public:
  using TestBWrap::TestBWrap;
  bool GetWorldBox(Box3<double>& out) override {
    out = box;
    return box.IsValid();
  }
  Box3<double> box;
};

// args: element count, view (0 front, 1 perspective).
void BM_SnapHover(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool perspective = state.range(1) != 0;
  SnapStore store;
  FocusTestScene scene;
  auto* event = new TestEvent;
  auto* vpt = new TestViewport;
  scene.focus.event.Set(event);
  scene.focus.viewport.Set(vpt);
  auto* wrap = new BoxWrap(&scene);
  wrap->kind = 3;
  wrap->cache.model.Set(Lines(n));
  const double rows = n / 1000.0;
  wrap->box.Add({0, 0, 0});
  wrap->box.Add({1000, rows, 0});
  scene.wraps.Append(wrap);
  const V3 to{250.1, rows / 2 + 0.01, 0};
  if (perspective) {
    vpt->SetPerspective();
    vpt->eyePoint = {500, rows / 2, -2000};
    event->At(3, *vpt, vpt->eyePoint, (to - vpt->eyePoint) / Length(to - vpt->eyePoint));
  } else {
    event->At(3, *vpt, {to.x, to.y, -100}, {0, 0, 1});
  }
  scene.Snap(nullptr, false);
  const int made = wrap->conversions;
  for (auto _ : state) scene.Snap(nullptr, false);
  state.counters["conversions after the first"] = wrap->conversions - made;
  state.counters["candidates"] = event->snaps.Get()->candidates.GetCount();
}

// One stage-1 pass over the same world model, all threads.
void BM_SnapFloor(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool perspective = state.range(1) != 0;
  std::unique_ptr<Nurbs> model(Lines(n));
  for (Element* e : model->elements) e->UpdateBubble(6);
  TestViewport vpt;
  TestEvent event;
  const double rows = n / 1000.0;
  const V3 to{250.1, rows / 2 + 0.01, 0};
  if (perspective) {
    vpt.SetPerspective();
    vpt.eyePoint = {500, rows / 2, -2000};
    event.At(3, vpt, vpt.eyePoint, (to - vpt.eyePoint) / Length(to - vpt.eyePoint));
  } else {
    event.At(3, vpt, {to.x, to.y, -100}, {0, 0, 1});
  }
  for (auto _ : state) {
    PickRun run;
    run.model = model.get();
    run.event = &event;
    run.kinds = 0x1c00 | 0x38000;
    run.radius = event.GetPixelSize() * 8;
    FilterElementsParallel(run, -1);
    benchmark::DoNotOptimize(run.candidates.GetCount());
    ReleasePickBuffers(run);
  }
}

// Line i of k through a small disc about the cursor at spread angles:
// every pair crosses near the cursor.
LineSegment2D<double>* SpreadLine(std::int32_t i, std::int32_t k) {
  const double a = 3.14159265358979 * (i + 0.5) / k;
  const Vec2<double> d{std::cos(a), std::sin(a)};
  const Vec2<double> c{0.01 * std::sin(7.0 * i), 0.01 * std::cos(5.0 * i)};
  auto* line = new LineSegment2D<double>();
  line->InitLinePoints(c - d * 2.0, c + d * 2.0);
  line->UpdateBounds();
  return line;
}

void BM_SnapInt(benchmark::State& state) {
  const auto k = static_cast<std::int32_t>(state.range(0));
  SnapStore store;
  store.Member<IntCell>(SnapOpt::kInt).value = 1;
  TestViewport vpt;
  TestEvent event;
  event.At(3, vpt, {0, 0, -100}, {0, 0, 1});
  const SnapSettings options = ReadSnapSettings();
  EventPick owner(0x1000, {0, 0, 0}, {0, 0, 0}, 0, 0);
  std::int64_t picks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    event.snaps.Set(new EventSnaps<double>(vpt.viewPlane, event));
    EventSnaps<double>& s = *event.snaps.Get();
    for (std::int32_t i = 0; i < k; ++i)
      s.planeSegs.Append(new GEPickSeg2(owner, SpreadLine(i, k)));
    state.ResumeTiming();
    SnapIntSource(event, options);
    picks = s.candidates.GetCount() + s.guides.GetCount();
  }
  state.counters["picks"] = static_cast<double>(picks);
  state.counters["ns per pair"] = benchmark::Counter(
      static_cast<double>(k) * (k + 1) / 2,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The intersection source's cutting alone over the same k lines: every
// pair cut as the source cuts them, without the picks. Against BM_SnapInt
// it tells how much of the growth per pair is the cut lists'.
void BM_SnapIntCuts(benchmark::State& state) {
  const auto k = static_cast<std::int32_t>(state.range(0));
  Container<Seg2<double>> segs;
  for (std::int32_t i = 0; i < k; ++i) segs.Append(SpreadLine(i, k));
  std::int64_t cuts = 0;
  for (auto _ : state) {
    Container<SegCutEdg<double, Vec2<double>>> cutters;
    for (Seg2<double>* s : segs) cutters.Append(new SegCutEdg<double, Vec2<double>>(s));
    IntSegApprox<double, Vec2<double>> strategy(static_cast<double>(1e-5f));
    NewPntCnt counter;
    for (std::int32_t i = 0; i < k; ++i)
      for (std::int32_t j = i; j < k; ++j)
        SegCutEdg<double, Vec2<double>>::IntersectPair(strategy, counter, nullptr, *cutters[i],
                                                       *cutters[j]);
    cuts = 0;
    for (const SegCutEdg<double, Vec2<double>>* c : cutters) cuts += c->cuts.GetCount();
  }
  state.counters["cuts per list"] = static_cast<double>(cuts) / k;
  state.counters["ns per pair"] = benchmark::Counter(
      static_cast<double>(k) * (k + 1) / 2,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SnapHover)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"n", "persp"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SnapFloor)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"n", "persp"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SnapInt)->Arg(50)->Arg(200)->Arg(800)->ArgName("k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapIntCuts)->Arg(50)->Arg(200)->Arg(800)->ArgName("k")->Unit(benchmark::kMillisecond);

}  // namespace
