// The user coordinate system following the options' mode, the view, the
// active object and the face under the cursor, and its tinted drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell/CellEnums.h"
#include "cell/Tag.h"
#include "element/EventPick.h"
#include "geom/ViewAxis.h"
#include "scene/BUcs.h"
#include "scene/UcsScene.h"
#include "support/TestViewport.h"

namespace {

using V3 = Vec3<double>;

// A pick that claims a geometric hit; the scene fake answers its geometry.
class FacePick : public EventPick {
 public:
  using EventPick::EventPick;
  // Each call allocates a new object, so the scene's own facePick is not what Update receives and
  // a pick held by the BUcs does not point into the fake.
  EventPick* Clone() const override { return new FacePick(flags, pos, normal, scrDist, depth); }
  bool HasGeomPick() const override { return true; }
};

// A scene whose answers the test sets; it records the aligned views.
class FakeUcsScene : public UcsScene {
 public:
  std::int32_t UcsMode() const override { return mode; }
  std::int32_t AutoCorner() const override { return corner; }
  Vpt<double>* EventViewport() override { return hasViewport ? &vpt : nullptr; }
  CSys<double> GetViewPlaneFrame() override { return viewPlaneFrame; }
  // Marks the frame it derives so the test can tell it from the source.
  CSys<double> ViewPlaneCSys(const CSys<double>& source, std::int32_t sourceView,
                             std::int32_t view) override {
    asked = {sourceView, view};
    // Taking the origin from the source lets a test prove which frame was passed in: a source at
    // (0, 0, 5) comes back at (100, 0, 5).
    CSys<double> f = AxisViewPlane(view, source.origin);
    f.origin.x += 100;
    return f;
  }
  bool IsFreeChoice() override { return freeChoice; }
  bool HasActiveWrap() override { return activeWrap; }
  bool GetActiveWorkplane(CSys<double>& f, std::int32_t& view, bool& defines) override {
    // The outputs are filled even when workplaneOk is false, so the failed-call case proves that
    // Update goes by the return value and not by untouched outputs.
    f = workplane;
    view = workplaneView;
    defines = definesWorkplane;
    return workplaneOk;
  }
  EventPick* PickUnderCursor() override { return face ? facePick.Clone() : nullptr; }
  bool PickedEdgeDirection(const EventPick&, V3& dir) override {
    // Written even without an edge, so a stale direction is there to be ignored when hasEdge is
    // false.
    dir = edgeDir;
    return hasEdge;
  }
  bool PickedFacePoints(const EventPick&, DynamicArray<V3>& points) override {
    // Points are appended in listed order; an empty list adds nothing and makes the call report
    // failure.
    for (const V3& p : facePoints) points.Add(p);
    return !facePoints.empty();
  }
  void AlignViews(const CSys<double>& f, std::int32_t view) override {
    // Keeps a copy per call, so tests can check both how often the views were aligned and with
    // which frame.
    aligned.push_back({f, view});
  }

  // The mode is not the type that Update stores: mode 0 gives type 0, mode 1 gives type 1 or 2 (an
  // object's workplane), and mode 2 gives type 3.
  std::int32_t mode = 1;
  std::int32_t corner = 0;
  bool hasViewport = true;
  TestViewport vpt;
  CSys<double> viewPlaneFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 5}};
  // Starts at a pair that no view index in these tests matches, so a missing ViewPlaneCSys call
  // shows up as a mismatch.
  Vec2<std::int32_t> asked{-9, -9};
  bool freeChoice = true;
  bool activeWrap = false;
  CSys<double> workplane{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {7, 7, 7}};
  std::int32_t workplaneView = 2;
  bool definesWorkplane = false;
  bool workplaneOk = true;
  bool face = false;
  FacePick facePick{0x40, {0, 0, 0}, {0, 0, -1}, 0, 0};
  bool hasEdge = false;
  V3 edgeDir{0, 0, 0};
  std::vector<V3> facePoints;
  struct Aligned {
    CSys<double> frame;
    std::int32_t view;
  };
  std::vector<Aligned> aligned;
};

// Compares exactly, without a tolerance, since the expected frames are either carried over
// unchanged or built by the same AxisViewPlane call.
bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  return a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis && a.origin == b.origin;
}

// Differs from the view plane frame, the workplane and the axis planes used here, so finding it
// after an update means the frame was left alone.
const CSys<double> kSet{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}};

// Puts a known frame, view index 4 and a type in place. The change record must be cleared last, or
// the setters' own changes could be mistaken for ones made by Update.
void Prime(BUcs& u, std::int32_t type = -1) {
  u.SetFrame(kSet, 4);
  u.SetUcsType(type);
  u.ClearChangedRec();
}

TEST(BUcsUpdate, OffFollowsTheViewOnlyForAFreeChoice) {
  struct Case {
    const char* what;
    bool perspective, free;
    std::int32_t view;
    // At most one flag is set per case: derived expects the frame from ViewPlaneCSys, kept expects
    // the primed one, and neither expects the view plane frame as it stands.
    bool derived, kept;
  };
  const Case cases[] = {
      {"drag tool, front view", false, true, 5, true, false},
      {"drag tool, perspective", true, true, 1, false, false},
      {"creation tool, front view", false, false, 4, false, true},
  };
  for (const Case& c : cases) {
    FakeUcsScene scene;
    scene.mode = 0;
    scene.freeChoice = c.free;
    if (c.perspective) scene.vpt.SetPerspective();
    BUcs u;
    // Starts from type 1 so that the expected 0 has to be written by Update.
    Prime(u, 1);
    u.Update(scene);
    EXPECT_EQ(u.GetUcsType(), 0) << c.what;
    // Off writes the type through its change access.
    EXPECT_TRUE(u.UcsTypeTag()->IsChanged()) << c.what;
    EXPECT_EQ(u.viewIndex, c.view) << c.what;
    if (c.kept) {
      EXPECT_TRUE(SameFrame(u.frame, kSet)) << c.what;
    }
    if (c.derived) {
      // The source view is 1 and the target is the viewport's front view, 5.
      EXPECT_EQ(scene.asked.x, 1) << c.what;
      EXPECT_EQ(scene.asked.y, 5) << c.what;
      EXPECT_EQ(u.frame.origin, (V3{100, 0, 5})) << c.what;
    }
    if (!c.derived && !c.kept) {
      EXPECT_TRUE(SameFrame(u.frame, scene.viewPlaneFrame)) << c.what;
    }
    // With the mode off no views are aligned, unlike in the automatic and fixed modes below.
    EXPECT_TRUE(scene.aligned.empty()) << c.what;
  }
}

TEST(BUcsUpdate, AutoTakesTheAxisPlaneOrTheGroundPlane) {
  struct Case {
    const char* what;
    int view;  // 6 perspective
    bool free;
    std::int32_t index;
    bool kept;
  };
  const Case cases[] = {
      {"perspective, nothing under the cursor", 6, true, 1, false},
      {"right view", 0, true, 0, false},
      {"front view", 5, true, 5, false},
      {"a creation tool keeps the frame", 6, false, 4, true},
  };
  for (const Case& c : cases) {
    FakeUcsScene scene;
    if (c.view == 6)
      scene.vpt.SetPerspective();
    else
      scene.vpt.SetAxisView(c.view);
    scene.freeChoice = c.free;
    BUcs u;
    Prime(u);
    u.Update(scene);
    EXPECT_EQ(u.GetUcsType(), 1) << c.what;
    // The type moved from -1 to 1 yet its tag is unmarked: the automatic mode stores the type
    // without the change access that the off mode uses.
    EXPECT_FALSE(u.UcsTypeTag()->IsChanged()) << c.what;
    EXPECT_EQ(u.viewIndex, c.index) << c.what;
    // Perspective has no axis plane of its own and falls back to view 1, the ground plane.
    const CSys<double> want = c.kept ? kSet : AxisViewPlane(c.view == 6 ? 1 : c.view);
    EXPECT_TRUE(SameFrame(u.frame, want)) << c.what;
    // One alignment is expected in every case, even when a creation tool keeps the frame, and it
    // must carry the frame and index as they stand after the update.
    ASSERT_EQ(scene.aligned.size(), 1u) << c.what;
    EXPECT_TRUE(SameFrame(scene.aligned[0].frame, u.frame)) << c.what;
    EXPECT_EQ(scene.aligned[0].view, u.viewIndex) << c.what;
  }
  // The ground plane is the top view's: Z = Y x X = (0, 1, 0).
  EXPECT_EQ(AxisViewPlane(1).zAxis, (V3{0, 1, 0}));
}

TEST(BUcsUpdate, AutoTakesTheActiveObjectsWorkplane) {
  struct Case {
    const char* what;
    // A defined workplane that is fetched successfully sets type 2 whatever the tool, while the
    // free choice decides only whether its frame and view are taken. A failed fetch changes
    // neither type nor frame. An undefined one falls through to the axis plane with type 1.
    bool defines, ok, free;
    std::int32_t type;
    bool taken, kept;
  };
  const Case cases[] = {
      {"defined, free choice", true, true, true, 2, true, false},
      {"defined, creation tool", true, true, false, 2, false, true},
      {"defined, the call failed", true, false, true, -1, false, true},
      {"not defined", false, true, true, 1, false, false},
  };
  for (const Case& c : cases) {
    FakeUcsScene scene;
    scene.vpt.SetAxisView(1);
    scene.activeWrap = true;
    scene.definesWorkplane = c.defines;
    scene.workplaneOk = c.ok;
    scene.freeChoice = c.free;
    BUcs u;
    Prime(u);
    u.Update(scene);
    EXPECT_EQ(u.GetUcsType(), c.type) << c.what;
    if (c.taken) {
      EXPECT_TRUE(SameFrame(u.frame, scene.workplane)) << c.what;
      EXPECT_EQ(u.viewIndex, 2) << c.what;
    }
    if (c.kept) {
      EXPECT_TRUE(SameFrame(u.frame, kSet)) << c.what;
      EXPECT_EQ(u.viewIndex, 4) << c.what;
    }
    if (!c.taken && !c.kept) {
      EXPECT_TRUE(SameFrame(u.frame, AxisViewPlane(1))) << c.what;
    }
  }
}

// A unit square face at z = 2 facing the perspective viewer, its outline
// listed from the upper right.
void SquareFace(FakeUcsScene& scene) {
  scene.vpt.SetPerspective();
  scene.face = true;
  // The order is chosen so that corner number and list index disagree: corner 0 must find index 2,
  // (2, 2, 2), and corner 2 must find index 0, (3, 3, 2).
  scene.facePoints = {{3, 3, 2}, {2, 3, 2}, {2, 2, 2}, {3, 2, 2}};
}

TEST(BUcsUpdate, AutoAlignsToTheFaceUnderTheCursor) {
  FakeUcsScene scene;
  SquareFace(scene);
  // The picked edge runs along the screen's X, drawn right to left.
  scene.hasEdge = true;
  // Reversed and of length 2, so the expected X axis (1, 0, 0) needs both a flip and a
  // normalisation.
  scene.edgeDir = {-2, 0, 0};
  BUcs u;
  Prime(u);
  u.Update(scene);
  EXPECT_EQ(u.GetUcsType(), 1);
  EXPECT_EQ(u.viewIndex, 6);
  ASSERT_NE(u.pick.Get(), nullptr);
  // X along the edge, turned to the screen's right; Z the face normal;
  // origin the lower-left outline corner; Z = Y x X.
  EXPECT_EQ(u.frame.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(u.frame.zAxis, (V3{0, 0, -1}));
  EXPECT_EQ(u.frame.yAxis, (V3{0, 1, 0}));
  EXPECT_EQ(u.frame.origin, (V3{2, 2, 2}));
  EXPECT_EQ(Cross(u.frame.yAxis, u.frame.xAxis), u.frame.zAxis);

  // Corner 2 is the upper right; an edge along the screen's Y gives Y.
  scene.corner = 2;
  // Points down the screen, so Y comes out only after a flip to (0, 1, 0); X then follows from Y
  // and the normal.
  scene.edgeDir = {0, -1, 0};
  u.Update(scene);
  EXPECT_EQ(u.frame.origin, (V3{3, 3, 2}));
  EXPECT_EQ(u.frame.yAxis, (V3{0, 1, 0}));
  EXPECT_EQ(u.frame.xAxis, (V3{1, 0, 0}));

  // Without an edge: up from the screen's Y.
  scene.corner = 0;
  scene.hasEdge = false;
  u.Update(scene);
  EXPECT_EQ(u.frame.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(u.frame.yAxis, (V3{0, 1, 0}));
  EXPECT_EQ(u.frame.origin, (V3{2, 2, 2}));
}

TEST(BUcsUpdate, AFaceWithoutAnOutlineKeepsTheFrame) {
  FakeUcsScene scene;
  SquareFace(scene);
  scene.facePoints.clear();
  BUcs u;
  Prime(u);
  u.Update(scene);
  // The pick is stored even though the missing outline stops the frame and view index from
  // changing.
  EXPECT_NE(u.pick.Get(), nullptr);
  EXPECT_TRUE(SameFrame(u.frame, kSet));
  EXPECT_EQ(u.viewIndex, 4);
}

TEST(BUcsUpdate, NearestToBoxCorner) {
  DynamicArray<Vec2<double>> pts;
  EXPECT_EQ(BUcs::NearestToBoxCorner(pts, 0), -1);
  pts.Add({5, 5});
  EXPECT_EQ(BUcs::NearestToBoxCorner(pts, 2), 0);
  pts.Add({0, 0});
  pts.Add({10, 1});
  pts.Add({9, 10});
  pts.Add({0, 0});  // a tie: the first stays
  // The box of these points runs from (0, 0) to (10, 10), and its corners count from the lower
  // left through lower right and upper right to upper left. For corner 3 at (0, 10), point 0 is
  // about 7.07 away and point 3 is 9 away, so the middle point wins. Corner 0 matches points 1 and
  // 4 equally, and the first is returned.
  const std::int32_t want[4] = {1, 2, 3, 0};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(BUcs::NearestToBoxCorner(pts, c), want[c]) << c;
}

TEST(BUcsUpdate, FixKeepsTheFrameAndMarksADifferentViewPlane) {
  FakeUcsScene scene;
  scene.mode = 2;
  BUcs u;
  Prime(u);
  u.Update(scene);
  EXPECT_EQ(u.GetUcsType(), 3);
  EXPECT_TRUE(SameFrame(u.frame, kSet));
  // The view plane frame differs from the held frame, so the index goes from 4 to 1 while the
  // frame itself stays.
  EXPECT_EQ(u.viewIndex, 1);
  ASSERT_EQ(scene.aligned.size(), 1u);

  // The first update left 1 here; setting 4 again shows that a view plane equal to the held frame
  // leaves the index as it is.
  u.viewIndex = 4;
  scene.viewPlaneFrame = kSet;
  u.Update(scene);
  EXPECT_EQ(u.viewIndex, 4);
}

TEST(BUcsUpdate, NoViewportChangesNothing) {
  for (std::int32_t mode : {0, 1}) {
    FakeUcsScene scene;
    scene.mode = mode;
    scene.hasViewport = false;
    BUcs u;
    // Type 2 is one that neither mode would write in this scene, so an update that ran on without
    // a viewport would show.
    Prime(u, 2);
    u.Update(scene);
    EXPECT_TRUE(SameFrame(u.frame, kSet)) << mode;
    EXPECT_EQ(u.viewIndex, 4) << mode;
    if (mode == 1) {
      EXPECT_EQ(u.GetUcsType(), 2);
    }
  }
}

TEST(BUcsDraw, TintsFourQuadrantsInTheTypesTints) {
  for (std::int32_t type : {1, 2, 3}) {
    TestViewport vpt;
    vpt.pixelScale = 1400;  // (800 + 600) / 1400: s = 1
    BUcs u;
    u.SetFrame(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 2, 3}), 5);
    u.SetUcsType(type);
    u.Draw(vpt);
    // Each type owns a pair of tints: type 1 uses 0 and 1, type 2 uses 2 and 3, type 3 uses 4 and
    // 5. Diagonally opposite quadrants share a tint, the light one going to +X+Y and -X-Y.
    const int light = 2 * (type - 1), dark = light + 1;
    const std::vector<std::string> want = {
        "UcsQuad 1 2 3 2 2 3 2 3 3 1 3 3 | " + std::to_string(light),
        "UcsQuad 0 1 3 1 1 3 1 2 3 0 2 3 | " + std::to_string(light),
        "UcsQuad 0 2 3 1 2 3 1 3 3 0 3 3 | " + std::to_string(dark),
        "UcsQuad 1 1 3 2 1 3 2 2 3 1 2 3 | " + std::to_string(dark),
    };
    EXPECT_EQ(vpt.calls, want) << type;
    // The pixel scale is asked for at the frame's origin, where the quadrants meet.
    EXPECT_EQ(vpt.scaleAskedAt, (V3{1, 2, 3}));
  }
}

TEST(BUcsDraw, NothingForOtherTypesOrNoPixelScale) {
  struct Case {
    const char* what;
    std::int32_t type;
    double scale;
  };
  // Each case has a single reason to draw nothing: the bad types come with a usable scale and the
  // bad scales with drawable types. For the last, 1400 / 1e-320 exceeds the range of a double and
  // gives infinity.
  const Case cases[] = {
      {"type 0", 0, 1400},
      {"type -1", -1, 1400},
      {"scale 0", 1, 0},
      {"negative scale", 2, -5},
      {"scale that overflows s", 3, 1e-320},
  };
  for (const Case& c : cases) {
    TestViewport vpt;
    vpt.SetNoPixelScale();
    vpt.pixelScale = c.scale;
    BUcs u;
    u.SetFrame(AxisViewPlane(5), 5);
    u.SetUcsType(c.type);
    u.Draw(vpt);
    EXPECT_TRUE(vpt.calls.empty()) << c.what;
  }
}

}  // namespace
