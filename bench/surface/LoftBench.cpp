// Lofting a control grid through clamped cubic sections against plain
// textbook skinning on std::vector data in the same run: averaged chord
// parameters, knot averaging, one dense LU with partial pivoting, and
// forward and back substitution per row and coordinate. Both are checked to
// give the same grid first. Time is reported per loft and per output
// control point; with one factorisation per call the latter should grow
// about linearly with the section count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "TextbookBasis.h"
#include "geom/BSeg3.h"
#include "surface/SurfaceFromCurves.h"

namespace {

constexpr int kPoints = 32;
using Pt = std::array<double, 3>;
using Sections = std::vector<std::vector<Pt>>;

// n sections of kPoints points each, from a fixed seed: wavy rows across
// the sections, placed at uneven steps so that the chord parameters differ.
Sections MakeSections(int n) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> step(0.3, 2.0), wobble(-0.2, 0.2);
  Sections s(n, std::vector<Pt>(kPoints));
  double y = 0;
  for (int k = 0; k < n; ++k) {
    y += step(rng);
    for (int j = 0; j < kPoints; ++j)
      s[k][j] = {j + wobble(rng), y + wobble(rng), std::sin(0.3 * j + 0.7 * k) + wobble(rng)};
  }
  return s;
}

// The shared clamped uniform cubic knot vector of the sections.
std::vector<double> SectionKnots() {
  std::vector<double> k(4, 0.0);
  const int spans = kPoints - 3;
  for (int i = 1; i < spans; ++i) k.push_back(static_cast<double>(i) / spans);
  for (int i = 0; i < 4; ++i) k.push_back(1.0);
  return k;
}

void MakeSegments(Container<Seg3<double>>& out, const Sections& s) {
  const std::vector<double> knots = SectionKnots();
  for (const std::vector<Pt>& sec : s) {
    auto* seg = new BSeg3<double>();
    for (double x : knots) seg->knots.Add(x);
    seg->knots.degree = 3;
    seg->points.SetCount(kPoints);
    for (int j = 0; j < kPoints; ++j) seg->points[j].SetFree({sec[j][0], sec[j][1], sec[j][2]});
    seg->UpdateBounds();
    out.Append(seg);
  }
}

// Textbook skinning: the grid row-major, rows = section points, columns =
// sections.
struct Skin {
  std::vector<double> knots;
  int degree = 0;
  std::vector<Pt> grid;
};

Skin TextbookSkin(const Sections& s) {
  const int n = static_cast<int>(s.size()), rows = static_cast<int>(s[0].size());
  auto dist = [](const Pt& a, const Pt& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
  };
  // Averaged chord-length parameters over the rows.
  std::vector<double> params(n, 0.0), row(n);
  int used = 0;
  for (int j = 0; j < rows; ++j) {
    double total = 0;
    row[0] = 0;
    for (int k = 1; k < n; ++k) total += (row[k] = dist(s[k][j], s[k - 1][j]));
    if (total == 0) continue;
    for (int k = 1; k < n - 1; ++k) row[k] = row[k] / total + row[k - 1];
    row[n - 1] = 1;
    for (int k = 0; k < n; ++k) params[k] += row[k];
    ++used;
  }
  for (double& t : params) t /= used;
  Skin out;
  const int p = n == 2 ? 1 : (n == 3 ? 2 : 3);
  out.degree = p;
  out.knots.assign(p + 1, 0.0);
  for (int j = 1; j <= n - 1 - p; ++j) {
    double sum = 0;
    for (int i = j; i < j + p; ++i) sum += params[i];
    out.knots.push_back(sum / p);
  }
  out.knots.insert(out.knots.end(), p + 1, 1.0);
  // The collocation matrix, factorised once.
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  for (int l = 0; l < n; ++l) {
    const int span = deboor::Span(out.knots, p, params[l]);
    double b[4];
    TextbookBasis(out.knots, span, p, params[l], b);
    for (int i = 0; i <= p; ++i) a[l * n + span - p + i] = b[i];
  }
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int c = 0; c < n; ++c) {
    int best = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[best * n + c])) best = r;
    if (best != c) {
      for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[best * n + k]);
      std::swap(perm[c], perm[best]);
    }
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] /= a[c * n + c];
      for (int k = c + 1; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
    }
  }
  out.grid.assign(static_cast<std::size_t>(rows) * n, Pt{});
  std::vector<double> y(n);
  for (int j = 0; j < rows; ++j)
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < n; ++i) {
        double sum = s[perm[i]][j][c];
        for (int k = 0; k < i; ++k) sum -= a[i * n + k] * y[k];
        y[i] = sum;
      }
      for (int i = n - 1; i >= 0; --i) {
        double sum = y[i];
        for (int k = i + 1; k < n; ++k) sum -= a[i * n + k] * out.grid[j * n + k][c];
        out.grid[j * n + i][c] = sum / a[i * n + i];
      }
    }
  return out;
}

// Both sides give the same grid (within 1e-9 x size) and knots, or the run
// stops.
void CheckAgreement(const Sections& s) {
  Container<Seg3<double>> segs;
  MakeSegments(segs, s);
  ObjectGrid<PntPos<double>> grid;
  BKnot<double> ku, kv;
  const Skin ref = TextbookSkin(s);
  const int n = static_cast<int>(s.size());
  bool ok = LoftSections<PntPos<double>>(grid, ku, kv, segs, false, nullptr, nullptr) &&
            grid.GetRowCount() == kPoints && grid.GetColumnCount() == n &&
            kv.GetCount() == static_cast<int>(ref.knots.size()) && kv.degree == ref.degree;
  double size = 0, worst = 0;
  for (int j = 0; ok && j < kPoints; ++j)
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) {
        size = std::max(size, std::fabs(ref.grid[j * n + k][c]));
        worst = std::max(worst, std::fabs(grid(j, k).pos[c] - ref.grid[j * n + k][c]));
      }
  for (int i = 0; ok && i < kv.GetCount(); ++i) ok = std::fabs(kv[i] - ref.knots[i]) <= 1e-12;
  if (!ok || worst > 1e-9 * (1 + size)) {
    std::fprintf(stderr, "loft and textbook skinning disagree for %d sections (%g)\n", n, worst);
    std::abort();
  }
}

void SetPerLoft(benchmark::State& state, int n, std::int64_t news, std::uint64_t calls) {
  const auto lofts = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kPoints * n);
  // The Time column is per loft; this is per output control point.
  state.counters["per_point"] = benchmark::Counter(
      lofts * kPoints * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["news/loft"] = static_cast<double>(news) / lofts;
  state.counters["mallocs/loft"] = static_cast<double>(calls) / lofts;
}

void GridLoft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Sections s = MakeSections(n);
  CheckAgreement(s);
  Container<Seg3<double>> segs;
  MakeSegments(segs, s);
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t calls = AllocCalls();
  for (auto _ : state) {
    ObjectGrid<PntPos<double>> grid;
    BKnot<double> ku, kv;
    const bool ok = LoftSections<PntPos<double>>(grid, ku, kv, segs, false, nullptr, nullptr);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(grid(0, 0));
  }
  SetPerLoft(state, n, OperatorNewCalls() - news, AllocCalls() - calls);
}

void TextbookLoft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Sections s = MakeSections(n);
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t calls = AllocCalls();
  for (auto _ : state) {
    Skin skin = TextbookSkin(s);
    benchmark::DoNotOptimize(skin.grid.data());
  }
  SetPerLoft(state, n, OperatorNewCalls() - news, AllocCalls() - calls);
}

BENCHMARK(GridLoft)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(TextbookLoft)->Arg(4)->Arg(16)->Arg(64);

}  // namespace
