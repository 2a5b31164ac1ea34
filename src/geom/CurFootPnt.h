#pragma once
// Hit record of every segment search. V is Vec3<T> or Vec2<T>.
#include <cstdint>

#include "base/SortOrder.h"
#include "geom/GeomConst.h"

template <class T, class V>
struct CurFootPnt {
  V point;
  T param;
  // Two plain fields the segment code only initialises (-1, 1).
  std::int32_t flag0;
  std::int32_t flag1;
  // The model point a hit stands for: {3, n} a numbered point n, {-1, -1}
  // none yet; a cut at a segment end takes that end's {kind, index}.
  struct Vertex {
    std::int32_t kind;
    std::int32_t index;
  } vertex;
  // kUnset: not measured.
  T dist;

  // The state of a miss: no parameter, no distance; the point stays as it
  // was (callers read it after a miss).
  void Reset() {
    const V kept = point;
    *this = Fresh();
    point = kept;
  }
  static CurFootPnt Fresh() { return {V{}, kUnset, -1, 1, {-1, -1}, kUnset}; }
  // A hit as the searches append it to a list.
  static CurFootPnt Hit(const V& p, T t) { return {p, t, -1, 1, {-1, -1}, kUnset}; }
};

// Foot-point and cut lists sort by the parameter alone, compared plainly: no
// tolerance, no second key.
template <class V>
struct SortOrder<CurFootPnt<double, V> > {
  static double Key(const CurFootPnt<double, V>& x) { return x.param; }
};
