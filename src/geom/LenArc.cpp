/*
 * Measures curves by arc length with a table of pieces, each taken as the circular arc through
 * three curve points. BuildTable starts with one piece per knot interval, halves pieces until
 * their lengths settle, and then stores the running length before each piece. LengthAt and ParamAt
 * find a piece by bisection and finish inside it with the same arc formula, so the two invert each
 * other. The table must be built for the same segment before it is queried. Segments with two
 * control points use no table and are answered directly.
 */
#include "geom/LenArc.h"

#include <cmath>

#include "base/SMBuff.h"
#include "geom/IterBracket.h"
#include "geom/Seg3.h"

namespace {

template <class T, class S>
Vec3<T> At(const S& seg, T t) {
  Vec3<T> p;
  seg.PointAt(p, t);
  return p;
}

template <class T, class S>
LenArc<T, S>* NewPiece(const S& seg, const Vec3<T>& a, const Vec3<T>& b, T u0, T u1) {
  auto* piece = new LenArc<T, S>();
  piece->start = a;
  // The middle is halfway in parameter, not in length. Keeping um and mid lets a later split use
  // them as the common end of both halves without evaluating the curve there again.
  piece->um = (u0 + u1) / 2;
  piece->mid = At(seg, piece->um);
  piece->end = b;
  piece->u0 = u0;
  piece->u1 = u1;
  piece->length = LenArc<T, S>::ArcLength3(a, piece->mid, b);
  return piece;
}

// Index of the last piece whose key (u0 or offset) lies below x; the caller
// has made sure the first key is not above x and the last is not below.
template <class T, class S, class Key>
int LastBelow(const typename LenArc<T, S>::Table& table, T x, Key key) {
  // The bisection leaves two neighbours, and the walk down from the upper one settles equality.
  // With keys 0, 1, 2, 3 and x = 2 it stops at lo 1 and hi 2; key 2 is not below 2, so piece 1 is
  // returned and x lies at its end. Index 0 is the fallback.
  int lo = 0, hi = table.GetCount() - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (key(*table[mid]) < x)
      lo = mid;
    else
      hi = mid;
  }
  int i = hi;
  while (i > 0 && !(key(*table[i]) < x)) --i;
  return i;
}

template <class T, class S>
bool TwoPoints(const S& seg) {
  return seg.GetPointCount() == 2;
}

// The first end of a two-point segment.
template <class T, class S>
Vec3<T> FirstEnd(const S& seg) {
  Vec3<T> p{0, 0, 0};
  if (seg.IsPeriodic())
    seg.PointAt(p, seg.StartParam());
  else
    seg.GetControlPoint(p, 0);
  return p;
}

}  // namespace

template <class T, class S>
T LenArc<T, S>::ArcLength3(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& b) {
  const T h = Length(a - b) / 2;
  // For a chord this short the arc formula has nothing reliable to work with, so the chord itself
  // is the answer.
  if (h < 1e-10) return 2 * h;
  const Vec3<T> ab = b - a;
  const T ab2 = Length2(ab);
  const T lambda = ab2 == 0 ? T(0) : Dot(m - a, ab) / ab2;
  const T d = Length(m - (a + lambda * ab));
  // The middle point lies on the chord's line; the cross product below would be about zero and the
  // quotient undefined.
  if (d < 1e-10) return 2 * h;
  // The circle through the three points: the arc turns by twice the angle
  // psi between the legs a-m and m-b, and the chord is 2 R sin(psi), so the
  // arc is the chord times psi / sin(psi). m need not halve the arc.
  const Vec3<T> am = m - a, mb = b - m;
  const T cross = Length(Cross(am, mb));
  const T psi = std::atan2(cross, Dot(am, mb));
  // For a (-1, 0), m (0, 1), b (1, 0): h is 1, the cross product 2 and the dot product 0, so psi
  // is pi / 2. The leg product over the cross product is 1 and the result pi, the half circle of
  // radius 1.
  return 2 * h * psi * (Length(am) * Length(mb) / cross);
}

template <class T, class S>
void LenArc<T, S>::BuildTable(Table& table, const S& seg, const BKnot<T>& knots, T tol) {
  if (TwoPoints<T>(seg)) return;
  if (seg.IsDegenerate(tol)) {
    auto* piece = new LenArc();
    seg.GetControlPoint(piece->start, 0);
    piece->mid = piece->end = piece->start;
    piece->converged = true;
    table.Add(piece, 1);
    return;
  }
  const int p = knots.degree, n = knots.GetCount();
  if (p < 0 || n < 2 * p + 2) return;
  // Allows 16 pieces per degree and knot interval: degree 3 with 12 knots has 5 intervals and gets
  // 240.
  const int limit = 16 * p * (n - 2 * p - 1);
  for (int i = p; i <= n - p - 2; ++i) {
    const T a = knots[i], b = knots[i + 1];
    table.Add(NewPiece(seg, At(seg, a), At(seg, b), a, b), limit);
  }
  // Each pass builds its list in the thread's scratch list, then hands the
  // pieces back; converged pieces move over as they are.
  static thread_local ThreadLocal<SMBuff<Container<LenArc>>> scratch;
  // The limit is checked between passes only, so the last pass may exceed it, at most doubling the
  // count. Pieces can then remain that never met tol.
  while (table.GetCount() < limit) {
    SSlave<SMBuff<Container<LenArc>>> hold = scratch->Take();
    Container<LenArc>& next = hold.Get()->buffer;
    bool split = false;
    for (int i = 0; i < table.GetCount(); ++i) {
      // Take hands the piece over, so from here it must either move to the new list or be deleted.
      LenArc* piece = table.Take(i);
      if (piece->converged) {
        next.Add(piece, limit);
        continue;
      }
      split = true;
      LenArc* first = NewPiece(seg, piece->start, piece->mid, piece->u0, piece->um);
      LenArc* second = NewPiece(seg, piece->mid, piece->end, piece->um, piece->u1);
      // Both halves are kept, not the parent they were compared with, so the table is finer than
      // the test demands. tol applies to each piece, not to the whole length.
      if (std::fabs(piece->length - (first->length + second->length)) < tol)
        first->converged = second->converged = true;
      next.Add(first, limit);
      next.Add(second, limit);
      delete piece;
    }
    table.Clear();
    for (int i = 0; i < next.GetCount(); ++i) table.Add(next.Take(i), next.GetCount());
    next.Clear();
    // A pass that split nothing found every piece converged.
    if (!split) break;
  }
  // Offsets wait until the splitting is over, since each split changes the lengths before the
  // later pieces.
  T offset = 0;
  for (LenArc* piece : table) {
    piece->offset = offset;
    offset = offset + piece->length;
  }
}

template <class T, class S>
T LenArc<T, S>::TableLength(const Table& table, const S& seg) {
  if (TwoPoints<T>(seg)) {
    Vec3<T> b{0, 0, 0};
    if (seg.IsPeriodic())
      seg.PointAt(b, seg.EndParam());
    else
      seg.GetControlPoint(b, 1);
    return Length(b - FirstEnd<T>(seg));
  }
  if (table.GetCount() == 0) return 0;
  const LenArc& last = *table[table.GetCount() - 1];
  return last.offset + last.length;
}

template <class T, class S>
T LenArc<T, S>::LengthAt(const Table& table, const S& seg, T u) {
  if (TwoPoints<T>(seg)) return Length(At(seg, u) - FirstEnd<T>(seg));
  const int n = table.GetCount();
  if (n == 0) return 0;
  int i;
  if (u > table[n - 1]->u0) {
    i = n - 1;
  } else {
    if (u < table[0]->u0) return 0;
    i = LastBelow<T, S>(table, u, [](const LenArc& a) { return a.u0; });
  }
  const LenArc& piece = *table[i];
  // At the end of a piece this repeats the three points it was built from, so the result meets the
  // offset of the next piece.
  return piece.offset + ArcLength3(piece.start, At(seg, (piece.u0 + u) / 2), At(seg, u));
}

template <class T, class S>
T LenArc<T, S>::ParamAt(const Table& table, const S& seg, T s) {
  if (s <= 0) return seg.StartParam();
  if (TwoPoints<T>(seg)) {
    const T length = seg.Length();
    // A segment without length has only its start.
    if (!(length > 0)) return seg.StartParam();
    // On a line the fraction is already the parameter; otherwise it is spread over the range.
    // Range 2 to 6, length 8 and s = 2 give 0.25 and so 3.
    const T f = s / length;
    if (seg.IsLine()) return f;
    return seg.StartParam() + f * (seg.EndParam() - seg.StartParam());
  }
  const int n = table.GetCount();
  if (n == 0) return -1;
  int i;
  if (s > table[n - 1]->offset) {
    i = n - 1;
  } else {
    if (s < table[0]->offset) return -1;
    i = LastBelow<T, S>(table, s, [](const LenArc& a) { return a.offset; });
  }
  const LenArc& piece = *table[i];
  // Past the end the search would only creep towards it.
  if (i == n - 1 && s >= piece.offset + piece.length) return piece.u1;
  const Vec3<T> c0 = piece.start;
  auto lengthTo = [&](T a) {
    return piece.offset + ArcLength3(c0, At(seg, (piece.u0 + a) / 2), At(seg, a));
  };
  // Searches the piece for the parameter with the smallest length error, using the two ends and
  // three inner samples.
  T x[5] = {piece.u0, 0, 0, 0, piece.u1};
  IterInterior(x);
  T err[5];
  err[0] = std::fabs(s - piece.offset);
  for (int k = 1; k <= 3; ++k) err[k] = std::fabs(s - lengthTo(x[k]));
  err[4] = std::fabs(s - (piece.offset + piece.length));
  int best = 0;
  for (int iter = 0; iter < 65; ++iter) {
    best = 0;
    for (int k = 1; k < 5; ++k)
      if (err[k] < err[best]) best = k;
    // Both ends have closed in on the best sample, so no further narrowing is possible.
    if (x[0] == x[best] && x[4] == x[best]) return x[best];
    static constexpr int kLo[5] = {0, 0, 1, 2, 3};
    // The new bracket is the best sample with its neighbours: best 2 keeps samples 1 to 3, best 0
    // keeps 0 and 1, best 4 keeps 3 and 4. The end errors move along, so only the three inner
    // samples are measured again.
    const int lo = kLo[best], hi = lo + (best == 0 || best == 4 ? 1 : 2);
    const T e0 = err[lo], e4 = err[hi];
    x[0] = x[lo];
    x[4] = x[hi];
    err[0] = e0;
    err[4] = e4;
    IterInterior(x);
    for (int k = 1; k <= 3; ++k) err[k] = std::fabs(s - lengthTo(x[k]));
  }
  best = 0;
  for (int k = 1; k < 5; ++k)
    if (err[k] < err[best]) best = k;
  return x[best];
}

template <class T, class S>
T LenArc<T, S>::EstimateLength(const S& seg, const BKnot<T>& knots) {
  // Adds up the chords between curve points at successive Greville parameters, without a table or
  // a tolerance.
  const int p = knots.degree, n = knots.GetCount();
  if (p < 0) return 0;
  const bool periodic = knots.IsPeriodic();
  const int m = periodic ? n - 2 * p - 1 : n - p - 1;
  if (m < 2) return 0;
  T g = knots[p];
  // The degree test also keeps sum / p from dividing by zero; degree 0 starts at knots[p].
  if (periodic && p > 0) {
    T sum = 0;
    for (int i = m + 1; i <= m + p; ++i) sum += knots[i];
    g = sum / p;
  }
  Vec3<T> prev = At(seg, g);
  T total = 0;
  for (int i = 1; i <= m - 1; ++i) {
    const Vec3<T> next = At(seg, knots.Greville(i, periodic));
    total += Length(next - prev);
    prev = next;
  }
  return total;
}

template class LenArc<double, Seg3<double>>;
