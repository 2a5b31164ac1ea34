#pragma once
// Plain peers of the edit benchmarks, written as the textbook states them
// over std::vector: Boehm insertion of one knot, removal of one knot
// within a tolerance (last to first, each knot tested alone), both on
// curves and on the rows or columns of a control grid, and the merge of a
// grid of coplanar quads by a breadth-first search over their adjacency.
// GridOf reads a surface of the operation into a plain grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Vec3.h"
#include "surface/GSur.h"

namespace editbase {

using V3 = Vec3<double>;

struct Curve {
  int degree = 3;
  std::vector<double> knots;
  std::vector<V3> points;
};

// The span of t: the largest k in [p, n - 1] with knots[k] <= t (n points).
inline int FindSpan(const std::vector<double>& U, int p, int n, double t) {
  if (t >= U[n]) return n - 1;
  const auto it = std::upper_bound(U.begin() + p, U.begin() + n + 1, t);
  return static_cast<int>(it - U.begin()) - 1;
}

// Inserts t once: the p points of its span are blended, one point is added.
inline void InsertKnot(std::vector<V3>& P, std::vector<double>& U, int p, double t) {
  const int n = static_cast<int>(P.size());
  const int k = FindSpan(U, p, n, t);
  P.insert(P.begin() + k, P[k]);
  for (int i = k; i >= k - p + 1; --i) {
    const double a = (t - U[i]) / (U[i + p] - U[i]);
    P[i] = P[i] * a + P[i - 1] * (1 - a);
  }
  U.insert(U.begin() + k + 1, t);
}

inline void InsertKnots(Curve& c, const std::vector<double>& ts) {
  for (double t : ts) InsertKnot(c.points, c.knots, c.degree, t);
}

// Removes the interior knot U[r] (the last of its run) once, when the curve
// moves by at most tol there (tol < 0: always); true when it went.
inline bool RemoveKnot(std::vector<V3>& P, std::vector<double>& U, int p, int r, double tol) {
  const double u = U[r];
  int s = 0;
  for (int i = r; i > p && U[i] == u; --i) ++s;
  const int first = r - p, last = r - s;
  const int off = first - 1;
  V3 temp[8];
  temp[0] = P[off];
  temp[last + 1 - off] = P[last + 1];
  int i = first, j = last, ii = 1, jj = last - off;
  while (j - i > 0) {
    const double ai = (u - U[i]) / (U[i + p + 1] - U[i]);
    const double aj = (u - U[j]) / (U[j + p + 1] - U[j]);
    temp[ii] = (P[i] - temp[ii - 1] * (1 - ai)) / ai;
    temp[jj] = (P[j] - temp[jj + 1] * aj) / (1 - aj);
    ++i, ++ii, --j, --jj;
  }
  if (tol >= 0) {
    double dev = 0;
    if (j - i < 0) {
      dev = Length(temp[ii - 1] - temp[jj + 1]);
    } else {
      const double ai = (u - U[i]) / (U[i + p + 1] - U[i]);
      dev = Length(P[i] - (temp[ii + 1] * ai + temp[ii - 1] * (1 - ai)));
    }
    if (!(dev <= tol)) return false;
  }
  for (i = first, j = last; j - i > 0; ++i, --j) {
    P[i] = temp[i - off];
    P[j] = temp[j - off];
  }
  P.erase(P.begin() + (2 * r - s - p) / 2);
  U.erase(U.begin() + r);
  return true;
}

// Every interior knot, last to first, each tested alone against the curve
// as reduced so far; the number removed.
inline int RemoveKnotsWithin(Curve& c, double tol) {
  const int p = c.degree;
  int removed = 0;
  for (int r = static_cast<int>(c.knots.size()) - p - 2; r >= p + 1; --r)
    removed += RemoveKnot(c.points, c.knots, p, r, tol) ? 1 : 0;
  return removed;
}

// A control grid, rows along U.
struct Grid {
  int degreeU = 3, degreeV = 3;
  std::vector<double> knotsU, knotsV;
  std::vector<std::vector<V3>> rows;
};

// A copy of the surface's control grid and knots.
inline Grid GridOf(const GSur& s) {
  Grid g;
  g.degreeU = s.knotU.degree;
  g.degreeV = s.knotV.degree;
  g.knotsU.assign(s.knotU.begin(), s.knotU.end());
  g.knotsV.assign(s.knotV.begin(), s.knotV.end());
  g.rows.assign(s.GetPointCountU(), std::vector<V3>(s.GetPointCountV()));
  for (int i = 0; i < s.GetPointCountU(); ++i)
    for (int j = 0; j < s.GetPointCountV(); ++j) s.GetPosition(g.rows[i][j], GridPos{i, j});
  return g;
}

// Every column takes the U knots, then every row the V knots.
inline void InsertGridKnots(Grid& g, const std::vector<double>& us, const std::vector<double>& vs) {
  const std::size_t rows = g.rows.size(), cols = g.rows[0].size();
  std::vector<std::vector<V3>> out(rows + us.size(), std::vector<V3>(cols));
  std::vector<V3> column;
  std::vector<double> knots;
  for (std::size_t j = 0; j < cols; ++j) {
    column.clear();
    for (std::size_t i = 0; i < rows; ++i) column.push_back(g.rows[i][j]);
    knots = g.knotsU;
    for (double t : us) InsertKnot(column, knots, g.degreeU, t);
    for (std::size_t i = 0; i < column.size(); ++i) out[i][j] = column[i];
  }
  g.rows.swap(out);
  g.knotsU = knots;
  for (auto& row : g.rows) {
    knots = g.knotsV;
    for (double t : vs) InsertKnot(row, knots, g.degreeV, t);
  }
  g.knotsV = knots;
}

// The U knots at the indexes (ascending) go from every column, then the V
// knots from every row, last index first, without a tolerance.
inline void RemoveGridKnots(Grid& g, const std::vector<int>& us, const std::vector<int>& vs) {
  const int cols = static_cast<int>(g.rows[0].size());
  std::vector<V3> column;
  std::vector<double> knots;
  for (int j = 0; j < cols; ++j) {
    column.clear();
    for (const auto& row : g.rows) column.push_back(row[j]);
    knots = g.knotsU;
    for (auto r = us.rbegin(); r != us.rend(); ++r) RemoveKnot(column, knots, g.degreeU, *r, -1);
    for (std::size_t i = 0; i < column.size(); ++i) g.rows[i][j] = column[i];
  }
  g.rows.resize(column.size());
  g.knotsU = knots;
  for (auto& row : g.rows) {
    knots = g.knotsV;
    for (auto r = vs.rbegin(); r != vs.rend(); ++r) RemoveKnot(row, knots, g.degreeV, *r, -1);
  }
  g.knotsV = knots;
}

// Quads over a point table merge by a breadth-first search from face 0
// through neighbours whose unit normals differ by at most maxSine; the
// group's boundary edges (those no other face of the group runs) are
// sorted by their start point and walked into one outline, whose points
// between collinear edges go. The outline's point numbers.
inline std::vector<int> MergeCoplanarQuads(const std::vector<V3>& pts,
                                           const std::vector<std::array<int, 4>>& quads,
                                           double maxSine) {
  const int n = static_cast<int>(quads.size());
  std::vector<V3> normals(n);
  for (int f = 0; f < n; ++f) {
    const auto& q = quads[f];
    const V3 c = Cross(pts[q[2]] - pts[q[0]], pts[q[3]] - pts[q[1]]);
    normals[f] = c / Length(c);
  }
  // Neighbours through shared edges: the undirected edges, sorted.
  struct Edge {
    int lo, hi, face;
  };
  std::vector<Edge> edges;
  edges.reserve(4 * n);
  for (int f = 0; f < n; ++f)
    for (int k = 0; k < 4; ++k) {
      const int a = quads[f][k], b = quads[f][(k + 1) % 4];
      edges.push_back({std::min(a, b), std::max(a, b), f});
    }
  std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
    return x.lo != y.lo ? x.lo < y.lo : (x.hi != y.hi ? x.hi < y.hi : x.face < y.face);
  });
  std::vector<std::vector<int>> adjacent(n);
  for (std::size_t e = 0; e + 1 < edges.size(); ++e)
    if (edges[e].lo == edges[e + 1].lo && edges[e].hi == edges[e + 1].hi) {
      adjacent[edges[e].face].push_back(edges[e + 1].face);
      adjacent[edges[e + 1].face].push_back(edges[e].face);
    }
  std::vector<char> in(n, 0);
  std::vector<int> queue{0};
  in[0] = 1;
  for (std::size_t at = 0; at < queue.size(); ++at)
    for (int g : adjacent[queue[at]])
      if (!in[g] && Length(Cross(normals[queue[at]], normals[g])) <= maxSine) {
        in[g] = 1;
        queue.push_back(g);
      }
  // Boundary edges: directed edges of the group whose reverse it lacks.
  std::vector<std::pair<int, int>> directed;
  for (int f : queue)
    for (int k = 0; k < 4; ++k) directed.emplace_back(quads[f][k], quads[f][(k + 1) % 4]);
  std::sort(directed.begin(), directed.end());
  std::vector<std::pair<int, int>> boundary;
  for (const auto& d : directed)
    if (!std::binary_search(directed.begin(), directed.end(), std::make_pair(d.second, d.first)))
      boundary.push_back(d);
  std::vector<int> outline;
  if (boundary.empty()) return outline;
  std::pair<int, int> e = boundary[0];
  for (std::size_t step = 0; step < boundary.size(); ++step) {
    outline.push_back(e.first);
    const auto next =
        std::lower_bound(boundary.begin(), boundary.end(), std::make_pair(e.second, -1));
    if (next == boundary.end() || next->first != e.second) break;
    e = *next;
  }
  std::vector<int> corners;
  const int m = static_cast<int>(outline.size());
  for (int i = 0; i < m; ++i) {
    const V3& a = pts[outline[(i + m - 1) % m]];
    const V3& b = pts[outline[i]];
    const V3& c = pts[outline[(i + 1) % m]];
    const V3 d1 = b - a, d2 = c - b;
    if (Length(Cross(d1, d2)) > maxSine * Length(d1) * Length(d2)) corners.push_back(outline[i]);
  }
  return corners;
}

}  // namespace editbase
