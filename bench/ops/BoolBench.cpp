// Union, difference, intersection and face cut of closed outlines against
// Clipper 1 in the same run (its side is in ClipperPeer.cpp). Each case
// first checks that both sides agree: areas within 1e-6 relative for lines
// and within the polygonisation error for arcs; the intersection reports
// its crossing count. A case where they differ is not timed, and the
// summary after the run names it with both areas.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Outlines.h"
#include "element/Surface.h"
#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace opsbench {

namespace {

constexpr double kTolerance = 9.999999747378752e-6;

// A and B as closed curves of lines (B's segments tagged 1), or of arcs.
struct Pair {
  Nurbs a, b;
  std::vector<V3> pa, pb;  // the outlines as Clipper gets them
};

void TagB(Nurbs& b) {
  for (Seg3<double>* s : static_cast<NurbsCurve*>(b.elements[0])->EditSegments()) s->tag1 = 1;
}

void BuildLines(Pair& p, int kind, int n) {
  p.pa = OperandA(kind, n);
  p.pb = OperandB(kind, n);
  opsfix::Polyline(p.a, p.pa, true);
  opsfix::Polyline(p.b, p.pb, true);
  TagB(p.b);
  p.a.BuildElemTree();
}

void AddArcs(Nurbs& m, const ArcOutline& arcs) {
  const std::size_t n = arcs.ends.size();
  std::vector<std::int32_t> ends, mids;
  for (std::size_t i = 0; i < n; ++i) {
    ends.push_back(opsfix::AddPoint(m, arcs.ends[i]));
    mids.push_back(opsfix::AddPoint(m, arcs.mids[i]));
  }
  Container<Seg3<double>> segs;
  for (std::size_t i = 0; i < n; ++i)
    segs.Append(opsfix::Quarter(m, ends[i], mids[i], ends[(i + 1) % n]));
  m.elements.Append(new NurbsCurve(&m, segs, true));
}

constexpr double kChordError = 1e-4 * 100;

void BuildArcs(Pair& p, int n) {
  const ArcOutline a = Arcs(OperandA(1, n)), b = Arcs(OperandB(1, n));
  AddArcs(p.a, a);
  AddArcs(p.b, b);
  TagB(p.b);
  p.pa = Polygonise(a, kChordError);
  p.pb = Polygonise(b, kChordError);
  p.a.BuildElemTree();
}

// The line integral of x dy over the result's pieces, curved ones sampled
// finely; B's pieces count backwards in the difference, where they bound
// A's part from inside.
double OurArea(const EditNurbs& r, bool subtract) {
  double area = 0;
  for (const Element* e : r.elements) {
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      const int steps = s->GetPointCount() == 2 ? 1 : 64;
      double part = 0;
      V3 p{};
      s->PointAt(p, s->StartParam());
      for (int k = 1; k <= steps; ++k) {
        V3 q{};
        s->PointAt(q, s->StartParam() + (s->EndParam() - s->StartParam()) * k / steps);
        part += (p.x * q.y - q.x * p.y) / 2;
        p = q;
      }
      area += subtract && s->tag1 == 1 ? -part : part;
    }
  }
  return area;
}

// The combine as timed (run twice: the second run starts over), then
// measure(op).
template <class Measure>
double Ours(Pair& p, std::int32_t mode, Measure measure) {
  AxisPlane z;
  AddSubNurbs<AxisPlane> op(p.a, p.b, nullptr, mode, z);
  op.tolerance = kTolerance;
  op.Combine();
  op.Combine();
  return measure(op);
}

double Ours(Pair& p, std::int32_t mode) {
  return Ours(p, mode, [mode](const EditNurbs& op) { return OurArea(op, mode >= 2); });
}

// Runs ours after checking its area against Clipper's within tol.
void RunBool(benchmark::State& state, Pair& p, std::int32_t mode, double tol) {
  const double ours = Ours(p, mode);
  const double theirs = ClipperBoolArea(p.pa, p.pb, mode >= 2 ? 1 : 0);
  if (!(std::fabs(ours - theirs) <= tol)) {
    char text[120];
    std::snprintf(text, sizeof text, "areas differ from Clipper's: %.9g / %.9g", ours, theirs);
    state.SkipWithError(text);
    return;
  }
  // Timed like Clipper's side: the result made and freed, not measured.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Ours(p, mode, [](const EditNurbs& op) { return double(op.elements.GetCount()); }));
  state.counters["area"] = ours;
}

void OursBool(benchmark::State& state) {
  Pair p;
  BuildLines(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double area = std::fabs(ClipperBoolArea(p.pa, p.pb, state.range(2) >= 2 ? 1 : 0));
  RunBool(state, p, static_cast<std::int32_t>(state.range(2)), 1e-6 * area);
}

// Arcs: Clipper's inscribed polygons lose at most the chord error along
// both perimeters.
void OursArcBool(benchmark::State& state) {
  Pair p;
  BuildArcs(p, static_cast<int>(state.range(0)));
  RunBool(state, p, static_cast<std::int32_t>(state.range(1)),
          kChordError * (Perimeter(p.pa) + Perimeter(p.pb)));
  state.counters["vertices"] = static_cast<double>(p.pa.size() + p.pb.size());
}

void OursIntersect(benchmark::State& state) {
  Pair p;
  BuildLines(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::int32_t crossings = 0;
  for (auto _ : state) {
    IntCutNurbs op(p.a, p.b, nullptr, 0);
    op.tolerance = kTolerance;
    op.Cut();
    op.Cut();
    crossings = op.points.GetCount() - p.a.points.GetCount() - p.b.points.GetCount();
  }
  state.counters["crossings"] = crossings;
}

bool InsidePolygon(const std::vector<V3>& poly, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const V3& p = poly[i];
    const V3& q = poly[j];
    if ((p.y > y) != (q.y > y) && x < p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x)) in = !in;
  }
  return in;
}

// A point just inside the face beside the middle of its longest edge: left
// of it where the loop runs counter-clockwise in the xy plane, right of it
// where it runs clockwise.
V3 InnerPoint(const Element& e) {
  V3 best{}, dir{};
  double len = -1;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    double turn = 0;  // twice the signed xy area of the loop
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      turn += p.x * q.y - q.x * p.y;
    }
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg3<double>* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      if (Length(q - p) > len) {
        len = Length(q - p);
        best = (p + q) * 0.5;
        // Holes run the other way round from the outer loop.
        dir = (q - p) / len * ((turn < 0) == (l == 0) ? -1.0 : 1.0);
      }
    }
  }
  return best + V3{-dir.y, dir.x, 0} * (1e-6 * len);
}

struct FacePair {
  Nurbs a, b;
  std::vector<V3> pa, pb;
};

void BuildFaces(FacePair& p, int kind, int n) {
  p.pa = OperandA(kind, n);
  p.pb = OperandB(kind, n);
  opsfix::Face(p.a, {p.pa});
  opsfix::Face(p.b, {p.pb});
  p.a.BuildElemTree();
}

void FaceCut(FacePair& p, double* inside, double* outside) {
  IntCutNurbs op(p.a, p.b, nullptr, 1);
  op.tolerance = kTolerance;
  op.Cut();
  op.Cut();
  if (inside == nullptr) return;
  *inside = *outside = 0;
  // The pieces face the way A does (its normal, from its first corner, may
  // point down): areas are counted about that facing.
  V3 normal{0, 0, 1};
  static_cast<const Surface*>(p.a.elements[0])->GetNormal(normal);
  const double facing = normal.z < 0 ? -1 : 1;
  for (const Element* e : op.elements) {
    const V3 q = InnerPoint(*e);
    (InsidePolygon(p.pb, q.x, q.y) ? *inside : *outside) += facing * opsfix::FaceArea(*e);
  }
}

// The pieces of A inside B must match Clipper's intersection, the others
// its difference.
void OursFaceCut(benchmark::State& state) {
  FacePair p;
  BuildFaces(p, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double inside = 0, outside = 0;
  FaceCut(p, &inside, &outside);
  const double in = ClipperBoolArea(p.pa, p.pb, 2), out = ClipperBoolArea(p.pa, p.pb, 1);
  if (!(std::fabs(inside - in) <= 1e-6 * in && std::fabs(outside - out) <= 1e-6 * out)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "piece areas differ from Clipper's: inside %.6g / %.6g, outside %.6g / %.6g",
                  inside, in, outside, out);
    state.SkipWithError(text);
    return;
  }
  // Minor page faults per cut: memory the heap gave back between cuts and
  // took again.
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) FaceCut(p, nullptr, nullptr);
  getrusage(RUSAGE_SELF, &after);
  state.counters["inside"] = inside;
  state.counters["page_faults"] = benchmark::Counter(
      static_cast<double>(after.ru_minflt - before.ru_minflt), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(OursBool)->Apply(BoolCases)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(OursIntersect)
    ->Apply(IntersectCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OursArcBool)
    ->Apply(ArcCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFaceCut)
    ->Apply(FaceCutCases)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace opsbench
