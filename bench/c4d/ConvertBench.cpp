// The host conversions in process, with the host's call log and drawing
// record off:
// - FromObject on grids of quads (an n-gon of 8 quads per 100), and the
//   three selection reads at 10% selected, against copying the same host
//   arrays into std::vectors with a std::vector<int> polygon map;
// - NurbsToPolygonObject into a target on islands of 5 to 64 corners,
//   against the same inner-edge pass over the written groups with a
//   std::unordered_map per group;
// - NurbsToSplineObject at detail 512 over cubic curves, repeated, against
//   sampling the same segments into a std::vector with Seg3::Tessellate.
// Counters: time per item (polygon, island edge, sample) and the heap calls
// (C heap, operator new) of one call after the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "BenchHost.h"
#include "c4d/C4dNurbs.h"
#include "c4d/NurbsToHost.h"
#include "cinema/Document.h"
#include "cinema/HostSelection.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/NSeg3.h"
#include "headless/Host.h"
#include "model/TripleNurbs.h"
#include "support/HostMeshes.h"

namespace {

headless::Host& Host() {
  return BenchHost();
}

// The members' initialisers take the snapshot at construction, so an instance has to be declared
// directly before the call to be counted, and Report read directly after it.
struct Heap {
  std::uint64_t c = AllocCalls();
  std::int64_t news = OperatorNewCalls();
  void Report(benchmark::State& state) const {
    state.counters["heap"] = static_cast<double>(AllocCalls() - c);
    state.counters["news"] = static_cast<double>(OperatorNewCalls() - news);
  }
};

void Free(cinema::HostObject* object) {
  cinema::FreeObject(object);
}

// 10^4, 10^5 or 10^6 quads: 1000 columns (100 for the smallest).
cinema::PolygonHostObject* Grid(std::int64_t quads) {
  // The division drops an incomplete row, so a size should be a multiple of the column count.
  // 100000 gives 1000 columns by 100 rows, while 10500 would ask for 10 rows, only 10000 quads.
  const std::int32_t columns = quads <= 10000 ? 100 : 1000;
  return hostmesh::QuadGrid(columns, static_cast<std::int32_t>(quads / columns), 8);
}

void FromObject(benchmark::State& state) {
  // Called for its side effect: the first call starts the host, which has to be up before Grid
  // makes an object in it.
  Host();
  cinema::PolygonHostObject* p = Grid(state.range(0));
  {
    // One conversion ahead of the loop keeps first-call costs out of the timing. Its model is
    // freed at the end of the block.
    std::unique_ptr<cinema::C4dNurbs> warm(cinema::C4dNurbs::FromObject(p, nullptr, true));
    state.counters["elements"] = warm->elements.GetCount();
  }
  for (auto _ : state) {
    // The model dies at the end of each iteration, so its destruction is part of the measured
    // time.
    std::unique_ptr<cinema::C4dNurbs> m(cinema::C4dNurbs::FromObject(p, nullptr, true));
    benchmark::DoNotOptimize(m->elements.GetCount());
  }
  // PerItem scales by the iterations and inverts the rate, giving time per polygon: 10000 polygons
  // in 1 ms read as 100 ns. The count must be read before the object is freed.
  state.counters["per_polygon"] = PerItem(static_cast<double>(p->GetPolygonCount()));
  Free(p);
}

// The plain peer: the host arrays copied out, a polygon map of the n-gon
// membership the host's translation map gives.
void CopyArrays(benchmark::State& state) {
  Host();
  cinema::PolygonHostObject* p = Grid(state.range(0));
  for (auto _ : state) {
    std::vector<maxon::HVec3> points(p->GetPointsR(), p->GetPointsR() + p->GetPointCount());
    std::vector<cinema::HostPolygon> polys(p->GetPolygonsR(),
                                           p->GetPolygonsR() + p->GetPolygonCount());
    std::int32_t ngons = 0;
    // The map is handed over to the caller, so it is copied first and then released in each
    // iteration.
    std::int32_t* tm = p->GetPolygonTranslationMap(&ngons);
    std::vector<int> map(tm, tm + p->GetPolygonCount());
    cinema::FreeTranslationMap(tm);
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(polys.data());
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["per_polygon"] = PerItem(static_cast<double>(p->GetPolygonCount()));
  Free(p);
}

void ReadSelection(benchmark::State& state) {
  Host();
  cinema::PolygonHostObject* p = Grid(state.range(0));
  const std::int32_t mode = static_cast<std::int32_t>(state.range(1));
  std::unique_ptr<cinema::C4dNurbs> m(cinema::C4dNurbs::FromObject(p, nullptr, true));
  // Built once ahead of the loop, so the timed part is the selection read alone.
  m->BuildPointTopology();
  cinema::HostSelection* sel = mode == 1   ? p->GetPolygonSelection()
                               : mode == 2 ? p->GetEdgeSelection()
                                           : p->GetPointSelection();
  // Edges are numbered four to a polygon, so 10000 polygons have 40000 edge codes, and every tenth
  // makes 4000 selected.
  const std::int32_t range = mode == 1   ? p->GetPolygonCount()
                             : mode == 2 ? 4 * p->GetPolygonCount()
                                         : p->GetPointCount();
  for (std::int32_t i = 0; i < range; i += 10) sel->Select(i);
  std::int32_t read = 0;
  for (auto _ : state) {
    std::unique_ptr<Cell> cell(cinema::C4dNurbs::ReadHostSelection(m.get(), p, mode));
    benchmark::DoNotOptimize(cell.get());
    // The counter shows 0 if the last read returned no cell, in which case the time per selected
    // item says little.
    read = cell != nullptr ? 1 : 0;
  }
  state.counters["cell"] = read;
  state.counters["per_selected"] = PerItem(range / 10.0);
  Free(p);
}

// --- write-back

// count islands of 5 to 64 corners, each a regular polygon in its own cell.
std::unique_ptr<Nurbs> Islands(std::int32_t count, std::int64_t* edges) {
  // edges adds up the sides of the k - 2 triangles that a polygon of k corners splits into: 9 for
  // 5 corners, 186 for 64.
  auto m = std::make_unique<Nurbs>();
  *edges = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t k = 5 + i % 60;
    // Circles of radius 1 on a spacing of 3 leave a gap of 1, so islands never touch. Rows hold
    // 1000: island 1001 is centred at (3, 3).
    const double cx = 3.0 * (i % 1000);
    const double cy = 3.0 * (i / 1000);
    ObjectArray<PntPos<double>> refs;
    refs.Reserve(k);
    for (std::int32_t j = 0; j < k; ++j) {
      const double a = 2 * M_PI * j / k;
      PntPos<double> r(cx + std::cos(a), cy + std::sin(a), 0);
      // Taken before the Add below, the count is the index the new point will get.
      r.index = m->points.GetCount();
      m->points.points.Add(Pnt<double>::New(r.pos.x, r.pos.y, 0), count);
      refs.Append(&r, 1);
    }
    auto* island = new PolygonIsland;
    island->InitFromPoints(m.get(), refs);
    m->elements.Add(island, count);
    *edges += 3 * (k - 2);
  }
  return m;
}

void WriteBack(benchmark::State& state) {
  Host();
  std::int64_t edges = 0;
  auto m = Islands(static_cast<std::int32_t>(state.range(0)), &edges);
  cinema::PolygonHostObject* target = cinema::AllocPolygonObject(0, 0);
  Heap heap;
  // The counted call is the first into the empty target. The timed calls then write into the same
  // target again.
  benchmark::DoNotOptimize(cinema::NurbsToPolygonObject(*m, 4, target));
  heap.Report(state);
  state.counters["ngons"] = target->GetNgonCount();
  for (auto _ : state) benchmark::DoNotOptimize(cinema::NurbsToPolygonObject(*m, 4, target));
  state.counters["per_edge"] = PerItem(static_cast<double>(edges));
  Free(target);
}

// The inner-edge pass alone over the triangulated groups (the polygons
// NurbsToPolygonObject writes), one std::unordered_map per group.
void InnerEdgesUnorderedMap(benchmark::State& state) {
  Host();
  std::int64_t edges = 0;
  auto m = Islands(static_cast<std::int32_t>(state.range(0)), &edges);
  TripleNurbs triple;
  // The triangulation and the copy into polys happen before the loop, leaving only the edge pass
  // in the timing.
  triple.ProcessObj(m.get());
  triple.Rebuild();
  std::vector<cinema::HostPolygon> polys;
  for (const Element* e : triple.elements) {
    PntTopo at;
    std::int32_t c[4] = {0, 0, 0, 0};
    const std::int32_t corners = e->GetTypeId() == kTypeQuad ? 4 : 3;
    for (std::int32_t k = 0; k < corners; ++k) {
      at.edgI = k;
      c[k] = e->GetPointIndex(at);
    }
    // A triangle repeats its last corner: 7, 8, 9 is stored as 7, 8, 9, 9, which the loop below
    // recognises by its equal last two corners.
    if (corners == 3) c[3] = c[2];
    polys.push_back({c[0], c[1], c[2], c[3]});
  }
  std::vector<std::int32_t> inner;
  std::int64_t joined = 0;
  for (auto _ : state) {
    joined = 0;
    for (const Interval& g : triple.polygons) {
      const std::int32_t first = g.first;
      const std::int32_t n = g.count;
      // A fresh map per group means an edge shared by two different groups is not taken for an
      // inner one.
      std::unordered_map<std::uint64_t, std::int32_t> seen;
      std::vector<std::uint8_t> marked(static_cast<std::size_t>(n), 0);
      inner.clear();
      for (std::int32_t q = first; q < first + n; ++q) {
        const cinema::HostPolygon& poly = polys[static_cast<std::size_t>(q)];
        const std::int32_t c[4] = {poly.a, poly.b, poly.c, poly.d};
        for (std::int32_t s = 0; s < 4; ++s) {
          // On a triangle this side has no length. Side 3 still runs, from the repeated corner
          // back to the first, and closes the outline.
          if (s == 2 && c[2] == c[3]) continue;
          const auto u = static_cast<std::uint32_t>(c[s]);
          const auto v = static_cast<std::uint32_t>(c[(s + 1) & 3]);
          // The smaller index goes into the high half, so neighbours that run along an edge in
          // opposite directions, 3 to 7 and 7 to 3, get the same key.
          const std::uint64_t key = (std::uint64_t{std::min(u, v)} << 32) | std::max(u, v);
          // emplace keeps the entry already there, so a repeated edge finds the code of its first
          // side. Polygon 10, side 2 has code 42, and 42 / 4 gives the polygon back.
          auto [it, fresh] = seen.emplace(key, 4 * q + s);
          if (fresh) continue;
          inner.push_back(4 * q + s);
          inner.push_back(it->second);
          marked[static_cast<std::size_t>(q - first)] = 1;
          marked[static_cast<std::size_t>(it->second / 4 - first)] = 1;
        }
      }
      // Each match adds two codes: three triangles in a strip share 2 edges and add 4.
      joined += static_cast<std::int64_t>(inner.size());
    }
    benchmark::DoNotOptimize(joined);
  }
  state.counters["inner_codes"] = static_cast<double>(joined);
  state.counters["per_edge"] = PerItem(static_cast<double>(edges));
}

// --- spline output

std::unique_ptr<Nurbs> Cubics(std::int32_t count) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < count; ++i) {
    DynamicArray<Vec3<double>> four;
    // The offset gives every curve the same shape in its own place. Curve 0 has the points (0, 0,
    // 0), (1, 2, 0), (2, 2, 1) and (3, 0, 0), which do not lie in one plane.
    const double y = i;
    for (const Vec3<double>& v : {Vec3<double>{0, y, 0}, {1, y + 2, 0}, {2, y + 2, 1}, {3, y, 0}})
      four.Add(v);
    Container<Seg3<double>> segs;
    segs.Append(NSeg3<double>::FromPoints(four, nullptr, 3, false));
    m->elements.Append(new NurbsCurve(m.get(), segs, false));
  }
  return m;
}

void SplineOutput(benchmark::State& state) {
  Host();
  auto m = Cubics(static_cast<std::int32_t>(state.range(0)));
  // A discarded first call, so that the counts below are those of a repeated one.
  Free(cinema::NurbsToSplineObject(*m, 512));
  Heap heap;
  cinema::SplineHostObject* second = cinema::NurbsToSplineObject(*m, 512);
  heap.Report(state);
  const std::int32_t samples = second->GetPointCount();
  state.counters["points"] = samples;
  Free(second);
  // What the host itself takes for a spline of that size, made and freed.
  Heap host;
  Free(cinema::AllocSplineObject(samples, 0));
  // Written out here because Report would overwrite the product's own "heap" and "news" counters.
  state.counters["host_heap"] = static_cast<double>(AllocCalls() - host.c);
  state.counters["host_news"] = static_cast<double>(OperatorNewCalls() - host.news);
  for (auto _ : state) Free(cinema::NurbsToSplineObject(*m, 512));
  state.counters["per_sample"] = PerItem(samples);
}

void SplineTessellate(benchmark::State& state) {
  auto m = Cubics(static_cast<std::int32_t>(state.range(0)));
  std::size_t samples = 0;
  for (auto _ : state) {
    std::vector<Vec3<double>> out;
    DynamicArray<Vec3<double>> part;
    for (const Element* e : m->elements) {
      // part is shared by the curves of one iteration and emptied for each, while out starts empty
      // every iteration, so its growth is timed too.
      part.Clear();
      e->GetEdgeSeg(EdgTopo{0, 0, 0})->Tessellate(part, 512, false);
      out.insert(out.end(), part.begin(), part.end());
    }
    samples = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_sample"] = PerItem(static_cast<double>(samples));
}

}  // namespace

BENCHMARK(FromObject)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyArrays)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSelection)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBack)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(InnerEdgesUnorderedMap)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SplineOutput)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplineTessellate)->Arg(1000)->Unit(benchmark::kMillisecond);
