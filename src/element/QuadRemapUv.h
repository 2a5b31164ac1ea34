#pragma once
// The UV remap of a quad: a new point takes the corners' UVs weighted
// barycentrically in the triangle (corner 0, corner 1, corner 2) when it
// lies there, otherwise extrapolated from (corner 0, corner 3, corner 2).
#include <cstdint>

#include "element/ElemRemapUv.h"

class Quad;

class QuadRemapUv final : public ElemRemapUv {
 public:
  // The maps of corner 0.
  explicit QuadRemapUv(const Quad& quad);

  // Map -1 when any corner lacks an entry of the map, even one the point's
  // triangle does not weigh.
  void Remap(PntUv<double>& out, const Vec3<double>& p, std::int32_t map) override;

  // The source quad, not owned; it outlives the remap.
  const Quad* quad;
};
