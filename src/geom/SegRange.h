#pragma once
// One parameter range of a segment's range tree: its ends with points and
// first derivatives, the chord sphere and the oriented box. The 2D twin uses
// BRay2, Bubble2 and SegObb2.
#include "base/BRay3.h"
#include "geom/Bubble3.h"
#include "geom/SegObb3.h"

template <class T, class V = Vec3<T>, class R = BRay3<T>, class S = Bubble3<T>,
          class O = SegObb3<T>>
struct SegRange {
  T t0 = 0;
  T t1 = 0;
  // Curve point and first derivative (not normalised) at t0 and at t1.
  R startRay{};
  R endRay{};
  // Centre the chord's midpoint, radius half the chord.
  S bubble;
  O obb;
};
