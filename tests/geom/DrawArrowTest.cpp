// An arrow drawn through the recording viewport: shaft and head by their
// pixel sizes, the head across the ray and the side vector.
#include <gtest/gtest.h>

#include <cstddef>

#include "geom/DrawArrow.h"
#include "geom/RecordingVpt.h"

namespace {

TEST(DrawArrow, ShaftAndHeadBySize) {
  struct Case {
    double length, width;
    std::size_t lines;
  };
  // The recording viewport's pixel is 0.1.
  for (const Case k : {Case{10, 4, 4}, Case{1, 4, 3}, Case{10, 2, 1}, Case{1, 2, 0}}) {
    RecordingVpt vpt;
    DrawArrow(vpt, BRay3<double>{{0, 0, 0}, {5, 0, 0}}, {0, 1, 0}, k.length, k.width, 7);
    EXPECT_EQ(vpt.calls.size(), k.lines) << k.length << " " << k.width;
    if (k.lines == 4) {
      EXPECT_EQ(vpt.calls[0], "Line3D 0 0 0 4 0 0 | 7");
      EXPECT_EQ(vpt.calls[1], "Line3D 4 0 -0.2 4 0 0.2 | 7");
    }
  }
}

}  // namespace
