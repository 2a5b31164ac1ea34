/*
 * Builds a planar segment's range tree on demand and moves control points by a similarity between
 * point pairs.
 */
#include "geom/Seg2.h"

#include <cmath>

template <class T>
SegBB2<T>* Seg2<T>::GetSegBB() const {
  if (this->IsLine()) return nullptr;
  if (SegBB2<T>* built = tree.Get()) return built;
  // Held once more while building.
  SSlave<SegBB2<T>> hold(tree);
  SegBB2<T>* bb = SegBB2<T>::Build(*this, spareTree);
  spareTree = nullptr;
  tree.Set(bb);
  return bb;
}

template <class T>
bool Seg2<T>::MapByPointPairs(Seg2& seg, const PointPair2<T>& target,
                              const PointPair2<T>& source) {
  const T dd = Length2(source.d);
  const T nn = Length2(source.n);
  if (!(dd > 0) || !(nn > 0) || !std::isfinite(dd) || !std::isfinite(nn)) return false;
  const int count = seg.GetPointCount();
  for (int i = 0; i < count; ++i) {
    PRef<T>* ref = seg.GetPointRef(i);
    if (ref == nullptr) continue;
    const Vec2<T> x = ref->XY() - source.p0;
    // For source d = (2, 0), n = (0, 2), offset (1, 1) gives r = l = 0.5; with target d = (0, 4),
    // n = (-4, 0) it becomes (-2, 2).
    const T r = Dot(x, source.d) / dd;
    const T l = Dot(x, source.n) / nn;
    ref->SetXY(target.p0 + target.d * r + target.n * l);
  }
  seg.UpdateBounds();
  return true;
}

template class Seg2<double>;
