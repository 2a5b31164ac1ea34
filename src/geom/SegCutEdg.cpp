/*
 * Finds where two segments, planar or spatial, meet, and records each meeting as a cut on both
 * edges under one shared vertex. The box test comes first. Two-point pairs are then solved in
 * closed form, while pairs with a curve go through box-tree range pairs, start boxes and an
 * iterative refinement, with repeated finds of one meeting dropped. Both routes end in AddPair,
 * which looks up a place in each edge's cut list, settles the vertex and then inserts. Those lists
 * must stay sorted by parameter, because the lookup is a binary search. Scratch buffers are kept
 * per thread.
 */
#include "geom/SegCutEdg.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "base/SMBuff.h"
#include "geom/Seg2.h"
#include "geom/Seg3.h"
#include "geom/SegRefine.h"

namespace {

// The test is strict and per coordinate, so the region is an open box, not a ball: points up to
// almost tol times the root of the dimension apart can pass. With tol 0 even identical points
// fail, so AddCutAtPoint raises such a tol before it calls this.
template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

template <class T>
bool Near(const Vec2<T>& a, const Vec2<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// Two references to the same numbered model point.
template <class T>
bool SamePoint(const PRef<T>* a, const PRef<T>* b) {
  // An index below zero names no model point, so two unnumbered references do not match even if
  // they lie at the same place.
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

template <class T>
Vec3<T> ControlPoint(const Seg3<T>& seg, int i) {
  Vec3<T> p{0, 0, 0};
  seg.GetControlPoint(p, i);
  return p;
}

template <class T>
Vec2<T> ControlPoint(const Seg2<T>& seg, int i) {
  Vec2<T> p{0, 0};
  seg.GetControlPoint(p, i);
  return p;
}

// A segment collapsed onto one numbered model point, or without two points.
template <class S>
bool Collapsed(const S& seg) {
  // The references are compared, not the positions. A closed curve whose first and last points
  // agree is kept as long as one inner point differs, and a segment with unnumbered points does
  // not count as collapsed unless it has fewer than two.
  const int n = seg.GetPointCount();
  if (n < 2) return true;
  const auto* first = seg.GetPoint(0);
  for (int i = 1; i < n; ++i)
    if (!SamePoint(first, seg.GetPoint(i))) return false;
  return true;
}

// The {kind, index} of the end of an open planar segment within tol of p
// (every coordinate closer than tol), first end first.
template <class T>
bool EndIdAt(const Seg2<T>& seg, const Vec2<T>& p, T tol, std::int32_t id[2]) {
  // The index handed back may be negative, since an unnumbered end still matches by position; the
  // caller has to test it before comparing ids.
  if (!seg.IsOpen()) return false;
  const int n = seg.GetPointCount();
  for (int i : {0, n - 1}) {
    const PRef<T>* r = seg.GetPoint(i);
    if (r != nullptr && Near(ControlPoint(seg, i), p, tol)) {
      id[0] = r->kind;
      id[1] = r->index;
      return true;
    }
  }
  return false;
}

// The cuts of one meeting point on both edges, sharing their vertex.
template <class T, class V>
void AddPair(NewPntCnt& counter, DynamicArray<std::int32_t>* numbers, SegCutEdg<T, V>& a,
             SegCutEdg<T, V>& b, const V& p, T s, const V& q, T t, T tol) {
  using Cut = CurFootPnt<T, V>;
  // Both lookups run before the vertex is settled, because a lookup may return an existing cut or
  // an end point whose number the other edge should take over. Inserting comes last, so the new
  // cuts carry the shared number.
  Cut ca = Cut::Fresh(), cb = Cut::Fresh();
  ca.point = cb.point = V{};
  const int ia = SegCutEdg<T, V>::AddCutAtPoint(a, ca, p, s, tol);
  const int ib = SegCutEdg<T, V>::AddCutAtPoint(b, cb, q, t, tol);
  const std::int32_t n =
      ShareVertex(counter, ca.vertex.kind, ca.vertex.index, cb.vertex.kind, cb.vertex.index);
  // A negative n comes back when both sides already name the same point of a kind other than 3;
  // there is then no number to collect.
  if (numbers != nullptr && n >= 0) InsertSorted(*numbers, n);
  // Position -1 means the edge already has a cut at this place, so its list is left alone.
  if (ia >= 0) SegCutEdg<T, V>::InsertCut(a, ca, ia);
  if (ib >= 0) SegCutEdg<T, V>::InsertCut(b, cb, ib);
}

template <class T>
T Clamp01(T x) {
  return x < 0 ? T(0) : (x > 1 ? T(1) : x);
}

// Fraction of p along the piece a-b; 0 for a zero-length piece.
template <class V, class T = decltype(Dot(V{}, V{}))>
T Fraction(const V& p, const V& a, const V& b) {
  // The result is not clamped: p beyond b gives more than 1, p before a less than 0. For a =
  // (0,0), b = (4,0), p = (1,3) the dot product 4 over the squared length 16 gives 0.25; the
  // offset across the piece has no effect.
  const T l2 = Length2(b - a);
  return l2 == 0 ? T(0) : Dot(p - a, b - a) / l2;
}

// Per-thread scratch of the curve intersection.
SMBuff<DynamicArray<BBpair>>& PairScratch() {
  // Being thread_local, the pool is not shared between threads. The caller keeps the taken buffer
  // alive through its SSlave and works on a plain reference to it.
  static thread_local ThreadLocal<SMBuff<DynamicArray<BBpair>>> s;
  return *s;
}

SMBuff<DynamicArray<std::int32_t>>& LeafScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> s;
  return *s;
}

template <class V>
SMBuff<DynamicArray<V>>& FoundScratch() {
  // There is one pool per vector type, so planar and spatial calls do not mix. IntersectCurves
  // searches this buffer without clearing it first and so relies on receiving it empty; leftover
  // points would suppress real meetings.
  static thread_local ThreadLocal<SMBuff<DynamicArray<V>>> s;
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
  // The parameters on b may run backwards when the curves have opposite directions, so they are
  // put in order before they bound the foot point search.
  const T lo = tb0 < tb1 ? tb0 : tb1, hi = tb0 < tb1 ? tb1 : tb0;
  // The middle first: two crossings apart fail there.
  for (int k : {4, 2, 6, 1, 3, 5, 7}) {
    Vec3<T> p{0, 0, 0};
    // Samples sit at eighths of the stretch without its two ends, which are meeting points
    // already. From 0 to 0.8 the first sample is at 0.4, then 0.2 and 0.6.
    a.PointAt(p, ta0 + (ta1 - ta0) * k / 8);
    CurFootPnt<T, Vec3<T>> foot = CurFootPnt<T, Vec3<T>>::Fresh();
    // A stretch of b without length offers a single point, so the distance is taken to that point
    // instead of searching for a foot.
    if (!(lo < hi)) {
      b.PointAt(foot.point, lo);
    } else if (!b.FootPointIn(foot, p, lo, hi, kUnset)) {
      return false;
    }
    // Written as a negated comparison so that a NaN distance also counts as leaving.
    if (!(Length2(foot.point - p) <= tol * tol)) return false;
  }
  return true;
}

// One touch found again: a meeting point of ranges next to this one's that
// the curves do not leave between.
template <class T>
bool SameTouch(const DynamicArray<Meeting>& meetings, const Seg3<T>& a, T ta, std::int32_t ra,
               const Seg3<T>& b, T tb, std::int32_t rb, T tol) {
  // A line has range -1 and is near to whatever it is compared with. Between curves, ranges 4 and
  // 5 are neighbours, 4 and 6 are not.
  auto near = [](std::int32_t r, std::int32_t s) { return r < 0 || s < 0 || std::abs(r - s) <= 1; };
  for (const Meeting& m : meetings)
    if (near(m.ra, ra) && near(m.rb, rb) && StaysWithin(a, T(m.ta), ta, b, T(m.tb), tb, tol))
      return true;
  return false;
}

// Fractions of pts on the axis {o, d}: whether all lie below -tol/|d| or
// all beyond 1 + tol/|d| (separated). An axis without length separates
// nothing.
template <class T>
bool Beyond(const Vec2<T>& o, const Vec2<T>& d, std::initializer_list<Vec2<T>> pts, T tol) {
  const T l2 = Length2(d);
  if (!(l2 > T(1e-20))) return false;
  // Fractions are measured in axis lengths, so tol is converted too. With d = (10,0) and tol 0.1
  // the slack is 0.01: points at fractions 1.02 and 1.5 are separated, points at 1.005 and 1.5 are
  // not.
  const T slack = tol / std::sqrt(l2);
  bool below = true, above = true;
  // All points must lie beyond the same end. One below and one above means the shape spans the
  // axis, which leaves both flags false.
  for (const Vec2<T>& p : pts) {
    const T f = Dot(p - o, d) / l2;
    below = below && f < -slack;
    above = above && f > 1 + slack;
  }
  return below || above;
}

// The disc, hull and label drawing of one watched candidate.
template <class T, class R>
void DrawCandidate(const IterDebugCtx& debug, const R* ra, const R* rb, const Vec2<T> chordA[2],
                   const Vec2<T> chordB[2], int seeds) {
  // The viewport is used without a test; the caller checks it before drawing.
  Vpt<T>& vpt = *debug.vpt;
  const T scale = static_cast<T>(debug.drawMultiply);
  auto screen = [&](const Vec2<T>& p) { return vpt.WorldToScreen(Vec3<T>{p.x, p.y, 0} * scale); };
  // A line stands as the disc over its chord.
  auto disc = [](const R* r, const Vec2<T> chord[2], Vec2<T>& c, T& radius) {
    if (r != nullptr) {
      c = r->bubble.centre;
      radius = r->bubble.radius;
    } else {
      c = (chord[0] + chord[1]) / T(2);
      radius = Length(chord[1] - chord[0]) / 2;
    }
  };
  Vec2<T> ca, cb;
  T rad, rbd;
  disc(ra, chordA, ca, rad);
  disc(rb, chordB, cb, rbd);
  const std::string text = "rng:" + std::to_string(seeds);
  vpt.DrawText2D(screen((ca + cb) / T(2)), 0, text.c_str(), 0, 0);
  // The circle is drawn as 64 short lines, each spanning one 64th of a full turn.
  const T step = T(2 * 3.14159265358979323846 / 64);
  for (int side = 0; side < 2; ++side) {
    const Vec2<T>& c = side == 0 ? ca : cb;
    const T r = side == 0 ? rad : rbd;
    for (int k = 0; k < 64; ++k) {
      const Vec2<T> p{c.x + r * std::cos(k * step), c.y + r * std::sin(k * step)};
      const Vec2<T> q{c.x + r * std::cos((k + 1) * step), c.y + r * std::sin((k + 1) * step)};
      vpt.DrawLine2D(screen(p), screen(q), 0);
    }
  }
  if (debug.singleShowOBB == 0) return;
  for (int side = 0; side < 2; ++side) {
    const R* r = side == 0 ? ra : rb;
    const Vec2<T>* chord = side == 0 ? chordA : chordB;
    // A range without a valid hull is drawn like a line, by its chord alone.
    if (r != nullptr && r->obb.valid) {
      vpt.DrawLine2D(screen(r->obb.a), screen(r->obb.b), 2);
      vpt.DrawLine2D(screen(r->obb.b), screen(r->obb.apex), 2);
      vpt.DrawLine2D(screen(r->obb.apex), screen(r->obb.a), 2);
    } else {
      vpt.DrawLine2D(screen(chord[0]), screen(chord[1]), 2);
    }
  }
}

}  // namespace

// Tries to separate the two shapes and returns true when it fails, so true means "may overlap".
// With a hull for b only a's two axes are tried; the caller therefore asks twice with the roles
// swapped. With b null the chord b0-b1 stands for b and its own axes are tried here as well.
template <class T>
bool Obb2Overlaps(const SegObb2<T>& a, const SegObb2<T>* b, const Vec2<T>& b0, const Vec2<T>& b1,
                  T tol) {
  if (b != nullptr)
    return !Beyond(a.chordOrigin, a.chord, {b->a, b->b, b->apex}, tol) &&
           !Beyond(a.heightOrigin, a.height, {b->a, b->b, b->apex}, tol);
  const Vec2<T> d = b1 - b0;
  const T len = Length(d);
  // A chord shorter than this has no usable direction, so a's axes alone decide.
  if (len > T(1e-10)) {
    if (Beyond(b0, d, {a.a, a.b, a.apex}, tol)) return false;
    // Signed distances from the chord's line.
    bool left = true, right = true;
    for (const Vec2<T>& p : {a.a, a.b, a.apex}) {
      const Vec2<T> w = p - b0;
      // The cross product over the chord length is the signed distance, positive on the left. For
      // b0 = (0,0), d = (2,0), p = (1,3) it is 6 / 2 = 3. The hull is clear of the line when all
      // three corners lie more than tol to the same side.
      const T h = (d.x * w.y - d.y * w.x) / len;
      left = left && h > tol;
      right = right && h < -tol;
    }
    if (left || right) return false;
  }
  return !Beyond(a.chordOrigin, a.chord, {b0, b1}, tol) &&
         !Beyond(a.heightOrigin, a.height, {b0, b1}, tol);
}

// Makes two references name one point of kind 3 and returns its number. An existing kind 3 number
// is kept, A's before B's; otherwise the counter gives a new one. {3,7} with {1,4} makes both
// {3,7}, while {1,4} with {1,5} takes a fresh number for both. References that already agree stay
// unchanged, and -1 is returned if their kind is not 3.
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

template <class T, class V>
int SegCutEdg<T, V>::Intersect(NewPntCnt& counter, CutEdg<T, V>& other, T tol) {
  // An edge of another class, or of the other dimension, fails the cast and yields no meetings.
  auto* b = dynamic_cast<SegCutEdg*>(&other);
  if (b == nullptr || seg == nullptr || b->seg == nullptr) return 0;
  // A box that was never computed bounds nothing.
  const auto& ba = seg->box;
  const auto& bb = b->seg->box;
  if (ba.IsValid() && bb.IsValid()) {
    // One axis with a gap wider than tol is enough to rule out a meeting.
    for (int i = 0; i < Space::kDim; ++i)
      if (bb.min[i] - tol > ba.max[i] || ba.min[i] - tol > bb.max[i]) return 0;
  }
  return IntersectNoBox(counter, other, tol);
}

template <class T, class V>
int SegCutEdg<T, V>::IntersectNoBox(NewPntCnt& counter, CutEdg<T, V>& other, T tol) {
  auto* b = dynamic_cast<SegCutEdg*>(&other);
  if (b == nullptr || seg == nullptr || b->seg == nullptr) return 0;
  Strategy strategy(tol);
  return IntersectPair(strategy, counter, nullptr, *this, *b);
}

// This and the queries down to GetSegBB dereference seg without a test, so they need an edge that
// holds a segment. The intersection entry points check for null themselves.
template <class T, class V>
bool SegCutEdg<T, V>::IsPeriodic() const {
  return seg->IsPeriodic();
}

template <class T, class V>
T SegCutEdg<T, V>::StartParam() const {
  return seg->StartParam();
}

template <class T, class V>
T SegCutEdg<T, V>::EndParam() const {
  return seg->EndParam();
}

template <class T, class V>
const PRef<T>* SegCutEdg<T, V>::FirstPoint() const {
  return seg->GetPoint(0);
}

template <class T, class V>
const PRef<T>* SegCutEdg<T, V>::LastPoint() const {
  return seg->GetPoint(seg->GetPointCount() - 1);
}

template <class T, class V>
const typename SegCutEdg<T, V>::Box& SegCutEdg<T, V>::GetBox() const {
  return seg->box;
}

template <class T, class V>
typename SegCutEdg<T, V>::Tree* SegCutEdg<T, V>::GetSegBB() const {
  return seg->GetSegBB();
}

// --- intersection

template <class T, class V>
int SegCutEdg<T, V>::IntersectPair(Strategy& strategy, NewPntCnt& counter,
                                   DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                                   const IterDebugCtx* debug) {
  // Collapsed segments are turned away before the split, so neither solver is given a segment
  // whose control points all name one model point.
  if (a.seg == nullptr || b.seg == nullptr || Collapsed(*a.seg) || Collapsed(*b.seg)) return 0;
  if (a.seg->GetPointCount() == 2 && b.seg->GetPointCount() == 2)
    return IntersectLines(strategy, counter, numbers, a, b);
  return IntersectCurves(strategy, counter, numbers, a, b, debug);
}

template <class T, class V>
void SegCutEdg<T, V>::RecordCutPair(Strategy& strategy, NewPntCnt& counter,
                                    DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                                    const V& p, const V& q, T s, T t) {
  // Callers have compared the same two points with the same tolerance before they count a meeting,
  // so the count and the recorded pairs agree.
  if (Length2(p - q) > strategy.tol2) return;
  // Fractions along the two points to parameters of the segments.
  const T ta = a.StartParam() + s * (a.EndParam() - a.StartParam());
  const T tb = b.StartParam() + t * (b.EndParam() - b.StartParam());
  AddPair(counter, numbers, a, b, p, ta, q, tb, strategy.tol);
}

template <class T, class V>
int SegCutEdg<T, V>::IntersectLines(Strategy& strategy, NewPntCnt& counter,
                                    DynamicArray<std::int32_t>* numbers, SegCutEdg& a,
                                    SegCutEdg& b) {
  // A segment would meet itself along its whole length.
  if (a.seg == b.seg) return 0;
  const PRef<T>*ra0 = a.seg->GetPoint(0), *ra1 = a.seg->GetPoint(1);
  const PRef<T>*rb0 = b.seg->GetPoint(0), *rb1 = b.seg->GetPoint(1);
  // Segments that share an end point are not cut.
  if (SamePoint(ra0, rb1) || SamePoint(ra1, rb0) || SamePoint(ra0, rb0) || SamePoint(ra1, rb1))
    return 0;
  const V a0 = ControlPoint(*a.seg, 0), a1 = ControlPoint(*a.seg, 1);
  const V b0 = ControlPoint(*b.seg, 0), b1 = ControlPoint(*b.seg, 1);
  const T tol2 = strategy.tol2;
  int count = 0;
  // Ends of one segment on the other.
  for (int end = 0; end < 2; ++end) {
    const V& e = end == 0 ? b0 : b1;
    // Clamping turns the projection into the nearest point of the piece, so an end lying past a0
    // or a1 is measured to that end and not to the endless line.
    const T f = Clamp01(Fraction(e, a0, a1));
    const V p = a0 + f * (a1 - a0);
    if (Length2(p - e) <= tol2) {
      RecordCutPair(strategy, counter, numbers, a, b, p, e, f, T(end));
      ++count;
    }
  }
  for (int end = 0; end < 2; ++end) {
    // The same test with the roles swapped. Two segments lying on each other under different point
    // numbers score four hits in the two loops; the later ones find the cuts already made, so the
    // count returned is hits, not cuts inserted.
    const V& e = end == 0 ? a0 : a1;
    const T g = Clamp01(Fraction(e, b0, b1));
    const V q = b0 + g * (b1 - b0);
    if (Length2(q - e) <= tol2) {
      RecordCutPair(strategy, counter, numbers, a, b, e, q, T(end), g);
      ++count;
    }
  }
  // The crossing only when no end met: an end on the other segment is that
  // meeting point already (a T-junction counts once).
  if (count > 0) return count;
  // Solves for the closest points of the two endless lines. For a from (0,0) to (4,0) and b from
  // (1,-1) to (1,1): uu = 16, uv = 0, vv = 4, uw = -4, vw = 2, det = 64, hence s = 16/64 = 0.25
  // and t = 32/64 = 0.5, and both points are (1,0).
  const V u = a1 - a0, v = b1 - b0, w = a0 - b0;
  const T uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v), uw = Dot(u, w), vw = Dot(v, w);
  const T det = uu * vv - uv * uv;
  // Parallel lines have no single crossing. Where such segments do overlap, an end of one lies on
  // the other and the loops above have found it.
  if (det == 0) return 0;
  const T s = Clamp01((uv * vw - vv * uw) / det), t = Clamp01((uu * vw - uv * uw) / det);
  const V p = a0 + s * u, q = b0 + t * v;
  // Rejects skew lines in space that pass farther apart than tol, and lines that cross outside the
  // segments, where clamping has moved the points apart.
  if (Length2(p - q) > tol2) return 0;
  RecordCutPair(strategy, counter, numbers, a, b, p, q, s, t);
  return 1;
}

template <class T, class V>
int SegCutEdg<T, V>::IntersectCurves(Strategy& strategy, NewPntCnt& counter,
                                     DynamicArray<std::int32_t>* numbers, SegCutEdg& a,
                                     SegCutEdg& b, const IterDebugCtx* debug) {
  using Node = typename Tree::Node;
  const Tree* ta = a.seg->GetSegBB();
  const Tree* tb = b.seg->GetSegBB();
  // Equal trees mean a curve against itself. Two null trees stop here too, so at least one tree
  // exists from here on.
  if (ta == tb) return 0;
  const T tol = strategy.tol, tol2 = strategy.tol2;
  SSlave<SMBuff<DynamicArray<BBpair>>> holdPairs = PairScratch().Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdLeaves = LeafScratch().Take();
  DynamicArray<BBpair>& pairs = holdPairs.Get()->buffer;
  DynamicArray<std::int32_t>& leaves = holdLeaves.Get()->buffer;
  if (ta != nullptr && tb != nullptr) {
    Node::CollectPairs(pairs, ta->root, tb->root, tol);
  } else {
    // A line against a curve: the curve's leaves near the line.
    const Tree* tree = ta != nullptr ? ta : tb;
    const Seg& line = ta != nullptr ? *b.seg : *a.seg;
    Node::CollectNearSegment(tree->root, leaves, ControlPoint(line, 0),
                             ControlPoint(line, line.GetPointCount() - 1), tol);
    // The line's slot in the pair is -1, which becomes a null range below and makes the whole
    // segment stand in for a range.
    for (std::int32_t leaf : leaves)
      pairs.Add(ta != nullptr ? BBpair{leaf, -1} : BBpair{-1, leaf}, leaves.GetCount());
  }
  // Only a watching context with "Single" on restricts or draws.
  const IterDebugCtx* watch = debug != nullptr && debug->single != 0 ? debug : nullptr;
  // candidate numbers the pairs that survive RangeCandidates, not all collected pairs; the watched
  // tree id selects by that number.
  int count = 0, candidate = -1;
  // Meeting points of this call: a point found from two range pairs (on
  // their common end) is one meeting point.
  SSlave<SMBuff<DynamicArray<V>>> holdFound = FoundScratch<V>().Take();
  DynamicArray<V>& found = holdFound.Get()->buffer;
  SSlave<SMBuff<DynamicArray<Meeting>>> holdMeetings = MeetingScratch().Take();
  DynamicArray<Meeting>& meetings = holdMeetings.Get()->buffer;
  for (const BBpair& pair : pairs) {
    const Range* ra = ta != nullptr && pair.first >= 0 ? &ta->ranges[pair.first] : nullptr;
    const Range* rb = tb != nullptr && pair.second >= 0 ? &tb->ranges[pair.second] : nullptr;
    StartBoxes<T> boxes;
    if (!RangeCandidates(strategy, boxes, ra, rb, *a.seg, *b.seg) || boxes.count == 0) continue;
    ++candidate;
    if (watch != nullptr) {
      if (watch->singleBBTreeId >= 0 && candidate != watch->singleBBTreeId) continue;
      if constexpr (Space::kDim == 2) {
        if (watch->singleShowChord != 0 && watch->vpt != nullptr) {
          const V chordA[2] = {
              ra != nullptr ? ra->startRay.origin : ControlPoint(*a.seg, 0),
              ra != nullptr ? ra->endRay.origin : ControlPoint(*a.seg, a.seg->GetPointCount() - 1)};
          const V chordB[2] = {
              rb != nullptr ? rb->startRay.origin : ControlPoint(*b.seg, 0),
              rb != nullptr ? rb->endRay.origin : ControlPoint(*b.seg, b.seg->GetPointCount() - 1)};
          DrawCandidate(*watch, ra, rb, chordA, chordB, boxes.count);
        }
      }
    }
    for (int k = 0; k < boxes.count; ++k) {
      if (watch != nullptr && watch->singleRangeId >= 0 && k != watch->singleRangeId) continue;
      // A start box holds four parameters: low and high on a, then low and high on b, which is why
      // b's part begins at box + 2.
      const T* box = boxes.box[k];
      Cut pa = Cut::Fresh(), pb = Cut::Fresh();
      if (!SegRefine<T, V>::RefinePair(strategy.point, pa, a.seg, ra, box, pb, b.seg, rb, box + 2,
                                       strategy, watch))
        continue;
      // A refinement that reports success is still held to the tolerance before its points may
      // count.
      if (Length2(pa.point - pb.point) > tol2) continue;
      const V m = (pa.point + pb.point) / T(2);
      // found is kept in ascending x: only points within tol in x can be
      // within tol.
      int at = 0, hi = found.GetCount();
      // Finds the first known point whose x is at least m.x - tol. The scan after it stops past
      // m.x + tol, so only that band is compared by full distance.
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
      // The step back from the end of the band keeps found in ascending x, which the binary search
      // needs. The point is stored before the tests below, so a meeting they discard is not
      // examined again from the neighbouring range pair.
      found.InsertAt(m, end);
      std::int32_t ea[2], eb[2];
      if constexpr (Space::kDim == 3) {
        // A tangential touch: the pair searches settle anywhere on the
        // stretch where the curves stay within tol, and that stretch is one
        // meeting.
        if (SameTouch(meetings, *a.seg, pa.param, pair.first, *b.seg, pb.param, pair.second, tol))
          continue;
        // Stored before the shared end test, so later finds along a touch that begins at a shared
        // end are folded into it as well.
        meetings.Add(Meeting{pa.param, pb.param, pair.first, pair.second});
        // Curves that only share an end point are not cut there.
        if (a.seg->EndPointIdAt(pa.point, tol, ea) && b.seg->EndPointIdAt(pb.point, tol, eb) &&
            ea[0] == eb[0] && ea[1] == eb[1])
          continue;
      } else {
        // The index test matters because two unnumbered ends could carry equal ids without being
        // the same point; such a meeting is still cut.
        if (EndIdAt(*a.seg, pa.point, tol, ea) && EndIdAt(*b.seg, pb.point, tol, eb) &&
            ea[1] >= 0 && ea[0] == eb[0] && ea[1] == eb[1])
          continue;
      }
      AddPair(counter, numbers, a, b, pa.point, pa.param, pb.point, pb.param, tol);
      ++count;
    }
  }
  return count;
}

template <class T, class V>
bool SegCutEdg<T, V>::RangeCandidates(const Strategy& strategy, StartBoxes<T>& out, const Range* ra,
                                      const Range* rb, const Seg& a, const Seg& b) {
  const T tol = strategy.tol;
  // A null range means a line, which is searched over its full parameter span.
  const T s0 = ra != nullptr ? ra->t0 : a.StartParam(), s1 = ra != nullptr ? ra->t1 : a.EndParam();
  const T u0 = rb != nullptr ? rb->t0 : b.StartParam(), u1 = rb != nullptr ? rb->t1 : b.EndParam();
  // Shared end points: only the far ends of the two ranges.
  const int na = a.GetPointCount(), nb = b.GetPointCount();
  const PRef<T>*fa = a.GetPoint(0), *la = a.GetPoint(na - 1);
  const PRef<T>*fb = b.GetPoint(0), *lb = b.GetPoint(nb - 1);
  // The start boxes are pinned to single parameters farthest from the shared joint: when both
  // segments begin there, the search starts at s1 and u1. The first matching pair of ends decides,
  // and the oriented box tests are skipped.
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
  const V a0 = ra != nullptr ? ra->startRay.origin : ControlPoint(a, 0);
  const V a1 = ra != nullptr ? ra->endRay.origin : ControlPoint(a, na - 1);
  const V b0 = rb != nullptr ? rb->startRay.origin : ControlPoint(b, 0);
  const V b1 = rb != nullptr ? rb->endRay.origin : ControlPoint(b, nb - 1);
  // Oriented boxes.
  const bool oa = ra != nullptr && ra->obb.valid, ob = rb != nullptr && rb->obb.valid;
  if constexpr (Space::kDim == 3) {
    if (oa && ob) {
      if (!SegObb3<T>::Overlaps(ra->obb, rb->obb, tol) ||
          !SegObb3<T>::Overlaps(rb->obb, ra->obb, tol))
        return false;
    } else if (oa || ob) {
      // With one oriented box against a line, only the extent along the box's z axis is compared.
      // This can let a distant pair through, which the refinement then has to turn down.
      const SegObb3<T>& o = oa ? ra->obb : rb->obb;
      const V& c0 = oa ? b0 : a0;
      const V& c1 = oa ? b1 : a1;
      const T z0 = Dot(c0 - o.frame.origin, o.frame.zAxis),
              z1 = Dot(c1 - o.frame.origin, o.frame.zAxis);
      const T lo = z0 < z1 ? z0 : z1, hi = z0 < z1 ? z1 : z0;
      if (hi < o.box.min.z - tol || lo > o.box.max.z + tol) return false;
    }
  } else {
    if (oa && ob) {
      if (!Obb2Overlaps(ra->obb, &rb->obb, b0, b1, tol) ||
          !Obb2Overlaps(rb->obb, &ra->obb, a0, a1, tol))
        return false;
    } else if (oa || ob) {
      // A typed null is needed because T cannot be deduced from a bare nullptr argument.
      const SegObb2<T>* none = nullptr;
      if (!(oa ? Obb2Overlaps(ra->obb, none, b0, b1, tol)
               : Obb2Overlaps(rb->obb, none, a0, a1, tol)))
        return false;
    }
  }
  // Each chord's ends (and its box's apex) projected onto the other chord.
  auto interval = [](const V& p0, const V& p1, const V* apex, const V& c0, const V& c1, T t0, T t1,
                     T& lo, T& hi) {
    // Taking the smaller and larger fraction handles chords that run in opposite directions. For a
    // target span of 2 to 6, fractions -0.5 and 0.25 give 0 and 3, clamped to 2 and 3.
    T f0 = Fraction(p0, c0, c1), f1 = Fraction(p1, c0, c1);
    T fl = f0 < f1 ? f0 : f1, fh = f0 < f1 ? f1 : f0;
    if (apex != nullptr) {
      const T fa = Fraction(*apex, c0, c1);
      if (fa < fl) fl = fa;
      if (fa > fh) fh = fa;
    }
    lo = t0 + fl * (t1 - t0);
    hi = t0 + fh * (t1 - t0);
    // Both values are clamped at both ends, because a projection may lie wholly outside: fractions
    // of 1.5 and 2 on a span of 2 to 6 give 8 and 10, and both become 6.
    if (lo < t0) lo = t0;
    if (hi > t1) hi = t1;
    if (lo > t1) lo = t1;
    if (hi < t0) hi = t0;
  };
  T sl, sh, ul, uh;
  interval(a0, a1, oa ? &ra->obb.apex : nullptr, b0, b1, u0, u1, ul, uh);
  interval(b0, b1, ob ? &rb->obb.apex : nullptr, a0, a1, s0, s1, sl, sh);
  // Two boxes are issued, one for each end of the projected interval on the pinned side, while the
  // other side keeps its whole interval. Two crossings within one range pair can thus both be
  // reached. The side with the shorter chord is pinned if a is a curve; if a is a line, b is
  // pinned.
  if (ra != nullptr && Length2(b1 - b0) > Length2(a1 - a0)) {
    out.Add(sl, sl, ul, uh);
    out.Add(sh, sh, ul, uh);
  } else {
    out.Add(sl, sh, ul, ul);
    out.Add(sl, sh, uh, uh);
  }
  return true;
}

// Decides where a cut at p belongs without changing the edge. It returns the insert position, or
// -1 with out holding the existing cut at that place. The cuts must be sorted by parameter, and
// the position is valid only until the list changes.
template <class T, class V>
int SegCutEdg<T, V>::AddCutAtPoint(const SegCutEdg& edge, Cut& out, const V& p, T t, T tol) {
  if (tol <= 0) tol = T(1e-10);
  const DynamicArray<Cut>& cuts = edge.cuts;
  const int n = cuts.GetCount();
  // The ends of an open edge are tried first, so a cut near one snaps to the end's exact position,
  // parameter and vertex. A periodic edge has no such ends.
  if (!edge.IsPeriodic()) {
    for (int end = 0; end < 2; ++end) {
      const PRef<T>* ref = end == 0 ? edge.FirstPoint() : edge.LastPoint();
      if (ref == nullptr) continue;
      const V at = Space::RefPos(*ref);
      if (!Near(p, at, tol)) continue;
      const T param = end == 0 ? edge.StartParam() : edge.EndParam();
      const int index = end == 0 ? 0 : n - 1;
      // Exact comparison works because end cuts are stored with precisely this start or end
      // parameter.
      if (n > 0 && cuts[index].param == param) {
        out = cuts[index];
        return -1;
      }
      out.point = at;
      out.param = param;
      out.vertex = {ref->kind, ref->index};
      return end == 0 ? 0 : n;
    }
  }
  // Finds the first cut whose parameter is not below t.
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (cuts[mid].param < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Duplicates are recognised by position, not parameter, and just the two cuts next to the insert
  // place are compared.
  for (int i : {lo - 1, lo}) {
    if (i >= 0 && i < n && Near(cuts[i].point, p, tol)) {
      out = cuts[i];
      return -1;
    }
  }
  // The vertex stays as the caller passed it in, for ShareVertex to number afterwards.
  out.point = p;
  out.param = t;
  return lo;
}

// Takes the position AddCutAtPoint returned for this same list; another position would break the
// parameter order.
template <class T, class V>
void SegCutEdg<T, V>::InsertCut(SegCutEdg& edge, const Cut& cut, int position) {
  // A cut edge mostly takes a cut at each end: room for two at once spares
  // the second its move.
  edge.cuts.InsertAt(cut, position, edge.cuts.GetCapacity() == 0 ? 2 : 0);
}

template <class T, class V>
void SegCutEdg<T, V>::DivideByLength(SegCutEdg& edge,
                                     std::int32_t n) requires(CutSpace<V>::kDim == 3) {
  // The constraint already keeps the planar instance out; some compilers
  // instantiate the body regardless.
  if constexpr (CutSpace<V>::kDim == 3) {
    // n pieces need n - 1 cuts, so below 2 there is nothing to divide.
    if (n < 2) return;
    const Seg3<T>& s = *edge.seg;
    const T len = s.Length();
    for (std::int32_t k = 1; k < n; ++k) {
      // A length of 12 in 3 pieces is cut at arc lengths 4 and 8. A segment without length cannot
      // be measured that way and is cut at equal parameter steps.
      const T t = len / n > 0 ? s.ParamAtLength(k * len / n)
                              : s.StartParam() + k * (s.EndParam() - s.StartParam()) / n;
      Cut c = Cut::Fresh();
      c.param = t;
      c.vertex = {-1, -1};
      s.PointAt(c.point, t);
      // Appended without a search and with no vertex number, so the list stays sorted only if the
      // edge has no cuts beyond the first new one.
      edge.cuts.Add(c);
    }
  }
}

// The member bodies live in this source file, so another scalar or vector type needs its own
// instantiation here to link.
template class CutEdg<double>;
template class SegCutEdg<double>;
template class CutEdg<double, Vec2<double>>;
template class SegCutEdg<double, Vec2<double>>;
template bool Obb2Overlaps(const SegObb2<double>&, const SegObb2<double>*, const Vec2<double>&,
                           const Vec2<double>&, double);
