#pragma once
// Bodies of the segment searches that run the bracketing engine, as
// templates over the segment class S; the B-spline and rational kinds call
// them from their search operations.
//
// Global searches (SegFootPoint, SegPlaneCrossing, SegFootPointView) bracket
// every span; local ones (SegFootPointIn, SegFootPointViewIn) one range; line
// searches (SegClosestToLineIn, SegCrossXYIn) one bracket per interval, each
// on its own, keeping the answer nearest to the line's origin.
#include <cstdint>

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

// Make(bound) gives a criterion by value.
template <class T, class S, class Make>
bool Global(const S& seg, CurFootPnt<T, Vec3<T>>& out, T maxDist, T tol, Make make) {
  using C = decltype(make(static_cast<T*>(nullptr)));
  SSlave<SMBuff<DynamicArray<T>>> hold = SearchParams().Take();
  DynamicArray<T>& params = hold.Get()->buffer;
  const BKnot<T>* knots = seg.GetKnots();
  if (knots != nullptr) knots->SpanParams(params, knots->degree, false);
  const int n = params.GetCount() - 1;
  bool found = false;
  if (n >= 1) {
    T bound = maxDist;
    IterBracketList<T, C> list;
    for (int i = 0; i < n; ++i)
      list.Add(new IterBracket<T, C>([&] { return new C(make(&bound)); }), n);
    found = IterBracketListMin(list, params, tol);
    if (found) Answer(out, *list[0]->s[2]);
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
