#pragma once
// Knot vector of a B-spline: the knots (non-decreasing) and the degree p. With
// len knots it serves n = len - p - 1 control points over the parameter range
// [knots[p], knots[len - p - 1]]. It is periodic (unclamped) when either end
// has fewer than p + 1 equal knots. A new vector is empty with degree -1.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/MemBlock.h"

template <class C>
class DynamicString;

// A run of equal knots: index of the first and their number ({-1, 0}: none).
struct KnotRun {
  std::int32_t first;
  std::int32_t count;
};

// Basis values and their derivatives at one parameter: row r holds the r-th
// derivatives of the degree + 1 basis functions that are not zero on the
// span, which weigh the control points first ... first + degree. R is 2, 3
// or 4 (derivative order + 1).
template <class T, int R>
struct BasisDerivTable {
  struct Row {
    std::int32_t size;
    T values[4];
  };
  std::int32_t rows;
  Row row[R];
  std::int32_t degree;
  std::int32_t span;
  std::int32_t first;

  void Prepare(int p, int k) {
    rows = R;
    for (Row& r : row) r.size = p + 1;
    degree = p;
    span = k;
    first = k - p;
  }
};

// Calls f(std::integral_constant<int, p>{}) for a degree p of 0 to 3, so
// that loops over a span's p + 1 values get fixed bounds; false for any
// other degree.
template <int P = 0, class F>
bool WithDegree(int p, F&& f) {
  if (p == P) {
    f(std::integral_constant<int, P>{});
    return true;
  }
  if constexpr (P < 3) {
    return WithDegree<P + 1>(p, f);
  } else {
    return false;
  }
}

template <class T>
class BKnot : public DynamicArray<T> {
 public:
  BKnot() = default;
  BKnot(const BKnot& other) : DynamicArray<T>(other), degree(other.degree) {}
  // A copy, mirrored (MirrorKnots) when mirror is set: same range, the
  // direction reversed. Defined beside MirrorKnots.
  BKnot(const BKnot& other, bool mirror);
  BKnot& operator=(const BKnot& other) {
    Assign(other);
    return *this;
  }
  ~BKnot() override = default;

  // Count 0 and degree 0; the storage stays.
  void Clear() override;
  // Degree and knots of another knot vector (knots only from a plain array).
  DynamicArray<T>& Assign(const DynamicArray<T>& source) override;
  BKnot& Assign(const BKnot& source);
  // Body: int32 degree, int32 count, count f64 knots. A stored degree d is
  // kept as (d + 4) rem 4 (so -1 reads as 3 and 4 as 0); a degree that stays
  // negative, or a count the stream cannot hold, fails the read.
  bool Read(MemReader& reader) override;
  // False only when the degree cannot be written.
  bool Write(MemWriter& writer) const override;

  // Generated vector for count points (degree capped for small counts),
  // mapped onto [0, 1].
  void Init(int p, bool periodic, int n);
  // Knots (values replaced) and degree for interpolating n points at the
  // given parameters: degree 1, 2 or 3 for 2, 3 or more conditions, lowered
  // to a requested degree of 2 or more. Each derivative flag adds one
  // condition at its end. Clamped: the interior knots average degree
  // consecutive parameters. Periodic: params holds n + 1 values (the last
  // one closes the loop) that become the knots of the range, the outer
  // knots repeat the spacing across the seam; a closed curve has no ends,
  // so the derivative flags are ignored. Fewer than 2 conditions give an
  // empty vector.
  void InitForCount(const DynamicArray<T>& params, int n, int requestedDegree, bool periodic,
                    bool startDerivative, bool endDerivative);
  // Maps the parameter range onto [a, b]; the outer knots of a periodic
  // vector repeat the spacing inside the other end.
  void SetRange(bool periodic, T a, T b);
  // p + 1 copies of a and of b; meant for an empty vector.
  void SetBezier(int p, T a, T b);
  // Parameter that belongs to control point i.
  T Greville(int i, bool periodic) const;
  // Number of knots exactly equal to x.
  int Multiplicity(T x) const;
  KnotRun FindKnot(T x) const;
  bool IsPeriodic() const;
  // Sample parameters that split the range into brackets: perSpan values per
  // span (step * j + knot), then the end parameter unless noEnd.
  void SpanParams(DynamicArray<T>& out, int perSpan, bool noEnd) const;

  // Span k with knots[k] <= u < knots[k + 1]; the last span at or beyond the
  // end, the first at or before the start, where an end span that is empty
  // (the range starts or ends on a repeated knot) gives way to the nearest
  // non-empty one inside the range. Needs count >= 2 * degree + 2.
  int FindSpan(T u) const;
  // FindSpan(u), taken as span when u lies in that non-empty span inside
  // the range (then the two agree): for callers that walk a span's
  // parameters.
  int FindSpan(T u, int span) const {
    const bool in = span >= degree && span <= this->count - degree - 2 &&
                    this->items[span] <= u && u < this->items[span + 1];
    return in ? span : FindSpan(u);
  }
  // The degree + 1 basis values of span i at u (degree 3 at most; a higher
  // degree gives the four cubic values).
  static void BasisFuns(T n[4], int i, const BKnot& knots, T u);
  // Basis values and derivatives up to order (at most R - 1); rows above the
  // degree are zero. The caller prepares the table; degree 0 to 3.
  template <int R>
  static void BasisDerivs(int i, int order, const BKnot& knots, BasisDerivTable<T, R>& out, T u);
  // BasisDerivs at degree P, whose loops then have fixed bounds; the same
  // operations in the same order, so the same values.
  template <int P, int R>
  static void BasisDerivsOf(int i, int order, const BKnot& knots, BasisDerivTable<T, R>& out, T u);
  static void BasisDerivs2(int i, const BKnot& knots, BasisDerivTable<T, 3>& out, T u) {
    BasisDerivs<3>(i, 2, knots, out, u);
  }
  // The same into a caller's grid: row k (0 to order, at most 3) holds the
  // k-th derivatives of the degree + 1 basis functions of span i. The grid
  // is sized to order + 1 rows of degree + 1 values; false when it cannot
  // be or the degree is outside 0 to 3.
  static bool BasisDerivs3(int i, int order, const BKnot& knots, DynamicGrid<T>& grid, T u) {
    const int p = knots.degree;
    if (p < 0 || p > 3 || order < 0) return false;
    if (order > 3) order = 3;
    if (!grid.SetSize(order + 1, p + 1)) return false;
    BasisDerivTable<T, 4> table;
    table.Prepare(p, i);
    BasisDerivs<4>(i, order, knots, table, u);
    for (int k = 0; k <= order; ++k)
      for (int j = 0; j <= p; ++j) grid(k, j) = table.row[k].values[j];
    return true;
  }
  // Makes index i a knot: count becomes i + 1, the storage grows to i + extra
  // when it cannot hold it. New values are the caller's to write.
  static void GrowTo(BKnot& knots, int i, int extra);
  // Moves the range of a periodic vector s spans on, continuing the knots
  // with the period; s < 1 changes nothing.
  static void ShiftPeriodic(BKnot& knots, int s);
  // The two log lines of the vector on the log called name: "Deg<p>, "
  // and the knot text, after prefix and a blank when there is a prefix
  // ("U", "V"), then "Iso Raw: , ".
  void Dump(const char* name, const char* prefix) const;
  // The knot text "[count] k0 k1 ..." (two decimals each) appended to text;
  // nothing for an empty vector.
  static void DumpText(DynamicString<char>& text, const BKnot& knots);
  // The closed flag the logs print: 0 when both ends are clamped (knot 0
  // equals knot p, knot n - p - 1 equals knot n - 1), else 1. A vector too
  // short for its degree, or of negative degree, counts as not clamped.
  std::int32_t LogClosedFlag() const;
  // The knots of m that k lacks, with multiplicity, ascending, into list
  // (emptied first); true when there are any. Every knot of k must occur in m
  // and both share their end knots (a Bezier vector over m's range and
  // degree gives m's interior knots).
  static bool ListMissingKnots(const BKnot& k, DynamicArray<T>& list, const BKnot& m);

  // count (at least 1) parameters per interval between consecutive Greville
  // parameters, ascending, into out (emptied first). The closing value (the
  // range end; for a periodic vector the first value again) is added in
  // mode 0, in mode 2 only when not periodic, in other modes never. A
  // periodic vector without distinct points gives none.
  void SpanSamples(DynamicArray<T>& out, int count, bool periodic, int mode) const;
  // Basis function i (degree 0 to 3) at x; 0 outside [knots[i], knots[i + p
  // + 1]) or for an i the knots do not hold.
  static T BasisValue(int i, const BKnot& knots, T x);

  int PointCount() const { return this->count - degree - 1; }
  // Whether this vector (degree 0 to 3) serves exactly n control points, as
  // every evaluation needs.
  bool Fits(int n) const {
    return degree >= 0 && degree <= 3 && n >= degree + 1 && this->count == n + degree + 1;
  }
  T StartParam() const { return this->items[degree]; }
  T EndParam() const { return this->items[this->count - degree - 1]; }

  std::int32_t degree = -1;
};

template <class T>
inline int BKnot<T>::FindSpan(T u) const {
  const T* k = this->items;
  const int last = this->count - degree - 2;
  // An empty span has no basis (its functions divide 0 by 0).
  if (u >= k[last + 1]) {
    int s = last;
    while (s > degree && !(k[s] < k[s + 1])) --s;
    return s;
  }
  if (u <= k[degree]) {
    int s = degree;
    while (s < last && !(k[s] < k[s + 1])) ++s;
    return s;
  }
  // k[lo] <= u < k[hi] holds throughout, so this ends for any knot values.
  // Written to compile without branches: a bisection step is a coin toss.
  int lo = degree, hi = last + 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const bool below = u < k[mid];
    hi = below ? mid : hi;
    lo = below ? lo : mid;
  }
  return lo;
}

template <class T>
inline void BKnot<T>::BasisFuns(T n[4], int i, const BKnot& knots, T u) {
  const int p = knots.degree;
  const T* k = knots.items;
  n[0] = 1;
  if (p <= 0) return;
  T left[4], right[4];
  left[1] = u - k[i];
  right[1] = k[i + 1] - u;
  n[0] = right[1] / (right[1] + left[1]);
  n[1] = left[1] / (right[1] + left[1]);
  const int top = p < 3 ? p : 3;
  for (int j = 2; j <= top; ++j) {
    left[j] = u - k[i + 1 - j];
    right[j] = k[i + j] - u;
    T saved = 0;
    for (int r = 0; r < j; ++r) {
      const T temp = n[r] / (right[r + 1] + left[j - r]);
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
}

template <class T>
template <int R>
inline void BKnot<T>::BasisDerivs(int i, int order, const BKnot& knots, BasisDerivTable<T, R>& out,
                                  T u) {
  const bool done = WithDegree(knots.degree, [&](auto degree) {
    BasisDerivsOf<decltype(degree)::value>(i, order, knots, out, u);
  });
  if (!done)
    for (auto& row : out.row)
      for (T& v : row.values) v = 0;
}

template <class T>
template <int P, int R>
inline void BKnot<T>::BasisDerivsOf(int i, int order, const BKnot& knots,
                                    BasisDerivTable<T, R>& out, T u) {
  constexpr int p = P;
  for (auto& row : out.row)
    for (T& v : row.values) v = 0;
  if (order > R - 1) order = R - 1;
  const T* k = knots.items;
  T ndu[4][4], left[4], right[4], a[2][4];
  ndu[0][0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - k[i + 1 - j];
    right[j] = k[i + j] - u;
    T saved = 0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const T temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) out.row[0].values[j] = ndu[j][p];
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1;
    for (int kk = 1; kk <= order; ++kk) {
      T d = 0;
      const int rk = r - kk, pk = p - kk;
      if (r >= kk) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][kk] = -a[s1][kk - 1] / ndu[pk + 1][r];
        d += a[s2][kk] * ndu[r][pk];
      }
      out.row[kk].values[r] = d;
      const int swap = s1;
      s1 = s2;
      s2 = swap;
    }
  }
  T f = p;
  for (int kk = 1; kk <= order; ++kk) {
    for (int j = 0; j <= p; ++j) out.row[kk].values[j] *= f;
    f *= p - kk;
  }
}

extern template class BKnot<double>;

// The shared knot vector {0, 0, 1, 1} of degree 1 that lines answer with.
const BKnot<double>& LineKnots();
// The same vector for the planar line, whose writable getter hands it out;
// no caller writes it.
BKnot<double>& SharedLineKnots();
