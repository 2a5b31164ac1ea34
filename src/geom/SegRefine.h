#pragma once
// The bracket search on one segment: two parameters with their curve points
// inside one range of the segment's tree, narrowed step by step along the
// chord while the bracket is open and along the tangent once it has
// collapsed. A query strategy drives one of them alone (Run); the pair
// search of the curve/curve intersection runs two against each other.
#include <cstdint>
#include <type_traits>

#include "base/BRay3.h"
#include "base/Vec3.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/SegBB.h"
#include "geom/SegRange.h"

// The most steps a search takes.
inline constexpr int kRefineSteps = 64;

// One search over a segment of either dimension: V is Vec3<T> (3D segments)
// or Vec2<T> (planar segments, SegRefine2D).
template <class T, class V = Vec3<T>>
struct SegRefine {
  using Space = SegSpace<V>;
  using Seg = typename Space::Seg;
  using Ray = typename ApproxSpace<V>::Ray;
  using Tree = std::conditional_t<Space::kDim == 3, SegBB<T>, SegBB2<T>>;
  using Foot = CurFootPnt<T, V>;
  using Range = typename Tree::Range;

  // Starts a search on seg over {lo, hi} of range (null for a line: bounds
  // [0, 1]). A whole-range box takes the range's stored end points without
  // evaluating the curve.
  static void Init(SegRefine& s, const Seg* seg, const Range* range, const T box[2]);
  // The line of the next step: kind 0 the chord (open bracket) or the
  // tangent inside the bounds, 1 the start tangent, 2 the end tangent, with
  // the parameter limits {a, b} of a single-curve search on it. Always true.
  static bool GetBox(const SegRefine& s, int& kind, T limits[2], Ray& ray);
  // One step of a single-curve search: the strategy's parameter on the
  // line of GetBox, kept within its limits, becomes the target and gives
  // the next curve point. False when the strategy has none.
  static bool Refine(SegRefine& s, Approx<T, V>& strategy);
  // Steps both sides to the closest points of their lines; m is the
  // midpoint, each side's target. False when the lines are parallel unless
  // both sides are collapsed at range ends (then a zero step).
  static bool PairStep(V& m, SegRefine& a, SegRefine& b);
  // Judges the last step; true when this side stops.
  static bool TryPoint(SegRefine& s, Foot& out, const Approx<T, V>& strategy);
  // Steps to parameter x on the line of GetBox: rawParam, param (kept in
  // the bounds) and the curve point there.
  static void StepTo(SegRefine& s, T x);
  // Narrows the bracket around the last evaluated point.
  static void UpdateBounds(SegRefine& s);
  // The single-curve search from Init: at most 64 steps; true when out
  // holds a point (its param is no longer kUnset).
  static bool Run(Foot& out, SegRefine& s, Approx<T, V>& strategy, const IterDebugCtx* debug);
  // The meeting point of two segments over the two boxes: at most 64
  // steps; true with both results when the points meet or stop getting
  // closer. A debug context draws both sides at its step limit, which ends
  // the search there.
  static bool RefinePair(V& m, Foot& outA, const Seg* a, const Range* ra, const T boxA[2],
                         Foot& outB, const Seg* b, const Range* rb, const T boxB[2],
                         IntSegApprox<T, V>& strategy, const IterDebugCtx* debug = nullptr);
  // Debug drawing at the step limit of the context; true there (the search
  // stops), false before it or without a context.
  static bool Draw(const SegRefine& s, const IterDebugCtx* debug, const Approx<T, V>& strategy,
                   int iteration);

  const Seg* seg = nullptr;
  const Range* range = nullptr;
  // Parameters along the start and the end tangent of the range of their
  // closest points; {kUnset, -kUnset} when unset.
  T footParams[2] = {kUnset, -kUnset};
  T bounds[2] = {0, 1};
  T lo = 0;
  T hi = 0;
  V pLo{};
  V pHi{};
  V target{};
  T rawParam = 0;
  T param = 0;
  V eval{};
  T best = kUnset;
  T width = kUnset;
};

template <class T>
using SegRefine2D = SegRefine<T, Vec2<T>>;

extern template struct SegRefine<double>;
