// One window: the frame builder on the fixture window (a 100 x 180 opening
// in a wall 30 thick) with all five parts on, once with rectangle sections
// and once with the default profiles swept as custom profiles. The plain
// peer in the same run extrudes the same five parts' section faces (taken
// from a rectangle build, outside the timing) by a constant depth each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "arch/ParamWinNurbs.h"
#include "arch/WindowProfiles.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "model/NurbsCache.h"
#include "ops/ExtrudeSur.h"
#include "options/WallWindowEnums.h"
#include "support/WindowFixture.h"

namespace {

struct OneWindow {
  winfix::WindowFrames w{winfix::Opening::kWindow};
  ParamWinOpt opt;
  std::unique_ptr<winfix::DefaultProfiles> profiles;
  NurbsCache* caches = nullptr;

  explicit OneWindow(bool custom) {
    for (std::int32_t i : {ParamWinOpt::kMaterials, ParamWinOpt::kOutFrame, ParamWinOpt::kGlassFrame,
                           ParamWinOpt::kSill})
      opt.MemberValue<IntCell>(i)->value = 1;
    opt.MemberValue<ec_GlassType>(ParamWinOpt::kGlassMode)->Set(1);
    Frame& f = *w.TheFrame();
    const std::int32_t axis = f.plane.axis;
    const double t = f.plane.width;
    profiles = std::make_unique<winfix::DefaultProfiles>(opt, axis, t);
    caches = profiles->caches;
    if (custom) winfix::SetProfileModes(opt, 1);
  }
};

void Report(benchmark::State& state, std::uint64_t mallocs, std::int64_t news, std::int32_t elements) {
  state.counters["heap/window"] =
      static_cast<double>(AllocCalls() - mallocs +
                          static_cast<std::uint64_t>(OperatorNewCalls() - news)) /
      static_cast<double>(state.iterations());
  state.counters["elements"] = elements;
}

void Window(benchmark::State& state, bool custom) {
  OneWindow one(custom);
  Frame& f = *one.w.TheFrame();
  std::int32_t elements = 0;
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) {
    ParamWinNurbs win(f, one.opt, &one.caches[0], &one.caches[1], &one.caches[2], &one.caches[3]);
    elements = win.elements.GetCount();
    benchmark::DoNotOptimize(win.points.GetCount());
  }
  Report(state, mallocs, news, elements);
}

void WindowRectangles(benchmark::State& state) { Window(state, false); }
void WindowProfiles(benchmark::State& state) { Window(state, true); }

// The peer: one section face per part, extruded by its depth.
void PlainExtrusions(benchmark::State& state) {
  OneWindow one(false);
  Frame& f = *one.w.TheFrame();
  ParamWinNurbs built(f, one.opt, nullptr, nullptr, nullptr, nullptr);
  // The first face of each material is its part's section.
  std::vector<const Element*> faces;
  std::vector<std::int32_t> seen;
  for (const Element* e : built.elements) {
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    bool known = false;
    for (std::int32_t m : seen) known = known || m == e->matI;
    if (known) continue;
    seen.push_back(e->matI);
    faces.push_back(e);
  }
  const double depths[] = {34, 5, 2, 0.4, 30.4};
  std::int32_t elements = 0;
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) {
    Nurbs out;
    NewPntCnt counter;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      ConstExtrudeSur rule(depths[i % 5]);
      rule.surface = faces[i];
      rule.Extrude(&out, counter, true);
      for (std::int32_t k = 0; k < rule.out.GetCount(); ++k) out.elements.Append(rule.out.Take(k));
      rule.out.Clear();
    }
    elements = out.elements.GetCount();
  }
  Report(state, mallocs, news, elements);
}

BENCHMARK(WindowRectangles);
BENCHMARK(WindowProfiles);
BENCHMARK(PlainExtrusions);

}  // namespace
