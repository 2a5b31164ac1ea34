// The whole roof build over one orthogonal building outline (the skeleton
// benchmark's, same seed): merge, loops, skeleton, faces, renumbering and
// remap, without a profile (skeleton only), with the straight default
// profile (flat faces) and, up to 500 vertices, with a curved profile
// (patches). The footprint model and the builder are made outside the timed
// region; compare each row with BM_Skeleton of the same n.
#include <benchmark/benchmark.h>

#include <memory>

#include "arch/RoofNurbs.h"
#include "cell/IntCell.h"
#include "element/CurveFixture.h"
#include "geom/GeomConst.h"
#include "options/OptionEnums.h"
#include "support/RoofOutlines.h"

namespace {

// The outline as one closed curve of lines in the xy plane.
std::unique_ptr<Nurbs> Footprint(const roofol::Loop2& loop) {
  auto m = std::make_unique<Nurbs>();
  const std::int32_t n = static_cast<std::int32_t>(loop.size());
  for (const roofol::P2& p : loop) m->points.points.Add(Pnt<double>::New(p.x, p.y, 0));
  Container<Seg3<double>> segs;
  for (std::int32_t i = 0; i < n; ++i) segs.Append(curvefix::Line(*m, i, (i + 1) % n));
  m->elements.Append(new NurbsCurve(m.get(), segs, true));
  return m;
}

enum Profile { kNone = 0, kStraight = 1, kCurved = 2 };

void BM_RoofRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool grid = state.range(1) != 0;
  const auto kind = static_cast<Profile>(state.range(2));
  const roofol::Loop2 loop = roofol::Orthogonal(2027, n / 4, grid);
  const std::unique_ptr<Nurbs> source = Footprint(loop);
  RoofNurbsOpt opt;
  opt.MemberValue<IntCell>(RoofNurbsOpt::kAxis)->value = 2;
  Shape1dNurbs straight{e_Shape1dType(0)};
  Shape1dNurbs curved;
  Shape1dNurbs::AddArcCurve(curved, 0.4);
  curved.straight = 0;
  std::int64_t faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto roof = std::make_unique<RoofNurbs>();
    roof->tolerance = kDefaultTolerance;
    roof->ProcessObj(&opt);
    roof->ProcessObj(source.get());
    if (kind == kStraight) roof->ProcessObj(&straight);
    if (kind == kCurved) roof->ProcessObj(&curved);
    state.ResumeTiming();
    roof->Rebuild();
    state.PauseTiming();
    faces = roof->elements.GetCount();
    roof.reset();
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(loop.size());
  state.counters["faces"] = static_cast<double>(faces);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "grid", "profile"});
  for (int n : {52, 100, 200, 500, 1000, 2000})
    for (int grid : {0, 1})
      for (int profile : {kNone, kStraight, kCurved})
        if (profile != kCurved || n <= 500) b->Args({n, grid, profile});
}

BENCHMARK(BM_RoofRebuild)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
