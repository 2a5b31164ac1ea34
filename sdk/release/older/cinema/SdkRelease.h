#pragma once
// The older SDK release: 32-bit signed byte counts; the drag loop answers a
// plain int32.
#include <cstdint>

// For code that must compile against either release (preprocessor tests).
#define CINEMA_SDK_RELEASE 2020

namespace cinema {

constexpr std::int32_t kSdkRelease = CINEMA_SDK_RELEASE;
// Byte count of memory blocks (parameter entries, host-file blocks, host byte allocation).
using BlockCount = std::int32_t;
constexpr BlockCount kBlockCountMax = INT32_MAX;

// The editor window of a view: the host's mouse drag loop.
class ViewWindow {
 public:
  // Starts the drag of button (0xF000 left, 0xF001 right) at x, y.
  virtual void DragBegin(std::int32_t button, double x, double y, std::int32_t flags) = 0;
  // The next step: the mouse moved by dx, dy; 3 while the button is held.
  virtual std::int32_t DragNext(double* dx, double* dy) = 0;
  virtual void DragFinish() = 0;

 protected:
  ~ViewWindow() = default;
};

}  // namespace cinema
