// Freeform surface queries against brute force over samples, in the same
// run: closest point (warm tree and cold, after Update), ray hit (warm), and
// the patch tree's build (after Update, in the dropped tree's storage, and
// in new storage).
//
// Surfaces: clamped uniform bicubic BezierSurfaces of 4 x 4, 8 x 8 and 32 x
// 32 control points (and 100 x 100 for the build and the cold and warm
// closest point) with fixed-seed wavy heights. Baselines: the sampled
// reference of tests/surface (16 samples per span and direction, made
// outside the timed loop): a linear scan for the nearest sample, and every
// sample triangle against the ray keeping the nearest hit. Before timing,
// each pair is compared and the comparison reported as counters: closest
// points farther than the best sample by more than 1e-9 ("worse", expected
// 0), the largest distance between the two ray answers and the misses on
// either side. Allocations per warm query are counted on the C heap (the
// arrays allocate through MemAlloc) and through operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../../tests/surface/SampledSurfaceRef.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/SurFootPnt.h"
#include "surface/BezierSurface.h"
#include "surface/SurTree.h"

namespace {

using V3 = Vec3<double>;
using sampledref::Pt;

constexpr int kQueries = 256;
constexpr int kPerSpan = 16;
// The pick tolerance of the ray queries.
constexpr double kPickTol = 9.999999747378752e-6;

struct Setup {
  BezierSurface surf;
  sampledref::Samples samples;
  double diag = 0;
  std::vector<V3> points;           // closest-point queries
  std::vector<BRay3<double>> rays;  // unit directions

  explicit Setup(int n) {
    std::mt19937 rng(4321);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    surf.knotU.Init(3, false, n);
    surf.knotV.Init(3, false, n);
    surf.grid.SetSize(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        surf.grid(i, j).SetFree(
            {1.0 * i, 1.0 * j, std::sin(0.7 * i) * std::cos(0.5 * j) + jitter(rng)});
    surf.UpdateBox();
    surf.UpdateBubble(6);
    const V3 d = surf.box.max - surf.box.min;
    diag = Length(d);
    samples = sampledref::Sample(surf, kPerSpan);
    std::uniform_real_distribution<double> t(0, 1), s(-1, 1);
    for (int k = 0; k < kQueries; ++k) {
      V3 p{0, 0, 0}, nrm{0, 0, 0};
      surf.NormalAt(p, nrm, t(rng), t(rng));
      points.push_back(p + nrm * (0.01 * diag * s(rng)));
    }
    for (int k = 0; k < kQueries; ++k) {
      V3 p{0, 0, 0}, nrm{0, 0, 0};
      surf.NormalAt(p, nrm, t(rng), t(rng));
      // Tilted up to 30 degrees from the normal, any way round.
      const V3 a = std::fabs(nrm.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
      const V3 x = Unit(Cross(nrm, a)), y = Cross(nrm, x);
      const double tilt = std::acos(1 - t(rng) * (1 - std::cos(M_PI / 6)));
      const double turn = 2 * M_PI * t(rng);
      const V3 dir =
          Unit(nrm * std::cos(tilt) + (x * std::cos(turn) + y * std::sin(turn)) * std::sin(tilt));
      rays.push_back({p - dir * (10 * diag), dir});
    }
  }
};

Pt ToPt(const V3& p) {
  return {p.x, p.y, p.z};
}

template <class F>
void CountAllocs(benchmark::State& state, F f) {
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  f();
  const auto taken = static_cast<double>(AllocCalls() - mallocs);
  const auto made = static_cast<double>(OperatorNewCalls() - news);
  state.counters["malloc/query"] = taken / kQueries;
  state.counters["new/query"] = made / kQueries;
}

void Queries(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// --- closest point

// Queries whose foot is farther than the best sample by more than 1e-9, and
// queries without a foot.
void CheckClosest(benchmark::State& state, const Setup& s) {
  int worse = 0, none = 0;
  for (const V3& q : s.points) {
    SurFootPnt r;
    double best = 0;
    sampledref::Nearest(s.samples.pts, ToPt(q), best);
    if (!s.surf.ClosestPoint(r, q, s.diag))
      ++none;
    else if (r.dist > best + 1e-9)
      ++worse;
  }
  state.counters["worse"] = worse;
  state.counters["none"] = none;
}

void ClosestWarm(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  CheckClosest(state, s);
  auto pass = [&] {
    for (const V3& q : s.points) {
      SurFootPnt r;
      s.surf.ClosestPoint(r, q, s.diag);
      benchmark::DoNotOptimize(r);
    }
  };
  pass();
  CountAllocs(state, pass);
  for (auto _ : state) pass();
  Queries(state);
}

void ClosestCold(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const V3& q : s.points) {
      s.surf.Update();
      SurFootPnt r;
      s.surf.ClosestPoint(r, q, s.diag);
      benchmark::DoNotOptimize(r);
    }
  }
  Queries(state);
}

void ClosestScan(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const V3& q : s.points) {
      double d = 0;
      benchmark::DoNotOptimize(sampledref::Nearest(s.samples.pts, ToPt(q), d));
    }
  }
  Queries(state);
}

// --- ray hit

void RayWarm(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  double far = 0;
  int missTree = 0, missScan = 0;
  for (const BRay3<double>& ray : s.rays) {
    SurFootPnt r;
    double o = 0;
    const bool hit = s.surf.IntersectRay(r, o, ray, kPickTol);
    Pt ref;
    const bool refHit = sampledref::RayHit(s.samples, ToPt(ray.origin), ToPt(ray.direction), ref);
    if (!hit) ++missTree;
    if (!refHit) ++missScan;
    if (hit && refHit) far = std::max(far, Length(r.pos - V3{ref[0], ref[1], ref[2]}));
  }
  state.counters["maxDist"] = far;
  state.counters["missTree"] = missTree;
  state.counters["missScan"] = missScan;
  auto pass = [&] {
    for (const BRay3<double>& ray : s.rays) {
      SurFootPnt r;
      double o = 0;
      s.surf.IntersectRay(r, o, ray, kPickTol);
      benchmark::DoNotOptimize(r);
    }
  };
  pass();
  CountAllocs(state, pass);
  for (auto _ : state) pass();
  Queries(state);
}

void RayScan(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const BRay3<double>& ray : s.rays) {
      Pt hit;
      benchmark::DoNotOptimize(
          sampledref::RayHit(s.samples, ToPt(ray.origin), ToPt(ray.direction), hit));
    }
  }
  Queries(state);
}

// --- tree build

// Heap calls (malloc family and operator new) of one build, counted like
// the allocations per query. With all, every span is made at once, as a walk
// over the whole surface makes them (a query makes only the spans it
// reaches).
void Build(benchmark::State& state, bool all) {
  Setup s(static_cast<int>(state.range(0)));
  int patches = 0;
  double calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.surf.Update();
    const std::int64_t news = OperatorNewCalls();
    const std::uint64_t mallocs = AllocCalls();
    state.ResumeTiming();
    const SurTree* t = GetSurSpace(s.surf);
    if (all) t->MakeAll();
    benchmark::DoNotOptimize(t);
    state.PauseTiming();
    calls = static_cast<double>(AllocCalls() - mallocs) +
            static_cast<double>(OperatorNewCalls() - news);
    state.ResumeTiming();
    patches = t->PatchCount();
  }
  state.counters["patches"] = patches;
  state.counters["heap/build"] = calls;
}

void TreeBuild(benchmark::State& state) {
  Build(state, false);
}

void TreeMakeAll(benchmark::State& state) {
  Build(state, true);
}

// The same build in new storage: a dropped tree's storage serves the next
// build, so a second surface takes it (outside the timing) before each one.
void TreeBuildFirst(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  Setup other(4);
  double calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    other.surf.Update();
    s.surf.Update();
    benchmark::DoNotOptimize(GetSurSpace(other.surf));
    const std::int64_t news = OperatorNewCalls();
    const std::uint64_t mallocs = AllocCalls();
    state.ResumeTiming();
    benchmark::DoNotOptimize(GetSurSpace(s.surf));
    state.PauseTiming();
    calls = static_cast<double>(AllocCalls() - mallocs) +
            static_cast<double>(OperatorNewCalls() - news);
    state.ResumeTiming();
  }
  state.counters["heap/build"] = calls;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {4, 8, 32}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

// With the 100 x 100 surface, where the build dominates a cold query (and
// the warm query beside it).
void BuildSizes(benchmark::internal::Benchmark* b) {
  for (int n : {4, 8, 32, 100}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(ClosestWarm)->Apply(BuildSizes);
BENCHMARK(ClosestCold)->Apply(BuildSizes);
BENCHMARK(ClosestScan)->Apply(Sizes);
BENCHMARK(RayWarm)->Apply(Sizes);
BENCHMARK(RayScan)->Apply(Sizes);
BENCHMARK(TreeBuild)->Apply(BuildSizes);
BENCHMARK(TreeBuildFirst)->Apply(BuildSizes);
BENCHMARK(TreeMakeAll)->Apply(BuildSizes);
