/*
 * Reworks spline curves held as an array of control points plus a knot vector: clamping, degree
 * raising, knot insertion and removal, closing, joining and mirroring. PointForm hides whether a
 * point is Cartesian or weighted, so each algorithm is written once. Points and knots must agree
 * in count before a call, and an operation that changes one count changes the other in step.
 * Computed points become free references, while points that are only moved keep their ids.
 * Insertion runs either straight on the references or, for a list of values, on plain records that
 * are written back at the end; closing a curve relies on the removal.
 */
#include "geom/BSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/SMBuff.h"
#include "geom/KnotInsertRows.h"
#include "geom/Seg3.h"

namespace {

// Rows 0 to 3 of Pascal's triangle.
constexpr int kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// (1 - a) p + a q, coordinate by coordinate.
template <class V, class T>
V Lerp(const V& p, const V& q, T a) {
  return (1 - a) * p + a * q;
}

template <class T, class R>
bool Consistent(const ObjectArray<R>& points, const BKnot<T>& knots) {
  return knots.Fits(points.GetCount());
}

template <class R, class V>
void AppendFree(ObjectArray<R>& points, const V& at) {
  const int n = points.GetCount();
  if (points.SetCount(n + 1)) PointForm<R>::SetFree(points[n], at);
}

}  // namespace

template <class T, class R>
void ClampCurve(ObjectArray<R>& points, BKnot<T>& knots) {
  using F = PointForm<R>;
  const int p = knots.degree, n = knots.GetCount();
  if (p < 1 || !Consistent(points, knots) || n < 2 * p + 2) return;
  T* k = knots.GetItems();
  typename F::V q[4];
  // End side: insert the end parameter until it is a full run; the point and
  // knot beyond the end drop out each time.
  // A side that is clamped already keeps its references.
  const T ue = k[n - p - 1];
  // With degree 2 and knots 0 to 7, ue is 5 and a is 3. The first pass moves the last point to the
  // midpoint of the last two and ends the knots in 5 5 6; the second leaves the positions alone
  // and ends them in 5 5 5.
  const int a = n - 2 * p - 1;
  for (int pass = 0; pass < p && k[n - 1] != ue; ++pass) {
    for (int i = 0; i < p; ++i) {
      const T al = (ue - k[a + i]) / (k[a + p + i] - k[a + i]);
      q[i] = Lerp(F::Get(points[a - 1 + i]), F::Get(points[a + i]), al);
    }
    // Each blend reads two neighbouring old points, so all p are collected in q before the first
    // is overwritten. Rewritten points become free even where the position stays the same.
    for (int i = 0; i < p; ++i) F::SetFree(points[a + i], q[i]);
    for (int i = n - 1; i > n - p - 1; --i) k[i] = k[i - 1];
    k[n - p - 1] = ue;
  }
  // Start side, the same at the start parameter.
  const T us = k[p];
  for (int pass = 0; pass < p && k[0] != us; ++pass) {
    for (int i = 0; i < p; ++i) {
      const T al = (us - k[i + 1]) / (k[i + 1 + p] - k[i + 1]);
      q[i] = Lerp(F::Get(points[i]), F::Get(points[i + 1]), al);
    }
    for (int i = 0; i < p; ++i) F::SetFree(points[i], q[i]);
    for (int i = 0; i <= p - 2; ++i) k[i] = k[i + 1];
    k[p - 1] = us;
  }
}

template <class T, class R>
bool ElevateCurveDegree(ObjectArray<R>& out, BKnot<T>& outKnots, const ObjectArray<R>& points,
                        const BKnot<T>& knots, int ph) {
  using F = PointForm<R>;
  using V = typename F::V;
  const int p = knots.degree, n = knots.GetCount();
  // Output is written while the input is still being read, so they must be different objects.
  // Degrees stop at 3 because the work arrays and the binomial table have four entries.
  if (!Consistent(points, knots) || ph < p || ph > 3 || &out == &points || &outKnots == &knots)
    return false;
  const T* u = knots.GetItems();
  const int t = ph - p, ph2 = ph / 2, m = n - 1;
  T bez[4][4] = {};
  // Row i says how elevated Bezier point i mixes the old ones, and each row sums to 1. From degree
  // 2 to 3, row 1 is 1/3, 2/3, 0 and row 2, mirrored from it, is 0, 2/3, 1/3. The outer rows copy
  // the end points.
  bez[0][0] = bez[ph][p] = 1;
  for (int i = 1; i <= ph2; ++i)
    for (int j = i - t > 0 ? i - t : 0; j <= (p < i ? p : i); ++j)
      bez[i][j] = T(kBinomial[p][j]) * T(kBinomial[t][i - j]) / T(kBinomial[ph][i]);
  for (int i = ph2 + 1; i <= ph - 1; ++i)
    for (int j = i - t > 0 ? i - t : 0; j <= (p < i ? p : i); ++j) bez[i][j] = bez[ph - i][p - j];

  out.SetCount(1);
  F::Copy(out[0], points[0]);
  ReservePoints(out, points.GetCount() + t * (n - 2 * p));
  outKnots.Clear();
  for (int i = 0; i <= ph; ++i) {
    BKnot<T>::GrowTo(outKnots, i, n - 1);
    outKnots[i] = u[0];
  }
  int a = p, b = p + 1, r = -1, kind = ph + 1, cind = 1;
  T ua = u[0];
  V bpts[4], ebpts[4], next[4];
  T alf[4];
  for (int i = 0; i <= p; ++i) bpts[i] = F::Get(points[i]);
  const int count = points.GetCount();
  while (b < m) {
    const int i0 = b;
    while (b < m && u[b] == u[b + 1]) ++b;
    const int mul = b - i0 + 1;
    const T ub = u[b];
    const int oldr = r;
    r = p - mul;
    // Joint points that exist only through the insertion are left out. Raising degree 2 to 3 over
    // one simple inner knot gives r = 1, so the first piece writes points 1 to 2 and the second 1
    // to 3. With the start point that makes 6 points, matching 4 + 2 + 4 = 10 knots.
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    // Insert ub until the segment [ua, ub] is a Bezier piece.
    if (r > 0) {
      for (int k = p; k > mul; --k) alf[k - mul - 1] = (ub - ua) / (u[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        const int s = mul + j;
        // Downward, since each point still needs its lower neighbour's old value. The last point
        // of each round also belongs to the piece on the right, so it is kept in next for the
        // following turn.
        for (int k = p; k >= s; --k)
          bpts[k] = alf[k - s] * bpts[k] + (1 - alf[k - s]) * bpts[k - 1];
        next[r - j] = bpts[p];
      }
    }
    // Elevate the piece.
    for (int i = lbz; i <= ph; ++i) {
      V sum = F::Zero();
      for (int j = i - t > 0 ? i - t : 0; j <= (p < i ? p : i); ++j) sum += bez[i][j] * bpts[j];
      ebpts[i] = sum;
    }
    // Remove ua as often as it was inserted.
    if (oldr > 1) {
      // Leaving out the joint point already counts as one removal, so oldr - 1 passes remain. Only
      // a simple knot of a degree 3 curve gets here. For knots 0 four times, 0.5, 1 four times, al
      // is (1 - 0) / (0.5 - 0) = 2, which undoes the halving done by the insertion.
      int first = kind - 2, last = kind;
      const T den = ub - ua;
      const T bet = (ub - outKnots[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int i = first, j = last, kj = j - kind + 1;
        while (j - i > tr) {
          if (i < cind) {
            const T al = (ub - outKnots[i]) / (ua - outKnots[i]);
            F::SetFree(out[i], al * F::Get(out[i]) + (1 - al) * F::Get(out[i - 1]));
          }
          if (j >= lbz) {
            const T g = j - tr <= kind - ph + oldr ? (ub - outKnots[j - tr]) / den : bet;
            ebpts[kj] = g * ebpts[kj] + (1 - g) * ebpts[kj + 1];
          }
          ++i;
          --j;
          --kj;
        }
        --first;
        ++last;
      }
    }
    if (a != p) {
      // The run of ua grows by the raise alone: ph - oldr is its old length plus t.
      for (int i = 0; i < ph - oldr; ++i) {
        BKnot<T>::GrowTo(outKnots, kind, n - 1);
        outKnots[kind++] = ua;
      }
    }
    for (int j = lbz; j <= rbz; ++j) {
      AppendFree(out, ebpts[j]);
      ++cind;
    }
    if (b < m) {
      for (int j = 0; j < r; ++j) bpts[j] = next[j];
      for (int j = r > 0 ? r : 0; j <= p; ++j) bpts[j] = F::Get(points[(b - p + j) % count]);
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int i = 0; i <= ph; ++i) {
        BKnot<T>::GrowTo(outKnots, kind + i, n - 1);
        outKnots[kind + i] = ub;
      }
    }
  }
  // A clamped curve ends in its last control point, so the computed one there is replaced by a
  // copy of the source reference.
  if (!knots.IsPeriodic()) F::Copy(out[out.GetCount() - 1], points[count - 1]);
  outKnots.degree = (ph + 4) % 4;
  // A point or knot that could not be added shows up as a mismatch here; on false the outputs may
  // be partly filled.
  return outKnots.GetCount() == out.GetCount() + ph + 1;
}

// Takes up to which.count copies of one inner knot out and returns how many went. Each pass solves
// the insertion formula backwards from both sides and accepts when the results agree within tol; a
// null tol skips that test. Null flags change nothing and only yield the count.
template <class T, class R>
int RemoveCurveKnot(ObjectArray<R>& points, BKnot<T>& knots, KnotRun which,
                    const std::uint8_t* flags, const std::type_identity_t<T>* tol,
                    const bool* periodicIn) {
  using F = PointForm<R>;
  const int p = knots.degree, n = knots.GetCount();
  const int r = which.first, num = which.count;
  if (r < 0 || num <= 0 || n - 2 * p - 2 < 1 || !Consistent(points, knots)) return 0;
  // Only inner knots, indexes p + 1 to n - p - 2, may go, and the request is cut to that range. It
  // must lie in one run, since u is read at e but the run length is counted at a.
  const int a = r > p + 1 ? r : p + 1;
  // In 64 bits: any count is taken, the largest as well.
  const std::int64_t reach = std::int64_t{r} + num - 1;
  const int e = reach < n - p - 2 ? static_cast<int>(reach) : n - p - 2;
  if (a > e) return 0;
  T* k = knots.GetItems();
  const T u = k[e];
  int s = 0;
  for (int i = p + 1; i <= n - p - 2; ++i)
    if (k[i] == k[a]) ++s;
  // A longer run would put the temporaries below index 0.
  if (s > p + 1) return 0;
  const int most = e - a + 1 < s ? e - a + 1 : s;
  const bool periodic = periodicIn != nullptr ? *periodicIn : knots.IsPeriodic();
  const std::uint8_t fl = flags != nullptr ? *flags : 0;

  // The last pass can reach index p + s, and s is at most p + 1, so degree 3 needs 2 * 3 + 2 = 8
  // entries.
  typename F::V temp[8];
  int first = e - p, last = e - s, t = 0;
  for (; t < most; ++t) {
    const int off = first - 1;
    temp[0] = F::Get(points[off]);
    temp[last + 1 - off] = F::Get(points[last + 1]);
    int i = first, j = last, ii = 1, jj = last - off;
    bool ended = false;
    while (j - i > t) {
      const T alfi = (u - k[i]) / (k[i + p + 1 + t] - k[i]);
      const T alfj = (u - k[j - t]) / (k[j + p + 1] - k[j - t]);
      // A factor of 1 would divide by zero below, so removal stops with what the earlier passes
      // achieved.
      if (alfj == 1) {
        ended = true;
        break;
      }
      temp[ii] = (F::Get(points[i]) - (1 - alfi) * temp[ii - 1]) / alfi;
      temp[jj] = (F::Get(points[j]) - alfj * temp[jj + 1]) / (1 - alfj);
      ++i;
      ++ii;
      --j;
      --jj;
    }
    if (ended) break;
    if (tol != nullptr) {
      T dev;
      // The two sides either cross, leaving two candidates for one point, or meet on a point that
      // must equal the blend of its neighbours. For a simple knot and t = 0, degree 2 gives the
      // first case and degree 3 the second.
      if (j - i < t) {
        dev = Length(F::Cart(temp[ii - 1]) - F::Cart(temp[jj + 1]));
      } else {
        const T alfi = (u - k[i]) / (k[i + p + 1 + t] - k[i]);
        dev = Length(F::Cart(F::Get(points[i])) -
                     F::Cart(alfi * temp[ii + t + 1] + (1 - alfi) * temp[ii - 1]));
      }
      // Measured in Cartesian form, each candidate divided by its own weight.
      // A deviation that is not a number is no success either.
      if (!(dev <= *tol)) break;
    }
    // Written pass by pass, because the next pass reads these points again.
    if (fl & kRemoveWritePoints) {
      i = first;
      j = last;
      while (j - i > t) {
        F::SetFree(points[i], temp[i - off]);
        F::SetFree(points[j], temp[j - off]);
        ++i;
        --j;
      }
    }
    --first;
    ++last;
  }
  if (t == 0) return 0;

  if (fl & kRemoveKnots) {
    for (int i = e + 1; i < n; ++i) k[i - t] = k[i];
    knots.SetCount(n - t);
  }
  if (fl & kRemoveWritePoints) {
    const int count = points.GetCount();
    // The t surplus points in the middle go, the gap widening first up, then down. Degree 3 with a
    // simple knot at e = 4 gives j = (8 - 1 - 3) / 2 = 2, so point 2 drops out.
    int j = (2 * e - s - p) / 2, i = j;
    for (int c = 1; c < t; ++c) {
      if (c % 2 == 1)
        ++i;
      else
        --j;
    }
    for (int c = i + 1; c < count; ++c) points[j++].CopyFrom(points[c]);
    points.SetCount(count - t);
  }
  if (periodic) {
    if (fl & kRemoveWritePoints) {
      const int count = points.GetCount();
      // The lowest point rewritten is e - p - t + 1. If it lies among the first p, those hold the
      // new positions and their repeats at the end follow; otherwise the end is copied to the
      // start.
      if (e - p - t + 1 < p) {
        for (int i = 0; i < p; ++i) points[count - p + i].CopyFrom(points[i]);
      } else {
        for (int i = 0; i < p; ++i) points[i].CopyFrom(points[count - p + i]);
      }
    }
    if (fl & kRemoveKnots) {
      const int nn = knots.GetCount(), end = nn - p - 1;
      // Each outer knot repeats the matching step from the other end and builds on the one before
      // it, so the loop order counts. Degree 2 with the inner range 0 1 3 4 becomes -3 -1 0 1 3 4
      // 5 7.
      for (int i = 0; i < p; ++i) k[end + 1 + i] = k[p + 1 + i] - k[p + i] + k[end + i];
      for (int i = 0; i < p; ++i) k[p - 1 - i] = k[p - i] - (k[end - i] - k[end - i - 1]);
    }
  }
  return t;
}

namespace {

// The references themselves as rows of the insertion.
template <class R>
struct RefRows {
  using F = PointForm<R>;
  ObjectArray<R>& a;

  int Count() const { return a.GetCount(); }
  bool GrowOne(int grow) {
    const int count = a.GetCount();
    if (count == a.GetCapacity()) ReservePoints(a, count + (grow > 1 ? grow : 1));
    return a.SetCount(count + 1);
  }
  // Rows from ... count - 2 move one place up.
  void ShiftUp(int from) {
    // From the top down, or a row would be overwritten before it had moved.
    for (int i = a.GetCount() - 1; i > from; --i) a[i] = a[i - 1];
  }
  typename F::V Pos(int i) const { return F::Get(a[i]); }
  void SetFree(int i, const typename F::V& p) { F::SetFree(a[i], p); }
  void Copy(int to, int from) { a[to].CopyFrom(a[from]); }
};

// A reference's ids and coordinates as a plain record, which moves as bytes.
template <class V>
struct PntRec {
  // Must stay trivially copyable, because RecRows shifts these records with memmove.
  std::int32_t kind, index, uvFirst, uvCount;
  V pos;
};

template <class V>
struct RecRows {
  DynamicArray<PntRec<V>>& a;

  int Count() const { return a.GetCount(); }
  bool GrowOne(int grow) { return a.Add(PntRec<V>{-1, -1, -1, 0, V{}}, grow); }
  void ShiftUp(int from) {
    const int n = a.GetCount() - 1 - from;
    if (n > 0)
      std::memmove(&a[from + 1], &a[from], static_cast<std::size_t>(n) * sizeof(PntRec<V>));
  }
  const V& Pos(int i) const { return a[i].pos; }
  void SetFree(int i, const V& p) { a[i] = PntRec<V>{-1, -1, -1, 0, p}; }
  void Copy(int to, int from) { a[to] = a[from]; }
};

// One insertion of u into span k on any rows.
template <class T, class Rows>
void InsertInto(Rows& rows, BKnot<T>& knots, bool periodic, int k, int grow, T u) {
  // Nothing changes when the counts disagree or the row array cannot grow. The rows are blended
  // before the knot goes in, while the span still refers to the old vector.
  if (!knots.Fits(rows.Count())) return;
  const int span = InsertionSpan(knots, k, u);
  if (!rows.GrowOne(grow)) return;
  InsertKnotRows(rows, knots, periodic, span, u);
  InsertKnotValue(knots, periodic, span, grow, u);
}

}  // namespace

template <class T, class R>
void InsertCurveKnot(ObjectArray<R>& points, BKnot<T>& knots, bool periodic, int k, int grow,
                     std::type_identity_t<T> u) {
  RefRows<R> rows{points};
  InsertInto(rows, knots, periodic, k, grow, u);
}

namespace {

// Whether u may go into the knots once more: inside the range, and its run
// no longer than degree + 1 afterwards (a longer run makes no curve and the
// reader refuses it; the full run at a clamped end takes nothing).
template <class T>
bool Insertable(const BKnot<T>& knots, T u, int already) {
  // The negated form also refuses a value that is not a number. A clamped end of degree 3 already
  // has its run of four, so 4 + 0 < 4 fails and nothing is added there.
  if (!(u >= knots.StartParam() && u <= knots.EndParam())) return false;
  return knots.Multiplicity(u) + already < knots.degree + 1;
}

// Clamped knots only, values sorted and insertable: every value in one pass
// from the start, with the arithmetic of one insertion at a time in that
// order. The vector so far is out[0, done) followed by the source from
// `from` on; an insertion only touches the last degree + 1 rows of out, so
// nothing behind it moves.
template <class T, class V>
void RefineRecords(const DynamicArray<PntRec<V>>& src, const DynamicArray<T>& knots, int p,
                   const DynamicArray<T>& xs, PntRec<V>* q, T* w) {
  const int n = src.GetCount(), kc = knots.GetCount(), m = xs.GetCount();
  const T* u = knots.GetItems();
  const PntRec<V>* in = src.GetItems();
  int donePts = 0, fromPts = 0, doneKnots = 0, fromKnots = 0;
  auto knot = [&](int i) { return i < doneKnots ? w[i] : u[fromKnots + i - doneKnots]; };
  // Starts at the first span and only moves forward, which is why the values must be sorted.
  int k = p;
  for (int j = 0; j < m; ++j) {
    const T x = xs[j];
    // The span as the search finds it in the whole vector so far: the last
    // knot not above x, below the end.
    const int last = kc + j - p - 2;
    if (x >= knot(last + 1)) {
      k = last;
    } else {
      while (k < last && knot(k + 1) <= x) ++k;
    }
    while (doneKnots <= k) w[doneKnots++] = u[fromKnots++];
    while (donePts <= k) q[donePts++] = in[fromPts++];
    // Old point k moves to k + 1 and the p rows up to k become blends, computed downward so that
    // q[i - 1] is still unblended. Degree 1 on knots 0 0 1 1 with x = 0.5 gives the first point,
    // the midpoint and the last point.
    q[donePts++] = q[k];
    for (int i = k; i >= k - p + 1; --i) {
      // Knots up to k are written out already, those beyond it not yet.
      const T lo = w[i], hi = u[fromKnots + i + p - doneKnots];
      const T al = (x - lo) / (hi - lo);
      q[i] = PntRec<V>{-1, -1, -1, 0, Lerp(q[i - 1].pos, q[i].pos, al)};
    }
    w[doneKnots++] = x;
  }
  while (fromKnots < kc) w[doneKnots++] = u[fromKnots++];
  while (fromPts < n) q[donePts++] = in[fromPts++];
}

}  // namespace

// One value goes straight into the references; several go through records. Values outside the
// range or beyond a full run are dropped. A periodic curve takes its list one by one, a clamped
// one in a single sorted pass.
template <class T, class R>
void InsertCurveKnots(ObjectArray<R>& points, BKnot<T>& knots, const DynamicArray<T>& params) {
  using F = PointForm<R>;
  using Rec = PntRec<typename F::V>;
  const int m = params.GetCount();
  if (m == 0 || !knots.Fits(points.GetCount())) return;
  if (m == 1) {
    if (Insertable(knots, params[0], 0))
      InsertCurveKnot(points, knots, knots.IsPeriodic(), knots.FindSpan(params[0]), 1, params[0]);
    return;
  }
  static thread_local ThreadLocal<SMBuff<DynamicArray<Rec>>> scratch, refined;
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> values, oldKnots;
  SSlave<SMBuff<DynamicArray<Rec>>> hold = scratch->Take();
  SSlave<SMBuff<DynamicArray<Rec>>> holdOut = refined->Take();
  DynamicArray<Rec>& recs = hold.Get()->buffer;
  const int n = points.GetCount(), kc = knots.GetCount();
  if (!recs.SetCount(n)) return;
  for (int i = 0; i < n; ++i) {
    const R& r = points[i];
    recs[i] = Rec{r.kind, r.index, r.uvFirst, r.uvCount, F::Get(r)};
  }
  const DynamicArray<Rec>* result = &recs;
  if (knots.IsPeriodic()) {
    // Insertions near either end rewrap the vector: one at a time, in list
    // order, each judged against the knots as they are then.
    if (!recs.SetCount(n + m) || !knots.SetCount(kc + m)) return;
    recs.SetCount(n);
    knots.SetCount(kc);
    RecRows<typename F::V> rows{recs};
    for (const T& u : params) {
      if (!knots.Fits(rows.Count())) break;
      if (Insertable(knots, u, 0)) InsertInto(rows, knots, true, knots.FindSpan(u), m, u);
    }
  } else {
    SSlave<SMBuff<DynamicArray<T>>> holdValues = values->Take();
    DynamicArray<T>& xs = holdValues.Get()->buffer;
    xs.Clear();
    const T start = knots.StartParam(), end = knots.EndParam();
    for (const T& u : params)
      if (u >= start && u <= end) xs.Add(u, m);
    if (!std::is_sorted(xs.begin(), xs.end())) std::sort(xs.begin(), xs.end());
    // Equal values beyond what their run may still take are dropped; the
    // runs of the knots are counted alongside, as Insertable counts them.
    int kept = 0;
    const int room = knots.degree + 1;
    // Degree 3 with 0.5 once in the knots and five times in the list keeps three of them: equal is
    // 1, and run values 0, 1 and 2 stay below room = 4. The list is sorted, so at never has to
    // move back.
    for (int i = 0, run = 0, at = 0, equal = 0; i < xs.GetCount(); ++i) {
      const T x = xs[i];
      if (i > 0 && x == xs[i - 1]) {
        ++run;
      } else {
        run = 0;
        while (at < kc && knots[at] < x) ++at;
        equal = 0;
        while (at + equal < kc && knots[at + equal] == x) ++equal;
      }
      if (equal + run < room) xs[kept++] = x;
    }
    xs.SetCount(kept);
    if (kept == 0) return;
    DynamicArray<Rec>& out = holdOut.Get()->buffer;
    // The old knots are read from a copy while the vector takes the new.
    SSlave<SMBuff<DynamicArray<T>>> holdOld = oldKnots->Take();
    DynamicArray<T>& old = holdOld.Get()->buffer;
    if (!out.SetCount(n + kept) || !old.SetCount(kc)) return;
    for (int i = 0; i < kc; ++i) old[i] = knots[i];
    if (!knots.SetCount(kc + kept)) return;
    RefineRecords(recs, old, knots.degree, xs, out.GetItems(), knots.GetItems());
    result = &out;
  }
  if (!points.SetCount(result->GetCount())) return;
  for (int i = 0; i < result->GetCount(); ++i) {
    const Rec& r = (*result)[i];
    R& ref = points[i];
    // The ids go in after SetFree, which makes the reference free, so untouched points get their
    // own ids back.
    F::SetFree(ref, r.pos);
    ref.kind = r.kind;
    ref.index = r.index;
    ref.uvFirst = r.uvFirst;
    ref.uvCount = r.uvCount;
  }
}

// Appends the first p points and the next period's knots, then removes surplus knots at the seam
// one at a time, last first, until a removal would deviate by more than 1e-5. Degree 2 on 0 0 0
// 0.5 1 1 1 first gains the knots 1 and 1.5.
template <class T, class R>
void MakeCurvePeriodic(ObjectArray<R>& points, BKnot<T>& knots) {
  const int p = knots.degree, n = knots.GetCount();
  if (p < 1 || !Consistent(points, knots) || n < 2 * p + 2) return;
  const int count = points.GetCount();
  if (count < p) return;
  const T start = knots[p], end = knots[n - 1 - p];
  if (!points.SetCount(count + p)) return;
  for (int i = 0; i < p; ++i) points[count + i].CopyFrom(points[i]);
  // The next period's first knots; the range start counts as 0.
  for (int i = 0; i < p; ++i) knots.Add(knots[p + i] - start + end, p);
  const int nn = knots.GetCount();
  const KnotRun run = knots.FindKnot(knots[nn - p - 1]);
  if (run.first < 0) return;
  const int m = run.count < p + 1 ? run.count : p + 1;
  const int hi = nn - p - 2 < run.first + m - 1 ? nn - p - 2 : run.first + m - 1;
  const int lo = run.first > p + 1 ? run.first : p + 1;
  const T tol = static_cast<T>(1e-5f);
  const bool periodic = true;
  for (int i = hi; i >= lo; --i)
    if (RemoveCurveKnot(points, knots, KnotRun{i, 1}, &kRemovePointsAndKnots, &tol, &periodic) == 0)
      break;
}

template <class T, class R>
int AddFreePoints(Points<T>& table, ObjectArray<R>& points, int skip) {
  const int count = points.GetCount();
  // The last skip references repeat the first ones and share their table entries: of 8 with skip
  // 3, point 5 takes the index of point 0 if it has none. With no own points the second loop is
  // empty, which also avoids i % 0.
  const int own = count - (skip > 0 ? skip : 0);
  for (int i = 0; i < own; ++i) CollectFreePoint(table, points[i], 0);
  for (int i = own > 0 ? own : count; i < count; ++i)
    if (points[i].index < 0) points[i].index = points[i % own].index;
  return count;
}

// Boxes the control points, which also encloses the curve when the weights are positive, though
// not always tightly. No points leave the box invalid.
template <class T, class R>
void BoundsOfPoints(Box3<T>& box, const ObjectArray<R>& points) {
  using F = PointForm<R>;
  box.Invalidate();
  for (const R& ref : points) box.Add(F::Cart(F::Get(ref)));
}

// Positions and ids travel together. Reversing a curve needs MirrorKnots as well, or uneven spans
// end up on the wrong side.
template <class R>
void ReversePoints(ObjectArray<R>& points) {
  const int n = points.GetCount();
  for (int i = 0; i < n / 2; ++i) points[i].Swap(points[n - 1 - i]);
}

template <class R>
void RotatePoints(ObjectArray<R>& points, int n, int k) {
  if (n > points.GetCount()) return;
  RotateCyclic(n, k, [&points](int i) -> R& { return points[i]; });
}

template <class T, class R>
ObjectArray<R>& SegmentPoints(const Seg3<T>& seg, ObjectArray<R>& out) {
  const int n = seg.GetPointCount();
  out.Clear();
  if (n <= 0 || !out.SetCount(n)) return out;
  for (int i = 0; i < n; ++i) {
    PointForm<R>::SetFree(out[i], PointForm<R>::OfSegment(seg, i));
    if (const PRef<T>* ref = seg.GetPoint(i)) out[i].CopyIds(*ref);
  }
  return out;
}

template <class T, class R>
void AppendCurve(ObjectArray<R>& points, BKnot<T>& knots, const ObjectArray<R>& other,
                 const BKnot<T>& otherKnots) {
  using F = PointForm<R>;
  if (points.GetCount() == 0) {
    points.Copy(other);
    knots.Assign(otherKnots);
    return;
  }
  const int p = knots.degree, n = knots.GetCount(), q = otherKnots.degree;
  if (q >= 0 && otherKnots.GetCount() > q + 1 && n >= p + 2) {
    const T b = knots[n - p - 1];
    T s = 1;
    const int last = points.GetCount() - 1;
    if (other.GetCount() >= 2 && last >= 1) {
      // Scales the other range so that the speed carries over the joint: a last span of 1 with a
      // leg of 2 against a first span of 1 with a leg of 4 gives s = 2. This relies on equal
      // degrees and clamped ends.
      s = (b - knots[n - p - 2]) * Length(F::Get(other[0]) - F::Get(other[1])) /
          ((otherKnots[q + 1] - otherKnots[q]) *
           Length(F::Get(points[last]) - F::Get(points[last - 1])));
    }
    // A zero end leg gives no speed to keep.
    if (!(std::isfinite(s) && s > 0)) s = 1;
    // The other range continues from b, wherever it started.
    const T from = otherKnots[q];
    // The first q + 1 knots are skipped because this curve's closing run already stands for them,
    // which keeps the knot count at points + degree + 1.
    for (int j = q + 1; j < otherKnots.GetCount(); ++j) knots.Add((otherKnots[j] - from) * s + b);
  }
  points.Append(other.GetItems(), other.GetCount());
}

// Returns the largest distance between the curves at knots j - 1, j and j + 1 of a, both evaluated
// at the same parameter. These are three samples, not a bound for the spans between them.
template <class T>
T RemovalDeviation(const Seg3<T>& a, const Seg3<T>& b, int j) {
  // A polyline of three points loses its middle one as a line of two: that
  // copy is measured too.
  if (a.GetPointCount() < 3 || b.GetPointCount() < 2) return 0;
  const BKnot<T>* knots = a.GetKnots();
  if (knots == nullptr || knots->GetCount() < 1) return 0;
  const int p = knots->degree, n = knots->GetCount(), d = n - 2 * p - 1;
  const bool periodic = a.IsPeriodic() && d > 0;
  T worst = 0;
  for (int i = j - 1; i <= j + 1; ++i) {
    int at = i;
    if (periodic) {
      // Wraps the index into one period. With p = 3 and 12 knots, d is 5, so index 2 becomes 7.
      at = p + ((i - p) % d + d) % d;
    } else {
      if (at < 0) at = 0;
      if (at > n - 1) at = n - 1;
    }
    if (at < 0 || at > n - 1) continue;
    Vec3<T> pa, pb;
    a.PointAt(pa, (*knots)[at]);
    b.PointAt(pb, (*knots)[at]);
    const T dist = Length(pa - pb);
    if (dist > worst) worst = dist;
  }
  return worst;
}

template <class T>
void ArcBezierPoints(Vec3<T> out[4], const Vec3<T>& start, const Vec3<T>& corner,
                     const Vec3<T>& end) {
  out[0] = start;
  out[3] = end;
  const Vec3<T> ds = Unit(corner - start), de = Unit(corner - end);
  const T len = Length(corner - start);
  T c = -1;
  // A leg of zero length leaves c at -1 and so takes the straight branch. The clamps keep rounding
  // from pushing acos out of its domain.
  if (len * Length(corner - end) != 0) {
    c = Dot(ds, de);
    if (c < -1) c = -1;
    if (c > 1) c = 1;
  }
  // Half the arc's sweep. A right angle with legs of 1 gives phi = pi / 4, radius 1 and k of about
  // 0.5523. The radius comes from the start leg alone, so a circular arc needs legs of equal
  // length.
  const T phi = (std::numbers::pi_v<T> - std::acos(c)) * T(0.5);
  const T radius = len / std::tan(phi);
  const T k = (1 - std::cos(phi)) * T(4) / T(3) / std::sin(phi) * radius;
  if (c == -1 || !std::isfinite(k)) {
    // No arc: the straight cubic.
    const Vec3<T> step = end - start;
    out[1] = start + step / T(3);
    out[2] = start + T(2) * step / T(3);
    return;
  }
  out[1] = start + k * ds;
  out[2] = end + k * de;
}

// The caller passes the number of control points as n. On false, knots may still hold the rejected
// vector.
template <class T>
bool ReadCurveKnots(MemReader& reader, BKnot<T>& knots, int n) {
  if (!knots.Read(reader)) return false;
  const int p = knots.degree, count = knots.GetCount();
  if (n <= p || count != n + p + 1) return false;
  int run = 1;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(knots[i])) return false;
    if (i == 0) continue;
    if (knots[i] < knots[i - 1]) return false;
    const T span = knots[i] - knots[i - 1];
    if (span != 0 && !(span >= T(kMinKnotSpan))) return false;
    // A longer run makes no curve, and knot removal could not handle it.
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > p + 1) return false;
  }
  // A range of length 0 has no span to evaluate; one whose length overflows
  // has no span that evaluates.
  const T range = knots.EndParam() - knots.StartParam();
  return range > 0 && std::isfinite(range);
}

template <class T>
void MirrorKnots(BKnot<T>& knots) {
  const int n = knots.GetCount(), p = knots.degree;
  if (n < 2 || p < 0 || p >= n) return;
  T* k = knots.GetItems();
  // Both are read before the loop overwrites them. Mirroring about the middle keeps the range:
  // degree 1 on 0 0 0.25 1 1 gives 0 0 0.75 1 1.
  const T a = k[p], b = k[n - 1 - p];
  for (int i = 0; i < n / 2; ++i) {
    const T lo = k[i], hi = k[n - 1 - i];
    k[i] = a + b - hi;
    k[n - 1 - i] = a + b - lo;
  }
  if (n % 2 == 1) k[n / 2] = a + b - k[n / 2];
}

template <class T>
BKnot<T>::BKnot(const BKnot& other, bool mirror) : BKnot(other) {
  if (mirror) MirrorKnots(*this);
}

// The template bodies are in this source file, so another scalar type or point form needs its own
// instantiation here to link.
#define GEOM_BSPLINE_FORM(T, R)                                                                    \
  template void ClampCurve(ObjectArray<R>&, BKnot<T>&);                                            \
  template bool ElevateCurveDegree(ObjectArray<R>&, BKnot<T>&, const ObjectArray<R>&,              \
                                   const BKnot<T>&, int);                                          \
  template int RemoveCurveKnot(ObjectArray<R>&, BKnot<T>&, KnotRun, const std::uint8_t*, const T*, \
                               const bool*);                                                       \
  template void InsertCurveKnot(ObjectArray<R>&, BKnot<T>&, bool, int, int, T);                    \
  template void InsertCurveKnots(ObjectArray<R>&, BKnot<T>&, const DynamicArray<T>&);              \
  template void MakeCurvePeriodic(ObjectArray<R>&, BKnot<T>&);                                     \
  template int AddFreePoints(Points<T>&, ObjectArray<R>&, int);                                    \
  template void BoundsOfPoints(Box3<T>&, const ObjectArray<R>&);                                   \
  template void ReversePoints(ObjectArray<R>&);                                                    \
  template void RotatePoints(ObjectArray<R>&, int, int);                                           \
  template ObjectArray<R>& SegmentPoints(const Seg3<T>&, ObjectArray<R>&);                         \
  template void AppendCurve(ObjectArray<R>&, BKnot<T>&, const ObjectArray<R>&, const BKnot<T>&);

#define GEOM_BSPLINE(T)                                             \
  GEOM_BSPLINE_FORM(T, PntPos<T>)                                   \
  GEOM_BSPLINE_FORM(T, PntPw4<T>)                                   \
  template T RemovalDeviation(const Seg3<T>&, const Seg3<T>&, int); \
  template bool ReadCurveKnots(MemReader&, BKnot<T>&, int);         \
  template void MirrorKnots(BKnot<T>&);                             \
  template void ArcBezierPoints(Vec3<T>*, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);

GEOM_BSPLINE(double)
template BKnot<double>::BKnot(const BKnot<double>&, bool);

// Working grids of bare points raise their degree line by line.
template bool ElevateCurveDegree(ObjectArray<Vec3<double>>&, BKnot<double>&,
                                 const ObjectArray<Vec3<double>>&, const BKnot<double>&, int);
template bool ElevateCurveDegree(ObjectArray<Vec4<double>>&, BKnot<double>&,
                                 const ObjectArray<Vec4<double>>&, const BKnot<double>&, int);
