// Corner rounding (create, assign, rebuild with its remap) on a star
// outline of n corners, radii alternating 1.0 and 0.8, every corner
// selected, against a plain peer in the same run that applies the straight
// corner formulas and the arc's four cubic points per corner over a vector
// of points. Before timing both must give the same tangent points (1e-12
// over the sharpest corner angle, see SharpestAngle).
// Two values per mode: legs at 0.3 of the shortest side (no limits), and at
// 0.8 (neighbouring legs overlap, the limits run). Also the outline as a
// face's boundary (the face path and its simplification; "Chamfer" gives an
// island of 2n edges), and with cubic sides (the curved corners' offset
// path). Counter per_corner: time per corner; it must stay flat from 500
// to 8000 corners.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "CornerBaselines.h"
#include "cell/DblCell.h"
#include "element/CurSurface.h"
#include "geom/BSpline.h"
#include "geom/GeomConst.h"
#include "ops/ModelFixtures.h"
#include "ops/RoundCornNurbs.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"

namespace {

using V3 = Vec3<double>;
using opsbench::LegFactor;
using opsbench::P3;
using opsbench::PlainCorner;
constexpr double kPi = 3.14159265358979323846;

std::vector<V3> Star(int n) {
  std::vector<V3> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double r = i % 2 == 0 ? 1.0 : 0.8;
    out.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  return out;
}

double Length(const V3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The value that makes the longest leg `share` of the shortest side.
double ValueFor(const std::vector<V3>& star, int mode, double share) {
  double shortest = 1e300, factor = 0;
  const int n = static_cast<int>(star.size());
  for (int k = 0; k < 2; ++k) {
    const V3 c = star[k], p = star[(k + n - 1) % n], q = star[(k + 1) % n];
    const V3 d1 = p - c, d2 = q - c;
    shortest = std::min({shortest, Length(d1), Length(d2)});
    factor =
        std::max(factor, LegFactor(mode, (d1.x * d2.x + d1.y * d2.y) / (Length(d1) * Length(d2))));
  }
  return share * shortest / factor;
}

// The smallest angle between the two legs of a corner (radians). The
// tangent points agree to 1e-12 divided by it: both sides take the angle
// through acos, which loses digits as the legs close up.
double SharpestAngle(const std::vector<V3>& star) {
  double least = kPi;
  const int n = static_cast<int>(star.size());
  for (int k = 0; k < 2; ++k) {
    const V3 c = star[k], d1 = star[(k + n - 1) % n] - c, d2 = star[(k + 1) % n] - c;
    const double cosTheta = (d1.x * d2.x + d1.y * d2.y) / (Length(d1) * Length(d2));
    least = std::min(least, std::acos(std::clamp(cosTheta, -1.0, 1.0)));
  }
  return least;
}

// --- the plain peer

struct Plain {
  std::vector<P3> tangents;  // two per corner
  std::vector<P3> arcs;      // four per corner
};

void PlainRound(Plain& out, const std::vector<P3>& pts, int mode, double v) {
  const std::size_t n = pts.size();
  out.tangents.clear();
  out.arcs.clear();
  out.tangents.reserve(2 * n);
  out.arcs.reserve(4 * n);
  for (std::size_t k = 0; k < n; ++k) {
    P3 t1, t2;
    V3 arc[4];
    PlainCorner(t1, t2, arc, pts[(k + n - 1) % n], pts[k], pts[(k + 1) % n], mode, v);
    out.tangents.push_back(t1);
    out.tangents.push_back(t2);
    for (const V3& x : arc) out.arcs.push_back(P3{x.x, x.y, x.z});
  }
}

// --- ours

struct Setup {
  explicit Setup(int mode) {
    RoundValOpt* rv = opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
    rv->MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(mode);
    rv->MemberValue<DblCell>(RoundValOpt::kBlendScale)->value = 1.0;
    rv->MemberValue<ec_RoundLimit>(RoundValOpt::kLimits)->Set(1);
  }
  Nurbs model;
  Pt0ParamSel sel;
  RoundOpt opt;
};

std::unique_ptr<RoundCornNurbs> RunOurs(Setup& s) {
  auto op = std::make_unique<RoundCornNurbs>();
  op->tolerance = kDefaultTolerance;
  op->ProcessObj(&s.sel);
  op->ProcessObj(&s.model);
  op->ProcessObj(&s.opt);
  op->Rebuild();
  return op;
}

enum class Shape { kCurve, kFace, kCubic };

std::unique_ptr<Setup> Prepare(int n, int mode, double share, Shape shape) {
  auto s = std::make_unique<Setup>(mode);
  const std::vector<V3> star = Star(n);
  if (shape == Shape::kCubic) {
    std::vector<std::int32_t> ids;
    for (const V3& p : star) ids.push_back(opsfix::AddPoint(s->model, p));
    Container<Seg3<double>> segs;
    for (int k = 0; k < n; ++k) {
      const V3 a = star[k], b = star[(k + 1) % n], d = b - a;
      // Sides bent outwards by a twentieth of their length.
      const V3 bend = V3{d.y, -d.x, 0} * 0.05;
      const std::int32_t i1 = opsfix::AddPoint(s->model, a + d * (1.0 / 3) + bend);
      const std::int32_t i2 = opsfix::AddPoint(s->model, a + d * (2.0 / 3) + bend);
      segs.Append(curvefix::Cubic(s->model, ids[k], i1, i2, ids[(k + 1) % n]));
    }
    s->model.elements.Append(new NurbsCurve(&s->model, segs, true));
  } else {
    opsfix::AddPolygon(s->model, star);
    if (shape == Shape::kFace) {
      auto* outer = static_cast<NurbsCurve*>(s->model.elements.Take(0));
      s->model.elements.Clear();
      s->model.elements.Append(new CurSurface(&s->model, -1, outer, 1));
    }
  }
  const double v = ValueFor(star, mode, share);
  for (int k = 0; k < n; ++k) s->sel.corners.Add(PtParam{0, 0, k, 0, v});
  return s;
}

// The largest coordinate difference of the tangent points; infinite when
// the counts differ.
double TangentGap(const RoundCornNurbs& op, const Plain& plain) {
  if (static_cast<std::size_t>(op.corners.GetCount()) * 2 != plain.tangents.size()) return 1e300;
  double gap = 0;
  for (std::int32_t k = 0; k < op.corners.GetCount(); ++k) {
    const RCorn<double>& c = *op.corners[k];
    const V3 ours[2] = {c.inTangent.point, c.outTangent.point};
    for (int j = 0; j < 2; ++j) {
      const P3& t = plain.tangents[2 * k + j];
      gap = std::max({gap, std::fabs(ours[j].x - t[0]), std::fabs(ours[j].y - t[1]),
                      std::fabs(ours[j].z - t[2])});
    }
  }
  return gap;
}

void PerCorner(benchmark::State& state, int n) {
  state.counters["per_corner"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["corners_per_s"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

void RoundOurs(benchmark::State& state, int mode, double share, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  auto s = Prepare(n, mode, share, shape);
  if (shape != Shape::kCubic) {
    std::vector<P3> pts;
    for (const V3& p : Star(n)) pts.push_back(P3{p.x, p.y, p.z});
    Plain plain;
    PlainRound(plain, pts, mode, ValueFor(Star(n), mode, share));
    auto op = RunOurs(*s);
    const double gap = TangentGap(*op, plain);
    state.counters["gap"] = gap;
    if (!(gap <= 1e-12 / SharpestAngle(Star(n)))) {
      std::fprintf(stderr, "tangent gap %.3g\n", gap);
      state.SkipWithError("tangent points differ from the plain peer's");
      return;
    }
  }
  for (auto _ : state) {
    auto op = RunOurs(*s);
    benchmark::DoNotOptimize(op->elements.GetCount());
  }
  PerCorner(state, n);
}

void RoundPlain(benchmark::State& state, int mode, double share) {
  const int n = static_cast<int>(state.range(0));
  std::vector<P3> pts;
  for (const V3& p : Star(n)) pts.push_back(P3{p.x, p.y, p.z});
  const double v = ValueFor(Star(n), mode, share);
  Plain plain;
  for (auto _ : state) {
    PlainRound(plain, pts, mode, v);
    benchmark::DoNotOptimize(plain.arcs.data());
  }
  PerCorner(state, n);
}

#define ROUND_CASES(name, mode)                                          \
  BENCHMARK_CAPTURE(RoundOurs, name##_inside, mode, 0.3, Shape::kCurve)  \
      ->Arg(500)                                                         \
      ->Arg(2000)                                                        \
      ->Arg(8000)                                                        \
      ->Unit(benchmark::kMillisecond);                                   \
  BENCHMARK_CAPTURE(RoundPlain, name##_inside, mode, 0.3)                \
      ->Arg(500)                                                         \
      ->Arg(2000)                                                        \
      ->Arg(8000)                                                        \
      ->Unit(benchmark::kMillisecond);                                   \
  BENCHMARK_CAPTURE(RoundOurs, name##_overlap, mode, 0.8, Shape::kCurve) \
      ->Arg(500)                                                         \
      ->Arg(2000)                                                        \
      ->Arg(8000)                                                        \
      ->Unit(benchmark::kMillisecond);                                   \
  BENCHMARK_CAPTURE(RoundPlain, name##_overlap, mode, 0.8)               \
      ->Arg(500)                                                         \
      ->Arg(2000)                                                        \
      ->Arg(8000)                                                        \
      ->Unit(benchmark::kMillisecond);                                   \
  BENCHMARK_CAPTURE(RoundOurs, name##_face, mode, 0.3, Shape::kFace)     \
      ->Arg(500)                                                         \
      ->Arg(2000)                                                        \
      ->Arg(8000)                                                        \
      ->Unit(benchmark::kMillisecond);

ROUND_CASES(round, 0)
ROUND_CASES(chamfer, 1)
ROUND_CASES(blend, 2)

// Curved corners: compare with round_inside of the same run.
BENCHMARK_CAPTURE(RoundOurs, round_cubic, 0, 0.3, Shape::kCubic)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
