// Region queries of curve-bounded faces with B = 64, 512 and 4096 cubic
// boundary segments: half a star-like island with alternating bulges, half
// eight round holes.
//
// Classify: CSur2dCache::ClassifyPoint, cache and range trees built before
// the loop, against the same classification without pruning (no box
// rectangle, no segment box tests, no tree walk: every range of every
// segment searched, crossings counted alike). Both must classify every
// query alike first; differing queries are counted. Warm queries count their
// heap calls (C heap and operator new); the cold run drops the cache before
// each query, so it pays for the planar copies and the trees it builds.
//
// Closest: CurSurface::ClosestPoint of the same points lifted off the plane
// below and above tol, half of them near the boundary, against the record
// built from the unpruned classification; kind, loop, edge and position
// must agree.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "base/Sort.h"
#include "element/CSur2dCache.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/SegRefine.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Feet = DynamicArray<CurFootPnt<double, V2>>;
constexpr int kQueries = 1000;
constexpr double kSize = 20;
constexpr double kTol = 1e-9 * kSize;
constexpr double kPi = 3.141592653589793;

Seg3<double>* Cubic(const V3& a, const V3& b, const V3& c, const V3& d) {
  auto* s = new BSeg3<double>();
  s->SetPointCount(4);
  const V3 p[4] = {a, b, c, d};
  for (int k = 0; k < 4; ++k) s->points[k].SetFree(p[k]);
  s->knots.Init(3, false, 4);
  s->UpdateBounds();
  return s;
}

struct Scene {
  std::unique_ptr<CurSurface> face;
  std::vector<V2> queries;  // in the cache's frame
  std::vector<V3> lifted;   // in space

  explicit Scene(int b) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    // The island: joints on radii 10 and 7 in turn, each cubic bulging to
    // the other side of its chord from the last.
    const int n = b / 2;
    Container<Seg3<double>> island;
    std::vector<V3> joints;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n, r = (i % 2 == 0 ? 10 : 7) * (1 + jitter(rng));
      joints.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    for (int i = 0; i < n; ++i) {
      const V3 a = joints[i], d = joints[(i + 1) % n], chord = d - a;
      const V3 left{-chord.y, chord.x, 0};
      const double bulge = (i % 2 == 0 ? 0.2 : -0.2) + jitter(rng);
      island.Add(Cubic(a, a + chord / 3.0 + left * bulge, a + chord * (2.0 / 3) + left * bulge, d),
                 n);
    }
    face = std::make_unique<CurSurface>(nullptr, 0, new NurbsCurve(nullptr, island, true), 1);
    // Eight holes of radius 0.8 on the ring of radius 4.
    const int m = b / 16;
    const double phi = 2 * kPi / m, k = 4.0 / 3 * std::tan(phi / 4) * 0.8;
    for (int h = 0; h < 8; ++h) {
      const V3 c{4 * std::cos(h * kPi / 4), 4 * std::sin(h * kPi / 4), 0};
      Container<Seg3<double>> hole;
      for (int j = 0; j < m; ++j) {
        const double a0 = j * phi, a1 = (j + 1) * phi;
        const V3 u0{std::cos(a0), std::sin(a0), 0}, u1{std::cos(a1), std::sin(a1), 0};
        const V3 t0{-u0.y, u0.x, 0}, t1{-u1.y, u1.x, 0};
        hole.Add(Cubic(c + u0 * 0.8, c + u0 * 0.8 + t0 * k, c + u1 * 0.8 - t1 * k, c + u1 * 0.8),
                 m);
      }
      face->loops.Append(new NurbsCurve(nullptr, hole, true));
    }
    face->UpdateBox();
    const CSur2dCache& cache = face->Cache();
    // Queries over the box; every tenth within tol of a boundary point.
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> near(-0.4 * kTol, 0.4 * kTol);
    for (int i = 0; i < kQueries; ++i) {
      V2 q{cache.box.min.x + (cache.box.max.x - cache.box.min.x) * unit(rng),
           cache.box.min.y + (cache.box.max.y - cache.box.min.y) * unit(rng)};
      if (i % 10 == 0) {
        const auto l = static_cast<std::int32_t>(unit(rng) * cache.planar.GetCount());
        const CSur2dCache::Loop2& segs = *cache.planar[l];
        const auto s = static_cast<std::int32_t>(unit(rng) * segs.GetCount());
        segs[s]->PointAt(q, unit(rng));
        q = q + V2{near(rng), near(rng)};
      }
      queries.push_back(q);
      // Off the plane below or above tol; half the lifted points near the
      // boundary.
      const double off = (i % 2 == 0 ? 0.5 : 2.0) * kTol * (unit(rng) < 0.5 ? -1 : 1);
      V2 p = q;
      if (i % 2 == 0 && i % 10 != 0) {
        const auto l = static_cast<std::int32_t>(unit(rng) * cache.planar.GetCount());
        const CSur2dCache::Loop2& segs = *cache.planar[l];
        segs[static_cast<std::int32_t>(unit(rng) * segs.GetCount())]->PointAt(p, unit(rng));
      }
      lifted.push_back(cache.To3D(p) + cache.frame.zAxis * off);
    }
    for (const Container<Seg2<double>>* segs : cache.planar)
      for (const Seg2<double>* s : *segs) s->GetSegBB();
  }
};

Scene& SceneOf(int b) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[b];
  if (!s) s = std::make_unique<Scene>(b);
  return *s;
}

// --- the unpruned classification

int Sign(const Seg2<double>& s, double t) {
  V2 d{0, 0};
  s.TangentAt(d, t);
  return d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
}

// Crossings of every range of the segment, sorted.
void AllCrossings(const Seg2<double>& s, const V2& p, Feet& out) {
  out.Clear();
  RayXApprox<double> ray(p, kTol);
  for (const SegBB2<double>::Range& r : s.GetSegBB()->ranges) {
    ParamIntervals<double> parts;
    const double span[2] = {r.t0, r.t1};
    ray.RangeIntervals(parts, span, r.startRay, r.endRay);
    for (int k = 0; k < parts.count; ++k) {
      SegRefine2D<double> sr;
      SegRefine2D<double>::Init(sr, &s, &r, parts.range[k]);
      auto f = CurFootPnt<double, V2>::Fresh();
      if (SegRefine2D<double>::Run(f, sr, ray, nullptr)) out.Add(f);
    }
  }
  if (out.GetCount() >= 2) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

int ScanLoop(const CSur2dCache::Loop2& segs, const V2& p, std::int32_t& seg, double& t, Feet& x) {
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
    const Seg2<double>& g = *segs[i];
    V2 a{0, 0}, e{0, 0};
    g.GetControlPoint(a, 0);
    g.GetControlPoint(e, g.GetPointCount() - 1);
    auto onRay = [&](const V2& q) { return std::fabs(q.y - p.y) <= kTol && q.x >= p.x - kTol; };
    const bool aOn = onRay(a), eOn = onRay(e);
    if (aOn && a.x <= p.x + kTol) return seg = i, t = g.StartParam(), 2;
    if (eOn && e.x <= p.x + kTol) return seg = i, t = g.EndParam(), 2;
    if (aOn && eOn) continue;
    AllCrossings(g, p, x);
    const std::int32_t n = x.GetCount();
    if (n == 0) continue;
    for (const auto& c : x)
      if (std::fabs(c.point.x - p.x) < kTol && std::fabs(c.point.y - p.y) < kTol)
        return seg = i, t = c.param, 2;
    if (aOn) {
      const int sl = Sign(g, x[n - 1].param);
      if (sl != 0) {
        s += sl;
        continue;
      }
    } else if (eOn) {
      s += Sign(g, x[0].param);
      continue;
    }
    s += Sign(g, x[0].param) + Sign(g, x[n - 1].param);
  }
  return s == 0 ? 1 : 0;
}

int ScanPoint(const CSur2dCache& c, const V2& p, CSurLoopHit& hit, Feet& x) {
  hit = CSurLoopHit();
  const int island = ScanLoop(*c.planar[0], p, hit.seg, hit.t, x);
  if (island != 0) return island;
  for (std::int32_t l = 1; l < c.planar.GetCount(); ++l) {
    hit.loop = l;
    const int r = ScanLoop(*c.planar[l], p, hit.seg, hit.t, x);
    if (r == 0) return 1;
    if (r == 2) return 2;
  }
  return 0;
}

// The closest-point record from the unpruned classification.
void ScanClosest(const CSur2dCache& c, SurFootPnt& out, const V3& p, Feet& x) {
  const V2 uv = c.To2D(p);
  CSurLoopHit hit;
  const int where = ScanPoint(c, uv, hit, x);
  if (where == 2) {
    V2 b{0, 0};
    (*c.planar[hit.loop])[hit.seg]->PointAt(b, hit.t);
    const V3 q = c.To3D(b);
    if (Length(p - q) > kTol) {
      out.kind = 1;
      return;
    }
    out.uv = b, out.pos = q, out.dist = Length(p - q), out.kind = 2;
    out.ih = hit.loop, out.edgI = hit.seg, out.t = hit.t, out.surfI = -1;
    return;
  }
  const V3 q = c.To3D(uv);
  if (where == 0 && Length(p - q) > kTol) {
    out.kind = 1;
    return;
  }
  out.uv = uv, out.pos = q, out.dist = Length(p - q), out.kind = where;
}

// --- checks, made once per size

int ClassifyDiffering(int b) {
  static std::map<int, int> counts;
  auto it = counts.find(b);
  if (it != counts.end()) return it->second;
  Scene& s = SceneOf(b);
  const CSur2dCache& c = s.face->Cache();
  Feet x;
  int n = 0;
  for (const V2& q : s.queries) {
    CSurLoopHit a, d;
    n += c.ClassifyPoint(q.x, q.y, kTol, a) != ScanPoint(c, q, d, x) ? 1 : 0;
  }
  return counts[b] = n;
}

int ClosestDiffering(int b) {
  static std::map<int, int> counts;
  auto it = counts.find(b);
  if (it != counts.end()) return it->second;
  Scene& s = SceneOf(b);
  const CSur2dCache& c = s.face->Cache();
  Feet x;
  int n = 0;
  for (const V3& p : s.lifted) {
    SurFootPnt a, d;
    a.Reset(), d.Reset();
    s.face->ClosestPoint(a, p, kTol);
    ScanClosest(c, d, p, x);
    const bool same = a.kind == d.kind && a.ih == d.ih && a.edgI == d.edgI &&
                      (a.kind == 1 || Length(a.pos - d.pos) <= 1e-9 * kSize);
    n += same ? 0 : 1;
  }
  return counts[b] = n;
}

// Heap calls per query over a pass of every query after a warm pass.
template <class F>
void CountHeap(benchmark::State& state, std::size_t queries, F f) {
  for (std::size_t i = 0; i < queries; ++i) f(i);
  const std::uint64_t heap = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (std::size_t i = 0; i < queries; ++i) f(i);
  // Both read before the counters map makes its entries.
  const auto taken = static_cast<double>(AllocCalls() - heap);
  const auto made = static_cast<double>(OperatorNewCalls() - news);
  const auto n = static_cast<double>(queries);
  state.counters["malloc/query"] = taken / n;
  state.counters["new/query"] = made / n;
}

// --- benchmarks

void ClassifyPruned(benchmark::State& state) {
  const int b = static_cast<int>(state.range(0));
  Scene& s = SceneOf(b);
  const CSur2dCache& c = s.face->Cache();
  const int differ = ClassifyDiffering(b);
  std::size_t q = 0;
  auto once = [&](std::size_t i) {
    CSurLoopHit hit;
    benchmark::DoNotOptimize(c.ClassifyPoint(s.queries[i].x, s.queries[i].y, kTol, hit));
  };
  for (auto _ : state) {
    once(q);
    q = (q + 1) % s.queries.size();
  }
  state.SetItemsProcessed(state.iterations());
  CountHeap(state, s.queries.size(), once);
  state.counters["differing"] = differ;
}

void ClassifyScan(benchmark::State& state) {
  const int b = static_cast<int>(state.range(0));
  Scene& s = SceneOf(b);
  const CSur2dCache& c = s.face->Cache();
  const int differ = ClassifyDiffering(b);
  Feet x;
  std::size_t q = 0;
  auto once = [&](std::size_t i) {
    CSurLoopHit hit;
    benchmark::DoNotOptimize(ScanPoint(c, s.queries[i], hit, x));
  };
  for (auto _ : state) {
    once(q);
    q = (q + 1) % s.queries.size();
  }
  state.SetItemsProcessed(state.iterations());
  CountHeap(state, s.queries.size(), once);
  state.counters["differing"] = differ;
}

// The cache dropped before every query: planar copies, box and the trees
// the query reaches are built again.
void ClassifyCold(benchmark::State& state) {
  const int b = static_cast<int>(state.range(0));
  Scene& s = SceneOf(b);
  std::size_t q = 0;
  for (auto _ : state) {
    s.face->ClearCaches();
    CSurLoopHit hit;
    benchmark::DoNotOptimize(
        s.face->Cache().ClassifyPoint(s.queries[q].x, s.queries[q].y, kTol, hit));
    q = (q + 1) % s.queries.size();
  }
  state.counters["per segment"] = benchmark::Counter(
      b, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Leave the next benchmarks a warm cache with every tree.
  s.face->ClearCaches();
  for (const Container<Seg2<double>>* segs : s.face->Cache().planar)
    for (const Seg2<double>* g : *segs) g->GetSegBB();
}

void ClosestPruned(benchmark::State& state) {
  const int b = static_cast<int>(state.range(0));
  Scene& s = SceneOf(b);
  const int differ = ClosestDiffering(b);
  std::size_t q = 0;
  for (auto _ : state) {
    SurFootPnt out;
    out.Reset();
    s.face->ClosestPoint(out, s.lifted[q], kTol);
    benchmark::DoNotOptimize(out.kind);
    q = (q + 1) % s.lifted.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["differing"] = differ;
}

void ClosestScan(benchmark::State& state) {
  const int b = static_cast<int>(state.range(0));
  Scene& s = SceneOf(b);
  const CSur2dCache& c = s.face->Cache();
  const int differ = ClosestDiffering(b);
  Feet x;
  std::size_t q = 0;
  for (auto _ : state) {
    SurFootPnt out;
    out.Reset();
    ScanClosest(c, out, s.lifted[q], x);
    benchmark::DoNotOptimize(out.kind);
    q = (q + 1) % s.lifted.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["differing"] = differ;
}

}  // namespace

BENCHMARK(ClassifyPruned)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ClassifyScan)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ClassifyCold)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ClosestPruned)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ClosestScan)->Arg(64)->Arg(512)->Arg(4096);
