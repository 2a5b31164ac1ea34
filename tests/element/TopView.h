#pragma once
// An event in the top view (view type 1) whose cursor stands at (x, z) of the
// screen plane, with its pick ray straight down from above and the recording
// viewport behind it.
#include "element/SceneFakes.h"
#include "geom/RecordingVpt.h"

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
