#pragma once
// The ruled wall face of a curved outline segment: no openings, its
// boundary the four curve ends.
#include "arch/WallSur.h"

template <class T>
class WallGSur : public WallSur<T> {
 public:
  using typename WallSur<T>::Seg;
  using WallSur<T>::WallSur;

  // The ruled surface between bottom and top, when one can be made; true.
  bool BuildFaces(Nurbs& model, std::int32_t step) override;
  // The flat top and bottom faces between this face and the partner, made
  // by the first face of the pair that is asked.
  void BuildPartnerFaces(Nurbs& model, WallSur<T>& partnerFace, std::int32_t step) override;
};

extern template class WallGSur<double>;
