#pragma once
// Plain references for planar regions, for tests that check an operation's
// result from outside the code under test: the signed area of a closed
// polyline (Green's formula) and the winding number of a point about it.
// A region given as several loops is their sum: holes run the other way.
#include <cstddef>
#include <vector>

namespace testref {

struct P2 {
  double x = 0.0;
  double y = 0.0;
};

using Loop2 = std::vector<P2>;

// Signed area, positive for a counter-clockwise loop; the closing edge is
// implied.
inline double SignedArea(const Loop2& loop) {
  double twice = 0.0;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2& a = loop[i];
    const P2& b = loop[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

inline double SignedArea(const std::vector<Loop2>& loops) {
  double sum = 0.0;
  for (const Loop2& l : loops) sum += SignedArea(l);
  return sum;
}

// Winding number of p about the loop (crossings of the ray to +x, each
// signed by the edge's direction; an edge counts on the half-open range of
// its heights, so a vertex at p's height counts once).
inline int WindingNumber(const Loop2& loop, const P2& p) {
  int w = 0;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2& a = loop[i];
    const P2& b = loop[(i + 1) % n];
    const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y) {
      if (b.y > p.y && cross > 0.0) ++w;
    } else if (b.y <= p.y && cross < 0.0) {
      --w;
    }
  }
  return w;
}

inline int WindingNumber(const std::vector<Loop2>& loops, const P2& p) {
  int w = 0;
  for (const Loop2& l : loops) w += WindingNumber(l, p);
  return w;
}

}  // namespace testref
