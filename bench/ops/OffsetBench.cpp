// The loop offset engine on one closed outline: BuildAll, JoinCorners
// (mode 2), CutAndTrim and AppendCurves, against Clipper's offset in the
// same run. The loop set is built outside the timing; before timing, both
// sides' result areas must agree: a case where they differ is not timed,
// and the summary after the run names it with both areas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Outlines.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetLoop.h"

namespace opsbench {

namespace {

const CSys<double> kWorld;

struct Prepared {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<PlanarLoops<CSys<double>>> set;
  OffsetDistTable table;
};

// d > 0 outwards. The outline is counter-clockwise: BuildAll's side 0
// offsets its face loop inwards (negative distances) and its rim outwards.
std::unique_ptr<Prepared> Prepare(const std::vector<V3>& outline, double d) {
  auto p = std::make_unique<Prepared>();
  p->model = std::make_unique<Nurbs>();
  opsfix::AddPolygon(*p->model, outline);
  p->set = opsfix::TraceXY(*p->model);
  for (std::size_t e = 0; e < outline.size(); ++e) {
    p->table.ranges.Add(static_cast<std::int32_t>(e));
    p->table.ranges.Add(1);
    p->table.values.Add(d);
  }
  return p;
}

// One run of the engine; the result area (the copies left out).
double RunOnce(const Prepared& p, Container<Element>& curves, Nurbs& out) {
  Container<OffsetLoop> loops;
  OffsetLoop::BuildAll(loops, *p.set, p.table, 0, false, kWorld, 0, 1e-5);
  NewPntCnt counter;
  for (OffsetLoop* loop : loops) {
    loop->JoinCorners(counter, 2, 1e-5);
    loop->CutAndTrim(counter, 1e-5);
    loop->AppendCurves(&out, curves, false, true, true, nullptr, 16);
  }
  double area = 0;
  for (const Element* e : curves) {
    std::vector<V3> poly;
    for (const Seg3<double>* s : static_cast<const NurbsCurve*>(e)->segments) {
      V3 q{};
      s->PointAt(q, s->StartParam());
      poly.push_back(q);
    }
    area += opsfix::PolygonArea(poly);
  }
  return area;
}

// A hash of the result's segments in order (each end's coordinates bit for
// bit and its point identity), to tell whether a change to the engine kept
// exactly the same pieces; 48 bits, so that the counter's double holds it.
double PiecesHash(const Container<Element>& curves) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) {
    for (int k = 0; k < 8; ++k, v >>= 8) h = (h ^ (v & 0xff)) * 1099511628211ull;
  };
  for (const Element* e : curves)
    for (const Seg3<double>* s : static_cast<const NurbsCurve*>(e)->segments)
      for (std::int32_t k = 0; k < s->GetPointCount(); ++k) {
        const PRef<double>* r = s->GetPoint(k);
        const V3 q = r->Pos();
        for (const double c : {q.x, q.y, q.z}) {
          std::uint64_t bits = 0;
          std::memcpy(&bits, &c, sizeof bits);
          mix(bits);
        }
        mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r->kind)) << 32 |
            static_cast<std::uint32_t>(r->index));
      }
  return static_cast<double>(h >> 16);
}

void OursLoopOffset(benchmark::State& state, int kind, double d) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<V3> outline = LoopOutline(kind, n);
  const auto p = Prepare(outline, d);
  {
    Nurbs out;
    Container<Element> curves;
    const double ours = std::fabs(RunOnce(*p, curves, out));
    const double theirs = std::fabs(ClipperOffsetArea(outline, d));
    if (!(std::fabs(ours - theirs) <= 1e-6 * theirs)) {
      char text[120];
      std::snprintf(text, sizeof text, "areas differ from Clipper's: %.9g / %.9g (%d curves)", ours,
                    theirs, static_cast<int>(curves.GetCount()));
      state.SkipWithError(text);
      return;
    }
    state.counters["area"] = ours;
    state.counters["hash"] = PiecesHash(curves);
    state.counters["corners"] = static_cast<double>(outline.size());
  }
  for (auto _ : state) {
    Nurbs out;
    Container<Element> curves;
    benchmark::DoNotOptimize(RunOnce(*p, curves, out));
  }
}

BENCHMARK_CAPTURE(OursLoopOffset, blob_out1, 0, 1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, blob_in1, 0, -1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, blob_in5, 0, -5.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, building_out1, 1, 1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, building_in1, 1, -1.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, building_in5, 1, -5.0)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK_CAPTURE(OursLoopOffset, noisy_out1, 2, 1.0)->Arg(250)->Arg(2000);
BENCHMARK_CAPTURE(OursLoopOffset, noisy_in1, 2, -1.0)->Arg(250)->Arg(2000);
BENCHMARK_CAPTURE(OursLoopOffset, bumpy_out1, 3, 1.0)->Arg(500)->Arg(2000);
BENCHMARK_CAPTURE(OursLoopOffset, bumpy_in1, 3, -1.0)->Arg(500)->Arg(2000);

}  // namespace

}  // namespace opsbench
