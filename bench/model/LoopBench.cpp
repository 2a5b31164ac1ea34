// Loop tracing against a plain half-edge walk in the same run.
//
// A grid of side x side unit cells: one single-line curve per cell side
// ((side + 1)^2 points, 2 side (side + 1) lines), once exact and once with
// the inner points moved by up to 0.3 with a fixed seed (every cell stays a
// convex quadrilateral). The incidence table is built outside the timing;
// each iteration runs the graph, the walk (spikes dropped) and the
// classification on a fresh loop set (WalkGrid: without the
// classification, which the baseline does not do).
//
// Baseline: half-edges in std::vectors, the outgoing ones of every point
// sorted by std::atan2 with std::sort, next = the cyclic predecessor of the
// twin at its end point. Both must find the same loops (side^2 faces and the
// rim) with the same multiset of lengths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "../../tests/element/CurveFixture.h"
#include "geom/CSys.h"
#include "model/FSurLoops.h"

namespace {

std::unique_ptr<Nurbs> Grid(std::int32_t side, bool jitter) {
  auto m = std::make_unique<Nurbs>();
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> shift(-0.3, 0.3);
  const std::int32_t n = side + 1;
  for (std::int32_t j = 0; j < n; ++j)
    for (std::int32_t i = 0; i < n; ++i) {
      double x = i, y = j;
      if (jitter && i > 0 && j > 0 && i < side && j < side) {
        x += shift(rng);
        y += shift(rng);
      }
      m->points.points.Add(Pnt<double>::New(x, y, 0));
    }
  const auto line = [&m](std::int32_t a, std::int32_t b) {
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, a, b)}, false).release());
  };
  for (std::int32_t j = 0; j < n; ++j)
    for (std::int32_t i = 0; i < n; ++i) {
      if (i < side) line(j * n + i, j * n + i + 1);
      if (j < side) line(j * n + i, (j + 1) * n + i);
    }
  m->BuildPointTopology();
  return m;
}

// The plain graph: point coordinates and line end points.
struct Plain {
  std::vector<double> x, y;
  std::vector<std::int32_t> from, to;
};

Plain ToPlain(const Nurbs& m) {
  Plain p;
  for (const Pnt<double>& q : m.points.points) {
    p.x.push_back(q.x);
    p.y.push_back(q.y);
  }
  for (const Element* e : m.elements) {
    const Seg3<double>* s = e->GetEdgeSeg(EdgTopo{0, 0, 0});
    p.from.push_back(s->GetPointIndex(0));
    p.to.push_back(s->GetPointIndex(s->GetPointCount() - 1));
  }
  return p;
}

// Face lengths of the half-edge walk, sorted.
std::vector<std::int32_t> HalfEdgeLoops(const Plain& g) {
  const std::size_t lines = g.from.size();
  const std::size_t points = g.x.size();
  // Half-edge 2k runs from[k] -> to[k], 2k + 1 back; twin = h ^ 1.
  std::vector<std::int32_t> tail(2 * lines), head(2 * lines);
  for (std::size_t k = 0; k < lines; ++k) {
    tail[2 * k] = head[2 * k + 1] = g.from[k];
    head[2 * k] = tail[2 * k + 1] = g.to[k];
  }
  std::vector<std::vector<std::int32_t>> out(points);
  for (std::size_t h = 0; h < 2 * lines; ++h) out[tail[h]].push_back(static_cast<std::int32_t>(h));
  std::vector<double> angle(2 * lines);
  for (std::size_t h = 0; h < 2 * lines; ++h)
    angle[h] = std::atan2(g.y[head[h]] - g.y[tail[h]], g.x[head[h]] - g.x[tail[h]]);
  std::vector<std::int32_t> slot(2 * lines);
  for (std::vector<std::int32_t>& list : out) {
    std::sort(list.begin(), list.end(),
              [&angle](std::int32_t a, std::int32_t b) { return angle[a] < angle[b]; });
    for (std::size_t i = 0; i < list.size(); ++i) slot[list[i]] = static_cast<std::int32_t>(i);
  }
  std::vector<char> seen(2 * lines, 0);
  std::vector<std::int32_t> lengths;
  for (std::size_t start = 0; start < 2 * lines; ++start) {
    if (seen[start]) continue;
    std::int32_t len = 0;
    std::int32_t h = static_cast<std::int32_t>(start);
    while (!seen[h]) {
      seen[h] = 1;
      ++len;
      const std::vector<std::int32_t>& at = out[head[h]];
      const std::int32_t n = static_cast<std::int32_t>(at.size());
      h = at[(slot[h ^ 1] - 1 + n) % n];
    }
    lengths.push_back(len);
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

const CSys<double> kWorld;

using Set = FSurLoops<CSys<double>>;

void RunLoops(Set& set) {
  set.BuildGraph();
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();
}

bool SameLoops(benchmark::State& state, Nurbs& m, std::int32_t side) {
  Set set(&m, nullptr, &kWorld);
  RunLoops(set);
  std::vector<std::int32_t> ours;
  for (const Loop* l : set.loops) ours.push_back(l->branches.GetCount());
  std::sort(ours.begin(), ours.end());
  const std::vector<std::int32_t> plain = HalfEdgeLoops(ToPlain(m));
  if (ours != plain || static_cast<std::int64_t>(ours.size()) != std::int64_t{side} * side + 1 ||
      set.counterClockwise.GetCount() != side * side) {
    state.SkipWithError("the loop set differs from the half-edge walk");
    return false;
  }
  return true;
}

void PerSegment(benchmark::State& state, std::int32_t side) {
  const double segments = 2.0 * side * (side + 1);
  state.counters["segments"] = segments;
  state.counters["s/segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TraceGrid(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  auto m = Grid(side, state.range(1) != 0);
  if (!SameLoops(state, *m, side)) return;
  for (auto _ : state) {
    Set set(m.get(), nullptr, &kWorld);
    RunLoops(set);
    benchmark::DoNotOptimize(set.loops.GetCount());
  }
  PerSegment(state, side);
}

// The graph and the walk alone, as much as the baseline does.
void WalkGrid(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  auto m = Grid(side, state.range(1) != 0);
  if (!SameLoops(state, *m, side)) return;
  for (auto _ : state) {
    Set set(m.get(), nullptr, &kWorld);
    set.BuildGraph();
    set.TraceLoops(kTraceDropSpikes);
    benchmark::DoNotOptimize(set.loops.GetCount());
  }
  PerSegment(state, side);
}

void HalfEdgeBaseline(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  auto m = Grid(side, state.range(1) != 0);
  if (!SameLoops(state, *m, side)) return;
  const Plain g = ToPlain(*m);
  for (auto _ : state) {
    std::vector<std::int32_t> lengths = HalfEdgeLoops(g);
    benchmark::DoNotOptimize(lengths.data());
  }
  PerSegment(state, side);
}

// 1,012, 9,940 and 99,904 segments, exact and jittered.
void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t jitter : {0, 1})
    for (std::int64_t side : {22, 70, 223}) b->Args({side, jitter});
  b->ArgNames({"side", "jitter"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(TraceGrid)->Apply(Sizes);
BENCHMARK(WalkGrid)->Apply(Sizes);
BENCHMARK(HalfEdgeBaseline)->Apply(Sizes);
