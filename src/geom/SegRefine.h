#pragma once
// The bracket search on one segment: two parameters with their curve points
// inside one range of the segment's tree, narrowed step by step along the
// chord while the bracket is open and along the tangent once it has
// collapsed. The pair search of the curve/curve intersection runs two of
// them against each other.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec3.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/SegRange.h"

template <class T>
class Seg3;

// The most steps a search takes.
inline constexpr int kRefineSteps = 64;

template <class T>
struct SegRefine {
  using Foot = CurFootPnt<T, Vec3<T>>;
  using Range = SegRange<T>;

  // Starts a search on seg over {lo, hi} of range (null for a line: bounds
  // [0, 1]). A whole-range box takes the range's stored end points without
  // evaluating the curve.
  static void Init(SegRefine& s, const Seg3<T>* seg, const Range* range, const T box[2]);
  // The line of the next step: kind 0 the chord (open bracket) or the
  // tangent inside the bounds, 1 the start tangent, 2 the end tangent, with
  // the parameter limits {a, b} of a single-curve search on it. Always true.
  static bool GetBox(const SegRefine& s, int& kind, T limits[2], BRay3<T>& ray);
  // Steps both sides to the closest points of their lines; m is the
  // midpoint, each side's target. False when the lines are parallel unless
  // both sides are collapsed at range ends (then a zero step).
  static bool PairStep(Vec3<T>& m, SegRefine& a, SegRefine& b);
  // Judges the last step; true when this side stops.
  static bool TryPoint(SegRefine& s, Foot& out, const Approx<T, Vec3<T>>& strategy);
  // Narrows the bracket around the last evaluated point.
  static void UpdateBounds(SegRefine& s);
  // The meeting point of two segments over the two boxes: at most 64
  // steps; true with both results when the points meet or stop getting
  // closer.
  static bool RefinePair(Vec3<T>& m, Foot& outA, const Seg3<T>* a, const Range* ra, const T boxA[2],
                         Foot& outB, const Seg3<T>* b, const Range* rb, const T boxB[2],
                         IntSegApprox<T>& strategy);
  // Debug drawing at the step limit of the context; true there (the search
  // stops), false before it or without a context.
  static bool Draw(const SegRefine& s, const IterDebugCtx* debug,
                   const Approx<T, Vec3<T>>& strategy, int iteration);

  const Seg3<T>* seg = nullptr;
  const Range* range = nullptr;
  // Parameters along the start and the end tangent of the range of their
  // closest points; {kUnset, -kUnset} when unset.
  T footParams[2] = {kUnset, -kUnset};
  T bounds[2] = {0, 1};
  T lo = 0;
  T hi = 0;
  Vec3<T> pLo{0, 0, 0};
  Vec3<T> pHi{0, 0, 0};
  Vec3<T> target{0, 0, 0};
  T rawParam = 0;
  T param = 0;
  Vec3<T> eval{0, 0, 0};
  T best = kUnset;
  T width = kUnset;
};

extern template struct SegRefine<double>;
