/*
 * Implements the operations that the segment kinds share, working through their virtual interface
 * and their knots. SubSegment cuts a piece out of a refined clone, and the lazy range tree is kept
 * until ReleaseTree parks its storage for the next build. The tangent and perpendicular searches
 * run one bracketed minimisation per Greville interval and collect the hits. DrawStyled walks the
 * same intervals in screen space, and HashCoord folds single coordinates into a running hash.
 */
#include "geom/Seg3.h"

#include <bit>
#include <cmath>
#include <limits>

#include "base/SMBuff.h"
#include "geom/BSeg3.h"
#include "geom/GeomConst.h"
#include "geom/IterBracket.h"
#include "geom/IterVal.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/ParamRange.h"
#include "geom/ViewAxis.h"

template <class T>
Seg3<T>* Seg3<T>::NewOfKind(int kind) {
  switch (kind) {
    case 0:
      return new LSeg3<T>();
    case 1:
      return new BSeg3<T>();
    case 2:
      return new NSeg3<T>();
    default:
      return nullptr;
  }
}

template <class T>
Seg3<T>* Seg3<T>::CopyAsKind(const Seg3& src, const int& kind, const int& reverse) {
  // Conversion goes upward only: a line holds nothing but two ends.
  if (kind == 0 && !src.IsLine()) return nullptr;
  Seg3* seg = NewOfKind(kind);
  if (seg == nullptr) return nullptr;
  seg->Assign(src, false);
  // Reversal comes after Assign because it works on the points already filled in.
  if (reverse == 1) seg->Reverse();
  return seg;
}

// Works on a clone, so this segment stays unchanged. Knots are inserted until t0 and t1 each have
// multiplicity degree + 1; the control points between the two runs then form the piece by
// themselves. The caller owns the result.
template <class T>
Seg3<T>* Seg3<T>::SubSegment(const std::int32_t* a, const std::int32_t* b, T t0, T t1,
                             T tol) const {
  const T start = this->StartParam(), end = this->EndParam();
  if (t0 < start) t0 = start;
  if (t1 > end) t1 = end;
  auto setEnd = [](PRef<T>* ref, const std::int32_t* ids) {
    if (ref == nullptr) return;
    // An end tied to a model point is freed first, since a cut generally lies elsewhere; it stays
    // free when no ids are given.
    if (ref->index >= 0) {
      ref->kind = -1;
      ref->index = -1;
    }
    if (ids != nullptr) {
      ref->kind = ids[0];
      ref->index = ids[1];
    }
  };
  // Exact comparison works here because the clamping above assigned these very values. The ends of
  // the clone keep their model points unless the caller names others.
  if (t0 == start && t1 == end) {
    Seg3* whole = Clone();
    if (whole == nullptr) return nullptr;
    if (a != nullptr) setEnd(whole->GetPointRef(0), a);
    if (b != nullptr) setEnd(whole->GetPointRef(whole->GetPointCount() - 1), b);
    return whole;
  }
  // Written as a negation so that a NaN parameter is rejected as well.
  if (!(t0 < t1)) return nullptr;
  Vec3<T> c0, c1;
  PointAt(c0, t0);
  PointAt(c1, t1);
  if (std::fabs(c0.x - c1.x) < tol && std::fabs(c0.y - c1.y) < tol && std::fabs(c0.z - c1.z) < tol)
    return nullptr;

  const BKnot<T>* knots = this->GetKnots();
  if (knots == nullptr) return nullptr;
  const int p = knots->degree;
  Seg3* refined = Clone();
  if (refined == nullptr) return nullptr;
  {
    static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
    SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
    DynamicArray<T>& list = hold.Get()->buffer;
    // For degree 3, a t0 between knots gets 4 copies, one on a simple knot gets 3, and one at a
    // clamped end with multiplicity 4 gets none.
    for (int i = p + 1 - knots->Multiplicity(t0); i > 0; --i) list.Add(t0);
    for (int i = p + 1 - knots->Multiplicity(t1); i > 0; --i) list.Add(t1);
    refined->InsertKnots(list);
  }
  if (this->IsPeriodic()) {
    // Start the refined copy at its first full run, so that the piece is one
    // clamped stretch of it.
    const BKnot<T>* rk = refined->GetKnots();
    int run = -1;
    for (int i = 0; rk != nullptr && i + p < rk->GetCount(); ++i) {
      // Knots ascend, so equality across p places means p + 1 equal knots, the full run made by
      // the insertion above.
      if ((*rk)[i] == (*rk)[i + p]) {
        run = i;
        break;
      }
    }
    if (run >= 1) refined->ShiftStart(run);
  }

  Seg3* piece = nullptr;
  const BKnot<T>* rk = refined->GetKnots();
  const int intervals = refined->GrevilleIntervalCount();
  // Measures the control polygon of the whole refined copy, not just of the piece; a curve
  // collapsed to less than 1e-10 yields nothing.
  T polygon = 0;
  for (int i = 0; i < intervals && i + 1 < refined->GetPointCount(); ++i) {
    Vec3<T> q0, q1;
    refined->GetControlPoint(q0, i);
    refined->GetControlPoint(q1, i + 1);
    polygon += ::Length(q1 - q0);
  }
  KnotRun r0 = rk != nullptr ? rk->FindKnot(t0) : KnotRun{-1, 0};
  KnotRun r1 = rk != nullptr ? rk->FindKnot(t1) : KnotRun{-1, 0};
  // Skips surplus knots so that the piece starts with exactly p + 1 equal ones: for degree 3, a
  // run of 5 starting at 2 is entered at 3.
  if (r0.count > p + 1) r0.first += r0.count - p - 1;
  // The distance between the runs is the number of control points. For a cubic with runs starting
  // at 4 and 8, n is 4 and the piece takes the p + n + 1 = 8 knots from 4 to 11.
  const int n = r1.first - r0.first;
  const bool fits = r0.first >= 0 && r1.first >= 0 && n >= 1 &&
                    r0.first + n + p + 1 <= rk->GetCount() &&
                    r0.first + n <= refined->GetPointCount();
  if (intervals > 0 && polygon >= 1e-10 && fits) {
    piece = refined->NewEmpty();
    piece->CopyHeader(*refined);
    if (BKnot<T>* pk = piece->GetKnotsRef()) {
      pk->Clear();
      for (int i = 0; i < p + n + 1; ++i) pk->Add((*rk)[r0.first + i]);
      pk->degree = p;
    }
    piece->CopyPoints(*refined, KnotRun{r0.first, n});
    const int last = piece->GetPointCount() - 1;
    PRef<T>* first = piece->GetPointRef(0);
    setEnd(first, a);
    // setEnd has just dropped the ids of this reference. Where the piece begins at the open end of
    // the original, no cut was made, so the refined copy's end reference is put back.
    if (a == nullptr && first != nullptr && t0 == refined->StartParam() && refined->IsOpen())
      first->CopyFrom(*refined->GetPoint(0));
    PRef<T>* lastRef = piece->GetPointRef(last);
    setEnd(lastRef, b);
    if (b == nullptr && lastRef != nullptr && t1 == refined->EndParam() && refined->IsOpen())
      lastRef->CopyFrom(*refined->GetPoint(refined->GetPointCount() - 1));
    piece->UpdateBounds();
  }
  // Deleted last, because rk points into its knots and the end references are copied from it.
  delete refined;
  return piece;
}

template <class T>
bool Seg3<T>::EndPointIdAt(const Vec3<T>& p, T tol, std::int32_t id[2]) const {
  if (!this->IsOpen()) return false;
  const int n = this->GetPointCount();
  for (int i : {0, n - 1}) {
    const PRef<T>* ref = this->GetPoint(i);
    if (ref == nullptr) continue;
    const Vec3<T> q = ref->Pos();
    if (std::fabs(q.x - p.x) < tol && std::fabs(q.y - p.y) < tol && std::fabs(q.z - p.z) < tol) {
      id[0] = ref->kind;
      id[1] = ref->index;
      return true;
    }
  }
  return false;
}

template <class T>
SegBB<T>* Seg3<T>::GetSegBB() const {
  if (this->IsLine()) return nullptr;
  if (SegBB<T>* built = tree.Get()) return built;
  // Held once more while building.
  SSlave<SegBB<T>> hold(tree);
  SegBB<T>* bb = SegBB<T>::Build(*this, spareTree);
  // The new tree has taken over this storage; a pointer left here would let ReleaseTree or the
  // destructor delete it while in use.
  spareTree = nullptr;
  tree.Set(bb);
  return bb;
}

template <class T>
void Seg3<T>::Reset() {
  Id = -1;
  box.Invalidate();
  bubble.kind = -1;
  ReleaseTree();
}

namespace {

template <class T, int N>
void NormaliseRows(SegDerivs<T, N>& d) {
  // Row 0 is the point itself and is left alone. A zero derivative stays zero instead of being
  // divided by its length.
  for (int r = 1; r < N; ++r) {
    T l = Length(d.row[r]);
    d.row[r] = l > 0 ? d.row[r] / l : Vec3<T>{0, 0, 0};
  }
}

}  // namespace

template <class T>
void Seg3<T>::UnitDerivs2At(Derivs2& out, T t) const {
  Derivs2At(out, t);
  NormaliseRows(out);
}

template <class T>
void Seg3<T>::UnitDerivs3At(Derivs3& out, T t) const {
  Derivs3At(out, t);
  NormaliseRows(out);
}

template <class T>
bool Seg3<T>::IsSame(const Seg3& other) const {
  return other.GetKind() == this->GetKind() && other.IsPeriodic() == this->IsPeriodic();
}

template <class T>
int Seg3<T>::GrevilleIntervalCount() const {
  return this->GrevilleIntervals();
}

template <class T>
int Seg3<T>::CountSpanStarts(bool closed) const {
  // A periodic segment repeats its first degree points at the end: 7 points of degree 3 give 4
  // starts. Otherwise 5 points give 4 starts, or 5 when closed.
  if (this->IsPeriodic()) return this->GetPointCount() - this->GetDegree();
  return this->GetPointCount() - (closed ? 0 : 1);
}

// --- tangent and perpendicular searches through the iteration engine

namespace {

// Five stack samples of criterion C on [t0, t1]; accepted below the single-
// precision 1e-5. Only point and param are written.
template <class T, class C>
bool AngleSearch(const Seg3<T>& seg, CurFootPnt<T, Vec3<T>>& out, T t0, T t1, const C& proto) {
  C c0 = proto, c1 = proto, c2 = proto, c3 = proto, c4 = proto;
  C* s[5] = {&c0, &c1, &c2, &c3, &c4};
  // The negated test also turns away a NaN value. On failure out is left untouched, which
  // SearchIntervals relies on to tell a miss from a hit.
  if (!IterBracketMin(s, t0, t1) || !(c2.value < kSearchAccept)) return false;
  seg.PointAt(out.point, c2.t);
  out.param = c2.t;
  return true;
}

}  // namespace

template <class T>
bool Seg3<T>::TangentSearch(Foot& out, const Vec3<T>& p, T t0, T t1) const {
  return AngleSearch(*this, out, t0, t1, IterSegTan<T>(this, p));
}

template <class T>
bool Seg3<T>::TangentSearchView(Foot& out, const Vec3<T>& p, int view, T t0, T t1) const {
  // Checked first because view indexes ViewAxisPair below.
  if (!IsAxisView(view)) return false;
  return AngleSearch(*this, out, t0, t1,
                     IterSegTanAxis<T>(this, p, ViewAxisPair[view][0], ViewAxisPair[view][1]));
}

template <class T>
bool Seg3<T>::PerpendicularSearch(Foot& out, const Vec3<T>& p, T t0, T t1) const {
  return AngleSearch(*this, out, t0, t1, IterSegPerp<T>(this, p));
}

template <class T>
bool Seg3<T>::PerpendicularSearchView(Foot& out, const Vec3<T>& p, int view, T t0, T t1) const {
  if (!IsAxisView(view)) return false;
  return AngleSearch(*this, out, t0, t1,
                     IterSegPerpAxis<T>(this, p, ViewAxisPair[view][0], ViewAxisPair[view][1]));
}

template <class T>
bool Seg3<T>::SearchIntervals(FootList& list, const Vec3<T>& p, int view, bool tangents) const {
  const int n = GrevilleIntervalCount();
  const BKnot<T>* knots = this->GetKnots();
  const bool periodic = this->IsPeriodic();
  // Views above 5, taken as unsigned (so also negative ones), are spatial.
  const bool space = static_cast<unsigned>(view) > 5;
  for (int i = 0; knots != nullptr && i < n; ++i) {
    // A new record for each interval, so that a hit from the previous one cannot pass the kUnset
    // test below.
    Foot rec = Foot::Fresh();
    rec.point = {0, 0, 0};
    const T t0 = knots->Greville(i, periodic), t1 = knots->Greville(i + 1, periodic);
    if (tangents) {
      if (space)
        TangentSearch(rec, p, t0, t1);
      else
        TangentSearchView(rec, p, view, t0, t1);
    } else {
      if (space)
        PerpendicularSearch(rec, p, t0, t1);
      else
        PerpendicularSearchView(rec, p, view, t0, t1);
    }
    if (rec.param != kUnset) list.Add(rec, n);
  }
  return list.GetCount() > 0;
}

template <class T>
bool Seg3<T>::TangentsFrom(FootList& list, const Vec3<T>& p, int view) const {
  return SearchIntervals(list, p, view, true);
}

template <class T>
bool Seg3<T>::PerpendicularsFrom(FootList& list, const Vec3<T>& p, int view) const {
  return SearchIntervals(list, p, view, false);
}

template <class T>
Seg3<T>* MakeSegFromPoints(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& knots, int id,
                           const int* flags) {
  const int n = refs.GetCount();
  if (n < 2) return nullptr;
  bool weighted = false;
  for (int i = 0; i < n && !weighted; ++i) weighted = refs[i].w != 1;
  // Two points make a BSeg3 even when a weight differs from 1. The comparison with 1 is exact, so
  // a weight that is off by rounding already selects the rational kind.
  if (n > 2 && weighted) return new NSeg3<T>(refs, knots, id, flags != nullptr ? *flags : 0);
  return new BSeg3<T>(refs, knots, id, flags);
}

// --- styled drawing

template <class T>
void Seg3<T>::DrawStyled(Vpt<T>& vpt, unsigned dash, int style, int colour, const T*,
                         const CSys<T>* frame) const {
  if (dash == 0) return;
  const T step = static_cast<T>(dash);
  const int marker = style >= 1 && style <= 5 ? style - 1 : 0;
  auto screen = [&](const Vec3<T>& p) {
    return vpt.WorldToScreen(frame != nullptr ? frame->ToGlobal(p) : p);
  };
  if (this->GetPointCount() == 2) {
    const PRef<T>* r0 = this->GetPoint(0);
    const PRef<T>* r1 = this->GetPoint(1);
    if (r0 == nullptr || r1 == nullptr) return;
    const Vec2<T> s0 = screen(r0->Pos()), s1 = screen(r1->Pos());
    const Vec2<T> d = s1 - s0;
    const Box2<T> view = vpt.GetScreenBox();
    // Tested in double before any conversion: far or undefined points draw
    // nothing.
    const T pieces = ::Length(d) / step;
    if (!(pieces <= view.max.x - view.min.x)) return;
    // A screen wider than an int counts: more pieces than that are not
    // drawn, and their number would not convert.
    if (!(pieces < T(std::numeric_limits<int>::max()))) return;
    const int count = pieces >= 1 ? static_cast<int>(pieces) : 1;
    const T part = T(1) / count;
    if (style == 0) {
      // Draws the odd pieces and leaves the even ones as gaps. A 50 pixel line with dash 10 has 5
      // pieces, of which 1, 3 and 5 are drawn, so it starts and ends with a dash.
      for (int i = 1; i <= count; i += 2)
        vpt.DrawLine2D(s0 + d * ((i - 1) * part), s0 + d * (i * part), colour);
    } else {
      for (int i = 0; i <= count; ++i) vpt.DrawPoint2D(s0 + d * (i * part), marker, colour);
    }
    return;
  }
  const BKnot<T>* k = this->GetKnots();
  if (k == nullptr) return;
  const bool periodic = this->IsPeriodic();
  const int p = k->degree, len = k->GetCount();
  // One more than the number of Greville intervals to walk. A cubic with 11 knots gives 7, so 6
  // intervals; a periodic one gives 5, so 4 intervals, the last closing the loop.
  const int n = periodic ? len - 2 * p : len - p - 1;
  if (n < 2) return;
  const T start = this->StartParam(), end = this->EndParam(), span = end - start;
  auto inRange = [&](T t) { return ParamInRange(t, start, end, periodic); };
  auto curve = [&](T t) {
    Vec3<T> q{0, 0, 0};
    PointAt(q, inRange(t));
    return screen(q);
  };
  bool toggle = false;
  Vec2<T> previous{0, 0};
  for (int g = 1; g < n; ++g) {
    const T ta = inRange(k->Greville(g - 1, periodic)), tb = inRange(k->Greville(g, periodic));
    // An interval across the seam of a periodic segment has tb below ta. On the range [0, 10], ta
    // = 9 and tb = 1 give a length of 2, and curve takes parameters past the end back into the
    // range.
    const T f = tb > ta ? tb - ta : (span - ta) + tb;
    const T samples = ::Length(curve(tb) - curve(ta)) / step;
    // Bounds the work per interval and keeps the conversion to int in range; a NaN sample count
    // fails the test too.
    if (samples <= 9999) {
      // The count comes from the chord, not the arc: 35 pixels with dash 10 give 3 steps. At least
      // 2 steps put a sample in the middle, where a short chord may hide a bulge.
      const int h = samples >= 2 ? static_cast<int>(samples) : 2;
      for (int i = 0; i <= h; ++i) {
        const Vec2<T> at = curve(ta + i * f / h);
        // Samples work in pairs: the first is remembered, the second draws the dash. With h = 3,
        // samples 0 and 1 make a dash, 1 to 2 is a gap, and 2 and 3 make the next dash.
        if (style == 0) {
          if (toggle)
            vpt.DrawLine2D(previous, at, colour);
          else
            previous = at;
          toggle = !toggle;
        } else {
          vpt.DrawPoint2D(at, marker, colour);
        }
      }
    }
    // Keeps dashes and gaps alternating across intervals, skipped or not.
    toggle = !toggle;
  }
}

template class Seg3<double>;
template Seg3<double>* MakeSegFromPoints(const ObjectArray<PntPw4<double>>&, const BKnot<double>&,
                                         int, const int*);

void HashCoord(std::uint32_t& h, double v) {
  // Values beyond the float range become infinities explicitly: the plain
  // conversion of such a double is undefined.
  const double big = std::numeric_limits<float>::max();
  float f;
  if (v > big)
    f = std::numeric_limits<float>::infinity();
  else if (v < -big)
    f = -std::numeric_limits<float>::infinity();
  else
    f = static_cast<float>(v);
  // The mix sees the bit pattern, so 0.0 and -0.0 enter it as different values, while doubles that
  // round to the same float hash alike.
  std::uint32_t k = std::bit_cast<std::uint32_t>(f);
  k += ~(k << 15);
  k ^= k >> 10;
  k += k << 3;
  k ^= k >> 6;
  k += ~(k << 11);
  k ^= k >> 16;
  // The rotation makes the order of coordinates count: starting from h = 0, mixed values 1 then 2
  // give 4, while 2 then 1 give 5.
  h = std::rotl(h, 1) + k;
}
