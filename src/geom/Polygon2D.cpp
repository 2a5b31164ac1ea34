#include "geom/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// One edge's part of PointInPolygon2D: false when p lies within tol of the
// edge (its index then in *edge), else the edge's crossing weight added to s.
bool CrossingStep(const Vec2<double>* q, std::int32_t n, std::int32_t i, const Vec2<double>& p,
                  double tol, double tol2, std::int64_t& s, std::int32_t* edge, double* dist2) {
  const Vec2<double>& a = q[i];
  const Vec2<double>& b = q[i + 1 < n ? i + 1 : 0];
  if (a.y > p.y + tol && b.y > p.y + tol) return true;
  if (a.y < p.y - tol && b.y < p.y - tol) return true;
  if (a.x < p.x - tol && b.x < p.x - tol) return true;
  // The nearest point of the edge; a for an edge without length.
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  double f = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0;
  f = f < 0 ? 0.0 : (f > 1 ? 1.0 : f);
  const double nx = a.x + ex * f - p.x, ny = a.y + ey * f - p.y;
  const double d2 = nx * nx + ny * ny;
  if (dist2 != nullptr) *dist2 = d2;
  if (d2 <= tol2) {
    if (edge != nullptr) *edge = i;
    return false;
  }
  // Heights within tol of p's count as p's. An edge crosses when one end
  // lies below and the other not (half-open), so an end at p's height is
  // settled by the side of the edge's other end: a corner passed through
  // counts once, one turned at counts twice with opposite signs or not at
  // all. The crossing is taken on the edge, never on its extension.
  const bool aBelow = a.y < p.y - tol, bBelow = b.y < p.y - tol;
  if (aBelow == bBelow) return true;
  double g = (p.y - a.y) / ey;
  g = g < 0 ? 0.0 : (g > 1 ? 1.0 : g);
  if (p.x > a.x + g * ex) return true;
  s += ey > 0 ? 1 : -1;
  return true;
}

}  // namespace

std::int32_t PointInPolygon2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p,
                              double tol, std::int32_t* edge, double* dist2) {
  if (dist2 != nullptr) *dist2 = -1;
  if (q == nullptr || n < 3) return kLoopOutside;
  const double tol2 = tol * tol;
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (!CrossingStep(q, n, i, p, tol, tol2, s, edge, dist2)) return kLoopBoundary;
  return s == 0 ? kLoopOutside : kLoopInside;
}

namespace {

std::int32_t Column(const PolygonBands& g, double x) {
  const double k = std::floor((x - g.xlo) * g.perColumn);
  if (!(k > 0)) return 0;
  return k >= g.cols ? g.cols - 1 : static_cast<std::int32_t>(k);
}

// Calls f(k, c0, c1, crossing) for every band that edge i's widened height
// range meets, k its first cell: c0 ... c1 the columns its part within the
// band's strip, widened by widen in y and xwiden in x, covers; crossing the
// edge's direction (1 up, -1 down) when that part runs from below the strip
// to above it, else 0.
template <class F>
void ForEachEdgeBand(const PolygonBands& g, std::int32_t i, double widen, double xwiden, F&& f) {
  const Vec2<double>& a = g.ring[i];
  const Vec2<double>& b = g.ring[i + 1 < g.size ? i + 1 : 0];
  const double ey = b.y - a.y;
  const double dxdy = ey != 0 ? (b.x - a.x) / ey : 0.0;
  const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const double xl = std::min(a.x, b.x) - xwiden, xh = std::max(a.x, b.x) + xwiden;
  const ValueBands& rows = g.bands;
  const std::int32_t r1 = rows.Band(y1 + widen);
  for (std::int32_t r = rows.Band(y0 - widen); r <= r1; ++r) {
    const double s0 = rows.lo + r * rows.width - widen;
    const double s1 = rows.lo + (r + 1) * rows.width + widen;
    std::int32_t c0 = 0, c1 = 0;
    if (ey == 0 || (s0 <= y0 && s1 >= y1)) {
      c0 = Column(g, xl);
      c1 = Column(g, xh);
    } else {
      const double xa = a.x + (std::clamp(s0, y0, y1) - a.y) * dxdy;
      const double xb = a.x + (std::clamp(s1, y0, y1) - a.y) * dxdy;
      c0 = Column(g, std::max(xl, std::min(xa, xb) - xwiden));
      c1 = Column(g, std::min(xh, std::max(xa, xb) + xwiden));
    }
    const std::int32_t crossing = y0 < s0 && y1 > s1 ? (ey > 0 ? 1 : -1) : 0;
    f(r * g.cols, c0, c1, crossing);
  }
}

// The cells of g's bands, as many columns as bands between x0 and x1
// widened; false (and no cells) when they would hold more than a few dozen
// edges per ring edge.
bool BuildCells(PolygonBands& g, double widen, double xwiden, double x0, double x1) {
  g.cols = 0;
  const std::int32_t rows = g.bands.count, cols = rows;
  g.xlo = x0 - xwiden;
  g.perColumn = cols / (x1 + xwiden - g.xlo);
  const std::int64_t cells = std::int64_t{rows} * cols;
  if (!(g.perColumn > 0) || !std::isfinite(g.perColumn) || cells > INT32_MAX / 4) return false;
  const auto count = static_cast<std::int32_t>(cells);
  if (!g.nearRuns.SetCount(count) || !g.rightRuns.SetCount(count) ||
      !g.crossingsRight.SetCount(count))
    return false;
  for (std::int32_t k = 0; k < count; ++k) {
    g.nearRuns[k] = g.rightRuns[k] = Interval{0, 0};
    g.crossingsRight[k] = 0;
  }
  g.cols = cols;
  // One walk files (cell, edge) pairs in ring order; a stable counting sort
  // then groups them by cell.
  const std::int64_t cap = 64 * std::int64_t{g.size} + cells;
  std::vector<std::pair<std::int32_t, std::int32_t>> nearPairs, rightPairs;
  nearPairs.reserve(static_cast<std::size_t>(4 * g.size));
  rightPairs.reserve(static_cast<std::size_t>(g.size));
  for (std::int32_t i = 0; i < g.size && std::int64_t(nearPairs.size()) <= cap; ++i) {
    ForEachEdgeBand(g, i, widen, xwiden,
                    [&](std::int32_t k, std::int32_t c0, std::int32_t c1, std::int32_t crossing) {
                      for (std::int32_t c = c0; c <= c1; ++c) nearPairs.emplace_back(k + c, i);
                      if (crossing != 0)
                        g.crossingsRight[k + c0] += crossing;
                      else
                        rightPairs.emplace_back(k + c0, i);
                    });
  }
  if (std::int64_t(nearPairs.size()) > cap) {
    g.cols = 0;
    return false;
  }
  for (auto [pairs, runs, members] : {std::tuple{&nearPairs, &g.nearRuns, &g.nearEdges},
                                      std::tuple{&rightPairs, &g.rightRuns, &g.rightEdges}}) {
    for (const auto& [k, i] : *pairs) ++(*runs)[k].count;
    std::int32_t sum = 0;
    for (Interval& r : *runs) {
      r.first = sum;
      sum += r.count;
      r.count = 0;
    }
    if (!members->SetCount(sum)) {
      g.cols = 0;
      return false;
    }
    for (const auto& [k, i] : *pairs) {
      Interval& r = (*runs)[k];
      (*members)[r.first + r.count++] = i;
    }
  }
  // Each cell keeps the sum over the cells right of it in its band.
  for (std::int32_t k = 0; k < count; k += cols) {
    std::int32_t right = 0;
    for (std::int32_t c = cols - 1; c >= 0; --c) {
      const std::int32_t here = g.crossingsRight[k + c];
      g.crossingsRight[k + c] = right;
      right += here;
    }
  }
  return true;
}

}  // namespace

// Bands per edge, on average, above which a ring gets cells: only long
// edges (spikes) crowd the bands so that a band's walk costs more than the
// cells take to build; a smooth ring's edges meet one or two bands each.
constexpr std::int64_t kCrowdedBands = 4;

bool PolygonBands::Build(const Vec2<double>* q, std::int32_t n, double tol) {
  ring = q;
  size = n;
  bands.count = 0;
  cols = 0;
  maxTol = tol;
  if (q == nullptr || n < 3 || !(tol >= 0)) return false;
  double y0 = q[0].y, y1 = q[0].y, x0 = q[0].x, x1 = q[0].x, rise = 0;
  bool finite = true;
  for (std::int32_t i = 0; i < n; ++i) {
    y0 = std::fmin(y0, q[i].y), y1 = std::fmax(y1, q[i].y);
    x0 = std::fmin(x0, q[i].x), x1 = std::fmax(x1, q[i].x);
    finite = finite && std::isfinite(q[i].x) && std::isfinite(q[i].y);
    rise += std::fabs(q[i + 1 < n ? i + 1 : 0].y - q[i].y);
  }
  // Wide enough that rounding never leaves out an edge the plain walk
  // would look at.
  const double widen = 2 * tol + 1e-9 * (std::fabs(y0) + std::fabs(y1) + 1);
  const double xwiden = 2 * tol + 1e-9 * (std::fabs(x0) + std::fabs(x1) + 1);
  hi = y1 + widen;
  // A smooth ring's short edges meet a band or two each, so a band holds
  // about n / count of them: more bands, as many as keep the filed entries
  // under about 2n, keep the walk short. Spiky rings keep the usual count.
  std::int32_t count = BandCountFor(n);
  const double fill = rise + 2 * widen * n;
  if (finite && fill > 0) {
    const double dense = std::fmin(n * (hi - y0 + widen) / fill, 0.5 * n);
    if (dense > count) count = static_cast<std::int32_t>(dense);
  }
  const bool built = bands.Build(
      n, count, y0 - widen, hi,
      [q, n, widen](std::int32_t i, double& a, double& b) {
        const double ya = q[i].y, yb = q[i + 1 < n ? i + 1 : 0].y;
        a = std::fmin(ya, yb) - widen;
        b = std::fmax(ya, yb) + widen;
        return true;
      },
      INT32_MAX);
  // Cells pay for their building only where long edges crowd the bands.
  if (built && finite && count == BandCountFor(n) &&
      bands.members.GetCount() > kCrowdedBands * std::int64_t{n})
    BuildCells(*this, widen, xwiden, x0, x1);
  return built;
}

std::int32_t PolygonBands::Classify(const Vec2<double>& p, double tol, std::int32_t* edge,
                                    double* dist2) const {
  if (bands.count == 0 || !(tol <= maxTol) || !std::isfinite(p.y))
    return PointInPolygon2D(ring, size, p, tol, edge, dist2);
  if (dist2 != nullptr) *dist2 = -1;
  // Beyond the bands no edge comes within tol of p's height.
  if (p.y < bands.lo || p.y > hi) return kLoopOutside;
  const double tol2 = tol * tol;
  std::int64_t s = 0;
  if (cols > 0 && dist2 == nullptr && std::isfinite(p.x)) {
    // Every edge within tol of p meets p's cell, so the first one found in
    // ring order there is the whole ring's first; those ending in the strip
    // right of the cell are far from p in x.
    const std::int32_t row = bands.Band(p.y) * cols;
    const std::int32_t k = row + Column(*this, p.x);
    s = crossingsRight[k];
    const Interval nr = nearRuns[k];
    for (std::int32_t m = nr.first; m < nr.first + nr.count; ++m)
      if (!CrossingStep(ring, size, nearEdges[m], p, tol, tol2, s, edge, nullptr))
        return kLoopBoundary;
    const Interval from = rightRuns[k], last = rightRuns[row + cols - 1];
    for (std::int32_t m = from.first + from.count; m < last.first + last.count; ++m)
      if (!CrossingStep(ring, size, rightEdges[m], p, tol, tol2, s, edge, nullptr))
        return kLoopBoundary;
    return s == 0 ? kLoopOutside : kLoopInside;
  }
  const Interval r = bands.runs[bands.Band(p.y)];
  for (std::int32_t m = r.first; m < r.first + r.count; ++m)
    if (!CrossingStep(ring, size, bands.members[m], p, tol, tol2, s, edge, dist2))
      return kLoopBoundary;
  return s == 0 ? kLoopOutside : kLoopInside;
}

namespace {

// Signed turn at every vertex of the ring, handed to f(angle, cross) for the
// vertices whose two edges both have a direction.
template <class F>
void ForEachTurn(const Vec2<double>* q, std::int32_t n, F&& f) {
  // Each edge's direction is the arriving one at its end and the leaving
  // one at its start: made once, carried to the next vertex.
  Vec2<double> e = UnitOrZero(q[0] - q[n - 1], 1e-10);
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& next = q[i + 1 < n ? i + 1 : 0];
    const Vec2<double> b = e;
    e = UnitOrZero(next - q[i], 1e-10);
    if ((b.x == 0 && b.y == 0) || (e.x == 0 && e.y == 0)) continue;
    double c = Dot(b, e);
    c = c < -1 ? -1.0 : (c > 1 ? 1.0 : c);
    f(std::acos(c), b.x * e.y - b.y * e.x);
  }
}

// The ring's turning number (its summed turns over a whole turn) where the
// summed angles would surely have its sign: every edge has a direction,
// every turn stays under 120 degrees (no reversal, and the directions'
// chord keeps off the origin), and the skipped turns below tol with the
// rounding of the angles and of their sum stay under half a turn. 0 when
// any of that fails: the angles decide. Counts the directions passing the
// negative x axis, with the sign of the turn, instead of summing angles.
std::int32_t TurningNumber(const Vec2<double>* q, std::int32_t n, double tol) {
  const double count = n;
  if (!(tol >= 0) || count * (tol + 5e-8) + count * count * 2.5e-16 + tol >= 3) return 0;
  std::int32_t turns = 0;
  Vec2<double> e = UnitOrZero(q[0] - q[n - 1], 1e-10);
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& next = q[i + 1 < n ? i + 1 : 0];
    const Vec2<double> b = e;
    e = UnitOrZero(next - q[i], 1e-10);
    if ((b.x == 0 && b.y == 0) || (e.x == 0 && e.y == 0) || !(Dot(b, e) >= -0.5)) return 0;
    // Upper half: angles [0, pi).
    const bool upB = b.y > 0 || (b.y == 0 && b.x > 0);
    const bool upE = e.y > 0 || (e.y == 0 && e.x > 0);
    if (upB == upE) continue;
    // The chord meets the x axis at least 0.5 from the origin.
    const double x = b.x + (e.x - b.x) * (b.y / (b.y - e.y));
    if (x < 0) turns += upB ? 1 : -1;
  }
  return turns;
}

}  // namespace

std::int32_t PolygonOrientation2D(const Vec2<double>* q, std::int32_t n, double tol) {
  if (q == nullptr || n < 3) return -1;
  // A whole number of turns other than none decides without the angles.
  if (const std::int32_t turns = TurningNumber(q, n, tol); turns != 0) return turns > 0 ? 1 : 0;
  const double pi = std::acos(-1.0);
  double sum = 0;
  std::int32_t reversals = 0;
  ForEachTurn(q, n, [&](double angle, double cross) {
    if (angle < tol) return;
    if (angle >= pi - tol) {
      ++reversals;
      return;
    }
    if (cross > 0)
      sum += angle;
    else if (cross < 0)
      sum -= angle;
  });
  if (reversals > 0) {
    if (sum > tol)
      sum -= reversals * pi;
    else if (sum < -tol)
      sum += reversals * pi;
  }
  if (sum > tol) return 1;
  if (sum < -tol) return 0;
  return -1;
}

bool PolygonWinding2D(const Vec2<double>* q, std::int32_t n) {
  if (q == nullptr || n < 3) return true;
  double sum = 0;
  ForEachTurn(q, n, [&](double angle, double cross) {
    if (cross > 0)
      sum += angle;
    else if (cross < 0)
      sum -= angle;
  });
  return sum > 0;
}
