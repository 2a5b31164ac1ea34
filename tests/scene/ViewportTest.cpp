// The base viewport: plane coordinates per view type, ray projection onto the
// view plane, the line clipped through the screen, the cross marker, the
// labels and the radii from the snapping options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/SnapStore.h"
#include "cell/IntCell.h"
#include "support/TestViewport.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kM = static_cast<double>(1e-5f);

TEST(Viewport, PlaneCoordinatesFollowTheViewTables) {
  struct Case {
    const char* what;
    int view;
    V3 p;
    V2 uv;
  };
  // Axis views: world (3, 7, 5) against the origin (1, 0, 2), offsets (2, 7, 3).
  const Case cases[] = {
      {"right ZY", 0, {3, 7, 5}, {3, 7}},    {"top XZ", 1, {3, 7, 5}, {2, 3}},
      {"back -XY", 2, {3, 7, 5}, {-2, 7}},   {"left -ZY", 3, {3, 7, 5}, {-3, 7}},
      {"bottom X-Z", 4, {3, 7, 5}, {2, -3}}, {"front XY", 5, {3, 7, 5}, {2, 7}},
  };
  for (const Case& c : cases) {
    TestViewport vpt;
    vpt.SetAxisView(c.view, {1, 0, 2});
    // The tables name world components: the plane frame does not enter.
    vpt.viewPlane.xAxis = {5, 5, 5};
    V2 uv{99, 99};
    ASSERT_TRUE(vpt.PlaneCoords(uv, c.p)) << c.what;
    EXPECT_EQ(uv, c.uv) << c.what;
  }
}

TEST(Viewport, PlaneCoordinatesOfProjectedViewsMeetTheViewPlane) {
  TestViewport vpt;
  V2 uv;
  // Eye (0, 0, -10) through (1, 1, -5) meets z = 0 at (2, 2).
  vpt.SetPerspective();
  ASSERT_TRUE(vpt.PlaneCoords(uv, {1, 1, -5}));
  EXPECT_NEAR(uv.x, 2, 1e-12);
  EXPECT_NEAR(uv.y, 2, 1e-12);
  // The eye itself: no ray, the point's own plane offsets.
  ASSERT_TRUE(vpt.PlaneCoords(uv, {0, 0, -10}));
  EXPECT_EQ(uv, (V2{0, 0}));
  // View 7 moves along the plane's normal.
  vpt.viewType = 7;
  ASSERT_TRUE(vpt.PlaneCoords(uv, {1, -3, 5}));
  EXPECT_EQ(uv, (V2{1, -3}));
  // A view of no kind computes nothing.
  vpt.viewType = -1;
  uv = {4, 4};
  EXPECT_FALSE(vpt.PlaneCoords(uv, {1, 1, 1}));
  EXPECT_EQ(uv, (V2{4, 4}));
}

TEST(Viewport, HostFreeWorldToScreenCentresThePlaneBox) {
  TestViewport vpt;  // front, pixel size 0.1, plane box 80 × 60
  EXPECT_EQ(vpt.WorldToScreen({0, 0, 7}), (V2{400, 300}));
  const V2 s = vpt.WorldToScreen({10, 5, 0});
  EXPECT_NEAR(s.x, 500, 1e-9);
  EXPECT_NEAR(s.y, 250, 1e-9);  // up on the plane is up the screen
}

TEST(Viewport, RaysProjectOntoTheViewPlane) {
  struct Case {
    const char* what;
    int view;
    BRay3<double> in;
    BRay3<double> out;
  };
  const double r = 1 / std::sqrt(2.0);
  const Case cases[] = {
      {"front: along the view axis collapses", 5, {{1, 2, 3}, {0, 0, 5}}, {{1, 2, 0}, {0, 0, 0}}},
      {"top drops y", 1, {{1, 2, 3}, {2, 7, 2}}, {{1, 0, 3}, {r, 0, r}}},
      {"right drops x", 0, {{1, 2, 3}, {4, 0, 3}}, {{0, 2, 3}, {0, 0, 1}}},
      {"view 7 along the normal", 7, {{1, 2, 3}, {0, 3, 4}}, {{1, 2, 0}, {0, 1, 0}}},
      {"perspective through the eye", 6, {{1, 0, -5}, {1, 0, 0}}, {{2, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    TestViewport vpt;
    if (c.view == 6 || c.view == 7) {
      vpt.SetPerspective();
      vpt.viewType = c.view;
    } else {
      vpt.SetAxisView(c.view);
    }
    BRay3<double> out{{9, 9, 9}, {9, 9, 9}};
    vpt.ProjectRayToViewPlane(out, c.in);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(out.origin[i], c.out.origin[i], 1e-12) << c.what << " origin " << i;
      EXPECT_NEAR(out.direction[i], c.out.direction[i], 1e-12) << c.what << " direction " << i;
    }
  }
  TestViewport none;
  none.viewType = -1;
  BRay3<double> out{{9, 9, 9}, {8, 8, 8}};
  none.ProjectRayToViewPlane(out, {{1, 2, 3}, {0, 0, 1}});
  EXPECT_EQ(out.origin, (V3{9, 9, 9}));
  EXPECT_EQ(out.direction, (V3{8, 8, 8}));
}

TEST(Viewport, ClipSegmentSpansTheScreenAndMargin) {
  struct Case {
    const char* what;
    V2 s, t;
    V2 s2, t2;
  };
  const Case cases[] = {
      {"horizontal spans the width", {100, 200}, {300, 200}, {800 + kM, 200}, {-kM, 200}},
      {"vertical spans the height", {50, 10}, {50, 20}, {50, 600 + kM}, {50, -kM}},
      // x reaches 800 + m further out than y's 600 + m: the wider interval.
      {"diagonal passes the screen", {100, 100}, {0, 0}, {-kM, -kM}, {800 + kM, 800 + kM}},
      {"outside the screen still extends", {-100, 900}, {-200, 900}, {-kM, 900}, {800 + kM, 900}},
  };
  TestViewport vpt;
  for (const Case& c : cases) {
    V2 s = c.s, t = c.t;
    ASSERT_TRUE(vpt.ClipSegment(s, t)) << c.what;
    EXPECT_NEAR(s.x, c.s2.x, 1e-9) << c.what;
    EXPECT_NEAR(s.y, c.s2.y, 1e-9) << c.what;
    EXPECT_NEAR(t.x, c.t2.x, 1e-9) << c.what;
    EXPECT_NEAR(t.y, c.t2.y, 1e-9) << c.what;
  }
  V2 s{5, 5}, t{5, 5};
  EXPECT_FALSE(vpt.ClipSegment(s, t));
  EXPECT_EQ(s, (V2{5, 5}));
  EXPECT_EQ(t, (V2{5, 5}));
}

TEST(Viewport, LineThroughDrawsTheClippedLineOrNothing) {
  TestViewport vpt;  // front: (0, 0) at screen (400, 300), 10 px per unit
  vpt.DrawLineThrough({0, 0, 0}, {0, 0, 9}, 3);
  EXPECT_TRUE(vpt.calls.empty());
  vpt.DrawLineThrough({0, 0, 0}, {1, 0, 0}, 3);
  ASSERT_EQ(vpt.calls.size(), 1u);
  EXPECT_EQ(vpt.calls[0], "Line2D 800 300 -1e-05 300 | 3");
}

TEST(Viewport, CrossDrawsTheFramesUnitAxesAZeroAxisAsAPoint) {
  TestViewport vpt;  // pixel size 0.1: 5 pixels are 0.5
  const CSys<double> frame({0, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 0, 0});
  vpt.DrawCross({1, 2, 3}, 5, frame, 6);
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{"Line3D 1 2 3 1 2 3 | 6", "Line3D 1 2.5 3 1 1.5 3 | 6"}));
}

TEST(Viewport, LabelsSitOnTheirScreenPoints) {
  TestViewport vpt;  // (1, 2, 0) lands on (410, 280)
  vpt.DrawLabel3D({1, 2, 0}, "a");
  vpt.DrawLabel3DAt({1, 2, 0}, "b", 3);
  vpt.DrawLabelAbove({1, 2, 0}, 6, "c");
  vpt.DrawLabelRight({1, 2, 0}, 6, "d");
  vpt.viewPlane.origin = {1, 0, 0};
  vpt.DrawLabelOnPlane({0, 2}, "e", 5);
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{"Text2D a 410 280 | 8 0 4", "Text2D b 410 280 | 3 0 4",
                                      "Text2D c 410 274 | 8 0 4", "Text2D d 416 280 | 8 0 4",
                                      // The plane point (0, 2) is world (1, 2, 0) again.
                                      "Text2D e 400 280 | 5 0 4"}));
}

TEST(Viewport, RadiiArePixelSizesFromTheSnappingOptions) {
  TestViewport vpt;
  vpt.pixelSize = 0.25;
  // Without a store the block's defaults apply.
  EXPECT_EQ(vpt.GetSnapRadius(), 8 * 0.25);
  EXPECT_EQ(vpt.GetGripRadius(), 10 * 0.25);
  EXPECT_EQ(vpt.GetTolerance(), 0.01 * 0.25);
  SnapStore store;
  EXPECT_EQ(vpt.GetSnapRadius(), 8 * 0.25);
  EXPECT_EQ(vpt.GetGripRadius(), 10 * 0.25);
  store.Member<IntCell>(SnapOpt::kSnapPix).value = 3;
  store.Member<IntCell>(SnapOpt::kGripPix).value = 4;
  EXPECT_EQ(vpt.GetSnapRadius(), 3 * 0.25);
  EXPECT_EQ(vpt.GetGripRadius(), 4 * 0.25);
}

TEST(Viewport, BaseAnswersNoHostView) {
  TestViewport vpt;
  std::int64_t a = 5, b = 6;
  EXPECT_FALSE(vpt.GetHostViewValues(a, b));
  EXPECT_FALSE(vpt.IsHostFlagA());
  EXPECT_FALSE(vpt.IsHostFlagB());
  EXPECT_EQ(vpt.Viewport::GetPixelScaleAt({0, 0, 0}), 0.0);
  vpt.Viewport::DrawUcsQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2);
  EXPECT_TRUE(vpt.calls.empty());
}

}  // namespace
