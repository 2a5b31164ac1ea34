// The stairs flights:
// - StairsFlight: StairsNurbs::Rebuild over one straight 2 x (0.3 n)
//   rectangle flight of n steps (loop search, sides cut, step lines);
// - StairsCurvedFlight: the same with a cubic top edge (blended lines);
// - StairsBodies/SolidSlab, /FloatingSteps: the flight with treads and
//   risers, as "Solid Slab" and as "Floating Steps" on 4 stringers;
//   /CurvedSolidSlab, /CurvedFloatingSteps: the same on the curved flight;
// - StairsSwitchback: f flights of 5 steps, each followed by a landing a
//   level up (counter: time per flight);
// - PlainStepBoxes: the baseline, a std::vector pass that writes, for the
//   same n step lines, each step's raw box (8 corners, 6 quads) and a tread
//   box;
// - SideCutOneWalk / SideCutRestartWalk: cutting a side of 1,000 segments
//   into 1,000 equal pieces, with the one walk of the flights against the
//   walk that starts again at the first segment for every cut.
// Counter: time per step (per cut for the side cutting). The 10,000-step
// rows (together about 2 s) are left out of `./dev test`'s one short run by
// its filter; run them by hand with
// --benchmark_filter='BM_Stairs(Flight|Bodies)/.*10000'.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "arch/RegisterArchClasses.h"
#include "arch/StairsFlightOps.h"
#include "arch/StairsNurbs.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "geom/GeomConst.h"
#include "geom/SegCutEdg.h"
#include "model/RegisterModelClasses.h"
#include "options/ObjectEnums.h"
#include "options/RegisterOptionsClasses.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;

struct OneFlight {
  stairsol::Built built;
  StairsNurbsOpt opt;

  OneFlight(std::int64_t n, double bulge)
      : built(stairsol::Build(
            {stairsol::Flight(0, 0, 2, 0.3 * static_cast<double>(n), 0, 1, bulge)}, 2)) {
    static const bool registered = RegisterCellClasses() && RegisterModelClasses() &&
                                   RegisterOptionsClasses() && RegisterArchClasses();
    (void)registered;
    opt.MemberValue<IntCell>(StairsNurbsOpt::kAxis)->value = 2;
    *opt.MemberValue<ec_StepDeptMode>(StairsNurbsOpt::kStepDepthMode)->ValuePtr() = 0;
    opt.MemberValue<IntCell>(StairsNurbsOpt::kStepCount)->value = static_cast<std::int32_t>(n);
  }

  std::int32_t Rebuild() {
    StairsNurbs s;
    stairsol::Rebuild(s, built, &opt);
    return s.flights.GetCount() > 0 ? s.flights[0]->StepCount() : 0;
  }
};

void PerStep(benchmark::State& state, std::int64_t n) {
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_StairsFlight(benchmark::State& state) {
  OneFlight f(state.range(0), 0);
  if (f.Rebuild() != state.range(0)) state.SkipWithError("wrong step count");
  for (auto _ : state) benchmark::DoNotOptimize(f.Rebuild());
  PerStep(state, state.range(0));
}
BENCHMARK(BM_StairsFlight)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StairsCurvedFlight(benchmark::State& state) {
  OneFlight f(state.range(0), 0.5);
  if (f.Rebuild() != state.range(0)) state.SkipWithError("wrong step count");
  for (auto _ : state) benchmark::DoNotOptimize(f.Rebuild());
  PerStep(state, state.range(0));
}
BENCHMARK(BM_StairsCurvedFlight)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void SetBodies(StairsNurbsOpt& opt, std::int32_t type, std::int32_t stringers) {
  *opt.MemberValue<ec_Stairs>(StairsNurbsOpt::kType)->ValuePtr() = type;
  opt.MemberValue<IntCell>(StairsNurbsOpt::kTreads)->value = 1;
  opt.MemberValue<IntCell>(StairsNurbsOpt::kRisers)->value = 1;
  opt.MemberValue<IntCell>(StairsNurbsOpt::kOpenStringers)->value = stringers > 0 ? 1 : 0;
  opt.MemberValue<IntCell>(StairsNurbsOpt::kOpenStrCnt)->value = stringers;
}

void BM_StairsBodies(benchmark::State& state, std::int32_t type, std::int32_t stringers,
                     double bulge) {
  OneFlight f(state.range(0), bulge);
  SetBodies(f.opt, type, stringers);
  if (f.Rebuild() != state.range(0)) state.SkipWithError("wrong step count");
  for (auto _ : state) benchmark::DoNotOptimize(f.Rebuild());
  PerStep(state, state.range(0));
}
BENCHMARK_CAPTURE(BM_StairsBodies, SolidSlab, 1, 0, 0.0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StairsBodies, FloatingSteps, 2, 4, 0.0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StairsBodies, CurvedSolidSlab, 1, 0, 0.5)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StairsBodies, CurvedFloatingSteps, 2, 4, 0.5)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// Flight i climbs from level i to i + 1; its landing lies apart beyond it.
void BM_StairsSwitchback(benchmark::State& state) {
  const std::int64_t flights = state.range(0);
  std::vector<stairsol::Outline> outlines;
  for (std::int64_t i = 0; i < flights; ++i) {
    const double v = 5.0 * static_cast<double>(i);
    const auto lo = static_cast<std::int32_t>(i);
    outlines.push_back(stairsol::Flight(0, v, 2, 1.5, lo, lo + 1));
    outlines.push_back(stairsol::Landing(0, v + 2, 5, 2, lo + 1));
  }
  OneFlight f(1, 0);
  f.built = stairsol::Build(outlines, 2);
  SetBodies(f.opt, 1, 0);
  f.opt.MemberValue<IntCell>(StairsNurbsOpt::kStepCount)->value = 5;
  const auto count = [&] {
    StairsNurbs s;
    stairsol::Rebuild(s, f.built, &f.opt);
    return s.flights.GetCount();
  };
  if (count() != 2 * flights) state.SkipWithError("wrong flight count");
  for (auto _ : state) benchmark::DoNotOptimize(count());
  PerStep(state, flights);
}
BENCHMARK(BM_StairsSwitchback)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Each step's box between its two lines and a tread box above it: corners
// and quads written into plain vectors.
void BM_PlainStepBoxes(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const double w = 2, d = 0.3, rise = 0.15, tread = 0.05;
  std::vector<V3> corners;
  std::vector<std::array<std::int32_t, 4>> quads;
  static constexpr std::array<std::int32_t, 4> kFaces[6] = {
      {0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (auto _ : state) {
    corners.clear();
    quads.clear();
    for (std::int64_t k = 0; k < n; ++k) {
      const double v0 = d * static_cast<double>(k), v1 = v0 + d;
      const double top = rise * static_cast<double>(k + 1);
      for (const auto& [lo, hi] : {std::pair{0.0, top - tread}, std::pair{top - tread, top}}) {
        const auto base = static_cast<std::int32_t>(corners.size());
        for (double h : {lo, hi})
          for (const V3& p : {V3{w, v0, h}, V3{0, v0, h}, V3{0, v1, h}, V3{w, v1, h}})
            corners.push_back(p);
        for (const auto& f : kFaces)
          quads.push_back({base + f[0], base + f[1], base + f[2], base + f[3]});
      }
    }
    benchmark::DoNotOptimize(corners.data());
    benchmark::DoNotOptimize(quads.data());
  }
  PerStep(state, n);
}
BENCHMARK(BM_PlainStepBoxes)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A side of m uneven segments.
std::unique_ptr<NurbsCurve> Side(Nurbs& m, std::int32_t segments) {
  Container<Seg3<double>> segs;
  V3 at{0, 0, 0};
  for (std::int32_t i = 0; i < segments; ++i) {
    const V3 next = at + V3{0.01 + 0.003 * (i % 5), 0.002 * (i % 3), 0};
    Seg3<double>* s = Seg3<double>::NewOfKind(0);
    s->InitLinePoints(at, next);
    s->UpdateBounds();
    segs.Append(s);
    at = next;
  }
  return std::make_unique<NurbsCurve>(&m, segs, false);
}

constexpr double kCutTol = 9.999999747378752e-06;

void BM_SideCutOneWalk(benchmark::State& state) {
  Nurbs m;
  auto side = Side(m, 1000);
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    CutCurve rec;
    rec.curve = side.get();
    CutCurveEqualLengths(rec, n, kCutTol);
    benchmark::DoNotOptimize(rec.edges.GetCount());
  }
  PerStep(state, n);
}
BENCHMARK(BM_SideCutOneWalk)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The walk as first written: every cut walks from the first segment.
void BM_SideCutRestartWalk(benchmark::State& state) {
  Nurbs m;
  auto side = Side(m, 1000);
  const auto n = static_cast<std::int32_t>(state.range(0));
  const Container<Seg3<double>>& segs = side->segments;
  for (auto _ : state) {
    CutCurve rec;
    rec.curve = side.get();
    double total = 0;
    for (const Seg3<double>* s : segs) total += s->Length();
    while (rec.edges.GetCount() < segs.GetCount()) rec.edges.Append(nullptr);
    for (std::int32_t j = 1; j < n; ++j) {
      double r = j * (total / n);
      std::int32_t k = 0;
      while (k < segs.GetCount() - 1 && r > segs[k]->Length()) r -= segs[k++]->Length();
      const double t = segs[k]->ParamAtLength(r);
      if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(segs[k]);
      V3 p;
      segs[k]->PointAt(p, t);
      auto cut = SegCutEdg<double>::Cut::Fresh();
      const int at = SegCutEdg<double>::AddCutAtPoint(*rec.edges[k], cut, p, t, kCutTol);
      if (at >= 0) SegCutEdg<double>::InsertCut(*rec.edges[k], cut, at);
    }
    benchmark::DoNotOptimize(rec.edges.GetCount());
  }
  PerStep(state, n);
}
BENCHMARK(BM_SideCutRestartWalk)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
