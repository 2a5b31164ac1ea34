/*
 * Plays a prepared list of mouse deltas to a tool as a drag. A start opens the drag, steps hand
 * out deltas until the list is spent, and an end closes it. The position in the list survives the
 * end, so a second drag goes on where the first stopped.
 */
#include "ViewWindowImpl.h"

#include "HostContext.h"
#include "cinema/HostIds.h"
#include "headless/HostText.h"

namespace headless {

namespace {
constexpr std::int32_t kDragFinished = 2;
}  // namespace

ViewWindowImpl::ViewWindowImpl(HostContext& context,
                               const std::vector<std::pair<double, double>>* steps)
    : context_(context), steps_(steps) {}

void ViewWindowImpl::Start(std::int32_t button, double x, double y, std::int32_t flags) {
  if (dragging_) {
    context_.Log("drag start refused: a drag runs");
    return;
  }
  dragging_ = true;
  if (context_.logOn) {
    context_.Log("drag start " + FormatHex(static_cast<std::uint32_t>(button)) + " " +
                 FormatFixed3(x) + " " + FormatFixed3(y) + " flags " + std::to_string(flags));
  }
}

std::int32_t ViewWindowImpl::Step(double* dx, double* dy) {
  // Outside a drag no delta is used up. A null list counts as empty, so this test also guards the
  // dereference below.
  if (!dragging_ || next_ >= Count()) {
    if (dx) *dx = 0.0;
    if (dy) *dy = 0.0;
    if (context_.logOn) context_.Log("drag step: " + std::to_string(kDragFinished));
    return kDragFinished;
  }
  const std::pair<double, double> step = (*steps_)[next_++];
  if (dx) *dx = step.first;
  if (dy) *dy = step.second;
  if (context_.logOn) {
    context_.Log("drag step " + FormatFixed3(step.first) + " " + FormatFixed3(step.second) + ": " +
                 std::to_string(cinema::kDragContinue));
  }
  return cinema::kDragContinue;
}

void ViewWindowImpl::End() {
  // Running out of steps does not close the drag; that takes this call.
  if (!dragging_) {
    context_.Log("drag end refused: no drag");
    return;
  }
  dragging_ = false;
  context_.Log("drag end");
}

}  // namespace headless
