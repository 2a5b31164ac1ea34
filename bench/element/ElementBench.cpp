// Curve picking and polyline output against plain loops in the same run.
//
// Pick: a row of cubic segments, the cursor over the middle one, in the top
// view (1) and in perspective (6), with the segments' range trees built
// before the loop (warm) or dropped every call (cold, Update). The baseline
// projects the curve-detail samples of every span with ProjectToScreen and
// keeps the nearest within the radius; both must name the same segment.
//
// Polyline: CountPolyline and AppendPolyline of a chain of half lines, half
// cubics at 8 steps into lists reserved from the count, against the same
// samples evaluated and pushed into reserved std::vectors; both must give
// the same floats. Allocations per call are counted on the C heap
// (AllocCalls) and through operator new: the append must make none.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../../tests/geom/RecordingVpt.h"
#include "../../tests/support/SceneFakes.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"

namespace {

constexpr int kSteps = 8;
constexpr double kRadius = 0.05;

// Segment i: a cubic Bezier from x = i to x = i + 1 in the xz plane (the top
// view's screen), bulging up and down in turn; lines where every other
// segment is asked to be one. Points are free: the benchmarks need no model.
std::unique_ptr<NurbsCurve> Row(int n, bool halfLines) {
  Container<Seg3<double>> segs;
  for (int i = 0; i < n; ++i) {
    const double x = i, h = (i % 2 == 0 ? 0.3 : -0.3);
    if (halfLines && i % 2 == 1) {
      segs.Add(new LSeg3<double>({x, 0, 0}, {x + 1, 0, 0}), n);
      continue;
    }
    auto* b = new BSeg3<double>();
    b->SetPointCount(4);
    const Vec3<double> p[4] = {{x, 0, 0}, {x + 0.3, 0, h}, {x + 0.7, 0, h}, {x + 1, 0, 0}};
    for (int k = 0; k < 4; ++k) b->points[k].SetFree(p[k]);
    b->knots.Init(3, false, 4);
    b->UpdateBounds();
    segs.Add(b, n);
  }
  return std::make_unique<NurbsCurve>(nullptr, segs, false);
}

// The cursor over the middle of segment n / 2, in the top view or seen in
// perspective from above.
struct View {
  RecordingVpt vpt;
  FakeEvent event;
  View(int n, int viewType) {
    const double x = n / 2 + 0.5, z = 0.225 * (n / 2 % 2 == 0 ? 1 : -1);
    vpt.viewType = viewType;
    vpt.viewPlane = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
    event.viewport = &vpt;
    event.viewType = viewType;
    event.planePos = {x, z + 0.01};
    event.eye = {x, 40, z};
    event.ray = {{x, viewType == 6 ? 0.0 : 50.0, z + 0.01}, {0, -1, 0}};
  }
};

// The segment of the nearest record, -1 for none.
int NearestSegment(const Container<EventPick>& picks) {
  int seg = -1;
  double best = DBL_MAX;
  for (const EventPick* p : picks)
    if (p->scrDist < best && p->GetGeomPick() != nullptr) {
      best = p->scrDist;
      seg = p->GetGeomPick()->GetEdgeIndex();
    }
  return seg;
}

int PickOnce(const NurbsCurve& c, const View& v, Container<EventPick>& picks) {
  picks.Clear();
  std::uint32_t kinds = kPickCurEdge;
  c.Pick(picks, v.event, &kinds, 0, kRadius);
  return NearestSegment(picks);
}

// The plain search: curve-detail samples per span, projected, nearest kept.
int SampleSearch(const NurbsCurve& c, const View& v) {
  int seg = -1;
  double best = DBL_MAX;
  const int steps = v.vpt.GetCurveSteps();
  for (int i = 0; i < c.GetSegmentCount(); ++i) {
    const Seg3<double>* s = c.segments[i];
    const double t0 = s->StartParam(), t1 = s->EndParam();
    for (int k = 0; k <= steps; ++k) {
      Vec3<double> p{0, 0, 0};
      s->PointAt(p, t0 + (t1 - t0) * k / steps);
      Vec2<double> screen{0, 0};
      ProjectToScreen(v.event, screen, p);
      const double d = Length(screen - v.event.GetPlanePos());
      if (d <= kRadius && d < best) best = d, seg = i;
    }
  }
  return seg;
}

void CurvePick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int viewType = static_cast<int>(state.range(1));
  const bool cold = state.range(2) != 0;
  auto c = Row(n, false);
  const View v(n, viewType);
  Container<EventPick> picks;
  // Builds the range trees of the warm runs.
  const int found = PickOnce(*c, v, picks);
  if (found != n / 2 || SampleSearch(*c, v) != found) {
    state.SkipWithError("pick and sample search disagree");
    return;
  }
  for (auto _ : state) {
    if (cold) c->Update();
    benchmark::DoNotOptimize(PickOnce(*c, v, picks));
  }
  state.counters["segments"] = n;
}

void SampleBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto c = Row(n, false);
  const View v(n, static_cast<int>(state.range(1)));
  if (SampleSearch(*c, v) != n / 2) {
    state.SkipWithError("sample search misses the segment");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SampleSearch(*c, v));
  state.counters["segments"] = n;
}

// Allocations per call of f over a few calls outside the timed loop (the
// benchmark library allocates now and then inside it), and the points per
// call as a rate.
template <class F>
void ReportAllocs(benchmark::State& state, std::int64_t points, F f) {
  constexpr int kCalls = 4;
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  for (int i = 0; i < kCalls; ++i) f();
  // Both read before the counters map makes its entries.
  const auto taken = static_cast<double>(AllocCalls() - mallocs);
  const auto made = static_cast<double>(OperatorNewCalls() - news);
  state.counters["malloc/call"] = taken / kCalls;
  state.counters["new/call"] = made / kCalls;
  state.counters["pt"] = benchmark::Counter(
      static_cast<double>(points),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr int kChain = 10000;

struct Lists {
  DynamicArray<Vec3<float>> points;
  DynamicArray<std::int32_t> pairs;
};

// Counted, reserved (exactly) and appended.
void CountAndAppend(const NurbsCurve& c, Lists& out) {
  std::int32_t np = 0, nq = 0;
  c.CountPolyline(np, nq, kSteps);
  out.points.SetCount(np), out.points.SetCount(0);
  out.pairs.SetCount(nq), out.pairs.SetCount(0);
  c.AppendPolyline(out.points, out.pairs, kSteps);
}

// The baseline: the same samples, pushed into reserved vectors.
struct Plain {
  std::vector<std::vector<double>> params;  // per segment; empty for a line
  std::vector<float> points;
  std::vector<std::int32_t> pairs;

  explicit Plain(const NurbsCurve& c) {
    DynamicArray<double> samples;
    for (const Seg3<double>* s : c.segments) {
      params.emplace_back();
      if (s->GetPointCount() == 2) continue;
      s->GetKnots()->SpanSamples(samples, kSteps, false, 1);
      params.back().assign(samples.begin(), samples.end());
    }
  }
  void Run(const NurbsCurve& c) {
    std::size_t np = 1, nq = 0;
    for (const auto& p : params) np += p.empty() ? 1 : p.size();
    nq = 2 * (np - 1);
    points.clear(), pairs.clear();
    points.reserve(3 * np), pairs.reserve(nq);
    auto push = [&](const Vec3<double>& p) {
      const auto i = static_cast<std::int32_t>(points.size() / 3);
      points.push_back(static_cast<float>(p.x));
      points.push_back(static_cast<float>(p.y));
      points.push_back(static_cast<float>(p.z));
      pairs.push_back(i);
      pairs.push_back(i + 1);
    };
    Vec3<double> p{0, 0, 0};
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Seg3<double>* s = c.segments[static_cast<std::int32_t>(i)];
      if (params[i].empty()) {
        s->GetControlPoint(p, 0);
        push(p);
        continue;
      }
      for (double t : params[i]) push(*s->PointAt(p, t));
    }
    const Seg3<double>* last = c.segments[c.GetSegmentCount() - 1];
    last->GetControlPoint(p, last->GetPointCount() - 1);
    points.push_back(static_cast<float>(p.x));
    points.push_back(static_cast<float>(p.y));
    points.push_back(static_cast<float>(p.z));
  }
};

bool Same(const Lists& a, const Plain& b) {
  if (3 * static_cast<std::size_t>(a.points.GetCount()) != b.points.size()) return false;
  if (static_cast<std::size_t>(a.pairs.GetCount()) != b.pairs.size()) return false;
  for (std::int32_t i = 0; i < a.points.GetCount(); ++i)
    if (a.points[i].x != b.points[3 * i] || a.points[i].y != b.points[3 * i + 1] ||
        a.points[i].z != b.points[3 * i + 2])
      return false;
  for (std::int32_t i = 0; i < a.pairs.GetCount(); ++i)
    if (a.pairs[i] != b.pairs[i]) return false;
  return true;
}

void PolylineOutput(benchmark::State& state) {
  auto c = Row(kChain, true);
  Lists out;
  Plain plain(*c);
  plain.Run(*c);
  // The first call also sizes the thread's sample scratch.
  CountAndAppend(*c, out);
  if (!Same(out, plain)) {
    state.SkipWithError("polyline differs from the plain one");
    return;
  }
  // The two reservations are the caller's; the count and append make none.
  auto once = [&] {
    std::int32_t np = 0, nq = 0;
    c->CountPolyline(np, nq, kSteps);
    out.points.SetCount(0), out.pairs.SetCount(0);
    c->AppendPolyline(out.points, out.pairs, kSteps);
    benchmark::DoNotOptimize(out.points.GetItems());
  };
  for (auto _ : state) once();
  ReportAllocs(state, out.points.GetCount(), once);
}

void PolylinePlain(benchmark::State& state) {
  auto c = Row(kChain, true);
  Plain plain(*c);
  auto once = [&] {
    plain.Run(*c);
    benchmark::DoNotOptimize(plain.points.data());
  };
  for (auto _ : state) once();
  ReportAllocs(state, static_cast<std::int64_t>(plain.points.size() / 3), once);
}

// Allocations of the whole output path, reservations included: exactly the
// two lists' storage.
void PolylineWithReserve(benchmark::State& state) {
  auto c = Row(kChain, true);
  Lists warm;
  CountAndAppend(*c, warm);
  auto once = [&] {
    Lists out;
    CountAndAppend(*c, out);
    benchmark::DoNotOptimize(out.points.GetItems());
  };
  for (auto _ : state) once();
  ReportAllocs(state, warm.points.GetCount(), once);
}

void PickArgs(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000})
    for (int view : {1, 6})
      for (int cold : {0, 1}) b->Args({n, view, cold});
}
void BaselineArgs(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000})
    for (int view : {1, 6}) b->Args({n, view});
}

}  // namespace

BENCHMARK(CurvePick)->Apply(PickArgs)->ArgNames({"segs", "view", "cold"});
BENCHMARK(SampleBaseline)->Apply(BaselineArgs)->ArgNames({"segs", "view"});
BENCHMARK(PolylineOutput);
BENCHMARK(PolylinePlain);
BENCHMARK(PolylineWithReserve);
