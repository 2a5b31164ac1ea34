#pragma once
// An event in the top view (view type 1) whose cursor stands at (x, z) of the
// screen plane, with its pick ray straight down from above and the recording
// viewport behind it.
#include <cstdint>

#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

struct TopView {
  RecordingVpt vpt;
  FakeEvent event;
  TopView(double x, double z) {
    event.viewport = &vpt;
    event.viewType = 1;
    event.planePos = {x, z};
    event.ray = {{x, 50, z}, {0, -1, 0}};
  }
};

// An event of view kind `kind` looking down -z at the cursor (x, y), from
// an eye above it; the view frame is the world's.
struct DownView {
  RecordingVpt vpt;
  FakeEvent event;
  DownView(std::int32_t kind, double x, double y) {
    vpt.viewType = kind;
    event.viewport = &vpt;
    event.viewType = kind;
    event.planePos = {x, y};
    event.eye = {x, y, 40};
    event.ray = {{x, y, 20}, {0, 0, -1}};
  }
};
