// Surface/surface intersection against brute force, in the same run:
// (a) two single-span bicubic surfaces crossing from boundary to boundary,
// (b) two 10 x 10 bicubic surfaces with a wavy crossing, both at tolerances
// 1e-4 and 1e-6, (c) an upright quad through a larger quad.
//
// Baselines: for (a) and (b) both surfaces tessellated by the plain
// evaluator of tests/geom at 32 x 32 and 64 x 64 quads, every triangle pair
// behind a box test, each triangle's edges against the other triangle; for
// (c) the rectangle's edges clipped against the square's plane and sides.
// Before timing, the traced curve is checked against the baseline's hits
// (counter "gap": the largest distance from a hit to the traced points,
// within the tessellation's error). Counters: traced points and solver
// iterations per point, surface point evaluations per call (both
// surfaces, edge cutting included), C heap and operator new allocations per
// call on a repeated run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/Quad.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/IntersectionTrace.h"
#include "surface/SurfaceIntersect.h"

namespace {

using V3 = Vec3<double>;
using deboor::Pt;

// Surface points evaluated by the intersection, over both surfaces.
std::int64_t evaluations = 0;

// A bicubic surface that counts its point evaluations.
class CountedSurface final : public BezierSurface {
 public:
  void PointAt(Vec& out, double u, double v) const override {
    ++evaluations;
    BezierSurface::PointAt(out, u, v);
  }
};

std::unique_ptr<BezierSurface> Make(int n, V3 (*at)(int, int, int)) {
  std::unique_ptr<BezierSurface> s = std::make_unique<CountedSurface>();
  s->knotU.Init(3, false, n);
  s->knotV.Init(3, false, n);
  s->grid.SetSize(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) s->grid(i, j).SetFree(at(i, j, n));
  s->UpdateBox();
  s->UpdateBubble(6);
  return s;
}

// A bump over [0, 1]^2 and an upright wavy sheet through x = 0.5 reaching
// past its edges y = 0 and y = 1.
V3 Ground(int i, int j, int n) {
  const double m = n - 1;
  return {i / m, j / m, 0.15 * std::sin(3.0 * i / m) * std::sin(3.0 * j / m)};
}
V3 Sheet(int i, int j, int n) {
  const double m = n - 1;
  return {0.5 + 0.08 * std::sin(9.0 * i / m), -0.5 + 2 * i / m, -0.5 + j / m};
}

struct Case {
  std::unique_ptr<BezierSurface> a, b;
  Case(int n) : a(Make(n, Ground)), b(Make(n, Sheet)) {}
};

// The traced run: fresh cut states, released after.
int Trace(const Case& c, double tol, std::vector<V3>* points) {
  NewPntCnt counter;
  CutSurface ca(c.a.get(), nullptr), cb(c.b.get(), nullptr);
  IntersectSurfacesApprox(counter, ca, cb, nullptr, tol);
  const int n = ca.pieces.GetCount();
  if (points != nullptr && n > 0)
    for (const Bezier2& z : ca.pieces[0]->uv)
      for (int e : {0, 3}) {
        V3 p{0, 0, 0};
        c.a->PointAt(p, z.p[e].x, z.p[e].y);
        points->push_back(p);
      }
  SurCurveCut::Destroy(ca);
  SurCurveCut::Destroy(cb);
  return n;
}

// --- the brute-force baseline

struct Mesh {
  std::vector<V3> v;
  int n = 0;  // quads per side
};

Mesh Tessellate(const BezierSurface& s, int quads) {
  std::vector<double> ku(s.knotU.GetItems(), s.knotU.GetItems() + s.knotU.GetCount());
  std::vector<double> kv(s.knotV.GetItems(), s.knotV.GetItems() + s.knotV.GetCount());
  const int rows = s.grid.GetRowCount(), cols = s.grid.GetColumnCount();
  std::vector<Pt> g;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const V3 p = s.grid(i, j).Pos();
      g.push_back({p.x, p.y, p.z});
    }
  Mesh m;
  m.n = quads;
  const double u0 = s.knotU.StartParam(), u1 = s.knotU.EndParam();
  const double v0 = s.knotV.StartParam(), v1 = s.knotV.EndParam();
  for (int i = 0; i <= quads; ++i)
    for (int j = 0; j <= quads; ++j) {
      const Pt p = deboor::SurfacePoint(ku, kv, g, rows, cols, 3, 3, u0 + (u1 - u0) * i / quads,
                                        v0 + (v1 - v0) * j / quads);
      m.v.push_back({p[0], p[1], p[2]});
    }
  return m;
}

struct Tri {
  V3 p[3];
  V3 lo, hi;
};

std::vector<Tri> Triangles(const Mesh& m) {
  std::vector<Tri> out;
  const int w = m.n + 1;
  for (int i = 0; i < m.n; ++i)
    for (int j = 0; j < m.n; ++j) {
      const V3 a = m.v[i * w + j], b = m.v[(i + 1) * w + j], c = m.v[(i + 1) * w + j + 1],
               d = m.v[i * w + j + 1];
      for (const std::array<V3, 3>& t : {std::array<V3, 3>{a, b, c}, std::array<V3, 3>{a, c, d}}) {
        Tri r{{t[0], t[1], t[2]}, t[0], t[0]};
        for (const V3& p : t)
          for (int k = 0; k < 3; ++k) {
            r.lo[k] = std::min(r.lo[k], p[k]);
            r.hi[k] = std::max(r.hi[k], p[k]);
          }
        out.push_back(r);
      }
    }
  return out;
}

// Segment p-q against triangle t (Moller-Trumbore), the hit appended.
void SegTri(const V3& p, const V3& q, const Tri& t, std::vector<V3>& hits) {
  const V3 d = q - p, e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
  const V3 h = Cross(d, e2);
  const double det = Dot(e1, h);
  if (std::fabs(det) < 1e-300) return;
  const V3 s = p - t.p[0];
  const double u = Dot(s, h) / det;
  if (u < 0 || u > 1) return;
  const V3 qv = Cross(s, e1);
  const double v = Dot(d, qv) / det;
  if (v < 0 || u + v > 1) return;
  const double x = Dot(e2, qv) / det;
  if (x < 0 || x > 1) return;
  hits.push_back(p + d * x);
}

std::vector<V3> BruteForce(const Case& c, int quads) {
  const std::vector<Tri> ta = Triangles(Tessellate(*c.a, quads));
  const std::vector<Tri> tb = Triangles(Tessellate(*c.b, quads));
  std::vector<V3> hits;
  for (const Tri& x : ta)
    for (const Tri& y : tb) {
      if (x.lo.x > y.hi.x || y.lo.x > x.hi.x || x.lo.y > y.hi.y || y.lo.y > x.hi.y ||
          x.lo.z > y.hi.z || y.lo.z > x.hi.z)
        continue;
      for (int k = 0; k < 3; ++k) {
        SegTri(x.p[k], x.p[(k + 1) % 3], y, hits);
        SegTri(y.p[k], y.p[(k + 1) % 3], x, hits);
      }
    }
  return hits;
}

// The largest distance from a hit to the traced polyline (pairs of ends).
double Gap(const std::vector<V3>& hits, const std::vector<V3>& traced) {
  double worst = 0;
  for (const V3& h : hits) {
    double best = 1e300;
    for (std::size_t k = 0; k + 1 < traced.size(); k += 2) {
      const V3 a = traced[k], d = traced[k + 1] - a;
      const double l2 = Dot(d, d);
      const double t = l2 > 0 ? std::clamp(Dot(h - a, d) / l2, 0.0, 1.0) : 0.0;
      best = std::min(best, Length(h - (a + d * t)));
    }
    worst = std::max(worst, best);
  }
  return worst;
}

void Report(benchmark::State& state, int calls, std::uint64_t mallocs, std::int64_t news) {
  state.counters["malloc/call"] = static_cast<double>(AllocCalls() - mallocs) / calls;
  state.counters["new/call"] = static_cast<double>(OperatorNewCalls() - news) / calls;
}

// args: spans class (0 single span, 1 ten by ten), tolerance exponent
void BM_Trace(benchmark::State& state) {
  const Case c(state.range(0) == 0 ? 4 : 10);
  const double tol = std::pow(10.0, -static_cast<double>(state.range(1)));
  std::vector<V3> traced;
  if (Trace(c, tol, &traced) != 1) {
    state.SkipWithError("no traced piece");
    return;
  }
  state.counters["gap64"] = Gap(BruteForce(c, 64), traced);
  Trace(c, tol, nullptr);  // warm buffers
  ThreadTraceCounts() = TraceCounts();
  evaluations = 0;
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  int calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Trace(c, tol, nullptr));
    ++calls;
  }
  Report(state, calls, mallocs, news);
  const TraceCounts k = ThreadTraceCounts();
  state.counters["points/call"] = static_cast<double>(k.points) / calls;
  state.counters["evals/call"] = static_cast<double>(evaluations) / calls;
  state.counters["iter/point"] = k.points > 0 ? static_cast<double>(k.iterations) / k.points : 0;
}
BENCHMARK(BM_Trace)->Args({0, 4})->Args({0, 6})->Args({1, 4})->Args({1, 6})->Unit(
    benchmark::kMicrosecond);

// args: spans class, quads per side
void BM_TraceBaseline(benchmark::State& state) {
  const Case c(state.range(0) == 0 ? 4 : 10);
  for (auto _ : state) benchmark::DoNotOptimize(BruteForce(c, static_cast<int>(state.range(1))));
}
BENCHMARK(BM_TraceBaseline)
    ->Args({0, 32})
    ->Args({0, 64})
    ->Args({1, 32})
    ->Args({1, 64})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// --- (c) an upright rectangle through a larger square

PntPos<double> P(double x, double y, double z) {
  return PntPos<double>(x, y, z);
}

void BM_Planar(benchmark::State& state) {
  Quad square(nullptr, P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0));
  Quad rect(nullptr, P(2, 1, -1), P(2, 3, -1), P(2, 3, 1), P(2, 1, 1));
  auto run = [&] {
    NewPntCnt counter;
    CutSurface ca(&square, nullptr), cb(&rect, nullptr);
    IntersectSurfacesApprox(counter, ca, cb, nullptr, 1e-6);
    const int n = ca.pieces.GetCount() + cb.pieces.GetCount();
    SurCurveCut::Destroy(ca);
    SurCurveCut::Destroy(cb);
    return n;
  };
  if (run() != 2) {
    state.SkipWithError("expected one piece on each face");
    return;
  }
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  int calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run());
    ++calls;
  }
  Report(state, calls, mallocs, news);
}
BENCHMARK(BM_Planar);

// Plain clipping: each rectangle edge against the plane z = 0, kept inside
// the square.
void BM_PlanarBaseline(benchmark::State& state) {
  const V3 r[4] = {{2, 1, -1}, {2, 3, -1}, {2, 3, 1}, {2, 1, 1}};
  for (auto _ : state) {
    V3 hits[4];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      benchmark::DoNotOptimize(r[k]);
      const V3 p = r[k], q = r[(k + 1) % 4];
      if ((p.z < 0) == (q.z < 0)) continue;
      const V3 x = p + (q - p) * (p.z / (p.z - q.z));
      if (x.x >= 0 && x.x <= 4 && x.y >= 0 && x.y <= 4) hits[n++] = x;
    }
    benchmark::DoNotOptimize(hits);
    if (n != 2) state.SkipWithError("expected two pierce points");
  }
}
BENCHMARK(BM_PlanarBaseline);

}  // namespace
