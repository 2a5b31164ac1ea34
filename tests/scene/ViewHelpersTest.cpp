// The box rectangle on the view plane and the workplane axes of an object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geom/Box3.h"
#include "geom/CSys.h"
#include "scene/DrawBoxEdges.h"
#include "scene/ProjectBoxToScreen.h"
#include "support/TestViewport.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ProjectBoxToScreen, BoundsTheCornersInPlaneCoordinates) {
  TestViewport vpt;
  vpt.SetAxisView(1, {1, 0, 2});  // top: u = x - 1, v = z - 2
  Box3<double> box;
  // With the top view's offsets, x from 0 to 2 gives u from -1 to 1, and z from 0 to 4 gives v
  // from -2 to 2; the height y drops out.
  box.SetFromTwoPoints({0, 0, 0}, {2, 3, 4});
  Box2<double> r;
  ProjectBoxToScreen(r, vpt, box);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.min, (Vec2<double>{-1, -2}));
  EXPECT_EQ(r.max, (Vec2<double>{1, 2}));
  // A frame turned 90° about Z: u = y, v = -x (of the offsets).
  vpt.viewPlane = CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0});
  // The same rectangle is passed again on purpose: it must be started afresh, since growing the
  // old one would leave min.x at -1 instead of 0.
  ProjectBoxToScreen(r, vpt, box);
  EXPECT_EQ(r.min, (Vec2<double>{0, -2}));
  EXPECT_EQ(r.max, (Vec2<double>{3, 0}));
}

TEST(ProjectBoxToScreen, EveryCornerAsTheFrameProjectsIt) {
  // Oblique frames whose products round: the rectangle must hold the very
  // bits of the frame's own projection of each corner.
  const double s = std::sqrt(0.5), t = std::sqrt(1.0 / 3);
  const CSys<double> frames[] = {
      CSys<double>({s, s, 0}, {-t, t, t}, {t, -t, 2 * t}, {0.1, -0.7, 1.3}),
      CSys<double>({0.6, 0, -0.8}, {0.48, 0.6, 0.36}, {0.64, -0.8, 0.48}, {-3.3, 2.2, 0.3}),
  };
  const Box3<double> boxes[] = {
      [] {
        Box3<double> b;
        b.SetFromTwoPoints({0.1, 0.2, 0.3}, {1.7, 2.9, -4.1});
        return b;
      }(),
      [] {
        Box3<double> b;
        // Flat in y, so the eight corners coincide in pairs; the large x next to small values
        // makes the sums round.
        b.SetFromTwoPoints({-1e6 / 3, 5.5, 1e-3}, {7.0 / 3, 5.5, 9.9});
        return b;
      }(),
  };
  for (const CSys<double>& f : frames) {
    for (const Box3<double>& box : boxes) {
      Box2<double> want;
      // The three bits of k choose max or min for x, y and z in turn, which covers all eight
      // corners.
      for (int k = 0; k < 8; ++k)
        want.Add(f.PlanePoint({(k & 1) != 0 ? box.max.x : box.min.x,
                               (k & 2) != 0 ? box.max.y : box.min.y,
                               (k & 4) != 0 ? box.max.z : box.min.z}));
      Box2<double> r;
      ProjectBoxToScreen(r, f, box);
      ASSERT_TRUE(r.IsValid());
      // Compared for equality rather than nearness: adding the same terms in another order can
      // change the last bit and would fail here.
      EXPECT_EQ(r.min.x, want.min.x);
      EXPECT_EQ(r.min.y, want.min.y);
      EXPECT_EQ(r.max.x, want.max.x);
      EXPECT_EQ(r.max.y, want.max.y);
    }
  }
}

TEST(DrawBoxEdges, DrawsTheAxesTheViewShows) {
  struct Case {
    const char* what;
    int view;
    // A colour of -1 gives each axis its own, 7 for X, 3 for Y and 11 for Z; the other values used
    // here apply to every line.
    int colour;
    Lines lines;
  };
  // Frame at (1, 1, 1) with axes (1,0,0), (0,2,0), (0,0,1); 50 pixels of 0.1.
  const Case cases[] = {
      {"perspective: all three",
       6,
       -1,
       {"Line3D 1 1 1 6 1 1 | 7", "Line3D 1 1 1 1 11 1 | 3", "Line3D 1 1 1 1 1 6 | 11"}},
      {"other view: all three in one colour",
       7,
       4,
       {"Line3D 1 1 1 6 1 1 | 4", "Line3D 1 1 1 1 11 1 | 4", "Line3D 1 1 1 1 1 6 | 4"}},
      {"right ZY", 0, -1, {"Line3D 1 1 1 1 1 6 | 11", "Line3D 1 1 1 1 11 1 | 3"}},
      {"top XZ", 1, -1, {"Line3D 1 1 1 6 1 1 | 7", "Line3D 1 1 1 1 1 6 | 11"}},
      {"back -XY", 2, -1, {"Line3D 1 1 1 -4 1 1 | 7", "Line3D 1 1 1 1 11 1 | 3"}},
      {"left -ZY", 3, -1, {"Line3D 1 1 1 1 1 -4 | 11", "Line3D 1 1 1 1 11 1 | 3"}},
      {"bottom X-Z", 4, 2, {"Line3D 1 1 1 6 1 1 | 2", "Line3D 1 1 1 1 1 -4 | 2"}},
      {"front XY", 5, -1, {"Line3D 1 1 1 6 1 1 | 7", "Line3D 1 1 1 1 11 1 | 3"}},
      {"no view", 8, -1, {}},
      {"negative index", -1, -1, {}},
  };
  // The Y axis has length 2 to show that axes are not normalised: 50 pixels of 0.1 make 5 units,
  // so X ends at 1 + 5 = 6 but Y at 1 + 2 * 5 = 11. A view that shows an axis reversed ends at 1 -
  // 5 = -4.
  const CSys<double> frame({1, 0, 0}, {0, 2, 0}, {0, 0, 1}, {1, 1, 1});
  for (const Case& c : cases) {
    TestViewport vpt;
    // The viewport keeps its default view throughout, so the choice of axes must come from the
    // view argument.
    DrawBoxEdges(vpt, frame, c.view, c.colour, 50);
    // The order of the lines counts too: the axis running across the view comes first, which is Z
    // for the right and left views.
    EXPECT_EQ(vpt.calls, c.lines) << c.what;
  }
}

}  // namespace
