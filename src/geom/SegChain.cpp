/*
 * Numbers the points of curve segments, cuts, trims, extends and merges segments, and measures
 * single curves and whole chains. Two segments share a point when their references carry the same
 * ids, so linking copies ids and position from one end to the other and leaves each weight alone.
 * Linking and numbering depend on each other's order: a number has to exist on one side before it
 * can be passed on, and the wrapped points of a periodic segment are copied again after their
 * originals change. Cutting and merging leave the source segments as they are and hand new ones to
 * an output container; a segment the container refuses is deleted on the spot.
 */
#include "geom/SegChain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/SMBuff.h"
#include "geom/LSeg3.h"
#include "geom/ParamRange.h"
#include "geom/Solvers.h"
#include "geom/VecAngle.h"

namespace {

// The flag of a model point; indices the table does not hold are unflagged.
template <class F>
bool Flagged(const DynamicArray<F>& flags, int index, F mask) {
  // The bounds are tested before the array is read, so an unnumbered point (index -1) counts as
  // unflagged.
  return index >= 0 && index < flags.GetCount() && (flags[index] & mask) != 0;
}

// Sets bit for a model point and leaves its other bits alone; an index outside the table is
// ignored, so callers can pass unnumbered points.
void SetFlag(DynamicArray<std::int32_t>& flags, int index, std::int32_t bit) {
  if (index >= 0 && index < flags.GetCount()) flags[index] |= bit;
}

// Two unnumbered points do not match here, even with equal fields: without an index there is
// nothing to show that they are one point.
template <class T>
bool SamePoint(const PRef<T>& a, const PRef<T>& b) {
  return a.index >= 0 && a.kind == b.kind && a.index == b.index;
}

// Stricter than SamePoint in also comparing the uv fields, but looser on numbering: two references
// with the same negative index do match.
template <class T>
bool SameIds(const PRef<T>& a, const PRef<T>& b) {
  return a.kind == b.kind && a.index == b.index && a.uvFirst == b.uvFirst && a.uvCount == b.uvCount;
}

template <class T>
PRef<T>* FirstRef(Seg3<T>& s) {
  return s.GetPointRef(0);
}

template <class T>
PRef<T>* LastRef(Seg3<T>& s) {
  return s.GetPointRef(s.GetPointCount() - 1);
}

// Wrapped points i + n of a periodic segment copy their originals i.
template <class T>
void CopyWrapped(Seg3<T>& s) {
  // With degree 3 and 7 points, n is 4 and points 4, 5, 6 copy 0, 1, 2. The ascending order
  // matters when n is below the degree: with 5 points n is 2, and point 4 copies point 2, which
  // has by then been filled from point 0.
  const int p = s.GetDegree(), n = s.GetPointCount() - p;
  for (int i = 0; i < p && n > 0; ++i) {
    PRef<T>* w = s.GetPointRef(n + i);
    const PRef<T>* o = s.GetPoint(i);
    if (w != nullptr && o != nullptr) w->CopyFrom(*o);
  }
}

// to becomes the model point of from, at its position; to keeps its own
// weight, which shapes its segment (an arc's kept piece has end weights
// other than 1) and is not the point's to share.
template <class T>
void TakePoint(PRef<T>& to, const PRef<T>& from) {
  to.CopyIds(from);
  to.SetPos(from.Pos());
}

// A reference numbered with an index of its own: the joint of two pieces.
template <class T>
void NumberJoint(PRef<T>* a, PRef<T>* b, NewPntCnt& counter) {
  // One number is taken for both references, and it replaces any index and kind they had.
  // Positions are not touched, so the two ends must already coincide.
  const std::int32_t index = counter.Take();
  for (PRef<T>* r : {a, b}) {
    if (r == nullptr) continue;
    r->index = index;
    r->kind = 3;
  }
}

}  // namespace

// --- single segments

template <class T>
void Seg3<T>::NumberFreePoints(NewPntCnt& counter) {
  // Visits the distinct points alone. Numbering the wrapped ones too would give one point two
  // numbers; they receive theirs from the copy at the end.
  const int n = this->GetUniquePointCount();
  for (int i = 0; i < n; ++i) {
    PRef<T>* ref = this->GetPointRef(i);
    if (ref != nullptr && ref->index == -1) NumberRef(*ref, counter);
  }
  if (this->IsPeriodic() && this->GetDegree() > 0) CopyWrapped(*this);
}

// The number of points this segment adds to a loop or chain. The end point is left out unless last
// is set, because the next segment brings it as its start: 4 points count as 3. A periodic segment
// leaves out its wrapped points instead, whatever last says.
template <class T>
int Seg3<T>::LoopPointCount(bool last) const {
  if (this->IsPeriodic()) return this->GetPointCount() - this->GetDegree();
  return this->GetPointCount() - (last ? 0 : 1);
}

// Makes the end of a and the start of b one model point and tells whether anything was written.
// The end of a wins when it has a number, else the start of b gives its own; with neither numbered
// nothing happens, so number one side first. Passing one open segment twice ties its end to its
// own start.
template <class T>
bool Seg3<T>::LinkEnds(Seg3& a, Seg3& b) {
  if (&a == &b && a.IsPeriodic()) {
    CopyWrapped(a);
    return true;
  }
  PRef<T>* e = LastRef(a);
  PRef<T>* s = FirstRef(b);
  if (e == nullptr || s == nullptr) return false;
  if (e->index < 0) {
    if (s->index < 0) return false;
    TakePoint(*e, *s);
    return true;
  }
  // Ends that already share a number are left alone; their positions are not compared.
  if (SamePoint(*e, *s)) return false;
  TakePoint(*s, *e);
  return true;
}

// Moves the points in place and returns this for chaining. Wrapped points are converted like the
// rest, so they stay equal to their originals, and the bounds are renewed once all points have
// moved.
template <class T>
Seg3<T>* Seg3<T>::ToLocal(const CSys<T>& frame, bool flatten) {
  for (int i = 0; i < this->GetPointCount(); ++i) {
    PRef<T>* ref = this->GetPointRef(i);
    if (ref == nullptr) continue;
    Vec3<T> p = frame.ToLocal(ref->Pos());
    if (flatten) p.z = 0;
    ref->SetPos(p);
  }
  UpdateBounds();
  return this;
}

template <class T>
Seg3<T>* Seg3<T>::Transform(const CSys<T>& frame) {
  for (int i = 0; i < this->GetPointCount(); ++i) {
    PRef<T>* ref = this->GetPointRef(i);
    if (ref != nullptr) ref->SetPos(frame.ToGlobal(ref->Pos()));
  }
  UpdateBounds();
  return this;
}

// The opposite direction of ToLocal, also in place; a z dropped there by flatten does not come
// back.
template <class T>
T Seg3<T>::GrevilleParam(int i) const {
  // Two control points mean a line over [0, 1], answered without looking at knots.
  if (this->GetPointCount() == 2) return i == 0 ? T(0) : T(1);
  const BKnot<T>* k = this->GetKnots();
  if (k == nullptr) return 0;
  const bool periodic = k->IsPeriodic();
  // On a periodic curve the knot average can fall outside the parameter range, hence the final
  // step into it.
  return ParamInRange(k->Greville(i, periodic), this->StartParam(), this->EndParam(), periodic);
}

// The i-th basis function of the knots at x, by the Cox-de Boor recurrence. Its support is half
// open, so x at the last knot of the support gives 0. An index whose support runs past the knots
// and a degree above 3, the most n has room for, also give 0.
template <class T>
T BKnot<T>::BasisValue(int i, const BKnot& knots, T x) {
  const int p = knots.degree;
  if (p < 0 || p > 3 || i < 0 || i + p + 1 >= knots.count) return 0;
  const T* k = knots.items + i;
  if (x < k[0] || x >= k[p + 1]) return 0;
  T n[4];
  // Degree 0: at most one interval holds x, and an interval between equal knots holds none. For
  // knots 0, 1, 2, 3, degree 2 and x = 1.5 this gives 0, 1, 0; the rounds below turn it into 0.5,
  // 0.5 and then 0.75.
  for (int j = 0; j <= p; ++j) n[j] = k[j] <= x && x < k[j + 1] ? T(1) : T(0);
  for (int r = 1; r <= p; ++r) {
    for (int j = 0; j + r <= p; ++j) {
      // Repeated knots make a width zero; that term counts as 0 instead of dividing by it.
      const T dl = k[j + r] - k[j], dr = k[j + r + 1] - k[j + 1];
      const T left = dl == 0 ? T(0) : (x - k[j]) / dl * n[j];
      const T right = dr == 0 ? T(0) : (k[j + r + 1] - x) / dr * n[j + 1];
      // Overwriting in place works because j ascends: n[j + 1] still holds the lower degree when
      // n[j] needs it.
      n[j] = left + right;
    }
  }
  return n[0];
}

// The largest angle between successive legs of the control polygon; 0 for fewer than two points or
// a single leg.
template <class T>
T Seg3<T>::MaxPolygonTurn() const {
  const bool periodic = this->IsPeriodic();
  const int n = periodic ? this->GetUniquePointCount() : this->GetPointCount();
  if (n < 2) return 0;
  // A periodic polygon closes with the leg from its last distinct point
  // back to the first.
  const int legs = periodic ? n : n - 1;
  Vec3<T> first{0, 0, 0}, prev{0, 0, 0};
  bool any = false;
  T worst = 0;
  for (int i = 0; i < legs; ++i) {
    Vec3<T> a{0, 0, 0}, b{0, 0, 0};
    GetControlPoint(a, i);
    GetControlPoint(b, (i + 1) % n);
    const Vec3<T> leg = b - a;
    // Coincident points make a leg without direction. It is skipped and prev kept, so the turn is
    // measured between the real legs on either side.
    if (Length2(leg) == 0) continue;
    if (any) worst = std::max(worst, VecAngle(prev, leg));
    else first = leg;
    prev = leg;
    any = true;
  }
  // The turn at the first point is still open after the loop. For a periodic square the loop sees
  // three corners and this line the fourth.
  if (periodic && any) worst = std::max(worst, VecAngle(prev, first));
  return worst;
}

// The parameter at which control point i has its largest basis value, found by sampling five
// points and narrowing the interval around the best. Unlike GrevilleParam it looks at the function
// itself, and it falls back to that average when the knot count does not fit the points.
template <class T>
T Seg3<T>::PeakParam(int i) const {
  const int count = this->GetPointCount();
  if (count == 2) return i == 0 ? T(0) : T(1);
  const BKnot<T>* k = this->GetKnots();
  if (k == nullptr || count < 1) return 0;
  const int p = k->degree, len = k->GetCount();
  if (p < 1 || len != count + p + 1) return GrevilleParam(i);
  i = std::clamp(i, 0, count - 1);
  const bool periodic = k->IsPeriodic();
  // The first and last functions of an open curve peak at its ends. The last one has to be
  // answered here, since BasisValue gives 0 at the final knot.
  if (!periodic && i == 0) return (*k)[p];
  if (!periodic && i == len - p - 2) return (*k)[len - 1 - p];
  T s[5], v[5];
  // The arguments are taken by value on purpose: the loop below passes elements of s and v, which
  // this overwrites. The end values are handed in, so a round costs three evaluations.
  auto fill = [&](T c, T b, T vc, T vb) {
    const T d = (b - c) / 4;
    s[0] = c;
    s[4] = b;
    v[0] = vc;
    v[4] = vb;
    for (int j = 1; j < 4; ++j) {
      s[j] = c + j * d;
      v[j] = BKnot<T>::BasisValue(i, *k, s[j]);
    }
    return d;
  };
  // The first sample of greatest value; a later one wins only when larger.
  auto best = [&] {
    int b = 0;
    for (int j = 1; j < 5; ++j)
      if (v[j] > v[b]) b = j;
    return b;
  };
  // The peak lies between the second and the last but one knot of the support. For uniform cubic
  // knots 0 to 4 that is [1, 3]: the samples are 1, 1.5, 2, 2.5, 3, the best is 2, and the next
  // interval is [1.5, 2.5]. At degree 1 both bounds are the same knot and no round runs.
  const T c0 = (*k)[i + 1], b0 = (*k)[i + p];
  T d = fill(c0, b0, BKnot<T>::BasisValue(i, *k, c0), BKnot<T>::BasisValue(i, *k, b0));
  int at = best();
  // The interval kept around each best sample, as sample indices.
  static constexpr int kKeep[5][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 4}};
  // Each round keeps a quarter or a half of the interval, and the limit of 65 bounds the work
  // should the width not reach zero.
  for (int round = 0; round < 65 && d > 0; ++round) {
    const int lo = kKeep[at][0], hi = kKeep[at][1];
    if (!(s[hi] - s[lo] > 0)) break;
    d = fill(s[lo], s[hi], v[lo], v[hi]);
    at = best();
  }
  return ParamInRange(s[at], this->StartParam(), this->EndParam(), periodic);
}

// Cuts the curve at params, expected in ascending order, and appends the pieces to out in curve
// order. Returns the index of the first piece and the number added. Without parameters the result
// is one clone.
template <class T>
Interval Seg3<T>::SplitAtParams(Container<Seg3>& out, NewPntCnt& counter,
                                const DynamicArray<T>& params, int step) const {
  const int first = out.GetCount();
  if (params.GetCount() == 0) {
    Seg3* c = Clone();
    if (c == nullptr) return {first, 0};
    // As in the cut pieces: a new point's number (kind 3) is no model point.
    for (int i = 0; i < c->GetPointCount(); ++i) {
      PRef<T>* r = c->GetPointRef(i);
      if (r != nullptr && r->index >= 0 && r->kind == -1) r->kind = 0;
    }
    if (!out.Add(c, step)) {
      delete c;
      return {first, 0};
    }
    return {first, 1};
  }

  if (this->GetPointCount() == 2) {
    const PRef<T>* a = this->GetPoint(0);
    const PRef<T>* b = this->GetPoint(1);
    if (a == nullptr || b == nullptr) return {first, 0};
    // A line is cut by joining successive points: n parameters give n + 1 lines. The outer ends
    // keep the ids of the original; the cut points are numbered as joints further down.
    PntPos<T> prev;
    prev.CopyFrom(*a);
    for (int i = 0; i <= params.GetCount(); ++i) {
      PntPos<T> next;
      if (i < params.GetCount()) {
        Vec3<T> q{0, 0, 0};
        PointAt(q, params[i]);
        next.SetFree(q);
      } else {
        next.CopyFrom(*b);
      }
      auto* line = new LSeg3<T>();
      line->InitLine(prev, next);
      line->tag1 = tag1;
      if (!out.Add(line, step)) {
        delete line;
        break;
      }
      prev = next;
    }
  } else {
    const BKnot<T>* knots = this->GetKnots();
    if (knots == nullptr) return {first, 0};
    const int p = knots->degree;
    Seg3* refined = Clone();
    if (refined == nullptr) return {first, 0};
    {
      static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
      SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
      DynamicArray<T>& list = hold.Get()->buffer;
      const T start = this->StartParam(), end = this->EndParam();
      for (int j = 0; j < params.GetCount(); ++j) {
        const T t = params[j];
        // A repeated or out-of-range parameter cuts nothing more.
        if ((j > 0 && t == params[j - 1]) || !(t >= start && t <= end)) continue;
        // A cut needs degree + 1 equal knots at t. For a cubic that is 4 more where there is none,
        // 3 where a simple knot exists, and none where the run is already full.
        for (int m = p + 1 - knots->Multiplicity(t); m > 0; --m) list.Add(t);
      }
      refined->InsertKnots(list);
    }
    const BKnot<T>* rk = refined->GetKnots();
    if (this->IsPeriodic()) {
      // The cutting loop makes pieces between full runs only, so whatever lies before the first
      // run would be lost. A periodic curve is therefore restarted at that run; if the run is
      // already at index 0, nothing has to move.
      int run = -1;
      for (int i = 0; i + p < rk->GetCount(); ++i) {
        if ((*rk)[i] == (*rk)[i + p]) {
          run = i;
          break;
        }
      }
      if (run >= 1) refined->ShiftStart(run);
      rk = refined->GetKnots();
    }
    const int len = rk->GetCount();
    int s0 = -1;
    // Example with degree 2 and knots 0 0 0 1 1 1 2 2 2, thus 6 points: runs start at 0, 3 and 6.
    // The first piece takes knots 0 to 5 and points 0 to 2, the second knots 3 to 8 and points 3
    // to 5.
    for (int i = 0; i + p < len;) {
      if ((*rk)[i] != (*rk)[i + p]) {
        ++i;
        continue;
      }
      // A run of degree + 1 equal knots; a piece lies between two of them.
      if (s0 >= 0 && (*rk)[s0] != (*rk)[i] && i <= refined->GetPointCount()) {
        Seg3* piece = refined->NewEmpty();
        piece->CopyHeader(*refined);
        if (BKnot<T>* pk = piece->GetKnotsRef()) {
          pk->Clear();
          for (int j = s0; j <= i + p; ++j) pk->Add((*rk)[j], i + p - s0 + 1);
          pk->degree = p;
        }
        piece->CopyPoints(*refined, KnotRun{s0, i - s0});
        piece->UpdateBounds();
        if (!out.Add(piece, step)) {
          delete piece;
          break;
        }
      }
      s0 = i;
      i += p + 1;
    }
    delete refined;
  }

  // Counted from out rather than from params, because parameters may have been skipped or a piece
  // refused.
  const int added = out.GetCount() - first;
  for (int i = first; i < out.GetCount(); ++i) out[i]->tag1 = tag1;
  for (int i = first; i + 1 < out.GetCount(); ++i)
    NumberJoint(LastRef(*out[i]), FirstRef(*out[i + 1]), counter);
  // The last piece of a closed curve meets the first. If there is a single piece, its own end and
  // start get the same number.
  if (added > 0 && (this->IsClosed() || this->IsPeriodic()))
    NumberJoint(LastRef(*out[out.GetCount() - 1]), FirstRef(*out[first]), counter);
  for (int i = first; i < out.GetCount(); ++i) {
    for (int j = 0; j < out[i]->GetPointCount(); ++j) {
      PRef<T>* r = out[i]->GetPointRef(j);
      if (r != nullptr && r->index >= 0 && r->kind == -1) r->kind = 0;
    }
  }
  return {first, added};
}

// A new segment through the points whose flags are all zero, or null if too few remain (3 for a
// periodic curve, 2 otherwise) or the curve is closed without being periodic. The caller owns the
// result.
template <class T>
Seg3<T>* Seg3<T>::WithoutPoints(const DynamicArray<std::uint8_t>& flags) const {
  const bool periodic = this->IsPeriodic();
  if (this->IsClosed() && !periodic) return nullptr;
  const int n = this->GetUniquePointCount();
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const PRef<T>* r = this->GetPoint(i);
    if (r != nullptr && !Flagged(flags, r->index, std::uint8_t{0xff})) ++kept;
  }
  if (kept < (periodic ? 3 : 2)) return nullptr;
  const int p = this->GetDegree();
  Seg3* seg = NewEmpty();
  seg->CopyHeader(*this);
  if (this->IsLine()) {
    // Both ends stay: a line has nothing else to drop.
    seg->InitLine(*this->GetPoint(0), *this->GetPoint(1));
    return seg;
  }
  const int wrapped = periodic ? p : 0;
  seg->SetPointCount(kept + wrapped);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    const PRef<T>* r = this->GetPoint(i);
    // This must stay the same test as in the counting loop above, or the points copied would not
    // match the count that was set.
    if (r == nullptr || Flagged(flags, r->index, std::uint8_t{0xff})) continue;
    if (PRef<T>* d = seg->GetPointRef(at)) d->CopyFrom(*r);
    ++at;
  }
  for (int i = 0; i < wrapped; ++i) {
    PRef<T>* d = seg->GetPointRef(kept + i);
    const PRef<T>* o = seg->GetPoint(i);
    if (d != nullptr && o != nullptr) d->CopyFrom(*o);
  }
  // The old knots no longer fit the number of points, so they are made afresh for the same degree.
  // The curve's shape and parameters can therefore change even away from a dropped point.
  if (BKnot<T>* k = seg->GetKnotsRef()) k->Init(p, periodic, kept + wrapped);
  seg->UpdateBounds();
  return seg;
}

// A straight line continuing the curve along its end tangent: side 1 extends the start, side 0 the
// end, anything else gives null. The caller owns the line.
template <class T>
Seg3<T>* Seg3<T>::ExtensionLine(int side, T d) const {
  if (side != 0 && side != 1) return nullptr;
  const PRef<T>* end = side == 1 ? this->GetPoint(0) : this->GetPoint(this->GetPointCount() - 1);
  if (end == nullptr) return nullptr;
  PntVec<T> at{};
  PointTangentAt(at, side == 1 ? this->StartParam() : this->EndParam());
  PntPos<T> far, near;
  far.SetFree(side == 1 ? at.p - at.v * d : at.p + at.v * d);
  near.CopyFrom(*end);
  if (near.index >= 0) near.kind = 0;
  // The line runs in the curve's own direction, so at the start the far point comes first and the
  // line ends on the curve.
  auto* line = new LSeg3<T>();
  if (side == 1)
    line->InitLine(far, near);
  else
    line->InitLine(near, far);
  line->tag0 |= kExtensionFlag;
  line->tag1 = tag1;
  line->UpdateBounds();
  return line;
}

// --- chains

template <class T>
void NumberChainPoints(NewPntCnt& counter, Container<Seg3<T>>& segs, bool closed) {
  // One null segment leaves the whole chain unnumbered rather than half done.
  const int n = segs.GetCount();
  for (int i = 0; i < n; ++i)
    if (segs[i] == nullptr) return;
  if (n == 1) {
    // Numbering goes first, because LinkEnds has nothing to pass on while both ends are
    // unnumbered.
    segs[0]->NumberFreePoints(counter);
    if (closed && !segs[0]->IsPeriodic()) Seg3<T>::LinkEnds(*segs[0], *segs[0]);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (i > 0 || closed) Seg3<T>::LinkEnds(*segs[(i + n - 1) % n], *segs[i]);
    if (i < n - 1 || closed) Seg3<T>::LinkEnds(*segs[i], *segs[(i + 1) % n]);
    segs[i]->NumberFreePoints(counter);
  }
}

// Forces every joint to the end point of the earlier segment, in ids and position. Unlike LinkEnds
// it does not ask which side is numbered, so an unnumbered end also overwrites a numbered start.
template <class T>
void RelinkChainEnds(Container<Seg3<T>>& segs, bool closed) {
  const int n = segs.GetCount();
  for (int i = 0; i < n; ++i)
    if (segs[i] == nullptr) return;
  if (closed && n == 1) {
    if (segs[0]->IsPeriodic() && segs[0]->GetDegree() > 1) CopyWrapped(*segs[0]);
    return;
  }
  // An open chain pairs i - 1 with i from 1 on; a closed one pairs i with i + 1, and the last with
  // the first.
  for (int i = closed ? 0 : 1; i < n; ++i) {
    const int from = closed ? i : i - 1, to = closed ? (i + 1) % n : i;
    PRef<T>* e = LastRef(*segs[from]);
    PRef<T>* s = FirstRef(*segs[to]);
    if (e != nullptr && s != nullptr) TakePoint(*s, *e);
  }
}

// Compares ids, not positions. An empty chain is linked, one with a null segment is not, and a
// single segment that is not periodic passes even when closed is set.
template <class T>
bool ChainIsLinked(const Container<Seg3<T>>& segs, bool closed) {
  const int n = segs.GetCount();
  for (int i = 0; i < n; ++i)
    if (segs[i] == nullptr) return false;
  if (n == 0) return true;
  if (n == 1) {
    const Seg3<T>& s = *segs[0];
    if (!s.IsPeriodic()) return true;
    const int p = s.GetDegree(), m = s.GetPointCount() - p;
    for (int i = 0; i < p; ++i) {
      const PRef<T>* a = s.GetPoint(i);
      const PRef<T>* b = s.GetPoint(i + m);
      if (a == nullptr || b == nullptr || !SameIds(*a, *b)) return false;
    }
    return true;
  }
  const int joints = closed ? n : n - 1;
  for (int i = 0; i < joints; ++i) {
    const Seg3<T>& a = *segs[i];
    const Seg3<T>& b = *segs[(i + 1) % n];
    const PRef<T>* e = a.GetPoint(a.GetPointCount() - 1);
    const PRef<T>* s = b.GetPoint(0);
    if (e == nullptr || s == nullptr || !SameIds(*e, *s)) return false;
  }
  return true;
}

// Cuts seg into n pieces of equal length, n below 1 counting as 1, and returns the interval of the
// pieces in out.
template <class T>
Interval SplitByLength(const Seg3<T>& seg, Container<Seg3<T>>& out, NewPntCnt& counter, int n,
                       int step) {
  if (n < 1) n = 1;
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
  SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
  DynamicArray<T>& params = hold.Get()->buffer;
  const T length = seg.Length();
  const T start = seg.StartParam(), end = seg.EndParam();
  const bool periodic = seg.IsPeriodic();
  // An open curve of length 12 with n = 3 is cut at 4 and 8. A periodic one has no ends that bound
  // its pieces, so it needs a third cut, at 0.
  for (int k = periodic ? 0 : 1; k < n; ++k) {
    // Without a positive length there is nothing to divide, so the parameter range is split
    // evenly.
    if (length > 0)
      params.Add(seg.ParamAtLength(k * (length / n)), n);
    else
      params.Add(start + k * ((end - start) / n), n);
  }
  return seg.SplitAtParams(out, counter, params, step);
}

namespace {

// Angle between the end tangent of a and the start tangent of b; pi when
// either has no length.
template <class T>
T JointAngle(const Seg3<T>& a, const Seg3<T>& b) {
  Vec3<T> ta{0, 0, 0}, tb{0, 0, 0};
  a.TangentAt(ta, a.EndParam());
  b.TangentAt(tb, b.StartParam());
  const T la = Length(ta), lb = Length(tb);
  if (la == 0 || lb == 0) return std::numbers::pi_v<T>;
  // Rounding can push the cosine just past 1, where acos gives NaN; the clamp prevents that.
  return std::acos(std::clamp(Dot(ta, tb) / (la * lb), T(-1), T(1)));
}

// Whether the joint between a and b may vanish. Both must be lines, the joint must not carry bit 1
// in flags, which keeps it, and the angle there must be below tol.
template <class T>
bool Collinear(const Seg3<T>& a, const Seg3<T>& b, const DynamicArray<std::int32_t>& flags, T tol) {
  if (a.GetPointCount() != 2 || b.GetPointCount() != 2) return false;
  const PRef<T>* joint = b.GetPoint(0);
  if (joint == nullptr || Flagged(flags, joint->index, std::int32_t{1})) return false;
  return JointAngle(a, b) < tol;
}

}  // namespace

// Copies the chain to out with each run of collinear lines replaced by one line. Points that a
// result starts or ends on, and all points of a segment copied alone, get bit 2 in flags; joints
// inside a merged run get none from it. The segments in segs stay as they are.
template <class T>
void MergeCollinearLines(Container<Seg3<T>>& out, DynamicArray<std::int32_t>& flags,
                         const Container<Seg3<T>>& segs, bool closed, T tol) {
  const int n = segs.GetCount();
  for (int i = 0; i < n; ++i)
    if (segs[i] == nullptr) return;
  if (n == 0) return;
  // Run starts, in order; a run ends where the next starts.
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  DynamicArray<std::int32_t>& starts = hold.Get()->buffer;
  starts.Add(0, n);
  for (int i = 1; i < n; ++i)
    if (!Collinear(*segs[i - 1], *segs[i], flags, tol)) starts.Add(i, n);
  const int runs = starts.GetCount();
  // A closed chain's last run continues into its first: the first run then
  // starts there, and the last is gone.
  int firstStart = 0, runCount = runs;
  // Needs more than two runs, since joining the last to the first of two would leave a single line
  // for the whole loop.
  if (closed && runs > 2 && Collinear(*segs[n - 1], *segs[0], flags, tol)) {
    firstStart = starts[runs - 1];
    runCount = runs - 1;
  }
  for (int r = 0; r < runCount; ++r) {
    const int from = r == 0 ? firstStart : starts[r];
    const int next = r + 1 < runs ? starts[r + 1] : n;
    const int size = r == 0 && from != 0 ? n - from + next : next - from;
    const Seg3<T>& a = *segs[from];
    Seg3<T>* made = nullptr;
    if (size == 1) {
      made = a.Clone();
      for (int j = 0; made != nullptr && j < made->GetPointCount(); ++j)
        if (const PRef<T>* ref = made->GetPoint(j)) SetFlag(flags, ref->index, 2);
    } else {
      const Seg3<T>& b = *segs[(from + size - 1) % n];
      const PRef<T>* p0 = a.GetPoint(0);
      const PRef<T>* p1 = b.GetPoint(b.GetPointCount() - 1);
      if (p0 == nullptr || p1 == nullptr) continue;
      auto* line = new LSeg3<T>();
      line->InitLine(*p0, *p1);
      // The merged line takes its tags and Id from the first line of the run.
      line->tag0 = a.tag0;
      line->Id = a.Id;
      line->tag1 = a.tag1;
      SetFlag(flags, p0->index, 2);
      SetFlag(flags, p1->index, 2);
      made = line;
    }
    if (made == nullptr) continue;
    if (made->IsDegenerate(std::numeric_limits<T>::epsilon())) {
      delete made;
      continue;
    }
    if (closed && made->IsClosed()) made->MakePeriodic();
    if (!out.Append(made)) delete made;
  }
}

// Finds a normal for the plane of a closed chain; length tells how far to rely on it. For a single
// periodic curve the result is true even if length and out are zero, so callers must look at
// length as well.
template <class T>
bool ChainPlaneNormal(Vec3<T>& out, T& length, const Container<Seg3<T>>& segs) {
  const int count = segs.GetCount();
  length = 0;
  if (count == 0 || segs[0] == nullptr || segs[count - 1] == nullptr) return false;
  const T minAngle = T(0.001);
  const Seg3<T>& first = *segs[0];
  if (count == 1 && first.IsPeriodic()) {
    const int n = first.GetUniquePointCount();
    Vec3<T> sum{0, 0, 0};
    // Adds up the normals of all corners of the control polygon. Corners bending opposite ways
    // cancel, and one flatter than minAngle adds nothing.
    for (int i = 0; i < n; ++i) {
      Vec3<T> a, b, c, corner{0, 0, 0};
      first.GetControlPoint(a, i);
      first.GetControlPoint(b, (i + 1) % n);
      first.GetControlPoint(c, (i + 2) % n);
      if (!NormalFrom3Points(corner, c, a, b, minAngle)) corner = {0, 0, 0};
      sum += corner;
    }
    length = Length(sum);
    out = length > 0 ? sum / length : Vec3<T>{0, 0, 0};
    return true;
  }
  const Seg3<T>& last = *segs[count - 1];
  const int nl = last.GetPointCount(), nf = first.GetPointCount();
  if (nl < 2) return false;
  Vec3<T> p;
  first.GetControlPoint(p, 0);
  // Looks for a real corner at the chain's start p, walking back along the last segment and
  // forward along the first until the two directions differ by minAngle. The walk back starts one
  // before the last point, which is taken to coincide with p.
  for (int i = 1; i < nl; ++i) {
    Vec3<T> r;
    last.GetControlPoint(r, nl - i - 1);
    const Vec3<T> u = Unit(p - r);
    for (int j = 1; j < nf; ++j) {
      Vec3<T> q;
      first.GetControlPoint(q, j);
      const T angle = std::acos(std::clamp(Dot(u, Unit(q - p)), T(-1), T(1)));
      if (!(angle < minAngle)) {
        // The first pair that is not straight decides, whether or not a normal comes out of it.
        const bool found = NormalFrom3Points(out, p, q, r, minAngle);
        length = found ? T(1) : T(0);
        return found;
      }
    }
  }
  return false;
}

// Sums the cross products of successive samples, which gives a vector along the normal, twice the
// enclosed area long. A unit square run counterclockwise gives (0, 0, 2). The vector is not
// normalised, and an open chain is treated as closed by a straight line.
template <class T>
bool ChainAreaNormal(Vec3<T>& out, const Container<Seg3<T>>& segs) {
  // Samples per segment: enough for an arc's bulge to count with its sign.
  constexpr int kAreaSamples = 8;
  out = {0, 0, 0};
  if (segs.GetCount() == 0) return false;
  for (const Seg3<T>* s : segs)
    if (s == nullptr) return false;
  Vec3<T> origin{0, 0, 0};
  // Measuring from a point on the chain keeps the products small when the chain lies far from the
  // origin.
  segs[0]->PointAt(origin, segs[0]->StartParam());
  Vec3<T> sum{0, 0, 0}, prev{0, 0, 0};
  bool first = true;
  for (const Seg3<T>* s : segs) {
    // Each segment gives its start but not its end, which the next one supplies; a line needs no
    // more than that.
    const int n = s->GetPointCount() == 2 ? 1 : kAreaSamples;
    for (int k = 0; k < n; ++k) {
      Vec3<T> p{0, 0, 0};
      s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / n);
      p = p - origin;
      if (!first) sum += Cross(prev, p);
      prev = p;
      first = false;
    }
  }
  // Closing back to the first sample adds Cross(prev, 0) = 0.
  const T len = Length(sum);
  // A chain without area and one with infinite or NaN coordinates are both refused, with out left
  // at zero.
  if (!(len > 0) || !std::isfinite(len)) return false;
  out = sum;
  return true;
}

// The template bodies are in a source file, so other sources can link only to what is instantiated
// here. A new member or another number type needs its own line.
template void Seg3<double>::NumberFreePoints(NewPntCnt&);
template int Seg3<double>::LoopPointCount(bool) const;
template bool Seg3<double>::LinkEnds(Seg3&, Seg3&);
template Seg3<double>* Seg3<double>::ToLocal(const CSys<double>&, bool);
template Seg3<double>* Seg3<double>::Transform(const CSys<double>&);
template double Seg3<double>::GrevilleParam(int) const;
template double Seg3<double>::PeakParam(int) const;
template double Seg3<double>::MaxPolygonTurn() const;
template double BKnot<double>::BasisValue(int, const BKnot&, double);
template Interval Seg3<double>::SplitAtParams(Container<Seg3>&, NewPntCnt&,
                                              const DynamicArray<double>&, int) const;
template Seg3<double>* Seg3<double>::WithoutPoints(const DynamicArray<std::uint8_t>&) const;
template Seg3<double>* Seg3<double>::ExtensionLine(int, double) const;

template void NumberChainPoints(NewPntCnt&, Container<Seg3<double>>&, bool);
template void RelinkChainEnds(Container<Seg3<double>>&, bool);
template bool ChainIsLinked(const Container<Seg3<double>>&, bool);
template Interval SplitByLength(const Seg3<double>&, Container<Seg3<double>>&, NewPntCnt&, int,
                                int);
template void MergeCollinearLines(Container<Seg3<double>>&, DynamicArray<std::int32_t>&,
                                  const Container<Seg3<double>>&, bool, double);
template bool ChainPlaneNormal(Vec3<double>&, double&, const Container<Seg3<double>>&);
template bool ChainAreaNormal(Vec3<double>&, const Container<Seg3<double>>&);
