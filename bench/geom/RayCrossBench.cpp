// Ray crossings of a planar cubic with 64, 256 and 1024 spans: the tree
// query (ClosestOnCurve2D with RayXApprox) against the same searches run on
// every range without the tree walk. Both are checked on every query before
// timing (the first and last crossing, what the region tests read); queries
// that differ are counted. Heap calls per query: the C heap counter, and
// operator new on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "../system/AllocCounter.h"
#include "NewCount.h"
#include "base/Sort.h"
#include "geom/BSplineSegment2D.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/SegRefine.h"

namespace {

using V2 = Vec2<double>;
using Feet = DynamicArray<CurFootPnt<double, V2>>;
constexpr int kQueries = 200;
constexpr double kTol = 1e-9;

struct RayScene {
  BSplineSegment2D<double> seg;
  std::vector<V2> queries;

  explicit RayScene(int spans) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> bump(-1, 1);
    const int n = spans + 3;
    seg.points.SetCount(n);
    // A wave along x that bulges up and down.
    for (int i = 0; i < n; ++i)
      seg.points[i] = PntP2<double>(i, (i % 2 ? 1 : -1) + 0.5 * bump(rng));
    seg.knots.Init(3, false, n);
    seg.UpdateBounds();
    std::uniform_real_distribution<double> x(-1, n), y(-1.6, 1.6);
    for (int i = 0; i < kQueries; ++i) queries.push_back({x(rng), y(rng)});
    seg.GetSegBB();
  }
};

const RayScene& Scene(int spans) {
  static std::map<int, std::unique_ptr<RayScene>> scenes;
  std::unique_ptr<RayScene>& s = scenes[spans];
  if (!s) s = std::make_unique<RayScene>(spans);
  return *s;
}

void Pruned(const RayScene& s, const V2& q, Feet& out) {
  out.Clear();
  RayXApprox<double> ray(q, kTol);
  ClosestOnCurve2D(ray, out, s.seg);
}

// Every range through its intervals and the search; no tree, no box test.
void Scan(const RayScene& s, const V2& q, Feet& out) {
  out.Clear();
  RayXApprox<double> ray(q, kTol);
  const SegBB2<double>* t = s.seg.GetSegBB();
  for (const SegBB2<double>::Range& r : t->ranges) {
    ParamIntervals<double> parts;
    const double span[2] = {r.t0, r.t1};
    ray.RangeIntervals(parts, span, r.startRay, r.endRay);
    for (int k = 0; k < parts.count; ++k) {
      SegRefine2D<double> sr;
      SegRefine2D<double>::Init(sr, &s.seg, &r, parts.range[k]);
      auto f = CurFootPnt<double, V2>::Fresh();
      if (SegRefine2D<double>::Run(f, sr, ray, nullptr)) out.Add(f);
    }
  }
  if (out.GetCount() >= 2) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

int Differing(int spans) {
  static std::map<int, int> counts;
  auto it = counts.find(spans);
  if (it != counts.end()) return it->second;
  const RayScene& s = Scene(spans);
  Feet a, b;
  int n = 0;
  for (const V2& q : s.queries) {
    Pruned(s, q, a);
    Scan(s, q, b);
    const bool same = a.GetCount() == 0
                          ? b.GetCount() == 0
                          : b.GetCount() > 0 && a[0].param == b[0].param &&
                                a[a.GetCount() - 1].param == b[b.GetCount() - 1].param;
    n += same ? 0 : 1;
  }
  counts[spans] = n;
  return n;
}

template <void (*Query)(const RayScene&, const V2&, Feet&)>
void Run(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const RayScene& s = Scene(spans);
  const int differ = Differing(spans);
  Feet out;
  std::size_t q = 0;
  // Warm: the result list and the scratch lists have grown.
  for (const V2& p : s.queries) Query(s, p, out);
  const std::uint64_t heap = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) {
    Query(s, s.queries[q], out);
    benchmark::DoNotOptimize(out.GetCount());
    q = (q + 1) % s.queries.size();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["heap calls/query"] = static_cast<double>(AllocCalls() - heap) / n;
  state.counters["new calls/query"] = static_cast<double>(OperatorNewCalls() - news) / n;
  state.counters["differing queries"] = differ;
  state.SetItemsProcessed(state.iterations());
}

void RayCrossTree(benchmark::State& state) {
  Run<Pruned>(state);
}
void RayCrossScan(benchmark::State& state) {
  Run<Scan>(state);
}

}  // namespace

BENCHMARK(RayCrossTree)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(RayCrossScan)->Arg(64)->Arg(256)->Arg(1024);
