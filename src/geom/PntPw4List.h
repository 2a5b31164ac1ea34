#pragma once
// Comparison of weighted reference lists, the point step of the rational
// segment's equality.
#include "base/ObjectArray.h"
#include "geom/PRef.h"

struct PntPw4List {
  // Same count and, pair by pair, the same ids (a free reference equals
  // nothing) and exactly equal homogeneous coordinates.
  template <class T>
  static bool IsSame(const ObjectArray<PntPw4<T>>& a, const ObjectArray<PntPw4<T>>& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
      const PntPw4<T>& p = a[i];
      const PntPw4<T>& q = b[i];
      if (p.kind != q.kind || p.index == -1 || p.index != q.index || p.uvFirst != q.uvFirst ||
          p.uvCount != q.uvCount || !(p.wx == q.wx) || !(p.wy == q.wy) || !(p.wz == q.wz) ||
          !(p.w == q.w))
        return false;
    }
    return true;
  }
};
