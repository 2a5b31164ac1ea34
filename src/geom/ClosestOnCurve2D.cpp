#include "geom/ClosestOnCurve2D.h"

#include <cmath>

#include "base/IdT.h"
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "geom/Seg2.h"
#include "geom/SegRefine.h"

namespace {

template <class T>
SMBuff<DynamicArray<IdT<T>>>& CandidateScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<T>>>> scratch;
  return *scratch;
}

// The range's circle, scaled, as 64 chords.
template <class T>
void DrawCircle(Vpt<T>& vpt, const Bubble2<T>& circle, T scale) {
  constexpr int kChords = 64;
  const Vec2<T> c = circle.centre * scale;
  const T r = circle.radius * scale;
  auto vertex = [&](int k) {
    const T a = T(k) * T(3.141592653589793) / T(32);
    return ApproxSpace<Vec2<T>>::To3(c + Vec2<T>{r * std::cos(a), r * std::sin(a)});
  };
  Vec3<T> prev = vertex(0);
  for (int k = 1; k <= kChords; ++k) {
    const Vec3<T> next = vertex(k);
    vpt.DrawLine3D(prev, next, 3);
    prev = next;
  }
}

}  // namespace

template <class T>
void ClosestOnCurve2D(VecApprox<T, Vec2<T>>& strategy, DynamicArray<CurFootPnt<T, Vec2<T>>>& out,
                      const Seg2<T>& seg, const IterDebugCtx* debug) {
  using Search = SegRefine2D<T>;
  using Foot = CurFootPnt<T, Vec2<T>>;
  if (seg.IsLine()) {
    Vec2<T> a{0, 0}, b{0, 0};
    seg.GetControlPoint(a, 0);
    seg.GetControlPoint(b, seg.GetPointCount() - 1);
    strategy.TestPiece(out, a, b);
    return;
  }
  const SegBB2<T>* tree = seg.GetSegBB();
  if (tree == nullptr) return;
  SSlave<SMBuff<DynamicArray<IdT<T>>>> hold = CandidateScratch<T>().Take();
  DynamicArray<IdT<T>>& candidates = hold.Get()->buffer;
  candidates.Clear();
  strategy.CollectLeaves(candidates, tree->root);
  const bool watched = debug != nullptr && debug->single != 0;
  for (int i = 0; i < candidates.GetCount(); ++i) {
    if (watched && debug->singleBBTreeId != -1 && i != debug->singleBBTreeId) continue;
    const int ri = candidates[i].id;
    if (ri < 0 || ri >= tree->ranges.GetCount()) continue;
    const typename SegBB2<T>::Range& range = tree->ranges[ri];
    ParamIntervals<T> parts;
    for (auto& part : parts.range) {
      part[0] = kUnset;
      part[1] = -kUnset;
    }
    const T span[2] = {range.t0, range.t1};
    strategy.RangeIntervals(parts, span, range.startRay, range.endRay);
    if (watched && parts.count > 0 && debug->vpt != nullptr)
      DrawCircle(*debug->vpt, range.bubble, static_cast<T>(debug->drawMultiply));
    for (int k = 0; k < parts.count; ++k) {
      Search s;
      Search::Init(s, &seg, &range, parts.range[k]);
      Foot found = Foot::Fresh();
      if (!Search::Run(found, s, strategy, debug)) continue;
      found.dist = Length(found.point - strategy.point);
      out.Add(found);
      // The nearest-point query stops at its first point.
      if (strategy.AcceptClamped()) return;
    }
  }
  if (out.GetCount() >= 2) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

template void ClosestOnCurve2D(VecApprox<double, Vec2<double>>&,
                               DynamicArray<CurFootPnt<double, Vec2<double>>>&, const Seg2<double>&,
                               const IterDebugCtx*);
