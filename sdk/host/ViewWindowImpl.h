#pragma once
// The editor window of a view during one input call: its drag loop hands
// out the scripted steps of a gesture, one per step call, then ends.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "cinema/SdkRelease.h"

namespace headless {

class HostContext;

class ViewWindowImpl final : public cinema::ViewWindow {
 public:
  // The steps stay the caller's and must outlive the window.
  ViewWindowImpl(HostContext& context, const std::vector<std::pair<double, double>>* steps);

#if CINEMA_SDK_RELEASE >= 2027
  void MouseDragStart(std::int32_t button, double x, double y, std::int32_t flags) override {
    Start(button, x, y, flags);
  }
  cinema::MouseDragResult MouseDrag(double* dx, double* dy) override {
    return static_cast<cinema::MouseDragResult>(Step(dx, dy));
  }
  void MouseDragEnd() override {
    End();
  }
#else
  void DragBegin(std::int32_t button, double x, double y, std::int32_t flags) override {
    Start(button, x, y, flags);
  }
  std::int32_t DragNext(double* dx, double* dy) override {
    return Step(dx, dy);
  }
  void DragFinish() override {
    End();
  }
#endif

  // Steps the tool did not take.
  std::size_t Unused() const {
    return Count() - next_;
  }

 private:
  void Start(std::int32_t button, double x, double y, std::int32_t flags);
  // kDragContinue with the next delta; 2 (finished) after the last one.
  std::int32_t Step(double* dx, double* dy);
  void End();
  std::size_t Count() const {
    return steps_ ? steps_->size() : 0;
  }

  HostContext& context_;
  const std::vector<std::pair<double, double>>* steps_;
  std::size_t next_ = 0;
  bool dragging_ = false;
};

}  // namespace headless
