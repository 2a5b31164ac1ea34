// Curve tessellation and drawing against plain loops in the same run: the
// segment's samples at the host's curve detail (8 per Greville interval) on
// clamped uniform cubics, against the de Boor reference at the same
// parameters into a reserved std::vector; drawing through a viewport that
// only sums what it is given, against the same reference feeding the same
// sum. Each pair is checked to agree before it is timed. Allocations are
// counted after a first call, on the C heap and through operator new: both
// must stay 0 per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "../system/AllocCounter.h"
#include "NewCount.h"
#include "UniformCubic.h"
#include "geom/BSeg3.h"

namespace {

constexpr int kDegree = UniformCubic::kDegree;
constexpr int kSteps = 8;

// The cubic with the segment's sample parameters at the curve detail.
struct Cubic : UniformCubic {
  std::vector<double> params;

  explicit Cubic(int spans) : UniformCubic(spans) {
    DynamicArray<double> samples;
    seg.knots.SpanSamples(samples, kSteps, false, 0);
    params.assign(samples.begin(), samples.end());
  }
};

// Takes what is drawn and keeps a sum of it, nothing more.
class SummingVpt : public Vpt<double> {
 public:
  using V2 = Vec2<double>;
  using V3 = Vec3<double>;

  V2 WorldToScreen(const V3& p) const override { return {p.x, p.y}; }
  bool GetHostViewValues(std::int64_t&, std::int64_t&) const override { return false; }
  Box2<double> GetScreenBox() const override { return {}; }
  Box2<double> GetPlaneBox() const override { return {}; }
  bool IsVisible2D(const V2&) const override { return true; }
  void SetColour(int) override {}
  void DrawShadowLine3D(const V3&, const V3&, int) override {}
  void DrawLine2DPlain(const V2&, const V2&) override {}
  void DrawPoint2DPlain(const V2&, int) override {}
  void DrawLabel3DAt(const V3&, const char*, int) override {}
  void DrawLabelOnPlane(const V2&, const char*, int) override {}
  void DrawLabelRight(const V3&, int, const char*) override {}
  void DrawCross(const V3&, int, const CSys<double>&, int) override {}
  double GetTolerance() const override { return 0.01; }
  double GetGripRadius() const override { return 10; }
  double GetSnapRadius() const override { return 8; }
  int GetWeightDigits() const override { return 2; }
  bool IsHostFlagA() const override { return false; }
  bool IsHostFlagB() const override { return false; }
  void DrawLine3D(const V3& a, const V3& b, int) override {
    sum += a.x + a.y + a.z - b.x - b.y - b.z;
    ++lines;
  }
  void DrawLine2D(const V2&, const V2&, int) override {}
  void DrawDottedLine2D(int, int, int, const V2&, const V2&) override {}
  void DrawDashedLine2D(int, int, int, const V2&, const V2&) override {}
  void DrawPoint3D(const V3&, int, int) override {}
  void DrawPoint2D(const V2&, int, int) override {}
  void DrawLabelAbove(const V3&, int, const char*) override {}
  void DrawText2D(const V2&, int, const char*, int, int) override {}
  CSys<double> GetViewPlane() const override { return {}; }
  int GetViewType() const override { return 6; }
  V3 GetEyePoint() const override { return {0, 0, 0}; }
  double GetPixelSize() const override { return 1; }
  bool GetPixelSizeAt(double& out, const V3&) const override {
    out = 1;
    return true;
  }
  void ProjectRayToViewPlane(BRay3<double>&, const BRay3<double>&) const override {}
  int GetCurveSteps() const override { return kSteps; }
  int GetValueDigits() const override { return 2; }

  double sum = 0;
  std::int64_t lines = 0;
};

void DeBoorPoints(const Cubic& c, std::vector<deboor::Pt>& out) {
  out.clear();
  for (double t : c.params) out.push_back(deboor::Point(c.knots, c.pts, kDegree, t));
}

// Sample lists of the two paths agree to 1e-9 of the coordinates' scale.
bool SamePoints(const DynamicArray<Vec3<double>>& a, const std::vector<deboor::Pt>& b) {
  if (a.GetCount() != static_cast<int>(b.size())) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    const double d =
        std::fabs(a[i].x - b[i][0]) + std::fabs(a[i].y - b[i][1]) + std::fabs(a[i].z - b[i][2]);
    if (!(d <= 1e-9 * 100)) return false;
  }
  return true;
}

// Counts what the timed loop allocates: bytes from the C heap and calls of
// operator new, each per call.
class AllocProbe {
 public:
  AllocProbe() : news(OperatorNewCalls()), mallocs(AllocCalls()) { StartAllocCount(); }
  void Report(benchmark::State& state, std::int64_t points) {
    // Both read before the counters map takes its entries.
    const AllocCount heap = StopAllocCount();
    const std::int64_t made = OperatorNewCalls() - news;
    const std::uint64_t taken = AllocCalls() - mallocs;
    const auto calls = static_cast<double>(state.iterations());
    state.counters["heapB/call"] = static_cast<double>(heap.allocated) / calls;
    state.counters["malloc/call"] = static_cast<double>(taken) / calls;
    state.counters["new/call"] = static_cast<double>(made) / calls;
    state.counters["pt"] = benchmark::Counter(
        static_cast<double>(points),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }

 private:
  std::int64_t news;
  std::uint64_t mallocs;
};

void SegTessellate(benchmark::State& state) {
  const Cubic c(static_cast<int>(state.range(0)));
  DynamicArray<Vec3<double>> out;
  std::vector<deboor::Pt> ref;
  DeBoorPoints(c, ref);
  // The first call grows the thread's scratch and the output list.
  c.seg.Tessellate(out, kSteps, false);
  if (!SamePoints(out, ref)) {
    state.SkipWithError("tessellation differs from the reference");
    return;
  }
  AllocProbe probe;
  for (auto _ : state) {
    out.Clear();
    c.seg.Tessellate(out, kSteps, false);
    benchmark::DoNotOptimize(out.GetItems());
  }
  probe.Report(state, out.GetCount());
}

void DeBoorTessellate(benchmark::State& state) {
  const Cubic c(static_cast<int>(state.range(0)));
  std::vector<deboor::Pt> out;
  out.reserve(c.params.size());
  AllocProbe probe;
  for (auto _ : state) {
    DeBoorPoints(c, out);
    benchmark::DoNotOptimize(out.data());
  }
  probe.Report(state, static_cast<std::int64_t>(out.size()));
}

void SegDraw(benchmark::State& state) {
  const Cubic c(static_cast<int>(state.range(0)));
  SummingVpt vpt, check;
  c.seg.Draw(check, 1, nullptr, nullptr);
  std::vector<deboor::Pt> ref;
  DeBoorPoints(c, ref);
  double sum = 0;
  for (std::size_t i = 1; i < ref.size(); ++i)
    sum += ref[i - 1][0] + ref[i - 1][1] + ref[i - 1][2] - ref[i][0] - ref[i][1] - ref[i][2];
  if (check.lines != static_cast<std::int64_t>(ref.size()) - 1 ||
      !(std::fabs(check.sum - sum) <= 1e-6)) {
    state.SkipWithError("drawing differs from the reference");
    return;
  }
  AllocProbe probe;
  for (auto _ : state) c.seg.Draw(vpt, 1, nullptr, nullptr);
  benchmark::DoNotOptimize(vpt.sum);
  probe.Report(state, static_cast<std::int64_t>(ref.size()));
}

void DeBoorDraw(benchmark::State& state) {
  const Cubic c(static_cast<int>(state.range(0)));
  SummingVpt vpt;
  Vpt<double>& through = vpt;
  std::vector<deboor::Pt> pts;
  pts.reserve(c.params.size());
  AllocProbe probe;
  for (auto _ : state) {
    DeBoorPoints(c, pts);
    for (std::size_t i = 1; i < pts.size(); ++i)
      through.DrawLine3D({pts[i - 1][0], pts[i - 1][1], pts[i - 1][2]},
                         {pts[i][0], pts[i][1], pts[i][2]}, 1);
  }
  benchmark::DoNotOptimize(vpt.sum);
  probe.Report(state, static_cast<std::int64_t>(pts.size()));
}

}  // namespace

BENCHMARK(SegTessellate)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(DeBoorTessellate)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(SegDraw)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(DeBoorDraw)->Arg(16)->Arg(256)->Arg(4096);
