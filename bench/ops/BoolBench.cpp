// Union, difference and intersection of closed outlines against Clipper 1
// in the same run. Each case first checks that both sides agree (areas
// within 1e-6 relative; the intersection reports its crossing count).
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using V3 = Vec3<double>;

// Outlines about 100 units across, counter-clockwise: "star" with random
// radii (fixed seed), "blob" smooth and lobed.
std::vector<V3> Outline(int kind, int n, std::uint32_t seed) {
  std::vector<V3> pts;
  std::uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    double r = 0;
    if (kind == 0) {
      s = s * 1664525u + 1013904223u;
      r = 50 * (0.6 + 0.4 * (s >> 8) / double(1u << 24));
    } else {
      r = 50 * (1 + 0.2 * std::sin(5 * t + seed) + 0.1 * std::sin(11 * t));
    }
    pts.push_back({r * std::cos(t), r * std::sin(t), 0});
  }
  return pts;
}

struct Pair {
  Nurbs a, b;
  ClipperLib::Paths pa, pb;
};

void Build(Pair& p, int kind, int n) {
  std::vector<V3> a = Outline(kind, n, 7);
  std::vector<V3> b = Outline(kind, n, 11);
  for (V3& q : b) q = q + V3{20, 10, 0};
  opsfix::Polyline(p.a, a, true);
  opsfix::Polyline(p.b, b, true);
  for (Seg3<double>* s : static_cast<NurbsCurve*>(p.b.elements[0])->EditSegments()) s->tag1 = 1;
  auto path = [](const std::vector<V3>& pts) {
    ClipperLib::Path out;
    for (const V3& q : pts)
      out.push_back(
          {ClipperLib::cInt(std::llround(q.x * 1e6)), ClipperLib::cInt(std::llround(q.y * 1e6))});
    return out;
  };
  p.pa = {path(a)};
  p.pb = {path(b)};
  p.a.BuildElemTree();
}

// The line integral of x dy over the result's pieces; B's pieces count
// backwards in the difference, where they bound A's part from inside.
double OurArea(const EditNurbs& r, bool subtract) {
  double area = 0;
  for (const Element* e : r.elements) {
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      const V3 p = s->GetPoint(0)->Pos();
      const V3 q = s->GetPoint(1)->Pos();
      const double part = (p.x * q.y - q.x * p.y) / 2;
      area += subtract && s->tag1 == 1 ? -part : part;
    }
  }
  return area;
}

double ClipperArea(const Pair& p, ClipperLib::ClipType type) {
  ClipperLib::Clipper c;
  c.AddPaths(p.pa, ClipperLib::ptSubject, true);
  c.AddPaths(p.pb, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0;
  for (const ClipperLib::Path& path : out) area += ClipperLib::Area(path);
  return area / 1e12;
}

double Ours(Pair& p, std::int32_t mode) {
  AxisPlane z;
  AddSubNurbs<AxisPlane> op(p.a, p.b, nullptr, mode, z);
  op.tolerance = 9.999999747378752e-6;
  op.Combine();
  op.Combine();
  return OurArea(op, mode >= 2);
}

void BM_Ours(benchmark::State& state) {
  Pair p;
  Build(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::int32_t mode = static_cast<std::int32_t>(state.range(2));
  const double ours = Ours(p, mode);
  const double theirs = ClipperArea(p, mode >= 2 ? ClipperLib::ctDifference : ClipperLib::ctUnion);
  if (std::fabs(ours - theirs) > 1e-6 * std::fabs(theirs)) {
    state.SkipWithError("areas differ from Clipper's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Ours(p, mode));
  state.counters["area"] = ours;
}

void BM_Clipper(benchmark::State& state) {
  Pair p;
  Build(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto type = state.range(2) >= 2 ? ClipperLib::ctDifference : ClipperLib::ctUnion;
  for (auto _ : state) benchmark::DoNotOptimize(ClipperArea(p, type));
  state.counters["area"] = ClipperArea(p, type);
}

void BM_OursIntersect(benchmark::State& state) {
  Pair p;
  Build(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::int32_t crossings = 0;
  for (auto _ : state) {
    IntCutNurbs op(p.a, p.b, nullptr, 0);
    op.tolerance = 9.999999747378752e-6;
    op.Cut();
    op.Cut();
    crossings = op.points.GetCount() - p.a.points.GetCount() - p.b.points.GetCount();
  }
  state.counters["crossings"] = crossings;
}

void BM_ClipperIntersect(benchmark::State& state) {
  Pair p;
  Build(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(ClipperArea(p, ClipperLib::ctIntersection));
}

// kind (0 star, 1 blob), segments, mode (1 union, 3 difference).
void Cases(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {200, 2000})
      for (int mode : {1, 3}) b->Args({kind, n, mode});
}
void IntCases(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {200, 2000}) b->Args({kind, n});
}

}  // namespace

BENCHMARK(BM_Ours)->Apply(Cases)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_Clipper)
    ->Apply(Cases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursIntersect)
    ->Apply(IntCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipperIntersect)
    ->Apply(IntCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
