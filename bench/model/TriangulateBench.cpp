// Triangulation of faces with holes against a textbook ear clipper in the
// same run.
//
// Faces: 64 coplanar polygon islands, each an outline of n points (a
// circle of radius 10 whose points alternate between radii 10 and 9.7, so
// every other corner is reflex) around h circular holes of 32 points
// (radius 1, on a square grid), winding 0 as frozen islands carry it.
// TripleNurbs::Rebuild runs on a fresh edit per iteration.
//
// Baseline: the rings TripleNurbs bridges, built once outside the timing,
// as std::vector<std::array<double, 2>>, clipped by the textbook method:
// from the last clip on, the first convex corner whose triangle holds no
// other ring point strictly inside (copies of the corners' own points
// passed over) is emitted and erased. Both must give the same triangle
// count and the same total area, the outline's less the holes' (1e-9
// relative).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "element/IslandFixture.h"
#include "element/PolygonIsland.h"
#include "model/TripleNurbs.h"

namespace {

using V3 = Vec3<double>;
using Pt = std::array<double, 2>;
using Ring = std::vector<Pt>;

constexpr std::int32_t kIslands = 64;
constexpr std::int32_t kHolePoints = 32;

// Area of a closed loop of model points in the z = 0 plane.
double LoopArea(const Nurbs& m, const std::vector<std::int32_t>& loop) {
  double a = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Pnt<double>& p = m.points.points[loop[i]];
    const Pnt<double>& q = m.points.points[loop[(i + 1) % loop.size()]];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

struct Faces {
  std::unique_ptr<Nurbs> model;
  double area = 0;
};

Faces MakeFaces(std::int32_t n, std::int32_t holes) {
  Faces f;
  f.model = std::make_unique<Nurbs>();
  Nurbs& m = *f.model;
  auto add = [&m](double x, double y) {
    m.points.points.Add(Pnt<double>::New(x, y, 0));
    return m.points.GetCount() - 1;
  };
  const std::int32_t side =
      holes <= 1 ? 1 : static_cast<std::int32_t>(std::lround(std::sqrt(holes)));
  for (std::int32_t k = 0; k < kIslands; ++k) {
    const double cx = 25.0 * (k % 8), cy = 25.0 * (k / 8);
    std::vector<std::vector<std::int32_t>> loops(1);
    for (std::int32_t i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, r = i % 2 == 0 ? 10 : 9.7;
      loops[0].push_back(add(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    f.area += LoopArea(m, loops[0]);
    for (std::int32_t h = 0; h < holes; ++h) {
      // Centres on a side x side grid of spacing 3 around the face's centre.
      const double hx = cx + 3.0 * (h % side - (side - 1) / 2.0);
      const double hy = cy + 3.0 * (h / side - (side - 1) / 2.0);
      loops.emplace_back();
      // Clockwise: against the outline.
      for (std::int32_t i = 0; i < kHolePoints; ++i) {
        const double a = -2 * std::numbers::pi * i / kHolePoints;
        loops.back().push_back(add(hx + std::cos(a), hy + std::sin(a)));
      }
      f.area -= LoopArea(m, loops.back());
    }
    m.elements.Append(islandfix::Island(m, loops, 0).release());
  }
  m.BuildPointTopology();
  return f;
}

std::unique_ptr<TripleNurbs> Triangulate(Nurbs& source) {
  auto t = std::make_unique<TripleNurbs>();
  t->ProcessObj(&source);
  t->Rebuild();
  return t;
}

// The bridged ring of every island in the island's plane frame, clockwise,
// as the triangulation clips it.
std::vector<Ring> BridgedRings(const Nurbs& m) {
  std::vector<Ring> rings;
  DynamicArray<PntIhPntI> ring;
  for (const Element* e : m.elements) {
    const auto& island = static_cast<const PolygonIsland&>(*e);
    if (!PolygonIsland::ProjectToPlane(island, PolygonIsland::Projection::kModelPointsOfRefs,
                                       nullptr))
      return {};
    const DynamicArray<Vec2<double>>& pts = PolygonIsland::ProjectedPoints();
    TripleNurbs::BuildRing(ring, island, pts, TripleNurbs::kTol);
    Ring r;
    for (const PntIhPntI& entry : ring) r.push_back({pts[entry.point].x, pts[entry.point].y});
    rings.push_back(r);
  }
  return rings;
}

double Cross(const Pt& o, const Pt& a, const Pt& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Textbook ear clipping of a clockwise ring: triangles appended as corner
// triples; answers the count.
std::size_t TextbookClip(std::vector<std::array<Pt, 3>>& out, const Ring& ring) {
  std::vector<Pt> v = ring;
  const std::size_t start = out.size();
  std::size_t i = 0;
  while (v.size() > 3) {
    const std::size_t s = v.size();
    bool clipped = false;
    for (std::size_t k = 0; k < s && !clipped; ++k) {
      const std::size_t c = (i + k) % s;
      const Pt& a = v[(c + s - 1) % s];
      const Pt& b = v[c];
      const Pt& d = v[(c + 1) % s];
      if (Cross(a, b, d) >= 0) continue;  // reflex or straight in a clockwise ring
      bool empty = true;
      for (std::size_t j = 0; j < s && empty; ++j) {
        const Pt& q = v[j];
        if (q == a || q == b || q == d) continue;
        empty = !(Cross(a, b, q) < 0 && Cross(b, d, q) < 0 && Cross(d, a, q) < 0);
      }
      if (!empty) continue;
      out.push_back({a, b, d});
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(c));
      i = c == 0 ? v.size() - 1 : c - 1;
      clipped = true;
    }
    if (!clipped) return out.size() - start;
  }
  if (v.size() == 3) out.push_back({v[0], v[1], v[2]});
  return out.size() - start;
}

double ElementArea(const Nurbs& m, const Element& e) {
  V3 p[3];
  PntTopo at;
  for (std::int32_t k = 0; k < 3; ++k) {
    at.edgI = k;
    const Pnt<double>& q = m.points.points[e.GetPointIndex(at)];
    p[k] = {q.x, q.y, q.z};
  }
  return Length(Cross(p[1] - p[0], p[2] - p[0])) / 2;
}

bool SameAnswer(benchmark::State& state, const Faces& f, const std::vector<Ring>& rings) {
  auto t = Triangulate(*f.model);
  double ours = 0;
  for (const Element* e : t->elements) ours += ElementArea(*t, *e);
  std::vector<std::array<Pt, 3>> tris;
  std::size_t plainCount = 0;
  for (const Ring& r : rings) plainCount += TextbookClip(tris, r);
  double plain = 0;
  for (const auto& tri : tris) plain += std::fabs(Cross(tri[0], tri[1], tri[2])) / 2;
  const double tol = 1e-9 * f.area;
  if (rings.size() != kIslands || plainCount != static_cast<std::size_t>(t->elements.GetCount()) ||
      std::fabs(ours - f.area) > tol || std::fabs(plain - f.area) > tol) {
    state.SkipWithError("the triangulations differ in count or area");
    return false;
  }
  return true;
}

void Triangles(benchmark::State& state, std::size_t count) {
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

void TripleNurbsRebuild(benchmark::State& state) {
  const Faces f = MakeFaces(static_cast<std::int32_t>(state.range(0)),
                            static_cast<std::int32_t>(state.range(1)));
  if (!SameAnswer(state, f, BridgedRings(*f.model))) return;
  std::size_t count = 0;
  for (auto _ : state) {
    TripleNurbs t;
    t.ProcessObj(f.model.get());
    t.Rebuild();
    count = static_cast<std::size_t>(t.elements.GetCount());
    benchmark::DoNotOptimize(count);
  }
  Triangles(state, count);
}

void TextbookEarClipBaseline(benchmark::State& state) {
  const Faces f = MakeFaces(static_cast<std::int32_t>(state.range(0)),
                            static_cast<std::int32_t>(state.range(1)));
  const std::vector<Ring> rings = BridgedRings(*f.model);
  if (!SameAnswer(state, f, rings)) return;
  std::vector<std::array<Pt, 3>> tris;
  for (auto _ : state) {
    tris.clear();
    for (const Ring& r : rings) TextbookClip(tris, r);
    benchmark::DoNotOptimize(tris.data());
  }
  Triangles(state, tris.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {64, 256, 1024})
    for (std::int64_t h : {0, 4, 16}) b->Args({n, h});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(TripleNurbsRebuild)->Apply(Sizes);
BENCHMARK(TextbookEarClipBaseline)->Apply(Sizes);
