#pragma once
// The walk behind every nearest-point query on one segment, planar or 3D: a
// line is handed to the strategy whole; a curve's candidate ranges come from
// its range tree in key order and each is searched by SegRefine. Each
// space keeps its own candidate list; each caller draws the watched ranges
// its own way.
#include <cmath>

#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/SegRefine.h"

// The candidate list of the walks in one space, per thread.
template <class T, class V>
SMBuff<DynamicArray<IdT<T>>>& FootWalkCandidates() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<T>>>> scratch;
  return *scratch;
}

// The 64 chords of the circle of radius r around c, each handed to
// chord(a, b) in turn.
template <class T, class Chord>
void CircleChords(const Vec2<T>& c, T r, Chord chord) {
  constexpr int kChords = 64;
  auto vertex = [&](int k) {
    const T a = T(k) * T(3.141592653589793) / T(32);
    return c + Vec2<T>{r * std::cos(a), r * std::sin(a)};
  };
  Vec2<T> prev = vertex(0);
  for (int k = 1; k <= kChords; ++k) {
    const Vec2<T> next = vertex(k);
    chord(prev, next);
    prev = next;
  }
}

// Appends the results to out, by ascending parameter, unless the strategy
// stops at its first result within its reach (then in the order found; a
// line's records are never sorted). With a debug context whose switch is on, only the
// candidate numbered singleBBTreeId is searched (all for -1), and
// drawRange(vpt, range, multiplier) is called for each searched range.
template <class T, class V, class DrawRange>
void SegFootWalk(VecApprox<T, V>& strategy, DynamicArray<CurFootPnt<T, V>>& out,
                 const typename SegSpace<V>::Seg& seg, const IterDebugCtx* debug,
                 DrawRange drawRange) {
  using Search = SegRefine<T, V>;
  using Foot = CurFootPnt<T, V>;
  if (seg.IsLine()) {
    V a{}, b{};
    seg.GetControlPoint(a, 0);
    seg.GetControlPoint(b, seg.GetPointCount() - 1);
    strategy.TestPiece(out, a, b);
    return;
  }
  const auto* tree = seg.GetSegBB();
  if (tree == nullptr) return;
  SSlave<SMBuff<DynamicArray<IdT<T>>>> hold = FootWalkCandidates<T, V>().Take();
  DynamicArray<IdT<T>>& candidates = hold.Get()->buffer;
  candidates.Clear();
  strategy.CollectLeaves(candidates, tree->root);
  const bool watched = debug != nullptr && debug->single != 0;
  for (int i = 0; i < candidates.GetCount(); ++i) {
    if (watched && debug->singleBBTreeId != -1 && i != debug->singleBBTreeId) continue;
    const int ri = candidates[i].id;
    if (ri < 0 || ri >= tree->ranges.GetCount()) continue;
    const typename Search::Range& range = tree->ranges[ri];
    ParamIntervals<T> parts;
    for (auto& part : parts.range) {
      part[0] = kUnset;
      part[1] = -kUnset;
    }
    const T span[2] = {range.t0, range.t1};
    strategy.RangeIntervals(parts, span, range.startRay, range.endRay);
    if (watched && parts.count > 0 && debug->vpt != nullptr)
      drawRange(*debug->vpt, range, static_cast<T>(debug->drawMultiply));
    for (int k = 0; k < parts.count; ++k) {
      Search s;
      Search::Init(s, &seg, &range, parts.range[k]);
      Foot found = Foot::Fresh();
      if (!Search::Run(found, s, strategy, debug)) continue;
      found.dist = Length(found.point - strategy.point);
      // A nearest-point search that ran into the end of its range stops
      // there however far that is; beyond the reach it found nothing.
      if (strategy.AcceptClamped() && !(found.dist <= strategy.maxDist)) continue;
      out.Add(found);
      // The nearest-point query stops at its first point.
      if (strategy.AcceptClamped()) return;
    }
  }
  if (out.GetCount() >= 2) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}
