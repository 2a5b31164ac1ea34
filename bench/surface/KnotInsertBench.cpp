// Knot insertion into a rational surface against a textbook insertion in
// the same run.
//
// Workload: clamped uniform rational bicubic NurbsSurfaces of 16 x 16 and
// 64 x 64 control points, weights in [0.5, 2] from a fixed seed;
// NewWithKnots with k = 1, 8 and 64 parameters spread over the spans (none
// on a knot), in U or in V.
//
// Baselines: a textbook single-knot insertion (Boehm) on
// std::vector<std::vector<std::array<double, 4>>> lines of homogeneous
// points, one std::vector::insert per knot and line, starting from a copy of
// the net; and RefineKnotsU/V on the surface's own grid with the same list.
// All three must give the same knots and stored values (within 1e-12 times
// the net's size) before anything is timed.
//
// Counter: heap allocations (C heap and operator new) per call, with the
// count of the same call at k = 1 beside it: the surface's insertion
// reserves once per list, so its count must not grow with k.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "surface/GridRefine.h"
#include "surface/NurbsSurface.h"

namespace {

constexpr int kDegree = 3;

using P4 = std::array<double, 4>;
using Lines = std::vector<std::vector<P4>>;

struct Net {
  NurbsSurface surf;
  double size = 0;

  explicit Net(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> height(-1, 1), weight(0.5, 2);
    surf.knotU.Init(kDegree, false, n);
    surf.knotV.Init(kDegree, false, n);
    surf.grid.SetSize(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        PntPw4<double>& r = surf.grid(i, j);
        r.w = weight(rng);
        r.SetFree({1.0 * i, 1.0 * j, height(rng)});
      }
    surf.UpdateBox();
    size = n;
  }
};

// k parameters, one in the middle of each of k equal parts of [0, 1],
// moved off the knots of the uniform vector.
std::vector<double> Params(int k) {
  std::vector<double> t(k);
  for (int i = 0; i < k; ++i) t[i] = (i + 0.5) / k + 1e-3;
  return t;
}

DynamicArray<double> AsArray(const std::vector<double>& t) {
  DynamicArray<double> a;
  for (double x : t) a.Add(x, 0);
  return a;
}

// The textbook net: the lines along the direction (columns for U, rows for
// V) and that direction's knots.
struct Plain {
  Lines lines;
  std::vector<double> knots;
};

Plain PlainOf(const NurbsSurface& s, bool alongU) {
  Plain out;
  const int n = s.grid.GetRowCount(), m = s.grid.GetColumnCount();
  const BKnot<double>& k = alongU ? s.knotU : s.knotV;
  out.knots.assign(k.GetItems(), k.GetItems() + k.GetCount());
  out.lines.resize(alongU ? m : n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const PntPw4<double>& r = s.grid(i, j);
      out.lines[alongU ? j : i].push_back({r.wx, r.wy, r.wz, r.w});
    }
  return out;
}

// Boehm's insertion of u into every line, one std::vector::insert per line.
void TextbookInsert(Plain& net, double u) {
  const std::vector<double>& k = net.knots;
  const int s = static_cast<int>(std::upper_bound(k.begin(), k.end(), u) - k.begin()) - 1;
  const int p = kDegree;
  for (std::vector<P4>& line : net.lines) {
    P4 q[kDegree];
    for (int i = s - p + 1; i <= s; ++i) {
      const double a = (u - k[i]) / (k[i + p] - k[i]);
      for (int c = 0; c < 4; ++c) q[i - (s - p + 1)][c] = a * line[i][c] + (1 - a) * line[i - 1][c];
    }
    line.insert(line.begin() + s, q[p - 1]);
    for (int i = s - p + 1; i < s; ++i) line[i] = q[i - (s - p + 1)];
  }
  net.knots.insert(net.knots.begin() + s + 1, u);
}

Plain TextbookRun(const Plain& source, const std::vector<double>& t) {
  Plain net = source;
  for (double u : t) TextbookInsert(net, u);
  return net;
}

double Gap(const P4& a, const PntPw4<double>& b) {
  return std::fabs(a[0] - b.wx) + std::fabs(a[1] - b.wy) + std::fabs(a[2] - b.wz) +
         std::fabs(a[3] - b.w);
}

bool SameKnots(const std::vector<double>& a, const BKnot<double>& b, double tol) {
  if (static_cast<int>(a.size()) != b.GetCount()) return false;
  for (int i = 0; i < b.GetCount(); ++i)
    if (std::fabs(a[i] - b[i]) > tol) return false;
  return true;
}

// The surface's insertion, the textbook one and the refinement agree.
bool Checked(benchmark::State& state, const Net& net, bool alongU, const std::vector<double>& t) {
  const DynamicArray<double> list = AsArray(t);
  std::unique_ptr<GSur> made(
      net.surf.NewWithKnots(alongU ? &list : nullptr, alongU ? nullptr : &list));
  const auto& s = static_cast<const NurbsSurface&>(*made);
  const Plain plain = TextbookRun(PlainOf(net.surf, alongU), t);
  ObjectGrid<PntPw4<double>> refined;
  BKnot<double> refinedKnots;
  const BKnot<double>& k = alongU ? net.surf.knotU : net.surf.knotV;
  if (alongU)
    RefineKnotsU(refined, refinedKnots, net.surf.grid, k, list);
  else
    RefineKnotsV(refined, refinedKnots, net.surf.grid, k, list);
  const double tol = 1e-12 * (1 + net.size);
  const BKnot<double>& got = alongU ? s.knotU : s.knotV;
  bool ok = SameKnots(plain.knots, got, 0) && SameKnots(plain.knots, refinedKnots, 0) &&
            refined.GetRowCount() == s.grid.GetRowCount() &&
            refined.GetColumnCount() == s.grid.GetColumnCount();
  for (int i = 0; ok && i < s.grid.GetRowCount(); ++i)
    for (int j = 0; ok && j < s.grid.GetColumnCount(); ++j) {
      const P4& want = alongU ? plain.lines[j][i] : plain.lines[i][j];
      ok = Gap(want, s.grid(i, j)) <= tol && Gap(want, refined(i, j)) <= tol;
    }
  if (!ok) state.SkipWithError("the insertions differ");
  return ok;
}

// Heap allocations (C heap and operator new) of one call of f.
template <class F>
double Allocs(F f) {
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  f();
  return static_cast<double>(AllocCalls() - mallocs) +
         static_cast<double>(OperatorNewCalls() - news);
}

// One benchmark body: f(net, alongU, t, list) is one call for the
// parameters (as a vector and as the surfaces' list, both made outside the
// counts); its allocations at the benchmark's k and at k = 1.
template <class F>
void Run(benchmark::State& state, F f) {
  const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  const bool alongU = state.range(2) == 0;
  const Net net(n);
  const std::vector<double> t = Params(k), one = Params(1);
  const DynamicArray<double> list = AsArray(t), oneList = AsArray(one);
  if (!Checked(state, net, alongU, t)) return;
  for (auto _ : state) f(net, alongU, t, list);
  const double atK = Allocs([&] { f(net, alongU, t, list); });
  const double atOne = Allocs([&] { f(net, alongU, one, oneList); });
  state.counters["allocs/call"] = atK;
  state.counters["allocs@k=1"] = atOne;
}

void NewWithKnots(benchmark::State& state) {
  Run(state, [](const Net& net, bool alongU, const std::vector<double>&,
                const DynamicArray<double>& list) {
    std::unique_ptr<GSur> s(
        net.surf.NewWithKnots(alongU ? &list : nullptr, alongU ? nullptr : &list));
    benchmark::DoNotOptimize(s.get());
  });
}

void TextbookInsertion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool alongU = state.range(2) == 0;
  const Plain source = PlainOf(Net(n).surf, alongU);
  Run(state, [&](const Net&, bool, const std::vector<double>& t, const DynamicArray<double>&) {
    Plain net = TextbookRun(source, t);
    benchmark::DoNotOptimize(net.lines.data());
  });
}

void RefineKnots(benchmark::State& state) {
  Run(state, [](const Net& net, bool alongU, const std::vector<double>&,
                const DynamicArray<double>& list) {
    ObjectGrid<PntPw4<double>> out;
    BKnot<double> outKnots;
    if (alongU)
      RefineKnotsU(out, outKnots, net.surf.grid, net.surf.knotU, list);
    else
      RefineKnotsV(out, outKnots, net.surf.grid, net.surf.knotV, list);
    benchmark::DoNotOptimize(out.GetRowCount());
  });
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int n : {16, 64})
    for (int k : {1, 8, 64})
      for (int dir : {0, 1}) b->Args({n, k, dir});
  b->ArgNames({"n", "k", "V"});
}

}  // namespace

BENCHMARK(NewWithKnots)->Apply(Cases);
BENCHMARK(TextbookInsertion)->Apply(Cases);
BENCHMARK(RefineKnots)->Apply(Cases);
