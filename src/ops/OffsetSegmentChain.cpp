/*
 * Turns a loose chain of segments into a single offset curve. Both entry points build an
 * OffsetLoop, one from a constant distance and one from a distance per segment, and pass it to
 * FinishChainOffset, which joins, trims and extracts.
 */
#include "ops/OffsetSegmentChain.h"

#include <memory>

#include "element/NurbsCurve.h"
#include "ops/OffsetLoop.h"

namespace {

// Takes ownership of made and destroys it on every return; a null loop gives null.
NurbsCurve* FinishChainOffset(OffsetLoop* made, Nurbs* owner, NewPntCnt& counter, bool closed,
                              double tol) {
  std::unique_ptr<OffsetLoop> loop(made);
  if (loop == nullptr) return nullptr;
  // Corner mode 1: a straight offset's end moves to the corner, a curved
  // one is extended to it.
  loop->JoinCorners(counter, 1, tol);
  loop->CutAndTrim(counter, tol);
  Container<Element> curves;
  // Passing closed as closedOnly means a closed chain whose trimmed pieces no longer close yields
  // null, not an open curve.
  loop->AppendCurves(owner, curves, false, false, closed, nullptr, 4);
  if (curves.GetCount() == 0 || curves[0] == nullptr) return nullptr;
  auto* first = static_cast<NurbsCurve*>(curves.Take(0));
  first->NumberPoints(counter);
  return first;
}

}  // namespace

NurbsCurve* OffsetSegmentChain(Nurbs* owner, NewPntCnt& counter,
                               const Container<Seg3<double>>& segments, bool closed,
                               double distance, const CSys<double>& frame, double splitAngle,
                               double tol) {
  // A local is enough here: the loop built from it is destroyed inside FinishChainOffset, before
  // param goes away.
  SingleOffsetLoopParam param(distance);
  return FinishChainOffset(
      OffsetLoop::FromChain(segments, closed, param, false, frame, splitAngle, tol), owner, counter,
      closed, tol);
}

NurbsCurve* OffsetSegmentChainEach(Nurbs* owner, NewPntCnt& counter,
                                   const Container<Seg3<double>>& segments, bool closed,
                                   const DynamicArray<double>& distances, const CSys<double>& frame,
                                   double splitAngle, double tol) {
  return FinishChainOffset(
      OffsetLoop::FromChain(segments, closed, distances, false, frame, splitAngle, tol), owner,
      counter, closed, tol);
}
