// The edge fillet (create, assign selection, model and options, one
// rebuild) against plain peers in the same run.
//
// Box: the 10-unit box, all 12 edges, value 1, in each mode. Counters per
// rebuild: result elements, fillet surfaces, corner patches, C heap calls
// (arrays allocate through MemAlloc; operator new's own calls are among
// them) and operator new calls, counted on a second run in the same thread
// (the first fills the thread scratch lists). Peers: the plain section loop
// (per rounded control point its two tangent points and the four points of
// its section, from the legs the operation made) and the edge offset of the
// same 12 edges by the same value, whose trimming the fillet reuses.
//
// Prism: a regular n-gon prism of circumradius 10 and height 10, all 3n
// edges at 0.1 of the side, "Round" (and "Blend" at n = 100). Counter
// per_edge; peer: the plain section loop over the same edges. The time per
// edge should stay flat from n = 25 to n = 200.
//
// Before timing, the peer's tangent points must be the operation's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "CornerBaselines.h"
#include "geom/GeomConst.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/REdg.h"
#include "ops/RoundEdgNurbs.h"
#include "ops/RoundRun.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"

namespace opsbench {

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.14159265358979323846;

// A rounded control point as the plain peer takes it: the B leg from p
// into the edge point c, the A leg from c to q, and the value.
struct PlainPoint {
  P3 p, c, q;
  double v;
};

struct Plain {
  std::vector<P3> tangents;  // two per point
  std::vector<P3> sections;  // four per point
};

void PlainSections(Plain& out, const std::vector<PlainPoint>& points, int mode) {
  out.tangents.clear();
  out.sections.clear();
  out.tangents.reserve(2 * points.size());
  out.sections.reserve(4 * points.size());
  for (const PlainPoint& k : points) {
    P3 t1, t2;
    V3 arc[4];
    PlainCorner(t1, t2, arc, k.p, k.c, k.q, mode, k.v);
    out.tangents.push_back(t1);
    out.tangents.push_back(t2);
    for (const V3& x : arc) out.sections.push_back(P3{x.x, x.y, x.z});
  }
}

struct Fillet {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel = std::make_unique<EtpParamSel>();
  std::vector<EdgTopo> edges;
  RoundOpt opt;
  int mode = 0;
  double value = 0;
};

std::unique_ptr<RoundEdgNurbs> RunFillet(Fillet& f) {
  auto op = std::make_unique<RoundEdgNurbs>();
  op->tolerance = kDefaultTolerance;
  op->ProcessObj(f.sel.get());
  op->ProcessObj(f.model.get());
  op->ProcessObj(&f.opt);
  op->Rebuild();
  return op;
}

// Every edge of m once, each with value v at all its control points.
std::unique_ptr<Fillet> MakeFillet(std::unique_ptr<Nurbs> m, double v, int mode) {
  auto f = std::make_unique<Fillet>();
  f->model = std::move(m);
  f->model->BuildPointTopology();
  f->edges = roundfix::UniqueEdges(*f->model);
  std::vector<std::vector<double>> values;
  for (const EdgTopo& t : f->edges)
    values.emplace_back(f->model->elements[t.elemI]->EdgeUniquePointCount(t), v);
  opsfix::FillEdgeRuns(*f->sel, f->edges, values);
  f->opt.MemberValue<RoundValOpt>(RoundOpt::kRVal)
      ->MemberValue<ec_RoundMode>(RoundValOpt::kMode)
      ->Set(mode);
  f->mode = mode;
  f->value = v;
  return f;
}

P3 At(const Seg3<double>& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return P3{p.x, p.y, p.z};
}

// The rounded control points of a rebuilt fillet, from its legs.
std::vector<PlainPoint> PlainPoints(const RoundEdgNurbs& op, double v) {
  std::vector<PlainPoint> out;
  for (const ShaEdg<double>* s : op.edgeRecords) {
    const auto* e = static_cast<const REdg*>(s);
    if (e == nullptr) continue;
    for (std::int32_t i = 0; i < e->cornerRange.count; ++i) {
      const Seg3<double>& b = *e->legs[e->bLegs.first + i];
      const Seg3<double>& a = *e->legs[e->aLegs.first + i];
      out.push_back(
          PlainPoint{At(b, 0), At(b, b.GetPointCount() - 1), At(a, a.GetPointCount() - 1), v});
    }
  }
  return out;
}

// The largest coordinate difference of the tangent points; infinite when
// the counts differ.
double TangentGap(const RoundEdgNurbs& op, const Plain& plain) {
  std::size_t k = 0;
  double gap = 0;
  for (const ShaEdg<double>* s : op.edgeRecords) {
    const auto* e = static_cast<const REdg*>(s);
    if (e == nullptr) continue;
    for (std::int32_t i = 0; i < e->cornerRange.count; ++i, k += 2) {
      const RCorn<double>* c = e->CornerAt(i);
      if (c == nullptr || k + 1 >= plain.tangents.size()) return 1e300;
      const V3 ours[2] = {c->inTangent.point, c->outTangent.point};
      for (int j = 0; j < 2; ++j) {
        const P3& t = plain.tangents[k + j];
        gap = std::max({gap, std::fabs(ours[j].x - t[0]), std::fabs(ours[j].y - t[1]),
                        std::fabs(ours[j].z - t[2])});
      }
    }
  }
  return k == plain.tangents.size() ? gap : 1e300;
}

// Checks the plain peer against the operation; false (with the run marked)
// when they differ.
bool SameTangents(benchmark::State& state, const RoundEdgNurbs& op, const Fillet& f) {
  Plain plain;
  PlainSections(plain, PlainPoints(op, f.value), f.mode);
  const double gap = TangentGap(op, plain);
  state.counters["gap"] = gap;
  if (gap <= 1e-9) return true;
  std::fprintf(stderr, "tangent gap %.3g\n", gap);
  state.SkipWithError("tangent points differ from the plain peer's");
  return false;
}

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<Nurbs> TenBox() {
  return opsfix::Box({0, 0, 0}, {10, 10, 10});
}

// ---- 1. the box

void OursFilletBox(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  auto f = MakeFillet(TenBox(), 1, mode);
  auto first = RunFillet(*f);
  if (!SameTangents(state, *first, *f)) return;
  std::int32_t fillets = 0, patches = 0;
  for (const ShaEdg<double>* s : first->edgeRecords)
    fillets += static_cast<const REdg*>(s)->fillets.count;
  for (const RPnt* v : first->vertices) patches += v->patch >= 0 ? 1 : 0;
  const std::uint64_t heap = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  auto second = RunFillet(*f);
  state.counters["heap"] = static_cast<double>(AllocCalls() - heap);
  state.counters["news"] = static_cast<double>(OperatorNewCalls() - news);
  state.counters["elements"] = second->elements.GetCount();
  state.counters["fillets"] = fillets;
  state.counters["patches"] = patches;
  for (auto _ : state) {
    auto op = RunFillet(*f);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
}

void PlainFilletBox(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  auto f = MakeFillet(TenBox(), 1, mode);
  const std::vector<PlainPoint> points = PlainPoints(*RunFillet(*f), f->value);
  Plain plain;
  for (auto _ : state) {
    PlainSections(plain, points, mode);
    benchmark::DoNotOptimize(plain.sections.data());
  }
  state.counters["points"] = static_cast<double>(points.size());
}

// The edge offset of the same edges: both faces of each cut back by the
// value (quads are wound 0, so inward is the negative side; side 1 offsets
// into both faces).
void OffsetFilletBox(benchmark::State& state) {
  auto m = TenBox();
  m->BuildPointTopology();
  const std::vector<EdgTopo> edges = roundfix::UniqueEdges(*m);
  auto sel = opsfix::EdgeSelection(*m, edges, -1);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kSide, 1);
  auto run = [&] {
    auto op = std::make_unique<OffsetEdgNurbs>();
    op->tolerance = kDefaultTolerance;
    op->ProcessObj(m.get());
    op->ProcessObj(sel.get());
    op->ProcessObj(&opt);
    op->Rebuild();
    return op;
  };
  run();
  const std::uint64_t heap = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  auto second = run();
  state.counters["heap"] = static_cast<double>(AllocCalls() - heap);
  state.counters["news"] = static_cast<double>(OperatorNewCalls() - news);
  state.counters["elements"] = second->elements.GetCount();
  for (auto _ : state) {
    auto op = run();
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
}

BENCHMARK(OursFilletBox)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFilletBox)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(OffsetFilletBox)->Unit(benchmark::kMicrosecond);

// ---- 2. the prism

std::unique_ptr<Fillet> MakePrism(int n, int mode) {
  return MakeFillet(opsfix::Prism(n), 0.1 * 20 * std::sin(kPi / n), mode);
}

void PrismOurs(benchmark::State& state, int mode) {
  const int n = static_cast<int>(state.range(0));
  auto f = MakePrism(n, mode);
  if (!SameTangents(state, *RunFillet(*f), *f)) return;
  for (auto _ : state) {
    auto op = RunFillet(*f);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["per_edge"] = PerItem(3.0 * n);
}

void OursFilletPrism(benchmark::State& state) {
  PrismOurs(state, kCornerRound);
}
void OursFilletPrismBlend(benchmark::State& state) {
  PrismOurs(state, kCornerBlend);
}

void PrismPlain(benchmark::State& state, int mode) {
  const int n = static_cast<int>(state.range(0));
  auto f = MakePrism(n, mode);
  const std::vector<PlainPoint> points = PlainPoints(*RunFillet(*f), f->value);
  Plain plain;
  for (auto _ : state) {
    PlainSections(plain, points, mode);
    benchmark::DoNotOptimize(plain.sections.data());
  }
  state.counters["per_edge"] = PerItem(3.0 * n);
}

void PlainFilletPrism(benchmark::State& state) {
  PrismPlain(state, kCornerRound);
}
void PlainFilletPrismBlend(benchmark::State& state) {
  PrismPlain(state, kCornerBlend);
}

BENCHMARK(OursFilletPrism)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFilletPrism)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFilletPrismBlend)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFilletPrismBlend)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace opsbench
