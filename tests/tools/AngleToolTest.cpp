/*
 * Drives AngleTool through presses, drags and typed values on the top view's work plane, then
 * reads back its handles, constraints, member values and logged drawing calls. Each test that
 * draws builds its own rig, and nearly all start from a pivot at (1, 1) and a reference at (3, 1),
 * so expected numbers count from that radius of 2. Mode is set before the presses that build the
 * handles. Typed values and a linked copy count come after them, and the tests then check which
 * handles moved, appeared or were hidden.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/RayConstrEventPick.h"
#include "support/TestCsTool.h"
#include "tools/AngleTool.h"
#include "tools/ExTag.h"
#include "tools/PivUcsConstr.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

using topview::kTop;
using topview::Plane;

struct AngleRig : CsToolRigOf<AngleTool> {
  // Pivot at (1, 1), reference at (3, 1): radius 2 along X.
  void Place3(const V3& third = Plane(1, 3)) {
    // The order of the presses fixes the roles: pivot, reference, then angle handle. With the
    // default third point the direction from the pivot is (0, 2) against the reference's (2, 0),
    // so the angle starts at a quarter turn.
    Press(Plane(1, 1));
    Press(Plane(3, 1));
    Press(third);
  }
  // The cast is unchecked, so m has to name a member that holds a DblCell. Mode holds an EnumICell
  // and is read through GetTagInt instead.
  double Number(std::int32_t m) {
    return static_cast<DblCell*>(tool.MemberTagAt(m)->GetValue())->value;
  }
  // Typed: through edit access, then the host's clear.
  void Type(std::int32_t m, double v) {
    // Handles and dependent values are checked right after Type returns, so both steps belong
    // together: the write through EditValue and the clear that follows it.
    static_cast<DblCell*>(tool.MemberTagAt(m)->EditValue())->value = v;
    tool.ClearChangedRec();
  }
  // Writes the enum's value in place, with neither edit access nor a clear. Tests therefore call
  // it before the presses, so that the handles are built under the new mode.
  void SetMode(std::int32_t v) {
    *static_cast<EnumICell*>(tool.MemberTagAt(AngleTool::kMode)->GetValue())->ValuePtr() = v;
  }
  void LinkCount(std::int32_t n) {
    // The rig keeps the tag in count because LinkTarget takes it by reference; a local tag would
    // be gone as soon as this returned.
    count = std::make_unique<Tag>(nullptr, "SegCount", new IntCell(n));
    static_cast<ExTag*>(tool.GetMember(AngleTool::kSegCount))->LinkTarget(*count);
  }
  // Gives null both for a handle without a constraint and for one with another kind of constraint.
  // The slot itself must hold a handle, since it is dereferenced first.
  const PivUcsConstr* PivotOf(std::int32_t slot) {
    return dynamic_cast<const PivUcsConstr*>(tool.Handle(slot)->GetConstraint());
  }
  std::unique_ptr<Tag> count;
};

void ExpectAt(const HndLeg* h, const V3& want) {
  // A failed ASSERT in a helper leaves only the helper, so the calling test carries on after a
  // missing handle has been reported.
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(Length(h->position - want), 0, 1e-12);
}

}  // namespace

TEST(AngleTool, RegistryNamesAndParents) {
  // CRC-64/WE of the names.
  EXPECT_EQ(AngleTool::kClassId, 0x09133e7b64c87761ull);
  // The ids are written out as numbers so that renaming a class fails here, even though the
  // registry would still agree with itself.
  EXPECT_EQ(PivUcsConstr::kClassId, 0x057e056529d2b79full);
  EXPECT_EQ(Constr<double>::kClassId, 0xd9670d0159cad8afull);
  EXPECT_STREQ(ClassRegistry::GetName(AngleTool::kClassId), "AngleTool");
  EXPECT_STREQ(ClassRegistry::GetName(PivUcsConstr::kClassId), "PivUcsConstr");
  const ClassEntry* angle = ClassRegistry::Find(AngleTool::kClassId);
  const ClassEntry* pivot = ClassRegistry::Find(PivUcsConstr::kClassId);
  ASSERT_NE(angle, nullptr);
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(angle->parentId, CsTool::kClassId);
  EXPECT_EQ(pivot->parentId, Constr<double>::kClassId);
  // A kind of constraint, not of the UCS constraint: only IsUcs says planar.
  EXPECT_TRUE(ClassRegistry::IsKindOf(PivUcsConstr::kClassId, Constr<double>::kClassId));
  EXPECT_FALSE(ClassRegistry::IsKindOf(PivUcsConstr::kClassId, UcsConstr<double>::kClassId));
  // By id: the tool itself, the constraint only as a bare cell.
  std::unique_ptr<Cell> tool(ClassRegistry::Create(AngleTool::kClassId));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->ClassId(), AngleTool::kClassId);
  EXPECT_EQ(tool->ParentClassId(), CsTool::kClassId);
  std::unique_ptr<Cell> constr(ClassRegistry::Create(PivUcsConstr::kClassId));
  ASSERT_NE(constr, nullptr);
  EXPECT_EQ(constr->ClassId(), Cell::kClassId);
  // An instance built directly reports its own class name and parent, which the bare cell from the
  // registry above cannot show.
  const PivUcsConstr c(nullptr, HndLegLink());
  EXPECT_EQ(c.ParentClassId(), Constr<double>::kClassId);
  EXPECT_STREQ(c.ClassName(), "PivUcsConstr");
}

TEST(AngleTool, MembersFollowTheBaseInOrder) {
  AngleTool t;
  ASSERT_EQ(t.GetMemberCount(), AngleTool::kAngleMemberCount);
  const char* names[] = {"Mode", "Radius", "Angle", "AngleSeg", "Scale", "SegCount"};
  // The six names must sit at consecutive indices from kMode, so reordering the enum or inserting
  // a member between them breaks this loop.
  for (std::int32_t i = 0; i < 6; ++i)
    EXPECT_STREQ(t.GetMember(AngleTool::kMode + i)->GetName().GetText(), names[i]);
  std::int32_t n = 0;
  // With nothing linked to "SegCount" the getter answers false, which is how a caller tells a
  // missing count from a count of 0.
  EXPECT_FALSE(t.GetSegCount(n));
}

TEST(AngleTool, ThreePressesPlacePivotReferenceAndAngleHandles) {
  AngleRig rig;
  // Each press places one handle, raises the phase by one and makes the new handle the hot one.
  // The press that starts the placement answers 6, the later ones 7.
  EXPECT_EQ(rig.Press(Plane(1, 1)), 6);
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(AngleTool::kPivot));
  EXPECT_EQ(rig.Press(Plane(3, 1)), 7);
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(AngleTool::kReference));
  EXPECT_EQ(rig.Press(Plane(1, 3)), 7);
  EXPECT_EQ(rig.tool.GetPhase(), 3);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(AngleTool::kAngleHandle));

  struct Row {
    std::int32_t slot;
    V3 at;
    std::int32_t rank;
    std::int32_t flags;
    std::int32_t pivot;  // the slot it turns about, -1 for none
  } rows[] = {
      {AngleTool::kPivot, Plane(1, 1), 1, 0x110, AngleTool::kReference},
      {AngleTool::kReference, Plane(3, 1), 2, 0x80, AngleTool::kPivot},
      {AngleTool::kAngleHandle, Plane(1, 3), 3, 0, AngleTool::kPivot},
  };
  // Pivot and reference each turn about the other, while the angle handle turns about the pivot.
  // That is why the expected pivot differs from row to row.
  for (const Row& r : rows) {
    const CsHnd* h = rig.tool.Handle(r.slot);
    ExpectAt(h, r.at);
    EXPECT_EQ(h->priority, r.rank);
    // kMoveAll is masked out, so the rows list only the remaining flag bits and the test says
    // nothing about that one.
    EXPECT_EQ(h->flags & ~CsHnd::kMoveAll, r.flags);
    const PivUcsConstr* c = rig.PivotOf(r.slot);
    ASSERT_NE(c, nullptr) << r.slot;
    EXPECT_EQ(c->Pivot().Get(), rig.tool.Handle(r.pivot));
  }
  EXPECT_EQ(rig.tool.Handle(AngleTool::kStep), nullptr);
  EXPECT_EQ(rig.tool.Handle(AngleTool::kScaleHandle), nullptr);
  // The angle from the reference: a quarter turn.
  EXPECT_NEAR(rig.Number(AngleTool::kAngle), kPi / 2, 1e-12);
  EXPECT_NEAR(rig.Number(AngleTool::kRadius), 2, 1e-12);
  EXPECT_TRUE(rig.tool.HasStart());
  EXPECT_EQ(rig.tool.GetStartHandle(), rig.tool.Handle(AngleTool::kPivot));

  rig.tool.Deactivate();
  for (std::int32_t s = 0; s < AngleTool::kHandleCount; ++s) EXPECT_EQ(rig.tool.Handle(s), nullptr);
  EXPECT_EQ(rig.tool.GetPhase(), 0);
}

// Pivot and reference coincide at (1, 1), so there is no direction to measure an angle from. The
// third press builds no angle handle, the phase stays at 2 and the reference becomes hot.
TEST(AngleTool, ThirdPressWithTheReferenceOnThePivotOnlyMakesItHot) {
  AngleRig rig;
  rig.Press(Plane(1, 1));
  rig.Press(Plane(1, 1));
  EXPECT_EQ(rig.Press(Plane(4, 4)), 7);
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.tool.Handle(AngleTool::kAngleHandle), nullptr);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(AngleTool::kReference));
}

TEST(AngleTool, DraggingTheReferenceSetsRadiusAndTurnsTheFrame) {
  AngleRig rig;
  rig.Place3();
  // Press on the reference and drag it to (1, 4): radius 3, X along +v.
  const std::vector<std::int32_t> results = rig.Gesture({Plane(3, 1), Plane(2, 3), Plane(1, 4)});
  // One result comes back for each of the three points and one more for the end of the gesture;
  // entries 1 and 2 belong to the drags.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[1], 8);
  EXPECT_EQ(results[2], 8);
  EXPECT_NEAR(rig.Number(AngleTool::kRadius), 3, 1e-12);
  // The frame's X axis runs from the pivot to the reference, here (0, 3) / 3, which is the plane's
  // own Y direction. A quarter turn on from there points along -u, so the angle handle lands at (1
  // - 3, 1).
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  EXPECT_NEAR(Length(f.xAxis - kTop.yAxis), 0, 1e-12);
  EXPECT_NEAR(Length(f.origin - Plane(1, 1)), 0, 1e-12);
  // The angle handle keeps its quarter turn from the new reference.
  ExpectAt(rig.tool.Handle(AngleTool::kAngleHandle), Plane(-2, 1));
}

// The end point (-1, 1) is the same for pi and 3 pi, so its position alone cannot give the result.
// The path moves by pi / 8 at a time to let the tool follow the turn from step to step.
TEST(AngleTool, DraggingTheAngleHandlePastAFullTurnRunsOn) {
  AngleRig rig;
  rig.Place3(Plane(1, 3));
  std::vector<V3> path;
  for (int i = 0; i <= 20; ++i) {
    const double phi = kPi / 2 + i * kPi / 8;  // to 3 pi in eighths
    path.push_back(Plane(1 + 2 * std::cos(phi), 1 + 2 * std::sin(phi)));
  }
  rig.Gesture(path);
  EXPECT_NEAR(rig.Number(AngleTool::kAngle), 3 * kPi, 1e-9);
}

TEST(AngleTool, CopyCountSetsTheStepHandle) {
  AngleRig rig;
  rig.Place3();
  rig.LinkCount(5);
  rig.Type(AngleTool::kAngle, kPi);
  // Five copies leave four gaps, so the step is pi / (5 - 1) = pi / 4, and the step handle sits at
  // that angle on the circle of radius 2.
  EXPECT_NEAR(rig.Number(AngleTool::kAngleSeg), kPi / 4, 1e-15);
  const CsHnd* h3 = rig.tool.Handle(AngleTool::kStep);
  ExpectAt(h3, Plane(1 + 2 * std::cos(kPi / 4), 1 + 2 * std::sin(kPi / 4)));
  EXPECT_EQ(h3->visible, 1);
  EXPECT_EQ(h3->priority, 2);
  ASSERT_NE(rig.PivotOf(AngleTool::kStep), nullptr);
  ExpectAt(rig.tool.Handle(AngleTool::kAngleHandle), Plane(-1, 1));
  // The step typed: the whole angle follows.
  rig.LinkCount(4);
  rig.Type(AngleTool::kAngleSeg, kPi / 6);
  // Four copies leave three gaps: 3 * pi / 6 = pi / 2, which takes the angle handle back to (1,
  // 3).
  EXPECT_NEAR(rig.Number(AngleTool::kAngle), kPi / 2, 1e-15);
  ExpectAt(rig.tool.Handle(AngleTool::kAngleHandle), Plane(1, 3));
  // One copy: a changed step hides the handle.
  rig.LinkCount(1);
  rig.Type(AngleTool::kAngleSeg, kPi / 3);
  // The handle stays in its slot with visible at 0. In the next test the slot is empty, because no
  // count above one was ever linked.
  EXPECT_EQ(rig.tool.Handle(AngleTool::kStep)->visible, 0);
}

TEST(AngleTool, NoStepHandleForOneCopyOrUnlinkedCount) {
  for (const bool linked : {false, true}) {
    // A new rig for each pass keeps the link of one case out of the other. The typed angle must
    // still move the angle handle to (1 - 2, 1) when no step handle is built.
    AngleRig rig;
    rig.Place3();
    if (linked) rig.LinkCount(1);
    rig.Type(AngleTool::kAngle, kPi);
    EXPECT_EQ(rig.tool.Handle(AngleTool::kStep), nullptr) << linked;
    ExpectAt(rig.tool.Handle(AngleTool::kAngleHandle), Plane(-1, 1));
  }
}

TEST(AngleTool, ScaleHandleInModeTwoClampsTheScale) {
  AngleRig rig;
  rig.SetMode(AngleTool::kScaleMode);
  rig.Place3();
  const CsHnd* h4 = rig.tool.Handle(AngleTool::kScaleHandle);
  ASSERT_NE(h4, nullptr);
  EXPECT_EQ(h4->priority, 3);
  EXPECT_EQ(h4->flags, 1);
  EXPECT_EQ(h4->GetConstraint(), nullptr);
  // The handle's place on the line from pivot to reference is u = 1 + scale * 2, so the starting
  // scale of 0.5 puts it at u = 2.
  EXPECT_EQ(rig.Number(AngleTool::kScale), 0.5);
  ExpectAt(h4, Plane(2, 1));
  struct Row {
    // The stored value is the typed one held within 0 to 1, and u follows from it: 1.5 is stored
    // as 1 and gives 1 + 1 * 2 = 3. The same h4 is checked after every edit, so the handle is
    // moved and not replaced.
    double typed, stored, u;
  } rows[] = {{1.5, 1, 3}, {-0.2, 0, 1}, {0.25, 0.25, 1.5}};
  for (const Row& r : rows) {
    rig.Type(AngleTool::kScale, r.typed);
    EXPECT_EQ(rig.Number(AngleTool::kScale), r.stored) << r.typed;
    ExpectAt(h4, Plane(r.u, 1));
  }
  // Dragged off the line: projected back onto it.
  rig.Gesture({Plane(1.5, 1), Plane(2.5, 2)});
  // The gesture starts at (1.5, 1), where the last row left the handle. Its end (2.5, 2) loses the
  // part off the line, and (2.5 - 1) / 2 gives 0.75.
  EXPECT_NEAR(rig.Number(AngleTool::kScale), 0.75, 1e-12);
  ExpectAt(h4, Plane(2.5, 1));
}

TEST(AngleTool, NextPickYieldsTheFiveSlotsThenTheBase) {
  AngleRig rig;
  rig.Place3();
  HndLegLink leg;
  PickState state{};
  std::vector<const HndLeg*> seen;
  while (rig.tool.NextPick(leg, state, 0)) seen.push_back(leg.Get());
  // NextPick also answers true for an empty slot, with a null leg, so the count is five slots plus
  // the origin and depth legs. Slots 3 and 4 are empty because no count is linked and the mode is
  // not the scale mode.
  ASSERT_EQ(seen.size(), 7u);
  for (std::int32_t s = 0; s < AngleTool::kHandleCount; ++s)
    EXPECT_EQ(seen[s], rig.tool.Handle(s)) << s;
  EXPECT_EQ(seen[3], nullptr);
  EXPECT_EQ(seen[4], nullptr);
  EXPECT_EQ(seen[5], rig.tool.GetOriginHandle());
  EXPECT_EQ(seen[6], rig.tool.GetDepthHandle());
}

TEST(AngleTool, ResetDefaultsZeroesTheValuesMarked) {
  AngleRig rig;
  rig.SetMode(2);
  rig.Place3();
  rig.tool.ResetDefaults();
  for (std::int32_t m :
       {AngleTool::kScale, AngleTool::kAngleSeg, AngleTool::kAngle, AngleTool::kRadius}) {
    EXPECT_EQ(rig.Number(m), 0) << m;
    // The reset leaves the members marked as changed, so the zeros still stand as a pending edit
    // until the flags are cleared.
    EXPECT_TRUE(rig.tool.MemberTagAt(m)->IsChanged()) << m;
  }
  EXPECT_EQ(GetTagInt(*rig.tool.MemberTagAt(AngleTool::kMode)), 0);
}

// The scene's angle snapping with Shift held: the drag snaps to the foot
// on the ray from the pivot at the 45 degree step, and the angle handle
// then sits on that ray at the radius.
TEST(AngleTool, ShiftDragOfTheAngleHandleSnapsToTheStepRay) {
  AngleRig rig;
  rig.Place3();
  *rig.store.Member<ec_SnapAngle>(SnapOpt::kAngleMode).ValuePtr() = 1;
  const double at = 50 * kPi / 180;
  rig.Press(Plane(1, 3), 1);
  EXPECT_EQ(rig.Drag(Plane(1 + 2 * std::cos(at), 1 + 2 * std::sin(at)), 1), 8);
  // The point at 50 degrees dropped onto the 45 degree ray lies 2 * cos(5 degrees), about 1.992,
  // from the pivot. The snap point keeps that distance, whereas the handle goes out to the full
  // radius of 2.
  const double foot = 2 * std::cos(at - kPi / 4);
  const EventPick* best = rig.event->snaps.Get()->Best().Get();
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->flags, kAngleRayKind);
  EXPECT_NEAR(Length(best->pos - Plane(1 + foot * std::cos(kPi / 4), 1 + foot * std::sin(kPi / 4))),
              0, 1e-12);
  ExpectAt(rig.tool.Handle(AngleTool::kAngleHandle),
           Plane(1 + 2 * std::cos(kPi / 4), 1 + 2 * std::sin(kPi / 4)));
  EXPECT_NEAR(rig.Number(AngleTool::kAngle), kPi / 4, 1e-9);
}

TEST(AngleTool, DrawDimsShowsTheLinesAndAngleOnlyWhenThePlaneIsNotEdgeOn) {
  AngleRig rig;
  rig.Place3();
  auto count = [&](const std::string& prefix) {
    std::size_t n = 0;
    // rfind with start position 0 can match only at the front of the string, so this counts the
    // calls that begin with the prefix.
    for (const std::string& c : rig.vpt->calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  };
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false, true);
  // Pivot (1, 0, 1), reference (3, 0, 1), angle handle (1, 0, 3).
  ASSERT_GE(rig.vpt->calls.size(), 2u);
  EXPECT_EQ(rig.vpt->calls[0], CallLine("Line3D", {1, 0, 1, 3, 0, 1}, {3}));
  EXPECT_EQ(rig.vpt->calls[1], CallLine("Line3D", {1, 0, 1, 1, 0, 3}, {2}));
  // The quarter arc is drawn as eight straight pieces on top of the two lines, so a change in its
  // subdivision shows up here.
  EXPECT_EQ(count("Line3D"), 2u + 8u);  // the two lines and the arc
  bool label = false;
  for (const std::string& c : rig.vpt->calls) label = label || c.find("90.00") != std::string::npos;
  EXPECT_TRUE(label);
  // Without the angle: the two lines only.
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false, false);
  EXPECT_EQ(rig.vpt->calls.size(), 2u);
  // The front view sees the plane y = 0 edge-on: nothing.
  rig.vpt->SetAxisView(5);
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, true, true);
  EXPECT_TRUE(rig.vpt->calls.empty());
}
