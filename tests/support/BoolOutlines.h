#pragma once
// Plain outlines for the boolean tests and benchmark, and plain measures of
// a result given as straight pieces (curves sampled densely by the caller):
// its free ends, the region inside an odd number of its loops (membership
// and area by Green's formula over the chained loops). Nothing here uses
// the code under test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "support/PolygonRef.h"

namespace boolref {

using testref::Loop2;
using testref::P2;

// The star of the boolean benchmark: n corners at even angles, radii 50 (0.6
// to 1.0) from a linear congruential sequence started at seed, then moved.
inline Loop2 Star(int n, std::uint32_t seed, P2 shift = {}) {
  Loop2 out;
  std::uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    s = s * 1664525u + 1013904223u;
    const double r = 50 * (0.6 + 0.4 * (s >> 8) / double(1u << 24));
    out.push_back({shift.x + r * std::cos(t), shift.y + r * std::sin(t)});
  }
  return out;
}

// A smooth lobed outline of n corners; the seed sets its phase.
inline Loop2 Blob(int n, std::uint32_t seed, P2 shift = {}) {
  Loop2 out;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    const double r = 50 * (1 + 0.2 * std::sin(5 * t + seed) + 0.1 * std::sin(11 * t));
    out.push_back({shift.x + r * std::cos(t), shift.y + r * std::sin(t)});
  }
  return out;
}

// An orthogonal outline: a side x side square whose sides carry k bumps of
// height h, with a corner repeated and collinear corners along the runs.
inline Loop2 Building(double side, int k, double h, P2 shift = {}) {
  const double w = side / (2 * k);
  const P2 starts[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  const P2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  Loop2 out;
  for (int s = 0; s < 4; ++s) {
    const P2 u = dirs[s];
    const P2 o{u.y, -u.x};
    auto at = [&](double along, double out_) {
      return P2{shift.x + starts[s].x + u.x * along + o.x * out_,
                shift.y + starts[s].y + u.y * along + o.y * out_};
    };
    out.push_back(at(0, 0));
    out.push_back(at(0.25 * w, 0));  // collinear
    for (int j = 0; j < k; ++j) {
      const double a = (2 * j + 0.5) * w;
      out.push_back(at(a, 0));
      out.push_back(at(a, h));
      out.push_back(at(a, h));  // repeated
      out.push_back(at(a + w / 2, h));  // collinear
      out.push_back(at(a + w, h));
      out.push_back(at(a + w, 0));
    }
  }
  return out;
}

// A straight piece of a result.
struct Seg {
  P2 a, b;
};

// Every piece end's cluster: ends within snap of each other, transitively,
// share one number (a sweep over the ends sorted by x).
inline std::vector<int> EndClusters(const std::vector<Seg>& segs, double snap) {
  const std::size_t n = 2 * segs.size();
  auto end = [&](std::size_t k) { return k % 2 == 0 ? segs[k / 2].a : segs[k / 2].b; };
  std::vector<std::size_t> order(n), parent(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = parent[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return end(x).x < end(y).x; });
  auto root = [&](std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n && end(order[j]).x - end(order[i]).x <= snap; ++j)
      if (std::fabs(end(order[j]).y - end(order[i]).y) <= snap)
        parent[root(order[j])] = root(order[i]);
  std::vector<int> out(n);
  for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<int>(root(k));
  return out;
}

// Clusters of piece ends met by an odd number of ends.
inline int FreeEnds(const std::vector<Seg>& segs, double snap = 4e-6) {
  std::map<int, int> degree;
  for (int c : EndClusters(segs, snap)) ++degree[c];
  int n = 0;
  for (const auto& [k, d] : degree) n += d % 2;
  return n;
}

// Whether p lies inside an odd number of the pieces' loops (ray to +x).
inline bool InsideOdd(const std::vector<Seg>& segs, P2 p) {
  bool in = false;
  for (const Seg& s : segs)
    if ((s.a.y > p.y) != (s.b.y > p.y) &&
        p.x < s.a.x + (p.y - s.a.y) / (s.b.y - s.a.y) * (s.b.x - s.a.x))
      in = !in;
  return in;
}

// The pieces chained into closed loops at their shared ends (clusters
// within snap); pieces that close no loop are counted in open.
inline std::vector<Loop2> ChainLoops(const std::vector<Seg>& segs, int& open, double snap = 4e-6) {
  const std::vector<int> cluster = EndClusters(segs, snap);
  std::multimap<int, std::size_t> at;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    at.emplace(cluster[2 * i], i);
    at.emplace(cluster[2 * i + 1], i);
  }
  std::vector<bool> used(segs.size(), false);
  std::vector<Loop2> loops;
  open = 0;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Loop2 loop{segs[i].a};
    const int start = cluster[2 * i];
    int cur = cluster[2 * i + 1];
    P2 pos = segs[i].b;
    bool closed = false;
    for (std::size_t guard = 0; guard <= segs.size(); ++guard) {
      if (cur == start) {
        closed = true;
        break;
      }
      loop.push_back(pos);
      bool moved = false;
      auto [lo, hi] = at.equal_range(cur);
      for (auto it = lo; it != hi; ++it) {
        const std::size_t j = it->second;
        if (used[j]) continue;
        used[j] = true;
        const bool fromA = cluster[2 * j] == cur;
        cur = fromA ? cluster[2 * j + 1] : cluster[2 * j];
        pos = fromA ? segs[j].b : segs[j].a;
        moved = true;
        break;
      }
      if (!moved) break;
    }
    if (closed)
      loops.push_back(loop);
    else
      ++open;
  }
  return loops;
}

// The area inside an odd number of the loops: each loop's area counts with
// the sign of its nesting depth (loops may touch but not cross).
inline double EvenOddArea(const std::vector<Loop2>& loops) {
  struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  };
  std::vector<Box> boxes(loops.size());
  for (std::size_t i = 0; i < loops.size(); ++i)
    for (const P2& p : loops[i]) {
      Box& b = boxes[i];
      b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
  double area = 0;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    // A point just off the loop's longest edge, on the side its own area
    // lies, tells its depth among the others.
    const Loop2& l = loops[i];
    const double own = testref::SignedArea(l);
    std::size_t best = 0;
    double len = -1;
    for (std::size_t k = 0; k < l.size(); ++k) {
      const P2 a = l[k], b = l[(k + 1) % l.size()];
      const double d = std::hypot(b.x - a.x, b.y - a.y);
      if (d > len) len = d, best = k;
    }
    const P2 a = l[best], b = l[(best + 1) % l.size()];
    const double s = own > 0 ? 1e-7 : -1e-7;
    const P2 q{(a.x + b.x) / 2 - (b.y - a.y) / len * s, (a.y + b.y) / 2 + (b.x - a.x) / len * s};
    int depth = 0;
    for (std::size_t j = 0; j < loops.size(); ++j) {
      const Box& b = boxes[j];
      if (j == i || q.x < b.x0 || q.x > b.x1 || q.y < b.y0 || q.y > b.y1) continue;
      if (testref::WindingNumber(loops[j], q) != 0) ++depth;
    }
    area += (depth % 2 == 0 ? 1 : -1) * std::fabs(own);
  }
  return area;
}

// The pieces of a loop list.
inline std::vector<Seg> SegsOf(const std::vector<Loop2>& loops) {
  std::vector<Seg> out;
  for (const Loop2& l : loops)
    for (std::size_t i = 0; i < l.size(); ++i) out.push_back({l[i], l[(i + 1) % l.size()]});
  return out;
}

}  // namespace boolref
