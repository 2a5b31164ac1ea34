#pragma once
// Two-stage picking of one model for one event: stage 1 keeps the elements
// whose bounds the event reaches, stage 2 makes the exact picks on them
// (point picks within the radius, or rectangle and lasso selections). Each
// stage runs inline for small inputs and otherwise on one contiguous chunk
// per thread, each chunk writing its own list, merged in chunk order after
// all are joined: the result is the same for every thread count.
//
// Threads: the workers read the model, the event and the run's kinds and
// radius, and call no host-bound viewport slot. The model's bounds and
// spheres are ready before a stage starts and nothing changes the model
// until it ends; one element is read by one worker per stage.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "element/EventPick.h"
#include "geom/Points.h"

class BEvent;
class Element;
class Nurbs;

// Stage inputs up to these sizes run on the calling thread.
inline constexpr std::int32_t kPickInlineElements = 99999;
inline constexpr std::int32_t kPickInlineCandidates = 15;

struct PickRun {
  // Not owned; read only during the run.
  const Nurbs* model = nullptr;
  const BEvent* event = nullptr;
  std::uint32_t kinds = 0;
  // World units at the event.
  double radius = 0;
  // Filled only by a stage that runs on two or more threads.
  Container<DynamicArray<std::int32_t>> threadCandidates;
  // Element indices that pass stage 1, ascending.
  DynamicArray<std::int32_t> candidates;
  Container<Container<EventPick>> threadPicks;
  // The result; the caller takes the picks out.
  Container<EventPick> picks;
};

// Stage 1 over the model's elements. threads -1 chooses: inline up to
// kPickInlineElements, else the hardware count; any other count is used as
// given, below 2 inline.
void FilterElementsParallel(PickRun& run, std::int32_t threads);
// Stage 2 over the candidates, the same way with kPickInlineCandidates.
void PickCandidatesParallel(PickRun& run, std::int32_t threads);
// Appends a model-point pick (kind 0x40000) for every point of the table the
// event reaches: within the snap radius of the cursor in point mode, inside
// the rectangle or the lasso in the region modes.
void PickPointsInRegion(const Points<double>& points, Container<EventPick>& list,
                        const BEvent& event);
// Deletes the picks left in the run and every list of the stages; many
// picks are deleted on the threads the stages used. The run's picks link to
// nothing: a caller that links a pick to a wrap or a model takes it out
// first.
void ReleasePickBuffers(PickRun& run);

// The rectangle and lasso selections of one element: its point references
// inside; else its edges wholly inside; else the element when all of them
// are. Records follow the element's family (curve, linear or freeform
// surface), each only when its kind is asked for.
void PickElementInRect(const Element& e, Container<EventPick>& list, const BEvent& event,
                       std::uint32_t* kinds, std::int32_t elemI);
// As PickElementInRect with the lasso; points on the lasso line are outside.
void PickElementInLasso(const Element& e, Container<EventPick>& list, const BEvent& event,
                        std::uint32_t* kinds, std::int32_t elemI);

// 0 inside the polygon, 1 outside (also with fewer than 3 corners), 2 within
// tol of edge edgeI (set then). A crossing through a corner counts half for
// each of its two edges.
std::int32_t LassoTest(const Vec2<double>& p, const DynamicArray<Vec2<double>>& polygon,
                       double tol, std::int32_t& edgeI);

// Moves every pick of source to the end of target, which grows once; false
// (both unchanged) when storage runs out.
inline bool MergePickLists(Container<EventPick>& target, Container<EventPick>& source) {
  return target.MoveAppendAll(source);
}

// Deletes the items first … last, wrapping past the end when last < first,
// and closes the gap keeping the order of the rest. Indices outside the
// list change nothing.
template <class T>
void RemoveCircularRange(Container<T>& list, std::int32_t first, std::int32_t last) {
  const std::int32_t n = list.GetCount();
  if (first < 0 || last < 0 || first >= n || last >= n) return;
  if (last < first) {
    for (std::int32_t i = n - 1; i >= first; --i) list.Remove(i);
    for (std::int32_t i = last; i >= 0; --i) list.Remove(i);
  } else {
    for (std::int32_t i = last; i >= first; --i) list.Remove(i);
  }
}
