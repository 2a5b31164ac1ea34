// The hover preview of a creation tool: Focus::ProcessEvent on moves, with
// the rectangle tool's command bar and "Recognize" on, over an active plain
// NURBS object of n closed four-segment polylines (every other one a
// rectangle), in the top and the perspective view; against BScene::Snap
// alone on the same events, the floor. The patterns are built once; later
// moves only pick, so the excess over the floor per pattern should not grow
// with n. A model where nothing is recognised (open polylines) must build
// nothing on later moves: "rebuilds" counts the builds after the first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "cell/RegisterCellClasses.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "geom/ViewAxis.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/Patterns.h"
#include "scene/RegisterSceneClasses.h"
#include "support/SnapScene.h"
#include "support/ToolStandIns.h"
#include "system/RegisterSystemClasses.h"
#include "../system/AllocCounter.h"

namespace {

using V3 = Vec3<double>;

void RegisterOnce() {
  static const bool done = [] {
    RegisterCellClasses();
    RegisterSystemClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterSceneTestClasses();
    return standins::RegisterToolStandIns();
  }();
  benchmark::DoNotOptimize(done);
}

constexpr std::int32_t kColumns = 100;
constexpr double kPitch = 4;

// Polyline i's plane corners: a 2 x 1 rectangle for even i, a parallelogram
// of 60 degrees for odd i, on a grid kPitch apart.
void Corners(std::int32_t i, Vec2<double> (&q)[4]) {
  const double x = kPitch * (i % kColumns), y = kPitch * (i / kColumns);
  const double dx = i % 2 == 0 ? 0 : 0.5, dy = i % 2 == 0 ? 1 : std::sqrt(0.75);
  q[0] = {x, y};
  q[1] = {x + 2, y};
  q[2] = {x + 2 + dx, y + dy};
  q[3] = {x + dx, y + dy};
}

// n polylines on plane f, closed, or open with three segments.
Nurbs* Polylines(std::int32_t n, const CSys<double>& f, bool closed) {
  auto* m = new Nurbs;
  for (std::int32_t i = 0; i < n; ++i) {
    Vec2<double> q[4];
    Corners(i, q);
    const std::int32_t a = m->points.points.GetCount();
    for (const Vec2<double>& c : q) {
      const V3 p = f.ToGlobal({c.x, c.y, 0});
      m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    }
    Container<Seg3<double>> segs;
    for (std::int32_t k = 0; k < (closed ? 4 : 3); ++k) {
      auto* l = new LSeg3<double>();
      l->InitFromPoints(m->points, a + k, a + (k + 1) % 4);
      segs.Append(l);
    }
    m->elements.Append(new NurbsCurve(m, segs, closed));
  }
  for (Element* e : m->elements) e->UpdateBox();
  return m;
}

constexpr std::int32_t kTop = 1;
constexpr std::int32_t kPerspective = 6;
constexpr std::int32_t kMoves = 64;

struct Rig {
  Rig(std::int32_t n, std::int32_t view, bool closed) {
    RegisterOnce();
    if (view == kPerspective) {
      // The ground plane the perspective view's automatic plane keeps,
      // seen from above its middle at 45 degrees.
      plane = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
      const V3 middle{kPitch * kColumns / 2, 0, kPitch * kColumns / 2};
      rig.vpt->SetPerspective();
      rig.vpt->eyePoint = middle + V3{0, 400, -400};
      rig.vpt->viewDir = (middle - rig.vpt->eyePoint) / Length(middle - rig.vpt->eyePoint);
      const V3 x{1, 0, 0}, z = rig.vpt->viewDir * -1.0;
      rig.vpt->viewPlane = CSys<double>(x, Cross(x, z), z, middle);
    } else {
      rig.vpt->SetAxisView(view);
      plane = AxisViewPlane(view);
    }
    rig.scene.focus.ucs.SetFrame(plane, view == kPerspective ? -1 : view);
    rig.scene.focus.BuildCommandBar(standins::kRectNTool);
    SnapBWrap& w = rig.Add(Polylines(n, plane, closed));
    w.kind = Wrap<double>::kPlainNurbs;
    rig.scene.active = &w;
    // Cursors on the bottom edges of polylines spread over the model.
    for (std::int32_t k = 0; k < kMoves; ++k) {
      Vec2<double> q[4];
      Corners(static_cast<std::int32_t>((static_cast<std::int64_t>(k) * 7919) % n), q);
      cursors.push_back(plane.ToGlobal({q[0].x + 1, q[0].y, 0}));
    }
  }
  void Aim(std::size_t& k) {
    rig.Aim(cursors[k]);
    k = (k + 1) % cursors.size();
  }
  // One move through the focus; the patterns it leaves.
  const Container<BasePattern<double>>* Move(std::size_t& k) {
    Aim(k);
    rig.scene.focus.ProcessEvent();
    return rig.scene.focus.patterns.Get();
  }

  SnapRig rig;
  CSys<double> plane;
  std::vector<V3> cursors;
};

void Report(benchmark::State& state, std::int32_t n) {
  state.counters["curves"] = n;
  state.counters["per_curve"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// The preview on moves once the patterns exist.
void BM_HoverPreview(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Rig r(n, static_cast<std::int32_t>(state.range(1)), true);
  Focus& focus = r.rig.scene.focus;
  std::size_t k = 0;
  const Container<BasePattern<double>>* built = r.Move(k);
  if (built == nullptr || built->GetCount() < n / 2) {
    state.SkipWithError("the rectangles were not recognised");
    return;
  }
  std::int64_t picked = 0;
  for (auto _ : state) {
    r.Move(k);
    if (focus.activePattern.Get() != nullptr) ++picked;
  }
  if (focus.patterns.Get() != built) state.SkipWithError("the patterns were rebuilt");
  state.counters["patterns"] = built->GetCount();
  state.counters["picked"] = benchmark::Counter(static_cast<double>(picked),
                                                benchmark::Counter::kAvgIterations);
  Report(state, n);
}

// The floor: the snap alone on the same events.
void BM_SnapOnly(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Rig r(n, static_cast<std::int32_t>(state.range(1)), true);
  std::size_t k = 0;
  for (auto _ : state) {
    r.Aim(k);
    r.rig.scene.Snap(nullptr, true);
  }
  Report(state, n);
}

// Nothing recognised: after the first move no move builds again (an empty
// container stays), counted by the container's identity; the heap calls per
// move are shown beside it.
void BM_HoverNothingRecognised(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Rig r(n, static_cast<std::int32_t>(state.range(1)), false);
  std::size_t k = 0;
  const Container<BasePattern<double>>* built = r.Move(k);
  if (built == nullptr || built->GetCount() != 0) {
    state.SkipWithError("expected an empty pattern container");
    return;
  }
  std::int64_t rebuilds = 0;
  const std::uint64_t calls = AllocCalls();
  std::int64_t moves = 0;
  for (auto _ : state) {
    const Container<BasePattern<double>>* now = r.Move(k);
    ++moves;
    if (now != built) {
      ++rebuilds;
      built = now;
    }
  }
  state.counters["rebuilds"] = static_cast<double>(rebuilds);
  state.counters["heap/move"] =
      moves > 0 ? static_cast<double>(AllocCalls() - calls) / static_cast<double>(moves) : 0;
  Report(state, n);
}

void Args(benchmark::internal::Benchmark* b) {
  for (std::int64_t view : {kTop, kPerspective})
    for (std::int64_t n : {100, 1000, 10000}) b->Args({n, view});
  b->ArgNames({"n", "view"});
}

BENCHMARK(BM_HoverPreview)->Apply(Args);
BENCHMARK(BM_SnapOnly)->Apply(Args);
BENCHMARK(BM_HoverNothingRecognised)->Apply(Args);

}  // namespace
