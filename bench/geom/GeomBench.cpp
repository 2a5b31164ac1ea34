// The B-spline segment against plain references in the same run: point
// evaluation (de Boor on std::vector) and knot insertion (Boehm with
// std::vector::insert). Allocations are counted by the replaced global
// operator new (NewCount.cpp); evaluation must make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "NewCount.h"
#include "UniformCubic.h"
#include "geom/BSeg3.h"
#include "geom/NSeg3.h"

namespace {

constexpr int kDegree = 3;
constexpr int kParams = 4096;

using Cubic = UniformCubic;

// kParams parameters over [0, 1] in a fixed shuffled order.
const std::vector<double>& Params() {
  static const std::vector<double> params = [] {
    std::vector<double> v(kParams);
    for (int i = 0; i < kParams; ++i) v[i] = static_cast<double>(i) / (kParams - 1);
    std::mt19937 rng(99);
    std::shuffle(v.begin(), v.end(), rng);
    return v;
  }();
  return params;
}

void SetPerPoint(benchmark::State& state, std::int64_t allocs) {
  const auto points = static_cast<double>(state.iterations()) * kParams;
  state.SetItemsProcessed(state.iterations() * kParams);
  state.counters["allocs/pt"] = static_cast<double>(allocs) / points;
}

// Evaluation through the segment interface, as callers of any kind see it.
void TimePointAt(benchmark::State& state, const Seg3<double>& seg) {
  const std::vector<double>& params = Params();
  Vec3<double> out;
  const std::int64_t before = OperatorNewCalls();
  for (auto _ : state) {
    for (double t : params) {
      seg.PointAt(out, t);
      benchmark::DoNotOptimize(out);
    }
  }
  SetPerPoint(state, OperatorNewCalls() - before);
}

void SegPointAt(benchmark::State& state) {
  Cubic c(static_cast<int>(state.range(0)));
  TimePointAt(state, c.seg);
}

// The rational kind on the same points with weights 1 and 0.5: evaluation
// in homogeneous form, also without allocation.
void RationalPointAt(benchmark::State& state) {
  Cubic c(static_cast<int>(state.range(0)));
  NSeg3<double> seg;
  seg.Assign(c.seg, false);
  for (int i = 1; i < seg.GetPointCount(); i += 2) seg.SetPointWeight(i, 0.5);
  TimePointAt(state, seg);
}

void DeBoorPointAt(benchmark::State& state) {
  Cubic c(static_cast<int>(state.range(0)));
  const std::vector<double>& params = Params();
  const std::int64_t before = OperatorNewCalls();
  for (auto _ : state) {
    for (double t : params) {
      deboor::Pt p = deboor::Point(c.knots, c.pts, kDegree, t);
      benchmark::DoNotOptimize(p);
    }
  }
  SetPerPoint(state, OperatorNewCalls() - before);
}

// Boehm's insertion of u into copies of the vectors.
void BoehmInsert(std::vector<double>& knots, std::vector<deboor::Pt>& pts, double u) {
  const int p = kDegree;
  const int k = deboor::Span(knots, p, u);
  deboor::Pt moved = pts[k];
  pts.insert(pts.begin() + k + 1, moved);
  for (int i = k; i >= k - p + 1; --i) {
    const double a = (u - knots[i]) / (knots[i + p] - knots[i]);
    for (int c = 0; c < 3; ++c) pts[i][c] = (1 - a) * pts[i - 1][c] + a * pts[i][c];
  }
  knots.insert(knots.begin() + k + 1, u);
}

// One knot in the middle (arg 1 = 0) or every span's midpoint (arg 1 = 1).
std::vector<double> Inserted(const Cubic& c, bool refine) {
  std::vector<double> u;
  if (!refine) return {0.5 + 0.5 / static_cast<double>(c.pts.size())};
  for (std::size_t i = kDegree; i + kDegree + 1 < c.knots.size(); ++i)
    u.push_back((c.knots[i] + c.knots[i + 1]) / 2);
  return u;
}

void SegCopyInserted(benchmark::State& state) {
  Cubic c(static_cast<int>(state.range(0)) - kDegree);
  const std::vector<double> u = Inserted(c, state.range(1) != 0);
  DynamicArray<double> list;
  for (double x : u) list.Add(x);
  for (auto _ : state) {
    std::unique_ptr<Seg3<double>> copy(c.seg.CopyInserted(list));
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(u.size()));
}

void BoehmCopyInserted(benchmark::State& state) {
  Cubic c(static_cast<int>(state.range(0)) - kDegree);
  const std::vector<double> u = Inserted(c, state.range(1) != 0);
  for (auto _ : state) {
    std::vector<double> knots = c.knots;
    std::vector<deboor::Pt> pts = c.pts;
    for (double x : u) BoehmInsert(knots, pts, x);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(u.size()));
}

}  // namespace

BENCHMARK(SegPointAt)->Arg(1)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(RationalPointAt)->Arg(1)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(DeBoorPointAt)->Arg(1)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(SegCopyInserted)->ArgsProduct({{16, 256, 4096}, {0, 1}});
BENCHMARK(BoehmCopyInserted)->ArgsProduct({{16, 256, 4096}, {0, 1}});
