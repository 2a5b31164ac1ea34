#include "surface/SurSpaceSearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "surface/GSur.h"

namespace {

using V3 = Vec3<double>;

// Exact feet stop below this change (2^-52).
constexpr double kExactStep = 2.220446049250313e-16;
// Estimates this close to a bracket end snap to it.
constexpr double kSnapParam = 1e-10;
constexpr int kPatchSteps = 64;

V3 At(const GSur& s, double u, double v) {
  V3 p{0, 0, 0};
  s.PointAt(p, u, v);
  return p;
}

BRay3<double> DerivU(const GSur& s, double u, double v) {
  V3 d[2];
  s.DerivativeUAt(d, u, v);
  return {d[0], d[1]};
}

BRay3<double> DerivV(const GSur& s, double u, double v) {
  V3 d[2];
  s.DerivativeVAt(d, u, v);
  return {d[0], d[1]};
}

// The parameter of a line step: along the chord of an open bracket, an
// offset from the collapsed one's value along its tangent.
double MapParam(double lo, double hi, double t) {
  return lo < hi ? lo + t * (hi - lo) : t + hi;
}

double Snap(double x, double lo, double hi) {
  if (std::fabs(x - lo) < kSnapParam) return lo;
  if (std::fabs(x - hi) < kSnapParam) return hi;
  return x;
}

double ClampTo(double x, double lo, double hi) {
  return x > hi ? hi : (lo > x ? lo : x);
}

// The new bracket [lo, hi] of one direction around the estimate x.
void Narrow(double& lo, double& hi, double x, double fixedLo, double fixedHi, double t) {
  if (fixedLo >= x) {
    lo = hi = fixedLo;
  } else if (x >= fixedHi) {
    lo = hi = fixedHi;
  } else if (x > hi) {
    lo = hi;
    hi = x;
  } else if (x < lo) {
    hi = lo;
    lo = x;
  } else if (t > 0.5) {
    lo = x;
  } else {
    hi = x;
  }
}

void Record(SurFootPnt& out, const SurSpaceSearch& x) {
  out.uv = {x.uc, x.vc};
  out.pos = x.s;
  out.kind = -1;
  out.pntKind = -1;
  out.pntI = -1;
  out.dist = DBL_MAX;
}

V3 Scaled(const V3& p, double m) {
  return p * m;
}

}  // namespace

static bool Later(const IdT<double>& a, const IdT<double>& b) {
  return a.value > b.value || (a.value == b.value && a.id > b.id);
}

NearestFirst::NearestFirst(DynamicArray<IdT<double>>& list)
    : first(list.GetItems()), end(list.GetItems() + list.GetCount()) {
  std::make_heap(first, end, Later);
}

bool NearestFirst::Next(IdT<double>& out) {
  if (first == end) return false;
  std::pop_heap(first, end, Later);
  --end;
  out = *end;
  return true;
}

// Walk entries: nodes before leaves at equal keys, so that a leaf comes out
// only when no unopened node can hold a nearer or equal one; leaves by id.
static bool LaterEntry(const PatchWalkEntry& a, const PatchWalkEntry& b) {
  if (a.key != b.key) return a.key > b.key;
  const bool leafA = SurTree::IsPatchLeaf(*a.node), leafB = SurTree::IsPatchLeaf(*b.node);
  if (leafA != leafB) return leafA;
  return leafA && a.node->index > b.node->index;
}

// Squared distance from p to the box (0 inside).
static double BoxDist2(const Box3<double>& b, const V3& p) {
  double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double e = p[i] < b.min[i] ? b.min[i] - p[i] : (p[i] > b.max[i] ? p[i] - b.max[i] : 0);
    d2 += e * e;
  }
  return d2;
}

NearestLeaves::NearestLeaves(DynamicArray<PatchWalkEntry>& heap, const SurTree& t, const V3& p,
                             double radius, bool earlyEnd)
    : list(heap), tree(t), point(p), maxDist(radius), early(earlyEnd) {
  Push(t.root);
}

// A node's sphere bounds the corners of the patches below it; the surface
// between the corners stays within the patches' oriented boxes, which
// widen a corner box by at most tan(5 degrees) / 2 of its extent on each
// side. Widened by this share of its radius, the sphere holds them all.
static constexpr double kSphereBulge = 1.1;

bool NearestLeaves::Within(const SurTree::Node& n) const {
  // The sphere test of the leaf collection until the radius is lowered,
  // compared squared: gap <= reach.
  const double reach = maxDist + (shrunk ? kSphereBulge : 1.0) * n.bubble.radius;
  return reach >= 0 && Length2(n.bubble.centre - point) <= reach * reach;
}

void NearestLeaves::Shrink(double radius) {
  if (!(radius < maxDist)) return;
  maxDist = radius;
  shrunk = true;
}

void NearestLeaves::Push(const SurTree::Node& node) {
  // A leaf keyed by its centre, a node by its box, which holds every centre
  // below it; a span made is taken by its own bounds.
  const SurTree::Node& n = *tree.Made(node);
  if (!Within(n)) return;
  const double key =
      SurTree::IsPatchLeaf(n) ? Length2(n.bubble.centre - point) : BoxDist2(n.box, point);
  if (!list.Add(PatchWalkEntry{key, &n})) return;
  std::push_heap(list.begin(), list.end(), LaterEntry);
}

bool NearestLeaves::Next(IdT<double>& out) {
  while (list.GetCount() > 0) {
    std::pop_heap(list.begin(), list.end(), LaterEntry);
    const PatchWalkEntry top = list[list.GetCount() - 1];
    list.SetCount(list.GetCount() - 1);
    // Keys bound the distance to every leaf centre below their entries, so
    // past maxDist and the widened largest leaf sphere of the spans made no
    // entry of a span made can hold a leaf within the radius, nor a node
    // above the spans past that and its own bound: those go, and the walk
    // ends once nothing is left.
    if (shrunk && early) {
      const double made = tree.MadeLeafRadius();
      const double reach = maxDist + kSphereBulge * made;
      if (top.key > reach * reach) {
        const auto keep = [&](const PatchWalkEntry& e) {
          if (!tree.IsUpper(e.node)) return false;
          const double r = maxDist + kSphereBulge * std::max(made, tree.UpperLeafBound(e.node));
          return e.key <= r * r;
        };
        if (!keep(top)) {
          std::int32_t kept = 0;
          for (std::int32_t i = 0; i < list.GetCount(); ++i)
            if (keep(list[i])) list[kept++] = list[i];
          list.SetCount(kept);
          if (kept == 0) return false;
          std::make_heap(list.begin(), list.end(), LaterEntry);
          continue;
        }
      }
    }
    if (shrunk && !Within(*top.node)) continue;
    if (SurTree::IsPatchLeaf(*top.node)) {
      out = {top.node->index, top.key};
      return true;
    }
    if (SurTree::IsSpan(*top.node)) {
      Push(tree.Open(*top.node));
      continue;
    }
    for (const SurTree::Node* c : top.node->children) Push(*c);
  }
  return false;
}

SSlave<PatchWalk> TakePatchWalk() {
  static thread_local ThreadLocal<PatchWalk> walk;
  return walk->Take();
}

SSlave<PatchCandidates> TakePatchCandidates() {
  static thread_local ThreadLocal<PatchCandidates> candidates;
  return candidates->Take();
}

// --- the search on one patch

void SurSpaceSearch::Init(SurSpaceSearch& x, const GSur& surface, const SurSpace& p) {
  x = SurSpaceSearch();
  x.surface = &surface;
  x.c0 = x.d0 = p.c0;
  x.c1 = x.d1 = p.c1;
  x.c2 = x.d2 = p.c2;
  x.c3 = x.d3 = p.c3;
  x.pu0 = x.u0 = p.u0;
  x.pu1 = x.u1 = p.u1;
  x.pv0 = x.v0 = p.v0;
  x.pv1 = x.v1 = p.v1;
}

void SurSpaceSearch::Init(SurSpaceSearch& x, const GSur& surface, const Vec2<double>& uv,
                          double w) {
  x = SurSpaceSearch();
  x.surface = &surface;
  const BKnot<double>& ku = surface.knotU;
  const BKnot<double>& kv = surface.knotV;
  if (ku.degree < 0 || kv.degree < 0 || ku.GetCount() < 2 * ku.degree + 2 ||
      kv.GetCount() < 2 * kv.degree + 2)
    return;
  x.pu0 = ku.StartParam();
  x.pu1 = ku.EndParam();
  x.pv0 = kv.StartParam();
  x.pv1 = kv.EndParam();
  x.c0 = At(surface, x.pu0, x.pv0);
  x.c1 = At(surface, x.pu1, x.pv0);
  x.c2 = At(surface, x.pu1, x.pv1);
  x.c3 = At(surface, x.pu0, x.pv1);
  auto clampLo = [](double a, double lo, double hi) { return a < lo ? lo : (a > hi ? hi : a); };
  auto clampHi = [](double a, double lo, double hi) { return a > hi ? hi : (a < lo ? lo : a); };
  x.u0 = clampLo(uv.x - w, x.pu0, x.pu1);
  x.u1 = clampHi(uv.x + w, x.pu0, x.pu1);
  x.v0 = clampLo(uv.y - w, x.pv0, x.pv1);
  x.v1 = clampHi(uv.y + w, x.pv0, x.pv1);
  x.d0 = At(surface, x.u0, x.v0);
  x.d1 = At(surface, x.u1, x.v0);
  x.d2 = At(surface, x.u1, x.v1);
  x.d3 = At(surface, x.u0, x.v1);
}

bool SurSpaceSearch::EdgeLines(SurSpaceSearch& x, const Query& q) {
  if (x.pu0 == x.pu1 || x.pv0 == x.pv1) return false;
  const GSur& s = *x.surface;
  if (q.LineDist2(x.d3, x.d2) > q.LineDist2(x.d0, x.d1)) {
    x.uChoice = 0;
    x.uLine = x.u1 <= x.u0 ? DerivU(s, x.u1, x.v0) : BRay3<double>{x.d0, x.d1 - x.d0};
  } else {
    x.uChoice = 1;
    x.uLine = x.u1 <= x.u0 ? DerivU(s, x.u1, x.v1) : BRay3<double>{x.d3, x.d2 - x.d3};
  }
  if (q.LineDist2(x.d1, x.d2) > q.LineDist2(x.d0, x.d3)) {
    x.vChoice = 0;
    x.vLine = x.v1 <= x.v0 ? DerivV(s, x.u0, x.v1) : BRay3<double>{x.d0, x.d3 - x.d0};
  } else {
    x.vChoice = 1;
    x.vLine = x.v1 <= x.v0 ? DerivV(s, x.u1, x.v1) : BRay3<double>{x.d1, x.d2 - x.d1};
  }
  return true;
}

bool SurSpaceSearch::FootStep(SurSpaceSearch& x, const Query& q) {
  if (!Estimate(x, q)) return false;
  x.s = At(*x.surface, x.uc, x.vc);
  return true;
}

bool SurSpaceSearch::Estimate(SurSpaceSearch& x, const Query& q) {
  if (!EdgeLines(x, q)) return false;
  // A query that gives no parameter keeps the last one.
  q.RayClosest(x.tA, x.uLine, x.vLine.direction);
  q.RayClosest(x.tB, x.vLine, x.uLine.direction);
  x.a = x.uLine.origin + x.tA * x.uLine.direction;
  x.b = x.vLine.origin + x.tB * x.vLine.direction;
  x.u = Snap(MapParam(x.u0, x.u1, x.tA), x.u0, x.u1);
  x.v = Snap(MapParam(x.v0, x.v1, x.tB), x.v0, x.v1);
  x.uc = ClampTo(x.u, x.pu0, x.pu1);
  x.vc = ClampTo(x.v, x.pv0, x.pv1);
  return true;
}

bool SurSpaceSearch::CheckStop(SurSpaceSearch& x, SurFootPnt& out, const Query& q) {
  const double change = Length2(x.s - x.a) + Length2(x.s - x.b);
  const double size = (x.u1 - x.u0) + (x.v1 - x.v0);
  const bool clamped = x.uc != x.u || x.vc != x.v;
  if (x.u0 == x.u1 && x.v0 == x.v1 && clamped) {
    if (!q.AcceptClamped() || !q.Accept(x.s, change)) return true;
    Record(out, x);
    return true;
  }
  if (change < x.best && q.Accept(x.s, change)) {
    Record(out, x);
    if (change < kExactStep) return true;
  }
  if (change < x.best || size < x.size) {
    x.best = change;
    x.size = size;
    return false;
  }
  if (!clamped) return true;
  x.best = change;
  x.size = size;
  return false;
}

void SurSpaceSearch::NarrowBox(SurSpaceSearch& x) {
  const double ou0 = x.u0, ou1 = x.u1, ov0 = x.v0, ov1 = x.v1;
  const V3 old[4] = {x.d0, x.d1, x.d2, x.d3};
  Narrow(x.u0, x.u1, x.u, x.pu0, x.pu1, x.tA);
  Narrow(x.v0, x.v1, x.v, x.pv0, x.pv1, x.tB);
  // Each new corner from a point already known where there is one.
  const double oldU[4] = {ou0, ou1, ou1, ou0}, oldV[4] = {ov0, ov0, ov1, ov1};
  const double fixU[4] = {x.pu0, x.pu1, x.pu1, x.pu0}, fixV[4] = {x.pv0, x.pv0, x.pv1, x.pv1};
  const V3 fixed[4] = {x.c0, x.c1, x.c2, x.c3};
  auto corner = [&](double cu, double cv) {
    if (cu == x.uc && cv == x.vc) return x.s;
    for (int i = 0; i < 4; ++i)
      if (cu == fixU[i] && cv == fixV[i]) return fixed[i];
    for (int i = 0; i < 4; ++i)
      if (cu == oldU[i] && cv == oldV[i]) return old[i];
    return At(*x.surface, cu, cv);
  };
  x.d0 = corner(x.u0, x.v0);
  x.d1 = corner(x.u1, x.v0);
  x.d2 = corner(x.u1, x.v1);
  x.d3 = corner(x.u0, x.v1);
}

bool SurSpaceSearch::DrawDebug(const SurSpaceSearch& x, const IterDebugCtx* debug, const Query& q,
                               int step) {
  if (debug == nullptr || step < debug->maxIterCnt) return false;
  Vpt<double>* vpt = debug->vpt;
  if (vpt == nullptr || debug->single == 0) return true;
  const double m = debug->drawMultiply;
  if (debug->singleShowChord != 0) {
    const V3 corners[4] = {x.d0, x.d1, x.d2, x.d3};
    static const char* const kLabels[4] = {"A", "B", "C", "D"};
    static const int kAnchors[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i)
      vpt->DrawText2D(vpt->WorldToScreen(Scaled(corners[i], m)), kAnchors[i], kLabels[i], 0, 4);
  }
  // A collapsed bracket's tangent is drawn at unit length.
  const V3 du = x.u1 <= x.u0 ? Unit(x.uLine.direction) : x.uLine.direction;
  const V3 dv = x.v1 <= x.v0 ? Unit(x.vLine.direction) : x.vLine.direction;
  const double ru[2] = {x.u0, x.u1}, rv[2] = {x.v0, x.v1};
  q.DrawDebug(*vpt, debug->drawMultiply, x.s, x.a, x.uLine.origin, x.uLine.origin + du, ru);
  q.DrawDebug(*vpt, debug->drawMultiply, x.s, x.b, x.vLine.origin, x.vLine.origin + dv, rv);
  return true;
}

bool SurSpaceSearch::Iterate(SurFootPnt& out, SurSpaceSearch& x, Query& q,
                             const IterDebugCtx* debug) {
  for (int step = 1; step <= kPatchSteps; ++step) {
    if (!FootStep(x, q)) return false;
    if (debug != nullptr && DrawDebug(x, debug, q, step)) break;
    if (CheckStop(x, out, q)) break;
    NarrowBox(x);
  }
  return out.uv.x != DBL_MAX;
}

// --- the query

// Squared distance from p to the oriented box (0 inside).
static double ObbDist2(const GSurObb3& b, const V3& p) {
  const V3 r = p - b.origin;
  const double a[3] = {Dot(b.x, r), Dot(b.y, r), Dot(b.z, r)};
  double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double e = a[i] < b.local.min[i] ? b.local.min[i] - a[i]
                                           : (a[i] > b.local.max[i] ? a[i] - b.local.max[i] : 0);
    d2 += e * e;
  }
  return d2;
}

// Newton steps on |S - P|^2 over the parameter rectangle from a foot of
// the patch search: the patch search stops when its step no longer
// shrinks, a few parameter units of 1e-9 short of the foot. A step is
// taken only when it brings the point nearer; one leaving the rectangle is
// clamped to it.
static constexpr int kPolishSteps = 8;
// A Newton step below this share of the parameter range ends the polish.
static constexpr double kPolishDone = 1e-8;

static void PolishFoot(SurFootPnt& foot, const GSur& s, const V3& p) {
  const double umin = s.knotU.StartParam(), umax = s.knotU.EndParam();
  const double vmin = s.knotV.StartParam(), vmax = s.knotV.EndParam();
  if (!(umin < umax && vmin < vmax)) return;
  double u = foot.uv.x, v = foot.uv.y;
  V3 at = foot.pos;
  double best = Length2(at - p);
  for (int step = 0; step < kPolishSteps && best > 0; ++step) {
    V3 d[9];
    s.SecondDerivativesAt(d, u, v);
    const V3 r = d[0] - p;
    const V3 &su = d[3], &sv = d[1], &suu = d[6], &suv = d[4], &svv = d[2];
    const double gu = Dot(r, su), gv = Dot(r, sv);
    const double huu = Dot(su, su) + Dot(r, suu), huv = Dot(su, sv) + Dot(r, suv);
    const double hvv = Dot(sv, sv) + Dot(r, svv);
    const double det = huu * hvv - huv * huv;
    double du = 0, dv = 0;
    const bool newton = det > 0 && huu > 0;
    if (newton) {
      du = (-gu * hvv + gv * huv) / det;
      dv = (-gv * huu + gu * huv) / det;
    } else {
      // Not a minimum's neighbourhood: a Gauss-Newton step instead.
      const double guu = Dot(su, su), guv = Dot(su, sv), gvv = Dot(sv, sv);
      const double g = guu * gvv - guv * guv;
      if (!(g > 0)) break;
      du = (-gu * gvv + gv * guv) / g;
      dv = (-gv * guu + gu * guv) / g;
    }
    const double nu = ClampTo(u + du, umin, umax), nv = ClampTo(v + dv, vmin, vmax);
    if (!std::isfinite(nu) || !std::isfinite(nv) || (nu == u && nv == v)) break;
    const V3 q = At(s, nu, nv);
    const double d2 = Length2(q - p);
    if (!(d2 < best)) break;
    u = nu;
    v = nv;
    at = q;
    best = d2;
    // Newton converges quadratically: after a step this short the next one
    // would move the foot by less than rounding.
    if (newton && std::fabs(du) <= kPolishDone * (umax - umin) &&
        std::fabs(dv) <= kPolishDone * (vmax - vmin))
      break;
  }
  foot.uv = {u, v};
  foot.pos = at;
  foot.dist = std::sqrt(best);
}

// Whether the first step of the search on x's patch leaves it for the
// patch of the best foot (at dist): the estimate is clamped onto a border
// point that the best patch holds too. The nearly flat patch then has no
// point nearer than that border, which the best patch's search already
// covered, so its search would only walk back to the border. x is started
// afresh either way. Only for a query near enough: the first estimate strays from the patch's
// own foot by about the distance times the patch's turn, which must stay
// well inside the patch (here below a quarter of its shortest edge).
static bool ClampsOnto(SurSpaceSearch& x, const SurSpaceSearch::Query& q, const SurSpace& best,
                       double dist) {
  static const double tanTurn = std::tan(kPatchTurn);
  const double stray = dist * tanTurn;
  const double edge2 = std::min({Length2(x.c1 - x.c0), Length2(x.c2 - x.c1), Length2(x.c3 - x.c2),
                                 Length2(x.c0 - x.c3)});
  if (!(16 * stray * stray < edge2)) return false;
  const SurSpaceSearch start = x;
  const bool stepped = SurSpaceSearch::Estimate(x, q);
  const bool clamped = stepped && (x.uc != x.u || x.vc != x.v);
  const bool onto = clamped && best.u0 <= x.uc && x.uc <= best.u1 && best.v0 <= x.vc &&
                    x.vc <= best.v1;
  x = start;
  return onto;
}

bool FindClosestFoot(SurFootPnt& out, VecApprox<double, V3>& q, const GSur& s,
                     const IterDebugCtx* debug) {
  const SurTree* tree = GetSurSpace(s);
  if (tree == nullptr || !tree->root.box.IsValid()) return false;
  // The leaves come nearest first from a walk that opens only the nodes it
  // needs; once a foot is found the walk's radius shrinks to it, and a
  // patch whose oriented box lies farther is not searched. The first foot
  // is not always the nearest: another patch may fold nearer.
  SSlave<PatchWalk> hold = TakePatchWalk();
  NearestLeaves order(hold->buffer, *tree, q.point, q.maxDist, true);
  const bool single = debug != nullptr && debug->single != 0;
  bool any = false;
  double best = q.maxDist;
  // The patch whose search gave the best foot so far.
  const SurSpace* bestPatch = nullptr;
  IdT<double> next{-1, 0};
  for (std::int32_t i = 0; order.Next(next); ++i) {
    if (single && debug->singleBBTreeId != -1 && i != debug->singleBBTreeId) continue;
    const std::int32_t id = next.id;
    const SurSpace* at = tree->Patch(id);
    if (at == nullptr) continue;
    const SurSpace& patch = *at;
    // Once a foot is known, a patch whose box lies no nearer cannot beat it
    // (which also keeps it within best on every axis).
    const GSurObb3 obb = tree->PatchObb(id);
    if (any ? !(ObbDist2(obb, q.point) < best * best) : !obb.Near(q.point, best))
      continue;
    if (single && debug->vpt != nullptr) DrawPatchDebug(*debug->vpt, *debug, patch, true);
    SurFootPnt found;
    SurSpaceSearch x;
    SurSpaceSearch::Init(x, s, patch);
    if (bestPatch != nullptr && !single && ClampsOnto(x, q, *bestPatch, out.dist)) continue;
    if (!SurSpaceSearch::Iterate(found, x, q, debug)) continue;
    found.dist = Length(found.pos - q.point);
    if (any && !(found.dist < out.dist)) continue;
    out = found;
    any = true;
    bestPatch = &patch;
    // A debug run shows the one search it singled out.
    if (single) break;
    if (out.dist < best) best = out.dist;
    order.Shrink(best);
  }
  if (any && !single) PolishFoot(out, s, q.point);
  return any;
}

void FindClosestPoint(VecApprox<double, V3>& q, DynamicArray<SurFootPnt>& out, const GSur& s,
                      const IterDebugCtx* debug) {
  SurFootPnt found;
  if (FindClosestFoot(found, q, s, debug)) out.Add(found);
}

int EdgeParamGuess(const GSur& s, SurEdgeGuess& out, const V3& q, const Vec2<double>& uv,
                   double tol) {
  if (s.IsTrimmed()) return 1;
  const BKnot<double>& ku = s.knotU;
  const BKnot<double>& kv = s.knotV;
  if (ku.degree < 0 || kv.degree < 0 || ku.GetCount() < 2 * ku.degree + 2 ||
      kv.GetCount() < 2 * kv.degree + 2) {
    out = {-1, -1, -1, DBL_MAX};
    return 0;
  }
  const double umin = ku.StartParam(), umax = ku.EndParam();
  const double vmin = kv.StartParam(), vmax = kv.EndParam();
  const double u = uv.x, v = uv.y;
  const double e[4] = {std::fabs(v - vmin), std::fabs(u - umax), std::fabs(v - vmax),
                       std::fabs(u - umin)};
  int k = e[0] > e[1] ? 1 : 0;
  if (e[k] > e[2]) k = 2;
  if (e[k] > e[3]) k = 3;
  double t = 0;
  V3 p{0, 0, 0};
  switch (k) {
    case 0:
      t = u;
      p = At(s, u, vmin);
      break;
    case 1:
      t = v;
      p = At(s, umax, v);
      break;
    case 2:
      t = umin + umax - u;
      p = At(s, u, vmax);
      break;
    default:
      t = vmin + vmax - v;
      p = At(s, umin, v);
      break;
  }
  out = {-1, 0, k, t};
  if (std::fabs(q.x - p.x) < tol && std::fabs(q.y - p.y) < tol && std::fabs(q.z - p.z) < tol)
    return 2;
  out = {-1, -1, -1, DBL_MAX};
  return 0;
}

void ClassifyFoot(const GSur& s, SurFootPnt& foot, double tol) {
  SurEdgeGuess edge;
  edge.t = DBL_MAX;
  switch (EdgeParamGuess(s, edge, foot.pos, foot.uv, tol)) {
    case 2:
      foot.kind = 2;
      foot.surfI = edge.surfI;
      foot.ih = edge.ih;
      foot.edgI = edge.edgI;
      foot.t = edge.t;
      break;
    case 1:
      foot.kind = 1;
      break;
    default:
      foot.kind = 0;
      break;
  }
}

void DrawCornerBox(Vpt<double>& vpt, const V3 corners[8], int colour) {
  Vec2<double> p[8];
  for (int i = 0; i < 8; ++i) p[i] = vpt.WorldToScreen(corners[i]);
  static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) vpt.DrawLine2D(p[e[0]], p[e[1]], colour);
}

void DrawPatchDebug(Vpt<double>& vpt, const IterDebugCtx& debug, const SurSpace& p, bool showObb) {
  const double m = debug.drawMultiply;
  const V3 centre = (p.box.min + p.box.max) / 2.0;
  const double arm = 4 * vpt.GetPixelSize();
  const V3 axes[3] = {{arm, 0, 0}, {0, arm, 0}, {0, 0, arm}};
  for (const V3& a : axes) vpt.DrawLine3D(Scaled(centre - a, m), Scaled(centre + a, m), 10);
  const V3 outline[5] = {p.c0, p.c1, p.c2, p.c3, p.c0};
  for (int i = 0; i < 4; ++i) vpt.DrawLine3D(Scaled(outline[i], m), Scaled(outline[i + 1], m), 12);
  if (!showObb) return;
  V3 corners[8];
  p.Obb().Corners(corners);
  for (V3& c : corners) c = Scaled(c, m);
  DrawCornerBox(vpt, corners, 10);
}
