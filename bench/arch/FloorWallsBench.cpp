// The 2D walls, 3D walls and floor rebuilds (create, bind, one rebuild) on
// two plan families: "grid", k x k rooms of 4 x 3 with one line per wall,
// and "outline", one room whose 400 x 400 outline carries rectangular
// bumps. The 3D stage takes the 2D outline built outside its timing; the
// windowed run times the automatic window lines, their frames and the 3D
// walls over them.
// The plain peer in the same run writes the raw prisms of the same 2D wall
// outline into std::vectors: four points and one side quad per outline
// segment, a top and a bottom quad per paired plan edge. Inputs and the
// peer's outline are built outside the timing.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "arch/FloorNurbs.h"
#include "arch/RegisterArchClasses.h"
#include "arch/Walls2dNurbs.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/FloorDepthDistCell.h"
#include "options/ObjectEnums.h"
#include "options/WallWindowEnums.h"
#include "support/Plans.h"
#include "support/WallsBuild.h"

namespace {

using V3 = Vec3<double>;

std::unique_ptr<Nurbs> GridPlan(int k) {
  return plans::RoomGrid(k, k, 4, 3).model;
}

std::unique_ptr<Nurbs> OutlinePlan(int edges) {
  const int k = (edges / 4 - 1) / 4;
  auto m = std::make_unique<Nurbs>();
  opsfix::AddPolygon(*m, opsfix::BuildingCorners(400, k > 0 ? k : 1, 2));
  return m;
}

std::int32_t EdgeCount(const Nurbs& m) {
  DynamicArray<EdgTopo> all;
  m.CollectEdgTopo(all, nullptr);
  return all.GetCount();
}

void SetWalls(WallsOpt& opt) {
  wallsfix::SetOptions(opt, {});
}

std::unique_ptr<Walls2dNurbs> Walls(Nurbs& plan, WallsOpt& opt) {
  return wallsfix::Outline(plan, opt);
}

void Report(benchmark::State& state, std::int32_t edges, std::int32_t outlineSegs) {
  state.counters["edges"] = edges;
  state.counters["segments"] = outlineSegs;
  state.counters["per_edge"] = benchmark::Counter(
      edges, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::int32_t SegmentCount(const Nurbs& m) {
  std::int32_t n = 0;
  for (const Element* e : m.elements) n += e != nullptr ? e->EdgeCount(0) : 0;
  return n;
}

void WallsRebuild(benchmark::State& state, std::unique_ptr<Nurbs> plan) {
  WallsOpt opt;
  SetWalls(opt);
  std::int32_t segs = 0;
  for (auto _ : state) {
    auto w = Walls(*plan, opt);
    segs = SegmentCount(*w);
    benchmark::DoNotOptimize(w.get());
  }
  Report(state, EdgeCount(*plan), segs);
}

// The raw prisms of the outline, height 2.6.
void PlainPrisms(benchmark::State& state, std::unique_ptr<Nurbs> plan) {
  WallsOpt opt;
  SetWalls(opt);
  auto w = Walls(*plan, opt);
  struct Side {
    V3 a, b;
  };
  std::vector<Side> sides;
  for (const Element* e : w->elements)
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      V3 a{0, 0, 0}, b{0, 0, 0};
      s->PointAt(a, s->StartParam());
      s->PointAt(b, s->EndParam());
      sides.push_back({a, b});
    }
  std::vector<std::array<std::int32_t, 2>> paired;
  for (std::int32_t id = 0; id < w->pairs.GetCount(); ++id) {
    const SegPair& r = w->pairs[id];
    if (r.count != 2) continue;
    std::int32_t at[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      std::int32_t flat = 0;
      for (std::int32_t i = 0; i < r.seg[k].elemI; ++i) flat += w->elements[i]->EdgeCount(0);
      at[k] = flat + r.seg[k].edgI;
    }
    paired.push_back({at[0], at[1]});
  }
  const V3 up{0, 0, 2.6};
  for (auto _ : state) {
    std::vector<V3> points;
    std::vector<std::array<std::int32_t, 4>> quads;
    points.reserve(4 * sides.size());
    quads.reserve(sides.size() + 2 * paired.size());
    for (const Side& s : sides) {
      const auto p = static_cast<std::int32_t>(points.size());
      points.push_back(s.a);
      points.push_back(s.b);
      points.push_back(s.b + up);
      points.push_back(s.a + up);
      quads.push_back({p, p + 1, p + 2, p + 3});
    }
    for (const auto& pr : paired) {
      const std::int32_t a = 4 * pr[0], b = 4 * pr[1];
      quads.push_back({a, a + 1, b, b + 1});
      quads.push_back({a + 3, a + 2, b + 3, b + 2});
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(quads.data());
  }
  Report(state, EdgeCount(*plan), static_cast<std::int32_t>(sides.size()));
}

// The 3D walls over the plan's 2D outline, with automatic windows on
// every outer line when asked.
void Walls3dRebuild(benchmark::State& state, std::unique_ptr<Nurbs> plan, bool windows) {
  // The 3D builder takes its source by class: the 2D walls must be known.
  static const bool registered =
      RegisterCellClasses() && RegisterModelClasses() && RegisterArchClasses();
  benchmark::DoNotOptimize(registered);
  WallsOpt opt;
  SetWalls(opt);
  auto outline = Walls(*plan, opt);
  std::int32_t faces = 0;
  for (auto _ : state) {
    std::unique_ptr<FramesNurbs> frames;
    if (windows) frames = wallsfix::AutoWindows(*outline, 2);
    auto w = wallsfix::Raise(*outline, opt, {frames.get()});
    faces = w->elements.GetCount();
    benchmark::DoNotOptimize(w.get());
  }
  Report(state, EdgeCount(*plan), faces);
}

void BM_Walls3dGrid(benchmark::State& state) {
  Walls3dRebuild(state, GridPlan(static_cast<int>(state.range(0))), false);
}
void BM_Walls3dOutline(benchmark::State& state) {
  Walls3dRebuild(state, OutlinePlan(static_cast<int>(state.range(0))), false);
}
void BM_Walls3dGridWindows(benchmark::State& state) {
  Walls3dRebuild(state, GridPlan(static_cast<int>(state.range(0))), true);
}

void BM_Walls2dGrid(benchmark::State& state) {
  WallsRebuild(state, GridPlan(static_cast<int>(state.range(0))));
}
void BM_PlainGrid(benchmark::State& state) {
  PlainPrisms(state, GridPlan(static_cast<int>(state.range(0))));
}
void BM_Walls2dOutline(benchmark::State& state) {
  WallsRebuild(state, OutlinePlan(static_cast<int>(state.range(0))));
}
void BM_PlainOutline(benchmark::State& state) {
  PlainPrisms(state, OutlinePlan(static_cast<int>(state.range(0))));
}

void BM_FloorGrid(benchmark::State& state) {
  auto plan = GridPlan(static_cast<int>(state.range(0)));
  FloorNurbsOpt opt;
  opt.MemberValue<IntCell>(FloorNurbsOpt::kAxis)->value = 2;
  opt.MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn)->Set(1);
  opt.MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value = 0.2;
  std::int32_t faces = 0;
  for (auto _ : state) {
    auto f = std::make_unique<FloorNurbs>();
    f->tolerance = static_cast<float>(1e-5);
    f->ProcessObj(&opt);
    f->ProcessObj(plan.get());
    f->Rebuild();
    faces = f->elements.GetCount();
    benchmark::DoNotOptimize(f.get());
  }
  Report(state, EdgeCount(*plan), faces);
}

}  // namespace

BENCHMARK(BM_Walls2dGrid)->Arg(11)->Arg(16)->Arg(22)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGrid)->Arg(11)->Arg(16)->Arg(22)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walls2dOutline)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOutline)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walls3dGrid)->Arg(11)->Arg(16)->Arg(22)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walls3dOutline)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walls3dGridWindows)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorGrid)->Arg(11)->Arg(16)->Arg(22)->Arg(32)->Unit(benchmark::kMillisecond);
