#include "geom/Seg2.h"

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

template class Seg2<double>;
