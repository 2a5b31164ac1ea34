// The sweep of a rectangle (four lines) and a circle (four rational arcs)
// along closed ground-plane polylines and along open cubic rails, at
// "LoftDiv" 4 and automatic. One sweep is the frames, the sections, one
// ruled surface per profile edge and frame pair, and the caps.
//
// Counter: per_frame_edge, the time per frame and profile edge; the stated
// cost is one ruled surface per edge and frame, so it stays flat across the
// rail sizes. The peer in the same run evaluates the rail at the same
// parameters and writes one 4 x 2 control net per frame and edge into a
// std::vector; ours/plain is the ratio of the two per_frame_edge figures.
// heap_calls (C heap and operator new calls) and page_faults (minor faults)
// per sweep, the sweep's storage with it freed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/NewPntCnt.h"
#include "model/CircleCurve.h"
#include "model/RegisterModelClasses.h"
#include "objects/LoftSur.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/RegisterOptionsClasses.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"

namespace {

using V3 = Vec3<double>;

const bool kRegistered = RegisterCellClasses() && RegisterModelClasses() &&
                         RegisterOptionsClasses() && RegisterObjectsClasses();

const V3 kUp{0, 1, 0};
const V3 kSide{1, 0, 0};

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::int64_t HeapCalls() {
  return static_cast<std::int64_t>(AllocCalls()) + OperatorNewCalls();
}

std::int64_t MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Rail kinds: 0 a closed ground-plane polygon of n unit-ish legs, 1 an
// open clamped cubic of n knot spans winding up a helix.
std::unique_ptr<NurbsCurve> Rail(int kind, int n) {
  if (kind == 0) {
    const double r = n / (2 * std::numbers::pi);
    VectorArray<V3> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      pts.Add({r * std::cos(a), 0, r * std::sin(a)});
    }
    auto c = std::make_unique<NurbsCurve>();
    c->SetPolyline(pts, true);
    return c;
  }
  const int m = n + 3;
  auto* b = new BSeg3<double>();
  b->points.SetCount(m);
  for (int i = 0; i < m; ++i) {
    const double a = 0.7 * i;
    b->points[i].SetFree({5 * std::cos(a), 0.5 * i, 5 * std::sin(a)});
  }
  b->knots.Init(3, false, m);
  b->UpdateBounds();
  Container<Seg3<double>> segs;
  segs.Append(b);
  return std::make_unique<NurbsCurve>(nullptr, segs, false);
}

// Profiles: 0 a 2 x 1 rectangle, 1 the circle of radius 1.
std::unique_ptr<NurbsCurve> Profile(int kind) {
  if (kind == 1) return std::unique_ptr<NurbsCurve>(MakeCenteredCircleCurve(nullptr, 1, 0));
  VectorArray<V3> pts;
  for (const V3& p : {V3{-1, -0.5, 0}, V3{1, -0.5, 0}, V3{1, 0.5, 0}, V3{-1, 0.5, 0}}) pts.Add(p);
  auto c = std::make_unique<NurbsCurve>();
  c->SetPolyline(pts, true);
  return c;
}

// The sweep's own sample parameters, for the peer: each segment's start
// and end for a line, else its span samples.
std::vector<std::pair<const Seg3<double>*, double>> Samples(const NurbsCurve& rail, int div) {
  std::vector<std::pair<const Seg3<double>*, double>> out;
  DynamicArray<double> params;
  for (const Seg3<double>* s : rail.segments) {
    if (s->IsLine()) {
      out.emplace_back(s, s->StartParam());
      out.emplace_back(s, s->EndParam());
      continue;
    }
    s->GetKnots()->SpanSamples(params, LoftSur::SamplesPerSpan(*s, div), s->IsPeriodic(), 0);
    for (double t : params) out.emplace_back(s, t);
  }
  return out;
}

struct Setup {
  std::unique_ptr<NurbsCurve> rail, profile;
  LoftRailOpt railOpt;
  LoftShapeOpt shapeOpt;
  std::int32_t edges = 0;

  explicit Setup(const benchmark::State& state) {
    rail = Rail(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    profile = Profile(static_cast<int>(state.range(3)));
    railOpt.MemberValue<IntCell>(0)->Set(static_cast<std::int32_t>(state.range(2)));
    edges = profile->EdgeCount(0);
  }
};

void Sweep(benchmark::State& state) {
  Setup s(state);
  std::int32_t frames = 0;
  std::int64_t calls = 0, faults = 0;
  for (auto _ : state) {
    const std::int64_t callsBefore = HeapCalls(), faultsBefore = MinorFaults();
    {
      Nurbs target;
      NewPntCnt counter;
      LoftSur loft(*s.rail, s.railOpt, kUp, kSide);
      loft.SweepShape(&target, counter, *s.profile, s.shapeOpt);
      frames = loft.frames.GetCount();
      benchmark::DoNotOptimize(loft.surfaces.GetCount());
    }
    calls += HeapCalls() - callsBefore;
    faults += MinorFaults() - faultsBefore;
  }
  const auto perRun = [&state](std::int64_t total) {
    return static_cast<double>(total) / static_cast<double>(state.iterations());
  };
  state.counters["frames"] = frames;
  state.counters["heap_calls"] = perRun(calls);
  state.counters["page_faults"] = perRun(faults);
  state.counters["per_frame_edge"] = PerItem(static_cast<double>(frames) * s.edges);
}

void PlainLoop(benchmark::State& state) {
  Setup s(state);
  const auto samples = Samples(*s.rail, static_cast<std::int32_t>(state.range(2)));
  // Each profile edge's control points, up to four.
  std::vector<std::array<V3, 4>> edgePts;
  for (const Seg3<double>* e : s.profile->segments) {
    std::array<V3, 4> q{};
    for (int i = 0; i < e->GetPointCount() && i < 4; ++i) e->GetControlPoint(q[i], i);
    edgePts.push_back(q);
  }
  const bool closed = s.rail->IsClosed();
  const std::size_t frames = closed ? samples.size() - s.rail->segments.GetCount()
                                    : samples.size() - s.rail->segments.GetCount() + 1;
  for (auto _ : state) {
    std::vector<std::array<V3, 8>> nets;
    nets.reserve(frames * edgePts.size());
    V3 prevO{0, 0, 0}, prevX{0, 0, 0};
    bool first = true;
    for (const auto& [seg, t] : samples) {
      V3 o{0, 0, 0}, d{0, 0, 0};
      seg->PointAt(o, t);
      seg->TangentAt(d, t);
      const V3 x = Unit(Cross(d, kUp));
      if (!first)
        for (const auto& q : edgePts) {
          std::array<V3, 8> net;
          for (int i = 0; i < 4; ++i) {
            net[i] = prevO + prevX * q[i].x + kUp * q[i].y;
            net[4 + i] = o + x * q[i].x + kUp * q[i].y;
          }
          nets.push_back(net);
        }
      prevO = o, prevX = x, first = false;
    }
    benchmark::DoNotOptimize(nets.data());
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["per_frame_edge"] = PerItem(static_cast<double>(frames) * s.edges);
}

// {rail kind, size, LoftDiv, profile}.
void Args(benchmark::internal::Benchmark* b) {
  for (int profile : {0, 1}) {
    for (int n : {100, 1000, 10000}) b->Args({0, n, 4, profile});
    for (int div : {4, 0})
      for (int n : {100, 1000}) b->Args({1, n, div, profile});
  }
}

BENCHMARK(Sweep)->Apply(Args)->ArgNames({"rail", "n", "div", "profile"})->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Apply(Args)->ArgNames({"rail", "n", "div", "profile"})->Unit(benchmark::kMicrosecond);

}  // namespace
