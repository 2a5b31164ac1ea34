/*
 * Drives a rectangle-drawing tool through scripted presses, drags and typed sizes, then checks its
 * handles, frame, corners and recorded draw calls. H0 to H3 are the corners in ring order, H4 to
 * H7 the midpoints of sides H0H1, H1H2, H2H3 and H3H0, and H8 is the centre. Mode 1 drags from a
 * fixed corner, mode 0 grows about the centre, and mode 2 lays a base edge and then a height.
 * Apart from the registry and defaults tests, each test builds a RectRig, sets mode or fix before
 * the gesture that depends on it, and reads the tool afterwards. Plane(u, v) is world (u, 0, v).
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "options/RectToolSize.h"
#include "scene/BasePattern.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "support/TestRectTool.h"
#include "tools/ExTag.h"
#include "tools/PivUcsConstr.h"
#include "tools/RectCorn.h"
#include "tools/RectTool.h"

namespace {

using V3 = Vec3<double>;
using Size = RectToolSize;

// On the top view's plane the frame's Y (X × normal) is world z too.
using topview::Plane;

// Pairs the tool with a TestRectNTool owner, which is what gives "Size" its values: a rig made
// without that second argument reads sizes of 0.
struct RectRig : CsToolRigOf<RectTool, TestRectNTool> {
  double Get(std::int32_t m) const { return tool.GetSize(m); }
  // Typed: through edit access, then the host's clear.
  void Type(std::int32_t m, double v) {
    // Edit access is taken twice, first on the "Size" member and then on the single size inside
    // its block, and the new value is stored before ClearChangedRec runs. Tests that write through
    // GetValue instead skip this typed-size route.
    static_cast<ExTag*>(tool.GetMember(RectTool::kSize))->EditValue();
    auto* block = static_cast<RectToolSize*>(
        static_cast<ExTag*>(tool.GetMember(RectTool::kSize))->GetValue());
    static_cast<DblCell*>(block->MemberTag(m)->EditValue())->value = v;
    tool.ClearChangedRec();
  }
  // Writes straight into the enum's storage, so a number outside 0 to 2 goes in as it is; the test
  // for unknown modes depends on that.
  void SetMode(std::int32_t v) {
    *static_cast<EnumICell*>(tool.MemberTagAt(RectTool::kMode)->GetValue())->ValuePtr() = v;
  }
  void SetFix(std::int32_t v) { static_cast<IntCell*>(tool.FixTag()->GetValue())->Set(v); }
  // A missing handle yields NaN rather than a crash. NaN fails the comparison in ExpectAt, so an
  // absent handle can't pass as one at the expected place.
  V3 At(std::int32_t slot) const {
    const CsHnd* h = tool.Handle(slot);
    return h != nullptr ? h->position : V3{NAN, NAN, NAN};
  }
  V3 Centre() {
    CSys<double> f;
    tool.GetFrame(f);
    return f.origin;
  }
  // Every handle, member and the frame finite.
  bool AllFinite() {
    // Missing handles are skipped in the loop below because At reports them as NaN, and a mode
    // that leaves slots empty would otherwise count as not finite.
    auto finite = [](const V3& v) {
      return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    for (std::int32_t s = 0; s < RectTool::kHandleCount; ++s)
      if (tool.Handle(s) != nullptr && !finite(At(s))) return false;
    CSys<double> f;
    tool.GetFrame(f);
    if (!finite(f.origin) || !finite(f.xAxis) || !finite(f.yAxis)) return false;
    // Signs are checked with the sizes, since the frame can be finite while a size read from the
    // block isn't.
    for (std::int32_t m : {Size::kX, Size::kY, Size::kSignX, Size::kSignY})
      if (!std::isfinite(Get(m))) return false;
    return true;
  }
};

// Compares by distance, not per coordinate, with room for rounding in rotated frames. The message
// prints only the point found, so pass a label where several points are checked.
void ExpectAt(const V3& got, const V3& want, const char* what = "") {
  EXPECT_NEAR(Length(got - want), 0, 1e-12)
      << what << " at (" << got.x << ", " << got.y << ", " << got.z << ")";
}

std::size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
  std::size_t n = 0;
  // rfind with start position 0 can match only at the beginning of the string, so this is a prefix
  // test and text further along a call line doesn't count.
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace

TEST(RectTool, RegistryNamesParentsAndFactories) {
  // CRC-64/WE of the names.
  ExpectRegistryRows({{"RectTool", 0x2b792b227ece4418ull, 0xb7ac79c6e1e21463ull},
                      {"RectCorn", 0x96135648d53f26f9ull, 0x3c9b5c209794d713ull}});
  // Building by class id goes through the registered factory, so this also proves that the
  // registration is linked in. The cast below relies on the assertion that something was made.
  std::unique_ptr<Cell> made(ClassRegistry::Create(RectTool::kClassId));
  ASSERT_NE(made, nullptr);
  auto& t = static_cast<RectTool&>(*made);
  EXPECT_STREQ(t.ClassName(), "RectTool");
  ASSERT_EQ(t.GetMemberCount(), 16);
  const char* names[] = {"Mode", "Corn", "Size"};
  // Relies on Mode, Corn and Size having consecutive member indices starting at kMode; a member
  // inserted between them breaks this loop.
  for (std::int32_t i = 0; i < 3; ++i)
    EXPECT_STREQ(t.GetMember(RectTool::kMode + i)->GetName().GetText(), names[i]);
  EXPECT_EQ(t.GetMode(), 1);
  EXPECT_TRUE(t.GetMember(RectTool::kSize)->IsAlias());
  // Made by id, "Size" is unlinked: no size, unit signs, nothing to draw.
  EXPECT_EQ(t.GetSize(Size::kX), 0);
  EXPECT_EQ(t.GetSize(Size::kY), 0);
  EXPECT_EQ(t.GetSize(Size::kSignX), 1);
  EXPECT_EQ(t.GetSize(Size::kSignY), 1);
  EXPECT_FALSE(t.HasStart());
  EXPECT_EQ(t.anchor, -1);
  const Tag* corn = t.MemberTagAt(RectTool::kCorn);
  ASSERT_NE(corn, nullptr);
  const auto* block = dynamic_cast<const RectCorn*>(corn->GetValue());
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetMemberCount(), 8);
  const char* cornNames[] = {"Enabled", "LeftCorn", "RightCorn", "Edg",
                             "LeftEdg", "RightEdg", "DownEdg",   "UpEdg"};
  for (std::int32_t i = 0; i < 8; ++i) {
    EXPECT_STREQ(block->GetMember(i)->GetName().GetText(), cornNames[i]);
    // Members before kEdg hold their own integers and start at 0; from kEdg on they are aliases,
    // so only the first group has its value read here.
    EXPECT_EQ(block->GetMember(i)->IsAlias(), i >= RectCorn::kEdg) << i;
    if (i < RectCorn::kEdg) {
      EXPECT_EQ(GetTagInt(*block->GetMember(i)), 0) << i;
    }
  }
}

TEST(RectTool, ResetDefaultsBringsBackCornAndZeroesTheCornerBlockMarked) {
  RectTool t;
  auto* block = static_cast<RectCorn*>(t.MemberTagAt(RectTool::kCorn)->GetValue());
  // Each value is moved off its default first, otherwise a reset that did nothing would pass.
  for (std::int32_t m : {RectCorn::kEnabled, RectCorn::kLeftCorn, RectCorn::kRightCorn})
    static_cast<IntCell*>(block->GetPersistentMember(m)->GetValue())->Set(3);
  *static_cast<EnumICell*>(t.MemberTagAt(RectTool::kMode)->GetValue())->ValuePtr() = 2;
  // Clears the change marks left by the setup, so a mark seen after ResetDefaults can only come
  // from the reset itself.
  t.ClearChangedRec();
  t.ResetDefaults();
  EXPECT_EQ(t.GetMode(), 1);
  EXPECT_TRUE(t.MemberTagAt(RectTool::kMode)->IsChanged());
  for (std::int32_t m : {RectCorn::kEnabled, RectCorn::kLeftCorn, RectCorn::kRightCorn}) {
    EXPECT_EQ(GetTagInt(*block->GetMember(m)), 0) << m;
    EXPECT_TRUE(block->GetPersistentMember(m)->IsChanged()) << m;
  }
  EXPECT_EQ(t.GetFix(), 0);
  EXPECT_EQ(t.GetPhase(), 0);
}

TEST(RectTool, CornerDragKeepsThePressedCornerInEveryDirection) {
  struct Row {
    double u, v, sX, sY;
  } rows[] = {{8, 4, 1, -1}, {-8, 4, -1, -1}, {8, -4, 1, 1}, {-8, -4, -1, 1}};
  // The size stays positive in all four directions and the signs carry the direction: sX follows
  // the sign of u, while sY is opposite to the sign of v. Dragging to (-8, 4) gives 8 by 4 with
  // signs -1 and -1.
  for (const Row& r : rows) {
    RectRig rig;
    // Three points produce four results. The first two belong to the press and the first drag, and
    // their codes differ: 6, then 8.
    const std::vector<std::int32_t> results =
        rig.Gesture({Plane(0, 0), Plane(r.u / 2, r.v / 2), Plane(r.u, r.v)});
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], 6);
    EXPECT_EQ(results[1], 8);
    EXPECT_EQ(rig.tool.GetPhase(), 1);
    EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(1));
    EXPECT_EQ(rig.Get(Size::kX), 8) << r.u;
    EXPECT_EQ(rig.Get(Size::kY), 4) << r.u;
    EXPECT_EQ(rig.Get(Size::kSignX), r.sX) << r.u << " " << r.v;
    EXPECT_EQ(rig.Get(Size::kSignY), r.sY) << r.u << " " << r.v;
    // The pressed corner is H3 whatever the direction, with H1 opposite it under the cursor. The
    // handle numbers therefore don't tell which corner is left or lower in the view.
    EXPECT_EQ(rig.tool.anchor, 3);
    ExpectAt(rig.At(3), Plane(0, 0), "anchor");
    ExpectAt(rig.At(1), Plane(r.u, r.v), "dragged");
    ExpectAt(rig.At(8), Plane(r.u / 2, r.v / 2), "centre");
    ExpectAt(rig.Centre(), Plane(r.u / 2, r.v / 2), "frame");
    ExpectAt(rig.At(4), (rig.At(0) + rig.At(1)) / 2.0, "H4");
    ExpectAt(rig.At(6), (rig.At(3) + rig.At(2)) / 2.0, "H6");
  }
}

TEST(RectTool, HandleSetsByMode) {
  struct Slot {
    std::int32_t rank, flags, pivot;  // pivot -1: the plane constraint
  };
  // H1 in rotated mode carries the largest possible rank, which no other handle in that set can
  // equal.
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Row {
    std::int32_t mode;
    // In corner mode each corner pivots on the one diagonally opposite (0 with 2, 1 with 3). In
    // centre mode all four pivot on H8. In rotated mode the two base ends pivot on each other, and
    // H2 and H3 don't exist.
    Slot slots[9];
  } rows[] = {
      {1,
       {{5, 0, 2},
        {5, 0, 3},
        {5, 0, 0},
        {5, 0, 1},
        {2, 0, -1},
        {3, 0, -1},
        {2, 0, -1},
        {3, 0, -1},
        {0, 0x110, -1}}},
      {0,
       {{5, 0, 8},
        {5, 0, 8},
        {5, 0, 8},
        {5, 0, 8},
        {2, 0, -1},
        {3, 0, -1},
        {2, 0, -1},
        {3, 0, -1},
        {0, 0x110, -1}}},
      {2,
       {{3, 0x20, 1},
        {kMax, 0x20, 0},
        {},
        {},
        {2, 4, -1},
        {0, 8, -1},
        {1, 4, -1},
        {0, 8, -1},
        {2, 0x110, -1}}},
  };
  for (const Row& r : rows) {
    RectRig rig;
    rig.SetMode(r.mode);
    // One press is enough to build the whole handle set for the mode, so the mode has to be set
    // before it.
    rig.Press(Plane(1, 1));
    for (std::int32_t s = 0; s < 9; ++s) {
      const CsHnd* h = rig.tool.Handle(s);
      if (r.mode == 2 && (s == 2 || s == 3)) {
        EXPECT_EQ(h, nullptr) << s;
        continue;
      }
      ASSERT_NE(h, nullptr) << r.mode << " " << s;
      EXPECT_EQ(h->priority, r.slots[s].rank) << r.mode << " " << s;
      // The kMoveAll bit is masked out, so this table says nothing about whether a handle has it.
      EXPECT_EQ(h->flags & ~CsHnd::kMoveAll, r.slots[s].flags) << r.mode << " " << s;
      EXPECT_EQ(h->visible, 1);
      const auto* piv = dynamic_cast<const PivUcsConstr*>(h->GetConstraint());
      if (r.slots[s].pivot < 0) {
        EXPECT_EQ(piv, nullptr) << r.mode << " " << s;
        ASSERT_NE(h->GetConstraint(), nullptr) << r.mode << " " << s;
      } else {
        ASSERT_NE(piv, nullptr) << r.mode << " " << s;
        EXPECT_EQ(piv->Pivot().Get(), rig.tool.Handle(r.slots[s].pivot)) << r.mode << " " << s;
      }
    }
    // Counter protocol: nine own slots, then origin and depth.
    HndLegLink leg;
    PickState state{};
    // Empty slots are collected as null too, which keeps the list index equal to the slot number.
    // In rotated mode entries 2 and 3 are null and still match Handle(2) and Handle(3).
    std::vector<const HndLeg*> seen;
    while (rig.tool.NextPick(leg, state, 0)) seen.push_back(leg.Get());
    ASSERT_EQ(seen.size(), 11u);
    for (std::int32_t s = 0; s < 9; ++s) EXPECT_EQ(seen[s], rig.tool.Handle(s));
    EXPECT_EQ(seen[9], rig.tool.GetOriginHandle());
    EXPECT_EQ(seen[10], rig.tool.GetDepthHandle());
  }
  // Fresh: eleven empty slots.
  RectTool fresh;
  HndLegLink leg;
  PickState state{};
  std::int32_t n = 0;
  // NextPick returns true even for a slot with no handle, so a caller has to test the link as well
  // as the result. The walk ends by count, not at the first empty slot.
  while (fresh.NextPick(leg, state, 0)) {
    EXPECT_EQ(leg.Get(), nullptr);
    ++n;
  }
  EXPECT_EQ(n, 11);
}

TEST(RectTool, CentreModeKeepsTheCentreAndDoublesTheOffsets) {
  RectRig rig;
  rig.SetMode(0);
  // The drag offset from the centre is (3, 2), and each size is twice that: 6 by 4. H3 mirrors H1
  // through (1, 1), landing on (-2, -1).
  rig.Gesture({Plane(1, 1), Plane(4, 3)});
  ExpectAt(rig.Centre(), Plane(1, 1));
  ExpectAt(rig.At(8), Plane(1, 1));
  EXPECT_EQ(rig.Get(Size::kX), 6);
  EXPECT_EQ(rig.Get(Size::kY), 4);
  ExpectAt(rig.At(1), Plane(4, 3));
  ExpectAt(rig.At(3), Plane(-2, -1));
  // No corner is held fixed in this mode, so the anchor stays at -1 and a typed size has to spread
  // evenly: width 10 puts the corners at u = 1 + 5 and 1 - 5.
  EXPECT_EQ(rig.tool.anchor, -1);
  // A typed width grows it about the centre.
  rig.Type(Size::kX, 10);
  ExpectAt(rig.At(8), Plane(1, 1));
  ExpectAt(rig.At(1), Plane(6, 3));
  ExpectAt(rig.At(3), Plane(-4, -1));
}

TEST(RectTool, RotatedModeBaseEdgeThenHeight) {
  RectRig rig;
  rig.SetMode(2);
  rig.Gesture({Plane(1, 1), Plane(5, 4)});
  // The base offset is (4, 3), so the width is its length, 5, and the X axis is (4, 3) / 5 = (0.8,
  // 0.6). The height stays 0 until the next press.
  EXPECT_EQ(rig.Get(Size::kX), 5);
  EXPECT_EQ(rig.Get(Size::kY), 0);
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  ExpectAt(f.xAxis, Plane(0.8, 0.6), "X along the base");
  ExpectAt(rig.At(0), Plane(1, 1));
  ExpectAt(rig.At(1), Plane(5, 4));
  // Next press: the height, by H6, even far from it. Right of the base
  // edge is negative: sY flips, H stays positive.
  EXPECT_EQ(rig.Press(Plane(1 + 3 * 0.6, 1 - 3 * 0.8)), 7);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(6));
  // (0.6, -0.8) is the unit normal to the right of the base, so the press lies 3 from the base
  // line. The far corners are the base ends moved by 3 times that normal, or (1.8, -2.4).
  EXPECT_NEAR(rig.Get(Size::kY), 3, 1e-12);
  EXPECT_EQ(rig.Get(Size::kSignY), -1);
  std::array<V3, 4> c;
  ASSERT_TRUE(rig.tool.GetCorners(c));
  ExpectAt(c[0], Plane(1, 1));
  ExpectAt(c[1], Plane(5, 4));
  ExpectAt(c[2], Plane(5 + 1.8, 4 - 2.4));
  ExpectAt(c[3], Plane(1 + 1.8, 1 - 2.4));
  ExpectAt(rig.At(8), (c[0] + c[2]) / 2.0, "centre");
  // No H2, H3 in this mode: empty links.
  HndLegLink leg;
  PickState state{};
  // The first state entry is the slot counter, so setting it to 2 makes the next two calls visit
  // H2 and H3 directly.
  state[0] = 2;
  ASSERT_TRUE(rig.tool.NextPick(leg, state, 0));
  EXPECT_EQ(leg.Get(), nullptr);
  ASSERT_TRUE(rig.tool.NextPick(leg, state, 0));
  EXPECT_EQ(leg.Get(), nullptr);
}

TEST(RectTool, RotatedModeSecondPressOnAnEmptyBaseKeepsDraggingTheEnd) {
  RectRig rig;
  rig.SetMode(2);
  // A one-point gesture leaves a base of no length, which has no direction to measure a height
  // from. The second press therefore moves H1 again, and (1, 1) to (1, 5) gives a width of 4.
  rig.Gesture({Plane(1, 1)});
  EXPECT_EQ(rig.Press(Plane(1, 5)), 7);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(1));
  EXPECT_EQ(rig.Get(Size::kX), 4);
  ExpectAt(rig.At(1), Plane(1, 5));
  EXPECT_TRUE(rig.AllFinite());
}

TEST(RectTool, FixPlacesTheSameSizeByItsCentreOrTurnsOffWithoutOne) {
  {
    RectRig rig;
    rig.Gesture({Plane(0, 0), Plane(8, 4)});
    // The tool is deactivated between the gestures so that the second one starts a new rectangle;
    // the sizes from the first remain for fix to reuse.
    rig.tool.Deactivate();
    rig.SetFix(1);
    rig.Gesture({Plane(20, 20), Plane(30, 10)});
    EXPECT_EQ(rig.tool.GetFix(), 1);
    EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(8));
    // The second drag covers 10 by 10, yet the size stays 8 by 4: with fix on, the gesture only
    // moves H8 to the cursor.
    EXPECT_EQ(rig.Get(Size::kX), 8);
    EXPECT_EQ(rig.Get(Size::kY), 4);
    ExpectAt(rig.At(8), Plane(30, 10));
    ExpectAt(rig.Centre(), Plane(30, 10));
    std::array<V3, 4> c;
    ASSERT_TRUE(rig.tool.GetCorners(c));
    ExpectAt((c[0] + c[2]) / 2.0, Plane(30, 10));
    EXPECT_NEAR(Length(c[1] - c[0]), 8, 1e-12);
    EXPECT_NEAR(Length(c[3] - c[0]), 4, 1e-12);
  }
  {
    RectRig rig;
    rig.Gesture({Plane(0, 0)});  // a click: no size
    rig.tool.Deactivate();
    rig.SetFix(1);
    rig.Gesture({Plane(2, 2), Plane(5, 4)});
    // With no earlier size to place, the tool switches fix off by itself and the gesture becomes
    // an ordinary corner drag, here 3 by 2 with its anchor at (2, 2).
    EXPECT_EQ(rig.tool.GetFix(), 0);
    EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(1));
    EXPECT_EQ(rig.Get(Size::kX), 3);
    EXPECT_EQ(rig.Get(Size::kY), 2);
    ExpectAt(rig.At(3), Plane(2, 2));
  }
}

TEST(RectTool, TypedSizesInCornerModeKeepTheAnchor) {
  RectRig rig;
  rig.Gesture({Plane(0, 0), Plane(8, 4)});
  ASSERT_EQ(rig.tool.anchor, 3);
  rig.Type(Size::kX, 12);
  ExpectAt(rig.At(3), Plane(0, 0), "anchor");
  // H3 stays put, so the whole change goes to the opposite side: H1 moves from u = 8 to 12, and
  // the centre from 4 to 6.
  ExpectAt(rig.At(1), Plane(12, 4));
  ExpectAt(rig.At(8), Plane(6, 2));
  rig.Type(Size::kY, 6);
  ExpectAt(rig.At(3), Plane(0, 0), "anchor");
  ExpectAt(rig.At(1), Plane(12, 6));
  // A height of exactly 0 moves nothing.
  std::array<V3, 9> before;
  // All nine positions are saved, because a typed height of 0 must leave the centre and midpoints
  // alone as well as the corners.
  for (std::int32_t s = 0; s < 9; ++s) before[s] = rig.At(s);
  rig.Type(Size::kY, 0);
  for (std::int32_t s = 0; s < 9; ++s) ExpectAt(rig.At(s), before[s], "H typed 0");
  // A width of 0 still moves the handles (onto the anchor's edge).
  rig.Type(Size::kX, 0);
  ExpectAt(rig.At(1), rig.At(0), "W typed 0");
  EXPECT_TRUE(rig.AllFinite());
}

TEST(RectTool, EdgeDragInCornerModeChangesOnlyThatSize) {
  RectRig rig;
  rig.Gesture({Plane(0, 0), Plane(8, 4)});
  // H5 (8, 2) to (11, 2): the width across it; H7's edge stays.
  rig.Gesture({Plane(8, 2), Plane(11, 2)});
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(5));
  EXPECT_EQ(rig.Get(Size::kX), 11);
  EXPECT_EQ(rig.Get(Size::kY), 4);
  ExpectAt(rig.At(7), Plane(0, 2));
  ExpectAt(rig.At(8), Plane(5.5, 2));
  ExpectAt(rig.At(2), Plane(11, 0));
  // Dragging an edge moves the anchor: it was H3 after the corner drag and is now H0, which also
  // lies on the side that stayed still.
  EXPECT_EQ(rig.tool.anchor, 0);
  // H4 (5.5, 4) to (5.5, 7): the height; the H6 edge at v = 0 stays.
  rig.Gesture({Plane(5.5, 4), Plane(5.5, 7)});
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.Handle(4));
  EXPECT_EQ(rig.Get(Size::kX), 11);
  EXPECT_EQ(rig.Get(Size::kY), 7);
  ExpectAt(rig.At(6), Plane(5.5, 0));
  ExpectAt(rig.At(8), Plane(5.5, 3.5));
}

TEST(RectTool, CentreModeEdgesWriteTheSizesUnmarked) {
  RectRig rig;
  rig.SetMode(0);
  rig.Gesture({Plane(0, 0), Plane(4, 2)});
  auto* block = static_cast<RectToolSize*>(
      static_cast<ExTag*>(rig.tool.GetMember(RectTool::kSize))->GetValue());
  rig.Press(Plane(4, 0));  // H5
  ASSERT_EQ(rig.tool.hot.Get(), rig.tool.Handle(5));
  // The drag is sent by hand so the change mark can be read straight after OnDrag, before
  // ClearChangedRec. H5 at 6 from the centre gives a width of 12.
  rig.Aim(Plane(6, 0), 2);
  rig.tool.OnDrag(*rig.event, rig.scene);
  EXPECT_EQ(rig.Get(Size::kX), 12);
  EXPECT_FALSE(block->MemberTag(Size::kX)->IsChanged());
  rig.tool.ClearChangedRec();
  ExpectAt(rig.At(8), Plane(0, 0));
}

TEST(RectTool, AdoptsARecognisedRectangleOnly) {
  RectRig rig;
  // Starts in centre mode to show that adopting a pattern switches the tool to corner mode.
  rig.SetMode(0);
  RectPattern<double> rect;
  rect.corners[0] = {1, 1};
  rect.corners[1] = {4, 5};
  rect.corners[2] = {0, 8};
  rect.corners[3] = {-3, 4};
  SSlave<BasePattern<double>> link(rect.GetMaster());
  ASSERT_TRUE(rig.tool.Activate(link));
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.tool.GetMode(), 1);
  // The sides (3, 4) and (-4, 3) are both 5 long and at right angles. The first gives the X axis
  // (0.6, 0.8), and the middle of the diagonal from (1, 1) to (0, 8) gives the centre (0.5, 4.5).
  EXPECT_EQ(rig.Get(Size::kX), 5);
  EXPECT_EQ(rig.Get(Size::kY), 5);
  ExpectAt(rig.Centre(), Plane(0.5, 4.5));
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  ExpectAt(f.xAxis, Plane(0.6, 0.8));
  std::array<V3, 4> c;
  ASSERT_TRUE(rig.tool.GetCorners(c));
  ExpectAt(c[0], Plane(1, 1));
  ExpectAt(c[1], Plane(4, 5));
  ExpectAt(c[2], Plane(0, 8));
  ExpectAt(c[3], Plane(-3, 4));
  // An empty link and another kind: false, nothing changed.
  CircPattern<double> circle;
  RectRig other;
  EXPECT_FALSE(other.tool.Activate(SSlave<BasePattern<double>>()));
  EXPECT_FALSE(other.tool.Activate(SSlave<BasePattern<double>>(circle.GetMaster())));
  EXPECT_EQ(other.tool.GetPhase(), 0);
  // The size 1 is what a fresh rig starts with, so a refused pattern has left it alone.
  EXPECT_EQ(other.Get(Size::kX), 1);
  EXPECT_FALSE(other.tool.HasStart());
}

TEST(RectTool, NoExtentNoCornersNoPreview) {
  struct Row {
    double w, h;
    bool corners;
  } rows[] = {{8, 4, true}, {0, 4, false}, {8, 0, false}, {5e-11, 4, false}, {8, 1e-10, true}};
  for (const Row& r : rows) {
    RectRig rig;
    rig.Gesture({Plane(0, 0), Plane(8, 4)});
    auto* block = static_cast<RectToolSize*>(
        static_cast<ExTag*>(rig.tool.GetMember(RectTool::kSize))->GetValue());
    // Written through GetValue with no clear afterwards, so the raw size reaches GetCorners
    // without passing through the typed-size handling, which ignores a height of 0.
    static_cast<DblCell*>(block->MemberTag(Size::kX)->GetValue())->value = r.w;
    static_cast<DblCell*>(block->MemberTag(Size::kY)->GetValue())->value = r.h;
    std::array<V3, 4> c;
    // Filled with a marker point to show that a refused call leaves the caller's array as it was.
    c.fill(V3{7, 7, 7});
    EXPECT_EQ(rig.tool.GetCorners(c), r.corners) << r.w << " " << r.h;
    if (!r.corners) ExpectAt(c[0], V3{7, 7, 7}, "untouched");
    rig.vpt->calls.clear();
    rig.tool.DrawPreview(*rig.vpt, 2, true);
    EXPECT_EQ(rig.vpt->calls.size(), r.corners ? 4u : 0u) << r.w << " " << r.h;
  }
  // Made without an owner: no size at all.
  CsToolRigOf<RectTool> bare;
  bare.Gesture({Plane(0, 0), Plane(8, 4)});
  EXPECT_EQ(bare.tool.GetSize(Size::kX), 0);
  std::array<V3, 4> c;
  EXPECT_FALSE(bare.tool.GetCorners(c));
  bare.vpt->calls.clear();
  bare.tool.DrawDims(*bare.vpt, true);
  bare.tool.DrawPreview(*bare.vpt, 2, true);
  // The anchor mark only: no labels without a second corner apart, no
  // arrows while "OrientHV" is unlinked.
  EXPECT_EQ(CountPrefix(bare.vpt->calls, "Line3D"), 3u);
  EXPECT_EQ(CountPrefix(bare.vpt->calls, "Dashed2D"), 0u);
}

TEST(RectTool, ModeOutsideTheThreeBuildsAndDrawsNothing) {
  // Covers the values just past both ends of the range and the largest integer, so a mode used as
  // a table index without a range check would show up.
  for (const std::int32_t m : {3, -1, 2147483647}) {
    RectRig rig;
    rig.SetMode(m);
    rig.Gesture({Plane(0, 0), Plane(8, 4)});
    for (std::int32_t s = 0; s < 9; ++s) EXPECT_EQ(rig.tool.Handle(s), nullptr) << m;
    // The gesture still advances the phase, so phase 1 alone doesn't mean that handles exist.
    EXPECT_EQ(rig.tool.GetPhase(), 1);
    std::array<V3, 4> c;
    EXPECT_FALSE(rig.tool.GetCorners(c));
    rig.vpt->calls.clear();
    rig.tool.DrawDims(*rig.vpt, true);
    rig.tool.DrawPreview(*rig.vpt, 2, false);
    EXPECT_TRUE(rig.vpt->calls.empty()) << m;
    EXPECT_TRUE(rig.AllFinite());
  }
}

TEST(RectTool, DegenerateGesturesStayFinite) {
  // In double arithmetic 1 + 1e-300 is exactly 1, so the second path is a drag that ends where it
  // began. The third has a real extent midway and loses it before release.
  const std::vector<std::vector<V3>> paths = {
      {Plane(1, 1)},
      {Plane(1, 1), Plane(1, 1 + 1e-300)},
      {Plane(1, 1), Plane(5, 1), Plane(1, 1)},
  };
  for (const std::int32_t mode : {0, 1, 2}) {
    for (const auto& path : paths) {
      RectRig rig;
      rig.SetMode(mode);
      // Repeating the path also reaches the later steps, such as the height press in rotated mode
      // and presses on handles lying on top of each other.
      rig.Gesture(path);
      rig.Gesture(path);
      rig.Gesture(path);
      rig.Type(Size::kX, 0);
      rig.Type(Size::kY, 0);
      EXPECT_TRUE(rig.AllFinite()) << mode;
      rig.vpt->calls.clear();
      rig.tool.DrawDims(*rig.vpt, true);
      // The recorded calls are text, so a bad coordinate shows up as "nan" or "inf" in the line.
      for (const std::string& c : rig.vpt->calls) {
        EXPECT_EQ(c.find("nan"), std::string::npos) << c;
        EXPECT_EQ(c.find("inf"), std::string::npos) << c;
      }
    }
  }
}

TEST(RectTool, PreviewDashesAndDimensionMarks) {
  RectRig rig;
  rig.Gesture({Plane(0, 0), Plane(8, 4)});
  // Preview: the four sides H0 H1 H2 H3, 5/5-pixel dashes or 3D lines.
  rig.vpt->calls.clear();
  rig.tool.DrawPreview(*rig.vpt, 8, true);
  ASSERT_EQ(rig.vpt->calls.size(), 4u);
  // The text from the bar on holds the non-coordinate arguments: the dash and gap of 5 pixels,
  // then the 8 passed to DrawPreview.
  for (const std::string& c : rig.vpt->calls) EXPECT_EQ(c.substr(c.find('|')), "| 5 5 8") << c;
  rig.vpt->calls.clear();
  rig.tool.DrawPreview(*rig.vpt, 2, false);
  ASSERT_EQ(rig.vpt->calls.size(), 4u);
  EXPECT_EQ(rig.vpt->calls[0], CallLine("Line3D", {0, 0, 4, 8, 0, 4}, {2}));
  EXPECT_EQ(rig.vpt->calls[1], CallLine("Line3D", {8, 0, 4, 8, 0, 0}, {2}));
  EXPECT_EQ(rig.vpt->calls[3], CallLine("Line3D", {0, 0, 0, 0, 0, 4}, {2}));

  // Dims with OrientHV 0: the anchor mark at H3 (0, 0, 0) pointing in,
  // legs of 12 pixels (pixel 0.1); the two labels; two arrows along X.
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, true);
  const std::vector<std::string> top = rig.vpt->calls;
  ASSERT_GE(top.size(), 3u);
  // The legs run from H3 towards its neighbours H2 and H0, 12 * 0.1 = 1.2 long, and the third line
  // joins their ends.
  EXPECT_EQ(top[0], CallLine("Line3D", {0, 0, 0, 1.2, 0, 0}, {7}));
  EXPECT_EQ(top[1], CallLine("Line3D", {0, 0, 0, 0, 0, 1.2}, {7}));
  EXPECT_EQ(top[2], CallLine("Line3D", {1.2, 0, 0, 0, 0, 1.2}, {7}));
  // Arrow 1 from H5 (8, 0, 2) + 80 px along +X, 20 px long, head 10 by 8.
  const std::vector<std::string> arrow = {
      CallLine("Line3D", {16, 0, 2, 17, 0, 2}, {4}),
      CallLine("Line3D", {17, 0, 1.6, 17, 0, 2.4}, {4}),
      CallLine("Line3D", {18, 0, 2, 17, 0, 1.6}, {4}),
      CallLine("Line3D", {18, 0, 2, 17, 0, 2.4}, {4}),
  };
  std::size_t at = 0;
  while (at < top.size() && top[at] != arrow[0]) ++at;
  // Two arrows of four lines each must follow. This also catches an arrow that was never found,
  // since the index then equals the list's size.
  ASSERT_LE(at + 8, top.size());
  for (std::size_t i = 0; i < arrow.size(); ++i) EXPECT_EQ(top[at + i], arrow[i]);
  // Arrow 2 from H7 (0, 0, 2) - 80 px, pointing along -X.
  EXPECT_EQ(top[at + 4], CallLine("Line3D", {-8, 0, 2, -9, 0, 2}, {4}));
  const std::size_t labels = CountPrefix(top, "Text2D");
  EXPECT_EQ(labels, 2u);
  // OrientHV 1: the arrows along Y, from H6 and H4.
  *static_cast<EnumICell*>(rig.tool.GetMember(CsTool::kOrientHV)->EditValue())->ValuePtr() = 1;
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false);
  // Passing false leaves out the labels, so the count is exact: three lines for the anchor mark
  // and four for each arrow.
  ASSERT_EQ(rig.vpt->calls.size(), 3u + 8u);
  // H6 (4, 0, 0) + 8 along e = H3 - H0, world -z.
  EXPECT_EQ(rig.vpt->calls[3], CallLine("Line3D", {4, 0, -8, 4, 0, -9}, {4}));
  // -1: no arrows.
  *static_cast<EnumICell*>(rig.tool.GetMember(CsTool::kOrientHV)->EditValue())->ValuePtr() = -1;
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false);
  EXPECT_EQ(rig.vpt->calls.size(), 3u);
}

TEST(RectTool, EdgeOnPlaneDropsOnlyTheSizeLabels) {
  RectRig rig;
  // Depth is set up before the gesture so that the depth handle exists by the time the dimensions
  // are drawn.
  static_cast<EnumICell*>(rig.tool.MemberTagAt(CsTool::kDepthType)->EditValue())->Set(1);
  static_cast<DblCell*>(rig.tool.MemberTagAt(CsTool::kDepth)->EditValue())->value = 3;
  rig.Gesture({Plane(0, 0), Plane(8, 4)});
  ASSERT_NE(rig.tool.GetDepthHandle(), nullptr);
  struct Row {
    int view;
    std::size_t labels;
    // The top view sees the depth end-on (no depth label) and the plane
    // face-on (W and H); the front view the other way round.
  } rows[] = {{1, 2}, {5, 1}};
  for (const Row& r : rows) {
    rig.vpt->SetAxisView(r.view);
    rig.vpt->calls.clear();
    rig.tool.DrawDims(*rig.vpt, true);
    EXPECT_EQ(CountPrefix(rig.vpt->calls, "Text2D"), r.labels) << r.view;
    // The anchor mark and the arrows stay.
    std::size_t marks = 0;
    // Lines are picked by their last argument, 7 for the anchor mark and 4 for the arrows, so
    // other lines drawn for the depth don't upset the count.
    for (const std::string& c : rig.vpt->calls)
      marks += c.rfind("Line3D", 0) == 0 && (c.ends_with("| 7") || c.ends_with("| 4")) ? 1 : 0;
    EXPECT_EQ(marks, 3u + 8u) << r.view;
  }
}

TEST(RectTool, AnchorMarkInAPerspectiveViewTakesThePixelAtTheAnchor) {
  RectRig rig;
  rig.Gesture({Plane(0, 0), Plane(8, 4)});
  rig.vpt->SetPerspective();
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false);
  ASSERT_GE(rig.vpt->calls.size(), 3u);
  // Pixel size varies with position in a perspective view, so the expected leg uses the value at
  // the anchor, (0, 0), instead of the constant 0.1.
  double s = 0;
  ASSERT_TRUE(rig.vpt->GetPixelSizeAt(s, Plane(0, 0)));
  EXPECT_EQ(rig.vpt->calls[0], CallLine("Line3D", {0, 0, 0, 12 * s, 0, 0}, {7}));
}
