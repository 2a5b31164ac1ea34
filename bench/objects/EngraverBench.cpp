// The engraver builder and its 1D shape. Each iteration builds a fresh
// builder, assigns its inputs and rebuilds.
// - BM_EngraverGrid: an N x N flat grid on shared points, every quad listed
//   (no selection), default options and shape; the time per quad must stay
//   flat from N = 50 to 400. BM_PlainGridWalk is the standard-library peer
//   in the same run: edges keyed by their sorted point pair in an
//   unordered_map, rows and columns labelled breadth-first, the same
//   cross-section points into a std::vector.
// - BM_EngraverMultiply: N = 100 with "Multiply" 1, 10 and 100; the time per
//   output face must stay roughly flat.
// - BM_Shape1dCurve: a user curve of k cubic spans at "ShapeDiv" 64; the
//   time per profile point must stay flat.
// Counters: per_quad, per_face or per_point (seconds), faces, news
// (operator new calls) and mallocs (C heap calls) per rebuild.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "cell/DArEtpCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/EngraverNurbs.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "support/QuadGrids.h"

namespace {

void Register() {
  static const bool done = [] {
    RegisterCellClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    RegisterObjectsClasses();
    return true;
  }();
  (void)done;
}

struct Inputs {
  quadgrids::Mesh mesh;
  DArEtpCell list;
  Shape1dOpt shapeOpt;
  EngraverOpt opt;
  std::unique_ptr<Shape1dNurbs> shape;
  explicit Inputs(int n, std::int32_t multiply) : mesh(quadgrids::Grid(n, n)) {
    list.array.Assign(quadgrids::Edges(mesh, 0b1111));
    shapeOpt.MemberValue<IntCell>(Shape1dNurbs::kMultiply)->Set(multiply);
    shape = std::make_unique<Shape1dNurbs>(&shapeOpt);
    mesh.model->BuildPointTopology();
  }
};

std::int32_t Engrave(Inputs& in) {
  EngraverNurbs b;
  b.ProcessObj(in.mesh.model.get());
  b.ProcessObj(&in.list);
  b.ProcessObj(in.shape.get());
  b.ProcessObj(&in.opt);
  b.Rebuild();
  return b.elements.GetCount();
}

// What the last timed run made and how often it called the heaps.
struct Counts {
  std::int32_t units = 0;
  std::int64_t news = 0;
  std::uint64_t mallocs = 0;
};

template <class Run>
Counts TimeRebuilds(benchmark::State& state, Run run) {
  Counts c;
  for (auto _ : state) {
    const std::int64_t n0 = OperatorNewCalls();
    const std::uint64_t m0 = AllocCalls();
    c.units = run();
    c.news = OperatorNewCalls() - n0;
    c.mallocs = AllocCalls() - m0;
  }
  return c;
}

void Report(benchmark::State& state, double units, const char* name, std::int32_t faces,
            const Counts& c) {
  state.counters[name] = benchmark::Counter(
      units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["faces"] = faces;
  state.counters["news"] = static_cast<double>(c.news);
  state.counters["mallocs"] = static_cast<double>(c.mallocs);
}

void BM_EngraverGrid(benchmark::State& state) {
  Register();
  const int n = static_cast<int>(state.range(0));
  Inputs in(n, 1);
  const Counts c = TimeRebuilds(state, [&] { return Engrave(in); });
  const std::int32_t faces = c.units;
  if (faces == 0) state.SkipWithError("nothing engraved");
  Report(state, static_cast<double>(n) * n, "per_quad", faces, c);
}
BENCHMARK(BM_EngraverGrid)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The same quads walked with the standard library: neighbours through an
// edge map, rows and columns by breadth-first labelling, the ramp's three
// points on every edge line across.
void BM_PlainGridWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  quadgrids::Mesh mesh = quadgrids::Grid(n, n);
  const Nurbs& m = *mesh.model;
  struct Q {
    std::array<std::int32_t, 4> p;
  };
  std::vector<Q> quads;
  for (const Element* e : m.elements) {
    Q q;
    PntTopo at;
    at.elemI = 0;
    at.loopI = 0;
    at.pntI = 0;
    for (int k = 0; k < 4; ++k) {
      at.edgI = k;
      q.p[k] = e->GetPointIndex(at);
    }
    quads.push_back(q);
  }
  std::size_t points = 0;
  for (auto _ : state) {
    std::unordered_map<std::uint64_t, std::array<std::int32_t, 2>> edges;
    edges.reserve(quads.size() * 2);
    auto key = [](std::int32_t a, std::int32_t b) {
      if (a > b) std::swap(a, b);
      return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
    };
    for (std::int32_t q = 0; q < std::int32_t(quads.size()); ++q)
      for (int k = 0; k < 4; ++k) {
        auto [it, fresh] = edges.try_emplace(key(quads[q].p[k], quads[q].p[(k + 1) % 4]),
                                             std::array<std::int32_t, 2>{q, -1});
        if (!fresh) it->second[1] = q;
      }
    std::vector<std::array<std::int32_t, 2>> label(quads.size(), {-1, -1});
    std::deque<std::int32_t> todo{0};
    label[0] = {0, 0};
    while (!todo.empty()) {
      const std::int32_t q = todo.front();
      todo.pop_front();
      static constexpr int kStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
      for (int k = 0; k < 4; ++k) {
        const auto& pair = edges[key(quads[q].p[k], quads[q].p[(k + 1) % 4])];
        const std::int32_t o = pair[0] == q ? pair[1] : pair[0];
        if (o < 0 || label[o][0] >= 0) continue;
        label[o] = {label[q][0] + kStep[k][0], label[q][1] + kStep[k][1]};
        todo.push_back(o);
      }
    }
    std::vector<Vec3<double>> out;
    out.reserve(quads.size() * 3 + 3 * n);
    for (std::int32_t q = 0; q < std::int32_t(quads.size()); ++q) {
      const Pnt<double>& a = m.points.points[quads[q].p[0]];
      const Pnt<double>& b = m.points.points[quads[q].p[1]];
      out.push_back({a.x, a.y, a.z});
      out.push_back({0.5 * (a.x + b.x), 0.5 * (a.y + b.y), a.z + 1});
      out.push_back({b.x, b.y, b.z});
    }
    points = out.size();
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(label.data());
  }
  state.counters["per_quad"] = benchmark::Counter(
      double(n) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["points"] = double(points);
}
BENCHMARK(BM_PlainGridWalk)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_EngraverMultiply(benchmark::State& state) {
  Register();
  Inputs in(100, static_cast<std::int32_t>(state.range(0)));
  const Counts c = TimeRebuilds(state, [&] { return Engrave(in); });
  const std::int32_t faces = c.units;
  if (faces == 0) state.SkipWithError("nothing engraved");
  Report(state, faces, "per_face", faces, c);
}
BENCHMARK(BM_EngraverMultiply)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Shape1dCurve(benchmark::State& state) {
  Register();
  const int k = static_cast<int>(state.range(0));
  Nurbs curve;
  std::vector<std::int32_t> ids;
  for (int i = 0; i < k + 3; ++i)
    ids.push_back(opsfix::AddPoint(curve, curvefix::V3{1.0 * i, (i % 2) * 0.5, 0}));
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i < k; ++i) knots.push_back(i);
  for (int i = 0; i < 4; ++i) knots.push_back(k);
  Container<Seg3<double>> segs;
  segs.Append(curvefix::Spline(curve, 3, ids, knots));
  curve.elements.Append(new NurbsCurve(&curve, segs, false));
  Shape1dOpt opt;
  opt.MemberValue<IntCell>(Shape1dNurbs::kShapeDiv)->Set(64);
  const Counts c = TimeRebuilds(state, [&] {
    Shape1dNurbs s(&opt, curve);
    return s.profile.GetCount();
  });
  const std::int32_t points = c.units;
  if (points == 0) state.SkipWithError("no profile");
  Report(state, points, "per_point", 0, c);
  state.counters["points"] = points;
}
BENCHMARK(BM_Shape1dCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
