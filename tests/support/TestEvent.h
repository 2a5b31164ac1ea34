#pragma once
// Input events for the scene tests, filled as the host event fills them but
// from world points the test gives: Press/Drag/Release/Move at a cursor ray
// in a test viewport. The ray's two points are the origin and the origin
// plus 1000 times the direction, as the host's depths 0 and 1000 give them.
#include <cstdint>

#include "scene/BEvent.h"
#include "support/TestViewport.h"

class TestEvent : public BEvent {
 public:
  void At(std::int32_t eventType, Viewport& vpt, const Vec3<double>& origin,
          const Vec3<double>& direction, std::int32_t mode = 0, std::int32_t hostBits = 0,
          double x = 0, double y = 0) {
    Fill(x, y, hostBits, eventType, mode, vpt, origin, origin + direction * 1000.0);
  }
};
