#pragma once
// A point where a trim curve meets a cell side of a frozen grid (or the
// border of the parameter rectangle), with where on the trim loop it lies.
#include <cfloat>
#include <cstdint>

#include "model/FreezePnt.h"

// Position codes around a rectangle (the parameter rectangle or one cell),
// counter-clockwise: corner k is code 2k, side k (from corner k to corner
// k + 1) code 2k + 1.
inline constexpr std::int32_t kCodeInside = 255;

// The side of a side code; -1 for a corner or inside.
inline std::int32_t CodeSide(std::int32_t code) {
  return code >= 0 && code < 8 && (code & 1) != 0 ? code / 2 : -1;
}

// Where on a trim loop a cut lies.
template <class T>
struct IhSegBezIT {
  std::int32_t loop = -1;
  std::int32_t edge = -1;
  std::int32_t piece = -1;
  T param = -DBL_MAX;
  // 0: the trim curve enters the cell here, 1: it leaves; -1 unset.
  std::int32_t flag = -1;
};

template <class T>
class FreezePntCut : public FreezePnt<T> {
 public:
  bool IsGridPoint() const override { return false; }
  std::int32_t TrimLoop() const override { return trim.loop; }

  std::int32_t code = kCodeInside;
  std::int32_t side = -1;
  // Along the side, counter-clockwise around the cell.
  T distance = 0;
  IhSegBezIT<T> trim;
};
