// Freeform surface evaluation against a plain textbook evaluator in the
// same run.
//
// Random: clamped uniform bicubic BezierSurfaces of 4 x 4 up to 256 x 256
// control points from a fixed seed, PointAt through GSur& at 4096 fixed-seed
// (u, v) pairs. The baseline works on std::vector knots and a row-major
// std::vector<std::array<double, 3>> grid: per direction the span by
// std::upper_bound and the basis in a local array, then the tensor sum.
// Both must give the same points (within 1e-12 times the grid's size)
// before anything is timed. Allocations per point are counted on the C heap
// (the grids allocate through MemAlloc) and through operator new.
//
// Rational: the same surfaces as NurbsSurfaces with weights in [0.5, 2]
// from a fixed seed, PointAt at the random pairs against the textbook sum
// of the homogeneous grid divided by its weight; beside them the first- and
// second-derivative tables (DerivativesAt, SecondDerivativesAt), whose point
// entry must agree with the textbook point, for their allocation counts.
//
// Grid: the 16 x 16 and 64 x 64 surfaces sampled on 64 x 64 and 256 x 256
// regular parameter grids, u outer and v inner, against the textbook
// evaluator per point; beside them, without a target, a textbook grid
// evaluator that computes each row's and column's basis once.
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
#include "TextbookBasis.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace {

constexpr int kDegree = 3;
constexpr int kParams = 4096;

using Pt = std::array<double, 3>;

// The textbook surface: knots and a row-major grid in std::vector.
struct Plain {
  int rows = 0, cols = 0;
  std::vector<double> ku, kv;
  std::vector<Pt> grid;
};

// Span s with k[s] <= t < k[s + 1], clamped to the first and last span.
int Span(const std::vector<double>& k, int n, double t) {
  if (t >= k[n]) return n - 1;
  if (t <= k[kDegree]) return kDegree;
  return static_cast<int>(std::upper_bound(k.begin() + kDegree, k.begin() + n + 1, t) - k.begin()) -
         1;
}

// The p + 1 non-zero basis values of span s at t.
void Basis(const std::vector<double>& k, int s, double t, double n[kDegree + 1]) {
  TextbookBasis(k, s, kDegree, t, n);
}

// The tensor sum over the spans' 4 x 4 points: per row over V, then over U.
Pt Tensor(const Plain& s, int su, const double* nu, int sv, const double* nv) {
  Pt sum{0, 0, 0};
  for (int a = 0; a <= kDegree; ++a) {
    const Pt* row = &s.grid[static_cast<std::size_t>(su - kDegree + a) * s.cols + (sv - kDegree)];
    Pt line{0, 0, 0};
    for (int b = 0; b <= kDegree; ++b)
      for (int c = 0; c < 3; ++c) line[c] += nv[b] * row[b][c];
    for (int c = 0; c < 3; ++c) sum[c] += nu[a] * line[c];
  }
  return sum;
}

Pt PlainPoint(const Plain& s, double u, double v) {
  double nu[kDegree + 1], nv[kDegree + 1];
  const int su = Span(s.ku, s.rows, u), sv = Span(s.kv, s.cols, v);
  Basis(s.ku, su, u, nu);
  Basis(s.kv, sv, v, nv);
  return Tensor(s, su, nu, sv, nv);
}

// Both forms of one n x n clamped uniform bicubic, control points jittered
// about a wavy sheet from a fixed seed.
struct Both {
  BezierSurface surf;
  Plain plain;
  double size = 0;

  explicit Both(int n) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    surf.knotU.Init(kDegree, false, n);
    surf.knotV.Init(kDegree, false, n);
    surf.grid.SetSize(n, n);
    plain.rows = plain.cols = n;
    plain.ku.assign(surf.knotU.GetItems(), surf.knotU.GetItems() + surf.knotU.GetCount());
    plain.kv.assign(surf.knotV.GetItems(), surf.knotV.GetItems() + surf.knotV.GetCount());
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const Vec3<double> p{i + jitter(rng), j + jitter(rng),
                             std::sin(0.3 * i) * std::cos(0.2 * j) + jitter(rng)};
        surf.grid(i, j).SetFree(p);
        plain.grid.push_back({p.x, p.y, p.z});
      }
    surf.UpdateBox();
    const Vec3<double> d = surf.box.max - surf.box.min;
    size = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
};

// The rational form: homogeneous rows in the textbook grid.
using Pt4 = std::array<double, 4>;
struct PlainW {
  int rows = 0, cols = 0;
  std::vector<double> ku, kv;
  std::vector<Pt4> grid;
};

Pt PlainRationalPoint(const PlainW& s, double u, double v) {
  double nu[kDegree + 1], nv[kDegree + 1];
  const int su = Span(s.ku, s.rows, u), sv = Span(s.kv, s.cols, v);
  Basis(s.ku, su, u, nu);
  Basis(s.kv, sv, v, nv);
  Pt4 sum{0, 0, 0, 0};
  for (int a = 0; a <= kDegree; ++a) {
    const Pt4* row = &s.grid[static_cast<std::size_t>(su - kDegree + a) * s.cols + (sv - kDegree)];
    Pt4 line{0, 0, 0, 0};
    for (int b = 0; b <= kDegree; ++b)
      for (int c = 0; c < 4; ++c) line[c] += nv[b] * row[b][c];
    for (int c = 0; c < 4; ++c) sum[c] += nu[a] * line[c];
  }
  return {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
}

struct BothRational {
  NurbsSurface surf;
  PlainW plain;
  double size = 0;

  explicit BothRational(int n) {
    const Both b(n);
    std::mt19937 rng(4321);
    std::uniform_real_distribution<double> weight(0.5, 2);
    surf.knotU.Assign(b.surf.knotU);
    surf.knotV.Assign(b.surf.knotV);
    surf.grid.SetSize(n, n);
    plain.rows = plain.cols = n;
    plain.ku = b.plain.ku;
    plain.kv = b.plain.kv;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        PntPw4<double>& r = surf.grid(i, j);
        r.SetFree(b.surf.grid(i, j).pos);
        r.SetWeight(weight(rng));
        plain.grid.push_back({r.wx, r.wy, r.wz, r.w});
      }
    surf.UpdateBox();
    size = b.size;
  }
};

// kParams (u, v) pairs over [0, 1]^2 from a fixed seed, the ends included.
const std::vector<std::array<double, 2>>& Params() {
  static const std::vector<std::array<double, 2>> params = [] {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> t(0, 1);
    std::vector<std::array<double, 2>> v(kParams);
    for (auto& uv : v) uv = {t(rng), t(rng)};
    v[0] = {0, 0};
    v[1] = {1, 1};
    v[2] = {0, 1};
    return v;
  }();
  return params;
}

// The sample parameters of an m-point regular grid over [0, 1].
std::vector<double> Regular(int m) {
  std::vector<double> t(m);
  for (int i = 0; i < m; ++i) t[i] = static_cast<double>(i) / (m - 1);
  return t;
}

bool Agree(const Vec3<double>& a, const Pt& b, double size) {
  const double dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) <= 1e-12 * (1 + size);
}

// Agreement of PointAt with the textbook evaluator at every random pair and
// on a regular grid.
bool Checked(benchmark::State& state, const Both& b, int m) {
  const GSur& g = b.surf;
  Vec3<double> p;
  for (const auto& uv : Params()) {
    g.PointAt(p, uv[0], uv[1]);
    if (!Agree(p, PlainPoint(b.plain, uv[0], uv[1]), b.size)) {
      state.SkipWithError("PointAt and the textbook evaluator differ");
      return false;
    }
  }
  const std::vector<double> t = Regular(m);
  for (double u : t)
    for (double v : t) {
      g.PointAt(p, u, v);
      if (!Agree(p, PlainPoint(b.plain, u, v), b.size)) {
        state.SkipWithError("PointAt and the textbook evaluator differ on the grid");
        return false;
      }
    }
  return true;
}

// Allocations per point of one pass of f over `points` points, outside the
// timed loop (the benchmark library allocates now and then inside it).
template <class F>
void CountAllocs(benchmark::State& state, std::int64_t points, F f) {
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  f();
  // Both read before the counters map makes its entries.
  const auto taken = static_cast<double>(AllocCalls() - mallocs);
  const auto made = static_cast<double>(OperatorNewCalls() - news);
  state.counters["malloc/pt"] = taken / static_cast<double>(points);
  state.counters["new/pt"] = made / static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * points);
}

// --- random parameters

// PointAt of either kind at the random pairs.
void TimePointAt(benchmark::State& state, const GSur& g) {
  auto pass = [&] {
    Vec3<double> p;
    for (const auto& uv : Params()) {
      g.PointAt(p, uv[0], uv[1]);
      benchmark::DoNotOptimize(p);
    }
  };
  for (auto _ : state) pass();
  CountAllocs(state, kParams, pass);
}

void RandomPointAt(benchmark::State& state) {
  const Both b(static_cast<int>(state.range(0)));
  if (!Checked(state, b, 8)) return;
  TimePointAt(state, b.surf);
}

void RandomTextbook(benchmark::State& state) {
  const Both b(static_cast<int>(state.range(0)));
  if (!Checked(state, b, 8)) return;
  auto pass = [&] {
    for (const auto& uv : Params()) benchmark::DoNotOptimize(PlainPoint(b.plain, uv[0], uv[1]));
  };
  for (auto _ : state) pass();
  CountAllocs(state, kParams, pass);
}

// --- rational, random parameters

bool CheckedRational(benchmark::State& state, const BothRational& b) {
  Vec3<double> p;
  for (const auto& uv : Params()) {
    b.surf.PointAt(p, uv[0], uv[1]);
    if (!Agree(p, PlainRationalPoint(b.plain, uv[0], uv[1]), b.size)) {
      state.SkipWithError("the rational PointAt and the textbook evaluator differ");
      return false;
    }
  }
  return true;
}

void RationalPointAt(benchmark::State& state) {
  const BothRational b(static_cast<int>(state.range(0)));
  if (!CheckedRational(state, b)) return;
  TimePointAt(state, b.surf);
}

void RationalTextbook(benchmark::State& state) {
  const BothRational b(static_cast<int>(state.range(0)));
  if (!CheckedRational(state, b)) return;
  auto pass = [&] {
    for (const auto& uv : Params())
      benchmark::DoNotOptimize(PlainRationalPoint(b.plain, uv[0], uv[1]));
  };
  for (auto _ : state) pass();
  CountAllocs(state, kParams, pass);
}

// Both derivative tables per pair; the point entries checked first.
void RationalDerivatives(benchmark::State& state) {
  const BothRational b(static_cast<int>(state.range(0)));
  const GSur& g = b.surf;
  for (const auto& uv : Params()) {
    Vec3<double> d[4], e[9];
    g.DerivativesAt(d, uv[0], uv[1]);
    g.SecondDerivativesAt(e, uv[0], uv[1]);
    const Pt want = PlainRationalPoint(b.plain, uv[0], uv[1]);
    if (!Agree(d[0], want, b.size) || !Agree(e[0], want, b.size)) {
      state.SkipWithError("the derivative tables' points differ from the textbook point");
      return;
    }
  }
  auto pass = [&] {
    Vec3<double> d[4], e[9];
    for (const auto& uv : Params()) {
      g.DerivativesAt(d, uv[0], uv[1]);
      g.SecondDerivativesAt(e, uv[0], uv[1]);
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(e);
    }
  };
  for (auto _ : state) pass();
  CountAllocs(state, kParams, pass);
}

// --- regular grids, u outer and v inner

void GridPointAt(benchmark::State& state) {
  const Both b(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(state.range(1));
  if (!Checked(state, b, m)) return;
  const std::vector<double> t = Regular(m);
  const GSur& g = b.surf;
  auto pass = [&] {
    Vec3<double> p;
    for (double u : t)
      for (double v : t) {
        g.PointAt(p, u, v);
        benchmark::DoNotOptimize(p);
      }
  };
  for (auto _ : state) pass();
  CountAllocs(state, std::int64_t{m} * m, pass);
}

void GridTextbook(benchmark::State& state) {
  const Both b(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(state.range(1));
  if (!Checked(state, b, m)) return;
  const std::vector<double> t = Regular(m);
  auto pass = [&] {
    for (double u : t)
      for (double v : t) benchmark::DoNotOptimize(PlainPoint(b.plain, u, v));
  };
  for (auto _ : state) pass();
  CountAllocs(state, std::int64_t{m} * m, pass);
}

// Each row's and column's span and basis once per grid, then only the
// tensor sums; its points must equal the per-point textbook ones.
void GridTextbookOnce(benchmark::State& state) {
  const Both b(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(state.range(1));
  const std::vector<double> t = Regular(m);
  std::vector<int> su(m), sv(m);
  std::vector<std::array<double, kDegree + 1>> nu(m), nv(m);
  std::vector<Pt> out(static_cast<std::size_t>(m) * m);
  auto pass = [&] {
    for (int i = 0; i < m; ++i) {
      su[i] = Span(b.plain.ku, b.plain.rows, t[i]);
      Basis(b.plain.ku, su[i], t[i], nu[i].data());
      sv[i] = Span(b.plain.kv, b.plain.cols, t[i]);
      Basis(b.plain.kv, sv[i], t[i], nv[i].data());
    }
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        out[static_cast<std::size_t>(i) * m + j] =
            Tensor(b.plain, su[i], nu[i].data(), sv[j], nv[j].data());
    benchmark::DoNotOptimize(out.data());
  };
  pass();
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      Vec3<double> p;
      b.surf.PointAt(p, t[i], t[j]);
      if (!Agree(p, out[static_cast<std::size_t>(i) * m + j], b.size)) {
        state.SkipWithError("the grid evaluator differs");
        return;
      }
    }
  for (auto _ : state) pass();
  CountAllocs(state, std::int64_t{m} * m, pass);
}

void RandomSizes(benchmark::internal::Benchmark* b) {
  for (int n : {4, 16, 64, 256}) b->Arg(n);
}

void GridSizes(benchmark::internal::Benchmark* b) {
  for (int n : {16, 64})
    for (int m : {64, 256}) b->Args({n, m});
}

}  // namespace

BENCHMARK(RandomPointAt)->Apply(RandomSizes);
BENCHMARK(RandomTextbook)->Apply(RandomSizes);
BENCHMARK(RationalPointAt)->Apply(RandomSizes);
BENCHMARK(RationalTextbook)->Apply(RandomSizes);
BENCHMARK(RationalDerivatives)->Apply(RandomSizes);
BENCHMARK(GridPointAt)->Apply(GridSizes);
BENCHMARK(GridTextbook)->Apply(GridSizes);
BENCHMARK(GridTextbookOnce)->Apply(GridSizes);
