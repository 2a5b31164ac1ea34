// Live dimensions of the base viewport: segment lengths and leg angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TestViewport.h"

namespace {

using V3 = Vec3<double>;

// Projects p through the viewport's current state, so set the view before calling this. The
// label's expected screen position then follows whichever view the test chose.
std::string TextAt(const TestViewport& vpt, const char* text, const V3& p) {
  const Vec2<double> s = vpt.WorldToScreen(p);
  return CallLine(std::string("Text2D ") + text, {s.x, s.y}, {8, 0, 4});
}

void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
  EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

TEST(Dimension, RightAngleArcAndLabel) {
  // The legs are 10 and 4 long, so the second one sets the radius: 4 / 2.5 = 1.6.
  const V3 v{1, 1, 0}, a{11, 1, 0}, b{1, 5, 0};
  V3 label, s, e;
  const double angle = Viewport::AngleArcEnds(a, v, b, label, s, e);
  EXPECT_DOUBLE_EQ(angle, std::acos(0.0));
  // Radius the shorter leg / 2.5 = 1.6 on each leg.
  ExpectNear(s, {2.6, 1, 0}, "start");
  ExpectNear(e, {1, 2.6, 0}, "end");
  // 1.6 / 1.75 from the vertex on the bisector.
  const double d = 1.6 / 1.75 / std::sqrt(2.0);
  // With d about 0.6465, the label belongs near (1.6465, 1.6465, 0), inside the arc.
  ExpectNear(label, {1 + d, 1 + d, 0}, "label");

  TestViewport vpt;
  vpt.DrawAngle(a, v, b, 7);
  // Eight chords and then the label. The assertion stops the test here because calls[0] to
  // calls[8] are indexed below.
  ASSERT_EQ(vpt.calls.size(), 9u);
  V3 p[9];
  // Uses the same s and e that the drawing derives from these legs, since the chord records below
  // are compared as exact text.
  Viewport::ArcPoints(v, s, e, p);
  ExpectNear(p[0], s, "first");
  ExpectNear(p[8], e, "last");
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(Length(p[k] - v), 1.6, 1e-12) << k;
    // Evenly spaced: the k-th point at k eighths of the right angle.
    EXPECT_NEAR(std::atan2(p[k].y - 1, p[k].x - 1), k * std::acos(0.0) / 8, 1e-12) << k;
  }
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(vpt.calls[k], CallLine("Line3D", {p[k].x, p[k].y, p[k].z, p[k + 1].x, p[k + 1].y,
                                                p[k + 1].z},
                                     {7}))
        << k;
  }
  EXPECT_EQ(vpt.calls[8], TextAt(vpt, "90.00", label));
}

TEST(Dimension, OppositeLegsCollapseThroughTheVertex) {
  // The shorter leg gives radius 2.5 / 2.5 = 1, so s is (1, 0, 0) and e is (-1, 0, 0).
  const V3 v{0, 0, 0}, a{5, 0, 0}, b{-2.5, 0, 0};
  V3 label, s, e;
  EXPECT_DOUBLE_EQ(Viewport::AngleArcEnds(a, v, b, label, s, e), std::acos(-1.0));
  // Opposite directions cancel out and leave no bisector to move the label along.
  EXPECT_EQ(label, v);
  V3 p[9];
  Viewport::ArcPoints(v, s, e, p);
  // Only the two chords meeting at v have any length; the other six are points but still count
  // among the nine calls.
  const V3 want[9] = {s, s, s, s, v, e, e, e, e};
  for (int k = 0; k < 9; ++k) ExpectNear(p[k], want[k], std::to_string(k).c_str());
  TestViewport vpt;
  vpt.DrawAngle(a, v, b, 2);
  ASSERT_EQ(vpt.calls.size(), 9u);
  EXPECT_EQ(vpt.calls[8], TextAt(vpt, "180.00", v));
}

TEST(Dimension, ALegOfNoLengthDrawsNoAngle) {
  V3 label, s, e;
  // The result -1 cannot be mistaken for an angle, which lies between 0 and pi.
  EXPECT_EQ(Viewport::AngleArcEnds({1, 1, 1}, {1, 1, 1}, {3, 1, 1}, label, s, e), -1.0);
  EXPECT_EQ(s, (V3{1, 1, 1}));
  EXPECT_EQ(e, (V3{1, 1, 1}));
  TestViewport vpt;
  vpt.DrawAngle({1, 1, 1}, {1, 1, 1}, {3, 1, 1}, 2);
  EXPECT_TRUE(vpt.calls.empty());
}

TEST(Dimension, DistanceLabel) {
  struct Case {
    const char* what;
    int view;  // 6 perspective, 7 tilted parallel
    V3 a, b;
    bool hasSide;
    V3 side;
    bool drawn;
    V3 at;
  };
  // In the second case Q - R = (1.92, -1.44, 0) has the unit direction (0.8, -0.6, 0). Moving 2.5
  // along it from the midpoint (1.5, 2, 0) gives (3.5, 0.5, 0). A side point on the segment gives
  // no such direction, so the label stays at the midpoint.
  const Case cases[] = {
      {"at the midpoint", 5, {0, 0, 0}, {3, 4, 0}, false, {}, true, {1.5, 2, 0}},
      // Q = (1.92, 2.56, 0), away from R by 25 pixels of 0.1.
      {"away from the side point", 5, {0, 0, 0}, {3, 4, 0}, true, {0, 4, 0}, true, {3.5, 0.5, 0}},
      {"side point on the segment", 5, {0, 0, 0}, {3, 4, 0}, true, {0.6, 0.8, 0}, true,
       {1.5, 2, 0}},
      {"end-on in the front view", 5, {1, 1, 0}, {1, 1, 5}, false, {}, false, {}},
      {"end-on in the top view", 1, {1, 0, 1}, {1, 5, 1}, false, {}, false, {}},
      {"the same segment in perspective", 6, {1, 1, 0}, {1, 1, 5}, false, {}, true, {1, 1, 2.5}},
      {"the same segment in view 7", 7, {1, 1, 0}, {1, 1, 5}, false, {}, true, {1, 1, 2.5}},
      {"coincident, front", 5, {2, 2, 2}, {2, 2, 2}, false, {}, false, {}},
      {"coincident, perspective", 6, {2, 2, 2}, {2, 2, 2}, false, {}, false, {}},
  };
  for (const Case& c : cases) {
    TestViewport vpt;
    if (c.view == 6) {
      vpt.SetPerspective();
    } else if (c.view == 7) {
      vpt.SetTiltedParallel(30);
    } else {
      vpt.SetAxisView(c.view);
    }
    EXPECT_EQ(vpt.DrawDistance(c.a, c.b, c.hasSide ? &c.side : nullptr), c.drawn) << c.what;
    // A refused dimension must leave no record, and calls[0] below would not exist.
    if (!c.drawn) {
      EXPECT_TRUE(vpt.calls.empty()) << c.what;
      continue;
    }
    char len[32];
    std::snprintf(len, sizeof len, "%g", Length(c.b - c.a));
    ASSERT_EQ(vpt.calls.size(), 1u) << c.what;
    const std::string line = vpt.calls[0];
    // The space after the number keeps a length of 5 from matching a label such as 50.
    EXPECT_EQ(line.rfind(std::string("Text2D ") + len + " ", 0), 0u) << c.what << ": " << line;
    EXPECT_EQ(line, TextAt(vpt, len, c.at)) << c.what;
  }
}

}  // namespace
