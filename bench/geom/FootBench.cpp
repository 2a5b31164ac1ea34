// The global foot point of a 100-point cubic against a textbook point
// inversion in the same run: uniform samples, then Newton from every sample
// nearer than its neighbours. Both are checked on every query against each
// other before timing; queries whose distances differ are counted. Heap
// calls are counted per query (the C heap counter of AllocCounter.h, which
// operator new goes through too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../system/AllocCounter.h"
#include "geom/BSeg3.h"

namespace {

constexpr int kPoints = 100;
constexpr int kQueries = 256;
constexpr int kSamplesPerSpan = 4;
constexpr double kMaxDist = 1e100;
constexpr double kTol = 1e-10;

struct FootScene {
  BSeg3<double> seg;
  std::vector<Vec3<double>> queries;
  std::vector<double> samples;

  FootScene() {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> coord(-100, 100), wide(-120, 120);
    seg.SetPointCount(kPoints);
    for (int i = 0; i < kPoints; ++i) seg.points[i].SetFree({coord(rng), coord(rng), coord(rng)});
    seg.knots.Init(3, false, kPoints);
    seg.UpdateBounds();
    for (int i = 0; i < kQueries; ++i) queries.push_back({wide(rng), wide(rng), wide(rng)});
    const BKnot<double>& k = seg.knots;
    for (int s = k.degree; s + k.degree + 1 < k.GetCount(); ++s) {
      const double a = k[s], b = k[s + 1];
      if (!(b > a)) continue;
      for (int j = 0; j < kSamplesPerSpan; ++j)
        samples.push_back(a + (b - a) * j / kSamplesPerSpan);
    }
    samples.push_back(seg.EndParam());
  }
};

const FootScene& Scene() {
  static const FootScene scene;
  return scene;
}

double SegFoot(const FootScene& s, const Vec3<double>& q) {
  Seg3<double>::Foot foot = Seg3<double>::Foot::Fresh();
  if (!s.seg.FootPoint(foot, q, kMaxDist, kTol)) return -1;
  return Length(foot.point - q);
}

// Newton on f(t) = C'(t)·(C(t) - q) from t, kept inside the range; stops
// where the squared distance has no minimum to walk to.
double Newton(const Seg3<double>& seg, const Vec3<double>& q, double t) {
  const double lo = seg.StartParam(), hi = seg.EndParam();
  Seg3<double>::Derivs2 d;
  for (int it = 0; it < 20; ++it) {
    seg.Derivs2At(d, t);
    const Vec3<double> r = d.row[0] - q;
    const double f = Dot(d.row[1], r), fp = Dot(d.row[2], r) + Length2(d.row[1]);
    if (!(fp > 0)) break;
    const double next = std::clamp(t - f / fp, lo, hi);
    if (std::fabs(next - t) <= 1e-15) break;
    t = next;
  }
  Vec3<double> p;
  seg.PointAt(p, t);
  return Length(p - q);
}

double Textbook(const FootScene& s, const Vec3<double>& q, std::vector<double>& d2) {
  const int n = static_cast<int>(s.samples.size());
  for (int i = 0; i < n; ++i) {
    Vec3<double> p;
    s.seg.PointAt(p, s.samples[i]);
    d2[i] = Length2(p - q);
  }
  double best = kMaxDist;
  for (int i = 0; i < n; ++i) {
    if ((i > 0 && d2[i - 1] < d2[i]) || (i + 1 < n && d2[i + 1] < d2[i])) continue;
    best = std::min(best, Newton(s.seg, q, s.samples[i]));
  }
  return best;
}

int Differing() {
  static const int differ = [] {
    const FootScene& s = Scene();
    std::vector<double> d2(s.samples.size());
    int n = 0;
    for (const Vec3<double>& q : s.queries)
      n += std::fabs(SegFoot(s, q) - Textbook(s, q, d2)) > 1e-7 ? 1 : 0;
    return n;
  }();
  return differ;
}

void Report(benchmark::State& state, std::uint64_t heap) {
  const auto queries = static_cast<double>(state.iterations());
  state.counters["heap calls/query"] = static_cast<double>(heap) / queries;
  state.counters["differing queries"] = Differing();
}

void FootPointSearch(benchmark::State& state) {
  const FootScene& s = Scene();
  Differing();
  std::size_t q = 0;
  const std::uint64_t before = AllocCalls();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SegFoot(s, s.queries[q]));
    q = (q + 1) % s.queries.size();
  }
  Report(state, AllocCalls() - before);
}

void FootPointTextbook(benchmark::State& state) {
  const FootScene& s = Scene();
  Differing();
  std::vector<double> d2(s.samples.size());
  std::size_t q = 0;
  const std::uint64_t before = AllocCalls();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Textbook(s, s.queries[q], d2));
    q = (q + 1) % s.queries.size();
  }
  Report(state, AllocCalls() - before);
}

}  // namespace

BENCHMARK(FootPointSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(FootPointTextbook)->Unit(benchmark::kMicrosecond);
