// The join operation on loose pieces: an open polyline of n segments along a
// wave, cut into n one-segment curves with their own end points, in shuffled
// element order; the operation merges the ends and chains the pieces back
// into one curve of n segments (checked before timing). Without "IntCur" the
// time per piece must stay flat from 500 to 8000 pieces; with it the
// intersection stage meets each pair of pieces whose boxes touch once.
// Counters: per_piece (seconds per piece) and news (operator new calls per
// run).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cell/IntCell.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "../geom/NewCount.h"
#include "objects/JoinNurbs.h"

namespace {

std::unique_ptr<Nurbs> ShuffledPieces(std::int32_t n) {
  auto m = std::make_unique<Nurbs>();
  const auto at = [](std::int32_t i) {
    return Pnt<double>::New(0.5 * i, std::sin(0.7 * i), 0.1 * std::cos(0.3 * i));
  };
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  // A fixed linear congruential shuffle: the same order on every platform.
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  for (std::int32_t i = n - 1; i > 0; --i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto j = static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(i + 1));
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }
  for (std::int32_t i : order) {
    m->points.points.Add(at(i));
    m->points.points.Add(at(i + 1));
    const std::int32_t a = m->points.GetCount() - 2;
    auto* line = new LSeg3<double>();
    line->InitFromPoints(m->points, a, a + 1);
    Container<Seg3<double>> segs;
    segs.Append(line);
    m->elements.Append(new NurbsCurve(m.get(), segs, false));
  }
  return m;
}

void BM_JoinPieces(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool intCur = state.range(1) != 0;
  auto src = ShuffledPieces(n);
  JoinOpt opt;
  opt.MemberValue<IntCell>(JoinOpt::kIntCur)->Set(intCur ? 1 : 0);
  {
    JoinNurbs check(*src, nullptr, opt);
    const Nurbs* r = check.GetResultStage();
    if (r->elements.GetCount() != 1 ||
        static_cast<const BaseCurve*>(r->elements[0])->GetSegmentCount() != n) {
      state.SkipWithError("the pieces did not join into one curve");
      return;
    }
  }
  std::int64_t news = 0;
  for (auto _ : state) {
    const std::int64_t before = OperatorNewCalls();
    JoinNurbs op(*src, nullptr, opt);
    news = OperatorNewCalls() - before;
    benchmark::DoNotOptimize(op.GetResultStage());
  }
  state.counters["per_piece"] =
      benchmark::Counter(static_cast<double>(n),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["news"] = static_cast<double>(news);
}

BENCHMARK(BM_JoinPieces)
    ->ArgsProduct({{500, 2000, 8000}, {0, 1}})
    ->ArgNames({"pieces", "IntCur"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
