// The refine operation (create, bind, one rebuild at 10 degrees) on a long
// clamped cubic, against a plain peer in the same run: the knot list the
// operation computed, read from its data once, inserted knot by knot by
// textbook Boehm insertion into copies of the control points and knots.
//
// The curve is a planar wave over n control points whose spans turn by 20
// to 40 degrees (fixed seed). Before timing, the peer's points must equal
// the operation's within 1e-9. Both sides report the time per inserted
// knot ("time_per_knot", seconds); the ratio must not grow with n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "element/NurbsCurve.h"
#include "ops/ModelFixtures.h"
#include "ops/RefineNurbs.h"
#include "options/RefineOpt.h"

namespace opsbench {

namespace {

constexpr double kTenDegrees = 0.17453292519943295;

struct Plain {
  int degree = 3;
  std::vector<double> knots;
  std::vector<Vec3<double>> points;
};

// Inserts t once: the span's degree points are blended, the rest shift.
void BoehmInsert(Plain& c, double t) {
  const int p = c.degree;
  const int n = static_cast<int>(c.points.size());
  int k = p;
  while (k + 1 < n && c.knots[k + 1] <= t) ++k;
  std::vector<Vec3<double>> q(n + 1);
  for (int i = 0; i <= k - p; ++i) q[i] = c.points[i];
  for (int i = k - p + 1; i <= k; ++i) {
    const double a = (t - c.knots[i]) / (c.knots[i + p] - c.knots[i]);
    q[i] = c.points[i - 1] * (1 - a) + c.points[i] * a;
  }
  for (int i = k + 1; i <= n; ++i) q[i] = c.points[i - 1];
  c.points.swap(q);
  c.knots.insert(c.knots.begin() + k + 1, t);
}

struct Wave {
  std::unique_ptr<Nurbs> model;
  Plain plain;
};

// n control points at (i, +-h_i), h_i from the seed; clamped uniform knots
// on [0, 1].
Wave MakeWave(int n) {
  Wave w;
  w.model = std::make_unique<Nurbs>();
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> h(0.3, 0.55);
  std::vector<std::int32_t> ids;
  for (int i = 0; i < n; ++i) {
    const opsfix::V3 p{1.0 * i, (i % 2 == 0 ? 1 : -1) * h(rng), 0};
    ids.push_back(opsfix::AddPoint(*w.model, p));
    w.plain.points.push_back(p);
  }
  std::vector<double> knots;
  for (int i = 0; i < 4; ++i) knots.push_back(0);
  for (int i = 1; i < n - 3; ++i) knots.push_back(static_cast<double>(i) / (n - 3));
  for (int i = 0; i < 4; ++i) knots.push_back(1);
  w.plain.knots = knots;
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Spline(*w.model, 3, ids, knots));
  w.model->elements.Append(new NurbsCurve(w.model.get(), segs, false));
  w.model->BuildPointTopology();
  return w;
}

std::unique_ptr<RefineNurbs> Refine(Nurbs& model, RefineOpt& opt) {
  auto op = std::make_unique<RefineNurbs>();
  op->tolerance = static_cast<double>(1e-5f);
  op->ProcessObj(&model);
  op->ProcessObj(&opt);
  op->Rebuild();
  return op;
}

bool SameAnswer(const RefineNurbs& op, const Plain& plain) {
  if (op.elements.GetCount() != 1) return false;
  const Seg3<double>& s = *static_cast<const NurbsCurve&>(*op.elements[0]).GetSegments()[0];
  if (s.GetPointCount() != static_cast<int>(plain.points.size())) return false;
  for (int i = 0; i < s.GetPointCount(); ++i) {
    Vec3<double> p{0, 0, 0};
    s.GetControlPoint(p, i);
    if (Length(p - plain.points[i]) > 1e-9) return false;
  }
  return true;
}

void RefineOursWave(benchmark::State& state) {
  Wave w = MakeWave(static_cast<int>(state.range(0)));
  RefineOpt opt;
  std::int32_t knots = 0;
  for (auto _ : state) {
    auto op = Refine(*w.model, opt);
    knots = op->data.knots.GetCount();
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["knots"] = knots;
  state.counters["time_per_knot"] = benchmark::Counter(
      knots, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RefineBaselineWave(benchmark::State& state) {
  Wave w = MakeWave(static_cast<int>(state.range(0)));
  RefineOpt opt;
  auto op = Refine(*w.model, opt);
  // The knot list, read once from the operation's data (on [0, 1], as the
  // source's range is).
  const std::vector<double> list(op->data.knots.begin(), op->data.knots.end());
  Plain check = w.plain;
  for (double t : list) BoehmInsert(check, t);
  if (list.empty() || !SameAnswer(*op, check)) {
    state.SkipWithError("the peer and the operation disagree");
    return;
  }
  for (auto _ : state) {
    Plain c = w.plain;
    for (double t : list) BoehmInsert(c, t);
    benchmark::DoNotOptimize(c.points.data());
  }
  const auto knots = static_cast<double>(list.size());
  state.counters["knots"] = knots;
  state.counters["time_per_knot"] = benchmark::Counter(
      knots, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(RefineOursWave)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(RefineBaselineWave)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace opsbench
