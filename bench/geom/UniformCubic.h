#pragma once
// A clamped uniform cubic over `spans` spans with fixed-seed control points,
// as a segment and as the plain vectors of the de Boor reference.
#include <random>
#include <vector>

#include "../../tests/geom/DeBoorRef.h"
#include "geom/BSeg3.h"

struct UniformCubic {
  static constexpr int kDegree = 3;

  BSeg3<double> seg;
  std::vector<double> knots;
  std::vector<deboor::Pt> pts;

  explicit UniformCubic(int spans) {
    const int n = spans + kDegree;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coord(-100, 100);
    seg.SetPointCount(n);
    for (int i = 0; i < n; ++i) {
      const Vec3<double> p{coord(rng), coord(rng), coord(rng)};
      seg.points[i].SetFree(p);
      pts.push_back({p.x, p.y, p.z});
    }
    seg.knots.Init(kDegree, false, n);
    seg.UpdateBounds();
    knots.assign(seg.knots.begin(), seg.knots.end());
  }
};
