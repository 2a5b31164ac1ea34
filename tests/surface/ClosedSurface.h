#pragma once
// A bicubic surface closed in U: 8 rows over the unclamped knots -3 ... 8
// (range [0, 5], 5 distinct rows, rows 5 to 7 repeating rows 0 to 2) and two
// columns along a straight V of degree 1.
#include <cmath>

#include "surface/SurfaceFixture.h"

namespace surffix {

inline V3 Ring(int i, int j) {
  const double a = 2 * 3.141592653589793 * (i % 5) / 5;
  return {std::cos(a), std::sin(a), 1.0 * j};
}

struct ClosedU : Fixture {
  ClosedU()
      : Fixture(Knots(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}), Knots(1, {0, 0, 1, 1}), Ring) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) surf->grid(5 + i, j) = surf->grid(i, j);
  }
};

}  // namespace surffix
