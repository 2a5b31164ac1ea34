/*
 * Gives each edge of a roof ring its slope angle. All edges start with the chosen angle; for a
 * gable roof the edges are then seen in the plane of the frame, those with no right turn at either
 * corner become candidates, and the shortest are made vertical one at a time, never two side by
 * side.
 */
#include "arch/RoofEdgeSlopes.h"

#include <cmath>

namespace {

using V3 = Vec3<double>;

// A gable end's plane stands vertical.
constexpr double kGable = 1.5707963267948966;
// Shorter differences than this give no direction (model units).
constexpr double kNoDirection = 1e-10;

struct P {
  double x, y;
};

P PlanOf(const CSys<double>& frame, const V3& p) {
  const V3 d = p - frame.origin;
  return {Dot(d, frame.xAxis), Dot(d, frame.yAxis)};
}

// Points closer than the limit give a zero vector, whose cross product is 0, so such a corner
// counts as straight.
P UnitPlan(P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  return len > kNoDirection ? P{dx / len, dy / len} : P{0, 0};
}

double Cross(P u, P v) { return u.x * v.y - u.y * v.x; }

V3 FirstPos(const Seg3<double>& s) { return s.GetPoint(0)->Pos(); }
V3 LastPos(const Seg3<double>& s) { return s.GetPoint(s.GetPointCount() - 1)->Pos(); }

// The control polygon's length over as many legs as the segment has spans.
double EdgeLength(const Seg3<double>& s) {
  int spans = 1;
  if (const BKnot<double>* k = s.GetKnots(); k != nullptr && !s.IsLine()) {
    // Counts the knot intervals of nonzero length inside the curve's range. Degree 2 with knots
    // 0,0,0,1,2,2,2 runs from index 2 to 4 and gives two spans.
    spans = 0;
    const int d = k->degree, m = k->GetCount();
    for (int j = d; j + 1 <= m - d - 1; ++j)
      if ((*k)[j + 1] > (*k)[j]) ++spans;
  }
  double len = 0;
  for (int i = 0; i < spans && i + 1 < s.GetPointCount(); ++i)
    len += Length(s.GetPoint(i + 1)->Pos() - s.GetPoint(i)->Pos());
  return len;
}

}  // namespace

void AutoSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                const CSys<double>& frame, const RoofSlopeChoice& choice) {
  const std::int32_t n = chain.GetCount();
  if (!slopes.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) slopes[i] = choice.angle;
  if (choice.type != 1 || n == 0) return;
  // One missing or pointless segment leaves the whole ring at the uniform angle, since neighbours
  // are read for each edge.
  for (const Seg3<double>* s : chain)
    if (s == nullptr || s->GetPointCount() < 2) return;

  DynamicArray<std::int32_t> list;
  DynamicArray<double> length;
  if (!length.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    const Seg3<double>& before = *chain[(i - 1 + n) % n];
    const Seg3<double>& edge = *chain[i];
    const Seg3<double>& after = *chain[(i + 1) % n];
    const P a = PlanOf(frame, FirstPos(before)), b = PlanOf(frame, FirstPos(edge));
    const P c = PlanOf(frame, LastPos(edge)), d = PlanOf(frame, LastPos(after));
    const P w1 = UnitPlan(a, b), w2 = UnitPlan(b, c), w3 = UnitPlan(c, d);
    length[i] = EdgeLength(edge);
    if (Cross(w1, w2) >= 0 && Cross(w2, w3) >= 0 && !list.Add(i)) return;
  }
  if (list.GetCount() == 0) return;
  double lo = length[list[0]], hi = lo;
  for (std::int32_t e : list) {
    if (length[e] < lo) lo = length[e];
    if (length[e] > hi) hi = length[e];
  }
  // Candidates of lengths 6 and 10 with ratio 0.5 give a threshold of 8. The ratios 0 and 1 are
  // tested apart below: at 0 the shortest edge would still equal the threshold, and at 1 rounding
  // could drop the longest.
  const double threshold = (hi - lo) * choice.ratio + lo;
  while (list.GetCount() > 0) {
    DynamicArray<std::int32_t> kept;
    // Each round filters again, because the gable set last may now be a neighbour. Walking
    // backwards and inserting at the front keeps ring order.
    for (std::int32_t k = list.GetCount() - 1; k >= 0; --k) {
      const std::int32_t e = list[k];
      const bool fits = choice.ratio == 1 ||
                        (choice.ratio != 0 && 0 <= length[e] && length[e] <= threshold);
      const bool besideGable = slopes[(e + 1) % n] == kGable || slopes[(e - 1 + n) % n] == kGable;
      if (fits && !besideGable && !kept.InsertAt(e, 0)) return;
    }
    list = kept;
    if (list.GetCount() == 0) break;
    // The strict comparison lets the first of equal lengths win. In a ring of 10, 6, 10, 6 with
    // ratio 0.5, edge 1 becomes a gable first and edge 3 in the next round.
    std::int32_t best = 0;
    for (std::int32_t k = 1; k < list.GetCount(); ++k)
      if (length[list[k]] < length[list[best]]) best = k;
    slopes[list[best]] = kGable;
    DynamicArray<std::int32_t> rest;
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
      if (k != best && !rest.Add(list[k])) return;
    list = rest;
  }
}
