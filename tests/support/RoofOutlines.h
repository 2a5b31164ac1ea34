#pragma once
// Roof footprints for the skeleton tests and the roof benchmark: plain
// counter-clockwise outlines in the frame's 2D coordinates. The orthogonal
// buildings are a row of columns whose bottom and top profiles step up and
// down (notches and wings), simple by construction: every column overlaps
// its neighbours. Seeds drive one fixed linear congruential sequence.
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/Outlines.h"
#include "support/PolygonRef.h"

namespace roofol {

using testref::Loop2;
using testref::P2;

using Lcg = outlines::Stream;
// Uniform integer in [lo, hi].
inline int Int(Lcg& r, int lo, int hi) { return lo + static_cast<int>(r.Next() * (hi - lo + 1)); }

// An orthogonal outline of 4m vertices (m columns). On the
// grid, coordinates are small integers (many equal ones); otherwise random
// reals.
inline Loop2 Orthogonal(std::uint32_t seed, int m, bool grid) {
  Lcg r(seed);
  std::vector<double> xs{0}, bottom, top;
  for (int i = 0; i < m; ++i) xs.push_back(xs.back() + (grid ? Int(r, 1, 3) : 0.5 + 2.5 * r.Next()));
  for (int i = 0; i < m; ++i) {
    double b, t;
    do {
      b = grid ? Int(r, 0, 3) : 3 * r.Next();
    } while (i > 0 && b == bottom.back());
    do {
      t = grid ? Int(r, 4, 7) : 4 + 3 * r.Next();
    } while (i > 0 && t == top.back());
    bottom.push_back(b);
    top.push_back(t);
  }
  Loop2 loop;
  for (int i = 0; i < m; ++i) {
    loop.push_back({xs[i], bottom[i]});
    loop.push_back({xs[i + 1], bottom[i]});
  }
  for (int i = m - 1; i >= 0; --i) {
    loop.push_back({xs[i + 1], top[i]});
    loop.push_back({xs[i], top[i]});
  }
  return loop;
}

// The outline with one or two extra points exactly on some sides (at a
// quarter or a third and two thirds of the side).
inline Loop2 WithSidePoints(const Loop2& in, std::uint32_t seed) {
  Lcg r(seed);
  Loop2 out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const P2 a = in[i], b = in[(i + 1) % n];
    out.push_back(a);
    const int extra = Int(r, 0, 2);
    if (extra == 1) out.push_back({a.x + 0.25 * (b.x - a.x), a.y + 0.25 * (b.y - a.y)});
    if (extra == 2) {
      out.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
      out.push_back({a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
    }
  }
  return out;
}

// Every vertex moved by less than shift in each coordinate.
inline Loop2 Jittered(const Loop2& in, std::uint32_t seed, double shift) {
  Lcg r(seed);
  Loop2 out;
  for (const P2& p : in) out.push_back({p.x + shift * (2 * r.Next() - 1), p.y + shift * (2 * r.Next() - 1)});
  return out;
}

// A star of n spikes: 2n corners alternating between an outer radius in
// [r0, r1] (random, or r1 when regular) and an inner radius r0 / 2.
inline Loop2 Star(std::uint32_t seed, int spikes, double r0, double r1, bool regular) {
  Lcg r(seed);
  Loop2 loop;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < 2 * spikes; ++i) {
    const double a = pi * i / spikes;
    const double rad = i % 2 == 1 ? 0.5 * r0 : (regular ? r1 : r0 + (r1 - r0) * r.Next());
    loop.push_back({rad * std::cos(a), rad * std::sin(a)});
  }
  return loop;
}

}  // namespace roofol
