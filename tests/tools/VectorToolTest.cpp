/*
 * Drives a vector tool in a top view by presses, drags and typed member values, then reads back
 * its handles, frame, lengths and drawn guides. A rig bundles the tool with its snap options,
 * scene and recording viewport; its gestures place the base first and the tip second, and later
 * ones drag what they hit. Typed values go through edit access and take effect when the change
 * record is cleared. Tests that need another mode or UCS mode set it before the first gesture,
 * since the presses build the handles to suit, and tests over rows make a new rig for each row so
 * that no state carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/RayDCell.h"
#include "cell/TagInt.h"
#include "geom/DrawArrow.h"
#include "geom/ViewAxis.h"
#include "options/SnapOpt.h"
#include "options/ToolEnums.h"
#include "scene/UcsConstr.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "support/TestVectorTool.h"
#include "tools/PivUcsConstr.h"
#include "tools/VectorTool.h"

namespace {

using V3 = Vec3<double>;

using topview::kTop;
using topview::Plane;

// Owner selects the tool that hosts the vector and with it the starting mode: the scale rig begins
// as a scale vector. The base class depends on the template parameter, so its members are not
// found by plain lookup and need the Base:: prefix.
template <class Owner>
struct VectorRigOf : CsToolRigOf<VectorTool, Owner> {
  using Base = CsToolRigOf<VectorTool, Owner>;
  // Written plainly, before any gesture.
  void SetMode(std::int32_t m) {
    *static_cast<EnumICell*>(Base::tool.MemberTagAt(VectorTool::kMode)->GetValue())->ValuePtr() =
        m;
  }
  // Goes to the snap options in the store, not to the tool.
  void SetUcsMode(std::int32_t m) {
    static_cast<EnumICell*>(Base::store.Snap().MemberTag(SnapOpt::kMode)->GetValue())->Set(m);
  }
  // Typed: through edit access, then the host's clear.
  void Type(std::int32_t member, double v) {
    // EditValue has returned before the value is written, so the refresh the tests rely on happens
    // in ClearChangedRec. Without that call the handles and the linked values would still show the
    // old number.
    static_cast<DblCell*>(Base::tool.MemberTagAt(member)->EditValue())->value = v;
    Base::tool.ClearChangedRec();
  }
  V3 At(std::int32_t slot) const {
    const HndLeg* h = Base::tool.Handle(slot);
    // An empty slot gives NaN, which fails a later ExpectNear instead of crashing on a null
    // handle.
    return h != nullptr ? h->position : V3{NAN, NAN, NAN};
  }
  CSys<double> Frame() {
    CSys<double> f;
    EXPECT_TRUE(Base::tool.GetFrame(f));
    return f;
  }
  const HndLeg* Hot() const { return Base::tool.hot.Get(); }
};
using MoveRig = VectorRigOf<TestMoveNTool>;
using ScaleRig = VectorRigOf<TestScaleNTool>;

// Measures the distance between the two points, so the tolerance is a radius and not a limit per
// axis. A NaN in either point fails.
void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(Length(got - want), 0, tol) << got.x << " " << got.y << " " << got.z;
}

// Empty slots are skipped, so a missing handle does not fail here; tests that need one check for
// it themselves.
void ExpectFiniteHandles(const VectorTool& tool) {
  for (std::int32_t s = 0; s < VectorTool::kHandleCount; ++s) {
    if (const HndLeg* h = tool.Handle(s)) {
      const V3& p = h->position;
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << s;
    }
  }
}

// Gives -1 both for no handle and for a plain leg, because 0 is a valid set of flags on a CsHnd.
std::int32_t FlagsOf(const HndLeg* h) {
  const auto* c = dynamic_cast<const CsHnd*>(h);
  return c != nullptr ? c->flags : -1;
}

}  // namespace

TEST(VectorTool, RegisteredWithItsMembersAndResetInOrder) {
  // CRC-64/WE of the name.
  EXPECT_EQ(VectorTool::kClassId, 0xa7ce381269557abaull);
  ExpectRegistryRows({{"VectorTool", VectorTool::kClassId, CsTool::kClassId}});

  SnapStore store;
  // Made through the registry by id, which also shows that the class can be created there; the
  // cast relies on that id giving a VectorTool.
  std::unique_ptr<Cell> made(ClassRegistry::Create(VectorTool::kClassId));
  ASSERT_NE(made, nullptr);
  auto& t = static_cast<VectorTool&>(*made);
  // The count takes in the members of the base tool; the vector's own four sit next to one another
  // from kMode on.
  ASSERT_EQ(t.GetMemberCount(), 17);
  const char* names[] = {"Mode", "Dist", "Scale", "ScaleDist"};
  const std::uint64_t kinds[] = {ec_TVecMode::kClassId, DistCell::kClassId, DblCell::kClassId,
                                 DistCell::kClassId};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(t.GetMember(VectorTool::kMode + i)->GetName().GetText(), names[i]);
    EXPECT_EQ(t.MemberTagAt(VectorTool::kMode + i)->GetValue()->ClassId(), kinds[i]) << names[i];
  }
  EXPECT_EQ(t.GetMode(), 1);
  EXPECT_EQ(t.GetDist(), 0);
  EXPECT_EQ(t.GetScale(), 1.0);
  EXPECT_EQ(t.GetScaleDist(), 0);
  EXPECT_FALSE(t.IsConstruction());
  EXPECT_FALSE(t.HasStart());

  // Built again, the list stays as it is.
  t.BuildMembers();
  EXPECT_EQ(t.GetMemberCount(), 17);

  // Writes past the change tracking. The same cast serves the two distance members as well as the
  // plain number.
  auto set = [&](std::int32_t m, double v) {
    static_cast<DblCell*>(t.MemberTagAt(m)->GetValue())->value = v;
  };
  set(VectorTool::kDist, 3);
  set(VectorTool::kScale, 2);
  set(VectorTool::kScaleDist, 6);
  static_cast<EnumICell*>(t.MemberTagAt(VectorTool::kMode)->GetValue())->Set(4);
  EXPECT_TRUE(t.IsConstruction());
  // The flags are cleared first, so the changed marks checked at the end can come from
  // ResetDefaults alone.
  t.ClearChangedRec();
  t.ResetDefaults();
  EXPECT_EQ(t.GetMode(), 1);
  EXPECT_EQ(t.GetDist(), 0);
  EXPECT_EQ(t.GetScale(), 1.0);
  EXPECT_EQ(t.GetScaleDist(), 0);
  for (std::int32_t m = VectorTool::kMode; m < VectorTool::kVectorMemberCount; ++m)
    EXPECT_TRUE(t.MemberTagAt(m)->IsChanged()) << m;
}

TEST(VectorTool, EnumeratesItsFourSlotsThenTheBaseLegs) {
  struct Row {
    std::int32_t mode;
    std::vector<std::int32_t> present;  // own slots with a handle once placed
  };
  // The base is there in these four modes, the tip in all but mode 0; mode 3 adds the scale point
  // in slot 2 and mode 4 the midpoint in slot 3.
  const Row rows[] = {{0, {0}}, {1, {0, 1}}, {3, {0, 1, 2}}, {4, {0, 1, 3}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    MoveRig rig;
    rig.SetMode(row.mode);
    HndLegLink leg;
    PickState state{};
    int yes = 0;
    // Before any press NextPick still answers true for each slot but hands out an empty leg. A
    // caller must test the leg and not take true to mean that there is something to pick.
    while (rig.tool.NextPick(leg, state, 0)) {
      EXPECT_EQ(leg.Get(), nullptr);
      ++yes;
    }
    // Four own slots and two legs of the base tool give 6 steps, and the call after the last one
    // stays false.
    EXPECT_EQ(yes, VectorTool::kHandleCount + 2);
    EXPECT_FALSE(rig.tool.NextPick(leg, state, 0));

    rig.Gesture({Plane(1, 1)});
    rig.Gesture({Plane(3, 1)});
    // The state holds the position in the walk, so it has to be cleared before a second pass.
    state = PickState{};
    std::vector<const HndLeg*> seen;
    while (rig.tool.NextPick(leg, state, 0)) seen.push_back(leg.Get());
    ASSERT_EQ(seen.size(), 6u);
    for (std::int32_t s = 0; s < VectorTool::kHandleCount; ++s) {
      // A slot that is unused in this mode keeps its place as a null entry, so slot numbers and
      // positions in the walk agree.
      const bool want =
          std::find(row.present.begin(), row.present.end(), s) != row.present.end();
      EXPECT_EQ(seen[s] != nullptr, want) << s;
      EXPECT_EQ(seen[s], rig.tool.Handle(s)) << s;
    }
    EXPECT_EQ(seen[4], rig.tool.GetOriginHandle());
  }
}

TEST(VectorTool, MoveVectorByTwoPressesAndItsBaseCarriesTheTip) {
  MoveRig rig;
  // The offset from a to b is (3, 4), hence the length 5 and the frame's X axis (0.6, 0.8).
  const V3 a = Plane(1, 1), b = Plane(4, 5);
  rig.Gesture({a});
  // The phase counts the placing presses: 1 with the base alone, 2 once the vector is complete.
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(VectorTool::kBase));
  EXPECT_EQ(rig.tool.Handle(VectorTool::kTip), nullptr);
  rig.Gesture({b});
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  ExpectNear(rig.At(VectorTool::kBase), a);
  ExpectNear(rig.At(VectorTool::kTip), b);
  EXPECT_EQ(rig.tool.GetDist(), 5);
  EXPECT_EQ(rig.tool.Handle(VectorTool::kScalePoint), nullptr);
  EXPECT_EQ(rig.tool.Handle(VectorTool::kMidPoint), nullptr);
  CSys<double> f = rig.Frame();
  ExpectNear(f.origin, a);
  ExpectNear(f.xAxis, Plane(0.6, 0.8));

  // The handle kinds and constraints: the base on the plane, the tip about
  // the base.
  const HndLeg* h0 = rig.tool.Handle(VectorTool::kBase);
  const HndLeg* h1 = rig.tool.Handle(VectorTool::kTip);
  EXPECT_EQ(FlagsOf(h0), 0);
  EXPECT_EQ(FlagsOf(h1), 0);
  EXPECT_EQ(h0->priority, 1);
  EXPECT_EQ(h1->priority, 2);
  EXPECT_NE(dynamic_cast<const UcsConstr<double>*>(h0->GetConstraint()), nullptr);
  EXPECT_NE(dynamic_cast<const PivUcsConstr*>(h1->GetConstraint()), nullptr);

  // Pressed on the base and dragged: the tip keeps its offset.
  rig.Gesture({a, Plane(2, -1)});
  // The base went from (1, 1) to (2, -1) and the tip, still (3, 4) away from it, to (5, 3). Length
  // and direction are unchanged.
  ExpectNear(rig.At(VectorTool::kBase), Plane(2, -1));
  ExpectNear(rig.At(VectorTool::kTip), Plane(5, 3));
  EXPECT_EQ(rig.tool.GetDist(), 5);
  ExpectNear(rig.Frame().origin, Plane(2, -1));
}

TEST(VectorTool, PivotVectorEndsTurnAboutEachOther) {
  MoveRig rig;
  rig.SetMode(VectorTool::kPivot);
  rig.Gesture({Plane(0, 0)});
  rig.Gesture({Plane(3, 0)});
  // In this mode the base too is held about the other end, where a move vector's base is bound to
  // the plane.
  const HndLeg* h0 = rig.tool.Handle(VectorTool::kBase);
  EXPECT_NE(dynamic_cast<const PivUcsConstr*>(h0->GetConstraint()), nullptr);
  // The base dragged: the tip stays, the length and the frame follow.
  rig.Gesture({Plane(0, 0), Plane(0, 4)});
  ExpectNear(rig.At(VectorTool::kTip), Plane(3, 0));
  // From the new base (0, 4) to the resting tip (3, 0) is (3, -4): length 5 and direction (0.6,
  // -0.8).
  EXPECT_NEAR(rig.tool.GetDist(), 5, 1e-12);
  CSys<double> f = rig.Frame();
  ExpectNear(f.origin, Plane(0, 4));
  ExpectNear(f.xAxis, Plane(0.6, -0.8));
}

TEST(VectorTool, ScaleVectorPointAlongTheLineClampedAtTheBase) {
  struct Row {
    const char* name;
    V3 drag;
    double scale;
    V3 placed;
  };
  // Base (0, 0), tip (2, 0): the scale point projected onto the vector.
  const Row rows[] = {
      {"beyond the tip", Plane(5, 1), 2.5, Plane(5, 0)},
      {"between", Plane(0.5, -2), 0.25, Plane(0.5, 0)},
      {"behind the base", Plane(-1, 1), 0, Plane(0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScaleRig rig;
    EXPECT_EQ(rig.tool.GetMode(), VectorTool::kScaleVector);
    EXPECT_TRUE(rig.tool.IsConstruction());
    rig.Gesture({Plane(0, 0)});
    rig.Gesture({Plane(2, 0)});
    // The second press made the scale point with the tip, at the press.
    ExpectNear(rig.At(VectorTool::kTip), Plane(2, 0));
    const HndLeg* h2 = rig.tool.Handle(VectorTool::kScalePoint);
    ASSERT_NE(h2, nullptr);
    // At "Scale" 1 of the new length, not of the length before the tip.
    ExpectNear(h2->position, Plane(2, 0));
    EXPECT_EQ(rig.tool.GetScaleDist(), 2);
    EXPECT_EQ(h2->priority, 3);
    EXPECT_EQ(FlagsOf(h2), CsHnd::kTickY);
    // Base and tip carry this flag in the scale mode, while the ends of a move vector have no
    // flags.
    EXPECT_EQ(FlagsOf(rig.tool.Handle(VectorTool::kBase)), CsHnd::kNoNearest);
    EXPECT_EQ(FlagsOf(rig.tool.Handle(VectorTool::kTip)), CsHnd::kNoNearest);
    EXPECT_EQ(rig.tool.GetDist(), 2);
    // A press on nothing drags the scale point.
    rig.Gesture({Plane(1, 3), row.drag});
    // The press at (1, 3) is on no handle, so the drag falls to the scale point.
    EXPECT_EQ(rig.Hot(), h2);
    EXPECT_EQ(rig.tool.GetScale(), row.scale);
    EXPECT_EQ(rig.tool.GetScaleDist(), row.scale * 2);
    ExpectNear(rig.At(VectorTool::kScalePoint), row.placed);
    ExpectNear(rig.At(VectorTool::kBase), Plane(0, 0));
    ExpectNear(rig.At(VectorTool::kTip), Plane(2, 0));
    // The tip dragged on: the scale stays, the point and its distance follow.
    rig.Gesture({Plane(2, 0), Plane(4, 0)});
    // The scale point has left (2, 0) in all three rows, so a press there finds the tip.
    EXPECT_EQ(rig.Hot(), rig.tool.Handle(VectorTool::kTip));
    EXPECT_EQ(rig.tool.GetScale(), row.scale);
    // The length is now 4, so a scale of 2.5 gives a distance of 10 and puts the point at (10, 0).
    EXPECT_EQ(rig.tool.GetScaleDist(), row.scale * 4);
    ExpectNear(rig.At(VectorTool::kScalePoint), Plane(row.scale * 4, 0));
  }
}

TEST(VectorTool, TypedLengthAndScaleMoveTheHandles) {
  MoveRig rig;
  rig.Gesture({Plane(1, 1)});
  rig.Gesture({Plane(4, 5)});
  // The direction (0.6, 0.8) is kept: 10 times it from the base (1, 1) is (7, 9).
  rig.Type(VectorTool::kDist, 10);
  ExpectNear(rig.At(VectorTool::kTip), Plane(7, 9));
  ExpectNear(rig.At(VectorTool::kBase), Plane(1, 1));

  ScaleRig s;
  s.Gesture({Plane(0, 0)});
  s.Gesture({Plane(4, 0)});
  // Scale and scale distance are tied by the length 4: a typed 6 gives 6 / 4 = 1.5, and below a
  // typed scale of 0.5 gives the distance 2.
  s.Type(VectorTool::kScaleDist, 6);
  EXPECT_EQ(s.tool.GetScale(), 1.5);
  ExpectNear(s.At(VectorTool::kScalePoint), Plane(6, 0));
  s.Type(VectorTool::kScale, 0.5);
  EXPECT_EQ(s.tool.GetScaleDist(), 2);
  ExpectNear(s.At(VectorTool::kScalePoint), Plane(2, 0));
  // Negative values are held at 0.
  s.Type(VectorTool::kScale, -2);
  EXPECT_EQ(s.tool.GetScale(), 0);
  EXPECT_EQ(s.tool.GetScaleDist(), 0);
  ExpectNear(s.At(VectorTool::kScalePoint), Plane(0, 0));
  s.Type(VectorTool::kScaleDist, -1);
  EXPECT_EQ(s.tool.GetScaleDist(), 0);
  // A typed length moves tip and scale point along the frame's X.
  s.Type(VectorTool::kScale, 2);
  // The scale of 2 is kept when the length becomes 3, so the distance turns into 6.
  s.Type(VectorTool::kDist, 3);
  ExpectNear(s.At(VectorTool::kTip), Plane(3, 0));
  ExpectNear(s.At(VectorTool::kScalePoint), Plane(6, 0));
  EXPECT_EQ(s.tool.GetScaleDist(), 6);
  // With no length the typed scale distance leaves the scale.
  s.Type(VectorTool::kDist, 0);
  s.Type(VectorTool::kScaleDist, 5);
  EXPECT_EQ(s.tool.GetScale(), 2);
  EXPECT_EQ(s.tool.GetScaleDist(), 5);
}

TEST(VectorTool, TipDragNotifiesTheLengthsListenersWithoutMarkingIt) {
  MoveRig rig;
  rig.Gesture({Plane(0, 0)});
  rig.Gesture({Plane(1, 0)});
  HCell other;
  Tag* partner = nullptr;
  // AddMember sets partner to the new member's tag, whose master is then linked as a listener of
  // the length.
  other.AddMember(partner, "Follower", new DistCell(0));
  Tag* dist = rig.tool.MemberTagAt(VectorTool::kDist);
  dist->Listeners().AddLink(SSlave<Cell>(*partner->GetMaster()));
  // Press and drag are called one by one, not as a gesture, because the change flags have to be
  // cleared between them. What is marked afterwards is due to the drag.
  rig.Aim(Plane(1, 0), 0);
  rig.tool.OnPress(*rig.event, rig.scene);
  rig.tool.ClearChangedRec();
  other.ClearChangedRec();
  ASSERT_FALSE(partner->IsChanged());
  rig.Aim(Plane(0, 3), 2);
  rig.tool.OnDrag(*rig.event, rig.scene);
  EXPECT_EQ(rig.tool.GetDist(), 3);
  EXPECT_TRUE(partner->IsChanged());
  // The length was rewritten from the handles, and only its listener is marked. A mark on the
  // length itself would look like a typed value.
  EXPECT_FALSE(dist->IsChanged());
}

TEST(VectorTool, UcsModeOffMakesPlainHandlesThatFollowTheirDirection) {
  MoveRig rig;
  // With the UCS mode at 0 the presses make legs that are not CsHnd and have no constraint, so
  // what keeps the vector in shape is the tool's own update.
  rig.SetUcsMode(0);
  rig.SetMode(VectorTool::kScaleVector);
  rig.Gesture({Plane(0, 0)});
  rig.Gesture({Plane(0, 2)});
  for (std::int32_t s : {VectorTool::kBase, VectorTool::kTip, VectorTool::kScalePoint}) {
    const HndLeg* h = rig.tool.Handle(s);
    ASSERT_NE(h, nullptr) << s;
    EXPECT_EQ(dynamic_cast<const CsHnd*>(h), nullptr) << s;
    EXPECT_FALSE(h->IsPoint()) << s;
    EXPECT_EQ(h->GetConstraint(), nullptr) << s;
  }
  EXPECT_EQ(rig.tool.Handle(VectorTool::kScalePoint)->priority, 3);
  // The scale point follows the vector's own direction, not the frame's X.
  rig.Type(VectorTool::kScale, 2);
  // The vector points along (0, 1) with length 2, so a scale of 2 puts the point at (0, 4). The
  // new length 3 then gives 3 for the tip and 6 for the point.
  ExpectNear(rig.At(VectorTool::kScalePoint), Plane(0, 4));
  rig.Type(VectorTool::kDist, 3);
  ExpectNear(rig.At(VectorTool::kTip), Plane(0, 3));
  ExpectNear(rig.At(VectorTool::kScalePoint), Plane(0, 6));

  // A plain move vector keeps its length when the base moves, turning
  // towards the old tip.
  MoveRig move;
  move.SetUcsMode(0);
  move.Gesture({Plane(0, 0)});
  move.Gesture({Plane(2, 0)});
  // From the new base (2, 2) to the old tip (2, 0) is exactly the kept length 2, so the tip comes
  // out where it was. Keeping the offset would have put it at (4, 2).
  move.Gesture({Plane(0, 0), Plane(2, 2)});
  ExpectNear(move.At(VectorTool::kBase), Plane(2, 2));
  ExpectNear(move.At(VectorTool::kTip), Plane(2, 0));
  EXPECT_EQ(move.tool.GetDist(), 2);
}

TEST(VectorTool, MidpointDragMovesTheWholeVector) {
  struct Row {
    const char* name;
    std::int32_t ucsMode;
    V3 tip;  // after the midpoint went to (5, 5)
  };
  // Base (0, 0), tip (4, 0), midpoint (2, 0) dragged to (5, 5): the base
  // goes to (3, 5). Point legs keep the direction; plain legs turn towards
  // the old tip.
  const V3 turned = Plane(1, -5);
  const Row rows[] = {{"point legs", 1, Plane(7, 5)},
                      {"plain legs", 0, Plane(3, 5) + turned * (4 / Length(turned))}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MoveRig rig;
    rig.SetUcsMode(row.ucsMode);
    rig.SetMode(VectorTool::kMidVector);
    rig.Gesture({Plane(0, 0)});
    rig.Gesture({Plane(4, 0)});
    const HndLeg* h3 = rig.tool.Handle(VectorTool::kMidPoint);
    ASSERT_NE(h3, nullptr);
    ExpectNear(h3->position, Plane(2, 0));
    // Plain legs have no flags, which FlagsOf reports as -1.
    EXPECT_EQ(FlagsOf(h3), row.ucsMode != 0 ? CsHnd::kCross | CsHnd::kOrigin : -1);
    rig.Gesture({Plane(2, 0), Plane(5, 5)});
    ASSERT_EQ(rig.Hot(), h3);
    ExpectNear(rig.At(VectorTool::kBase), Plane(3, 5));
    ExpectNear(rig.At(VectorTool::kTip), row.tip);
    EXPECT_EQ(rig.tool.GetDist(), 4);
    ExpectNear(rig.Frame().origin, Plane(3, 5));
  }
  // A typed origin carries the whole midpoint vector along the frame's X.
  MoveRig rig;
  rig.SetMode(VectorTool::kMidVector);
  rig.Gesture({Plane(0, 0)});
  rig.Gesture({Plane(0, 4)});
  // The frame's X axis runs along the vector, here up the plane, so from the origin (5, 1) the tip
  // is 4 further at (5, 5) and the midpoint 2 further at (5, 3).
  static_cast<RayDCell*>(rig.tool.MemberTagAt(CsTool::kToolRayCs)->EditValue())->value.origin = {
      5, 1, 0};
  rig.tool.ClearChangedRec();
  ExpectNear(rig.At(VectorTool::kBase), Plane(5, 1));
  ExpectNear(rig.At(VectorTool::kTip), Plane(5, 5));
  ExpectNear(rig.At(VectorTool::kMidPoint), Plane(5, 3));
}

TEST(VectorTool, PointModeMakesNoTip) {
  MoveRig rig;
  rig.SetMode(VectorTool::kPoint);
  rig.Gesture({Plane(1, 1)});
  // The second press completes the placing but makes no tip; its drag takes the base along to (4,
  // 4).
  rig.Gesture({Plane(3, 3), Plane(4, 4)});
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.tool.Handle(VectorTool::kTip), nullptr);
  ExpectNear(rig.At(VectorTool::kBase), Plane(4, 4));
  ExpectNear(rig.Frame().origin, Plane(4, 4));
  // Drops what the gestures may have recorded, so the check sees the calls of DrawDims alone.
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, true);
  EXPECT_TRUE(rig.vpt->calls.empty());
}

TEST(VectorTool, ModeOutsideTheFiveBuildsAndDrawsNothing) {
  // The modes run from 0 to 4, so these are the values next to the range on both sides and the
  // largest 32-bit one. The gestures must run through without making a handle.
  for (std::int32_t m : {-1, 5, 2147483647}) {
    SCOPED_TRACE(m);
    MoveRig rig;
    rig.SetMode(m);
    rig.Gesture({Plane(1, 1)});
    rig.Gesture({Plane(3, 3), Plane(4, 4)});
    for (std::int32_t s = 0; s < VectorTool::kHandleCount; ++s)
      EXPECT_EQ(rig.tool.Handle(s), nullptr) << s;
    rig.vpt->calls.clear();
    rig.tool.DrawDims(*rig.vpt, true);
    EXPECT_TRUE(rig.vpt->calls.empty());
  }
}

TEST(VectorTool, ModeSwitchRebuildsConstructionHandlesAtTheOrigin) {
  MoveRig rig;
  rig.Gesture({Plane(1, 1)});
  rig.Gesture({Plane(4, 5)});
  // Typed scale mode: every handle again, at the frame's origin.
  static_cast<EnumICell*>(rig.tool.MemberTagAt(VectorTool::kMode)->EditValue())->Set(3);
  rig.tool.ClearChangedRec();
  // The tip was at (4, 5) and is at the origin (1, 1) now, so the old vector is not carried over
  // into the new mode.
  for (std::int32_t s : {VectorTool::kBase, VectorTool::kTip, VectorTool::kScalePoint})
    ExpectNear(rig.At(s), Plane(1, 1));
  // Compared by address: a hot link still on a replaced leg would fail.
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(VectorTool::kTip));
  // Back to a move vector: the handles stay as they are.
  const HndLeg* tip = rig.tool.Handle(VectorTool::kTip);
  static_cast<EnumICell*>(rig.tool.MemberTagAt(VectorTool::kMode)->EditValue())->Set(1);
  rig.tool.ClearChangedRec();
  // The same leg is still in the slot, and the scale point remains although mode 1 does not make
  // one itself. A mode change therefore does not clear unused slots.
  EXPECT_EQ(rig.tool.Handle(VectorTool::kTip), tip);
  EXPECT_NE(rig.tool.Handle(VectorTool::kScalePoint), nullptr);
}

TEST(VectorTool, GuidesByMode) {
  // Mode 1: the arrow from the base along the vector, in the plane.
  MoveRig move;
  move.Gesture({Plane(1, 1)});
  move.Gesture({Plane(4, 5)});
  move.vpt->calls.clear();
  move.tool.DrawDims(*move.vpt, false);
  // The expected calls are recorded by running DrawArrow on a second viewport with the same view.
  // The ray's direction is the full offset (3, 4), not a unit vector.
  TestViewport ref;
  ref.SetAxisView(1);
  DrawArrow(ref, BRay3<double>{Plane(1, 1), Plane(3, 4)}, kTop.zAxis, 10, 12, 3);
  // Two empty records would also be equal, so the reference must hold something first.
  ASSERT_FALSE(ref.calls.empty());
  EXPECT_EQ(move.vpt->calls, ref.calls);
  // With labels the length follows.
  move.vpt->calls.clear();
  move.tool.DrawDims(*move.vpt, true);
  // rfind with position 0 tests for a prefix: the label must begin with the length 5, and where it
  // is placed is left open.
  EXPECT_EQ(move.vpt->calls.back().rfind("Text2D 5 ", 0), 0u) << move.vpt->calls.back();

  // Mode 3: the vector's line, dashes across from the scale point to its
  // foot on the line, dots along the line from the base to the foot; the
  // labels the foot's distance from the base and the length.
  ScaleRig s;
  s.Gesture({Plane(0, 0)});
  s.Gesture({Plane(2, 0)});
  // Set directly and not dragged, so the point is not projected and stays off the line. Its foot
  // is (3, 0), which gives the dashes a visible length.
  s.tool.Handle(VectorTool::kScalePoint)->position = Plane(3, 1);
  s.vpt->calls.clear();
  s.tool.DrawDims(*s.vpt, true);
  const Vec2<double> h2 = s.vpt->WorldToScreen(Plane(3, 1));
  const Vec2<double> foot = s.vpt->WorldToScreen(Plane(3, 0));
  const Vec2<double> base = s.vpt->WorldToScreen(Plane(0, 0));
  // Three guides and two labels, in this order; without labels the three guides remain.
  ASSERT_EQ(s.vpt->calls.size(), 5u);
  EXPECT_EQ(s.vpt->calls[0], CallLine("Line3D", {0, 0, 0, 2, 0, 0}, {2}));
  EXPECT_EQ(s.vpt->calls[1], CallLine("Dashed2D", {h2.x, h2.y, foot.x, foot.y}, {5, 10, 2}));
  EXPECT_EQ(s.vpt->calls[2], CallLine("Dotted2D", {base.x, base.y, foot.x, foot.y}, {10, 0, 2}));
  EXPECT_EQ(s.vpt->calls[3].rfind("Text2D 3 ", 0), 0u) << s.vpt->calls[3];
  EXPECT_EQ(s.vpt->calls[4].rfind("Text2D 2 ", 0), 0u) << s.vpt->calls[4];
  s.vpt->calls.clear();
  s.tool.DrawDims(*s.vpt, false);
  EXPECT_EQ(s.vpt->calls.size(), 3u);

  // Plain scale point with no length: base and direction are zero, both
  // guides end at the origin of the world.
  MoveRig plain;
  plain.SetUcsMode(0);
  plain.SetMode(VectorTool::kScaleVector);
  plain.Gesture({Plane(1, 1)});
  // Pressing the same place twice gives a length of 0, and with it a vector without direction.
  plain.Gesture({Plane(1, 1)});
  plain.vpt->calls.clear();
  plain.tool.DrawDims(*plain.vpt, false);
  const Vec2<double> p = plain.vpt->WorldToScreen(Plane(1, 1));
  const Vec2<double> o = plain.vpt->WorldToScreen({0, 0, 0});
  ASSERT_EQ(plain.vpt->calls.size(), 3u);
  EXPECT_EQ(plain.vpt->calls[1], CallLine("Dashed2D", {p.x, p.y, o.x, o.y}, {5, 10, 2}));
  EXPECT_EQ(plain.vpt->calls[2], CallLine("Dotted2D", {o.x, o.y, o.x, o.y}, {10, 0, 2}));

  // Nothing before the first press.
  MoveRig idle;
  idle.tool.DrawDims(*idle.vpt, true);
  EXPECT_TRUE(idle.vpt->calls.empty());
}

TEST(VectorTool, ZeroLengthVectorKeepsEveryValueFinite) {
  ScaleRig rig;
  rig.Gesture({Plane(1, 1)});
  rig.Gesture({Plane(1, 1)});
  // The drag projects onto a vector of length 0. The scale becomes 0 instead of a quotient by
  // zero, unlike a typed scale distance, which leaves the scale alone.
  rig.Gesture({Plane(5, 5), Plane(3, 2)});
  EXPECT_EQ(rig.tool.GetScale(), 0);
  EXPECT_EQ(rig.tool.GetScaleDist(), 0);
  ExpectFiniteHandles(rig.tool);
  CSys<double> f = rig.Frame();
  // The frame needs a usable X axis even where the vector gives no direction.
  EXPECT_TRUE(std::isfinite(f.xAxis.x) && std::isfinite(f.xAxis.z));
}

TEST(VectorTool, TypedValuesOutsideTheModelKeepEveryValueFinite) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    std::int32_t member;
    double value;
    double scale;      // after the refresh
    double scaleDist;  // after the refresh
  };
  // Base (0, 0), tip (2, 0), "Scale" 1.
  const Row rows[] = {
      {"scale NaN", VectorTool::kScale, NAN, 0, 0},
      {"scale overflowing the distance", VectorTool::kScale, kMax, kMax, kMax},
      {"scale infinite", VectorTool::kScale, kInf, kMax, kMax},
      {"scale distance NaN", VectorTool::kScaleDist, NAN, 0, 0},
      {"scale distance infinite", VectorTool::kScaleDist, kInf, kMax / 2, kMax},
      {"length infinite", VectorTool::kDist, kInf, 1, kMax},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScaleRig rig;
    rig.Gesture({Plane(0, 0)});
    rig.Gesture({Plane(2, 0)});
    rig.Type(row.member, row.value);
    EXPECT_EQ(rig.tool.GetScale(), row.scale);
    EXPECT_EQ(rig.tool.GetScaleDist(), row.scaleDist);
    // The positions are worked out from these extreme numbers, so they are checked apart from the
    // members.
    ExpectFiniteHandles(rig.tool);
  }
}
