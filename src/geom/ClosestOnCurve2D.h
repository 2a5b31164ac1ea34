#pragma once
// One query on one planar segment, asked by its strategy: the nearest
// points to a point (VecApprox) or the crossings with the ray towards +x
// (RayXApprox). A line is handed to the strategy whole; a curve's candidate
// ranges come from its range tree and each is searched by SegRefine2D.
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "geom/Approx.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"

template <class T>
class Seg2;

// Appends the results to out, by ascending parameter, unless the strategy
// stops at its first result (then in the order found; a line's records are
// never sorted). With a debug context whose switch is on, only the
// candidate numbered singleBBTreeId is searched (all for -1), and each
// searched range's circle is drawn.
template <class T>
void ClosestOnCurve2D(VecApprox<T, Vec2<T>>& strategy, DynamicArray<CurFootPnt<T, Vec2<T>>>& out,
                      const Seg2<T>& seg, const IterDebugCtx* debug = nullptr);

extern template void ClosestOnCurve2D(VecApprox<double, Vec2<double>>&,
                                      DynamicArray<CurFootPnt<double, Vec2<double>>>&,
                                      const Seg2<double>&, const IterDebugCtx*);
