/*
 * Builds, rescales, copies, stores and queries knot vectors. The generators first size the array
 * for the degree and point count, then write the knots; Init lays them out as whole numbers and
 * leaves the mapping onto [0, 1] to SetRange. Degree and knot count must change together, since
 * the range ends are found by index from both. Clamped ends are recognised by exact equality of
 * knots, so code that writes end knots has to store identical values.
 */
#include "geom/BKnot.h"

#include <cmath>
#include <cstdint>

#include "base/DynamicString.h"
#include "base/SMBuff.h"
#include "system/LogFile.h"

template <class T>
void BKnot<T>::Clear() {
  this->count = 0;
  degree = 0;
}

template <class T>
DynamicArray<T>& BKnot<T>::Assign(const DynamicArray<T>& source) {
  // A knot vector passed as a plain array still brings its degree along; from a real plain array
  // the present degree is kept.
  if (auto* knots = dynamic_cast<const BKnot*>(&source)) return Assign(*knots);
  DynamicArray<T>::Assign(source);
  return *this;
}

template <class T>
BKnot<T>& BKnot<T>::Assign(const BKnot& source) {
  if (&source == this) return *this;
  std::int32_t d = source.degree;
  // The qualified call runs the base copy directly; a virtual call would come back to the override
  // above.
  DynamicArray<T>::Assign(static_cast<const DynamicArray<T>&>(source));
  degree = d;
  return *this;
}

template <class T>
bool BKnot<T>::Read(MemReader& reader) {
  std::int32_t d = 0;
  if (!reader.Read(&d, sizeof d)) return false;
  // Truncating remainder, as the files were written; in 64 bits so that no
  // stored value overflows. d <= -5 would stay negative: refused.
  std::int64_t kept = (std::int64_t{d} + 4) % 4;
  if (kept < 0) return false;
  std::int32_t old = degree;
  if (!DynamicArray<T>::Read(reader)) {
    // A failed read leaves the degree as it was before the call.
    degree = old;
    return false;
  }
  degree = static_cast<std::int32_t>(kept);
  return true;
}

template <class T>
bool BKnot<T>::Write(MemWriter& writer) const {
  if (!writer.Write(&degree, sizeof degree)) return false;
  DynamicArray<T>::Write(writer);
  return true;
}

template <class T>
void BKnot<T>::Init(int p, bool periodic, int n) {
  if (n < 0) n = 0;
  // Sizes in 64 bits: a count near the int limit must not wrap.
  const std::int64_t points = n;
  if (periodic) {
    if (p >= points - 2) p = static_cast<int>((points + 1) % 4);
  } else {
    // The remainder gives n - 1 for 1 to 4 points: cubic over 3 points becomes (3 + 3) % 4 = 2.
    if (p >= points) p = static_cast<int>((points + 3) % 4);
  }
  if (p < 0) p = 0;
  const std::int64_t wanted = points + p + 1;
  // Fresh storage of exactly len knots; a vector the count cannot hold stays
  // empty.
  if (this->capacity > 0) MemFree(this->items);
  this->items = nullptr;
  this->count = this->capacity = 0;
  if (wanted > INT32_MAX) return;
  const int len = static_cast<int>(wanted);
  if (!this->SetCount(len)) return;
  degree = p;
  T* k = this->items;
  // Both layouts put the range start 0 at k[p] and its end n - p at k[n]. Clamped with n = 5 and p
  // = 3 this writes 0 0 0 0 1 2 2 2 2, which SetRange turns into 0 0 0 0 0.5 1 1 1 1.
  if (periodic) {
    for (int i = 0; i < len; ++i) k[i] = T(i - p);
  } else {
    for (int i = 0; i <= p; ++i) k[i] = 0;
    for (int j = 1; j <= n - p - 1; ++j) k[p + j] = T(j);
    for (int i = len - 1 - p; i < len; ++i) k[i] = T(n - p);
  }
  SetRange(periodic, 0, 1);
}

template <class T>
void BKnot<T>::InitForCount(const DynamicArray<T>& params, int n, int requestedDegree,
                            bool periodic, bool startDerivative, bool endDerivative) {
  if (periodic) startDerivative = endDerivative = false;
  const int s = startDerivative ? 1 : 0, e = endDerivative ? 1 : 0;
  const int m = n + s + e;
  this->count = 0;
  degree = 0;
  if (m < 2) return;
  int p = m == 2 ? 1 : (m == 3 ? 2 : 3);
  // The request can only lower the degree, and a request below 2 is ignored.
  if (requestedDegree >= 2 && requestedDegree < p) p = requestedDegree;
  const int len = periodic ? m + 2 * p + 1 : m + p + 1;
  if (!this->SetCount(len)) return;
  degree = p;
  T* k = this->items;
  if (periodic) {
    for (int i = 0; i <= m; ++i) k[p + i] = params[i];
    // The period is taken as k[m + p] alone, so params[0] has to be 0. For m = 3, p = 2 and params
    // 0, 0.2, 0.6, 1 the knots become -0.8 -0.4 0 0.2 0.6 1 1.2 1.6.
    for (int i = 0; i < p; ++i) k[i] = k[m + i] - k[m + p];
    for (int i = 1; i <= p; ++i) k[m + p + i] = k[m + p] + k[p + i];
    return;
  }
  // The ends are fixed at 0 and 1, so clamped params are expected to span that range.
  for (int i = 0; i <= p; ++i) k[i] = 0;
  for (int i = len - 1 - p; i < len; ++i) k[i] = 1;
  // A start derivative lets the averages begin at params[0], an end derivative lets them reach the
  // last one; each adds one interior knot. Without them, n = 5, p = 3 and params 0, 0.2, 0.5, 0.8,
  // 1 give the single knot (0.2 + 0.5 + 0.8) / 3 = 0.5.
  for (int j = 1 - s; j <= n - 1 + e - p; ++j) {
    T sum = 0;
    for (int i = j; i < j + p; ++i) sum += params[i];
    k[j + p + s] = sum / p;
  }
}

template <class T>
void BKnot<T>::SetRange(bool periodic, T a, T b) {
  const int p = degree, len = this->count, e = len - p - 1;
  if (p < 0 || e < p) return;
  T* k = this->items;
  T u0 = k[p], u1 = k[e];
  // A range that already matches returns here, leaving the outer knots untouched too.
  if (u0 == a && u1 == b) return;
  T span = u1 - u0;
  // A vector without a range cannot be scaled; it keeps its knots rather than
  // turn them into NaN.
  if (span != 0 && std::isfinite(span)) {
    T s = (b - a) / span;
    T shift = u0 + (a - u0);
    for (int i = 0; i < len; ++i) k[i] = k[i] - u0;
    for (int i = 0; i < len; ++i) k[i] = k[i] * s;
    for (int i = 0; i < len; ++i) k[i] = k[i] + shift;
  }
  if (periodic) {
    // Each outer knot is set from the spacing at the opposite end, after scaling, so the inner
    // knots must be final by now. With p = 3 and range knots 0, 1/3, 2/3, 1, the first knot
    // becomes 0 - (1 - 0) = -1.
    for (int i = 0; i < p; ++i) k[i] = a - (k[e] - k[e - p + i]);
    for (int i = 0; i < p; ++i) k[e + 1 + i] = b + (k[p + 1 + i] - k[p]);
  } else {
    // Stores a and b exactly rather than as rounded by the scaling, so a repeated call with the
    // same range returns early.
    for (int i = 0; i <= p; ++i) k[i] = a;
    for (int i = len - 1 - p; i < len; ++i) k[i] = b;
  }
}

template <class T>
void BKnot<T>::SetBezier(int p, T a, T b) {
  if (p < 0) p = 0;
  degree = p;
  // Meant for an empty vector; starting from count 0 keeps a filled one from
  // being written past its storage.
  this->count = 0;
  this->GrowExact(2 * p + 2);
  for (int i = 0; i <= p; ++i) this->Add(a);
  for (int i = 0; i <= p; ++i) this->Add(b);
}

// Averages the p knots after knot i, with i first clamped to the existing points; the first and
// last points are handled apart.
template <class T>
T BKnot<T>::Greville(int i, bool periodic) const {
  const int p = degree, len = this->count;
  const T* k = this->items;
  const int n = len - p - 1;
  if (p < 0 || n < 1) return len > 0 ? k[0] : T(0);
  if (i < 0) i = 0;
  if (i > n - 1) i = n - 1;
  if (p == 0) {
    // Degree 0 has no knots to average: a point's own knot.
    if (!periodic && i == 0) return k[p];
    if (i == len - p - 2) return k[len - p - 1];
    return k[i];
  }
  if (periodic && i == 0) {
    // The first periodic average would lie at or before the range start, so the point one period
    // on is used. For knots -3 to 6 and p = 3, i becomes 3 and the result (1 + 2 + 3) / 3 = 2,
    // which is -1 plus the period 3.
    i = len - 2 * p - 1;
    if (i == 0) return k[p];
    if (i < 0 || i > n - 1) return k[p];
  } else if (!periodic && i == 0) {
    return k[p];
  }
  // The last point answers with the range end itself; on a periodic vector its average can lie
  // beyond that end.
  if (i == len - p - 2) return k[len - p - 1];
  T sum = 0;
  for (int j = i + 1; j <= i + p; ++j) sum += k[j];
  return sum / p;
}

template <class T>
KnotRun BKnot<T>::FindKnot(T x) const {
  const int len = this->count;
  const T* k = this->items;
  // The negated test also turns away NaN, which would otherwise steer the bisection at random.
  if (len <= 0 || !(x >= k[0] && x <= k[len - 1])) return {-1, 0};
  int lo = 0, hi = len - 1, hit = -1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (k[mid] == x) {
      hit = mid;
      break;
    }
    if (k[mid] < x)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (hit < 0) return {-1, 0};
  // Bisection may land anywhere in a run of equal knots, so it is widened both ways: x = 0 in 0 0
  // 0 0.5 1 1 1 gives {0, 3}.
  int first = hit, last = hit;
  while (first > 0 && k[first - 1] == x) --first;
  while (last < len - 1 && k[last + 1] == x) ++last;
  return {first, last - first + 1};
}

template <class T>
int BKnot<T>::Multiplicity(T x) const {
  return FindKnot(x).count;
}

template <class T>
bool BKnot<T>::IsPeriodic() const {
  const int p = degree, len = this->count;
  if (p < 0 || len < p + 1) return false;
  const T* k = this->items;
  // As the knots never decrease, equal first and last members of a group of p + 1 mean the whole
  // group is equal.
  return k[0] != k[p] || k[len - 1] != k[len - 1 - p];
}

template <class T>
void BKnot<T>::SpanParams(DynamicArray<T>& out, int perSpan, bool noEnd) const {
  out.Clear();
  const int p = degree, len = this->count;
  if (p < 0 || len < 2 * p + 2) return;
  const T* k = this->items;
  // Empty spans count too, so a repeated interior knot yields repeated parameters. Knots 0 0 0.5 1
  // 1 with p = 1 and perSpan = 2 give 0, 0.25, 0.5, 0.75 and the end 1.
  const int spans = len - 2 * p - 1;
  // A list longer than an int counts is refused (empty).
  const std::int64_t total = (perSpan > 0 ? std::int64_t{perSpan} * spans : 0) + 1;
  if (total > INT32_MAX) return;
  const int reserve = static_cast<int>(total);
  for (int i = p; i <= len - p - 2; ++i) {
    if (perSpan == 1) {
      out.Add(k[i], reserve);
    } else if (perSpan > 1) {
      const T step = (k[i + 1] - k[i]) / perSpan;
      for (int j = 0; j < perSpan; ++j) out.Add(step * j + k[i], reserve);
    }
  }
  if (!noEnd) out.Add(k[len - p - 1], reserve);
}

template <class T>
void BKnot<T>::GrowTo(BKnot& knots, int i, int extra) {
  if (i < knots.count) return;
  // Grows to at least i + 1, so slot i exists even when extra is 0 or negative; if growing fails
  // the count stays.
  if (i >= knots.capacity && !knots.GrowExact(i + (extra > 1 ? extra : 1))) return;
  knots.count = i + 1;
}

template <class T>
void BKnot<T>::ShiftPeriodic(BKnot& knots, int s) {
  const int p = knots.degree, n = knots.count;
  const int d = n - 2 * p - 1;
  if (s < 1 || p < 0 || d < 1) return;
  // The result needs its own buffer: wrapped entries read knots at lower indices, which writing in
  // place would already have replaced.
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
  SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
  DynamicArray<T>& out = hold.Get()->buffer;
  if (!out.SetCount(n)) return;
  const T* k = knots.items;
  const T period = k[n - 1 - p] - k[p];
  for (int i = 0; i < n; ++i) {
    // c counts from knot p + 1, q is the number of whole periods passed. For -1 0 1 2 3 4 with p =
    // 1 and s = 1, d and the period are 3; i = 5 gives c = 4, q = 1 and 3 + k[3] = 5.
    const int c = s + i - p - 1;
    const int q = c / d;
    if (q != 0)
      out[i] = q * period + k[p + 1 + c % d];
    else
      out[i] = k[i + s];
  }
  for (int i = 0; i < n; ++i) knots.items[i] = out[i];
}

template <class T>
void BKnot<T>::Dump(const char* name, const char* prefix) const {
  DynamicString<char> text;
  DumpText(text, *this);
  if (prefix != nullptr)
    AppendLogLine(name, "%s Deg%d, %s", prefix, degree, text.GetText());
  else
    AppendLogLine(name, "Deg%d, %s", degree, text.GetText());
  AppendLogLine(name, "Iso Raw: , %s", "");
}

template <class T>
void BKnot<T>::DumpText(DynamicString<char>& text, const BKnot& knots) {
  if (knots.count <= 0) return;
  text.AppendFormat(16, "[%d]", knots.count);
  // Room for any double with two decimals.
  for (const T& k : knots) text.AppendFormat(400, " %.2f", static_cast<double>(k));
}

template <class T>
std::int32_t BKnot<T>::LogClosedFlag() const {
  const int p = degree, n = this->count;
  // IsPeriodic answers false for such a vector, so the two do not mirror each other here.
  if (p < 0 || n < p + 1) return 1;
  const T* k = this->items;
  return k[0] == k[p] && k[n - p - 1] == k[n - 1] ? 0 : 1;
}

template <class T>
bool BKnot<T>::ListMissingKnots(const BKnot& k, DynamicArray<T>& list, const BKnot& m) {
  const int mc = m.GetCount();
  // One reservation for the longest list.
  list.Clear();
  list.SetCount(mc);
  list.Clear();
  int t = 0;
  for (const T& s : k) {
    // Walks both sorted vectors together. Each knot of k uses up one equal knot of m, and the
    // smaller ones passed on the way are listed: k = 0 0 1 1 against m = 0 0 0.5 1 1 lists 0.5.
    // Knots of m beyond the last of k are not reached, hence the need for shared ends.
    if (t < mc && m[t] != s && m[t] < s)
      while (t < mc && m[t] < s) list.Add(m[t++]);
    ++t;
  }
  return list.GetCount() > 0;
}

template class BKnot<double>;

// Built once on first use, which the language makes safe across threads. Callers all get the same
// object, so a write through the reference would change the knots of every line.
BKnot<double>& SharedLineKnots() {
  // Not const, so that the planar line's writable getter is well defined.
  static BKnot<double> knots = [] {
    BKnot<double> k;
    k.Init(1, false, 2);
    return k;
  }();
  return knots;
}

const BKnot<double>& LineKnots() {
  return SharedLineKnots();
}
