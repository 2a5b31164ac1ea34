// The debug displays into a viewport that only counts its calls, each
// against a plain reference in the same run: source generation against the
// same random draws and segment evaluations into a std::vector; threshold
// test type 2 against the foot points of every source on every segment
// without culling; the curvature comb of each value type against as many
// third-order derivative evaluations. Each pair is checked to do the same
// work first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchHost.h"
#include "c4d/NurbsDebug.h"
#include "c4d/NurbsDebugCurvature.h"
#include "c4d/NurbsDebugTests.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/Approx.h"
#include "geom/GeomRandomState.h"
#include "geom/NSeg3.h"
#include "geom/SegQuery.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "support/NullViewport.h"
#include "support/NurbsDebugRig.h"

namespace {

using V3 = Vec3<double>;

class CountingViewport : public NullViewport {
 public:
  void DrawLine3D(const V3&, const V3&, int) override { ++calls; }
  void DrawLine2D(const V2&, const V2&, int) override { ++calls; }
  void DrawPoint3D(const V3&, int, int) override { ++calls; }
  void DrawText2D(const V2&, int, const char*, int, int) override { ++calls; }
  std::int64_t calls = 0;
};

using debugrig::StoreInt;

// A chain of n cubic segments along x with some height, in the XZ plane.
std::unique_ptr<Nurbs> CubicChain(int n) {
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i <= 3 * n; ++i)
    m->points.points.Add(Pnt<double>::New(i, 0, (i % 3 == 1 ? 1.0 : (i % 3 == 2 ? -1.0 : 0.0))));
  Container<Seg3<double>> segs;
  for (int i = 0; i < n; ++i) segs.Append(curvefix::Cubic(*m, 3 * i, 3 * i + 1, 3 * i + 2, 3 * i + 3));
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
  return m;
}

struct Bench {
  explicit Bench(std::unique_ptr<Nurbs> m) : model(std::move(m)) {
    BenchHost();
    options = std::make_unique<DebugNurbsOpt>();
    StoreInt(*options, DebugNurbsOpt::kSegFlagId, 0);
  }
  AproxOpt& Iter() { return *options->MemberValue<AproxOpt>(DebugNurbsOpt::kIter); }
  cinema::NurbsDebugCtx Ctx() { return {vpt, *model, *options, CSys<double>()}; }
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<DebugNurbsOpt> options;
  CountingViewport vpt;
};

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark pair disagrees: %s\n", what);
  std::abort();
}

// "Seg" sources with "random" noise on a 16-segment cubic.
void SourcesSegRandom(benchmark::State& state) {
  Bench b(CubicChain(16));
  StoreInt(b.Iter(), AproxOpt::kNoisePntDist + 1, 1);
  const auto n = static_cast<std::int32_t>(state.range(0));
  VectorArray<V3> pts;
  for (auto _ : state) {
    pts.SetCount(n);
    cinema::GenerateSourcePoints(b.Ctx(), pts, *b.model->elements[0], cinema::kSourceSeg, true,
                                 false);
    benchmark::DoNotOptimize(pts.GetItems());
  }
  Require(pts.GetCount() == n, "source count");
  state.counters["per_point"] = PerItem(static_cast<double>(n));
}

// The same draws and evaluations into a std::vector.
void SourcesSegRandomReference(benchmark::State& state) {
  std::unique_ptr<Nurbs> m = CubicChain(16);
  const Element& e = *m->elements[0];
  const auto n = static_cast<std::size_t>(state.range(0));
  const double mag = 0.001;
  std::vector<V3> pts;
  for (auto _ : state) {
    pts.assign(n, V3{0, 0, 0});
    GeomRandomState::Reset();
    for (V3& p : pts) {
      GeomRandomState::DrawBits();
      const std::uint32_t s = GeomRandomState::DrawBits() % 16u;
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{-1, 0, static_cast<std::int32_t>(s)});
      const double t0 = seg->StartParam(), t1 = seg->EndParam();
      seg->PointAt(p, t0 + GeomRandomState::Draw() * (t1 - t0));
    }
    for (V3& p : pts) {
      const double x = (2 * GeomRandomState::Draw() - 1) * mag;
      const double y = (2 * GeomRandomState::Draw() - 1) * mag;
      const double z = (2 * GeomRandomState::Draw() - 1) * mag;
      p = p + V3{x, y, z};
    }
    benchmark::DoNotOptimize(pts.data());
  }
  state.counters["per_point"] = PerItem(static_cast<double>(n));
}

// Threshold test type 2 on a 100-segment curve: culled by boxes and spheres.
void ThresholdSegPnt(benchmark::State& state) {
  Bench b(CubicChain(100));
  StoreInt(b.Iter(), AproxOpt::kType, 2);
  StoreInt(b.Iter(), AproxOpt::kNoisePntCount, static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    b.vpt.calls = 0;
    cinema::NurbsDebugThresholdTests(b.Ctx(), *b.model->elements[0]);
  }
  Require(b.vpt.calls == 3, "three report lines");
  state.counters["per_source"] = PerItem(static_cast<double>(state.range(0)));
}

// Foot points of every source on every segment, no culling.
void ThresholdSegPntReference(benchmark::State& state) {
  Bench b(CubicChain(100));
  const Element& e = *b.model->elements[0];
  const auto n = static_cast<std::int32_t>(state.range(0));
  VectorArray<V3> pts;
  pts.SetCount(n);
  cinema::GenerateSourcePoints(b.Ctx(), pts, e, cinema::kSourceSeg, true, false);
  DynamicArray<CurFootPnt<double, V3>> feet;
  std::int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (std::int32_t i = 0; i < pts.GetCount(); ++i) {
      bool any = false;
      for (std::int32_t s = 0; s < e.EdgeCount(0); ++s) {
        feet.Clear();
        VecApprox<double, V3> q(pts[i], cinema::kDebugTestTol);
        SegFootPoints(q, feet, *e.GetEdgeSeg(EdgTopo{-1, 0, s}), nullptr);
        for (const auto& f : feet) any = any || f.param != kUnset;
      }
      found += any ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
  Require(found == n, "every source on the curve has a foot");
  state.counters["per_source"] = PerItem(static_cast<double>(n));
}

// A rational B-spline of three spans (degree 2, weights not 1).
std::unique_ptr<Nurbs> RationalThreeSpans() {
  auto m = std::make_unique<Nurbs>();
  auto* s = new NSeg3<double>();
  s->points.SetCount(5);
  const V3 p[5] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}};
  const double w[5] = {1, 0.7, 1.3, 0.8, 1};
  for (int i = 0; i < 5; ++i)
    s->points[i] = PntPw4<double>(p[i].x * w[i], p[i].y * w[i], p[i].z * w[i], w[i]);
  for (const double k : {0.0, 0.0, 0.0, 1.0 / 3, 2.0 / 3, 1.0, 1.0, 1.0}) s->knots.Add(k);
  s->knots.degree = 2;
  s->UpdateBounds();
  Container<Seg3<double>> segs;
  segs.Append(s);
  m->elements.Append(new NurbsCurve(m.get(), segs, false));
  return m;
}

// The comb of value type range(1) at range(0) samples per span.
void CurvatureComb(benchmark::State& state) {
  Bench b(RationalThreeSpans());
  StoreInt(*b.options, DebugNurbsOpt::kSampleCnt, static_cast<std::int32_t>(state.range(0)));
  StoreInt(*b.options, DebugNurbsOpt::kCurvType, static_cast<std::int32_t>(state.range(1)));
  StoreInt(*b.options, DebugNurbsOpt::kAxis, 2);
  const Seg3<double>& seg = *static_cast<const NurbsCurve&>(*b.model->elements[0]).GetSegments()[0];
  for (auto _ : state) {
    b.vpt.calls = 0;
    cinema::NurbsDebugCurvature(b.Ctx(), seg);
  }
  const double bars = 3.0 * static_cast<double>(state.range(0)) + 1;
  Require(static_cast<double>(b.vpt.calls) == bars, "one bar per sample");
  state.counters["per_sample"] = PerItem(bars);
}

// As many third-order derivative evaluations in a plain loop.
void CurvatureCombReference(benchmark::State& state) {
  std::unique_ptr<Nurbs> m = RationalThreeSpans();
  const Seg3<double>& seg = *static_cast<const NurbsCurve&>(*m->elements[0]).GetSegments()[0];
  const std::int64_t n = 3 * state.range(0);
  for (auto _ : state) {
    double sum = 0;
    for (std::int64_t i = 0; i <= n; ++i) {
      Seg3<double>::Derivs3 d{4, {}};
      seg.Derivs3At(d, static_cast<double>(i) / static_cast<double>(n));
      sum += d.row[3].x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_sample"] = PerItem(static_cast<double>(n + 1));
}

BENCHMARK(SourcesSegRandom)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(SourcesSegRandomReference)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(ThresholdSegPnt)->Arg(1000)->Arg(10000);
BENCHMARK(ThresholdSegPntReference)->Arg(1000)->Arg(10000);
BENCHMARK(CurvatureComb)->ArgsProduct({{64, 512}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(CurvatureCombReference)->Arg(64)->Arg(512);

}  // namespace
