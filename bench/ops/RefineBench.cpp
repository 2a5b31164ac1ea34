// The refine operation (create, bind, one rebuild at 10 degrees) against
// plain peers in the same run that insert the operation's own knots by
// textbook Boehm insertion, one knot at a time, into copies of the control
// points and knots (EditBaselines.h). Before timing, each peer's points
// must equal the operation's within 1e-9.
//
// Wave: a clamped planar cubic over n control points whose spans turn by
// 20 to 40 degrees (fixed seed); the knot list is read from the
// operation's data once. Counter time_per_knot: time per inserted knot.
//
// Grid: k x k bicubic patches sharing their edge points, refined as a
// whole; the peer takes each face's inserted knots (its result's knots
// less its own) and inserts them into a plain grid. Counter per_face: time
// per face; it must stay within 2x from k = 8 to 32.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "EditBaselines.h"
#include "element/NurbsCurve.h"
#include "ops/ModelFixtures.h"
#include "ops/RefineNurbs.h"
#include "options/RefineOpt.h"
#include "surface/GSur.h"

namespace opsbench {

namespace {

constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kDegree = 0.017453292519943295;
// The height of the grid's waves: every patch turns by about 25 degrees
// each way.
constexpr double kGridWave = 0.3;

using editbase::V3;

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<RefineNurbs> Refine(Nurbs& model, RefineOpt& opt) {
  opt.MemberValue<DblCell>(RefineOpt::kAngle)->value = kTenDegrees;
  auto op = std::make_unique<RefineNurbs>();
  op->tolerance = static_cast<double>(1e-5f);
  op->ProcessObj(&model);
  op->ProcessObj(&opt);
  op->Rebuild();
  return op;
}

// ---- 1. a long wave

struct Wave {
  std::unique_ptr<Nurbs> model;
  editbase::Curve plain;
};

// n control points at (i, +-h_i), h_i from the seed; clamped uniform knots
// on [0, 1].
Wave MakeWave(int n) {
  Wave w;
  w.model = std::make_unique<Nurbs>();
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> h(0.18, 0.25);
  std::vector<std::int32_t> ids;
  for (int i = 0; i < n; ++i) {
    const opsfix::V3 p{1.0 * i, (i % 2 == 0 ? 1 : -1) * h(rng), 0};
    ids.push_back(opsfix::AddPoint(*w.model, p));
    w.plain.points.push_back(p);
  }
  std::vector<double> knots;
  for (int i = 0; i < 4; ++i) knots.push_back(0);
  for (int i = 1; i < n - 3; ++i) knots.push_back(static_cast<double>(i) / (n - 3));
  for (int i = 0; i < 4; ++i) knots.push_back(1);
  w.plain.knots = knots;
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Spline(*w.model, 3, ids, knots));
  w.model->elements.Append(new NurbsCurve(w.model.get(), segs, false));
  w.model->BuildPointTopology();
  return w;
}

// The least and the largest turn of the tangent over one span (degrees),
// summed over 64 steps per span.
void SpanTurns(const Seg3<double>& s, double& least, double& most) {
  const BKnot<double>& k = *s.GetKnots();
  least = 1e300;
  most = 0;
  for (int i = 3; i + 4 < k.GetCount(); ++i) {
    double turn = 0;
    V3 prev{0, 0, 0};
    for (int j = 0; j <= 64; ++j) {
      V3 d{0, 0, 0};
      s.TangentAt(d, k[i] + (k[i + 1] - k[i]) * j / 64);
      d = d / Length(d);
      if (j > 0) turn += std::acos(std::clamp(Dot(prev, d), -1.0, 1.0));
      prev = d;
    }
    least = std::min(least, turn / kDegree);
    most = std::max(most, turn / kDegree);
  }
}

const Seg3<double>& OnlySegment(const Nurbs& m) {
  return *static_cast<const NurbsCurve&>(*m.elements[0]).GetSegments()[0];
}

bool SamePoints(const Seg3<double>& s, const std::vector<V3>& points) {
  if (s.GetPointCount() != static_cast<int>(points.size())) return false;
  for (int i = 0; i < s.GetPointCount(); ++i) {
    V3 p{0, 0, 0};
    s.GetControlPoint(p, i);
    if (!(Length(p - points[i]) <= 1e-9)) return false;
  }
  return true;
}

void OursRefineWave(benchmark::State& state) {
  Wave w = MakeWave(static_cast<int>(state.range(0)));
  double least = 0, most = 0;
  SpanTurns(OnlySegment(*w.model), least, most);
  state.counters["turn_min_deg"] = least;
  state.counters["turn_max_deg"] = most;
  RefineOpt opt;
  std::int32_t knots = 0;
  for (auto _ : state) {
    auto op = Refine(*w.model, opt);
    knots = op->data.knots.GetCount();
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["knots"] = knots;
  state.counters["time_per_knot"] = PerItem(knots);
}

void PlainRefineWave(benchmark::State& state) {
  Wave w = MakeWave(static_cast<int>(state.range(0)));
  RefineOpt opt;
  auto op = Refine(*w.model, opt);
  // The knot list, read once from the operation's data (on [0, 1], as the
  // source's range is).
  const std::vector<double> list(op->data.knots.begin(), op->data.knots.end());
  editbase::Curve check = w.plain;
  editbase::InsertKnots(check, list);
  if (list.empty() || op->elements.GetCount() != 1 || !SamePoints(OnlySegment(*op), check.points)) {
    state.SkipWithError("the peer and the operation disagree");
    return;
  }
  for (auto _ : state) {
    editbase::Curve c = w.plain;
    editbase::InsertKnots(c, list);
    benchmark::DoNotOptimize(c.points.data());
  }
  const auto knots = static_cast<double>(list.size());
  state.counters["knots"] = knots;
  state.counters["time_per_knot"] = PerItem(knots);
}

// ---- 3. a grid of patches

// The knots of after that before lacks (both ascending).
std::vector<double> Added(const BKnot<double>& before, const BKnot<double>& after) {
  std::vector<double> out;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(out));
  return out;
}

bool SameGrid(const editbase::Grid& g, const GSur& s) {
  if (static_cast<int>(g.rows.size()) != s.GetPointCountU() ||
      static_cast<int>(g.rows[0].size()) != s.GetPointCountV())
    return false;
  for (int i = 0; i < s.GetPointCountU(); ++i)
    for (int j = 0; j < s.GetPointCountV(); ++j) {
      V3 p{0, 0, 0};
      s.GetPosition(p, GridPos{i, j});
      if (!(Length(p - g.rows[i][j]) <= 1e-9)) return false;
    }
  return true;
}

// Per face of the grid: its plain grid and the knots the operation gave it.
struct FaceKnots {
  editbase::Grid grid;
  std::vector<double> us, vs;
};

// The faces' inserted knots; empty when the operation's result is not one
// refined copy per face equal to the plain insertion.
std::vector<FaceKnots> GridKnots(const Nurbs& m, const RefineNurbs& op) {
  std::vector<FaceKnots> out;
  for (std::int32_t f = 0; f < m.elements.GetCount(); ++f) {
    const std::int32_t at = f < op.elementMap.GetCount() ? op.elementMap[f] : -1;
    if (at < 0 || op.elements[at] == nullptr) return {};
    const auto& src = static_cast<const GSur&>(*m.elements[f]);
    const auto& res = static_cast<const GSur&>(*op.elements[at]);
    FaceKnots fk{editbase::GridOf(src), Added(src.knotU, res.knotU), Added(src.knotV, res.knotV)};
    editbase::Grid check = fk.grid;
    editbase::InsertGridKnots(check, fk.us, fk.vs);
    if (!SameGrid(check, res)) return {};
    out.push_back(std::move(fk));
  }
  return out;
}

double InsertedPerFace(const std::vector<FaceKnots>& faces) {
  double n = 0;
  for (const FaceKnots& f : faces) n += static_cast<double>(f.us.size() + f.vs.size());
  return faces.empty() ? 0 : n / static_cast<double>(faces.size());
}

struct GridCase {
  std::unique_ptr<Nurbs> model;
  std::vector<FaceKnots> faces;
};

// The k x k grid and its faces' knots; false (the benchmark skipped) when
// the peer and the operation disagree.
bool MakeGridCase(benchmark::State& state, GridCase& c) {
  c.model = opsfix::PatchGrid(static_cast<int>(state.range(0)), kGridWave);
  c.model->BuildPointTopology();
  RefineOpt opt;
  c.faces = GridKnots(*c.model, *Refine(*c.model, opt));
  if (!c.faces.empty()) return true;
  state.SkipWithError("the peer and the operation disagree");
  return false;
}

void GridCounters(benchmark::State& state, const GridCase& c) {
  const auto n = static_cast<double>(c.faces.size());
  state.counters["faces"] = n;
  state.counters["knots_per_face"] = InsertedPerFace(c.faces);
  state.counters["per_face"] = PerItem(n);
}

void OursRefineGrid(benchmark::State& state) {
  GridCase c;
  if (!MakeGridCase(state, c)) return;
  RefineOpt opt;
  for (auto _ : state) {
    auto op = Refine(*c.model, opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  GridCounters(state, c);
}

void PlainRefineGrid(benchmark::State& state) {
  GridCase c;
  if (!MakeGridCase(state, c)) return;
  for (auto _ : state) {
    for (const FaceKnots& f : c.faces) {
      editbase::Grid g = f.grid;
      editbase::InsertGridKnots(g, f.us, f.vs);
      benchmark::DoNotOptimize(g.rows.data());
    }
  }
  GridCounters(state, c);
}

}  // namespace

BENCHMARK(OursRefineWave)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRefineWave)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRefineGrid)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRefineGrid)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace opsbench
