// Many windows: one long room 50 deep whose two long outer lines take n/2
// automatic windows each at the windows object's defaults (100 wide, 20
// apart, 50 from the ends; the short lines take none), walls 20 out and
// 10 in, 300 high.
// - WindowsBuild: the windows builder over frames built outside the timing;
// - Chain: the whole chain from the plan, as a refresh from scratch runs
//   it: 2D walls, automatic window lines and their frames, the windows, and
//   the 3D walls cut by the windows' frames (part 13);
// - ProfileChange: what a profile option change rebuilds: the windows over
//   the kept frames, then the 3D walls over their copy.
// Counter: time per window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "arch/AutoFrameLines.h"
#include "arch/FramesGroup.h"
#include "arch/FramesNurbs.h"
#include "arch/RegisterArchClasses.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNurbs.h"
#include "arch/WindowsNurbs.h"
#include "cell/DblCell.h"
#include "cell/RegisterCellClasses.h"
#include "geom/GeomConst.h"
#include "model/RegisterModelClasses.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/ParamWinOpt.h"
#include "options/RegisterOptionsClasses.h"
#include "options/WindowsNurbsOpt.h"
#include "support/Plans.h"
#include "support/WallsBuild.h"

namespace {

struct LongRoom {
  plans::Plan plan;
  WallsOpt walls;
  WindowsNurbsOpt windows;
  std::unique_ptr<Walls2dNurbs> outline;
  std::unique_ptr<FramesNurbs> frames;

  explicit LongRoom(std::int64_t n)
      // Outer line 80 + 120 k for k windows; the plan is 40 shorter.
      : plan(plans::Rectangle(40.0 + 120.0 * static_cast<double>(n / 2), 50)) {
    static const bool registered = RegisterCellClasses() && RegisterModelClasses() &&
                                   RegisterOptionsClasses() && RegisterArchClasses();
    (void)registered;
    wallsfix::SetOptions(walls, {2, 20, 10, 2, 300});
    outline = wallsfix::Outline(*plan.model, walls);
    frames = Frames(*outline);
  }
  std::unique_ptr<FramesNurbs> Frames(const Walls2dNurbs& w) {
    FrameLinesD lines;
    AutoFrameLines(lines, *windows.MemberValue<AutoFrameLinesOpt>(WindowsNurbsOpt::kAutoGenFrames),
                   w);
    return std::make_unique<FramesNurbs>(lines, w, 2, kDefaultTolerance);
  }
  std::unique_ptr<WindowsNurbs> Windows(const Walls2dNurbs& w, FramesNurbs& f) {
    auto b = std::make_unique<WindowsNurbs>();
    b->tolerance = kDefaultTolerance;
    b->ProcessObj(&windows);
    b->ProcessObj(&w);
    b->ProcessObj(&f);
    b->Rebuild();
    return b;
  }
};

std::int32_t FrameCount(const FramesNurbs& f) {
  std::int32_t n = 0;
  for (const FramesGroup* g : f.groups)
    if (g != nullptr) n += g->frames.GetCount();
  return n;
}

void Report(benchmark::State& state, std::int32_t windows) {
  state.counters["windows"] = windows;
  state.counters["per window"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * windows,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WindowsBuild(benchmark::State& state) {
  LongRoom room(state.range(0));
  for (auto _ : state) {
    auto w = room.Windows(*room.outline, *room.frames);
    benchmark::DoNotOptimize(w.get());
  }
  Report(state, FrameCount(*room.frames));
}

void BM_Chain(benchmark::State& state) {
  LongRoom room(state.range(0));
  std::int32_t n = 0;
  for (auto _ : state) {
    auto outline = wallsfix::Outline(*room.plan.model, room.walls);
    auto frames = room.Frames(*outline);
    auto windows = room.Windows(*outline, *frames);
    std::unique_ptr<Nurbs> cut(windows->NewPart(13));
    auto walls = std::make_unique<WallsNurbs>();
    walls->tolerance = kDefaultTolerance;
    walls->ProcessObj(outline.get());
    walls->ProcessObj(&room.walls);
    walls->ProcessObj(cut.get());
    walls->Rebuild();
    n = FrameCount(*frames);
    benchmark::DoNotOptimize(walls.get());
  }
  Report(state, n);
}

void BM_ProfileChange(benchmark::State& state) {
  LongRoom room(state.range(0));
  ParamWinOpt* param = room.windows.MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin);
  DblCell* depth = param->MemberValue<DblCell>(ParamWinOpt::kInFrameDepth);
  double d = 5;
  for (auto _ : state) {
    d = d == 5 ? 4 : 5;
    depth->value = d;
    auto windows = room.Windows(*room.outline, *room.frames);
    std::unique_ptr<Nurbs> cut(windows->NewPart(13));
    auto walls = std::make_unique<WallsNurbs>();
    walls->tolerance = kDefaultTolerance;
    walls->ProcessObj(room.outline.get());
    walls->ProcessObj(&room.walls);
    walls->ProcessObj(cut.get());
    walls->Rebuild();
    benchmark::DoNotOptimize(walls.get());
  }
  Report(state, FrameCount(*room.frames));
}

}  // namespace

BENCHMARK(BM_WindowsBuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
