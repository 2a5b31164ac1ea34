// Freeform freezing throughput against plain tensor evaluation in the same
// run.
//
// Patches: 100 bicubic patches on a 10 x 10 layout of one 31 x 31 point
// net, neighbours sharing their boundary rows, frozen whole ("Div" 8: the
// grids, shared edges, numbering and emitted quads) and grid by grid
// (every "Div": the sampled grid of each patch in turn, which is what the
// freezing evaluates). The baseline evaluates the same parameters with the
// reference de Boor evaluator, the V curves of the four rows first, then
// the U curve through their points. Both must give the same points.
//
// Trimmed: one flat patch with its border and a circle hole as trim loops
// at "Div" 32, against the same plain evaluation of its grid.
//
// Each run also reports the allocations of one pass of PointAt over the
// grid parameters per evaluation (C heap and operator new): 0 expected.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "../../tests/model/FreezeFixture.h"
#include "../../tests/model/GridFreezeFixture.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "model/FreezeNurbs.h"
#include "model/FrezeGridESur.h"

namespace {

using V3 = Vec3<double>;

constexpr int kLayout = 10;
constexpr int kNet = 3 * kLayout + 1;

V3 Height(int i, int j) {
  return {0.1 * i, 0.1 * j, 0.05 * std::sin(0.4 * i) * std::cos(0.3 * j)};
}

std::unique_ptr<Nurbs> Patches() {
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i < kNet; ++i)
    for (int j = 0; j < kNet; ++j) {
      const V3 p = Height(i, j);
      m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
    }
  for (int a = 0; a < kLayout; ++a)
    for (int b = 0; b < kLayout; ++b)
      gridfix::AddSurface(
          *m, surffix::Cubic01(), surffix::Cubic01(),
          [a, b](int i, int j) { return (3 * a + i) * kNet + 3 * b + j; },
          [a, b](int i, int j) { return Height(3 * a + i, 3 * b + j); });
  return m;
}

std::unique_ptr<Nurbs> TrimmedPatch() {
  auto m = std::make_unique<Nurbs>();
  GSur* s = gridfix::Bicubic(*m, gridfix::Flat);
  auto* border = new TrimCur;
  border->segs.SetCount(4);
  const Vec2<double> c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    border->segs[k].uv0 = c[k];
    border->segs[k].uv1 = c[(k + 1) % 4];
  }
  s->trims.Append(border);
  auto* circle = new TrimCur;
  const double r = 0.3, kappa = 4 * (std::sqrt(2.0) - 1) / 3, half = 1.5707963267948966;
  circle->segs.SetCount(4);
  for (int k = 0; k < 4; ++k) {
    const double a0 = -k * half, a1 = a0 - half;
    const Vec2<double> p0{0.5 + r * std::cos(a0), 0.5 + r * std::sin(a0)};
    const Vec2<double> p3{0.5 + r * std::cos(a1), 0.5 + r * std::sin(a1)};
    circle->pieces.Add(Bezier2{{p0,
                                {p0.x + kappa * r * std::sin(a0), p0.y - kappa * r * std::cos(a0)},
                                {p3.x - kappa * r * std::sin(a1), p3.y + kappa * r * std::cos(a1)},
                                p3}});
    circle->segs[k].pieceI = k;
    circle->segs[k].pieceCnt = 1;
    circle->segs[k].uv0 = p0;
    circle->segs[k].uv1 = p3;
  }
  s->trims.Append(circle);
  return m;
}

// One patch as the reference evaluator takes it: its rows of V control
// points, and the parameters the freezing samples.
struct PlainPatch {
  std::vector<std::vector<deboor::Pt>> rows;
  std::vector<double> knots;
  std::vector<double> samples;
};

std::vector<PlainPatch> ToPlain(const Nurbs& m, int div) {
  std::vector<PlainPatch> out;
  for (const Element* e : m.elements) {
    const auto& s = static_cast<const BezierSurface&>(*e);
    PlainPatch p;
    for (int i = 0; i < s.grid.GetRowCount(); ++i) {
      p.rows.emplace_back();
      for (int j = 0; j < s.grid.GetColumnCount(); ++j) {
        const V3 q = s.grid(i, j).pos;
        p.rows.back().push_back({q.x, q.y, q.z});
      }
    }
    p.knots.assign(s.knotU.GetItems(), s.knotU.GetItems() + s.knotU.GetCount());
    const int n = 3 * div;
    for (int k = 0; k <= n; ++k) p.samples.push_back(static_cast<double>(k) / n);
    out.push_back(std::move(p));
  }
  return out;
}

// Tensor evaluation of every grid point of every patch into out.
void PlainGrid(std::vector<deboor::Pt>& out, const std::vector<PlainPatch>& patches,
               std::vector<deboor::Pt>& column) {
  out.clear();
  for (const PlainPatch& p : patches) {
    column.resize(p.rows.size());
    for (double u : p.samples)
      for (double v : p.samples) {
        for (std::size_t i = 0; i < p.rows.size(); ++i)
          column[i] = deboor::Point(p.knots, p.rows[i], 3, v);
        out.push_back(deboor::Point(p.knots, column, 3, u));
      }
  }
}

// The grid points of each patch frozen on its own, in the plain order.
void FrozenGrids(std::vector<V3>& out, const Nurbs& m, int div) {
  out.clear();
  Container<ShaEdg<double>> shared;
  for (std::int32_t k = 0; k < m.elements.GetCount(); ++k) {
    FrezeGridESur g(static_cast<const GSur&>(*m.elements[k]), k, &shared, div);
    for (std::int32_t i = 0; i < g.grid.GetRowCount(); ++i)
      for (std::int32_t j = 0; j < g.grid.GetColumnCount(); ++j)
        out.push_back(g.grid(i, j).ref.Pos());
  }
}

bool SamePoints(benchmark::State& state, const Nurbs& m, int div) {
  std::vector<V3> frozen;
  FrozenGrids(frozen, m, div);
  std::vector<deboor::Pt> plain, column;
  PlainGrid(plain, ToPlain(m, div), column);
  if (frozen.size() != plain.size()) {
    state.SkipWithError("the frozen grids and the plain evaluation differ in size");
    return false;
  }
  for (std::size_t k = 0; k < plain.size(); ++k) {
    const V3 d = frozen[k] - V3{plain[k][0], plain[k][1], plain[k][2]};
    if (Length(d) > 1e-12) {
      state.SkipWithError("the frozen grid points differ from the plain evaluation");
      return false;
    }
  }
  return true;
}

std::int64_t GridPoints(const Nurbs& m, int div) {
  return static_cast<std::int64_t>(m.elements.GetCount()) * (3 * div + 1) * (3 * div + 1);
}

// Rate of grid points, and allocations per PointAt over the parameters.
void Report(benchmark::State& state, const Nurbs& m, int div) {
  const std::int64_t points = GridPoints(m, div);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  const std::vector<PlainPatch> plain = ToPlain(m, div);
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  V3 p{0, 0, 0};
  for (std::int32_t k = 0; k < m.elements.GetCount(); ++k)
    for (double u : plain[k].samples)
      for (double v : plain[k].samples) {
        static_cast<const GSur&>(*m.elements[k]).PointAt(p, u, v);
        benchmark::DoNotOptimize(p);
      }
  const auto taken = static_cast<double>(AllocCalls() - mallocs);
  const auto made = static_cast<double>(OperatorNewCalls() - news);
  state.counters["allocs/eval"] = (taken + made) / static_cast<double>(points);
}

void FreezePatches(benchmark::State& state) {
  const auto div = static_cast<int>(state.range(0));
  auto m = Patches();
  if (!SamePoints(state, *m, div)) return;
  {
    // Neighbours share their boundary points.
    freezefix::Frozen f(*m, 1, div);
    const std::int64_t shared = 2 * kLayout * (kLayout - 1) * (3 * div + 1);
    const std::int64_t inner = (kLayout - 1) * (kLayout - 1);
    if (f.freeze.points.GetCount() != GridPoints(*m, div) - shared + inner) {
      state.SkipWithError("the patches do not share their edges");
      return;
    }
  }
  for (auto _ : state) {
    freezefix::Frozen f(*m, 1, div);
    benchmark::DoNotOptimize(f.freeze.points.GetCount());
  }
  Report(state, *m, div);
}

void FreezeGrids(benchmark::State& state) {
  const auto div = static_cast<int>(state.range(0));
  auto m = Patches();
  if (!SamePoints(state, *m, div)) return;
  Container<ShaEdg<double>> shared;
  for (auto _ : state) {
    for (std::int32_t k = 0; k < m->elements.GetCount(); ++k) {
      FrezeGridESur g(static_cast<const GSur&>(*m->elements[k]), k, &shared, div);
      benchmark::DoNotOptimize(g.grid.GetRowCount());
    }
  }
  Report(state, *m, div);
}

void PlainTensor(benchmark::State& state, const Nurbs& m, int div) {
  if (!SamePoints(state, m, div)) return;
  const std::vector<PlainPatch> plain = ToPlain(m, div);
  std::vector<deboor::Pt> out, column;
  for (auto _ : state) {
    PlainGrid(out, plain, column);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, m, div);
}

void PlainTensorPatches(benchmark::State& state) {
  PlainTensor(state, *Patches(), static_cast<int>(state.range(0)));
}

void FreezeTrimmed(benchmark::State& state) {
  const auto div = static_cast<int>(state.range(0));
  auto m = TrimmedPatch();
  if (!SamePoints(state, *m, div)) return;
  for (auto _ : state) {
    freezefix::Frozen f(*m, 1, div);
    benchmark::DoNotOptimize(f.freeze.elements.GetCount());
  }
  Report(state, *m, div);
}

void PlainTensorTrimmed(benchmark::State& state) {
  PlainTensor(state, *TrimmedPatch(), static_cast<int>(state.range(0)));
}

}  // namespace

// The whole freezing at "Div" 64 would hold 3.7 million quads; the grids
// stand for it there.
BENCHMARK(FreezePatches)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(FreezeGrids)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTensorPatches)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(FreezeTrimmed)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTensorTrimmed)->Arg(32)->Unit(benchmark::kMillisecond);
