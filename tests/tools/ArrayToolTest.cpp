#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "geom/ViewAxis.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "tools/ArrayTool.h"
#include "tools/PivUcsConstr.h"

namespace {

using V3 = Vec3<double>;

using topview::kTop;
using topview::Plane;

struct ArrayRig : CsToolRigOf<ArrayTool> {
  // Typed: written through edit access, then the host loop's clear.
  void Type(std::int32_t member, double v) {
    static_cast<DblCell*>(tool.MemberTagAt(member)->EditValue())->value = v;
    tool.ClearChangedRec();
  }
  void SetSizeHnd(bool on) {
    static_cast<BoolCell*>(tool.MemberTagAt(ArrayTool::kSizeHnd)->GetValue())->value = on;
  }
  CSys<double> Frame() {
    CSys<double> f;
    EXPECT_TRUE(tool.GetFrame(f));
    return f;
  }
  const V3& At(std::int32_t slot) { return tool.Handle(slot)->position; }
};

void ExpectAt(const V3& got, const V3& want, const char* what = "") {
  EXPECT_NEAR(Length(got - want), 0, 1e-12)
      << what << ": " << got.x << " " << got.y << " " << got.z;
}

std::vector<const HndLeg*> Enumerate(CsTool& t) {
  std::vector<const HndLeg*> seen;
  HndLegLink leg;
  PickState state{};
  while (t.NextPick(leg, state, 0)) seen.push_back(leg.Get());
  return seen;
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

TEST(ArrayTool, RegisteredWithItsMembersAndDefaults) {
  // CRC-64/WE of the names.
  ExpectRegistryRows({{"ArrayTool", 0x059a0ffe1f9521a1ull, 0xb7ac79c6e1e21463ull}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(ArrayTool::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), ArrayTool::kClassId);
  auto& t = static_cast<ArrayTool&>(*made);
  ASSERT_EQ(t.GetMemberCount(), 16);
  const char* names[] = {"SizeX", "SizeY", "SizeHnd"};
  for (std::int32_t i = 0; i < 3; ++i)
    EXPECT_STREQ(t.GetMember(ArrayTool::kSizeX + i)->GetName().GetText(), names[i]);
  EXPECT_EQ(t.GetSizeX(), 0);
  EXPECT_EQ(t.GetSizeY(), 0);
  EXPECT_TRUE(t.HasSizeHandles());
  t.BuildMembers();
  EXPECT_EQ(t.GetMemberCount(), 16);

  // The reset brings the defaults back, each marked changed.
  static_cast<DblCell*>(t.MemberTagAt(ArrayTool::kSizeX)->GetValue())->value = 3;
  static_cast<DblCell*>(t.MemberTagAt(ArrayTool::kSizeY)->GetValue())->value = -2;
  static_cast<BoolCell*>(t.MemberTagAt(ArrayTool::kSizeHnd)->GetValue())->value = false;
  t.ClearChangedRec();
  t.ResetDefaults();
  EXPECT_EQ(t.GetSizeX(), 0);
  EXPECT_EQ(t.GetSizeY(), 0);
  EXPECT_TRUE(t.HasSizeHandles());
  for (std::int32_t m : {ArrayTool::kSizeX, ArrayTool::kSizeY, ArrayTool::kSizeHnd})
    EXPECT_TRUE(t.MemberTagAt(m)->IsChanged()) << m;
}

// The first press makes the handles at the snapped point, the corner hot;
// every slot counts in the enumeration, empty or not.
TEST(ArrayTool, FirstPressMakesTheHandlesAndEnumeratesEverySlot) {
  {
    ArrayTool fresh;
    const std::vector<const HndLeg*> seen = Enumerate(fresh);
    ASSERT_EQ(seen.size(), 6u);
    for (const HndLeg* h : seen) EXPECT_EQ(h, nullptr);
  }
  struct Want {
    std::int32_t rank;
    std::int32_t flags;
  };
  const Want want[] = {{0, 272}, {2, 16}, {2, 16}, {2, 4}};
  for (bool sizeHnd : {true, false}) {
    SCOPED_TRACE(sizeHnd);
    ArrayRig rig;
    rig.SetSizeHnd(sizeHnd);
    EXPECT_EQ(rig.Press(Plane(2, 1)), 6);
    EXPECT_EQ(rig.tool.GetPhase(), 1);
    EXPECT_TRUE(rig.tool.HasStart());
    EXPECT_EQ(rig.tool.GetStartHandle(), rig.tool.Handle(ArrayTool::kCorner));
    EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(ArrayTool::kCorner));
    for (std::int32_t s = 0; s < ArrayTool::kHandleCount; ++s) {
      const CsHnd* h = rig.tool.Handle(s);
      if (!sizeHnd && s != ArrayTool::kCorner) {
        EXPECT_EQ(h, nullptr) << s;
        continue;
      }
      ASSERT_NE(h, nullptr) << s;
      EXPECT_EQ(h->priority, want[s].rank) << s;
      EXPECT_EQ(h->flags & ~CsHnd::kMoveAll, want[s].flags) << s;
      EXPECT_EQ(h->visible, 1) << s;
      ExpectAt(h->position, Plane(2, 1));
      ExpectAt(h->basePosition, Plane(2, 1));
      EXPECT_EQ(h->minValue, -1.7976931348623157e308);
      EXPECT_EQ(h->maxValue, 1.7976931348623157e308);
      const auto* piv = dynamic_cast<const PivUcsConstr*>(h->GetConstraint());
      if (s == ArrayTool::kTurn) {
        ASSERT_NE(piv, nullptr);
        EXPECT_EQ(piv->Pivot().Get(), rig.tool.Handle(ArrayTool::kCorner));
      } else {
        EXPECT_EQ(h->GetConstraint(), nullptr) << s;
      }
    }
    const std::vector<const HndLeg*> seen = Enumerate(rig.tool);
    ASSERT_EQ(seen.size(), 6u);
    for (std::int32_t s = 0; s < ArrayTool::kHandleCount; ++s)
      EXPECT_EQ(seen[s], rig.tool.Handle(s)) << s;
    EXPECT_EQ(seen[4], rig.tool.GetOriginHandle());
    EXPECT_EQ(seen[5], nullptr);
  }
}

// Without the size handles the corner is all there is: dragging it moves
// the origin and neither extent.
TEST(ArrayTool, WithoutSizeHandlesTheCornerDragKeepsTheExtents) {
  ArrayRig rig;
  rig.SetSizeHnd(false);
  const std::vector<std::int32_t> answers = rig.Gesture({Plane(1, 1), Plane(3, 4)});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[1], 8);
  ExpectAt(rig.At(ArrayTool::kCorner), Plane(3, 4));
  ExpectAt(rig.Frame().origin, Plane(3, 4));
  EXPECT_EQ(rig.tool.GetSizeX(), 0);
  EXPECT_EQ(rig.tool.GetSizeY(), 0);
}

// Typed extents lay the side handles at O + s X and O + s Y (Y = X x Z in
// the world: the plane's Y here), the turn handle in the middle of the X
// side.
TEST(ArrayTool, TypedExtentsPlaceTheHandles) {
  ArrayRig rig;
  rig.Press(Plane(1, 1));
  rig.Type(ArrayTool::kSizeX, 4);
  ExpectAt(rig.At(ArrayTool::kXHandle), Plane(5, 1), "X");
  ExpectAt(rig.At(ArrayTool::kTurn), Plane(3, 1), "turn");
  ExpectAt(rig.At(ArrayTool::kYHandle), Plane(1, 1), "Y not typed");
  rig.Type(ArrayTool::kSizeY, 2);
  ExpectAt(rig.At(ArrayTool::kYHandle), Plane(1, 3), "Y");
  ExpectAt(rig.At(ArrayTool::kCorner), Plane(1, 1), "corner");
  // Start positions stay where the press put them.
  ExpectAt(rig.tool.Handle(ArrayTool::kXHandle)->basePosition, Plane(1, 1));
  // A non-finite extent moves nothing.
  rig.Type(ArrayTool::kSizeX, std::numeric_limits<double>::infinity());
  for (std::int32_t s = 0; s < ArrayTool::kHandleCount; ++s) EXPECT_TRUE(Finite(rig.At(s))) << s;
  ExpectAt(rig.At(ArrayTool::kXHandle), Plane(5, 1), "X after inf");
}

// A side handle's extent is its signed offset along its axis; the point
// off the axis counts only along it, and the refresh lays the handle on it.
TEST(ArrayTool, SideHandleDragsGiveSignedExtentsAlongTheirAxes) {
  struct Row {
    const char* name;
    std::int32_t slot;
    V3 to;
    double sizeX, sizeY;
    V3 lands;
  };
  const Row rows[] = {
      {"X behind the corner", ArrayTool::kXHandle, Plane(-2, 1), -3, 2, Plane(-2, 1)},
      {"X off the axis", ArrayTool::kXHandle, Plane(4, 6), 3, 2, Plane(4, 1)},
      {"Y along Y", ArrayTool::kYHandle, Plane(1, 5), 2, 4, Plane(1, 5)},
      {"Y behind, off the axis", ArrayTool::kYHandle, Plane(5, -1), 2, -2, Plane(1, -1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ArrayRig rig;
    rig.Press(Plane(1, 1));
    // Apart by more than the grip radius (1 unit here).
    rig.Type(ArrayTool::kSizeX, 2);
    rig.Type(ArrayTool::kSizeY, 2);
    const V3 from = rig.At(r.slot);
    const std::vector<std::int32_t> answers = rig.Gesture({from, r.to});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], 7);
    EXPECT_EQ(answers[1], 8);
    EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(r.slot));
    EXPECT_NEAR(rig.tool.GetSizeX(), r.sizeX, 1e-12);
    EXPECT_NEAR(rig.tool.GetSizeY(), r.sizeY, 1e-12);
    ExpectAt(rig.At(r.slot), r.lands, "dragged");
    ExpectAt(rig.At(ArrayTool::kTurn), Plane(1 + r.sizeX / 2, 1), "turn");
    ExpectAt(rig.At(ArrayTool::kCorner), Plane(1, 1), "corner");
  }
}

// A quarter turn of the turn handle turns the frame's X onto the plane's
// Y and carries the side handles at their extents; a new first press keeps
// the extents.
TEST(ArrayTool, TurnHandleTurnsTheFrameAndCarriesTheSides) {
  ArrayRig rig;
  rig.Press(Plane(1, 1));
  rig.Type(ArrayTool::kSizeX, 4);
  rig.Type(ArrayTool::kSizeY, 2);
  ExpectAt(rig.At(ArrayTool::kTurn), Plane(3, 1));
  ExpectAt(rig.At(ArrayTool::kYHandle), Plane(1, 3));
  rig.Gesture({Plane(3, 1), Plane(2.5, 2.5), Plane(1, 3)});
  EXPECT_EQ(rig.tool.GetSizeX(), 4);
  EXPECT_EQ(rig.tool.GetSizeY(), 2);
  const CSys<double> f = rig.Frame();
  ExpectAt(f.origin, Plane(1, 1), "origin");
  ExpectAt(f.xAxis, kTop.yAxis, "frame X");
  // Y = X x Z: against the plane's X after the turn.
  ExpectAt(f.yAxis, kTop.xAxis * -1.0, "frame Y");
  ExpectAt(rig.At(ArrayTool::kXHandle), Plane(1, 5), "X");
  ExpectAt(rig.At(ArrayTool::kYHandle), Plane(-1, 1), "Y");
  ExpectAt(rig.At(ArrayTool::kTurn), Plane(1, 3), "turn");
  ExpectAt(rig.At(ArrayTool::kCorner), Plane(1, 1), "corner");

  rig.tool.Deactivate();
  EXPECT_FALSE(rig.tool.HasStart());
  for (std::int32_t s = 0; s < ArrayTool::kHandleCount; ++s) EXPECT_EQ(rig.tool.Handle(s), nullptr);
  rig.Press(Plane(-2, 0));
  EXPECT_EQ(rig.tool.GetSizeX(), 4);
  EXPECT_EQ(rig.tool.GetSizeY(), 2);
}
