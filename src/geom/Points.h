#pragma once
// The model's points table as the segments see it: point records and UV
// entries. The model completes it with the incidence array between the two.
#include <cstdint>

#include "base/DynamicArray.h"

// One model point. Only the position is geometry; the rest is the model's
// bookkeeping, which the segments set for new points.
template <class T>
struct Pnt {
  T x, y, z;
  // -1 unchanged copy of its origin, 1 moved by an edit, 2 new point.
  std::int32_t state;
  // Point of the loaded base model it descends from; -1 none.
  std::int32_t origin;
  std::int32_t firstTopo;
  std::int32_t topoCount;
  std::int32_t firstUv;
  std::int32_t uvCount;

  // A point made outside an index remap.
  static Pnt New(T px, T py, T pz) { return {px, py, pz, 2, -1, -1, 0, -1, 0}; }
};

// One UV entry of a point: UV map index and coordinates.
template <class T>
struct PntUv {
  std::int32_t map;
  T u, v;
};

template <class T>
class Points {
 public:
  Points() = default;
  Points(const Points&) = delete;
  Points& operator=(const Points&) = delete;
  virtual ~Points() = default;

  std::int32_t GetCount() const { return points.GetCount(); }

  DynamicArray<Pnt<T>> points;
  DynamicArray<PntUv<T>> uvs;
};
