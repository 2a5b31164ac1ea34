#pragma once
// The 2D projection cache of a flat face, as other code asks it: whether a
// point lies in the face's slab, and how a segment lies to it. Each face
// holds its cache as the concrete kind and deletes it as that kind; the
// protected destructor keeps deletion through this base from compiling.
#include <cstdint>

#include "base/Vec3.h"

class FSurObb3 {
 public:
  FSurObb3(const FSurObb3&) = delete;
  FSurObb3& operator=(const FSurObb3&) = delete;

  // The point lies within tol of the cache's slab.
  virtual bool ContainsPoint(const Vec3<double>& p, double tol) const = 0;
  // 1 both ends within the slab, 2 both beyond it on one side, 0 the
  // segment reaches across or into it.
  virtual std::int32_t ClassifySegment(const Vec3<double>& p, const Vec3<double>& q,
                                       double tol) const = 0;

 protected:
  FSurObb3() = default;
  ~FSurObb3() = default;
};
