#include "geom/SegBB.h"

#include <cmath>
#include <type_traits>

#include "base/SMBuff.h"
#include "geom/Seg2.h"
#include "geom/Seg3.h"

namespace {

// Turning by more than this many radians in one sense splits a piece.
constexpr double kTurnLimit = 0.08726646259971647;    // 5 degrees
constexpr double kCosTurnLimit = 0.9961946980917455;  // its cosine

// The point and derivative at t, in knot span `span` where known (-1 not).
template <class R, class Seg, class T>
R RayAt(const Seg& seg, T t, int span = -1) {
  typename SegSpace<std::remove_cvref_t<decltype(R::origin)>>::PV pv;
  seg.PointDerivInSpan(pv, t, span);
  return {pv.p, pv.v};
}

// Whether the middle tangent lies between the end tangents: the angle
// between the ends (cosine c) is at least the sum of the two halves (c1,
// c2), less 1e-10. Compared through cosines where the halves sum to less
// than a half turn and the answer is clear by far more than the rounding;
// by the angles themselves otherwise (NaN: false).
template <class T>
bool OneSense(T c, T c1, T c2) {
  // Halves that sum to more than a half turn by far: no angle reaches them.
  if (c1 + c2 < T(-1e-6) && std::fabs(c1) <= 1 && std::fabs(c2) <= 1) return false;
  if (c1 + c2 > T(1e-6) && std::fabs(c1) <= 1 && std::fabs(c2) <= 1) {
    // sin from (1 - c)(1 + c), accurate for cosines near 1.
    const T s1 = std::sqrt((1 - c1) * (1 + c1)), s2 = std::sqrt((1 - c2) * (1 + c2));
    const T sum = c1 * c2 - s1 * s2;  // cosine of the two halves' sum
    if (c < sum - T(1e-9)) return true;
    if (c > sum + T(1e-9)) return false;
    // A middle tangent in the plane of the end tangents gives c = sum up to
    // rounding. Away from the straight and the half turn (sine of the sum
    // above 0.01), c at most 2e-13 above sum puts the angle within 2.1e-11
    // of the sum, far inside the 1e-10 allowed below: true without acos.
    if (s1 * c2 + c1 * s2 > T(0.01) && c <= sum + T(2e-13)) return true;
  }
  return std::acos(c) >= std::acos(c1) + std::acos(c2) - 1e-10;
}

}  // namespace

template <class T>
void SegSpace<Vec2<T>>::Enclose(Bubble2<T>& a, const Bubble2<T>& b) {
  const Vec2<T> d = b.centre - a.centre;
  const T g = Length(d);
  if (a.radius >= b.radius + g) return;
  if (b.radius >= a.radius + g) {
    a.centre = b.centre;
    a.radius = b.radius;
  } else {
    const T r = (a.radius + b.radius + g) / 2;
    if (g > T(1e-10)) a.centre += (r - a.radius) * (d / g);
    a.radius = r;
  }
  a.radius2 = a.radius * a.radius;
}

template <class T, class V, class R, class B, class S, class O>
SegBB<T, V, R, B, S, O>* SegBB<T, V, R, B, S, O>::Build(const Seg& seg, SegBB* reuse) {
  SegBB* bb = reuse != nullptr ? reuse : new SegBB();
  bb->ranges.Clear();
  CollectRanges(bb->ranges, seg);
  if (bb->ranges.GetCount() == 0) AddPointRange(bb->ranges, seg);
  bb->BuildRoot();
  return bb;
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::BuildRoot() {
  const int last = ranges.GetCount() - 1;
  // The split depends on the count alone: the same count keeps every link.
  if (last == linkedLast) {
    Refit();
    return;
  }
  linkedLast = -2;
  root.children.Clear();
  // A balanced tree over n leaves has 2n - 2 nodes below its root.
  const int need = last > 0 ? 2 * last : 0;
  if (need > nodeBlockSize) {
    delete[] nodeBlock;
    nodeBlock = new Node[need];
    nodeBlockSize = need;
  }
  int used = 0;
  FillNode(root, nodeBlock, used, ranges, 0, last);
  if (need > 0) root.children.Lend(nodeBlock, 2, nullptr);
  linkedLast = last;
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::CollectRanges(Ranges& ranges, const Seg& seg) {
  const int count = seg.GetPointCount();
  bool collapsed = count < 2;
  if (!collapsed) {
    const PRef<T>* p0 = seg.GetPoint(0);
    collapsed = p0 != nullptr && p0->index >= 0;
    for (int i = 1; collapsed && i < count; ++i) {
      const PRef<T>* pi = seg.GetPoint(i);
      collapsed = pi != nullptr && pi->kind == p0->kind && pi->index == p0->index;
    }
  }
  if (collapsed) {
    AddPointRange(ranges, seg);
    return;
  }
  const BKnot<T>* k = seg.GetKnots();
  if (k == nullptr) return;
  const int p = k->degree, n = k->GetCount();
  const int spans = n - 2 * p - 1;
  if (p < 0 || spans < 1) return;
  const int pieces = count == 2 ? 1 : 8;
  // The pieces fill the records of the last build in place; any beyond wait
  // in the calling thread's scratch list, then each range is made once in
  // storage of the final size.
  SSlave<SMBuff<DynamicArray<Piece>>> hold = PieceScratch().Take();
  Sink out{ranges, hold.Get()->buffer};
  R s = RayAt<R>(seg, seg.StartParam());
  V us = Space::Dir(s.direction);
  for (int j = 0; j < spans; ++j) {
    const T a = (*k)[j + p], b = (*k)[j + p + 1];
    const T h = (b - a) / pieces;
    if (!(h > 0)) continue;
    for (int i = 1; i <= pieces; ++i) {
      const T t0 = a + (i - 1) * h;
      T t1 = a + i * h;
      if (t1 > b) t1 = b;
      // The span's end lies in the next span: FindSpan decides that one.
      const R e = RayAt<R>(seg, t1, j + p);
      const V ue = Space::Dir(e.direction);
      SplitUnits(out, seg, s, e, us, ue, t0, t1, j + p);
      s = e;
      us = ue;
    }
  }
  AppendRanges(ranges, out.list);
}

template <class T, class V, class R, class B, class S, class O>
SMBuff<DynamicArray<typename SegBB<T, V, R, B, S, O>::Piece>>&
SegBB<T, V, R, B, S, O>::PieceScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Piece>>> scratch;
  return *scratch;
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::AppendRanges(Ranges& ranges, const DynamicArray<Piece>& list) {
  if (list.GetCount() == 0 || !ranges.Reserve(ranges.GetCount() + list.GetCount())) return;
  for (const Piece& piece : list)
    FillRange(*ranges.AddInPlace(), piece.t0, piece.t1, piece.s, piece.e);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::FillRange(Range& r, T t0, T t1, const R& s, const R& e) {
  r.t0 = t0;
  r.t1 = t1;
  r.startRay = s;
  r.endRay = e;
  Space::MarkSphere(r.bubble);
  r.bubble.centre = (s.origin + e.origin) / T(2);
  r.bubble.radius = Length(r.bubble.centre - s.origin);
  r.bubble.radius2 = r.bubble.radius * r.bubble.radius;
  r.obbLater = 1;
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::Sink::Add(T t0, T t1, const R& s, const R& e) {
  // Records of an earlier build are filled where they stay; the rest wait
  // in the list, in order, for storage of their final size.
  if (list.GetCount() == 0) {
    if (Range* r = ranges.AddInPlace()) {
      FillRange(*r, t0, t1, s, e);
      return;
    }
  }
  list.Add(Piece{t0, t1, s, e});
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::AddRange(Ranges& ranges, const Seg& seg, const R& s, const R& e, T t0,
                                       T t1) {
  SSlave<SMBuff<DynamicArray<Piece>>> hold = PieceScratch().Take();
  Sink out{ranges, hold.Get()->buffer};
  SplitPiece(out, seg, s, e, t0, t1);
  AppendRanges(ranges, out.list);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::SplitPiece(Sink& out, const Seg& seg, const R& s, const R& e, T t0,
                                         T t1) {
  SplitUnits(out, seg, s, e, Space::Dir(s.direction), Space::Dir(e.direction), t0, t1, -1);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::SplitUnits(Sink& out, const Seg& seg, const R& s, const R& e,
                                         const V& us, const V& ue, T t0, T t1, int span) {
  if (Length2(s.origin - e.origin) > 1e-10) {
    // Not clamped: a cosine just beyond 1 gives NaN, which keeps the piece.
    // The angle itself is taken only near the limit.
    const T cosine = Dot(us, ue);
    const bool turns = cosine < kCosTurnLimit - 1e-12 ||
                       (!(cosine > kCosTurnLimit + 1e-12) && std::acos(cosine) > kTurnLimit);
    if (turns) {
      const T tm = (t0 + t1) / 2;
      const R m = RayAt<R>(seg, tm, span);
      const V um = Space::Dir(m.direction);
      if (OneSense(cosine, Dot(us, um), Dot(um, ue))) {
        SplitUnits(out, seg, s, m, us, um, t0, tm, span);
        SplitUnits(out, seg, m, e, um, ue, tm, t1, span);
        return;
      }
    }
  }
  out.Add(t0, t1, s, e);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::AddPointRange(Ranges& ranges, const Seg& seg) {
  V at{};
  seg.GetControlPoint(at, 0);
  Range r;
  r.t0 = seg.StartParam();
  r.t1 = seg.EndParam();
  r.startRay = {at, V{}};
  r.endRay = r.startRay;
  Space::MarkSphere(r.bubble);
  r.bubble.centre = at;
  r.bubble.radius = 0;
  r.bubble.radius2 = 0;
  r.obb.Set(r.startRay, r.endRay);
  ranges.Add(r);
}

template <class T, class V, class R, class B, class S, class O>
const S& SegBB<T, V, R, B, S, O>::BuildNode(Node& node, const Ranges& ranges, int first, int last) {
  node.children.Clear();
  // A balanced tree over n leaves has 2n - 2 nodes below its root.
  Node* block = last > first ? new Node[2 * (last - first)] : nullptr;
  int used = 0;
  const S& bubble = FillNode(node, block, used, ranges, first, last);
  if (block != nullptr) node.children.Lend(block, 2, block);
  return bubble;
}

template <class T, class V, class R, class B, class S, class O>
const S& SegBB<T, V, R, B, S, O>::FillNode(Node& node, Node* block, int& used, const Ranges& ranges,
                                           int first, int last) {
  // Nodes of a reused block may have been of the other kind.
  if (first == last) {
    node.bubble = ranges.Peek(first).bubble;
    node.index = first;
    if (node.children.GetCount() != 0) node.children.Clear();
  } else {
    node.index = -1;
    const int mid = first + (last - first) / 2;
    Node* pair = block + used;
    used += 2;
    if (pair != block) node.children.Lend(pair, 2, nullptr);
    node.bubble = FillNode(pair[0], block, used, ranges, first, mid);
    Space::Enclose(node.bubble, FillNode(pair[1], block, used, ranges, mid + 1, last));
  }
  BoxSphere(node);
  return node.bubble;
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::Refit() {
  // FillNode places a node's children after it in the block: from the
  // block's end, every node finds its children already fitted.
  const int used = linkedLast > 0 ? 2 * linkedLast : 0;
  for (int i = used - 1; i >= 0; --i) RefitNode(nodeBlock[i]);
  RefitNode(root);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::RefitNode(Node& node) const {
  if (node.index >= 0) {
    node.bubble = ranges.Peek(node.index).bubble;
  } else {
    node.bubble = node.children[0]->bubble;
    Space::Enclose(node.bubble, node.children[1]->bubble);
  }
  BoxSphere(node);
}

template <class T, class V, class R, class B, class S, class O>
void SegBB<T, V, R, B, S, O>::BoxSphere(Node& node) {
  const S& bb = node.bubble;
  for (int i = 0; i < Space::kDim; ++i) {
    node.box.min[i] = bb.centre[i] - bb.radius;
    node.box.max[i] = bb.centre[i] + bb.radius;
  }
  node.box.valid = 1;
}

template class SegBB<double>;
template struct SegSpace<Vec2<double>>;
template class SegBB<double, Vec2<double>, BRay2<double>, Box2<double>, Bubble2<double>,
                     SegObb2<double>>;
