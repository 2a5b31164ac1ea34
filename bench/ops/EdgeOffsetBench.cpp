// The edge offset (create, bind, one rebuild) on models of many faces,
// against plain peers in the same run.
//
// Grids: K x K flat unit quads over shared points, offset by 0.25 to both
// sides of (a) one interior edge or (b) every edge of one grid line. Peers:
// Clipper's mitred offset of every face the operation replaces (square by
// -d), and a plain half-plane split of the faces beside the selected edges.
// Before timing, the operation's bands must match the split's pieces and its
// faces must add up to the replaced area.
//
// Strips: one row of n bicubic patches, every rim edge on one side
// selected. Peer: each patch's control grid split by de Casteljau where its
// end columns reach the distance; before timing, the operation's pieces must
// have the split's corner points.
//
// Heap calls per rebuild are counted on a second run in the same thread
// (the first fills the thread scratch buffers): C heap calls (arrays
// allocate through MemAlloc; operator new's own calls are among them too)
// and operator new calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "Outlines.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetEdgNurbs.h"

namespace opsbench {

namespace {

constexpr double kDist = 0.25;

// An edge offset of the selected edges, bound as the Offset tool binds it.
std::unique_ptr<OffsetEdgNurbs> BoundEdgeOffset(Nurbs& model, const EtpParamSel& sel,
                                                OffsetOpt& opt) {
  auto op = std::make_unique<OffsetEdgNurbs>();
  op->tolerance = 1e-5;
  op->ProcessObj(&model);
  op->ProcessObj(&sel);
  op->ProcessObj(&opt);
  return op;
}

std::unique_ptr<OffsetEdgNurbs> RunEdgeOffset(Nurbs& model, const EtpParamSel& sel,
                                              OffsetOpt& opt) {
  auto op = BoundEdgeOffset(model, sel, opt);
  op->Rebuild();
  return op;
}

struct Counts {
  double heap = 0, news = 0;
};

// Heap calls of one rebuild after a first one in this thread.
Counts CountRebuild(Nurbs& model, const EtpParamSel& sel, OffsetOpt& opt) {
  RunEdgeOffset(model, sel, opt);
  auto op = BoundEdgeOffset(model, sel, opt);
  const std::uint64_t heap = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  op->Rebuild();
  Counts c;
  c.heap = static_cast<double>(AllocCalls() - heap);
  c.news = static_cast<double>(OperatorNewCalls() - news);
  return c;
}

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- 3. grids of flat unit quads

// Model point of grid corner (row r, column c).
std::int32_t Corner(std::int32_t k, std::int32_t r, std::int32_t c) {
  return r * (k + 1) + c;
}

// Face of grid cell (r, c); its corners run counter-clockwise from (c, r),
// so its edge 1 is the line x = c + 1 between rows r and r + 1.
std::int32_t GridCell(std::int32_t k, std::int32_t r, std::int32_t c) {
  return r * k + c;
}

std::unique_ptr<Nurbs> QuadGrid(std::int32_t k) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t r = 0; r <= k; ++r)
    for (std::int32_t c = 0; c <= k; ++c)
      opsfix::AddPoint(*m, V3{static_cast<double>(c), static_cast<double>(r), 0});
  for (std::int32_t r = 0; r < k; ++r)
    for (std::int32_t c = 0; c < k; ++c)
      opsfix::AddQuad(*m, Corner(k, r, c), Corner(k, r, c + 1), Corner(k, r + 1, c + 1),
                      Corner(k, r + 1, c));
  m->BuildPointTopology();
  return m;
}

// Case 0: the edge right of the middle cell. Case 1: the grid line
// x = k / 2 from bottom to top.
std::vector<EdgTopo> GridEdges(std::int32_t k, std::int64_t which) {
  std::vector<EdgTopo> out;
  const std::int32_t c = k / 2 - 1;
  if (which == 0) {
    out.push_back(EdgTopo{GridCell(k, k / 2, c), 0, 1});
  } else {
    for (std::int32_t r = 0; r < k; ++r) out.push_back(EdgTopo{GridCell(k, r, c), 0, 1});
  }
  return out;
}

struct Grid {
  std::unique_ptr<Nurbs> model;
  std::vector<EdgTopo> edges;
  std::unique_ptr<EtpParamSel> sel;
  OffsetOpt opt;
};

// Quads are wound 0: their inward side takes the negative distance; Side
// 1 offsets to both sides of each edge.
std::unique_ptr<Grid> MakeGrid(std::int32_t k, std::int64_t which) {
  auto g = std::make_unique<Grid>();
  g->model = QuadGrid(k);
  g->edges = GridEdges(k, which);
  g->sel = opsfix::EdgeSelection(*g->model, g->edges, -kDist);
  g->opt.SetInt(OffsetOpt::kSide, 1);
  return g;
}

std::vector<V3> FaceCorners(const Nurbs& m, std::int32_t face) {
  std::vector<V3> out;
  const Element& e = *m.elements[face];
  for (std::int32_t j = 0; j < e.EdgeCount(0); ++j)
    out.push_back(e.GetEdgeSeg(EdgTopo{face, 0, j})->GetPoint(0)->Pos());
  return out;
}

// The faces beside the selected edges (both sides, each once), and each
// one's edge as two points.
struct Beside {
  std::vector<std::vector<V3>> faces;
  std::vector<std::array<V3, 2>> lines;
};

Beside FacesBeside(const Grid& g) {
  Beside b;
  std::vector<std::int32_t> seen;
  for (const EdgTopo& e : g.edges) {
    EdgTopo pair[2];
    const std::int32_t n = FindEdgeFaces(*g.model, pair, e);
    const Seg3<double>& s = *g.model->elements[e.elemI]->GetEdgeSeg(e);
    for (std::int32_t i = 0; i < std::min<std::int32_t>(n, 2); ++i) {
      if (std::find(seen.begin(), seen.end(), pair[i].elemI) != seen.end()) continue;
      seen.push_back(pair[i].elemI);
      b.faces.push_back(FaceCorners(*g.model, pair[i].elemI));
      b.lines.push_back({s.GetPoint(0)->Pos(), s.GetPoint(s.GetPointCount() - 1)->Pos()});
    }
  }
  return b;
}

// The plain peer: each face cut by the line at distance d inside it,
// parallel to its edge, into the band and the rest (polygon clipping by a
// half-plane), into one vector of corners and one of piece ends.
void HalfPlaneSplit(const Beside& b, double d, std::vector<V3>& corners,
                    std::vector<std::size_t>& ends) {
  corners.clear();
  ends.clear();
  for (std::size_t f = 0; f < b.faces.size(); ++f) {
    const std::vector<V3>& poly = b.faces[f];
    const V3 a = b.lines[f][0], dir = b.lines[f][1] - b.lines[f][0];
    const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Signed distance from the edge, positive into the face.
    V3 centre{0, 0, 0};
    for (const V3& p : poly) centre = centre + p;
    centre = centre * (1.0 / static_cast<double>(poly.size()));
    auto side = [&](const V3& p) { return (dir.x * (p.y - a.y) - dir.y * (p.x - a.x)) / len; };
    const double sign = side(centre) >= 0 ? 1 : -1;
    for (const double keep : {1.0, -1.0}) {
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const V3& p = poly[i];
        const V3& q = poly[(i + 1) % poly.size()];
        const double sp = keep * (sign * side(p) - d), sq = keep * (sign * side(q) - d);
        if (sp <= 0) corners.push_back(p);
        if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0))
          corners.push_back(p + (q - p) * (sp / (sp - sq)));
      }
      ends.push_back(corners.size());
    }
  }
}

// The split's pieces' areas, sorted.
std::vector<double> PieceAreas(const std::vector<V3>& corners,
                               const std::vector<std::size_t>& ends) {
  std::vector<double> out;
  std::size_t from = 0;
  for (std::size_t end : ends) {
    out.push_back(
        std::fabs(opsfix::PolygonArea(std::vector<V3>(corners.begin() + from, corners.begin() + end))));
    from = end;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Checks one run against the split: the result's faces of the band width
// and of the rest are as many as the split's, and all of them cover the
// replaced faces. Answers the replaced count, or -1.
std::int32_t CheckGrid(benchmark::State& state, Grid& g, const Beside& b) {
  auto op = RunEdgeOffset(*g.model, *g.sel, g.opt);
  const std::int32_t replaced = op->GetSourceElements().GetCount();
  std::vector<V3> corners;
  std::vector<std::size_t> ends;
  HalfPlaneSplit(b, kDist, corners, ends);
  const std::vector<double> split = PieceAreas(corners, ends);
  auto count = [](const std::vector<double>& areas, double a) {
    return std::count_if(areas.begin(), areas.end(),
                         [a](double x) { return std::fabs(x - a) < 1e-9; });
  };
  std::vector<double> ours;
  double total = 0;
  for (const Element* e : op->elements) {
    ours.push_back(std::fabs(opsfix::FaceArea(*e)));
    total += ours.back();
  }
  const auto bandsOurs = count(ours, kDist), bandsSplit = count(split, kDist);
  const auto restOurs = count(ours, 1 - kDist), restSplit = count(split, 1 - kDist);
  if (bandsOurs != bandsSplit || restOurs != restSplit ||
      !(std::fabs(total - replaced) <= 1e-9 * replaced) || replaced == 0) {
    std::fprintf(stderr, "bands %td / %td, rests %td / %td, area %.12g of %d faces\n", bandsOurs,
                 bandsSplit, restOurs, restSplit, total, replaced);
    state.SkipWithError("the offset differs from the half-plane split");
    return -1;
  }
  return replaced;
}

void OursEdgeGrid(benchmark::State& state) {
  auto g = MakeGrid(static_cast<std::int32_t>(state.range(1)), state.range(0));
  const Beside b = FacesBeside(*g);
  const std::int32_t replaced = CheckGrid(state, *g, b);
  if (replaced < 0) return;
  const Counts c = CountRebuild(*g->model, *g->sel, g->opt);
  for (auto _ : state) {
    auto op = RunEdgeOffset(*g->model, *g->sel, g->opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["replaced"] = replaced;
  state.counters["per_face"] = PerItem(replaced);
  state.counters["heap/rebuild"] = c.heap;
  state.counters["new/rebuild"] = c.news;
}

// Clipper's offset of every face the operation replaces.
void ClipperEdgeGrid(benchmark::State& state) {
  auto g = MakeGrid(static_cast<std::int32_t>(state.range(1)), state.range(0));
  std::vector<std::vector<V3>> faces;
  {
    auto op = RunEdgeOffset(*g->model, *g->sel, g->opt);
    for (std::int32_t f : op->GetSourceElements()) faces.push_back(FaceCorners(*g->model, f));
  }
  double area = 0;
  for (const auto& f : faces) area += ClipperOffsetArea(f, -kDist);
  const double expected = static_cast<double>(faces.size()) * (1 - 2 * kDist) * (1 - 2 * kDist);
  if (faces.empty() || !(std::fabs(area - expected) <= 1e-9 * expected)) {
    state.SkipWithError("Clipper's offset squares have the wrong area");
    return;
  }
  for (auto _ : state) {
    double a = 0;
    for (const auto& f : faces) a += ClipperOffsetArea(f, -kDist);
    benchmark::DoNotOptimize(a);
  }
  state.counters["replaced"] = static_cast<double>(faces.size());
  state.counters["per_face"] = PerItem(static_cast<double>(faces.size()));
}

void PlainSplitEdgeGrid(benchmark::State& state) {
  auto g = MakeGrid(static_cast<std::int32_t>(state.range(1)), state.range(0));
  const Beside b = FacesBeside(*g);
  std::vector<V3> corners;
  std::vector<std::size_t> ends;
  for (auto _ : state) {
    HalfPlaneSplit(b, kDist, corners, ends);
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["per_face"] = PerItem(static_cast<double>(b.faces.size()));
}

// Args: case (0 one edge, 1 one grid line), K.
void GridCases(benchmark::internal::Benchmark* b) {
  for (std::int64_t which : {0, 1})
    for (std::int64_t k : {32, 100, 316}) b->Args({which, k});
  b->ArgNames({"line", "K"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(OursEdgeGrid)->Apply(GridCases);
BENCHMARK(ClipperEdgeGrid)->Apply(GridCases);
BENCHMARK(PlainSplitEdgeGrid)->Apply(GridCases);

// ---- 4. a row of bicubic patches, every rim edge on one side selected

constexpr double kStripDist = 0.5;
constexpr std::int32_t kRimEdge = 1;

struct Strip {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel;
  OffsetOpt opt;
};

std::unique_ptr<Strip> MakeStrip(std::int32_t n) {
  auto s = std::make_unique<Strip>();
  s->model = opsfix::PatchStrip(n);
  for (Element* e : s->model->elements) e->BuildKnotIso(1);
  s->model->BuildPointTopology();
  std::vector<EdgTopo> edges;
  for (std::int32_t k = 0; k < n; ++k) edges.push_back(EdgTopo{k, 0, kRimEdge});
  s->sel = opsfix::EdgeSelection(*s->model, edges, kStripDist);
  return s;
}

using Column = std::array<V3, 4>;

V3 Casteljau(const Column& c, double t, Column* lo, Column* hi) {
  V3 a[4] = {c[0], c[1], c[2], c[3]};
  if (lo != nullptr) (*lo)[0] = a[0];
  if (hi != nullptr) (*hi)[3] = a[3];
  for (int r = 1; r < 4; ++r) {
    for (int i = 0; i < 4 - r; ++i) a[i] = a[i] * (1 - t) + a[i + 1] * t;
    if (lo != nullptr) (*lo)[r] = a[0];
    if (hi != nullptr) (*hi)[3 - r] = a[3 - r];
  }
  return a[0];
}

// The parameter at which the column is len long from its start, over 4096
// chords (linear between the chord ends); 1 when it is shorter.
double ParamAtLength(const Column& c, double len) {
  constexpr int kChords = 4096;
  double s = 0;
  V3 prev = c[0];
  for (int i = 1; i <= kChords; ++i) {
    const V3 p = Casteljau(c, static_cast<double>(i) / kChords, nullptr, nullptr);
    const double step = Length(p - prev);
    if (s + step >= len && step > 0) return (i - 1 + (len - s) / step) / kChords;
    s += step;
    prev = p;
  }
  return 1;
}

// Each patch's four columns (across the strip, starting at the rim edge)
// and the parameters at which they are kStripDist long.
struct PlainPatch {
  std::array<Column, 4> columns;
  std::array<double, 4> t{};
};

std::vector<PlainPatch> PlainStrip(const Nurbs& m) {
  std::vector<PlainPatch> out;
  for (std::int32_t f = 0; f < m.elements.GetCount(); ++f) {
    const auto& s = static_cast<const BezierSurface&>(*m.elements[f]);
    // The rim edge lies on grid row 0 or row 3.
    const Seg3<double>& rim = *s.GetEdgeSeg(EdgTopo{f, 0, kRimEdge});
    const bool first = Length(rim.GetPoint(0)->Pos() - s.grid(0, 0).Pos()) < 1e-12 ||
                       Length(rim.GetPoint(0)->Pos() - s.grid(0, 3).Pos()) < 1e-12;
    PlainPatch p;
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) p.columns[j][i] = s.grid(first ? i : 3 - i, j).Pos();
      p.t[j] = ParamAtLength(p.columns[j], kStripDist);
    }
    out.push_back(p);
  }
  return out;
}

void SplitStrip(const std::vector<PlainPatch>& patches, std::vector<V3>& out) {
  out.clear();
  for (const PlainPatch& p : patches)
    for (int j = 0; j < 4; ++j) {
      Column lo, hi;
      Casteljau(p.columns[j], p.t[j], &lo, &hi);
      out.insert(out.end(), lo.begin(), lo.end());
      out.insert(out.end(), hi.begin(), hi.end());
    }
}

// The split points of the patches' end columns must be corners of the
// operation's pieces, within 1e-6.
bool CheckStrip(benchmark::State& state, Strip& s, const std::vector<PlainPatch>& plain) {
  auto op = RunEdgeOffset(*s.model, *s.sel, s.opt);
  std::vector<V3> corners;
  for (const Element* e : op->elements) {
    if (e->GetTypeId() != kTypeBezierSurface && e->GetTypeId() != kTypeNurbsSurface) continue;
    const auto& g = static_cast<const GSur&>(*e);
    for (double u : {0.0, 1.0})
      for (double v : {0.0, 1.0}) {
        V3 q{0, 0, 0};
        g.PointAt(q, u, v);
        corners.push_back(q);
      }
  }
  const std::int32_t faces = s.model->elements.GetCount();
  if (op->GetSourceElements().GetCount() != faces || op->elements.GetCount() < 2 * faces) {
    std::fprintf(stderr, "%d faces replaced of %d, %d pieces\n", op->GetSourceElements().GetCount(),
                 faces, op->elements.GetCount());
    state.SkipWithError("the strip was not rebuilt whole");
    return false;
  }
  for (const PlainPatch& p : plain)
    for (int j : {0, 3}) {
      const V3 q = Casteljau(p.columns[j], p.t[j], nullptr, nullptr);
      double best = 1e300;
      for (const V3& c : corners) best = std::min(best, Length(c - q));
      if (!(best < 1e-6)) {
        std::fprintf(stderr, "split point (%g %g %g) off by %g\n", q.x, q.y, q.z, best);
        state.SkipWithError("the pieces miss the split's corners");
        return false;
      }
    }
  return true;
}

void OursEdgeStrip(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto s = MakeStrip(n);
  if (!CheckStrip(state, *s, PlainStrip(*s->model))) return;
  const Counts c = CountRebuild(*s->model, *s->sel, s->opt);
  for (auto _ : state) {
    auto op = RunEdgeOffset(*s->model, *s->sel, s->opt);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  state.counters["per_face"] = PerItem(n);
  state.counters["heap/rebuild"] = c.heap;
  state.counters["new/rebuild"] = c.news;
}

void PlainSplitEdgeStrip(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto s = MakeStrip(n);
  const std::vector<PlainPatch> plain = PlainStrip(*s->model);
  std::vector<V3> out;
  for (auto _ : state) {
    SplitStrip(plain, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_face"] = PerItem(n);
}

BENCHMARK(OursEdgeStrip)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSplitEdgeStrip)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace opsbench
