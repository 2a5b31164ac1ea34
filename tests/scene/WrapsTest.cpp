// The wrap base's workplane and tree moves, and the list of all wraps of a
// scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "scene/AllWrapsRef.h"
#include "support/SceneFixtures.h"

namespace {

using curvefix::V3;

// Axes (2, 0, 0), (0, 3, 0), (0, 0, 4) at (1, 2, 3): lengths tell them apart.
const CSys<double> kFrame({2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {1, 2, 3});

// Owns one NObj through its Cell base for the length of a test. The wraps are given the object's
// address, so an OwnObject is declared before the wrap that uses it: locals are destroyed in
// reverse order, and the wrap then goes first.
struct OwnObject {
  std::unique_ptr<Cell> made{new NObj};
  // The unchecked cast holds because made starts out with an NObj and no test here replaces it.
  NObj& obj() { return static_cast<NObj&>(*made); }
};

// Modes 0, 1 and 2 make the frame's X, Y and Z the plane's z axis, and 3, 4 and 5 make it their
// negatives. In each of these six the z direction is y cross x: for mode 3, Y cross -Z gives -X.
// Modes 6 and 7 give three zero axes but still succeed.
TEST(Workplane, AnOwnObjectTurnsItsFrameToItsPortAxis) {
  const V3 X{2, 0, 0}, Y{0, 3, 0}, Z{0, 0, 4}, O{0, 0, 0};
  struct Case {
    std::int32_t portAxis;
    std::int32_t mode;
    V3 x, y, z;
  };
  // Port axes outside 0 to 7 are folded into that range: 13 reads as 5 and -3 as 5. The folding is
  // not a plain remainder by 8, since -11 is expected as 6 where adding 8 twice would give 5.
  const Case cases[] = {
      {0, 0, Z, Y, X},     {1, 1, X, Z, Y},     {2, 2, -X, Y, Z},   {3, 3, -Z, Y, -X},
      {4, 4, X, -Z, -Y},   {5, 5, X, Y, -Z},    {6, 6, O, O, O},    {7, 7, O, O, O},
      {13, 5, X, Y, -Z},   {-3, 5, X, Y, -Z},   {-11, 6, O, O, O},
  };
  for (const Case& c : cases) {
    OwnObject own;
    own.obj().SetIntSilent(NObj::kPortAxis, c.portAxis);
    // With this flag at 0 the plane is still returned but use comes back false, so the check of
    // use below depends on it.
    own.obj().SetIntSilent(NObj::kPortAxisFlat, 1);
    TestBWrap w(nullptr, &own.obj(), kFrame);
    CSys<double> f;
    // No case expects -9, and use starts as the opposite of what is expected, so a call that
    // leaves its outputs untouched fails here.
    std::int32_t mode = -9;
    bool use = false;
    ASSERT_TRUE(w.GetWorkplane(f, mode, use)) << c.portAxis;
    EXPECT_EQ(mode, c.mode) << c.portAxis;
    EXPECT_TRUE(use) << c.portAxis;
    EXPECT_EQ(f.xAxis, c.x) << c.portAxis;
    EXPECT_EQ(f.yAxis, c.y) << c.portAxis;
    EXPECT_EQ(f.zAxis, c.z) << c.portAxis;
    EXPECT_EQ(f.origin, (V3{1, 2, 3})) << c.portAxis;
  }
}

// The call succeeds in each case and use alone changes. It needs the flag, and it is withdrawn
// when edit mode 0 meets a tool that is ModifyNTool or derived from it. Either condition alone
// does not withdraw it.
TEST(Workplane, IsNotUsedWithoutTheFlagOrUnderAMoveToolInObjectMode) {
  struct Case {
    const char* what;
    std::int32_t flat, editMode;
    std::uint64_t tool;
    bool use;
  };
  // The first case has no tool and an edit mode other than 0, so the missing flag is the one
  // reason left for its false.
  const Case cases[] = {
      {"flag off", 0, 1, 0, false},
      {"flag on, no tool", 1, 0, 0, true},
      {"the move tool's base class in object mode", 1, 0, ModifyNToolStandIn::kClassId, false},
      {"a derived move tool in object mode", 1, 0, MoveNToolStandIn::kClassId, false},
      {"a move tool in point mode", 1, 3, MoveNToolStandIn::kClassId, true},
      {"another tool in object mode", 1, 0, TestParamNObj::kClassId, true},
  };
  for (const Case& c : cases) {
    OwnObject own;
    own.obj().SetIntSilent(NObj::kPortAxisFlat, c.flat);
    TestScene scene;
    scene.editMode = c.editMode;
    scene.activeTool = c.tool;
    TestBWrap w(&scene, &own.obj(), kFrame);
    CSys<double> f;
    std::int32_t mode = 0;
    // Starts at the wrong answer, so the call has to write use for the case to pass.
    bool use = !c.use;
    EXPECT_TRUE(w.GetWorkplane(f, mode, use)) << c.what;
    EXPECT_EQ(use, c.use) << c.what;
  }
}

// A square of side 1 in the plane of two axes of the object's coordinates.
Nurbs* FlatSquare(int flatAxis) {
  auto m = std::make_unique<Nurbs>();
  // The two low bits of k pick the corner. For flatAxis 0, a is 1 and b is 2, which gives (0.5, 0,
  // 0), (0.5, 1, 0), (0.5, 0, 1) and (0.5, 1, 1): the extent along axis 0 is zero. The model gets
  // points and no elements, so flatness has to be found from the points.
  for (int k = 0; k < 4; ++k) {
    double c[3] = {0.5, 0.5, 0.5};
    const int a = (flatAxis + 1) % 3, b = (flatAxis + 2) % 3;
    c[a] = k & 1;
    c[b] = (k >> 1) & 1;
    m->points.points.Add(Pnt<double>::New(c[0], c[1], c[2]));
  }
  return m.release();
}

TEST(Workplane, AHostObjectOffersThePlaneItsModelIsFlatIn) {
  // An orthonormal frame turned a quarter about z.
  const CSys<double> turned({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 0, 0});
  // The mode is the index of the flat axis. Planes 0 and 1 are turned as for an own object's modes
  // 0 and 1. Plane 2 keeps X and Y as they are, so its z is -Z, where an own object's mode 2
  // negates X and keeps Z.
  struct Case {
    int flat;
    V3 x, y, z;
  };
  // Z = Y x X.
  const Case cases[] = {
      {0, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {1, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
      {2, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    TestBWrap w(nullptr, nullptr, turned);
    // Set by hand, because a wrap made without a core object starts as kind 0.
    w.kind = 3;
    w.cache.model.Set(FlatSquare(c.flat));
    CSys<double> f;
    std::int32_t mode = -1;
    bool use = false;
    ASSERT_TRUE(w.GetWorkplane(f, mode, use)) << c.flat;
    EXPECT_EQ(mode, c.flat);
    EXPECT_TRUE(use);
    EXPECT_EQ(f.xAxis, c.x) << c.flat;
    EXPECT_EQ(f.yAxis, c.y) << c.flat;
    EXPECT_EQ(f.zAxis, c.z) << c.flat;
    EXPECT_EQ(f.origin, (V3{5, 0, 0}));
  }
  // A dead own object is read as a host object: its cache decides.
  OwnObject own;
  // The wrap is made while it is alive and marked dead afterwards, so it still has its core object
  // when the plane is asked for.
  TestBWrap dead(nullptr, &own.obj(), turned);
  dead.alive = false;
  own.obj().cache.model.Set(FlatSquare(2));
  CSys<double> f;
  std::int32_t mode = -1;
  bool use = false;
  ASSERT_TRUE(dead.GetWorkplane(f, mode, use));
  EXPECT_EQ(mode, 2);
}

// Two opposite corners are enough for a solid: the model then has an extent along each of the
// three axes and no flat one. A missing model and one without points fail the same way.
TEST(Workplane, FailsForAnEmptyOrSolidModel) {
  auto solid = std::make_unique<Nurbs>();
  for (V3 p : {V3{0, 0, 0}, V3{1, 1, 1}}) solid->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  for (Nurbs* m : {static_cast<Nurbs*>(nullptr), new Nurbs, solid.release()}) {
    TestBWrap w(nullptr, nullptr, kFrame);
    w.kind = 5;
    w.cache.model.Set(m);
    CSys<double> f;
    std::int32_t mode = -1;
    // Starts true, so a failing call must clear it and not just return false.
    bool use = true;
    EXPECT_FALSE(w.GetWorkplane(f, mode, use));
    EXPECT_FALSE(use);
  }
}

// The order of the records matters: MakeChild records the new parent before the child, while
// MakeTopLevel records the wrap that leaves before its old parent.
TEST(WrapTree, MovesRecordAFullChangeOfEachWrap) {
  TestScene scene;
  TestBWrap a(&scene), b(&scene);
  EXPECT_TRUE(a.MakeChild(b));
  ASSERT_EQ(scene.fullChanges.size(), 2u);
  EXPECT_EQ(scene.fullChanges[0], &a);
  EXPECT_EQ(scene.fullChanges[1], &b);

  // A top-level wrap has no parent to leave.
  scene.fullChanges.clear();
  EXPECT_FALSE(a.MakeTopLevel());
  // Adopt gives b the parent that MakeTopLevel needs. The two records counted below belong to the
  // move.
  TestBWrap::Adopt(a, b);
  EXPECT_TRUE(b.MakeTopLevel());
  ASSERT_EQ(scene.fullChanges.size(), 2u);
  EXPECT_EQ(scene.fullChanges[0], &b);
  EXPECT_EQ(scene.fullChanges[1], &a);

  // Dead wraps move nothing and record nothing.
  scene.fullChanges.clear();
  // One dead wrap is enough to refuse the move, whether it is the child or the parent; a is still
  // alive here.
  b.alive = false;
  EXPECT_FALSE(a.MakeChild(b));
  EXPECT_FALSE(b.MakeChild(a));
  EXPECT_FALSE(b.MakeTopLevel());
  EXPECT_TRUE(scene.fullChanges.empty());

  // Without a scene the move goes ahead unrecorded.
  TestBWrap c(nullptr), d(nullptr);
  EXPECT_TRUE(c.MakeChild(d));
}

TEST(AllWrapsRef, CompactsTheScenesListKeepingEveryWrap) {
  TestScene scene;
  auto* a = new TestBWrap(&scene);
  auto* b = new TestBWrap(&scene);
  // The nulls stand between two wraps and at the end, so both positions are compacted. The casts
  // give the braced list a single element type.
  for (BWrap* w : {static_cast<BWrap*>(a), static_cast<BWrap*>(nullptr), static_cast<BWrap*>(b),
                   static_cast<BWrap*>(nullptr)})
    scene.wraps.Add(w, BScene::kWrapGrowth);
  // Making the reference compacts the scene's own list, which goes from four entries to two.
  AllWrapsRef all(scene);
  EXPECT_TRUE(all.IsUpToDate());
  EXPECT_EQ(all.flag, 0);
  ASSERT_EQ(all.Count(), 2);
  ASSERT_EQ(scene.wraps.GetCount(), 2);
  std::vector<Wrap<double>*> seen = {all.Get(0), all.Get(1)};
  // Both sides are sorted because the test asks that the wraps survive, not that they keep their
  // order.
  std::sort(seen.begin(), seen.end());
  std::vector<Wrap<double>*> expected = {a, b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(all.Get(2), nullptr);
  EXPECT_EQ(all.Get(-1), nullptr);
  const AllWrapsRef& constAll = all;
  EXPECT_EQ(constAll.Get(0), all.Get(0));

  WrapLink link;
  EXPECT_TRUE(all.GetLink(link, 1));
  EXPECT_EQ(link.Get(), all.Get(1));
  // A failed lookup also empties the link, which still held wrap 1 from the call before.
  EXPECT_FALSE(all.GetLink(link, 5));
  EXPECT_EQ(link.Get(), nullptr);

  // Lists of nulls only, and of none, end empty.
  for (int nulls : {0, 1, 3}) {
    // Compact works on a bare list without a scene. With one null the first entry is also the
    // last.
    Container<BWrap> list;
    for (int i = 0; i < nulls; ++i) list.Append(nullptr);
    AllWrapsRef::Compact(list);
    EXPECT_EQ(list.GetCount(), 0) << nulls;
  }
}

// The link is declared outside the scene's scope so that it can be read after the scene is gone.
// The scene destroys the wraps in its list, so the test does not delete them.
TEST(AllWrapsRef, TheWrapsStayWithTheSceneAndDieWithIt) {
  WrapLink link;
  {
    TestScene scene;
    scene.wraps.Append(new TestBWrap(&scene));
    {
      AllWrapsRef all(scene);
      all.GetLink(link, 0);
      // A link made from the list's master leads back to the list itself, which is how a wrap can
      // point at the list below.
      const WrapsLink self(*all.GetMaster());
      EXPECT_EQ(self.Get(), &all);
    }
    EXPECT_NE(link.Get(), nullptr);
    // A wrap's list link reads empty once its list is gone.
    auto* w = static_cast<BWrap*>(link.Get());
    {
      AllWrapsRef all(scene);
      // The wrap outlives this list, so its link must turn empty when the inner scope ends instead
      // of dangling.
      w->selectionList = WrapsLink(*all.GetMaster());
      EXPECT_EQ(w->selectionList.Get(), &all);
    }
    EXPECT_EQ(w->selectionList.Get(), nullptr);
  }
  EXPECT_EQ(link.Get(), nullptr);
}

}  // namespace
