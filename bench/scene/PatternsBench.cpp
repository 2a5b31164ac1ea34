// Rebuilding the recognised rectangles of an active plain NURBS object of n
// closed four-segment polylines (every other one a rectangle, the rest
// parallelograms of 60 degrees), against a plain loop that computes the same
// control-point distances from the working plane into a std::vector. The
// plane moves along itself each iteration, as a moved plane asks for a
// rebuild. Both report the time per curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "scene/Patterns.h"
#include "support/SceneFixtures.h"
#include "support/ToolStandIns.h"

namespace {

using V3 = Vec3<double>;

// n closed polylines on a grid 100 wide, 4 units apart.
Nurbs* Quads(std::int32_t n) {
  auto* m = new Nurbs;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = 4.0 * (i % 100), y = 4.0 * (i / 100);
    const double dx = i % 2 == 0 ? 0 : 0.5, dy = i % 2 == 0 ? 1 : std::sqrt(0.75);
    const V3 q[4] = {{x, y, 0}, {x + 2, y, 0}, {x + 2 + dx, y + dy, 0}, {x + dx, y + dy, 0}};
    const std::int32_t a = m->points.points.GetCount();
    for (const V3& p : q) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    Container<Seg3<double>> segs;
    for (std::int32_t k = 0; k < 4; ++k) {
      auto* l = new LSeg3<double>();
      l->InitFromPoints(m->points, a + k, a + (k + 1) % 4);
      segs.Append(l);
    }
    m->elements.Append(new NurbsCurve(m, segs, true));
  }
  for (Element* e : m->elements) e->UpdateBox();
  return m;
}

struct Rig {
  explicit Rig(std::int32_t n) {
    scene.focus.ucs.SetFrame(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}), 1);
    scene.focus.ucs.SetUcsType(1);
    scene.focus.activeClassId = standins::kRectNTool;
    wrap = new TestBWrap(&scene);
    wrap->kind = Wrap<double>::kPlainNurbs;
    wrap->cache.model.Set(Quads(n));
    scene.wraps.Append(wrap);
    scene.active = wrap;
  }
  // Along the plane's own X: the same plane, a new frame.
  void MovePlane(std::int64_t step) {
    scene.focus.ucs.frame.origin.x = static_cast<double>(step % 2);
  }
  FocusTestScene scene;
  TestBWrap* wrap;
};

void PerCurve(benchmark::State& state, std::int32_t n) {
  state.counters["per_curve"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_BuildPatterns(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Rig rig(n);
  Container<BasePattern<double>> patterns;
  std::int64_t step = 0;
  for (auto _ : state) {
    rig.MovePlane(++step);
    benchmark::DoNotOptimize(BuildPatterns(patterns, rig.scene, kPatternTolerance));
  }
  if (patterns.GetCount() != n / 2) state.SkipWithError("wrong pattern count");
  PerCurve(state, n);
}

void BM_PlaneDistancesLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Rig rig(n);
  NurbsLink link;
  const Nurbs& world = *rig.wrap->GetWorldNurbs(link).Get();
  std::vector<double> distances;
  std::int64_t step = 0;
  for (auto _ : state) {
    rig.MovePlane(++step);
    const CSys<double> f = rig.scene.focus.ucs.GetCSys();
    distances.clear();
    for (const Element* e : world.elements) {
      const auto* c = static_cast<const NurbsCurve*>(e);
      for (const Seg3<double>* s : c->segments)
        for (int i = 0; i < s->GetPointCount(); ++i) {
          V3 p{0, 0, 0};
          s->GetControlPoint(p, i);
          distances.push_back(PlaneOffset(p, f.origin, f.zAxis));
        }
    }
    benchmark::DoNotOptimize(distances.data());
  }
  PerCurve(state, n);
}

BENCHMARK(BM_BuildPatterns)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_PlaneDistancesLoop)->RangeMultiplier(10)->Range(100, 10000);

}  // namespace
