#pragma once
// One parameter range of a segment's range tree: its ends with points and
// first derivatives, the chord sphere and the oriented box. The 2D twin uses
// BRay2, Bubble2 and SegObb2.
#include "base/BRay3.h"
#include "geom/Bubble3.h"
#include "geom/SegObb3.h"
#include "geom/Vpt.h"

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

  // Debug drawing: the oriented box's triangle and feet, or the chord
  // without one, as dotted screen lines in the given colour.
  static void DrawDebug(const SegRange& r, Vpt<T>& vpt, int colour, T scale) {
    auto line = [&](const V& a, const V& b) {
      vpt.DrawDottedLine2D(4, 0, colour, vpt.WorldToScreen(a * scale),
                           vpt.WorldToScreen(b * scale));
    };
    if (r.obb.valid) {
      line(r.obb.start, r.obb.end);
      line(r.obb.end, r.obb.apex);
      line(r.obb.apex, r.obb.start);
      line(r.obb.footStart, r.obb.end);
      line(r.obb.footEnd, r.obb.apex);
    } else {
      line(r.startRay.origin, r.endRay.origin);
    }
  }
};
