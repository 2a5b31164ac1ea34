/*
 * Runs a strategy's query over one planar segment by handing the work to SegFootWalk; the code
 * here adds only the drawing callback, which outlines a range's circle chord by chord.
 */
#include "geom/ClosestOnCurve2D.h"

#include "geom/Seg2.h"
#include "geom/SegFootWalk.h"

template <class T>
void ClosestOnCurve2D(VecApprox<T, Vec2<T>>& strategy, DynamicArray<CurFootPnt<T, Vec2<T>>>& out,
                      const Seg2<T>& seg, const IterDebugCtx* debug) {
  // The range's circle, scaled, in world coordinates.
  SegFootWalk(strategy, out, seg, debug,
              [](Vpt<T>& vpt, const typename SegBB2<T>::Range& range, T scale) {
                // Centre and radius take the same factor, so the circle is scaled about the origin
                // as a whole.
                CircleChords(range.bubble.centre * scale, range.bubble.radius * scale,
                             [&](const Vec2<T>& a, const Vec2<T>& b) {
                               vpt.DrawLine3D(ApproxSpace<Vec2<T>>::To3(a),
                                              ApproxSpace<Vec2<T>>::To3(b), 3);
                             });
              });
}

template void ClosestOnCurve2D(VecApprox<double, Vec2<double>>&,
                               DynamicArray<CurFootPnt<double, Vec2<double>>>&, const Seg2<double>&,
                               const IterDebugCtx*);
