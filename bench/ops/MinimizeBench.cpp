// The minimize operation, made on the whole model (which minimizes at
// once), against plain peers in the same run (EditBaselines.h). Before
// timing, each peer must give what the operation gives.
//
// Curve: a coarse cubic with random control points and one knot inserted
// into every span (n knots in all), exact or with noise of half the knot
// threshold on its control points (fixed seeds), "Corn" off; the peer is
// the textbook removal loop, last to first, each knot tested alone.
// Counter per_knot: time per knot of the source; the ratio must not grow
// with n.
//
// Quads: k x k coplanar quads with every edge listed, which merge into one
// face of four corners; the peer merges them by a breadth-first search over
// their adjacency and sorts the boundary edges into the outline. Counter
// per_face: time per source face, within 2x across the sizes.
//
// Refined grid: the refine benchmark's grid of patches, refined at 10
// degrees, minimized back; the peer removes from every face's plain grid
// the knots the refinement inserted (by index, no tolerance). Before
// timing, every freeform face the operation gives back must equal its
// coarse face (counter minimized: how many it gave back).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "EditBaselines.h"
#include "element/NurbsCurve.h"
#include "ops/MinimizeNurbs.h"
#include "ops/ModelFixtures.h"
#include "ops/RefineNurbs.h"
#include "options/MinimizeOpt.h"
#include "options/RefineOpt.h"
#include "surface/GSur.h"

namespace opsbench {

namespace {

using editbase::V3;

constexpr std::int32_t kAllKinds = -1;
constexpr double kTolerance = static_cast<double>(1e-5f);
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kOneDegree = 0.017453292519943295;
constexpr double kGridWave = 0.3;  // as the refine benchmark's grid

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<MinimizeOpt> Options(bool corners) {
  auto opt = std::make_unique<MinimizeOpt>();
  opt->MemberValue<IntCell>(MinimizeOpt::kCorn)->value = corners ? 1 : 0;
  return opt;
}

double Threshold(const MinimizeOpt& opt) {
  return opt.MemberValue<DblCell>(MinimizeOpt::kKnotThresh)->value;
}

// ---- 2. a long cubic

struct Long {
  std::unique_ptr<Nurbs> model;
  editbase::Curve plain;
};

// A clamped cubic of n / 2 uniform spans over random control points (none
// of its knots removable), each span split at its middle, the control
// points then moved by up to noise in each coordinate.
Long MakeLong(int n, double noise) {
  const int spans = n / 2;
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(-1, 1);
  editbase::Curve c;
  for (int i = 0; i < spans + 3; ++i) c.points.push_back(V3{i + 0.5 * u(rng), 2 * u(rng), u(rng)});
  for (int i = 0; i < 4; ++i) c.knots.push_back(0);
  for (int i = 1; i < spans; ++i) c.knots.push_back(static_cast<double>(i) / spans);
  for (int i = 0; i < 4; ++i) c.knots.push_back(1);
  std::vector<double> middles;
  for (int i = 0; i < spans; ++i) middles.push_back((i + 0.5) / spans);
  editbase::InsertKnots(c, middles);
  std::mt19937 jitter(29);
  for (V3& p : c.points) p = p + V3{u(jitter), u(jitter), u(jitter)} * noise;

  Long l;
  l.model = std::make_unique<Nurbs>();
  std::vector<std::int32_t> ids;
  for (const V3& p : c.points) ids.push_back(opsfix::AddPoint(*l.model, p));
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Spline(*l.model, 3, ids, c.knots));
  l.model->elements.Append(new NurbsCurve(l.model.get(), segs, false));
  l.plain = std::move(c);
  return l;
}

bool SameCurve(const MinimizeNurbs& op, const editbase::Curve& c) {
  if (op.elements.GetCount() != 1) return false;
  const auto& curve = static_cast<const NurbsCurve&>(*op.elements[0]);
  if (curve.GetSegments().GetCount() != 1) return false;
  const Seg3<double>& s = *curve.GetSegments()[0];
  if (s.GetKnots()->GetCount() != static_cast<int>(c.knots.size()) ||
      s.GetPointCount() != static_cast<int>(c.points.size()))
    return false;
  for (int i = 0; i < s.GetPointCount(); ++i) {
    V3 p{0, 0, 0};
    s.GetControlPoint(p, i);
    if (!(Length(p - c.points[i]) <= 1e-9)) return false;
  }
  return true;
}

void CurveCounters(benchmark::State& state, const Long& l, int removed) {
  state.counters["knots"] = static_cast<double>(l.plain.knots.size());
  state.counters["removed"] = removed;
  state.counters["per_knot"] = PerItem(static_cast<double>(l.plain.knots.size()));
}

// Both sides of one case: the peer's answer checked against the
// operation's; false (and the benchmark skipped) when they differ.
bool CheckCurve(benchmark::State& state, const Long& l, const MinimizeOpt& opt, int& removed) {
  editbase::Curve c = l.plain;
  removed = editbase::RemoveKnotsWithin(c, Threshold(opt));
  MinimizeNurbs op(*l.model, kAllKinds, opt, kTolerance);
  if (!SameCurve(op, c) || removed == 0) {
    state.SkipWithError("the peer and the operation disagree");
    return false;
  }
  return true;
}

void OursMinimizeCurve(benchmark::State& state, double noiseShare) {
  auto opt = Options(false);
  const Long l = MakeLong(static_cast<int>(state.range(0)), noiseShare * Threshold(*opt));
  int removed = 0;
  if (!CheckCurve(state, l, *opt, removed)) return;
  for (auto _ : state) {
    MinimizeNurbs op(*l.model, kAllKinds, *opt, kTolerance);
    benchmark::DoNotOptimize(op.elements.GetCount());
  }
  CurveCounters(state, l, removed);
}

void PlainMinimizeCurve(benchmark::State& state, double noiseShare) {
  auto opt = Options(false);
  const Long l = MakeLong(static_cast<int>(state.range(0)), noiseShare * Threshold(*opt));
  int removed = 0;
  if (!CheckCurve(state, l, *opt, removed)) return;
  const double tol = Threshold(*opt);
  for (auto _ : state) {
    editbase::Curve c = l.plain;
    benchmark::DoNotOptimize(editbase::RemoveKnotsWithin(c, tol));
  }
  CurveCounters(state, l, removed);
}

// ---- 4a. coplanar quads

struct Quads {
  std::unique_ptr<Nurbs> model;
  std::vector<V3> points;
  std::vector<std::array<int, 4>> faces;
};

Quads MakeQuads(int k) {
  Quads q;
  q.model = opsfix::QuadGrid(k);
  for (std::int32_t i = 0; i < q.model->points.GetCount(); ++i)
    q.points.push_back(curvefix::PosOf(*q.model, i));
  for (std::int32_t f = 0; f < q.model->elements.GetCount(); ++f) {
    std::array<int, 4> corners{};
    for (int c = 0; c < 4; ++c) {
      PntTopo at;
      at.elemI = f;
      at.edgI = c;
      corners[c] = q.model->elements[f]->GetPointIndex(at);
    }
    q.faces.push_back(corners);
  }
  return q;
}

std::vector<V3> Sorted(std::vector<V3> v) {
  std::sort(v.begin(), v.end(), [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
  });
  return v;
}

// The corners of the one face the operation made, and the peer's.
bool SameMerge(const MinimizeNurbs& op, const Quads& q, const std::vector<int>& corners) {
  if (op.elements.GetCount() != 1 || corners.size() != 4) return false;
  const Element& e = *op.elements[0];
  std::vector<V3> ours, plain;
  PntTopo at;
  do {
    V3 p{0, 0, 0};
    e.GetPointPos(p, at);
    ours.push_back(p);
  } while (e.NextPoint(at));
  for (int c : corners) plain.push_back(q.points[c]);
  return Sorted(ours) == Sorted(plain);
}

void QuadCounters(benchmark::State& state, const Quads& q) {
  state.counters["faces"] = static_cast<double>(q.faces.size());
  state.counters["per_face"] = PerItem(static_cast<double>(q.faces.size()));
}

bool CheckQuads(benchmark::State& state, const Quads& q, const MinimizeOpt& opt) {
  MinimizeNurbs op(*q.model, kAllKinds, opt, kTolerance);
  if (!SameMerge(op, q, editbase::MergeCoplanarQuads(q.points, q.faces, std::sin(kOneDegree)))) {
    state.SkipWithError("the peer and the operation disagree");
    return false;
  }
  return true;
}

void OursMinimizeQuads(benchmark::State& state) {
  const Quads q = MakeQuads(static_cast<int>(state.range(0)));
  auto opt = Options(true);
  if (!CheckQuads(state, q, *opt)) return;
  for (auto _ : state) {
    MinimizeNurbs op(*q.model, kAllKinds, *opt, kTolerance);
    benchmark::DoNotOptimize(op.elements.GetCount());
  }
  QuadCounters(state, q);
}

void PlainMinimizeQuads(benchmark::State& state) {
  const Quads q = MakeQuads(static_cast<int>(state.range(0)));
  auto opt = Options(true);
  if (!CheckQuads(state, q, *opt)) return;
  const double sine = std::sin(kOneDegree);
  for (auto _ : state)
    benchmark::DoNotOptimize(editbase::MergeCoplanarQuads(q.points, q.faces, sine));
  QuadCounters(state, q);
}

// ---- 4b. the refined grid

struct Refined {
  std::unique_ptr<Nurbs> coarse;
  Nurbs model;  // the refinement's result
  // Per face of the result: its plain grid and the indexes of the knots
  // the refinement inserted.
  struct Face {
    editbase::Grid grid;
    std::vector<int> us, vs;
  };
  std::vector<Face> faces;
};

// The indexes in after of the knots before lacks (both ascending).
std::vector<int> AddedAt(const BKnot<double>& before, const BKnot<double>& after) {
  std::vector<int> out;
  int b = 0;
  for (int a = 0; a < after.GetCount(); ++a) {
    if (b < before.GetCount() && before[b] == after[a])
      ++b;
    else
      out.push_back(a);
  }
  return out;
}

bool SameGrid(const editbase::Grid& a, const editbase::Grid& b, double tol) {
  if (a.rows.size() != b.rows.size() || a.rows[0].size() != b.rows[0].size() ||
      a.knotsU.size() != b.knotsU.size() || a.knotsV.size() != b.knotsV.size())
    return false;
  for (std::size_t i = 0; i < a.rows.size(); ++i)
    for (std::size_t j = 0; j < a.rows[i].size(); ++j)
      if (!(Length(a.rows[i][j] - b.rows[i][j]) <= tol)) return false;
  return true;
}

// The grid refined at 10 degrees; false when the peer's removal does not
// give every coarse face back.
bool MakeRefined(Refined& r, int k) {
  r.coarse = opsfix::PatchGrid(k, kGridWave);
  r.coarse->BuildPointTopology();
  RefineOpt opt;
  opt.MemberValue<DblCell>(RefineOpt::kAngle)->value = kTenDegrees;
  RefineNurbs op;
  op.tolerance = kTolerance;
  op.ProcessObj(r.coarse.get());
  op.ProcessObj(&opt);
  op.Rebuild();
  r.model.CopyFrom(static_cast<const Nurbs&>(op));
  if (r.model.elements.GetCount() != r.coarse->elements.GetCount()) return false;
  for (std::int32_t f = 0; f < r.coarse->elements.GetCount(); ++f) {
    const std::int32_t at = op.elementMap[f];
    if (at < 0) return false;
    const auto& src = static_cast<const GSur&>(*r.coarse->elements[f]);
    const auto& fine = static_cast<const GSur&>(*r.model.elements[at]);
    Refined::Face face{editbase::GridOf(fine), AddedAt(src.knotU, fine.knotU),
                       AddedAt(src.knotV, fine.knotV)};
    editbase::Grid back = face.grid;
    editbase::RemoveGridKnots(back, face.us, face.vs);
    if (face.us.empty() || !SameGrid(back, editbase::GridOf(src), 1e-9)) return false;
    r.faces.push_back(std::move(face));
  }
  r.model.BuildPointTopology();
  return true;
}

// The freeform faces the operation gave back, each equal to the coarse
// face on the same first grid point (knots exactly, grid within 1e-9 of
// the grid's size); -1 when one is not.
int Minimized(const MinimizeNurbs& op, const Refined& r) {
  const double tol = 1e-9 * 3 * std::sqrt(static_cast<double>(r.faces.size()));
  std::map<std::pair<long, long>, editbase::Grid> coarse;
  for (const Element* e : r.coarse->elements) {
    editbase::Grid g = editbase::GridOf(static_cast<const GSur&>(*e));
    const V3& at = g.rows[0][0];
    coarse.emplace(std::make_pair(std::lround(at.x), std::lround(at.y)), std::move(g));
  }
  int n = 0;
  for (const Element* e : op.elements) {
    const std::int32_t t = e != nullptr ? e->GetTypeId() : -1;
    if (t != kTypeBezierSurface && t != kTypeNurbsSurface) continue;
    const editbase::Grid g = editbase::GridOf(static_cast<const GSur&>(*e));
    const V3& at = g.rows[0][0];
    const auto c = coarse.find(std::make_pair(std::lround(at.x), std::lround(at.y)));
    if (c == coarse.end() || !SameGrid(g, c->second, tol) || g.knotsU != c->second.knotsU ||
        g.knotsV != c->second.knotsV)
      return -1;
    ++n;
  }
  return n;
}

void OursMinimizeRefinedGrid(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Refined r;
  auto opt = Options(true);
  if (!MakeRefined(r, k)) {
    state.SkipWithError("the peer does not give the coarse grid back");
    return;
  }
  int minimized = 0;
  {
    MinimizeNurbs op(r.model, kAllKinds, *opt, kTolerance);
    minimized = Minimized(op, r);
  }
  if (minimized < 0) {
    state.SkipWithError("a face did not come back as the coarse one");
    return;
  }
  for (auto _ : state) {
    MinimizeNurbs op(r.model, kAllKinds, *opt, kTolerance);
    benchmark::DoNotOptimize(op.elements.GetCount());
  }
  state.counters["faces"] = k * k;
  state.counters["minimized"] = minimized;
  state.counters["per_face"] = PerItem(k * k);
}

void PlainMinimizeRefinedGrid(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Refined r;
  if (!MakeRefined(r, k)) {
    state.SkipWithError("the peer does not give the coarse grid back");
    return;
  }
  for (auto _ : state) {
    for (const Refined::Face& f : r.faces) {
      editbase::Grid g = f.grid;
      editbase::RemoveGridKnots(g, f.us, f.vs);
      benchmark::DoNotOptimize(g.rows.data());
    }
  }
  state.counters["faces"] = k * k;
  state.counters["per_face"] = PerItem(k * k);
}

}  // namespace

BENCHMARK_CAPTURE(OursMinimizeCurve, exact, 0.0)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainMinimizeCurve, exact, 0.0)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursMinimizeCurve, noisy, 0.5)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainMinimizeCurve, noisy, 0.5)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OursMinimizeQuads)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMinimizeQuads)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(OursMinimizeRefinedGrid)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMinimizeRefinedGrid)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace opsbench
