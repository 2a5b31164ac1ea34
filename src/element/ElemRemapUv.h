#pragma once
// The UV remap of an element: made from the source element of an edit
// (NewRemapUv), owned by the result element, and asked by the model's
// renumbering for the (u, v) of each new point in each UV map it lists. Each
// element family derives its own kind.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/Points.h"

class ElemRemapUv {
 public:
  ElemRemapUv() = default;
  ElemRemapUv(const ElemRemapUv&) = delete;
  ElemRemapUv& operator=(const ElemRemapUv&) = delete;
  virtual ~ElemRemapUv() = default;

  // The UV of point p in UV map `map`: out.map is map, or -1 when the
  // source has no value there.
  virtual void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) = 0;

  // The UV map indices this remap answers, in the order collected.
  DynamicArray<std::int32_t> maps;
};
