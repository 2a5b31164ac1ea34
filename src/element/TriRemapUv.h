#pragma once
// The UV remap of a triangle: a new point takes the UVs of the three
// corners weighted by its barycentric coordinates in the triangle.
#include <cstdint>

#include "element/ElemRemapUv.h"

class Triangle;

class TriRemapUv final : public ElemRemapUv {
 public:
  // The maps of corner 0.
  explicit TriRemapUv(const Triangle& tri);

  // Map -1 when a corner lacks an entry of the map.
  void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) override;

  // The source triangle, not owned; it outlives the remap.
  const Triangle* tri;
};
