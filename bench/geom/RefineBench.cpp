// Many knots inserted at once: the B-spline segment's CopyInserted against a
// plain one-pass knot refinement (the textbook algorithm on std::vector) in
// the same run. Both must give the same curve before anything is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "geom/BSeg3.h"

namespace {

constexpr int kRefineDegree = 3;

// Clamped uniform cubic whose n control points wind around a helix of
// radius 100, and the midpoint of every span as the knots to insert.
struct Refinable {
  BSeg3<double> seg;
  std::vector<double> knots, inserted;
  std::vector<deboor::Pt> pts;

  explicit Refinable(int n) {
    seg.SetPointCount(n);
    for (int i = 0; i < n; ++i) {
      const double a = 0.7 * i;
      pts.push_back({100 * std::cos(a), 100 * std::sin(a), 0.5 * i - 0.25 * n});
      seg.points[i].SetFree({pts.back()[0], pts.back()[1], pts.back()[2]});
    }
    seg.knots.Init(kRefineDegree, false, n);
    seg.UpdateBounds();
    knots.assign(seg.knots.begin(), seg.knots.end());
    for (std::size_t i = kRefineDegree; i + kRefineDegree + 1 < knots.size(); ++i)
      inserted.push_back((knots[i] + knots[i + 1]) / 2);
  }
};

// Knot refinement in one pass (sorted x, all inside the range): the points
// outside the touched spans are copied, the rest computed from the end.
void PlainRefine(const std::vector<double>& u, const std::vector<deboor::Pt>& p,
                 const std::vector<double>& x, std::vector<double>& ub,
                 std::vector<deboor::Pt>& q) {
  const int deg = kRefineDegree, m = static_cast<int>(u.size()) - 1, n = m - deg - 1;
  const int r = static_cast<int>(x.size()) - 1;
  ub.assign(u.size() + x.size(), 0);
  q.assign(p.size() + x.size(), {0, 0, 0});
  if (r < 0) {
    ub = u;
    q = p;
    return;
  }
  const int a = deboor::Span(u, deg, x[0]), b = deboor::Span(u, deg, x[r]) + 1;
  for (int j = 0; j <= a - deg; ++j) q[j] = p[j];
  for (int j = b - 1; j <= n; ++j) q[j + r + 1] = p[j];
  for (int j = 0; j <= a; ++j) ub[j] = u[j];
  for (int j = b + deg; j <= m; ++j) ub[j + r + 1] = u[j];
  int i = b + deg - 1, k = b + deg + r;
  for (int j = r; j >= 0; --j) {
    while (x[j] <= u[i] && i > a) {
      q[k - deg - 1] = p[i - deg - 1];
      ub[k] = u[i];
      --k;
      --i;
    }
    q[k - deg - 1] = q[k - deg];
    for (int l = 1; l <= deg; ++l) {
      const int ind = k - deg + l;
      double alfa = ub[k + l] - x[j];
      if (alfa == 0) {
        q[ind - 1] = q[ind];
      } else {
        alfa /= ub[k + l] - u[i - deg + l];
        for (int c = 0; c < 3; ++c) q[ind - 1][c] = alfa * q[ind - 1][c] + (1 - alfa) * q[ind][c];
      }
    }
    ub[k] = x[j];
    --k;
  }
}

DynamicArray<double> AsList(const std::vector<double>& v) {
  DynamicArray<double> list;
  for (double x : v) list.Add(x);
  return list;
}

// Same knots exactly and the same points to 1e-12 of the control box.
bool SameAnswer(const Refinable& c) {
  std::unique_ptr<Seg3<double>> copy(c.seg.CopyInserted(AsList(c.inserted)));
  std::vector<double> ub;
  std::vector<deboor::Pt> q;
  PlainRefine(c.knots, c.pts, c.inserted, ub, q);
  const BKnot<double>* k = copy->GetKnots();
  if (k == nullptr || k->GetCount() != static_cast<int>(ub.size())) return false;
  for (int i = 0; i < k->GetCount(); ++i)
    if ((*k)[i] != ub[i]) return false;
  if (copy->GetPointCount() != static_cast<int>(q.size())) return false;
  for (int i = 0; i < copy->GetPointCount(); ++i) {
    Vec3<double> at;
    copy->GetControlPoint(at, i);
    const double d =
        std::fabs(at.x - q[i][0]) + std::fabs(at.y - q[i][1]) + std::fabs(at.z - q[i][2]);
    if (!(d <= 1e-12 * 400)) return false;
  }
  return true;
}

void SegRefine(benchmark::State& state) {
  const Refinable c(static_cast<int>(state.range(0)));
  if (!SameAnswer(c)) {
    state.SkipWithError("CopyInserted and the plain refinement differ");
    return;
  }
  const DynamicArray<double> list = AsList(c.inserted);
  for (auto _ : state) {
    std::unique_ptr<Seg3<double>> copy(c.seg.CopyInserted(list));
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c.inserted.size()));
}

void PlainRefineCopy(benchmark::State& state) {
  const Refinable c(static_cast<int>(state.range(0)));
  std::vector<double> ub;
  std::vector<deboor::Pt> q;
  for (auto _ : state) {
    PlainRefine(c.knots, c.pts, c.inserted, ub, q);
    benchmark::DoNotOptimize(q.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c.inserted.size()));
}

}  // namespace

BENCHMARK(SegRefine)->Arg(16)->Arg(256)->Arg(4096)->Arg(16384);
BENCHMARK(PlainRefineCopy)->Arg(16)->Arg(256)->Arg(4096)->Arg(16384);
