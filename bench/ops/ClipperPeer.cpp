// The Clipper 1 side of the loop offset benchmark: the only source that
// includes Clipper.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include "Outlines.h"

namespace opsbench {

namespace {

constexpr double kScale = 1e6;

ClipperLib::Path ToPath(const std::vector<V3>& outline) {
  ClipperLib::Path path;
  for (const V3& p : outline)
    path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                                        static_cast<ClipperLib::cInt>(std::llround(p.y * kScale))));
  return path;
}

ClipperLib::Paths Offset(const ClipperLib::Path& path, double d) {
  ClipperLib::ClipperOffset co;
  // Far above any corner here: miter joins are never squared.
  co.MiterLimit = 1e6;
  co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kScale);
  return out;
}

}  // namespace

double ClipperOffsetArea(const std::vector<V3>& outline, double d) {
  const ClipperLib::Paths out = Offset(ToPath(outline), d);
  double a = 0;
  for (const ClipperLib::Path& p : out) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}

namespace {

void ClipperLoopOffset(benchmark::State& state, bool building, double d) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path path = ToPath(building ? Building(n) : Blob(n));
  for (auto _ : state) {
    ClipperLib::Paths out = Offset(path, d);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK_CAPTURE(ClipperLoopOffset, blob_out1, false, 1.0)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, blob_in1, false, -1.0)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, blob_in5, false, -5.0)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_out1, true, 1.0)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_in1, true, -1.0)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_in5, true, -5.0)->Arg(200)->Arg(2000);

}  // namespace

}  // namespace opsbench
