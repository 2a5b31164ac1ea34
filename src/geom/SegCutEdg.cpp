#include "geom/SegCutEdg.h"

#include <cmath>
#include <cstdlib>

#include "base/SMBuff.h"
#include "geom/Seg3.h"
#include "geom/SegRefine.h"

namespace {

template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Two references to the same numbered model point.
template <class T>
bool SamePoint(const PRef<T>* a, const PRef<T>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

template <class T>
Vec3<T> ControlPoint(const Seg3<T>& seg, int i) {
  Vec3<T> p{0, 0, 0};
  seg.GetControlPoint(p, i);
  return p;
}

// A segment collapsed onto one numbered model point, or without two points.
template <class T>
bool Collapsed(const Seg3<T>& seg) {
  const int n = seg.GetPointCount();
  if (n < 2) return true;
  const PRef<T>* first = seg.GetPoint(0);
  for (int i = 1; i < n; ++i)
    if (!SamePoint(first, seg.GetPoint(i))) return false;
  return true;
}

// The cuts of one meeting point on both edges, sharing their vertex.
template <class T>
void AddPair(NewPntCnt& counter, DynamicArray<std::int32_t>* numbers, SegCutEdg<T>& a,
             SegCutEdg<T>& b, const Vec3<T>& p, T s, const Vec3<T>& q, T t, T tol) {
  using Cut = CurFootPnt<T, Vec3<T>>;
  Cut ca = Cut::Fresh(), cb = Cut::Fresh();
  ca.point = cb.point = {0, 0, 0};
  const int ia = SegCutEdg<T>::AddCutAtPoint(a, ca, p, s, tol);
  const int ib = SegCutEdg<T>::AddCutAtPoint(b, cb, q, t, tol);
  const std::int32_t n =
      ShareVertex(counter, ca.vertex.kind, ca.vertex.index, cb.vertex.kind, cb.vertex.index);
  if (numbers != nullptr && n >= 0) InsertSorted(*numbers, n);
  if (ia >= 0) SegCutEdg<T>::InsertCut(a, ca, ia);
  if (ib >= 0) SegCutEdg<T>::InsertCut(b, cb, ib);
}

template <class T>
T Clamp01(T x) {
  return x < 0 ? T(0) : (x > 1 ? T(1) : x);
}

// Fraction of p along the piece a-b; 0 for a zero-length piece.
template <class T>
T Fraction(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b) {
  const T l2 = Length2(b - a);
  return l2 == 0 ? T(0) : Dot(p - a, b - a) / l2;
}

// Per-thread scratch of the curve intersection.
SMBuff<DynamicArray<BBpair>>& PairScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<BBpair>>> s;
  return *s;
}

SMBuff<DynamicArray<std::int32_t>>& LeafScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> s;
  return *s;
}

SMBuff<DynamicArray<Vec3<double>>>& FoundScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec3<double>>>> s;
  return *s;
}

// A meeting point already taken by one intersection call: its parameters
// and the ranges it was found in (-1 on a line).
struct Meeting {
  double ta, tb;
  std::int32_t ra, rb;
};

SMBuff<DynamicArray<Meeting>>& MeetingScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Meeting>>> s;
  return *s;
}

// Whether b stays within tol of a between the parameters of two meeting
// points: samples of a against b's foot points over b's stretch.
template <class T>
bool StaysWithin(const Seg3<T>& a, T ta0, T ta1, const Seg3<T>& b, T tb0, T tb1, T tol) {
  const T lo = tb0 < tb1 ? tb0 : tb1, hi = tb0 < tb1 ? tb1 : tb0;
  // The middle first: two crossings apart fail there.
  for (int k : {4, 2, 6, 1, 3, 5, 7}) {
    Vec3<T> p{0, 0, 0};
    a.PointAt(p, ta0 + (ta1 - ta0) * k / 8);
    CurFootPnt<T, Vec3<T>> foot = CurFootPnt<T, Vec3<T>>::Fresh();
    if (!(lo < hi)) {
      b.PointAt(foot.point, lo);
    } else if (!b.FootPointIn(foot, p, lo, hi, kUnset)) {
      return false;
    }
    if (!(Length2(foot.point - p) <= tol * tol)) return false;
  }
  return true;
}

// One touch found again: a meeting point of ranges next to this one's that
// the curves do not leave between.
template <class T>
bool SameTouch(const DynamicArray<Meeting>& meetings, const Seg3<T>& a, T ta, std::int32_t ra,
               const Seg3<T>& b, T tb, std::int32_t rb, T tol) {
  auto near = [](std::int32_t r, std::int32_t s) { return r < 0 || s < 0 || std::abs(r - s) <= 1; };
  for (const Meeting& m : meetings)
    if (near(m.ra, ra) && near(m.rb, rb) && StaysWithin(a, T(m.ta), ta, b, T(m.tb), tb, tol))
      return true;
  return false;
}

}  // namespace

std::int32_t ShareVertex(NewPntCnt& counter, std::int32_t& kindA, std::int32_t& indexA,
                         std::int32_t& kindB, std::int32_t& indexB) {
  std::int32_t n;
  if (indexA >= 0 && indexB >= 0) {
    if (kindA == kindB && indexA == indexB) return kindA == 3 ? indexA : -1;
    n = kindA == 3 ? indexA : (kindB == 3 ? indexB : counter.Take());
  } else if (indexA >= 0) {
    n = kindA == 3 ? indexA : counter.Take();
  } else if (indexB >= 0) {
    n = kindB == 3 ? indexB : counter.Take();
  } else {
    n = counter.Take();
  }
  kindA = kindB = 3;
  indexA = indexB = n;
  return n;
}

// --- the edge's own questions

template <class T>
int SegCutEdg<T>::Intersect(NewPntCnt& counter, CutEdg<T>& other, T tol) {
  auto* b = dynamic_cast<SegCutEdg*>(&other);
  if (b == nullptr || seg == nullptr || b->seg == nullptr) return 0;
  // A box that was never computed bounds nothing.
  const Box3<T>& ba = seg->box;
  const Box3<T>& bb = b->seg->box;
  if (ba.IsValid() && bb.IsValid()) {
    for (int i = 0; i < 3; ++i)
      if (bb.min[i] - tol > ba.max[i] || ba.min[i] - tol > bb.max[i]) return 0;
  }
  return IntersectNoBox(counter, other, tol);
}

template <class T>
int SegCutEdg<T>::IntersectNoBox(NewPntCnt& counter, CutEdg<T>& other, T tol) {
  auto* b = dynamic_cast<SegCutEdg*>(&other);
  if (b == nullptr || seg == nullptr || b->seg == nullptr) return 0;
  IntSegApprox<T> strategy(tol);
  return IntersectPair(strategy, counter, nullptr, *this, *b);
}

template <class T>
bool SegCutEdg<T>::IsPeriodic() const {
  return seg->IsPeriodic();
}

template <class T>
T SegCutEdg<T>::StartParam() const {
  return seg->StartParam();
}

template <class T>
T SegCutEdg<T>::EndParam() const {
  return seg->EndParam();
}

template <class T>
const PRef<T>* SegCutEdg<T>::FirstPoint() const {
  return seg->GetPoint(0);
}

template <class T>
const PRef<T>* SegCutEdg<T>::LastPoint() const {
  return seg->GetPoint(seg->GetPointCount() - 1);
}

template <class T>
const Box3<T>& SegCutEdg<T>::GetBox() const {
  return seg->box;
}

template <class T>
SegBB<T>* SegCutEdg<T>::GetSegBB() const {
  return seg->GetSegBB();
}

// --- intersection

template <class T>
int SegCutEdg<T>::IntersectPair(IntSegApprox<T>& strategy, NewPntCnt& counter,
                                DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b) {
  if (a.seg == nullptr || b.seg == nullptr || Collapsed(*a.seg) || Collapsed(*b.seg)) return 0;
  if (a.seg->GetPointCount() == 2 && b.seg->GetPointCount() == 2)
    return IntersectLines(strategy, counter, numbers, a, b);
  return IntersectCurves(strategy, counter, numbers, a, b);
}

template <class T>
void SegCutEdg<T>::RecordCutPair(IntSegApprox<T>& strategy, NewPntCnt& counter,
                                 DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                                 const Vec3<T>& p, const Vec3<T>& q, T s, T t) {
  if (Length2(p - q) > strategy.tol2) return;
  // Fractions along the two points to parameters of the segments.
  const T ta = a.StartParam() + s * (a.EndParam() - a.StartParam());
  const T tb = b.StartParam() + t * (b.EndParam() - b.StartParam());
  AddPair(counter, numbers, a, b, p, ta, q, tb, strategy.tol);
}

template <class T>
int SegCutEdg<T>::IntersectLines(IntSegApprox<T>& strategy, NewPntCnt& counter,
                                 DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b) {
  if (a.seg == b.seg) return 0;
  const PRef<T>*ra0 = a.seg->GetPoint(0), *ra1 = a.seg->GetPoint(1);
  const PRef<T>*rb0 = b.seg->GetPoint(0), *rb1 = b.seg->GetPoint(1);
  // Segments that share an end point are not cut.
  if (SamePoint(ra0, rb1) || SamePoint(ra1, rb0) || SamePoint(ra0, rb0) || SamePoint(ra1, rb1))
    return 0;
  const Vec3<T> a0 = ControlPoint(*a.seg, 0), a1 = ControlPoint(*a.seg, 1);
  const Vec3<T> b0 = ControlPoint(*b.seg, 0), b1 = ControlPoint(*b.seg, 1);
  const T tol2 = strategy.tol2;
  int count = 0;
  // Ends of one segment on the other.
  for (int end = 0; end < 2; ++end) {
    const Vec3<T>& e = end == 0 ? b0 : b1;
    const T f = Clamp01(Fraction(e, a0, a1));
    const Vec3<T> p = a0 + f * (a1 - a0);
    if (Length2(p - e) <= tol2) {
      RecordCutPair(strategy, counter, numbers, a, b, p, e, f, T(end));
      ++count;
    }
  }
  for (int end = 0; end < 2; ++end) {
    const Vec3<T>& e = end == 0 ? a0 : a1;
    const T g = Clamp01(Fraction(e, b0, b1));
    const Vec3<T> q = b0 + g * (b1 - b0);
    if (Length2(q - e) <= tol2) {
      RecordCutPair(strategy, counter, numbers, a, b, e, q, T(end), g);
      ++count;
    }
  }
  // The crossing only when no end met: an end on the other segment is that
  // meeting point already (a T-junction counts once).
  if (count > 0) return count;
  const Vec3<T> u = a1 - a0, v = b1 - b0, w = a0 - b0;
  const T uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v), uw = Dot(u, w), vw = Dot(v, w);
  const T det = uu * vv - uv * uv;
  if (det == 0) return 0;
  const T s = Clamp01((uv * vw - vv * uw) / det), t = Clamp01((uu * vw - uv * uw) / det);
  const Vec3<T> p = a0 + s * u, q = b0 + t * v;
  if (Length2(p - q) > tol2) return 0;
  RecordCutPair(strategy, counter, numbers, a, b, p, q, s, t);
  return 1;
}

template <class T>
int SegCutEdg<T>::IntersectCurves(IntSegApprox<T>& strategy, NewPntCnt& counter,
                                  DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b) {
  const SegBB<T>* ta = a.seg->GetSegBB();
  const SegBB<T>* tb = b.seg->GetSegBB();
  if (ta == tb) return 0;
  const T tol = strategy.tol, tol2 = strategy.tol2;
  SSlave<SMBuff<DynamicArray<BBpair>>> holdPairs = PairScratch().Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdLeaves = LeafScratch().Take();
  DynamicArray<BBpair>& pairs = holdPairs.Get()->buffer;
  DynamicArray<std::int32_t>& leaves = holdLeaves.Get()->buffer;
  if (ta != nullptr && tb != nullptr) {
    BBtree<T>::CollectPairs(pairs, ta->root, tb->root, tol);
  } else {
    // A line against a curve: the curve's leaves near the line.
    const SegBB<T>* tree = ta != nullptr ? ta : tb;
    const Seg3<T>& line = ta != nullptr ? *b.seg : *a.seg;
    BBtree<T>::CollectNearSegment(tree->root, leaves, ControlPoint(line, 0),
                                  ControlPoint(line, line.GetPointCount() - 1), tol);
    for (std::int32_t leaf : leaves)
      pairs.Add(ta != nullptr ? BBpair{leaf, -1} : BBpair{-1, leaf}, leaves.GetCount());
  }
  int count = 0;
  // Meeting points of this call: a point found from two range pairs (on
  // their common end) is one meeting point.
  SSlave<SMBuff<DynamicArray<Vec3<double>>>> holdFound = FoundScratch().Take();
  DynamicArray<Vec3<T>>& found = holdFound.Get()->buffer;
  SSlave<SMBuff<DynamicArray<Meeting>>> holdMeetings = MeetingScratch().Take();
  DynamicArray<Meeting>& meetings = holdMeetings.Get()->buffer;
  for (const BBpair& pair : pairs) {
    const Range* ra = ta != nullptr && pair.first >= 0 ? &ta->ranges[pair.first] : nullptr;
    const Range* rb = tb != nullptr && pair.second >= 0 ? &tb->ranges[pair.second] : nullptr;
    StartBoxes<T> boxes;
    if (!RangeCandidates(strategy, boxes, ra, rb, *a.seg, *b.seg)) continue;
    for (int k = 0; k < boxes.count; ++k) {
      const T* box = boxes.box[k];
      Cut pa = Cut::Fresh(), pb = Cut::Fresh();
      if (!SegRefine<T>::RefinePair(strategy.point, pa, a.seg, ra, box, pb, b.seg, rb, box + 2,
                                    strategy))
        continue;
      if (Length2(pa.point - pb.point) > tol2) continue;
      const Vec3<T> m = (pa.point + pb.point) / T(2);
      // found is kept in ascending x: only points within tol in x can be
      // within tol.
      int at = 0, hi = found.GetCount();
      while (at < hi) {
        const int mid = at + (hi - at) / 2;
        if (found[mid].x < m.x - tol)
          at = mid + 1;
        else
          hi = mid;
      }
      bool again = false;
      int end = at;
      for (; end < found.GetCount() && found[end].x <= m.x + tol; ++end)
        again = again || Length2(found[end] - m) <= tol2;
      if (again) continue;
      while (end > at && found[end - 1].x > m.x) --end;
      found.InsertAt(m, end);
      // A tangential touch: the pair searches settle anywhere on the stretch
      // where the curves stay within tol, and that stretch is one meeting.
      if (SameTouch(meetings, *a.seg, pa.param, pair.first, *b.seg, pb.param, pair.second, tol))
        continue;
      meetings.Add(Meeting{pa.param, pb.param, pair.first, pair.second});
      // Curves that only share an end point are not cut there.
      std::int32_t ea[2], eb[2];
      if (a.seg->EndPointIdAt(pa.point, tol, ea) && b.seg->EndPointIdAt(pb.point, tol, eb) &&
          ea[0] == eb[0] && ea[1] == eb[1])
        continue;
      AddPair(counter, numbers, a, b, pa.point, pa.param, pb.point, pb.param, tol);
      ++count;
    }
  }
  return count;
}

template <class T>
bool SegCutEdg<T>::RangeCandidates(const IntSegApprox<T>& strategy, StartBoxes<T>& out,
                                   const Range* ra, const Range* rb, const Seg3<T>& a,
                                   const Seg3<T>& b) {
  const T tol = strategy.tol;
  const T s0 = ra != nullptr ? ra->t0 : a.StartParam(), s1 = ra != nullptr ? ra->t1 : a.EndParam();
  const T u0 = rb != nullptr ? rb->t0 : b.StartParam(), u1 = rb != nullptr ? rb->t1 : b.EndParam();
  // Shared end points: only the far ends of the two ranges.
  const int na = a.GetPointCount(), nb = b.GetPointCount();
  const PRef<T>*fa = a.GetPoint(0), *la = a.GetPoint(na - 1);
  const PRef<T>*fb = b.GetPoint(0), *lb = b.GetPoint(nb - 1);
  if (SamePoint(fa, fb)) {
    out.Add(s1, s1, u1, u1);
    return true;
  }
  if (SamePoint(fa, lb)) {
    out.Add(s1, s1, u0, u0);
    return true;
  }
  if (SamePoint(la, fb)) {
    out.Add(s0, s0, u1, u1);
    return true;
  }
  if (SamePoint(la, lb)) {
    out.Add(s0, s0, u0, u0);
    return true;
  }
  const Vec3<T> a0 = ra != nullptr ? ra->startRay.origin : ControlPoint(a, 0);
  const Vec3<T> a1 = ra != nullptr ? ra->endRay.origin : ControlPoint(a, na - 1);
  const Vec3<T> b0 = rb != nullptr ? rb->startRay.origin : ControlPoint(b, 0);
  const Vec3<T> b1 = rb != nullptr ? rb->endRay.origin : ControlPoint(b, nb - 1);
  // Oriented boxes.
  const bool oa = ra != nullptr && ra->obb.valid, ob = rb != nullptr && rb->obb.valid;
  if (oa && ob) {
    if (!SegObb3<T>::Overlaps(ra->obb, rb->obb, tol) ||
        !SegObb3<T>::Overlaps(rb->obb, ra->obb, tol))
      return false;
  } else if (oa || ob) {
    const SegObb3<T>& o = oa ? ra->obb : rb->obb;
    const Vec3<T>& c0 = oa ? b0 : a0;
    const Vec3<T>& c1 = oa ? b1 : a1;
    const T z0 = Dot(c0 - o.frame.origin, o.frame.zAxis),
            z1 = Dot(c1 - o.frame.origin, o.frame.zAxis);
    const T lo = z0 < z1 ? z0 : z1, hi = z0 < z1 ? z1 : z0;
    if (hi < o.box.min.z - tol || lo > o.box.max.z + tol) return false;
  }
  // Each chord's ends (and its box's apex) projected onto the other chord.
  auto interval = [](const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>* apex, const Vec3<T>& c0,
                     const Vec3<T>& c1, T t0, T t1, T& lo, T& hi) {
    T f0 = Fraction(p0, c0, c1), f1 = Fraction(p1, c0, c1);
    T fl = f0 < f1 ? f0 : f1, fh = f0 < f1 ? f1 : f0;
    if (apex != nullptr) {
      const T fa = Fraction(*apex, c0, c1);
      if (fa < fl) fl = fa;
      if (fa > fh) fh = fa;
    }
    lo = t0 + fl * (t1 - t0);
    hi = t0 + fh * (t1 - t0);
    if (lo < t0) lo = t0;
    if (hi > t1) hi = t1;
    if (lo > t1) lo = t1;
    if (hi < t0) hi = t0;
  };
  T sl, sh, ul, uh;
  interval(a0, a1, oa ? &ra->obb.apex : nullptr, b0, b1, u0, u1, ul, uh);
  interval(b0, b1, ob ? &rb->obb.apex : nullptr, a0, a1, s0, s1, sl, sh);
  if (ra != nullptr && Length2(b1 - b0) > Length2(a1 - a0)) {
    out.Add(sl, sl, ul, uh);
    out.Add(sh, sh, ul, uh);
  } else {
    out.Add(sl, sh, ul, ul);
    out.Add(sl, sh, uh, uh);
  }
  return true;
}

template <class T>
int SegCutEdg<T>::AddCutAtPoint(const SegCutEdg& edge, Cut& out, const Vec3<T>& p, T t, T tol) {
  if (tol <= 0) tol = T(1e-10);
  const DynamicArray<Cut>& cuts = edge.cuts;
  const int n = cuts.GetCount();
  if (!edge.IsPeriodic()) {
    for (int end = 0; end < 2; ++end) {
      const PRef<T>* ref = end == 0 ? edge.FirstPoint() : edge.LastPoint();
      if (ref == nullptr || !Near(p, ref->Pos(), tol)) continue;
      const T at = end == 0 ? edge.StartParam() : edge.EndParam();
      const int index = end == 0 ? 0 : n - 1;
      if (n > 0 && cuts[index].param == at) {
        out = cuts[index];
        return -1;
      }
      out.point = ref->Pos();
      out.param = at;
      out.vertex = {ref->kind, ref->index};
      return end == 0 ? 0 : n;
    }
  }
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (cuts[mid].param < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int i : {lo - 1, lo}) {
    if (i >= 0 && i < n && Near(cuts[i].point, p, tol)) {
      out = cuts[i];
      return -1;
    }
  }
  out.point = p;
  out.param = t;
  return lo;
}

template <class T>
void SegCutEdg<T>::InsertCut(SegCutEdg& edge, const Cut& cut, int position) {
  edge.cuts.InsertAt(cut, position);
}

template <class T>
void SegCutEdg<T>::DivideByLength(SegCutEdg& edge, std::int32_t n) {
  if (n < 2) return;
  const Seg3<T>& s = *edge.seg;
  const T len = s.Length();
  for (std::int32_t k = 1; k < n; ++k) {
    const T t = len / n > 0 ? s.ParamAtLength(k * len / n)
                            : s.StartParam() + k * (s.EndParam() - s.StartParam()) / n;
    Cut c = Cut::Fresh();
    c.param = t;
    c.vertex = {-1, -1};
    s.PointAt(c.point, t);
    edge.cuts.Add(c);
  }
}

template class CutEdg<double>;
template class SegCutEdg<double>;
