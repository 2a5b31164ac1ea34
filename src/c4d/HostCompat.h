#pragma once
// The one place that knows how the two host SDK releases differ.
#include <cstdint>

#include "cinema/SdkRelease.h"

namespace cinema {

// A byte count as the host's block calls take it. False for a negative size
// and for one the release's count cannot hold; nothing is truncated.
inline bool ToBlockCount(std::int64_t size, BlockCount* out) {
  if (size < 0 || static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(kBlockCountMax)) {
    return false;
  }
  *out = static_cast<BlockCount>(size);
  return true;
}

// The host's mouse drag loop on a view window: start, steps (the answer as
// a number; 3 goes on) and end.
inline void StartMouseDrag(ViewWindow* window, std::int32_t button, double x, double y,
                           std::int32_t flags) {
#if CINEMA_SDK_RELEASE >= 2027
  window->MouseDragStart(button, x, y, flags);
#else
  window->DragBegin(button, x, y, flags);
#endif
}

inline std::int32_t MouseDragStep(ViewWindow* window, double* dx, double* dy) {
#if CINEMA_SDK_RELEASE >= 2027
  return static_cast<std::int32_t>(window->MouseDrag(dx, dy));
#else
  return window->DragNext(dx, dy);
#endif
}

inline void EndMouseDrag(ViewWindow* window) {
#if CINEMA_SDK_RELEASE >= 2027
  window->MouseDragEnd();
#else
  window->DragFinish();
#endif
}

}  // namespace cinema
