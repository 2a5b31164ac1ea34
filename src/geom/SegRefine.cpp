/*
 * Searches for a point on a segment by going back and forth between a line and the curve: each
 * step picks a point on the bracket's chord or tangent, evaluates the curve at the matching
 * parameter, judges the miss and moves the bracket. Run does this for one curve under a strategy,
 * RefinePair for two that aim at a common midpoint. Init comes first, and TryPoint and
 * UpdateBounds rely on the rawParam, eval and target stored by the step before them.
 */
#include "geom/SegRefine.h"

#include "geom/Seg2.h"
#include "geom/Seg3.h"

namespace {

// Exact hits stop below this squared miss (2^-52).
constexpr double kExactHit = 2.220446049250313e-16;

template <class T>
Vec3<T> At(const Seg3<T>& seg, T t) {
  Vec3<T> p{0, 0, 0};
  seg.PointAt(p, t);
  return p;
}

template <class T>
Vec2<T> At(const Seg2<T>& seg, T t) {
  Vec2<T> p{0, 0};
  seg.PointAt(p, t);
  return p;
}

// The tangent at t as a parameter step. A line side (no range) runs over
// [0, 1]: its step is the end-minus-start vector, not the unit direction
// that a line's derivative gives.
template <class T, class V>
typename SegRefine<T, V>::Ray DerivRay(const SegRefine<T, V>& s, T t) {
  if (s.range == nullptr) return {At(*s.seg, t), At(*s.seg, T(1)) - At(*s.seg, T(0))};
  typename SegSpace<V>::PV d{};
  s.seg->PointDerivAt(d, t);
  return {d.p, d.v};
}

}  // namespace

template <class T, class V>
void SegRefine<T, V>::Init(SegRefine& s, const Seg* seg, const Range* range, const T box[2]) {
  s = SegRefine();
  s.seg = seg;
  s.range = range;
  s.lo = box[0];
  s.hi = box[1];
  if (range != nullptr) {
    s.bounds[0] = range->t0;
    s.bounds[1] = range->t1;
    T u[2];
    if (seg->GetPointCount() >= 3 && LineClosestParams(range->startRay, range->endRay, u)) {
      s.footParams[0] = u[0];
      s.footParams[1] = u[1];
    }
    if (s.lo == range->t0 && s.hi == range->t1) {
      s.pLo = range->startRay.origin;
      s.pHi = range->endRay.origin;
    } else if (range->t0 == s.hi) {
      s.pLo = s.pHi = range->startRay.origin;
    } else if (s.lo == range->t1) {
      s.pLo = s.pHi = range->endRay.origin;
    } else {
      s.pLo = At(*seg, s.lo);
      s.pHi = At(*seg, s.hi);
    }
    return;
  }
  s.bounds[0] = 0;
  s.bounds[1] = 1;
  s.pLo = At(*seg, s.lo);
  s.pHi = At(*seg, s.hi);
}

template <class T, class V>
bool SegRefine<T, V>::GetBox(const SegRefine& s, int& kind, T limits[2], Ray& ray) {
  if (s.lo < s.hi) {
    kind = kRayChord;
    limits[0] = -kUnset;
    limits[1] = kUnset;
    ray = {s.pLo, s.pHi - s.pLo};
    return true;
  }
  // Collapsed inside the bounds: the line is the tangent at hi, yet it is reported as kRayChord,
  // so PairStep gives up if the other line is parallel.
  if (s.lo != s.bounds[0] && s.hi != s.bounds[1]) {
    kind = kRayChord;
    limits[0] = -kUnset;
    limits[1] = kUnset;
    ray = DerivRay(s, s.hi);
    return true;
  }
  if (s.lo != s.bounds[0]) {
    kind = kRayEndTangent;
    // Steps back into the range are negative here, so the foot is the lower limit; at the start it
    // is the upper one.
    limits[0] = s.footParams[1];
    limits[1] = kUnset;
    ray = s.range != nullptr ? s.range->endRay : DerivRay(s, T(1));
    return true;
  }
  kind = kRayStartTangent;
  limits[0] = -kUnset;
  limits[1] = s.footParams[0];
  ray = s.range != nullptr ? s.range->startRay : DerivRay(s, T(0));
  return true;
}

template <class T, class V>
void SegRefine<T, V>::StepTo(SegRefine& s, T x) {
  // x is a fraction of an open bracket but a parameter offset on a collapsed one. With bounds {0,
  // 1} and x = 0.5, the bracket {0.2, 0.6} gives 0.4; one collapsed at 0.6 gives rawParam 1.1 and
  // param 1, and TryPoint reads that difference as a clamped step.
  s.rawParam = s.lo < s.hi ? s.lo + (s.hi - s.lo) * x : s.hi + x;
  T p = s.rawParam;
  if (p < s.bounds[0]) p = s.bounds[0];
  if (p > s.bounds[1]) p = s.bounds[1];
  s.param = p;
  s.eval = At(*s.seg, p);
}

template <class T, class V>
bool SegRefine<T, V>::PairStep(V& m, SegRefine& a, SegRefine& b) {
  int ka = 0, kb = 0;
  T la[2], lb[2];
  Ray ra, rb;
  GetBox(a, ka, la, ra);
  GetBox(b, kb, lb, rb);
  // Parallel lines leave this zero, so sides at rest keep their points and m falls midway between
  // the two ray origins.
  T u[2] = {0, 0};
  if (!LineClosestParams(ra, rb, u)) {
    // Parallel lines: only two sides resting at range ends may stay put.
    if (ka == kRayChord || kb == kRayChord) return false;
  }
  m = ((ra.origin + u[0] * ra.direction) + (rb.origin + u[1] * rb.direction)) / T(2);
  a.target = m;
  b.target = m;
  StepTo(a, u[0]);
  StepTo(b, u[1]);
  return true;
}

template <class T, class V>
bool SegRefine<T, V>::TryPoint(SegRefine& s, Foot& out, const Approx<T, V>& strategy) {
  const bool clamped = s.param != s.rawParam;
  // A collapsed bracket pushed out of its bounds can get no further, so the side stops here, and
  // the point at the bound counts only if the strategy takes clamped ones.
  if (s.lo == s.hi && clamped) {
    if (strategy.AcceptClamped()) {
      out.point = s.eval;
      out.param = s.param;
    }
    return true;
  }
  const T e = Length2(s.eval - s.target);
  if (e < s.best && strategy.Accept(s.eval, e)) {
    out.point = s.eval;
    out.param = s.param;
    // The miss is squared, so the limit means a distance of 2^-26, about 1.5e-8. A point that the
    // strategy refused does not stop the side here.
    if (e < T(kExactHit)) return true;
  }
  // A miss that is no better ends the side only if the bracket has also stopped narrowing and the
  // step was not clamped.
  if (e >= s.best && s.hi - s.lo >= s.width && !clamped) return true;
  if (e < s.best) s.best = e;
  s.width = s.hi - s.lo;
  return false;
}

template <class T, class V>
void SegRefine<T, V>::UpdateBounds(SegRefine& s) {
  if (s.range == nullptr) return;
  // Taken from rawParam, not param, so that a step past the bounds collapses the bracket onto the
  // range end and the next step follows the tangent there.
  const T x = s.rawParam;
  if (x <= s.bounds[0]) {
    s.lo = s.hi = s.range->t0;
    s.pLo = s.pHi = s.range->startRay.origin;
  } else if (x >= s.bounds[1]) {
    s.lo = s.hi = s.range->t1;
    s.pLo = s.pHi = s.range->endRay.origin;
  } else if (x > s.hi) {
    // The step left the bracket but not the range, so the bracket moves along: {0.2, 0.4} with x =
    // 0.5 becomes {0.4, 0.5}. One collapsed at 0.2 opens to {0.2, 0.5}.
    s.lo = s.hi;
    s.pLo = s.pHi;
    s.hi = x;
    s.pHi = s.eval;
  } else if (x < s.lo) {
    s.hi = s.lo;
    s.pHi = s.pLo;
    s.lo = x;
    s.pLo = s.eval;
  } else if (Length2(s.pLo - s.eval) > Length2(s.pHi - s.eval)) {
    // Inside the bracket the end farther from the new point in space gives way, whatever the
    // parameters say. With distances 3 to pLo and 1 to pHi, lo moves to x.
    s.lo = x;
    s.pLo = s.eval;
  } else {
    s.hi = x;
    s.pHi = s.eval;
  }
}

template <class T, class V>
bool SegRefine<T, V>::RefinePair(V& m, Foot& outA, const Seg* a, const Range* ra, const T boxA[2],
                                 Foot& outB, const Seg* b, const Range* rb, const T boxB[2],
                                 IntSegApprox<T, V>& strategy, const IterDebugCtx* debug) {
  SegRefine sa, sb;
  Init(sa, a, ra, boxA);
  Init(sb, b, rb, boxB);
  T best = kUnset;
  for (int i = 1; i <= kRefineSteps; ++i) {
    if (!PairStep(m, sa, sb)) return false;
    strategy.point = m;
    if (debug != nullptr) {
      const bool drawnA = Draw(sa, debug, strategy, i);
      if (Draw(sb, debug, strategy, i) || drawnA) return false;
    }
    // Both sides are judged before the results are joined, because TryPoint also updates best and
    // width.
    const bool stopA = TryPoint(sa, outA, strategy);
    const bool stopB = TryPoint(sb, outB, strategy);
    const bool stop = stopA && stopB;
    // kUnset marks a side without a result, so a param left in outA or outB by an earlier search
    // would count as a find.
    if (outA.param != kUnset) {
      if (stop) return outB.param != kUnset;
      if (outB.param != kUnset) {
        const T d = Length2(outA.point - outB.point);
        // Squared gaps of 4, 1 and 1 end here in the third round: no longer closing counts as met.
        if (d >= best) return true;
        best = d;
      }
    } else if (stop) {
      return false;
    }
    UpdateBounds(sa);
    UpdateBounds(sb);
  }
  return false;
}

template <class T, class V>
bool SegRefine<T, V>::Draw(const SegRefine& s, const IterDebugCtx* debug,
                           const Approx<T, V>& strategy, int iteration) {
  if (debug == nullptr || iteration < debug->maxIterCnt) return false;
  Vpt<T>* vpt = debug->vpt;
  if (vpt == nullptr || debug->single == 0) return true;
  const T scale = static_cast<T>(debug->drawMultiply);
  auto at = [scale](const V& p) { return ApproxSpace<V>::To3(p) * scale; };
  V b1 = s.pLo, b2 = s.pHi;
  if (debug->singleShowChord != 0) {
    const bool atStart = s.lo == s.hi && s.lo == s.bounds[0];
    const bool atEnd = s.lo == s.hi && s.hi == s.bounds[1];
    if (s.lo < s.hi) {
      vpt->DrawLabelAbove(at(s.pLo), 15, "A");
      vpt->DrawLabelAbove(at(s.pHi), 15, "B");
    } else if (s.range != nullptr && (atStart || atEnd)) {
      // The tangent's foot, where a clamped step along it may go.
      const Ray& ray = atEnd ? s.range->endRay : s.range->startRay;
      const T u = atEnd ? s.footParams[1] : s.footParams[0];
      if (u != kUnset && u != -kUnset) {
        b1 = ray.origin + u * ray.direction;
        b2 = ray.origin;
        vpt->DrawPoint3D(at(b1), 3, 13);
      }
    }
  }
  const T range[2] = {s.lo, s.hi};
  strategy.DrawDebug(*vpt, debug->drawMultiply, s.eval, s.target, b1, b2, range);
  return true;
}

template <class T, class V>
bool SegRefine<T, V>::Refine(SegRefine& s, Approx<T, V>& strategy) {
  int kind = kRayChord;
  T limits[2];
  Ray ray;
  GetBox(s, kind, limits, ray);
  T c = 0;
  if (!strategy.RayParam(c, ray, kind)) return false;
  // Keeps the step from passing the tangents' foot: with limits[1] = 0.3 a c of 0.5 becomes 0.3,
  // and target is the line's point there.
  if (c < limits[0]) c = limits[0];
  if (c > limits[1]) c = limits[1];
  s.target = ray.origin + c * ray.direction;
  StepTo(s, c);
  return true;
}

template <class T, class V>
bool SegRefine<T, V>::Run(Foot& out, SegRefine& s, Approx<T, V>& strategy,
                          const IterDebugCtx* debug) {
  for (int i = 1; i <= kRefineSteps; ++i) {
    if (!Refine(s, strategy)) return false;
    if (debug != nullptr && Draw(s, debug, strategy, i)) return false;
    // Stopping is not success in itself, as the strategy may have refused the points.
    if (TryPoint(s, out, strategy)) return out.param != kUnset;
    UpdateBounds(s);
  }
  return false;
}

template struct SegRefine<double>;
// The planar instance: its members one by one.
using SegRefine2d = SegRefine<double, Vec2<double>>;
// A planar member called from another source file needs a line here, as its body is visible only
// in this file.
template void SegRefine2d::Init(SegRefine2d&, const Seg2<double>*, const Range*, const double*);
template bool SegRefine2d::GetBox(const SegRefine2d&, int&, double*, BRay2<double>&);
template bool SegRefine2d::Refine(SegRefine2d&, Approx<double, Vec2<double>>&);
template bool SegRefine2d::PairStep(Vec2<double>&, SegRefine2d&, SegRefine2d&);
template bool SegRefine2d::TryPoint(SegRefine2d&, Foot&, const Approx<double, Vec2<double>>&);
template void SegRefine2d::UpdateBounds(SegRefine2d&);
template bool SegRefine2d::Run(Foot&, SegRefine2d&, Approx<double, Vec2<double>>&,
                               const IterDebugCtx*);
template bool SegRefine2d::Draw(const SegRefine2d&, const IterDebugCtx*,
                                const Approx<double, Vec2<double>>&, int);
template bool SegRefine2d::RefinePair(Vec2<double>&, Foot&, const Seg2<double>*, const Range*,
                                      const double*, Foot&, const Seg2<double>*, const Range*,
                                      const double*, IntSegApprox<double, Vec2<double>>&,
                                      const IterDebugCtx*);
