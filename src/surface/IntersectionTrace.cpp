#include "surface/IntersectionTrace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/IdT.h"
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "geom/PlaneLine.h"
#include "surface/GSur.h"
#include "surface/SmallSolve.h"
#include "surface/SurfaceIntersect.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Feet = DynamicArray<SurFootPnt>;
using Chain = DynamicArray<Vec2<int>>;

constexpr double kCos5 = 0.9961946980917455;
constexpr double kStartWidth = 1e-10;
constexpr double kShortHandle = 1e-10;
// Normals closer to parallel than this sine give the crossing no tangent of
// its own (the surfaces touch there): the chords' directions serve.
constexpr double kTangentSine = 1e-6;
constexpr int kSolverSteps = 64;
// A polyline that keeps splitting beyond this is given up.
constexpr std::int32_t kMaxChain = 1 << 16;

// The tracing's own buffers.
struct PointsTag;
struct ChainTag;
struct OrderTag;
struct DistsTag;
struct FeetATag;
struct FeetBTag;
struct FitATag;
struct FitBTag;
struct CheckTag;

thread_local TraceCounts counts;

bool IsFreeform(const CutSurface& c) {
  if (c.surface == nullptr) return false;
  const std::int32_t t = c.surface->GetTypeId();
  return t == 6 || t == 7;
}

V3 At(const GSur& s, const V2& uv) {
  V3 p{0, 0, 0};
  s.PointAt(p, uv.x, uv.y);
  return p;
}

double Length2(const V2& a) {
  return a.x * a.x + a.y * a.y;
}

V2 Sub(const V2& a, const V2& b) {
  return {a.x - b.x, a.y - b.y};
}

V2 Mid(const V2& a, const V2& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The cosine of the turn at m from p0 to p1; -1 for a zero-length side.
double TurnCos(const V3& p0, const V3& m, const V3& p1) {
  const V3 a = m - p0, b = p1 - m;
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return -1;
  return std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0);
}

// The fit on one surface: which of the pair's two feet it takes.
// The crossing's tangent at chain entry j in the parameters of side
// (0: a, 1: b): the cross product of the two surfaces' normals, mapped
// through that surface's derivatives and turned along the neighbouring
// chords; zero where the normals are parallel or a surface is flat there.
V2 CrossingTangent(const Feet& points, const Chain& chain, std::int32_t j, int side,
                   const GSur& sa, const GSur& sb) {
  const SurFootPnt& fa = points[chain[j].x];
  const SurFootPnt& fb = points[chain[j].y];
  V3 pa{0, 0, 0}, na{0, 0, 0}, pb{0, 0, 0}, nb{0, 0, 0};
  if (!sa.NormalAt(pa, na, fa.uv.x, fa.uv.y) || !sb.NormalAt(pb, nb, fb.uv.x, fb.uv.y))
    return {0, 0};
  const V3 t = Cross(na, nb);
  if (!(Length2(t) > kTangentSine * kTangentSine)) return {0, 0};
  const SurFootPnt& f = side == 0 ? fa : fb;
  V3 d[4];
  (side == 0 ? sa : sb).DerivativesAt(d, f.uv.x, f.uv.y);
  const V3 &su = d[2], &sv = d[1];
  const double a = Dot(su, su), b = Dot(su, sv), c = Dot(sv, sv), det = a * c - b * b;
  if (!(det > 0)) return {0, 0};
  const double tu = Dot(t, su), tv = Dot(t, sv);
  V2 dir{(tu * c - tv * b) / det, (tv * a - tu * b) / det};
  const std::int32_t k = chain.GetCount();
  auto uv = [&](std::int32_t i) { return points[chain[i][side]].uv; };
  const V2 along = Sub(uv(j + 1 < k ? j + 1 : j), uv(j > 0 ? j - 1 : j));
  if (dir.x * along.x + dir.y * along.y < 0) dir = {-dir.x, -dir.y};
  return UnitOrZero(dir, kShortHandle);
}

void Fit(DynamicArray<Bezier2>& out, const Feet& points, const Chain& chain, int side,
         const GSur* sa, const GSur* sb) {
  out.Clear();
  const std::int32_t k = chain.GetCount();
  auto uv = [&](std::int32_t j) { return points[chain[j][side]].uv; };
  auto tangent = [&](std::int32_t j) {
    return sa != nullptr && sb != nullptr ? CrossingTangent(points, chain, j, side, *sa, *sb)
                                          : V2{0, 0};
  };
  V2 next = tangent(0);
  for (std::int32_t j = 1; j < k; ++j) {
    const V2 s = uv(j - 1), e = uv(j);
    const double h = std::sqrt(Length2(Sub(e, s))) / 3;
    const V2 q = j >= 2 ? uv(j - 2) : s;
    V2 t0 = next;
    next = tangent(j);
    V2 t1 = next;
    if (t0.x == 0 && t0.y == 0) t0 = UnitOrZero(Sub(e, q), kShortHandle);
    if (t1.x == 0 && t1.y == 0)
      t1 = UnitOrZero(j + 1 < k ? Sub(uv(j + 1), s) : Sub(e, s), kShortHandle);
    Bezier2 b;
    b.p[0] = s;
    b.p[1] = {s.x + h * t0.x, s.y + h * t0.y};
    b.p[2] = {e.x - h * t1.x, e.y - h * t1.y};
    b.p[3] = e;
    if (!out.Add(b, k - 1)) return;
  }
}

}  // namespace

TraceCounts& ThreadTraceCounts() {
  return counts;
}

bool IterateIntersectionPoint(SurFootPnt& footA, SurSpaceSearch& searchA, SurFootPnt& footB,
                              SurSpaceSearch& searchB, IntSurApprox<double>& q,
                              const IterDebugCtx* debug) {
  double prev = DBL_MAX;
  const double tol = q.tol;
  for (int r = 1; r <= kSolverSteps; ++r) {
    ++counts.iterations;
    BRay3<double> pa, pb, line{{0, 0, 0}, {0, 0, 0}};
    PatchTangentPlane(pa, searchA.d0, searchA.d1, searchA.d2, searchA.d3);
    PatchTangentPlane(pb, searchB.d0, searchB.d1, searchB.d2, searchB.d3);
    if (PlaneIntersectLine(line, pa, pb)) {
      const V3 p = q.line.origin;
      q.line.origin = line.origin + line.direction * Dot(p - line.origin, line.direction);
    }
    if (!SurSpaceSearch::FootStep(searchA, q) || !SurSpaceSearch::FootStep(searchB, q))
      return false;
    const double d = Length2(searchA.s - searchB.s);
    if (debug != nullptr && SurSpaceSearch::DrawDebug(searchA, debug, q, r) &&
        SurSpaceSearch::DrawDebug(searchB, debug, q, r))
      return false;
    const bool sA = SurSpaceSearch::CheckStop(searchA, footA, q);
    const bool sB = SurSpaceSearch::CheckStop(searchB, footB, q);
    if (footA.uv.x != DBL_MAX && footB.uv.x != DBL_MAX) {
      if (!(d < prev) || (sA && sB)) {
        ClassifyFoot(*searchA.surface, footA, tol);
        ClassifyFoot(*searchB.surface, footB, tol);
        return true;
      }
      q.line.origin = (footA.pos + footB.pos) / 2.0;
    } else if (sA && sB) {
      return false;
    }
    SurSpaceSearch::NarrowBox(searchA);
    SurSpaceSearch::NarrowBox(searchB);
    prev = d;
  }
  return false;
}

bool SolveIntersectionPoint(IntSurApprox<double>& q, SurFootPnt& footA, const CutSurface& a,
                            SurFootPnt& footB, const CutSurface& b, const IterDebugCtx* debug,
                            const V2& ga, const V2& gb) {
  if (!IsFreeform(a) || !IsFreeform(b)) return false;
  const GSur& sa = static_cast<const GSur&>(*a.surface);
  const GSur& sb = static_cast<const GSur&>(*b.surface);
  SurSpaceSearch xa, xb;
  SurSpaceSearch::Init(xa, sa, ga, kStartWidth);
  SurSpaceSearch::Init(xb, sb, gb, kStartWidth);
  q.line = {(At(sa, ga) + At(sb, gb)) / 2.0, {0, 0, 0}};
  footA = SurFootPnt();
  footB = SurFootPnt();
  ++counts.points;
  return IterateIntersectionPoint(footA, xa, footB, xb, q, debug);
}

namespace {

constexpr int kPlaneSteps = 32;
constexpr int kPlaneHalvings = 12;

// The point where both surfaces meet the plane through mid normal to the
// unit vector dir, by damped Newton steps on both surfaces' parameters from
// the guesses ga and gb (each step halved until it brings the residual
// down, the parameters kept in their domains). The patch search above
// starts on tangent planes at the guesses and stalls where the crossing
// turns far off the chord or the surfaces are nearly parallel there; the
// plane across the chord's middle still names one point of the crossing
// between its ends. True with both feet set, classified, within tol.
bool SolveOnPlane(SurFootPnt& footA, const GSur& sa, SurFootPnt& footB, const GSur& sb, V2 ga,
                  V2 gb, const V3& mid, const V3& dir, double tol) {
  const V2 lo[2] = {{sa.knotU.StartParam(), sa.knotV.StartParam()},
                    {sb.knotU.StartParam(), sb.knotV.StartParam()}};
  const V2 hi[2] = {{sa.knotU.EndParam(), sa.knotV.EndParam()},
                    {sb.knotU.EndParam(), sb.knotV.EndParam()}};
  auto clampUv = [&](V2 g, int side) {
    return V2{std::clamp(g.x, lo[side].x, hi[side].x), std::clamp(g.y, lo[side].y, hi[side].y)};
  };
  ga = clampUv(ga, 0);
  gb = clampUv(gb, 1);
  V3 da[4], db[4];
  sa.DerivativesAt(da, ga.x, ga.y);
  sb.DerivativesAt(db, gb.x, gb.y);
  auto residual = [&](const V3& pa, const V3& pb) {
    const double h = Dot(dir, pa - mid);
    return Length2(pa - pb) + h * h;
  };
  double res = residual(da[0], db[0]);
  for (int step = 0; step < kPlaneSteps && Length(da[0] - db[0]) > tol / 16; ++step) {
    ++counts.iterations;
    // Columns d/dua, d/dva, d/dub, d/dvb of (SA - SB, dir . (SA - mid)).
    const V3 cols[4] = {da[2], da[1], -db[2], -db[1]};
    const V3 gap = da[0] - db[0];
    double m[4][5];
    for (int k = 0; k < 4; ++k) {
      m[0][k] = cols[k].x;
      m[1][k] = cols[k].y;
      m[2][k] = cols[k].z;
      m[3][k] = k < 2 ? Dot(dir, cols[k]) : 0;
    }
    m[0][4] = -gap.x;
    m[1][4] = -gap.y;
    m[2][4] = -gap.z;
    m[3][4] = -Dot(dir, da[0] - mid);
    double x[4];
    if (!SolveSmall<4>(m, x)) return false;
    bool moved = false;
    for (int h = 0; h < kPlaneHalvings && !moved; ++h) {
      const double f = std::ldexp(1.0, -h);
      const V2 na = clampUv({ga.x + f * x[0], ga.y + f * x[1]}, 0);
      const V2 nb = clampUv({gb.x + f * x[2], gb.y + f * x[3]}, 1);
      V3 ea[4], eb[4];
      sa.DerivativesAt(ea, na.x, na.y);
      sb.DerivativesAt(eb, nb.x, nb.y);
      const double r = residual(ea[0], eb[0]);
      if (!(r < res)) continue;
      ga = na;
      gb = nb;
      for (int k = 0; k < 4; ++k) {
        da[k] = ea[k];
        db[k] = eb[k];
      }
      res = r;
      moved = true;
    }
    if (!moved) break;
  }
  if (!(Length(da[0] - db[0]) <= tol)) return false;
  footA = SurFootPnt();
  footB = SurFootPnt();
  footA.uv = ga;
  footA.pos = da[0];
  footB.uv = gb;
  footB.pos = db[0];
  footA.dist = footB.dist = Length(da[0] - db[0]) / 2;
  ClassifyFoot(sa, footA, tol);
  ClassifyFoot(sb, footB, tol);
  return true;
}

constexpr int kMarchSteps = 4096;
constexpr double kMarchStepsPerChord = 32;

// The parameter step on a surface along the 3D step t from its point
// (least squares on the partial derivatives su and sv).
V2 ParamStep(const V3& su, const V3& sv, const V3& t) {
  const double guu = Dot(su, su), guv = Dot(su, sv), gvv = Dot(sv, sv);
  const double det = guu * gvv - guv * guv;
  if (!(det > 0)) return {0, 0};
  const double bu = Dot(su, t), bv = Dot(sv, t);
  return {(bu * gvv - bv * guv) / det, (bv * guu - bu * guv) / det};
}

// The crossing marched from the chain's first entry to its last (a chain of
// two), the points between inserted: steps along the line where the two
// tangent planes meet, each brought back onto both surfaces on the plane
// across the step's end. For a crossing that bends so far off its chord
// that the plane across a chord's middle meets it more than once, and the
// midpoints of the refinement fold onto the wrong stretch. The step is a
// share of the chord, or of the surfaces' size for a short chord. False,
// the chain as it was, when the tangent planes run parallel, a step cannot
// be brought back onto both surfaces, or the end is not reached.
bool MarchChain(Feet& points, Chain& chain, const GSur& sa, const GSur& sb, double tol) {
  if (chain.GetCount() != 2) return false;
  const std::int32_t first = points.GetCount();
  const SurFootPnt fa = points[chain[0].x];
  const SurFootPnt fb = points[chain[0].y];
  const V3 end = points[chain[1].x].pos;
  const V3 size = sa.box.max - sa.box.min;
  const double chord = Length(end - fa.pos);
  const double h = std::max(chord, Length(size) / 8) / kMarchStepsPerChord;
  if (!(chord > tol) || !(h > tol)) return false;
  V2 ua = fa.uv, ub = fb.uv;
  V3 at = fa.pos, last = end - fa.pos;
  auto giveUp = [&] {
    points.SetCount(first);
    return false;
  };
  for (int step = 0; step < kMarchSteps; ++step) {
    // The end within this step: the march is done.
    const V3 toEnd = end - at;
    if (Length(toEnd) <= 1.5 * h && Dot(toEnd, last) > 0) {
      for (std::int32_t k = first; k < points.GetCount(); k += 2)
        if (!chain.InsertAt(Vec2<int>{k, k + 1}, chain.GetCount() - 1)) return giveUp();
      return true;
    }
    V3 da[4], db[4];
    sa.DerivativesAt(da, ua.x, ua.y);
    sb.DerivativesAt(db, ub.x, ub.y);
    const V3 na = Cross(da[1], da[2]), nb = Cross(db[1], db[2]);
    V3 t = Cross(na, nb);
    const double lt = Length(t);
    if (!(lt > 1e-12 * Length(na) * Length(nb))) return giveUp();
    t = t / lt;
    // Onwards along the last step; the first one, from a boundary point,
    // towards the other end, else the other way if that leaves a surface.
    if (Dot(t, last) < 0) t = -t;
    SurFootPnt ma, mb;
    bool stepped = false;
    for (int turn = 0; turn < (step == 0 ? 2 : 1) && !stepped; ++turn) {
      const V3 d = (turn == 0 ? h : -h) * t;
      const V2 sa2 = ParamStep(da[2], da[1], d), sb2 = ParamStep(db[2], db[1], d);
      // A step that stalls at a domain edge makes no way.
      stepped = SolveOnPlane(ma, sa, mb, sb, {ua.x + sa2.x, ua.y + sa2.y},
                             {ub.x + sb2.x, ub.y + sb2.y}, at + d, t, tol) &&
                Length(ma.pos - at) > h / 4;
    }
    if (!stepped || !points.Add(ma) || !points.Add(mb)) return giveUp();
    last = ma.pos - at;
    at = ma.pos;
    ua = ma.uv;
    ub = mb.uv;
  }
  return giveUp();
}

// The solved point between chain entries c - 1 and c, inserted at c; false
// when it cannot be solved, its two feet lie farther apart than tol (the
// solver stopped short of the crossing), or the chain is full. Where the
// patch search fails, the crossing is solved on the plane across the
// chord's middle.
bool SplitInterval(Feet& points, Chain& chain, std::int32_t c, const CutSurface& a,
                   const CutSurface& b, IntSurApprox<double>& q, double tol) {
  if (chain.GetCount() >= kMaxChain) return false;
  const Vec2<int> p0 = chain[c - 1], p1 = chain[c];
  const V2 ga = Mid(points[p0.x].uv, points[p1.x].uv), gb = Mid(points[p0.y].uv, points[p1.y].uv);
  SurFootPnt fa, fb;
  if (!SolveIntersectionPoint(q, fa, a, fb, b, nullptr, ga, gb) ||
      !(Length(fa.pos - fb.pos) <= tol)) {
    const V3 e0 = points[p0.x].pos, e1 = points[p1.x].pos;
    const double chord = Length(e1 - e0);
    if (!IsFreeform(a) || !IsFreeform(b) || !(chord > 0)) return false;
    const GSur& sa = static_cast<const GSur&>(*a.surface);
    const GSur& sb = static_cast<const GSur&>(*b.surface);
    if (!SolveOnPlane(fa, sa, fb, sb, ga, gb, (e0 + e1) / 2.0, (e1 - e0) / chord, tol))
      return false;
  }
  const std::int32_t at = points.GetCount();
  return points.Add(fa) && points.Add(fb) && chain.InsertAt(Vec2<int>{at, at + 1}, c);
}

// Whether chain entry j turns by less than 5 degrees on both surfaces.
bool TurnsLittle(const Feet& points, const Chain& chain, std::int32_t j) {
  const Vec2<int> p0 = chain[j - 1], m = chain[j], p1 = chain[j + 1];
  return TurnCos(points[p0.x].pos, points[m.x].pos, points[p1.x].pos) > kCos5 &&
         TurnCos(points[p0.y].pos, points[m.y].pos, points[p1.y].pos) > kCos5;
}

double IntervalLength(const Feet& points, const Chain& chain, std::int32_t c) {
  return Length(points[chain[c].x].pos - points[chain[c - 1].x].pos);
}

}  // namespace

bool RefineIntersectionPolyline(Feet& points, Chain& chain, const CutSurface& a,
                                const CutSurface& b, double tol) {
  if (chain.GetCount() < 2) return true;
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, tol);
  // Every interval is split until its solved midpoint turns by less than 5
  // degrees. A midpoint that folds back (a crossing that turns a right
  // angle or more off its chord) is split again on both sides; only an
  // interval already below the tolerance that still folds gives up.
  std::int32_t c = 1;
  while (c < chain.GetCount()) {
    const double span = IntervalLength(points, chain, c);
    if (!SplitInterval(points, chain, c, a, b, q, tol)) return false;
    const Vec2<int> p0 = chain[c - 1], m = chain[c], p1 = chain[c + 1];
    const double ca = TurnCos(points[p0.x].pos, points[m.x].pos, points[p1.x].pos);
    const double cb = TurnCos(points[p0.y].pos, points[m.y].pos, points[p1.y].pos);
    if (ca > kCos5 && cb > kCos5)
      c += 2;
    else if ((ca <= 0 || cb <= 0) && span <= tol)
      return false;
  }
  // The points kept earlier were judged against neighbours that have
  // moved in since: one that now turns too far has both its sides split,
  // and the scan goes back one point. A turn that stays where the
  // intervals are below the tolerance is a corner of the crossing.
  std::int32_t j = 1;
  while (j + 1 < chain.GetCount()) {
    if (TurnsLittle(points, chain, j) ||
        (IntervalLength(points, chain, j) <= tol && IntervalLength(points, chain, j + 1) <= tol)) {
      ++j;
      continue;
    }
    if (!SplitInterval(points, chain, j + 1, a, b, q, tol)) return false;
    if (!SplitInterval(points, chain, j, a, b, q, tol)) return false;
    j = std::max<std::int32_t>(1, j - 1);
  }
  return true;
}

void FitUvBeziers(DynamicArray<Bezier2>& outA, DynamicArray<Bezier2>& outB, const Feet& points,
                  const Chain& chain, const CutSurface& a, const CutSurface& b, double) {
  const GSur* sa = IsFreeform(a) ? static_cast<const GSur*>(a.surface) : nullptr;
  const GSur* sb = IsFreeform(b) ? static_cast<const GSur*>(b.surface) : nullptr;
  Fit(outA, points, chain, 0, sa, sb);
  Fit(outB, points, chain, 1, sa, sb);
}

namespace {

// Whether p lies within tol of the surface.
// Gauss-Newton steps towards the foot of p on s from the parameters near,
// kept in the parameter rectangle.
constexpr int kFootSteps = 6;

// Whether p lies within tol of s, near the parameters guess: the other
// surface's piece at the same piece parameter lies beside p, so a few foot
// steps from there settle it without a search of the whole surface.
bool NearSurface(const GSur& s, const V2& guess, const V3& p, double tol) {
  const double umin = s.knotU.StartParam(), umax = s.knotU.EndParam();
  const double vmin = s.knotV.StartParam(), vmax = s.knotV.EndParam();
  double u = std::clamp(guess.x, umin, umax), v = std::clamp(guess.y, vmin, vmax);
  for (int step = 0; step < kFootSteps; ++step) {
    V3 d[4];
    s.DerivativesAt(d, u, v);
    const V3 r = p - d[0];
    if (Length2(r) <= tol * tol) return true;
    const V3 &su = d[2], &sv = d[1];
    const double a = Dot(su, su), b = Dot(su, sv), c = Dot(sv, sv);
    const double det = a * c - b * b;
    if (!(det > 0)) return false;
    const double ru = Dot(r, su), rv = Dot(r, sv);
    u = std::clamp(u + (ru * c - rv * b) / det, umin, umax);
    v = std::clamp(v + (rv * a - ru * b) / det, vmin, vmax);
  }
  return Length2(p - At(s, {u, v})) <= tol * tol;
}

// Whether the pieces on a and on b of interval j, at their middles, lie on
// the other surface within tol (pieces along the crossing's own tangents
// stray most there).
bool PieceOnBoth(const DynamicArray<Bezier2>& onA, const DynamicArray<Bezier2>& onB,
                 std::int32_t j, const CutSurface& a, const CutSurface& b, double tol) {
  const GSur& sa = static_cast<const GSur&>(*a.surface);
  const GSur& sb = static_cast<const GSur&>(*b.surface);
  {
    const V2 ua = onA[j].PointAt(0.5), ub = onB[j].PointAt(0.5);
    if (!NearSurface(sb, ub, At(sa, ua), tol) || !NearSurface(sa, ua, At(sb, ub), tol))
      return false;
  }
  return true;
}

}  // namespace

bool FitOnBothSurfaces(DynamicArray<Bezier2>& outA, DynamicArray<Bezier2>& outB, Feet& points,
                       Chain& chain, const CutSurface& a, const CutSurface& b, double tol) {
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, tol);
  // A piece that leaves a surface between its solved ends has its interval
  // split and the chain fitted again; ends that lie on both surfaces but a
  // piece that cannot be brought onto them below the tolerance is refused.
  // Each pass splits every interval that failed, from the last down so
  // the earlier positions stay; only intervals next to a split (whose
  // handles moved) and the new halves are tested again.
  auto holdCheck = TakeScratch<CheckTag, DynamicArray<std::uint8_t>>();
  DynamicArray<std::uint8_t>& check = holdCheck->buffer;
  if (!check.SetCount(chain.GetCount())) return false;
  for (std::uint8_t& c : check) c = 1;
  for (;;) {
    FitUvBeziers(outA, outB, points, chain, a, b, tol);
    if (outA.GetCount() != chain.GetCount() - 1 || outB.GetCount() != outA.GetCount()) return false;
    bool any = false;
    for (std::int32_t j = outA.GetCount() - 1; j >= 0; --j) {
      if (check[j + 1] == 0) continue;
      check[j + 1] = 0;
      if (PieceOnBoth(outA, outB, j, a, b, tol)) continue;
      if (IntervalLength(points, chain, j + 1) <= tol) return false;
      if (!SplitInterval(points, chain, j + 1, a, b, q, tol)) return false;
      // Entry j + 1 is the new point: both halves and their neighbours.
      if (!check.InsertAt(1, j + 1)) return false;
      for (std::int32_t k = std::max<std::int32_t>(1, j); k <= std::min(j + 3, chain.GetCount() - 1);
           ++k)
        check[k] = 1;
      any = true;
    }
    if (!any) return true;
  }
}

bool TraceIntersectionCurve(NewPntCnt&, const Feet& fa, CutSurface& a, const Feet& fb,
                            CutSurface& b, std::int32_t first, double tol, std::int32_t second,
                            std::int32_t step, const IterDebugCtx*) {
  const std::int32_t n = fa.GetCount();
  if (first < 0 || first >= n || second < 0 || second >= n || fb.GetCount() != n) return false;
  auto holdPoints = TakeScratch<PointsTag, Feet>();
  auto holdChain = TakeScratch<ChainTag, Chain>();
  Feet& points = holdPoints->buffer;
  Chain& chain = holdChain->buffer;
  if (!points.Add(fa[first]) || !points.Add(fb[first]) || !chain.Add(Vec2<int>{0, 1}) ||
      !points.Add(fa[second]) || !points.Add(fb[second]) || !chain.Add(Vec2<int>{2, 3}))
    return false;
  // A crossing that the midpoints cannot follow is marched from end to end
  // and the marched polyline refined.
  if (!RefineIntersectionPolyline(points, chain, a, b, tol)) {
    points.SetCount(4);
    chain.SetCount(2);
    chain[1] = Vec2<int>{2, 3};
    if (!IsFreeform(a) || !IsFreeform(b) ||
        !MarchChain(points, chain, static_cast<const GSur&>(*a.surface),
                    static_cast<const GSur&>(*b.surface), tol) ||
        !RefineIntersectionPolyline(points, chain, a, b, tol))
      return false;
  }
  auto holdA = TakeScratch<FitATag, DynamicArray<Bezier2>>();
  auto holdB = TakeScratch<FitBTag, DynamicArray<Bezier2>>();
  if (!FitOnBothSurfaces(holdA->buffer, holdB->buffer, points, chain, a, b, tol)) return false;
  CutSurSeg piece;
  CutSurSeg::InitWithCurve(piece, fa[first], fa[second], holdA->buffer);
  CutSurface::AddPiece(a, piece, step);
  CutSurSeg::InitWithCurve(piece, fb[first], fb[second], holdB->buffer);
  CutSurface::AddPiece(b, piece, step);
  return true;
}

void CutSurface::TraceFreeformCurves(NewPntCnt& counter, const DynamicArray<std::int32_t>& list,
                                     CutSurface& a, CutSurface& b, const IterDebugCtx* debug,
                                     double tol) {
  auto holdA = TakeScratch<FeetATag, Feet>();
  auto holdB = TakeScratch<FeetBTag, Feet>();
  Feet& fa = holdA->buffer;
  Feet& fb = holdB->buffer;
  if (!CollectFootPoints(a, fa, list, tol) || !CollectFootPoints(b, fb, list, tol)) return;
  const std::int32_t n = list.GetCount();
  auto holdOrder = TakeScratch<OrderTag, DynamicArray<IdT<double>>>();
  auto holdDists = TakeScratch<DistsTag, DynamicArray<V2>>();
  DynamicArray<IdT<double>>& order = holdOrder->buffer;
  DynamicArray<V2>& dists = holdDists->buffer;
  if (!order.SetCount(n) || !dists.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) order[i] = {i, 0};
  for (std::int32_t c = 0; c < order.GetCount() - 1; ++c) {
    const std::int32_t p = order[c].id;
    const std::int32_t m = order.GetCount();
    double ma = DBL_MAX, mb = DBL_MAX;
    for (std::int32_t i = c + 1; i < m; ++i) {
      const std::int32_t o = order[i].id;
      dists[i] = {Length2(Sub(fa[o].uv, fa[p].uv)), Length2(Sub(fb[o].uv, fb[p].uv))};
      ma = std::min(ma, dists[i].x);
      mb = std::min(mb, dists[i].y);
    }
    if (ma == 0) ma = 1e-10;
    if (mb == 0) mb = 1e-10;
    for (std::int32_t i = c + 1; i < m; ++i) order[i].value = dists[i].x / ma + dists[i].y / mb;
    SortRange(order.GetItems(), c + 1, m - 1);
    for (std::int32_t i = c + 1; i < m; ++i) {
      if (!TraceIntersectionCurve(counter, fa, a, fb, b, p, tol, order[i].id, n, debug)) continue;
      order[i] = order[m - 1];
      order.SetCount(m - 1);
      break;
    }
  }
}
