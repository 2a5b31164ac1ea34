/*
 * Drives the rotate tool through a scene rig and checks what it writes to the selected targets. A
 * test that rotates adds an object, starts an edit mode, clicks a pivot and then types an angle;
 * without the pivot the angle has nothing to act on. In element and point mode the result lands in
 * the model's control points, in object mode in the target's frame. Expected positions are mostly
 * built from the axes of the pivot frame, so they do not depend on which way its second axis
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "options/ModifyOpt.h"
#include "support/RecordingControls.h"
#include "support/TransformToolRig.h"
#include "tools/AngleTool.h"
#include "tools/RotNurbs.h"
#include "tools/RotateNTool.h"

namespace {

using V3 = Vec3<double>;
using xformfix::ExpectNear;
using xformrig::Lines;
// A using-declaration cannot rename a function, so the shorter name is a constant pointer to it.
constexpr auto PointsOf = &xformrig::Points;

constexpr double kPi = std::numbers::pi;
constexpr std::int32_t kObjects = 0, kElements = 1, kPoints = 3;

// The base holds the scene and the tool and is built first, so the constructor can already reach
// the angle tool through them.
struct RotRig : xformrig::SceneRigOf<RotateNTool> {
  RotRig() { createrig::UseTopView(scene, &Angle()); }
  AngleTool& Angle() { return *tool.Angle(); }
  // The pivot pressed and released at p, in a step of its own.
  void Pivot(const V3& p) {
    Press();
    createrig::Click(scene, tool, p);
    Release();
  }
  // The pivot frame's axes; the first two span the plane of rotation.
  CSys<double> PivotFrame() {
    CSys<double> f;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a frame cannot do.
    EXPECT_TRUE(Angle().GetFrame(f));
    return f;
  }
};


}  // namespace

TEST(RotateNTool, RegisteredUnderTheTransformBaseWithItsMembers) {
  const ClassEntry* entry = ClassRegistry::Find(RotateNTool::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, ModifyNTool::kClassId);
  EXPECT_STREQ(entry->name(), "RotateNTool");
  SnapStore store;
  std::unique_ptr<Cell> made(ClassRegistry::Create(RotateNTool::kClassId));
  ASSERT_NE(made, nullptr);
  auto& tool = static_cast<RotateNTool&>(*made);
  ASSERT_EQ(tool.GetMemberCount(), 2);
  EXPECT_STREQ(tool.GetMember(0)->GetName().GetText(), "Modify");
  EXPECT_STREQ(tool.GetMember(1)->GetName().GetText(), "RotateTool");
  EXPECT_NE(tool.Angle(), nullptr);
  EXPECT_EQ(tool.GetTool(), tool.Angle());
  EXPECT_STREQ(tool.GetDisplayName(), "Rotate");
  // Built again, the list stays.
  tool.BuildMembers();
  EXPECT_EQ(tool.GetMemberCount(), 2);
}

TEST(RotateNTool, PanelRowsAfterTheUcsAndSnapGroups) {
  RotRig r;
  RecordingControls c;
  r.tool.AddDescription(c);
  ASSERT_FALSE(c.entries.empty());
  EXPECT_EQ(c.entries.front().id, 1000);
  // The whole list from 3005 on is compared, so an added, missing or moved row fails here. The
  // angle runs from 0 to the largest finite double, the clone count from 1 to the largest 32-bit
  // integer.
  EXPECT_EQ(c.LinesFrom(3005, -1), (std::vector<std::string>{
                                        "group 3005 0 'Tool' 1",
                                        "real 3006 3005 'Angle' 66646772 0 0..1.7976931348623157e+308",
                                        "bool 3007 3005 'Show Angle'",
                                        "separator 3013 3005 ''",
                                        "bool 3014 3005 'Clone <Ctrl>'",
                                        "long 3015 3005 'Clone Count' 1..2147483647 step 1",
                                        "cycle 3016 3005 'Clone Spacing' [Object|Instance]",
                                    }));
}

TEST(RotateNTool, TheAnglButtonAndShowAngleSwitchTheSameOption) {
  RotRig r;
  BarButtons& buttons = r.Angle().buttons;
  ASSERT_EQ(buttons.groups.GetCount(), 1);
  ButGroup<double>& row = *buttons.groups[0];
  // "Angl", then the four clone buttons.
  ASSERT_EQ(row.GetCount(), 5);
  But<double>& angl = *row[0];
  EXPECT_STREQ(angl.Label(), "Angl");
  EXPECT_EQ(angl.cells.min.x, 1);
  EXPECT_EQ(angl.cells.min.y, 0);
  EXPECT_EQ(angl.cells.max.x, 2);
  EXPECT_EQ(r.GetLong(RotateNTool::kShowAngleId), 1);
  EXPECT_TRUE(angl.IsOn());
  // The link is tried both ways: pressing the button must show in the parameter, then setting the
  // parameter must show in the button.
  angl.Press();
  EXPECT_EQ(r.GetLong(RotateNTool::kShowAngleId), 0);
  EXPECT_TRUE(r.SetLong(RotateNTool::kShowAngleId, 1));
  EXPECT_TRUE(angl.IsOn());
}

TEST(RotateNTool, TheAngleIsEnabledWhileARotationIsDrawnAndTheDeleteKeyDropsIt) {
  RotRig r;
  r.AddNurbs(Lines(1), "a");
  r.Start(kElements);
  EXPECT_FALSE(r.tool.GetEnabling(RotateNTool::kAngleId));
  EXPECT_TRUE(r.tool.GetEnabling(RotateNTool::kShowAngleId));
  // With no rotation drawn the key is not taken and the result is 0; after the pivot click below
  // it is taken and the result is 1.
  EXPECT_EQ(r.tool.KeyCommand(RotateNTool::kDeleteKey), 0);
  r.Pivot({0, 0, 0});
  EXPECT_TRUE(r.tool.GetEnabling(RotateNTool::kAngleId));
  EXPECT_EQ(r.tool.KeyCommand(RotateNTool::kDeleteKey), 1);
  EXPECT_FALSE(r.Angle().HasContent());
  EXPECT_FALSE(r.tool.GetEnabling(RotateNTool::kAngleId));
}

TEST(RotateNTool, ATypedAngleTurnsTheSelectionAboutThePivotFirstAxisTowardTheSecond) {
  RotRig r;
  CreateTargetWrap& w = r.AddNurbs(Lines(2), "a");
  r.Start(kPoints);
  const V3 pivot{1, 0, 0};
  r.Pivot(pivot);
  // Nothing turns before an angle is typed.
  EXPECT_EQ(PointsOf(w.Model()), PointsOf(std::unique_ptr<Nurbs>(Lines(2)).get()));
  // Only the first axis is pinned to a known direction. The checks below take the second axis from
  // the frame, so either sense of the view passes.
  const CSys<double> f = r.PivotFrame();
  ExpectNear(f.origin, pivot);
  ExpectNear(f.xAxis, {1, 0, 0});
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, kPi / 2));
  EXPECT_EQ(r.GetReal(RotateNTool::kAngleId), kPi / 2);
  // A quarter turn: what lay along A1 from the pivot lies along A2, the
  // offset along the axis A3 stays.
  const std::vector<V3> got = PointsOf(w.Model());
  ASSERT_EQ(got.size(), 4u);
  // Point 0 starts at the origin, one unit from the pivot against A1. A quarter turn carries -A1
  // to -A2, hence pivot - A2. Points 2 and 3 lie on the rotation axis through the pivot and do not
  // move.
  ExpectNear(got[0], pivot - f.yAxis);
  ExpectNear(got[1], pivot - f.yAxis + V3{0, 1, 0});
  ExpectNear(got[2], pivot);
  ExpectNear(got[3], V3{1, 1, 0});
  // Typed again: from the snapshot, not from the turned points.
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, kPi));
  // Half a turn takes (0, 0, 0) about (1, 0, 0) to (2, 0, 0). Added to the quarter turn already
  // shown, it would end at pivot + A2 instead.
  ExpectNear(PointsOf(w.Model())[0], V3{2, 0, 0});
  // An angle without a value leaves the last one.
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, std::numeric_limits<double>::quiet_NaN()));
  // The call still reports success. NaN is unequal to itself, so this comparison would fail if the
  // value had been stored.
  EXPECT_EQ(r.GetReal(RotateNTool::kAngleId), kPi);
  ExpectNear(PointsOf(w.Model())[0], V3{2, 0, 0});
}

TEST(RotateNTool, ClonesLieAtOneTwoAndThreeTimesTheAngleAndTheSelectionStays) {
  RotRig r;
  // One line from (1, 0, 0) to (2, 0, 0).
  auto* m = new Nurbs;
  m->points.points.Add(Pnt<double>::New(1, 0, 0));
  m->points.points.Add(Pnt<double>::New(2, 0, 0));
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  CreateTargetWrap& w = r.AddNurbs(m, "a");
  r.Start(kElements);
  r.Pivot({0, 0, 0});
  const CSys<double> f = r.PivotFrame();
  r.SetCloneBool(true);
  // The count leaves out the source: 3 gives four lines with two points each, hence 8 points and 4
  // elements below.
  EXPECT_TRUE(r.SetLong(ModifyNTool::kCloneCountId, 3));
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, kPi / 2));
  // The line in place, then its copies along A2, -A1 and -A2.
  const std::vector<V3> got = PointsOf(w.Model());
  ASSERT_EQ(got.size(), 8u);
  // Quarter turns of the line's direction at 0, 90, 180 and 270 degrees. The pivot is the origin,
  // so the line's ends at distance 1 and 2 stay at those distances along each direction.
  const V3 dirs[] = {f.xAxis, f.yAxis, f.xAxis * -1.0, f.yAxis * -1.0};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ExpectNear(got[2 * k], dirs[k]);
    ExpectNear(got[2 * k + 1], dirs[k] * 2.0);
  }
  ASSERT_NE(w.Model(), nullptr);
  EXPECT_EQ(w.Model()->elements.GetCount(), 4);
}

TEST(RotateNTool, InObjectModeTurnedFramesGetUnitAxesAndTheOriginTurnsAboutThePivot) {
  RotRig r;
  CreateTargetWrap& w = r.AddNurbs(Lines(1), "a");
  // Axes of length 2 and an origin two units from the pivot: the turn must keep the distance of 2
  // but bring the axes to length 1.
  w.frame = CSys<double>({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {3, 0, 0});
  r.Start(kObjects);
  r.Pivot({1, 0, 0});
  const CSys<double> f = r.PivotFrame();
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, kPi / 2));
  ExpectNear(w.frame.origin, V3{1, 0, 0} + f.yAxis * 2.0);
  ExpectNear(w.frame.xAxis, f.yAxis);
  ExpectNear(w.frame.yAxis, {0, 1, 0});
  EXPECT_NEAR(Length(w.frame.zAxis), 1, 1e-15);
  // The model itself is left as it is.
  EXPECT_EQ(PointsOf(w.Model()), PointsOf(std::unique_ptr<Nurbs>(Lines(1)).get()));
  // Clones: copy k at (k + 1) x the angle, the target in place.
  r.SetCloneBool(true);
  EXPECT_TRUE(r.SetLong(ModifyNTool::kCloneCountId, 2));
  // Switching cloning on puts the target back at its starting origin, as the turned positions now
  // belong to the copies.
  ExpectNear(w.frame.origin, {3, 0, 0});
  ASSERT_EQ(r.tool.CloneCount(0), 2);
  ExpectNear(r.tool.GetClone(0, 0)->GetCSys().origin, V3{1, 0, 0} + f.yAxis * 2.0);
  // The second copy is turned by twice 90 degrees: the offset (2, 0, 0) becomes (-2, 0, 0), which
  // from the pivot gives (-1, 0, 0).
  ExpectNear(r.tool.GetClone(0, 1)->GetCSys().origin, {-1, 0, 0});
}

TEST(RotateNTool, NoRotationBuildsNothing) {
  RotRig r;
  CreateTargetWrap& w = r.AddNurbs(Lines(1), "a");
  r.Start(kObjects);
  // No pivot was clicked, so each builder answers null, which callers have to expect.
  EXPECT_EQ(r.tool.TransformFrame(0, 0), nullptr);
  std::unique_ptr<Nurbs> model(Lines(1));
  EXPECT_EQ(r.tool.CreateTransformOp(*model, nullptr, CSys<double>()), nullptr);
  EXPECT_EQ(r.tool.BuildClones(*model, nullptr, CSys<double>(), 2), nullptr);
  // The angle is accepted even so, but with no rotation to apply it to, the frame stays where it
  // was.
  EXPECT_TRUE(r.SetReal(RotateNTool::kAngleId, 1));
  EXPECT_EQ(w.frame.origin, (V3{0, 0, 0}));
}
