// The curve offset operation (create, bind, one rebuild) against plain
// peers in the same run: Clipper's mitred polygon offset for closed
// polygons and sampled cubic loops, and a sample-and-shift of the cubic
// spans (no trimming). Inputs are built outside the timing, and before
// timing both sides must agree: polygons in area (relative 1e-6) and in
// vertex count, cubic loops in area within the sampling's error. Clipper
// joins a concave corner through a spike that its union cuts off; on its
// integer grid (here 1e-9 units) a few of those keep an extra vertex, so on
// 10^4 corners the counts agree within 0.1 %.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ClipperPath.h"
#include "Outlines.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetCurNurbs.h"

namespace opsbench {

namespace {

constexpr double kClipperScale = 1e9;

ClipperLib::Path ToClipper(const std::vector<V3>& outline) {
  return ToClipperPath(outline, kClipperScale);
}

ClipperLib::Paths ClipperMitre(const ClipperLib::Path& path, double d) {
  ClipperLib::ClipperOffset co;
  // Far above any corner here: no corner is squared.
  co.MiterLimit = 1e6;
  co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kClipperScale);
  return out;
}

struct Shape {
  std::size_t vertices = 0;
  double area = 0;
};

Shape ClipperShape(const ClipperLib::Paths& paths) {
  Shape s;
  for (const ClipperLib::Path& p : paths) {
    s.vertices += p.size();
    s.area += ClipperLib::Area(p) / (kClipperScale * kClipperScale);
  }
  return s;
}

// Vertex count (segment starts) and area of the result's curves, sampled
// per segment (a line is its start point).
Shape OurShape(const Nurbs& result, int perCurvedSeg) {
  Shape s;
  for (const Element* e : result.elements) {
    std::vector<V3> poly;
    for (const Seg3<double>* seg : static_cast<const BaseCurve*>(e)->GetSegments()) {
      const int n = seg->GetPointCount() == 2 ? 1 : perCurvedSeg;
      for (int k = 0; k < n; ++k) {
        V3 q{0, 0, 0};
        seg->PointAt(q, seg->StartParam() + (seg->EndParam() - seg->StartParam()) * k / n);
        poly.push_back(q);
      }
      s.vertices += 1;
    }
    s.area += opsfix::PolygonArea(poly);
  }
  return s;
}

struct Prepared {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel;
  OffsetOpt opt;
};

std::unique_ptr<Prepared> Prepare(std::unique_ptr<Nurbs> model, double d, std::int32_t refine,
                                  std::int32_t type) {
  auto p = std::make_unique<Prepared>();
  p->model = std::move(model);
  p->sel = opsfix::EdgeSelection(*p->model, opsfix::ElementEdges(*p->model, 0), d);
  p->opt.SetInt(OffsetOpt::kAxis, 5);
  p->opt.SetInt(OffsetOpt::kRefine, refine);
  p->opt.SetInt(OffsetOpt::kRefineType, type);
  return p;
}

// ---- 1. closed polygons: the lobed outline of n corners, outwards (d > 0)
// and inwards.

std::unique_ptr<Nurbs> PolygonModel(int n) {
  auto m = std::make_unique<Nurbs>();
  opsfix::AddPolygon(*m, Blob(n));
  return m;
}

void PolygonOffsetOurs(benchmark::State& state, double d) {
  const int n = static_cast<int>(state.range(0));
  auto p = Prepare(PolygonModel(n), d, 0, 2);
  {
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    const Shape ours = OurShape(*op, 1);
    const Shape theirs = ClipperShape(ClipperMitre(ToClipper(Blob(n)), d));
    const double extra =
        std::fabs(static_cast<double>(theirs.vertices) - static_cast<double>(ours.vertices));
    if (extra > 1e-3 * static_cast<double>(ours.vertices) ||
        !(std::fabs(std::fabs(ours.area) - std::fabs(theirs.area)) <=
          1e-6 * std::fabs(theirs.area))) {
      std::fprintf(stderr, "vertices %zu / %zu, area %.9g / %.9g\n", ours.vertices, theirs.vertices,
                   ours.area, theirs.area);
      state.SkipWithError("the offset differs from Clipper's");
      return;
    }
    state.counters["vertices"] = static_cast<double>(ours.vertices);
  }
  for (auto _ : state) {
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["per_corner"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void PolygonOffsetClipper(benchmark::State& state, double d) {
  const ClipperLib::Path path = ToClipper(Blob(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ClipperLib::Paths out = ClipperMitre(path, d);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_corner"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(PolygonOffsetOurs, out, 1.0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PolygonOffsetClipper, out, 1.0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PolygonOffsetOurs, in, -1.0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PolygonOffsetClipper, in, -1.0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// ---- 2a. closed chains of n cubic spans of length about 1 whose bumps
// fold the inward offset.

constexpr double kPi = 3.14159265358979323846;
constexpr double kBump = 0.3;
constexpr double kInward = -0.4;

std::unique_ptr<Nurbs> CubicLoopModel(int n) {
  auto m = std::make_unique<Nurbs>();
  opsfix::BumpyCubicLoop(*m, n, n / (2 * kPi), kBump);
  return m;
}

// The spans' control points, four per span, from the model.
std::vector<std::array<V3, 4>> Spans(const Nurbs& m) {
  std::vector<std::array<V3, 4>> out;
  for (const Seg3<double>* s : static_cast<const BaseCurve*>(m.elements[0])->GetSegments()) {
    std::array<V3, 4> span;
    for (int k = 0; k < 4; ++k) span[k] = s->GetPoint(k)->Pos();
    out.push_back(span);
  }
  return out;
}

// A Bezier span by de Boor (de Casteljau on its clamped knots) and its
// derivative.
V3 DeBoor(const std::array<V3, 4>& c, double t, V3* tangent) {
  V3 a[4] = {c[0], c[1], c[2], c[3]};
  for (int r = 1; r < 4; ++r) {
    if (r == 3 && tangent != nullptr) *tangent = (a[1] - a[0]) * 3.0;
    for (int i = 0; i < 4 - r; ++i) a[i] = a[i] * (1 - t) + a[i + 1] * t;
  }
  return a[0];
}

// The plain peer: every span sampled 8 times and moved along its left
// normal by d, into one vector.
void SampleAndShift(const std::vector<std::array<V3, 4>>& spans, double d, std::vector<V3>& out) {
  out.clear();
  for (const auto& span : spans) {
    for (int k = 0; k < 8; ++k) {
      V3 t{0, 0, 0};
      const V3 p = DeBoor(span, k / 8.0, &t);
      const double l = std::sqrt(t.x * t.x + t.y * t.y);
      out.push_back(l > 0 ? V3{p.x - d * t.y / l, p.y + d * t.x / l, 0} : p);
    }
  }
}

std::vector<V3> SampledPolygon(const std::vector<std::array<V3, 4>>& spans, int perSpan) {
  std::vector<V3> out;
  for (const auto& span : spans)
    for (int k = 0; k < perSpan; ++k)
      out.push_back(DeBoor(span, static_cast<double>(k) / perSpan, nullptr));
  return out;
}

void CubicLoopOurs(benchmark::State& state, std::int32_t refine) {
  const int n = static_cast<int>(state.range(0));
  auto p = Prepare(CubicLoopModel(n), kInward, refine, 4);
  {
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    const Shape ours = OurShape(*op, 16);
    const Shape theirs =
        ClipperShape(ClipperMitre(ToClipper(SampledPolygon(Spans(*p->model), 16)), kInward));
    // Sampling and folds at the joints: a few hundredths of a unit per span.
    if (!(std::fabs(std::fabs(ours.area) - std::fabs(theirs.area)) <= 0.05 * n)) {
      std::fprintf(stderr, "area %.9g / %.9g\n", ours.area, theirs.area);
      state.SkipWithError("the offset's area differs from the sampled peer's");
      return;
    }
    state.counters["segments"] = static_cast<double>(ours.vertices);
  }
  for (auto _ : state) {
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
}

void CubicLoopSampleShift(benchmark::State& state) {
  const auto model = CubicLoopModel(static_cast<int>(state.range(0)));
  const auto spans = Spans(*model);
  std::vector<V3> out;
  for (auto _ : state) {
    SampleAndShift(spans, kInward, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void CubicLoopClipper(benchmark::State& state) {
  const auto model = CubicLoopModel(static_cast<int>(state.range(0)));
  const ClipperLib::Path path = ToClipper(SampledPolygon(Spans(*model), 16));
  for (auto _ : state) {
    ClipperLib::Paths out = ClipperMitre(path, kInward);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK_CAPTURE(CubicLoopOurs, refine_off, 0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
// Ultra at 10^4 spans takes seconds an iteration: left out of CI's pass.
BENCHMARK_CAPTURE(CubicLoopOurs, ultra, 1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(CubicLoopSampleShift)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CubicLoopClipper)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- 2b. one open cubic segment of n control points on a wave; its fit
// is one dense n x n solve.

std::unique_ptr<Nurbs> LongCubicModel(int n) {
  auto m = std::make_unique<Nurbs>();
  std::vector<std::int32_t> ids;
  for (int i = 0; i < n; ++i)
    ids.push_back(opsfix::AddPoint(*m, {static_cast<double>(i), std::sin(i * 0.3), 0}));
  std::vector<double> knots = {0, 0, 0};
  for (int i = 0; i <= n - 3; ++i) knots.push_back(static_cast<double>(i) / (n - 3));
  knots.insert(knots.end(), {1, 1, 1});
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Spline(*m, 3, ids, knots));
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
  return m;
}

void LongCubicOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto p = Prepare(LongCubicModel(n), 0.1, 0, 2);
  {
    // The offset lies at 0.1 beside the source within the fit's error.
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    if (op->elements.GetCount() != 1) {
      state.SkipWithError("no offset");
      return;
    }
    const Seg3<double>& src =
        *static_cast<const BaseCurve*>(p->model->elements[0])->GetSegments()[0];
    std::vector<V3> dense;
    for (int k = 0; k <= 16 * n; ++k) {
      V3 q{0, 0, 0};
      src.PointAt(q, src.StartParam() + (src.EndParam() - src.StartParam()) * k / (16.0 * n));
      dense.push_back(q);
    }
    double worst = 0;
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(op->elements[0])->GetSegments()) {
      for (int k = 1; k < 2 * n; ++k) {
        V3 q{0, 0, 0};
        s->PointAt(q, s->StartParam() + (s->EndParam() - s->StartParam()) * k / (2.0 * n));
        double best = 1e300;
        for (const V3& r : dense) best = std::min(best, Length(q - r));
        worst = std::max(worst, std::fabs(best - 0.1));
      }
    }
    if (!(worst < 0.01)) {
      std::fprintf(stderr, "worst %.9g\n", worst);
      state.SkipWithError("the offset strays from the distance");
      return;
    }
  }
  for (auto _ : state) {
    auto op = opsfix::RunCurveOffset(*p->model, *p->sel, p->opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(LongCubicOurs)->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace opsbench
