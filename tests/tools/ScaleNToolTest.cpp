/*
 * Drives the scale tool through a scripted scene and checks both its controls and the geometry it
 * leaves behind. A test adds models as targets, starts an edit mode, draws a reference vector with
 * two clicks, then writes a factor, distance or mode and reads the result from the target's model
 * or frame. The vector sub-tool holds the length and the button row, while the parent tool holds
 * the factor, so typed distances depend on both. Tests that expect scaled geometry must start and
 * draw before they write a value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/TagInt.h"
#include "options/ModifyOpt.h"
#include "support/RecordingControls.h"
#include "support/TransformToolRig.h"
#include "tools/HndLeg.h"
#include "tools/ScaleNTool.h"
#include "tools/VectorTool.h"

namespace {

using V3 = Vec3<double>;
using xformfix::ExpectNear;
using xformrig::Lines;
// A constant function pointer, callable like the function itself. Deducing its type with auto
// requires that Points has no overloads.
constexpr auto PointsOf = &xformrig::Points;

// Edit modes passed to Start. The values skip 2, which is the edge mode in the selection tests.
constexpr std::int32_t kObjects = 0, kElements = 1, kPoints = 3;

struct ScaleRig : xformrig::SceneRigOf<ScaleNTool> {
  // The base class is built first, so the scene and the tool's vector sub-tool already exist when
  // the view is set.
  ScaleRig() { createrig::UseTopView(scene, &Vector()); }
  VectorTool& Vector() { return *tool.Vector(); }
  // The base pressed at base, the tip at tip: the reference vector, with
  // the scale point on the tip.
  void Draw(const V3& base, const V3& tip) {
    // Each point gets its own press and release, and the order matters: swapping the points would
    // reverse the vector and move the scale centre to the other end.
    Press();
    createrig::Click(scene, tool, base);
    Release();
    Press();
    createrig::Click(scene, tool, tip);
    Release();
  }
  // Reads the mode from the modify options instead of the tool's own mode id, so a test can see
  // that a write reached the stored option.
  std::int32_t ScaleType() { return GetTagInt(Modify(ModifyOpt::kScaleType)); }
};


// One line from (1, 0, 0) to (1, 0, 1) and one from (2, 0, 0) to (3, 0, 0).
Nurbs* TwoLines() {
  // The caller owns the returned model: tests either hand it to AddNurbs or hold it in a
  // unique_ptr.
  auto* m = new Nurbs;
  for (const V3& p : std::vector<V3>{{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}})
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  // Curve i joins points 2i and 2i + 1, so curve 0 uses points 0 and 1, and curve 1 uses 2 and 3.
  // The points must be added before the lines that index them.
  for (std::int32_t i = 0; i < 2; ++i)
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2 * i, 2 * i + 1)}, false).release());
  return m;
}

}  // namespace

TEST(ScaleNTool, RegisteredUnderTheTransformBaseInItsScaleMode) {
  const ClassEntry* entry = ClassRegistry::Find(ScaleNTool::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, ModifyNTool::kClassId);
  EXPECT_STREQ(entry->name(), "ScaleNTool");
  SnapStore store;
  // Creation by id returns the base type; the cast below relies on the id naming exactly this
  // class.
  std::unique_ptr<Cell> made(ClassRegistry::Create(ScaleNTool::kClassId));
  ASSERT_NE(made, nullptr);
  auto& tool = static_cast<ScaleNTool&>(*made);
  ASSERT_EQ(tool.GetMemberCount(), 2);
  EXPECT_STREQ(tool.GetMember(0)->GetName().GetText(), "Modify");
  EXPECT_STREQ(tool.GetMember(1)->GetName().GetText(), "ScaleTool");
  ASSERT_NE(tool.Vector(), nullptr);
  EXPECT_EQ(tool.Vector()->GetMode(), VectorTool::kScaleVector);
  EXPECT_STREQ(tool.GetDisplayName(), "Scale");
  // A reset keeps the scale mode: the sub-tool's own reset alone would put
  // it back to its move mode, where no scale point exists.
  tool.ResetDefaults();
  EXPECT_EQ(tool.Vector()->GetMode(), VectorTool::kScaleVector);
}

TEST(ScaleNTool, PanelRowsAndNoClonePanel) {
  ScaleRig r;
  RecordingControls c;
  r.tool.AddDescription(c);
  ASSERT_FALSE(c.entries.empty());
  EXPECT_EQ(c.entries.front().id, 1000);
  // The list is compared whole, so an extra row in this range, such as a clone control, fails the
  // test as surely as a missing one.
  EXPECT_EQ(c.LinesFrom(3008, -1),
            (std::vector<std::string>{
                "group 3008 0 'Tool' 1",
                "cycle 3009 3008 'Mode' [1D|2D|3D]",
                "real 3010 3008 'Factor' 66706374 0 0..1.7976931348623157e+308",
                "real 3011 3008 'Distance' 666d6574 0 0..1.7976931348623157e+308",
                "bool 3012 3008 'Show Distance'",
            }));
}

TEST(ScaleNTool, ModeButtonsAndModeSwitchOneOptionAsDimAndShowDistanceDo) {
  ScaleRig r;
  BarButtons& buttons = r.Vector().buttons;
  ASSERT_EQ(buttons.groups.GetCount(), 1);
  ButGroup<double>& row = *buttons.groups[0];
  // No clone buttons.
  ASSERT_EQ(row.GetCount(), 4);
  const char* labels[] = {"1D", "2D", "3D", "Dim"};
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(row[i]->Label(), labels[i]);
    // Button i fills the cell from x = i to i + 1, giving one unbroken row from left to right.
    EXPECT_EQ(row[i]->cells.min.x, i);
    EXPECT_EQ(row[i]->cells.min.y, 0);
    EXPECT_EQ(row[i]->cells.max.x, i + 1);
  }
  // Checks both directions: a press sets the value, and a written value moves the lit button. From
  // the second pass on, the pressed button was already lit by the previous write, so pressing it
  // again must not switch it off.
  for (std::int32_t i = 0; i < 3; ++i) {
    row[i]->Press();
    EXPECT_EQ(r.GetLong(ScaleNTool::kModeId), i);
    EXPECT_TRUE(r.SetLong(ScaleNTool::kModeId, (i + 1) % 3));
    EXPECT_TRUE(row[(i + 1) % 3]->IsOn());
    EXPECT_FALSE(row[i]->IsOn());
  }
  // Written as (v + 3) mod 3.
  EXPECT_TRUE(r.SetLong(ScaleNTool::kModeId, -1));
  // -1 becomes (-1 + 3) mod 3 = 2, the "3D" mode.
  EXPECT_EQ(r.ScaleType(), 2);
  EXPECT_EQ(r.GetLong(ScaleNTool::kShowDistanceId), 1);
  // Unlike the three mode buttons, this one toggles: the distance display starts on, and one press
  // turns it off.
  row[3]->Press();
  EXPECT_EQ(r.GetLong(ScaleNTool::kShowDistanceId), 0);
  EXPECT_TRUE(r.SetLong(ScaleNTool::kShowDistanceId, 1));
  EXPECT_TRUE(row[3]->IsOn());
}

TEST(ScaleNTool, ATypedDistanceSetsTheFactorOverTheLengthAndAZeroLengthKeepsIt) {
  ScaleRig r;
  CreateTargetWrap& w = r.AddNurbs(TwoLines(), "a");
  r.Start(kElements);
  // Both values need a reference vector, so their rows stay disabled until one is drawn.
  EXPECT_FALSE(r.tool.GetEnabling(ScaleNTool::kFactorId));
  EXPECT_FALSE(r.tool.GetEnabling(ScaleNTool::kDistanceId));
  // Base and tip 2 apart along world x.
  r.Draw({0, 0, 0}, {2, 0, 0});
  EXPECT_TRUE(r.tool.GetEnabling(ScaleNTool::kFactorId));
  EXPECT_TRUE(r.tool.GetEnabling(ScaleNTool::kDistanceId));
  ASSERT_EQ(r.Vector().GetDist(), 2);
  EXPECT_TRUE(r.SetReal(ScaleNTool::kDistanceId, 5));
  // 5 / 2 = 2.5. The distance then reads back as factor times length, 2.5 x 2 = 5.
  EXPECT_EQ(r.GetReal(ScaleNTool::kFactorId), 2.5);
  EXPECT_EQ(r.GetReal(ScaleNTool::kDistanceId), 5);
  // "1D": only the distance along the first axis grows, 2.5 times.
  std::vector<V3> got = PointsOf(w.Model());
  ASSERT_EQ(got.size(), 4u);
  // The base is at the origin, so x is simply multiplied: 1, 1, 2 and 3 become 2.5, 2.5, 5 and
  // 7.5. The z of 1 in the second point is untouched.
  ExpectNear(got[0], {2.5, 0, 0});
  ExpectNear(got[1], {2.5, 0, 1});
  ExpectNear(got[2], {5, 0, 0});
  ExpectNear(got[3], {7.5, 0, 0});
  // "2D" scales the second axis (world z) as well.
  EXPECT_TRUE(r.SetLong(ScaleNTool::kModeId, 1));
  // The change of mode starts again from the original points: x is still 1 x 2.5, not 2.5 x 2.5 =
  // 6.25.
  ExpectNear(PointsOf(w.Model())[1], {2.5, 0, 2.5});
  // A typed factor.
  EXPECT_TRUE(r.SetReal(ScaleNTool::kFactorId, 0.5));
  // Again from the original point: 3 x 0.5 = 1.5.
  ExpectNear(PointsOf(w.Model())[3], {1.5, 0, 0});
  // No length: the factor stays, and so does the geometry.
  static_cast<DblCell*>(r.Vector().MemberTagAt(VectorTool::kDist)->GetValue())->value = 0;
  // The write still reports success although the factor cannot follow it.
  EXPECT_TRUE(r.SetReal(ScaleNTool::kDistanceId, 5));
  EXPECT_EQ(r.GetReal(ScaleNTool::kFactorId), 0.5);
  // A length so short that the factor has no value.
  static_cast<DblCell*>(r.Vector().MemberTagAt(VectorTool::kDist)->GetValue())->value = 1e-310;
  // 1e300 / 1e-310 overflows a double to infinity. The length is tiny but not zero, so a test for
  // zero alone would let this through.
  EXPECT_TRUE(r.SetReal(ScaleNTool::kDistanceId, 1e300));
  EXPECT_EQ(r.GetReal(ScaleNTool::kFactorId), 0.5);
  for (const V3& p : PointsOf(w.Model()))
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  ExpectNear(PointsOf(w.Model())[3], {1.5, 0, 0});
}

TEST(ScaleNTool, ATipPressedOnTheBaseThenATypedDistanceKeepsTheFactor) {
  ScaleRig r;
  CreateTargetWrap& w = r.AddNurbs(TwoLines(), "a");
  r.Start(kPoints);
  // Here the zero length comes from the clicks themselves, not from a value written into the cell.
  r.Draw({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(r.Vector().GetDist(), 0);
  // Read before the write, so the test does not depend on what the starting factor is.
  const double before = r.GetReal(ScaleNTool::kFactorId);
  EXPECT_TRUE(r.SetReal(ScaleNTool::kDistanceId, 5));
  EXPECT_EQ(r.GetReal(ScaleNTool::kFactorId), before);
  for (const V3& p : PointsOf(w.Model()))
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(ScaleNTool, InObjectModeOnlyTheOriginsMove) {
  ScaleRig r;
  CreateTargetWrap& w = r.AddNurbs(Lines(1), "a");
  // The axes are turned a quarter about z and have length 2, so a step that normalised, reset or
  // scaled them would show in the comparisons below.
  const CSys<double> frame({0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {3, 0, 1});
  w.frame = frame;
  r.Start(kObjects);
  r.Draw({1, 0, 0}, {2, 0, 0});
  EXPECT_TRUE(r.SetReal(ScaleNTool::kFactorId, 3));
  // "1D" about the base along world x: 1 + 3 x 2; z stays.
  ExpectNear(w.frame.origin, {7, 0, 1});
  ExpectNear(w.frame.xAxis, frame.xAxis, 0);
  ExpectNear(w.frame.yAxis, frame.yAxis, 0);
  ExpectNear(w.frame.zAxis, frame.zAxis, 0);
  // The model is compared with a freshly built copy, which the temporary unique_ptr frees at the
  // end of the statement.
  EXPECT_EQ(PointsOf(w.Model()), PointsOf(std::unique_ptr<Nurbs>(Lines(1)).get()));
}

TEST(ScaleNTool, WithCloningOnTheModelsStayAndEveryObjectCloneGetsTheSameFrame) {
  // Element mode: no clone set, nothing applied.
  {
    // This rig lives only in the inner block, so it is gone before the object-mode rig of the same
    // name is built.
    ScaleRig r;
    CreateTargetWrap& w = r.AddNurbs(TwoLines(), "a");
    r.Start(kElements);
    r.SetCloneBool(true);
    r.Draw({0, 0, 0}, {2, 0, 0});
    EXPECT_TRUE(r.SetReal(ScaleNTool::kFactorId, 2));
    EXPECT_EQ(PointsOf(w.Model()), PointsOf(std::unique_ptr<Nurbs>(TwoLines()).get()));
    // The factor was accepted, yet the element target has no result and its points match a fresh
    // model.
    EXPECT_EQ(r.tool.GetResult(0), nullptr);
  }
  // Object mode: both clones at the one scaled frame, the target in place.
  ScaleRig r;
  CreateTargetWrap& w = r.AddNurbs(Lines(1), "a");
  w.frame.origin = {3, 0, 0};
  r.Start(kObjects);
  r.SetCloneBool(true);
  EXPECT_TRUE(r.SetLong(ModifyNTool::kCloneCountId, 2));
  r.Draw({1, 0, 0}, {2, 0, 0});
  EXPECT_TRUE(r.SetReal(ScaleNTool::kFactorId, 2));
  ExpectNear(w.frame.origin, {3, 0, 0});
  ASSERT_EQ(r.tool.CloneCount(0), 2);
  for (std::int32_t k = 0; k < 2; ++k) {
    ASSERT_NE(r.tool.GetClone(0, k), nullptr);
    // 1 + 2 x (3 - 1) = 5 for both clones. The scaling does not build up from one clone to the
    // next, which would put the second at 1 + 2 x (5 - 1) = 9.
    ExpectNear(r.tool.GetClone(0, k)->GetCSys().origin, {5, 0, 0});
  }
}

TEST(ScaleNTool, TheDeleteKeyDropsTheScalingAndNothingBuildsWithoutOne) {
  ScaleRig r;
  r.AddNurbs(Lines(1), "a");
  r.Start(kObjects);
  // Before a vector is drawn there is no scaling to build, so both factory calls return null.
  EXPECT_EQ(r.tool.TransformFrame(0, 0), nullptr);
  std::unique_ptr<Nurbs> model(Lines(1));
  EXPECT_EQ(r.tool.CreateTransformOp(*model, nullptr, CSys<double>()), nullptr);
  // The key reports 0 when there is nothing to drop and 1 once it has removed a drawn vector.
  EXPECT_EQ(r.tool.KeyCommand(ScaleNTool::kDeleteKey), 0);
  r.Draw({1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(r.tool.KeyCommand(ScaleNTool::kDeleteKey), 1);
  EXPECT_FALSE(r.Vector().HasContent());
  // Dropping the vector also returns the factor row to its disabled state from before the draw.
  EXPECT_FALSE(r.tool.GetEnabling(ScaleNTool::kFactorId));
}
