// Whether a query lies within reach of a 97-span cubic: the nearest-point
// strategy (SegFootPoints) against a plain search in the same run, every
// span sampled uniformly, then Newton from the nearest sample. Both answers
// are checked on every query against each other before timing; queries
// that differ are counted. The strategy answers with a point within reach,
// not always the nearest one: queries whose distances differ are counted
// apart. Heap calls per query show that the candidate list is reused and
// the range tree kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../system/AllocCounter.h"
#include "UniformCubic.h"
#include "geom/SegQuery.h"

namespace {

constexpr int kQueries = 256;
constexpr int kSamples = 64;  // per span
constexpr double kReach = 0.05;

struct NearScene {
  UniformCubic curve{97};
  std::vector<Vec3<double>> queries;

  // Points at a distance of 0.01 from random curve points.
  NearScene() {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0, 1), side(-1, 1);
    for (int i = 0; i < kQueries; ++i) {
      Vec3<double> p;
      curve.seg.PointAt(p, u(rng));
      const Vec3<double> off = Unit(Vec3<double>{side(rng), side(rng), side(rng)}) * 0.01;
      queries.push_back(p + off);
    }
  }
};

const NearScene& Scene() {
  static const NearScene scene;
  return scene;
}

double ByQuery(const NearScene& s, const Vec3<double>& q) {
  VecApprox<double, Vec3<double>> strategy(q, kReach);
  // The caller's list, reused like the walk's own.
  static DynamicArray<CurFootPnt<double, Vec3<double>>> out;
  out.Clear();
  SegFootPoints(strategy, out, s.curve.seg);
  return out.GetCount() == 1 ? out[0].dist : -1;
}

// Nearest of the dense samples, then Newton on C'·(C - q) from there.
double Plain(const NearScene& s, const Vec3<double>& q) {
  const Seg3<double>& seg = s.curve.seg;
  const double t0 = seg.StartParam(), t1 = seg.EndParam();
  const int n = 97 * kSamples;
  double best = 1e300, t = t0;
  for (int i = 0; i <= n; ++i) {
    const double u = t0 + (t1 - t0) * i / n;
    Vec3<double> p;
    seg.PointAt(p, u);
    const double d2 = Length2(p - q);
    if (d2 < best) {
      best = d2;
      t = u;
    }
  }
  Seg3<double>::Derivs2 d{3, {}};
  for (int it = 0; it < 20; ++it) {
    seg.Derivs2At(d, t);
    const Vec3<double> r = d.row[0] - q;
    const double f = Dot(d.row[1], r), fp = Dot(d.row[2], r) + Length2(d.row[1]);
    if (!(fp > 0)) break;
    const double next = std::clamp(t - f / fp, t0, t1);
    if (next == t) break;
    t = next;
  }
  Vec3<double> p;
  seg.PointAt(p, t);
  const double dist = Length(p - q);
  return dist <= kReach ? dist : -1;
}

struct Checked {
  int differing = 0;
  int otherFoot = 0;
};

const Checked& Check() {
  static const Checked checked = [] {
    const NearScene& s = Scene();
    Checked c;
    for (const Vec3<double>& q : s.queries) {
      const double a = ByQuery(s, q), b = Plain(s, q);
      if ((a >= 0) != (b >= 0))
        ++c.differing;
      else if (std::fabs(a - b) > 1e-8)
        ++c.otherFoot;
    }
    return c;
  }();
  return checked;
}

template <double (*Fn)(const NearScene&, const Vec3<double>&)>
void Run(benchmark::State& state) {
  const NearScene& s = Scene();
  Check();
  Fn(s, s.queries[0]);  // builds the range tree once
  std::size_t q = 0;
  const std::uint64_t before = AllocCalls();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(s, s.queries[q]));
    q = (q + 1) % s.queries.size();
  }
  const auto queries = static_cast<double>(state.iterations());
  state.counters["heap calls/query"] = static_cast<double>(AllocCalls() - before) / queries;
  state.counters["differing queries"] = Check().differing;
  state.counters["other foot"] = Check().otherFoot;
}

}  // namespace

BENCHMARK(Run<ByQuery>)->Name("SegFootPoints")->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Plain>)->Name("SegFootPlainScan")->Unit(benchmark::kMicrosecond);
