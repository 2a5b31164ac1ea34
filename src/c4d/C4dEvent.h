#pragma once
// The scene's event as host input fills it: the host view turns the cursor
// into the world points the pick ray runs through, and the host-independent
// event does the rest. It also draws its own rays for debugging.
#include <cstdint>

#include "scene/BEvent.h"

namespace cinema {

class Document;
class View;

class C4dEvent : public BEvent {
 public:
  C4dEvent() = default;

  // One host input at cursor (x, y) in view pixels (z is not read), with the
  // host qualifier bits, the event type (0 press, 1 release, 2 drag, 3
  // move) and select mode, in view through the viewport adapter vpt, which
  // the scene keeps up to date for that view. The document is the scene's.
  void Set(const Vec3<double>& screen, std::int32_t hostBits, std::int32_t eventType,
           std::int32_t mode, Document* document, View* view, Viewport& vpt);

  // The pick ray on vpt; while the event's own viewport lives, its camera
  // ray and its view plane's axes too.
  void DrawDebug(Vpt<double>& vpt);

  // The event type of the last Set; -1 before the first.
  std::int32_t lastType = -1;
};

}  // namespace cinema
