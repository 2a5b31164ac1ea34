// Freezing throughput against plain code in the same run.
//
// Mesh: quads and triangles over a shared point grid with UV entries of one
// map on every point, frozen in mode 1 at "Div" 8 (every face carried over
// and re-indexed into the result) against a plain re-index with std::vector:
// the corner index arrays copied, every source index mapped through a
// std::vector<int> filled on first use, positions and UV pairs copied. Both
// must give the same points, corners and UV pairs.
//
// Discs: faces bounded by one periodic cubic, frozen at "Div" 8 and 64
// into islands, against plain sampling of the same parameters into a
// std::vector; both must give the same positions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../../tests/element/QuadFixture.h"
#include "../../tests/model/FreezeFixture.h"
#include "element/PolygonIsland.h"
#include "model/FreezeNurbs.h"

namespace {

using V3 = Vec3<double>;

std::unique_ptr<Nurbs> Mesh(std::int32_t faces) {
  std::int32_t side = 2;
  while ((side - 1) * (side - 1) < faces) ++side;
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < side * side; ++i) {
    Pnt<double> p = Pnt<double>::New(i % side, i / side, (i * 7) % 5 * 0.1);
    p.firstUv = m->points.uvs.GetCount();
    p.uvCount = 1;
    m->points.uvs.Add(PntUv<double>{0, (i % side) * 0.01, (i / side) * 0.01});
    m->points.points.Add(p);
  }
  for (std::int32_t c = 0; c < faces; ++c) {
    const std::int32_t x = c % (side - 1), y = c / (side - 1);
    const std::int32_t a = y * side + x;
    if (c % 2 == 0) {
      m->elements.Append(new Quad(m.get(), trifix::At(*m, a), trifix::At(*m, a + 1),
                                  trifix::At(*m, a + side + 1), trifix::At(*m, a + side)));
    } else {
      m->elements.Append(new Triangle(m.get(), trifix::At(*m, a), trifix::At(*m, a + 1),
                                      trifix::At(*m, a + side + 1)));
    }
  }
  for (std::int32_t i = 0; i < m->elements.GetCount(); ++i) m->elements[i]->srcI = i;
  m->uvMapNames.Append(new DynamicString<char>("uv"));
  return m;
}

// The plain mesh: corner indices (-1 past a triangle's third), positions,
// one UV pair per point.
struct Plain {
  std::vector<std::int32_t> corners;
  std::vector<V3> positions;
  std::vector<double> uvs;
};

Plain ToPlain(const Nurbs& m) {
  Plain p;
  for (const Element* e : m.elements) {
    const std::int32_t n = e->GetTypeId() == kTypeQuad ? 4 : 3;
    PntTopo at;
    for (std::int32_t k = 0; k < 4; ++k) {
      p.corners.push_back(k < n ? e->GetPointIndex(at) : -1);
      if (k < n) e->NextPoint(at);
    }
  }
  for (const Pnt<double>& q : m.points.points) p.positions.push_back({q.x, q.y, q.z});
  for (const PntUv<double>& u : m.points.uvs) {
    p.uvs.push_back(u.u);
    p.uvs.push_back(u.v);
  }
  return p;
}

void PlainReindex(Plain& out, const Plain& in, std::vector<int>& map) {
  map.assign(in.positions.size(), -1);
  out.corners = in.corners;
  out.positions.clear();
  out.uvs.clear();
  for (std::int32_t& c : out.corners) {
    if (c < 0) continue;
    if (map[c] < 0) {
      map[c] = static_cast<int>(out.positions.size());
      out.positions.push_back(in.positions[c]);
      out.uvs.push_back(in.uvs[2 * c]);
      out.uvs.push_back(in.uvs[2 * c + 1]);
    }
    c = map[c];
  }
}

struct Freeze {
  FreezeOpt opt;
  FreezeNurbs freeze;
  Freeze(Nurbs& source, std::int32_t div) {
    opt.SetMode(1);
    opt.SetDiv(div);
    freeze.ProcessObj(&source);
    freeze.ProcessObj(&opt);
    freeze.Rebuild();
  }
};

bool SameMesh(benchmark::State& state, Nurbs& source) {
  Freeze f(source, 8);
  Plain plain;
  std::vector<int> map;
  PlainReindex(plain, ToPlain(source), map);
  const Plain frozen = ToPlain(f.freeze);
  if (frozen.corners != plain.corners || frozen.positions != plain.positions ||
      frozen.uvs != plain.uvs) {
    state.SkipWithError("the frozen mesh differs from the plain re-index");
    return false;
  }
  return true;
}

void Faces(benchmark::State& state, std::int32_t n) {
  state.counters["faces/s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void FreezeMesh(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Mesh(n);
  if (!SameMesh(state, *m)) return;
  for (auto _ : state) {
    Freeze f(*m, 8);
    benchmark::DoNotOptimize(f.freeze.points.GetCount());
  }
  Faces(state, n);
}

void PlainReindexBaseline(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Mesh(n);
  if (!SameMesh(state, *m)) return;
  const Plain in = ToPlain(*m);
  std::vector<int> map;
  for (auto _ : state) {
    Plain out;
    PlainReindex(out, in, map);
    benchmark::DoNotOptimize(out.positions.data());
  }
  Faces(state, n);
}

// Discs of radius 1 spaced along x, each bounded by one periodic cubic.
std::unique_ptr<Nurbs> Discs(std::int32_t count) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t d = 0; d < count; ++d) {
    const std::int32_t p0 = m->points.GetCount();
    const double cx = 3.0 * d;
    for (const V3& q : {V3{cx + 1, 0, 0}, V3{cx, 1, 0}, V3{cx - 1, 0, 0}, V3{cx, -1, 0}})
      m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
    m->elements.Append(
        freezefix::Face(*m, {curvefix::PeriodicCubic(*m, {p0, p0 + 1, p0 + 2, p0 + 3})}));
  }
  return m;
}

void PlainSample(std::vector<V3>& out, const Nurbs& m, std::int32_t div, DynamicArray<double>& t) {
  out.clear();
  for (const Element* e : m.elements) {
    const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{-1, 0, 0});
    s->GetKnots()->SpanSamples(t, div, true, 0);
    for (std::int32_t j = 0; j + 1 < t.GetCount(); ++j) {
      V3 p;
      s->PointAt(p, t[j]);
      out.push_back(p);
    }
  }
}

bool SameDiscs(benchmark::State& state, Nurbs& source, std::int32_t div) {
  Freeze f(source, div);
  std::vector<V3> plain;
  DynamicArray<double> t;
  PlainSample(plain, source, div, t);
  std::vector<V3> frozen;
  for (const Element* e : f.freeze.elements)
    for (const PntPos<double>& r : static_cast<const PolygonIsland*>(e)->refs)
      frozen.push_back(r.Pos());
  if (frozen != plain) {
    state.SkipWithError("the frozen islands differ from the plain samples");
    return false;
  }
  return true;
}

void IslandPoints(benchmark::State& state, std::int32_t discs, std::int32_t div) {
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(discs) * 4 * div,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void FreezeDiscs(benchmark::State& state) {
  const auto div = static_cast<std::int32_t>(state.range(0));
  auto m = Discs(1000);
  if (!SameDiscs(state, *m, div)) return;
  for (auto _ : state) {
    Freeze f(*m, div);
    benchmark::DoNotOptimize(f.freeze.points.GetCount());
  }
  IslandPoints(state, 1000, div);
}

void PlainSampleBaseline(benchmark::State& state) {
  const auto div = static_cast<std::int32_t>(state.range(0));
  auto m = Discs(1000);
  if (!SameDiscs(state, *m, div)) return;
  std::vector<V3> out;
  DynamicArray<double> t;
  for (auto _ : state) {
    PlainSample(out, *m, div, t);
    benchmark::DoNotOptimize(out.data());
  }
  IslandPoints(state, 1000, div);
}

}  // namespace

BENCHMARK(FreezeMesh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReindexBaseline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FreezeDiscs)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSampleBaseline)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
