// Interpolation through m points, m = 100, 300, 1000, open and closed: the
// banded collocation solve (cyclic for closed curves) against the dense
// elimination of the same matrix in the same run, and the whole
// BuildSplineCurve. Items are points, so time per point reads off the rate;
// it should stay flat for the banded solve and grow with m for the dense
// (whose elimination passes over the zeros of every row it updates).
#include <benchmark/benchmark.h>

#include <cmath>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/CurveHelpers.h"
#include "element/NurbsCurve.h"
#include "geom/BKnot.h"
#include "geom/BandSolve.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.141592653589793;

// Unevenly spaced points on a wavy loop (closed) or run (open).
void MakePoints(CurvePoints& pts, int m, bool closed) {
  pts.SetCount(m);
  for (int i = 0; i < m; ++i) {
    const double a = 2 * kPi * (i + 0.3 * std::sin(i * 0.7)) / m;
    const double r = 10 + std::sin(5 * a);
    pts[i] = closed ? V3{r * std::cos(a), r * std::sin(a), 0.1 * (i % 3)}
                    : V3{a * 10, r, 0.1 * (i % 3)};
  }
}

// The cubic collocation rows at the points' chord parameters.
void MakeRows(BandRows& rows, const CurvePoints& pts, bool closed) {
  const int m = pts.GetCount();
  DynamicArray<double> t;
  ChordParams(t, pts, closed);
  BKnot<double> k;
  k.InitForCount(t, m, 3, closed, false, false);
  rows.Prepare(m, 4);
  for (int i = 0; i < m; ++i) {
    const int s = k.FindSpan(t[i]);
    double n[4] = {0, 0, 0, 0};
    BKnot<double>::BasisFuns(n, s, k, t[i]);
    rows.first[i] = (s - 3) % m;
    for (int q = 0; q < 4; ++q) rows.Row(i)[q] = n[q];
  }
}

// The points and rows of one benchmark's arguments (m, closed).
struct System {
  int m;
  bool closed;
  CurvePoints pts;
  BandRows rows;

  explicit System(const benchmark::State& state)
      : m(static_cast<int>(state.range(0))), closed(state.range(1) != 0) {
    MakePoints(pts, m, closed);
    MakeRows(rows, pts, closed);
  }
};

void BM_BandSolve(benchmark::State& state) {
  System sys(state);
  const int m = sys.m;
  CurvePoints x;
  for (auto _ : state) {
    SolveBandRows(sys.rows, sys.pts, x);
    benchmark::DoNotOptimize(x.GetItems());
  }
  state.SetItemsProcessed(state.iterations() * m);
}

void BM_DenseSolve(benchmark::State& state) {
  System sys(state);
  const int m = sys.m;
  const BandRows& rows = sys.rows;
  CurvePoints x;
  DynamicGrid<double> a;
  a.SetSize(m, m);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) a(i, j) = 0;
    for (int i = 0; i < m; ++i)
      for (int q = 0; q < 4; ++q) a(i, (rows.first[i] + q) % m) += rows.Row(i)[q];
    state.ResumeTiming();
    SolveGridSystem(a, sys.pts, x);
    benchmark::DoNotOptimize(x.GetItems());
  }
  state.SetItemsProcessed(state.iterations() * m);
}

void BM_BuildSplineCurve(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const bool closed = state.range(1) != 0;
  CurvePoints pts;
  MakePoints(pts, m, closed);
  {
    NurbsCurve first;  // the thread's scratch lists grow here, once
    BuildSplineCurve(first, pts, closed, !closed);
  }
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  for (auto _ : state) {
    NurbsCurve curve;
    BuildSplineCurve(curve, pts, closed, !closed);
    benchmark::DoNotOptimize(curve.GetSegmentCount());
  }
  // Heap calls per build (both counts): the segment and the solve's lists,
  // a fixed number whatever m; the parameters come from the thread's list.
  const double calls = static_cast<double>(AllocCalls() - mallocs) +
                       static_cast<double>(OperatorNewCalls() - news);
  state.counters["heap_calls"] = calls / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * m);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int closed : {0, 1})
    for (int m : {100, 300, 1000}) b->Args({m, closed});
  b->ArgNames({"m", "closed"});
}

BENCHMARK(BM_BandSolve)->Apply(Sizes);
BENCHMARK(BM_DenseSolve)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSplineCurve)->Apply(Sizes);

}  // namespace
