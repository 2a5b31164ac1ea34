#pragma once
// Index maps between a source model and a result model, as far as segments
// use them: the result's points table, the source's, and for every source
// point its result point (-1: not mapped yet).
#include <cstdint>

#include "base/DynamicArray.h"
#include "geom/Points.h"

class Remap {
 public:
  Remap() = default;
  Remap(Points<double>* target, const Points<double>* source) : target(target), source(source) {}
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
  virtual ~Remap() = default;

  // One -1 entry per source point.
  void ResetMap() {
    std::int32_t n = source ? source->GetCount() : 0;
    pointMap.SetCount(n);
    for (std::int32_t i = 0; i < n; ++i) pointMap[i] = -1;
  }

  Points<double>* target = nullptr;
  const Points<double>* source = nullptr;
  DynamicArray<std::int32_t> pointMap;
};
