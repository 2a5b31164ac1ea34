#pragma once
// A model's own stream as bytes, for comparing two models exactly.
#include <vector>

#include "base/MemBlock.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"

// The model's own stream (points, elements, names).
inline std::vector<unsigned char> ModelBytes(const Nurbs& m) {
  MemBlock block;
  {
    MemWriter writer(&block);
    if (!m.Nurbs::Write(writer)) return {};
  }
  return curvefix::BlockBytes(block);
}
