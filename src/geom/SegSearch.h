#pragma once
// Bodies of the segment searches that run the bracketing engine, as
// templates over the segment class S; the B-spline and rational kinds call
// them from their search operations.
//
// Global searches (SegFootPoint, SegPlaneCrossing, SegFootPointView) bracket
// every span; local ones (SegFootPointIn, SegFootPointViewIn) one range; line
// searches (SegClosestToLineIn, SegCrossXYIn) one bracket per interval, each
// on its own, keeping the answer nearest to the line's origin.
#include <climits>
#include <cstdint>
#include <new>

#include "base/SMBuff.h"
#include "geom/BKnot.h"
#include "geom/CurFootPnt.h"
#include "geom/IterBracket.h"
#include "geom/SegDistF.h"
#include "geom/ViewAxis.h"

// The calling thread's list of sample parameters.
SMBuff<DynamicArray<double>>& SearchParams();

namespace segsearch {

template <class T, class C>
void Answer(CurFootPnt<T, Vec3<T>>& out, const C& s) {
  out.point = s.point;
  out.param = s.t;
  if (s.value != kUnset) out.dist = s.value;
}

// Spans of a segment whose curve lies farther from the query than a point
// already found: each span lies in the box of its control points (weights
// are positive), so a criterion that can bound its value over a box
// (HullDist) drops a span whose box is farther than the value at the middle
// of the nearest box. keep[i] tells for the span that starts at knot
// degree + i.
template <class T, class S, class C>
void NearSpans(const S& seg, const BKnot<T>& knots, C& probe, DynamicArray<std::uint8_t>& keep) {
  const int p = knots.degree, spans = knots.GetCount() - 2 * p - 1;
  keep.SetCount(spans > 0 ? spans : 0);
  if (spans <= 0) return;
  for (int i = 0; i < spans; ++i) keep[i] = 1;
  // Knots that do not match the points: no box is known.
  if (seg.GetPointCount() != spans + p) return;
  if constexpr (requires(const C& c, const Box3<T>& b) { c.HullDist(b); }) {
    SSlave<SMBuff<DynamicArray<T>>> hold = SearchParams().Take();
    DynamicArray<T>& gap = hold.Get()->buffer;
    if (!gap.SetCount(spans)) return;
    int nearest = -1;
    for (int i = 0; i < spans; ++i) {
      Box3<T> box;
      Vec3<T> c{0, 0, 0};
      seg.GetControlPoint(c, i);
      box.SetPoint(c);
      for (int k = 1; k <= p; ++k) {
        seg.GetControlPoint(c, i + k);
        box.Add(c);
      }
      gap[i] = probe.HullDist(box);
      if (knots[p + i + 1] > knots[p + i] && (nearest < 0 || gap[i] < gap[nearest])) nearest = i;
    }
    if (nearest < 0) return;
    probe.Eval((knots[p + nearest] + knots[p + nearest + 1]) * T(0.5));
    if (!(probe.value == probe.value)) return;
    const T reach = probe.value * (1 + T(1e-12)) + kGeomSlack;
    for (int i = 0; i < spans; ++i) keep[i] = gap[i] <= reach ? 1 : 0;
  }
}

// Make(bound) gives a criterion by value. The brackets live in one block of
// the calling thread's scratch storage.
template <class T, class S, class Make>
bool Global(const S& seg, CurFootPnt<T, Vec3<T>>& out, T maxDist, T tol, Make make) {
  using C = decltype(make(static_cast<T*>(nullptr)));
  using B = IterFlatBracket<T, C>;
  static thread_local ThreadLocal<SMBuff<DynamicArray<unsigned char>>> store;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> near;
  const BKnot<T>* knots = seg.GetKnots();
  T bound = maxDist;
  C probe = make(&bound);
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> holdKeep = near->Take();
  DynamicArray<std::uint8_t>& keep = holdKeep.Get()->buffer;
  if (knots != nullptr && knots->degree >= 1) NearSpans(seg, *knots, probe, keep);
  SSlave<SMBuff<DynamicArray<T>>> hold = SearchParams().Take();
  DynamicArray<T>& params = hold.Get()->buffer;
  if (knots != nullptr) knots->SpanParams(params, knots->degree, false);
  const int n = params.GetCount() - 1;
  bool found = false;
  SSlave<SMBuff<DynamicArray<unsigned char>>> holdStore = store->Take();
  DynamicArray<unsigned char>& bytes = holdStore.Get()->buffer;
  const std::int64_t size = static_cast<std::int64_t>(sizeof(B)) * (n > 0 ? n : 0);
  if (n >= 1 && size <= INT32_MAX && bytes.SetCount(static_cast<std::int32_t>(size))) {
    const C proto = make(&bound);
    IterFlatList<T, C> list{reinterpret_cast<B*>(bytes.GetItems()), 0};
    const int p = knots->degree;
    for (int j = 0; j < n; ++j) {
      if (keep.GetCount() == n / p && keep[j / p] == 0) continue;
      B* b = new (list.items + list.count++) B(proto);
      b->x[0] = params[j];
      b->x[4] = params[j + 1];
    }
    found = list.count > 0 && IterListMin(list, tol);
    if (found) Answer(out, *list.At(0).s[2]);
    for (int j = 0; j < list.count; ++j) list.items[j].~B();
  }
  if (!found) out.Reset();
  return found;
}

template <class T, class S, class Make>
bool Local(const S& seg, CurFootPnt<T, Vec3<T>>& out, T t0, T t1, T maxDist, Make make) {
  T lo = t0, hi = t1;
  if (seg.StartParam() > lo) lo = seg.StartParam();
  if (hi > seg.EndParam()) hi = seg.EndParam();
  if (!(lo < hi)) return false;
  T bound = maxDist;
  auto c0 = make(&bound), c1 = make(&bound), c2 = make(&bound), c3 = make(&bound),
       c4 = make(&bound);
  decltype(c0)* s[5] = {&c0, &c1, &c2, &c3, &c4};
  if (!IterBracketMin(s, lo, hi)) return false;
  Answer(out, c2);
  return true;
}

// LineParam(point) is the line parameter of an answer for the range test.
template <class T, class S, class Make, class LineParam>
bool Lines(const S& seg, CurFootPnt<T, Vec3<T>>& out, const T range[2], T maxDist, Make make,
           LineParam lineParam) {
  SSlave<SMBuff<DynamicArray<T>>> hold = SearchParams().Take();
  DynamicArray<T>& params = hold.Get()->buffer;
  const BKnot<T>* knots = seg.GetKnots();
  if (knots != nullptr) knots->SpanParams(params, knots->degree, false);
  T bound = maxDist;
  using C = decltype(make(static_cast<T*>(nullptr)));
  C best = make(&bound);
  bool have = false;
  for (int i = 0; i + 1 < params.GetCount(); ++i) {
    C c0 = make(&bound), c1 = make(&bound), c2 = make(&bound), c3 = make(&bound), c4 = make(&bound);
    C* s[5] = {&c0, &c1, &c2, &c3, &c4};
    if (!IterBracketMin(s, params[i], params[i + 1])) continue;
    if (range[1] >= range[0]) {
      T at = lineParam(c2.point);
      if (!(at >= range[0] && at <= range[1])) continue;
    }
    if (!have || c2.IsBetter(best)) {
      best.CopyFrom(c2);
      have = true;
    }
  }
  if (!have) return false;
  Answer(out, best);
  return true;
}

}  // namespace segsearch

template <class T, class S>
bool SegFootPoint(const S& seg, CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& p, T maxDist, T tol) {
  return segsearch::Global(seg, out, maxDist, tol,
                           [&](T* b) { return SegPntDistF<T, S>(&seg, &p, b); });
}

template <class T, class S>
bool SegPlaneCrossing(const S& seg, CurFootPnt<T, Vec3<T>>& out, const BRay3<T>& plane, T maxDist,
                      T tol) {
  return segsearch::Global(seg, out, maxDist, tol,
                           [&](T* b) { return SegPlaneDistF<T, S>(&seg, &plane, b); });
}

// A view without a plane finds nothing and resets out.
template <class T, class S>
bool SegFootPointView(const S& seg, CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& p, int view,
                      T maxDist, T tol) {
  if (!IsAxisView(view)) {
    out.Reset();
    return false;
  }
  return segsearch::Global(seg, out, maxDist, tol,
                           [&](T* b) { return SegPntDistAxisF<T, S>(&seg, &p, view, b); });
}

template <class T, class S>
bool SegFootPointIn(const S& seg, CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& p, T t0, T t1,
                    T maxDist) {
  return segsearch::Local(seg, out, t0, t1, maxDist,
                          [&](T* b) { return SegPntDistF<T, S>(&seg, &p, b); });
}

// A view without a plane finds nothing and leaves out alone.
template <class T, class S>
bool SegFootPointViewIn(const S& seg, CurFootPnt<T, Vec3<T>>& out, const Vec3<T>& p, int view, T t0,
                        T t1, T maxDist) {
  if (!IsAxisView(view)) return false;
  return segsearch::Local(seg, out, t0, t1, maxDist,
                          [&](T* b) { return SegPntDistAxisF<T, S>(&seg, &p, view, b); });
}

// The range applies to the line's parameter.
template <class T, class S>
bool SegClosestToLineIn(const S& seg, CurFootPnt<T, Vec3<T>>& out, const BRay3<T>& line,
                        const T range[2], T maxDist) {
  return segsearch::Lines(
      seg, out, range, maxDist, [&](T* b) { return SegRayDistF<T, S>(&seg, &line, b); },
      [&](const Vec3<T>& p) {
        T dd = Length2(line.direction);
        return dd == 0 ? T(0) : Dot(line.direction, p - line.origin) / dd;
      });
}

template <class T, class S>
bool SegClosestToLine(const S& seg, CurFootPnt<T, Vec3<T>>& out, const BRay3<T>& line, T maxDist) {
  const T none[2] = {kUnset, -kUnset};
  return SegClosestToLineIn(seg, out, line, none, maxDist);
}

template <class T, class S>
bool SegCrossXYIn(const S& seg, CurFootPnt<T, Vec3<T>>& out, const BRay3<T>& line, const T range[2],
                  T maxDist) {
  return segsearch::Lines(
      seg, out, range, maxDist, [&](T* b) { return SegRayDistAxisF<T, S>(&seg, &line, 2, b); },
      [&](const Vec3<T>& p) {
        const Vec3<T>& d = line.direction;
        T dd = d.x * d.x + d.y * d.y;
        return dd == 0 ? T(0) : (d.x * (p.x - line.origin.x) + d.y * (p.y - line.origin.y)) / dd;
      });
}
