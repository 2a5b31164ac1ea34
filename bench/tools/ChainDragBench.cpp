// One drag step of a chain of m points: OnDrag of an interior point, the
// change hook (chain update, handles, pick curve) and the preview into a
// viewport that draws nothing; for the curve through the points open with
// smooth ends, closed, and the polyline. Its peer is the dense solve of the
// same collocation system that the curve takes, in the same run: the time
// per point of the step should stay flat from 100 to 1000 points while the
// dense solve grows with the cube.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "cell/TagInt.h"
#include "element/CurveHelpers.h"
#include "geom/ViewAxis.h"
#include "options/ChainToolOpt.h"
#include "scene/BasePattern.h"
#include "support/NullViewport.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"
#include "tools/ExTag.h"
#include "tools/NetPnt.h"
#include "tools/NetTool.h"

namespace {

using V3 = Vec3<double>;

const CSys<double> kTop = AxisViewPlane(1);

// Point i of a wave along the plane's X, 2 units apart.
V3 WaveAt(std::int32_t i) {
  return kTop.xAxis * (2.0 * i) + kTop.yAxis * (3.0 * std::sin(0.7 * i));
}

// Line types by case: 0 the curve through the points open with smooth ends,
// 1 the same closed, 2 the polyline.
struct Case {
  std::int32_t lineType;
  bool smooth;
  bool closed;
};
Case CaseOf(std::int64_t k) {
  if (k == 0) return {2, true, false};
  if (k == 1) return {2, false, true};
  return {0, false, false};
}

struct ChainSetup {
  ChainSetup(std::int32_t m, const Case& c) : event(new TestEvent), vpt(new NullViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    vpt->SetAxisView(1);
    scene.focus.ucs.SetFrame(kTop, 1);
    tool.WorkUcs().CopyFrom(scene.focus.ucs);
    static_cast<ExTag*>(tool.GetMember(NetTool::kLineType))
        ->LinkTarget(*line.MemberTag(ChainToolOpt::kLineType));
    static_cast<ExTag*>(tool.GetMember(NetTool::kSmoothEnds))
        ->LinkTarget(*line.MemberTag(ChainToolOpt::kSmoothEnds));
    EditTagInt(*line.MemberTag(ChainToolOpt::kSmoothEnds), c.smooth ? 1 : 0);
    CurPattern<double> pattern;
    pattern.closed = c.closed ? 1 : 0;
    pattern.lineType.Set(c.lineType);
    for (std::int32_t i = 0; i < m; ++i) pattern.points.Add(WaveAt(i));
    tool.Activate(SSlave<BasePattern<double>>(pattern.GetMaster()));
    tool.ClearChangedRec();
    moving = m / 2;
    tool.hot = HndLegLink(tool.Point(moving)->GetHandle()->GetPickLink());
  }
  // Drags the middle point a little up or down, as a drag loop step does.
  void Step(std::int64_t k, const Case& c) {
    const V3 at = WaveAt(moving) + kTop.yAxis * ((k & 1) != 0 ? 0.25 : -0.25);
    const V3 z = vpt->viewPlane.zAxis;
    event->At(2, *vpt, at + z * 100.0, z * -1.0);
    tool.OnDrag(*event, scene);
    tool.ClearChangedRec();
    tool.DrawPreview(*vpt, c.lineType, 3, c.smooth, 2, false);
  }

  SnapStore store;
  FocusTestScene scene;
  TestEvent* event;     // owned by the focus
  NullViewport* vpt;  // owned by the focus
  ChainToolOpt line;
  NetTool tool;
  std::int32_t moving = 0;
};

void BM_ChainDragStep(benchmark::State& state) {
  const auto m = static_cast<std::int32_t>(state.range(0));
  const Case c = CaseOf(state.range(1));
  ChainSetup s(m, c);
  std::int64_t k = 0;
  for (auto _ : state) s.Step(k++, c);
  state.SetItemsProcessed(state.iterations() * m);
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(m), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The curve's collocation system on the same points, solved densely.
void BM_DenseCollocation(benchmark::State& state) {
  const auto m0 = static_cast<std::int32_t>(state.range(0));
  const Case c = CaseOf(state.range(1));
  CurvePoints pts;
  for (std::int32_t i = 0; i < m0; ++i) pts.Add(WaveAt(i));
  if (c.smooth && !c.closed) AddSmoothEndPoints(pts);
  DynamicArray<double> params;
  ChordParams(params, pts, c.closed);
  const std::int32_t m = pts.GetCount();
  const int p = 3;
  BKnot<double> knots;
  knots.InitForCount(params, m, p, c.closed, false, false);
  DynamicGrid<double> a;
  for (auto _ : state) {
    a.SetSize(m, m);
    for (std::int32_t i = 0; i < m; ++i) {
      double* row = a.GetRow(i);
      for (std::int32_t j = 0; j < m; ++j) row[j] = 0;
      const std::int32_t span = knots.FindSpan(params[i]);
      double n[4] = {0, 0, 0, 0};
      BKnot<double>::BasisFuns(n, span, knots, params[i]);
      for (int k = 0; k <= p; ++k) row[(span - p + k) % m] += n[k];
    }
    CurvePoints x;
    benchmark::DoNotOptimize(SolveGridSystem(a, pts, x));
  }
  state.SetItemsProcessed(state.iterations() * m0);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t k : {0, 1, 2})
    for (const std::int64_t m : {100, 300, 1000}) b->Args({m, k});
}

}  // namespace

BENCHMARK(BM_ChainDragStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseCollocation)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
