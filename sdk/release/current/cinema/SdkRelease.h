#pragma once
// The current SDK release: 64-bit byte counts; the drag loop answers a
// MouseDragResult.
#include <cstdint>

// For code that must compile against either release (preprocessor tests).
#define CINEMA_SDK_RELEASE 2027

namespace cinema {

constexpr std::int32_t kSdkRelease = CINEMA_SDK_RELEASE;
// Byte count of memory blocks (parameter entries, host-file blocks, host byte allocation).
using BlockCount = std::int64_t;
constexpr BlockCount kBlockCountMax = INT64_MAX;

// The answer of a drag step.
enum class MouseDragResult : std::int32_t { kEscape = 1, kFinished = 2, kContinue = 3 };

// The editor window of a view: the host's mouse drag loop.
class ViewWindow {
 public:
  // Starts the drag of button (0xF000 left, 0xF001 right) at x, y.
  virtual void MouseDragStart(std::int32_t button, double x, double y, std::int32_t flags) = 0;
  // The next step: the mouse moved by dx, dy; kContinue while the button is held.
  virtual MouseDragResult MouseDrag(double* dx, double* dy) = 0;
  virtual void MouseDragEnd() = 0;

 protected:
  ~ViewWindow() = default;
};

}  // namespace cinema
