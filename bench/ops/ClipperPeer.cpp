// The Clipper 1 side of the operation benchmarks: the only source that
// includes Clipper. Coordinates are scaled by 1e6 into integers; a new
// Clipper is made per iteration.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include "ClipperPath.h"
#include "Outlines.h"

namespace opsbench {

namespace {

// One unit becomes 1,000,000 grid steps, so lengths coming back are divided by this once and areas
// by its square.
constexpr double kScale = 1e6;

ClipperLib::Path ToPath(const std::vector<V3>& outline) {
  return ToClipperPath(outline, kScale);
}

// Clipper signs a path's area by its orientation and winds holes opposite to outer loops, so the
// plain sum is the net area. A 10 x 10 square with a 2 x 2 hole sums to 1e14 - 4e12, which gives
// 96 after the division by 1e12.
double Area(const ClipperLib::Paths& paths) {
  double a = 0;
  for (const ClipperLib::Path& p : paths) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}

// Takes a path already on the integer grid but d in outline units, which is why d is scaled here.
// A positive d grows the polygon and a negative one shrinks it; an inward offset that consumes the
// whole outline leaves the result empty.
ClipperLib::Paths Offset(const ClipperLib::Path& path, double d) {
  ClipperLib::ClipperOffset co;
  // Far above any corner here: miter joins are never squared.
  co.MiterLimit = 1e6;
  co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kScale);
  return out;
}

// Indexed by the type argument of Bool, which is not range-checked: it must be 0, 1 or 2, and
// reordering the entries changes what every caller computes.
const ClipperLib::ClipType kTypes[3] = {ClipperLib::ctUnion, ClipperLib::ctDifference,
                                        ClipperLib::ctIntersection};

// Operand order matters for the difference, which is a minus b. With the non-zero rule an outline
// counts as filled whichever way it winds.
ClipperLib::Paths Bool(const ClipperLib::Path& a, const ClipperLib::Path& b, int type) {
  ClipperLib::Clipper c;
  c.AddPath(a, ClipperLib::ptSubject, true);
  c.AddPath(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(kTypes[type], out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

}  // namespace

double ClipperOffsetArea(const std::vector<V3>& outline, double d) {
  return Area(Offset(ToPath(outline), d));
}

// Returns the net area in squared outline units. If outlines is given, its old contents are
// dropped and it receives one loop per result path, holes included as loops of their own, with z
// set to 0.
double ClipperBoolArea(const std::vector<V3>& a, const std::vector<V3>& b, int type,
                       std::vector<std::vector<V3>>* outlines) {
  const ClipperLib::Paths out = Bool(ToPath(a), ToPath(b), type);
  if (outlines != nullptr) {
    outlines->clear();
    for (const ClipperLib::Path& path : out) {
      std::vector<V3> poly;
      for (const ClipperLib::IntPoint& p : path)
        poly.push_back(V3{double(p.X) / kScale, double(p.Y) / kScale, 0});
      outlines->push_back(poly);
    }
  }
  return Area(out);
}

namespace {

// The conversion to integers happens before the loop, so the timing covers the offset itself and
// the making and freeing of its result.
void ClipperLoopOffset(benchmark::State& state, int kind, double d) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path path = ToPath(LoopOutline(kind, n));
  for (auto _ : state) {
    ClipperLib::Paths out = Offset(path, d);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK_CAPTURE(ClipperLoopOffset, blob_out1, 0, 1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, blob_in1, 0, -1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, blob_in5, 0, -5.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_out1, 1, 1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_in1, 1, -1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, building_in5, 1, -5.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(ClipperLoopOffset, noisy_out1, 2, 1.0)->Arg(250)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, noisy_in1, 2, -1.0)->Arg(250)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, bumpy_out1, 3, 1.0)->Arg(500)->Arg(2000);
BENCHMARK_CAPTURE(ClipperLoopOffset, bumpy_in1, 3, -1.0)->Arg(500)->Arg(2000);

// Union (mode 1) or difference (mode 3) of the line outlines; args kind, n,
// mode as on our side.
void ClipperBool(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const ClipperLib::Path a = ToPath(OperandA(kind, n)), b = ToPath(OperandB(kind, n));
  // The mode is folded into a kTypes index: mode 1 gives 0, the union, and mode 3 gives 1, the
  // difference.
  const int type = state.range(2) >= 2 ? 1 : 0;
  // The temporary result lives until the end of the full expression, so the pointer is valid when
  // it is passed on and the freeing is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(Bool(a, b, type).data());
}

void ClipperIntersect(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const ClipperLib::Path a = ToPath(OperandA(kind, n)), b = ToPath(OperandB(kind, n));
  for (auto _ : state) benchmark::DoNotOptimize(Bool(a, b, 2).data());
}

// The arc outlines polygonised to a chord error of 1e-4 of their size.
void ClipperArcBool(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // This comes to 0.01 units, the same value as kChordError in BoolBench.cpp; the two must stay
  // equal for both benchmarks to describe the same polygons.
  const double err = 1e-4 * 100;
  const std::vector<V3> pa = Polygonise(Arcs(OperandA(1, n)), err);
  const std::vector<V3> pb = Polygonise(Arcs(OperandB(1, n)), err);
  const ClipperLib::Path a = ToPath(pa), b = ToPath(pb);
  const int type = state.range(1) >= 2 ? 1 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(Bool(a, b, type).data());
  // Counts the input vertices of both polygonised operands, not those of the result.
  state.counters["vertices"] = static_cast<double>(pa.size() + pb.size());
}

// The face cut's peer: A's part inside B and A's part outside it.
void ClipperFaceCut(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const ClipperLib::Path a = ToPath(OperandA(kind, n)), b = ToPath(OperandB(kind, n));
  for (auto _ : state) {
    // One Clipper run yields one operation, so matching a cut that keeps both the inside and
    // outside pieces takes two runs, each adding the paths afresh.
    benchmark::DoNotOptimize(Bool(a, b, 2).data());
    benchmark::DoNotOptimize(Bool(a, b, 1).data());
  }
}

}  // namespace

// BoolCases also feeds OursBool, so both sides run the same kind, n and mode; a change to its
// argument order must be followed in both functions.
BENCHMARK(ClipperBool)
    ->Apply(BoolCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipperIntersect)
    ->Apply(IntersectCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipperArcBool)
    ->Apply(ArcCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipperFaceCut)
    ->Apply(FaceCutCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace opsbench
