// The scene's user coordinate system: identity and members, reset and copy,
// and the plane operations that map view rays onto it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "element/EventPick.h"
#include "scene/BUcs.h"

namespace {

using V3 = Vec3<double>;

std::int32_t TypeOf(const BUcs& u) {
  return static_cast<const ec_UcsType*>(u.UcsTypeTag()->GetValue())->Get();
}
std::int32_t PolOf(const BUcs& u) {
  return static_cast<const IntCell*>(u.UcsPolTag()->GetValue())->value;
}
void SetMembers(BUcs& u, std::int32_t type, std::int32_t pol) {
  *static_cast<ec_UcsType*>(u.UcsTypeTag()->GetValue())->ValuePtr() = type;
  static_cast<IntCell*>(u.UcsPolTag()->GetValue())->Set(pol);
}

// The top view's plane moved to (1, 2, 3): X = x, Y = z, normal y.
void TopAt123(BUcs& u) {
  u.frame = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 2, 3});
  u.viewIndex = 1;
}

TEST(BUcs, IsRegisteredUnderItsNameBelowUcsd) {
  EXPECT_EQ(BUcs::kClassId, TestCrc64We("BUcs"));
  EXPECT_EQ(BUcs::kParentClassId, TestCrc64We("UCSD"));
  EXPECT_STREQ(BUcs::StaticClassName(), "BUcs");
  std::unique_ptr<Cell> made(ClassRegistry::Create(BUcs::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), BUcs::kClassId);
  EXPECT_TRUE(ClassRegistry::IsKindOf(BUcs::kClassId, Ucs<double>::kClassId));
  EXPECT_EQ(static_cast<BUcs&>(*made).GetMemberCount(), 2);
}

TEST(BUcs, StartsWithBothMembersNoPickNoViewAndAZeroFrame) {
  BUcs u;
  ASSERT_EQ(u.GetMemberCount(), BUcs::kMemberCount);
  EXPECT_STREQ(u.GetPersistentMember(BUcs::kUcsType)->ClassName(), "Tag");
  EXPECT_EQ(u.GetPersistentMember(BUcs::kUcsPol), u.UcsPolTag());
  EXPECT_EQ(u.GetPersistentMember(BUcs::kUcsType), u.UcsTypeTag());
  EXPECT_EQ(TypeOf(u), -1);
  EXPECT_EQ(PolOf(u), 0);
  EXPECT_EQ(u.pick.Get(), nullptr);
  EXPECT_EQ(u.GetViewIndex(), -1);
  const CSys<double> f = u.GetCSys();
  for (const V3& v : {f.xAxis, f.yAxis, f.zAxis, f.origin}) EXPECT_EQ(v, (V3{0, 0, 0}));
  // Built once: a second build adds nothing.
  u.BuildMembers();
  EXPECT_EQ(u.GetMemberCount(), 2);
}

TEST(BUcs, StoresOnlyItsMembers) {
  BUcs u;
  TopAt123(u);
  SetMembers(u, 2, 5);
  MemBlock block(64);
  MemWriter w(&block);
  ASSERT_TRUE(u.Write(w));
  BUcs back;
  MemReader r(&block);
  ASSERT_TRUE(back.Read(r, 2027.0));
  EXPECT_EQ(TypeOf(back), 2);
  EXPECT_EQ(PolOf(back), 5);
  EXPECT_EQ(back.viewIndex, -1);
  EXPECT_EQ(back.frame.origin, (V3{0, 0, 0}));
}

TEST(BUcs, ResetDefaultsClearsOnlyUcsPolAndMarksIt) {
  BUcs u;
  SetMembers(u, 3, 7);
  u.ClearChangedRec();
  ASSERT_FALSE(u.UcsPolTag()->IsChanged());
  u.ResetDefaults();
  EXPECT_EQ(PolOf(u), 0);
  EXPECT_EQ(TypeOf(u), 3);
  EXPECT_TRUE(u.UcsPolTag()->IsChanged());
  EXPECT_TRUE(u.IsChanged());
  u.ClearChangedRec();
  EXPECT_FALSE(u.IsChanged());
  EXPECT_FALSE(u.UcsPolTag()->IsChanged());
}

TEST(BUcs, CopiesMembersFrameViewAndAPickWhenTheSourceHasOne) {
  for (bool values : {false, true}) {
    BUcs source;
    TopAt123(source);
    SetMembers(source, 1, 4);
    auto* picked = new EventPick;
    picked->flags = 0x40;
    source.pick.Set(picked);
    BUcs u;
    if (values)
      u.CopyValues(source);
    else
      u.CopyFrom(source);
    EXPECT_EQ(TypeOf(u), 1) << values;
    EXPECT_EQ(PolOf(u), 4) << values;
    EXPECT_EQ(u.viewIndex, 1) << values;
    EXPECT_EQ(u.frame.origin, (V3{1, 2, 3})) << values;
    EXPECT_EQ(u.frame.yAxis, (V3{0, 0, 1})) << values;
    ASSERT_NE(u.pick.Get(), nullptr) << values;
    EXPECT_NE(u.pick.Get(), picked) << "a copy, not the source's own";
    EXPECT_EQ(u.pick.Get()->flags, 0x40) << values;

    // A source without a pick leaves the own one.
    BUcs bare;
    EventPick* own = u.pick.Get();
    u.CopyFrom(bare);
    EXPECT_EQ(u.pick.Get(), own) << values;
    EXPECT_EQ(u.viewIndex, -1) << values;
  }
}

TEST(BUcsPlane, AxisViewsReplaceTheViewAxisCoordinate) {
  // Ray origin (5, 9, 7); the frame origin (1, 2, 3); offset (4, 7, 4).
  struct Case {
    std::int32_t view;
    V3 point;
    Vec2<double> uv;
  };
  const Case cases[] = {
      {0, {1, 9, 7}, {4, 7}},  {1, {5, 2, 7}, {4, 4}},   {2, {5, 9, 3}, {-4, 7}},
      {3, {1, 9, 7}, {-4, 7}}, {4, {5, 2, 7}, {4, -4}}, {5, {5, 9, 3}, {4, 7}},
  };
  // The direction does not matter in the axis branch.
  const BRay3<double> ray{{5, 9, 7}, {0.3, -0.2, 0.9}};
  for (const Case& c : cases) {
    BUcs u;
  TopAt123(u);
    u.viewIndex = c.view;
    V3 p;
    u.ToPlane(p, ray, c.view);
    EXPECT_EQ(p, c.point) << c.view;
    Vec2<double> uv;
    u.ToPlane2D(uv, ray, c.view);
    EXPECT_EQ(uv.x, c.uv.x) << c.view;
    EXPECT_EQ(uv.y, c.uv.y) << c.view;
  }
  // Unbound on both sides: ToPlane replaces z.
  BUcs u;
  TopAt123(u);
  u.viewIndex = -1;
  V3 p;
  u.ToPlane(p, ray, -1);
  EXPECT_EQ(p, (V3{5, 9, 3}));
}

TEST(BUcsPlane, OtherViewsMeetThePlane) {
  struct Case {
    const char* what;
    std::int32_t ownView, view;
    BRay3<double> ray;
    V3 point;
    Vec2<double> uv;
  };
  const Case cases[] = {
      {"perspective, straight down", 1, 6, {{5, 9, 7}, {0, -1, 0}}, {5, 2, 7}, {4, 4}},
      {"oblique", 1, 6, {{5, 9, 7}, {1, -1, 0}}, {12, 2, 7}, {11, 4}},
      {"an axis view the UCS is not bound to", 1, 2, {{5, 9, 7}, {0, -1, 0}}, {5, 2, 7}, {4, 4}},
      {"view -1 on a UCS bound to none", -1, -1, {{5, 9, 7}, {0, -1, 0}}, {5, 2, 7}, {4, 4}},
  };
  for (const Case& c : cases) {
    BUcs u;
  TopAt123(u);
    u.viewIndex = c.ownView;
    Vec2<double> uv;
    u.ToPlane2D(uv, c.ray, c.view);
    EXPECT_EQ(uv.x, c.uv.x) << c.what;
    EXPECT_EQ(uv.y, c.uv.y) << c.what;
    if (c.ownView == -1) continue;  // ToPlane replaces z there
    V3 p;
    u.ToPlane(p, c.ray, c.view);
    EXPECT_EQ(p, c.point) << c.what;
  }
  // A ray along the plane: ToPlane takes the foot of its origin, ToPlane2D
  // the world origin.
  BUcs u;
  TopAt123(u);
  const BRay3<double> along{{5, 9, 7}, {1, 0, 0}};
  V3 p;
  u.ToPlane(p, along, 6);
  EXPECT_EQ(p, (V3{5, 2, 7}));
  Vec2<double> uv;
  u.ToPlane2D(uv, along, 6);
  EXPECT_EQ(uv.x, -1.0);
  EXPECT_EQ(uv.y, -3.0);
  // A ray without direction leaves the point as it was.
  p = {8, 8, 8};
  u.ToPlane(p, BRay3<double>{{5, 9, 7}, {0, 0, 0}}, 6);
  EXPECT_EQ(p, (V3{8, 8, 8}));
}

// A ray down onto plane coordinates (u, v) of TopAt123.
BRay3<double> DownOnto(double u, double v) {
  return {{1 + u, 10, 3 + v}, {0, -1, 0}};
}

TEST(BUcsPlane, GridRoundsHalvesAwayFromZero) {
  BUcs u;
  TopAt123(u);
  V3 p;
  const Vec2<std::int32_t> ij = u.ToPlaneGrid(p, DownOnto(1.24, -0.75), 6, 0.5);
  EXPECT_EQ(ij.x, 2);
  EXPECT_EQ(ij.y, -2);
  // O + 1 X - 1 Y.
  EXPECT_EQ(p, (V3{2, 2, 2}));
  Vec2<double> uv;
  const Vec2<std::int32_t> ij2 = u.ToPlaneGrid2D(uv, DownOnto(1.24, -0.75), 6, 0.5);
  EXPECT_EQ(ij2.x, 2);
  EXPECT_EQ(ij2.y, -2);
  EXPECT_EQ(uv.x, 1.0);
  EXPECT_EQ(uv.y, -1.0);

  // Step 0: no grid.
  const Vec2<std::int32_t> none = u.ToPlaneGrid2D(uv, DownOnto(1.25, -0.75), 6, 0);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(uv.x, 1.25);
  EXPECT_EQ(uv.y, -0.75);
  u.ToPlaneGrid(p, DownOnto(1.25, -0.75), 6, 0);
  EXPECT_EQ(p, (V3{2.25, 2, 2.25}));
}

// Indices past the int32 range saturate, and the point is still the node's.
TEST(BUcsPlane, GridIndicesSaturateAndKeepTheNode) {
  struct Case {
    const char* what;
    double u, v, step;
    std::int32_t i, j;
  };
  const Case cases[] = {
      {"a tiny step", 1.25, -0.75, 1e-300, INT32_MAX, INT32_MIN},
      {"a far cursor", 4e9, -3e9, 1.0, INT32_MAX, INT32_MIN},
      {"just inside", 2147483647.0, -2147483648.0, 1.0, INT32_MAX, INT32_MIN},
  };
  for (const Case& c : cases) {
    BUcs u;
  TopAt123(u);
    V3 p;
    const Vec2<std::int32_t> ij = u.ToPlaneGrid(p, DownOnto(c.u, c.v), 6, c.step);
    EXPECT_EQ(ij.x, c.i) << c.what;
    EXPECT_EQ(ij.y, c.j) << c.what;
    // The node lies within the plane coordinates' own rounding of the cursor.
    const double tol = 1e-15 * (std::fabs(c.u) + std::fabs(c.v) + 4);
    EXPECT_NEAR(p.x, 1 + c.u, tol + c.step) << c.what;
    EXPECT_EQ(p.y, 2.0) << c.what;
    EXPECT_NEAR(p.z, 3 + c.v, tol + c.step) << c.what;
  }
}

// A step that is not positive and finite is no grid: the cursor's own plane
// point, indices (0, 0), never an infinite or NaN node.
TEST(BUcsPlane, StepThatIsNoLengthGivesTheCursorPoint) {
  const double steps[] = {INFINITY, -INFINITY, NAN, -0.5};
  for (double step : steps) {
    BUcs u;
    TopAt123(u);
    V3 p;
    const Vec2<std::int32_t> ij = u.ToPlaneGrid(p, DownOnto(1.24, -0.75), 6, step);
    EXPECT_EQ(ij.x, 0) << step;
    EXPECT_EQ(ij.y, 0) << step;
    EXPECT_NEAR(p.x, 2.24, 1e-15) << step;
    EXPECT_EQ(p.y, 2.0) << step;
    EXPECT_EQ(p.z, 2.25) << step;
    Vec2<double> uv;
    u.ToPlaneGrid2D(uv, DownOnto(1.24, -0.75), 6, step);
    EXPECT_NEAR(uv.x, 1.24, 1e-15) << step;
    EXPECT_EQ(uv.y, -0.75) << step;
  }
}

}  // namespace
