/*
 * Exercises ArcTool in its three drawing modes, by centre and sweep, through three points and by
 * tangents, and checks the handles, frame, radius, signed angle and drawing calls that result.
 * ArcRig plays whole mouse gestures, and a second gesture usually finishes the arc by taking the
 * phase from 1 to 2. Sizes can also be written plainly, as the fixed size and preview tests do, or
 * typed so that the handles follow. Many cases are degenerate inputs, where the tool has to end
 * with zero sizes, finite positions and a hidden centre.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "scene/BasePattern.h"
#include "support/TestArcTool.h"
#include "support/TestCsTool.h"
#include "tools/ArcTool.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

using topview::kTop;
using topview::Plane;

// At this pixel size the grip radius is 10 / 64, about 0.16 units. The tangent handles lie about
// 0.47 from their ends in the arcs drawn here, so a press picks the handle it is aimed at.
struct ArcRig : CsToolRigOf<ArcTool, TestArcNTool> {
  // 64 pixels a unit: the grip radius of 10 pixels keeps handles apart.
  ArcRig() { vpt->pixelSize = 1.0 / 64; }
  void SetMode(std::int32_t m) { SetArcMode(tool, m); }
  // Written plainly, as values left in the store.
  void SetSize(double radius, double angle) {
    // The preview reads these cells each time it draws, so a test can change the size and preview
    // again without any further call.
    auto* s = static_cast<ArcToolSize*>(tool.MemberTagAt(ArcTool::kSize)->GetValue());
    static_cast<DblCell*>(s->MemberTag(ArcToolSize::kRadius)->GetValue())->value = radius;
    static_cast<DblCell*>(s->MemberTag(ArcToolSize::kAngle)->GetValue())->value = angle;
  }
  // Typed: through edit access, then the host's clear.
  void TypeAngle(double angle) {
    // Unlike SetSize this makes the tool lay out its handles again for the new angle, which the
    // typed angle test relies on.
    auto* s = static_cast<ArcToolSize*>(tool.MemberTagAt(ArcTool::kSize)->GetValue());
    static_cast<DblCell*>(s->MemberTag(ArcToolSize::kAngle)->EditValue())->value = angle;
    tool.ClearChangedRec();
  }
  void SetFix(std::int32_t v) { static_cast<IntCell*>(tool.FixTag()->GetValue())->Set(v); }
  const HndLeg* Hot() { return tool.hot.Get(); }
  // The slot must already hold a handle. The position is returned by value, so it can be kept as
  // the old place while later drags move the handle.
  V3 At(std::int32_t slot) { return tool.Handle(slot)->position; }
  // "Tan": start (1, 0), end (0, 1), the forward end tangent to (1, 1).
  void DrawPinnedTan() {
    // The first gesture puts the start at its press and the end at its drag; the second one sets
    // the tangent. The result is a quarter of the unit circle about (0, 0), which the tangent
    // tests use as their starting state.
    SetMode(ArcTool::kTan);
    Gesture({Plane(1, 0), Plane(0, 1)});
    Gesture({Plane(1, 1)});
  }
  // Every handle, the frame and both sizes finite.
  void ExpectAllFinite() {
    for (std::int32_t s = 0; s < ArcTool::kHandleCount; ++s) {
      // Empty slots are skipped, so this can be called in any phase and mode. The answer of
      // GetFrame is ignored because only the finiteness of the values matters here.
      if (const CsHnd* h = tool.Handle(s)) {
        EXPECT_TRUE(Finite(h->position)) << s;
      }
    }
    CSys<double> f;
    tool.GetFrame(f);
    EXPECT_TRUE(Finite(f.origin) && Finite(f.xAxis) && Finite(f.yAxis));
    EXPECT_TRUE(std::isfinite(tool.GetRadius()));
    EXPECT_TRUE(std::isfinite(tool.GetAngle()));
    EXPECT_TRUE(Finite(tool.GetCorner()));
  }
  std::vector<std::string> Preview() {
    // The log is emptied first and returned as a copy, so an earlier preview can be compared with
    // a later one.
    vpt->calls.clear();
    tool.DrawPreview(*vpt, 2, false);
    return vpt->calls;
  }
  static bool Finite(const V3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }
};

void ExpectAt(const HndLeg* h, const V3& want, double tol = 1e-12) {
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(Length(h->position - want), 0, tol)
      << h->position.x << " " << h->position.y << " " << h->position.z;
}

// The first n numbers of a logged call after its name.
std::vector<double> Numbers(const std::string& call, std::size_t n) {
  std::istringstream in(call);
  std::string name;
  in >> name;
  std::vector<double> out(n);
  // The vector starts at 0, so a call with fewer than n numbers yields zeros at the end and not
  // stale values.
  for (double& v : out) in >> v;
  return out;
}

}  // namespace

TEST(ArcTool, RegisteredWithItsMembersAndTheStoresLastValues) {
  // CRC-64/WE of the name.
  EXPECT_EQ(ArcTool::kClassId, 0x2211fb2c6da7b762ull);
  EXPECT_STREQ(ClassRegistry::GetName(ArcTool::kClassId), "ArcTool");
  const ClassEntry* entry = ClassRegistry::Find(ArcTool::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, CsTool::kClassId);

  SnapStore store;
  Opt& opt = *OptHolder().Get();
  auto* size = opt.MemberValue<ArcToolSize>(Opt::kArcSize);
  auto* arc = opt.MemberValue<ArcToolOpt>(Opt::kArc);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(arc, nullptr);
  // Radius, angle and mode go into the store before the tool is created, because creation by id is
  // where the last values are picked up.
  static_cast<DblCell*>(size->MemberTag(ArcToolSize::kRadius)->GetValue())->value = 2.5;
  static_cast<DblCell*>(size->MemberTag(ArcToolSize::kAngle)->GetValue())->value = -1.25;
  static_cast<EnumICell*>(arc->MemberTag(ArcToolOpt::kMode)->GetValue())->Set(1);

  std::unique_ptr<Cell> made(ClassRegistry::Create(ArcTool::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), ArcTool::kClassId);
  auto& t = static_cast<ArcTool&>(*made);
  ASSERT_EQ(t.GetMemberCount(), 15);
  EXPECT_STREQ(t.GetMember(ArcTool::kOpt)->GetName().GetText(), "Opt");
  EXPECT_STREQ(t.GetMember(ArcTool::kSize)->GetName().GetText(), "Size");
  EXPECT_EQ(t.GetRadius(), 2.5);
  EXPECT_EQ(t.GetAngle(), -1.25);
  EXPECT_EQ(t.GetMode(), ArcTool::kTan);

  // A plain one keeps its own blocks' defaults; the reset brings them back.
  ArcTool plain;
  EXPECT_EQ(plain.GetMode(), ArcTool::kAngl);
  EXPECT_EQ(plain.GetRadius(), 0);
  t.ResetDefaults();
  EXPECT_EQ(t.GetMode(), ArcTool::kAngl);
  EXPECT_EQ(t.GetRadius(), 0);
  EXPECT_EQ(t.GetAngle(), 0);
}

TEST(ArcTool, EnumeratesEverySlotThenTheBaseLegs) {
  ArcRig rig;
  HndLegLink leg;
  PickState state{};
  int yes = 0;
  // Before the first press every step still answers true, with a null leg, so callers have to test
  // the leg and not just the result.
  while (rig.tool.NextPick(leg, state, 0)) {
    EXPECT_EQ(leg.Get(), nullptr);
    ++yes;
  }
  EXPECT_EQ(yes, ArcTool::kHandleCount + 2);
  // Placed in "Tan": every slot but the middle one, then the origin leg.
  rig.SetMode(ArcTool::kTan);
  rig.Press(Plane(1, 1));
  // The walk keeps its place in state, so it has to be zeroed before the slots can be listed again
  // from the start.
  state = PickState{};
  std::vector<const HndLeg*> seen;
  while (rig.tool.NextPick(leg, state, 0)) seen.push_back(leg.Get());
  ASSERT_EQ(seen.size(), 10u);
  for (std::int32_t i = 0; i < ArcTool::kHandleCount; ++i)
    EXPECT_EQ(seen[i], rig.tool.Handle(i)) << i;
  EXPECT_EQ(seen[ArcTool::kMiddle], nullptr);
  EXPECT_NE(seen[ArcTool::kEndFwd], nullptr);
  EXPECT_EQ(seen[8], rig.tool.GetOriginHandle());
}

TEST(ArcTool, AngleModeRadiusThenAContinuousSignedSweep) {
  ArcRig rig;
  // A handle drag answers what the base answers: 0.
  EXPECT_EQ(rig.Gesture({Plane(0, 0), Plane(2, 0)}), (std::vector<std::int32_t>{6, 0, 0}));
  // The press set the centre and the drag the start, so one gesture already fixes the radius and
  // leaves the phase at 1.
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.tool.GetRadius(), 2);
  ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(2, 0));
  // The end runs more than a turn and a half counter-clockwise.
  std::vector<V3> path;
  // Twenty steps of 0.5 radians reach 10, about 1.6 turns. The end point alone would also fit 10 -
  // 2 pi, about 3.72, so the tool must follow the sweep, and the middle handle at 5 radians
  // confirms that it did.
  for (int i = 1; i <= 20; ++i) path.push_back(Plane(2 * std::cos(0.5 * i), 2 * std::sin(0.5 * i)));
  rig.Gesture(path);
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kEnd));
  EXPECT_NEAR(rig.tool.GetAngle(), 10, 1e-9);
  EXPECT_EQ(rig.tool.GetRadius(), 2);
  ExpectAt(rig.tool.Handle(ArcTool::kEnd), Plane(2 * std::cos(10.0), 2 * std::sin(10.0)), 1e-9);
  ExpectAt(rig.tool.Handle(ArcTool::kMiddle), Plane(2 * std::cos(5.0), 2 * std::sin(5.0)), 1e-9);
  // Clockwise from the start the angle goes negative.
  ArcRig cw;
  cw.Gesture({Plane(0, 0), Plane(2, 0)});
  cw.Gesture({Plane(2 * std::cos(-0.5), 2 * std::sin(-0.5)), Plane(0, -2)});
  // The same end point lies at 3 pi / 2 counter-clockwise; the gesture that starts at -0.5 radians
  // settles the sign.
  EXPECT_NEAR(cw.tool.GetAngle(), -kPi / 2, 1e-9);
}

// After a click without a drag the centre and start coincide and the radius is 0. The second press
// therefore places the start and not the end, giving a radius of sqrt(1 + 4), with the end handle
// on the start.
TEST(ArcTool, AngleModeSecondPressWithoutMovingStaysInPhaseOne) {
  ArcRig rig;
  rig.Gesture({Plane(0, 0)});
  rig.Gesture({Plane(1, 2)});
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kStart));
  ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(1, 2));
  ExpectAt(rig.tool.Handle(ArcTool::kEnd), Plane(1, 2));
  EXPECT_NEAR(rig.tool.GetRadius(), std::sqrt(5.0), 1e-12);
}

TEST(ArcTool, ThreePointModeCentreRadiusAndSignedSweep) {
  struct Row {
    const char* name;
    V3 through;
    double angle;
    V3 end;     // where the end handle is left
    V3 middle;  // and the middle one
  };
  // The side of the through point sets the sign: going from (1, 0) to (-1, 0) by (0, 1) is
  // counter-clockwise and gives pi, by (0, -1) it gives -pi.
  const Row rows[] = {
      {"above", Plane(0, 1), kPi, Plane(-1, 0), Plane(0, 1)},
      {"below", Plane(0, -1), -kPi, Plane(-1, 0), Plane(0, -1)},
      // Farther than the end: the two change places, the drag follows.
      {"beyond the end", Plane(-1, -1.5), 0, Plane(-1, -1.5), Plane(-1, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ArcRig rig;
    rig.SetMode(ArcTool::kThreePoints);
    rig.Gesture({Plane(1, 0), Plane(-1, 0)});
    EXPECT_EQ(rig.tool.GetPhase(), 1);
    rig.Gesture({row.through});
    EXPECT_EQ(rig.tool.GetPhase(), 2);
    ExpectAt(rig.tool.Handle(ArcTool::kEnd), row.end);
    ExpectAt(rig.tool.Handle(ArcTool::kMiddle), row.middle);
    // An angle of 0 in a row marks the case where the handles swap. (-1, -1.5) is 2.5 from the
    // start and the end only 2, so the through point becomes the end, the old end becomes the
    // middle, and the hot handle changes with them.
    if (row.angle != 0) {
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kMiddle));
      ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0, 0), 1e-12);
      EXPECT_NEAR(rig.tool.GetRadius(), 1, 1e-12);
      EXPECT_NEAR(rig.tool.GetAngle(), row.angle, 1e-12);
    } else {
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kEnd));
      // Circle through (1, 0), (-1, 0), (-1, -1.5): centre (0, -0.75).
      ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0, -0.75), 1e-12);
      EXPECT_NEAR(rig.tool.GetRadius(), 1.25, 1e-12);
    }
    CSys<double> f;
    ASSERT_TRUE(rig.tool.GetFrame(f));
    EXPECT_NEAR(Length(f.origin - rig.At(ArcTool::kCentre)), 0, 1e-12);
  }
  // A middle point on the start hides the centre and gives no angle.
  ArcRig on;
  on.SetMode(ArcTool::kThreePoints);
  on.Gesture({Plane(1, 0), Plane(-1, 0)});
  on.Gesture({Plane(1, 0)});
  // The centre handle is hidden and not removed, so code that reads the slot must look at visible
  // as well.
  EXPECT_EQ(on.tool.Handle(ArcTool::kCentre)->visible, 0);
  EXPECT_EQ(on.tool.GetAngle(), 0);
}

TEST(ArcTool, TangentModeCornerCentreAndSweep) {
  ArcRig rig;
  rig.DrawPinnedTan();
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kEndFwd));
  // The start tangent runs along u = 1 and the end tangent along v = 1, so they cross at (1, 1),
  // at distance 1 from both ends.
  EXPECT_NEAR(Length(rig.tool.GetCorner() - Plane(1, 1)), 0, 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0, 0), 1e-12);
  EXPECT_EQ(rig.tool.Handle(ArcTool::kCentre)->visible, 1);
  EXPECT_NEAR(rig.tool.GetRadius(), 1, 1e-12);
  EXPECT_NEAR(rig.tool.GetAngle(), kPi / 2, 1e-12);
  // The others at a third of the chord, forward ones towards the corner.
  const double l = std::sqrt(2.0) / 3;
  ExpectAt(rig.tool.Handle(ArcTool::kStartFwd), Plane(1, l), 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kStartBack), Plane(1, -l), 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kEndBack), Plane(-l, 1), 1e-12);
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  // The frame sits at the arc's centre with its X axis towards the start handle, so the angle is
  // measured from the start.
  EXPECT_NEAR(Length(f.origin), 0, 1e-12);
  EXPECT_NEAR(Length(f.xAxis - kTop.xAxis), 0, 1e-12);

  // The end tangent all but square to the chord: the corner lies so far off
  // that the tangents are parallel, and the centre is the chord's midpoint.
  const double d = kPi / 4 + 4e-4;
  rig.Gesture({rig.At(ArcTool::kEndFwd), Plane(std::cos(d), 1 + std::sin(d))});
  EXPECT_GT(Length(rig.tool.GetCorner()), 1000);
  ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0.5, 0.5), 1e-12);
  EXPECT_NEAR(rig.tool.GetRadius(), std::sqrt(0.5), 1e-12);
}

TEST(ArcTool, TypedAngleInTangentModeLaysTheTangentsAtAThirdOfTheChord) {
  for (double a : {kPi / 3, -kPi / 3}) {
    SCOPED_TRACE(a);
    ArcRig rig;
    rig.DrawPinnedTan();
    rig.TypeAngle(a);
    const V3 p2 = Plane(std::cos(a), std::sin(a));
    ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(1, 0), 1e-12);
    ExpectAt(rig.tool.Handle(ArcTool::kEnd), p2, 1e-12);
    // The chord of 60 degrees on the unit circle is 1.
    const double l = 1.0 / 3, s = a > 0 ? 1 : -1;
    const V3 y = Plane(0, 1), t = Plane(-std::sin(a), std::cos(a));
    ExpectAt(rig.tool.Handle(ArcTool::kStartFwd), Plane(1, 0) + y * (s * l), 1e-12);
    ExpectAt(rig.tool.Handle(ArcTool::kStartBack), Plane(1, 0) - y * (s * l), 1e-12);
    ExpectAt(rig.tool.Handle(ArcTool::kEndFwd), p2 - t * (s * l), 1e-12);
    ExpectAt(rig.tool.Handle(ArcTool::kEndBack), p2 + t * (s * l), 1e-12);
  }
}

TEST(ArcTool, FixKeepsTheSizeAndCarriesTheWholeArcOrTurnsOff) {
  struct Row {
    double radius;
    std::int32_t fixAfter;
  };
  for (const Row& row : {Row{2, 1}, Row{0, 0}, Row{5e-11, 0}}) {
    SCOPED_TRACE(row.radius);
    ArcRig rig;
    // The size has to be stored before the press, since a fixed arc takes its radius and angle
    // from there when it is placed.
    rig.SetSize(row.radius, kPi / 2);
    rig.SetFix(1);
    rig.Press(Plane(1, 1));
    EXPECT_EQ(rig.tool.GetFix(), row.fixAfter);
    if (row.fixAfter == 1) {
      // One press places the whole arc with its centre at (1, 1): the start at 1 + 2 = 3 along u
      // and the end a quarter turn on.
      EXPECT_EQ(rig.tool.GetRadius(), 2);
      EXPECT_EQ(rig.tool.GetAngle(), kPi / 2);
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kCentre));
      ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(3, 1));
      ExpectAt(rig.tool.Handle(ArcTool::kEnd), Plane(1, 3), 1e-12);
      // Dragged by its centre the arc moves whole.
      rig.Drag(Plane(2, 1));
      ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(4, 1), 1e-12);
      EXPECT_EQ(rig.tool.GetRadius(), 2);
    } else {
      // A radius of 0 or 5e-11 is too small to keep, so fixing switches itself off, both sizes are
      // zeroed and the press starts an ordinary arc with the start handle hot.
      EXPECT_EQ(rig.tool.GetRadius(), 0);
      EXPECT_EQ(rig.tool.GetAngle(), 0);
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kStart));
    }
  }
}

TEST(ArcTool, NoCentreForCollinearPointsOrAStartTangentAlongTheChord) {
  struct Row {
    const char* name;
    V3 start, end, through;
  };
  // Distinct points on one line: along an axis (an exact zero below the
  // centre), on a slanted line (round-off), through point beyond the start.
  const Row rows[] = {
      {"axis", Plane(1, 0), Plane(-1, 0), Plane(0, 0)},
      {"slanted", Plane(0.1, 0.3), Plane(-0.7, 1.9), Plane(-0.3, 1.1)},
      {"beyond the start", Plane(1, 0), Plane(-1, 0), Plane(1.5, 0)},
  };
  // centreBefore is where the centre stood before the bad input. A hidden centre must keep that
  // place, since dividing by a zero or tiny denominator would throw it to infinity or NaN.
  auto expectNoArc = [](ArcRig& rig, const V3& centreBefore) {
    EXPECT_EQ(rig.tool.Handle(ArcTool::kCentre)->visible, 0);
    ExpectAt(rig.tool.Handle(ArcTool::kCentre), centreBefore);
    EXPECT_EQ(rig.tool.GetRadius(), 0);
    EXPECT_EQ(rig.tool.GetAngle(), 0);
    EXPECT_TRUE(rig.Preview().empty());
    rig.ExpectAllFinite();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ArcRig rig;
    rig.SetMode(ArcTool::kThreePoints);
    rig.Gesture({row.start, row.end});
    rig.Gesture({row.through});
    // The store learns the zeros like any result.
    OptHolder().Get()->ClearChangedRec();
    EXPECT_EQ(
        OptHolder().Get()->MemberValue<ArcToolSize>(Opt::kArcSize)->RealValue(ArcToolSize::kRadius),
        0);
    // No centre has been computed yet in these rows, so the handle still lies on the start, where
    // it was first built.
    expectNoArc(rig, row.start);
    rig.vpt->calls.clear();
    rig.owner.DrawArc(*rig.vpt);
    for (const std::string& c : rig.vpt->calls) EXPECT_EQ(c.find("nan"), std::string::npos) << c;
  }
  // "Tan": the start tangent turned along the chord, opposing the end's; on
  // the slanted chord the denominator is round-off, not zero.
  {
    SCOPED_TRACE("tan, axis");
    ArcRig tan;
    tan.DrawPinnedTan();
    const V3 centre = tan.At(ArcTool::kCentre);
    // (0.5, 0.5) is the midpoint of the chord from (1, 0) to (0, 1), so the dragged tangent lies
    // exactly on the chord.
    tan.Gesture({tan.At(ArcTool::kStartFwd), Plane(0.5, 0.5)});
    EXPECT_EQ(tan.Hot(), tan.tool.Handle(ArcTool::kStartFwd));
    expectNoArc(tan, centre);
  }
  {
    SCOPED_TRACE("tan, slanted");
    ArcRig tan;
    tan.SetMode(ArcTool::kTan);
    tan.Gesture({Plane(0.4, 0.8), Plane(3.2, -0.4)});
    tan.Gesture({Plane(2.8, 0.8)});
    const V3 centre = tan.At(ArcTool::kCentre);
    // The chord from (0.4, 0.8) to (3.2, -0.4) has its midpoint at (1.8, 0.2). These decimals are
    // not exact in binary, so the tool has to compare against a tolerance and not with zero.
    tan.Gesture({tan.At(ArcTool::kStartFwd), Plane(1.8, 0.2)});
    EXPECT_EQ(tan.Hot(), tan.tool.Handle(ArcTool::kStartFwd));
    expectNoArc(tan, centre);
  }
}

// A tangent exactly square to the chord never meets the matching start tangent, so no new corner
// can be computed. The tool keeps the old one at (1, 1) and all values stay finite.
TEST(ArcTool, EndTangentSquareToTheChordKeepsTheLastCorner) {
  ArcRig rig;
  rig.DrawPinnedTan();
  // From the end (0, 1) the chord runs along (1, -1): square to it is (1, 1).
  rig.Gesture({rig.At(ArcTool::kEndFwd), Plane(0.5, 1.5), Plane(1, 2)});
  EXPECT_NEAR(Length(rig.tool.GetCorner() - Plane(1, 1)), 0, 1e-12);
  rig.ExpectAllFinite();
}

TEST(ArcTool, ClickThenEndDragHasNoRadiusUntilATangentIsDragged) {
  ArcRig rig;
  rig.SetMode(ArcTool::kTan);
  rig.Gesture({Plane(1, 0)});
  rig.Gesture({Plane(1, 0), Plane(0, 1)});
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kEnd));
  // The end was moved but no tangent has been given a direction, so no circle is defined yet
  // although the phase is already 2. Dragging the forward end handle to (1, 1) then gives the same
  // quarter arc as DrawPinnedTan.
  EXPECT_EQ(rig.tool.GetRadius(), 0);
  EXPECT_EQ(rig.tool.GetAngle(), 0);
  // The corner stayed at the start, where the handles were built.
  EXPECT_EQ(rig.tool.GetCorner(), Plane(1, 0));
  rig.ExpectAllFinite();
  rig.Gesture({rig.At(ArcTool::kEndFwd), Plane(1, 1)});
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(ArcTool::kEndFwd));
  ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0, 0), 1e-12);
  EXPECT_NEAR(rig.tool.GetRadius(), 1, 1e-12);
  EXPECT_NEAR(rig.tool.GetAngle(), kPi / 2, 1e-12);
}

TEST(ArcTool, PreviewStopsGrowingAtOneTurn) {
  ArcRig rig;
  rig.Gesture({Plane(1, 1), Plane(3, 1)});
  rig.Gesture({Plane(1, 3)});
  EXPECT_NEAR(rig.tool.GetAngle(), kPi / 2, 1e-12);
  // A quarter: one rational piece from the start.
  const std::vector<std::string> quarter = rig.Preview();
  ASSERT_FALSE(quarter.empty());
  EXPECT_EQ(quarter[0].rfind("Line3D 3 0 1 ", 0), 0u) << quarter[0];
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    rig.SetSize(2, sign * 2 * kPi);
    const std::vector<std::string> turn = rig.Preview();
    // A full turn is four quarter pieces, each drawn with as many lines as the single quarter
    // above.
    ASSERT_EQ(turn.size(), 4 * quarter.size());
    // The drawing stops at one turn, so even DBL_MAX gives the same calls and the work stays
    // bounded. Only the drawing is limited: the stored angle keeps its full value.
    for (double a : {1e6, DBL_MAX}) {
      rig.SetSize(2, sign * a);
      EXPECT_EQ(rig.Preview(), turn) << a;
      EXPECT_EQ(rig.tool.GetAngle(), sign * a);
    }
  }
  rig.SetSize(2, 0);
  EXPECT_TRUE(rig.Preview().empty());
}

TEST(ArcTool, AModeOutsideTheThreeBuildsAndDrawsNothing) {
  for (std::int32_t mode : {3, -1, 2147483647}) {
    SCOPED_TRACE(mode);
    ArcRig rig;
    rig.SetMode(mode);
    // With fixing on and a usable size a single press would place a whole arc, so only the unknown
    // mode can be what keeps the slots empty.
    rig.SetFix(1);
    rig.SetSize(2, kPi / 2);
    rig.Gesture({Plane(1, 1), Plane(2, 2)});
    rig.Gesture({Plane(0, 3), Plane(1, 3)});
    for (std::int32_t s = 0; s < ArcTool::kHandleCount; ++s)
      EXPECT_EQ(rig.tool.Handle(s), nullptr) << s;
    rig.vpt->calls.clear();
    rig.tool.DrawPreview(*rig.vpt, 2, true);
    rig.tool.DrawDims(*rig.vpt, true, true);
    EXPECT_TRUE(rig.vpt->calls.empty());
  }
}

TEST(ArcTool, AdoptsAnArcPatternOnly) {
  ArcRig rig;
  SSlave<BasePattern<double>> none;
  EXPECT_FALSE(rig.tool.Activate(none));
  CircPattern<double> other;
  // A null link and a circle pattern are both refused without side effects: phase and mode keep
  // their starting values.
  EXPECT_FALSE(rig.tool.Activate(SSlave<BasePattern<double>>(other.GetMaster())));
  EXPECT_EQ(rig.tool.GetPhase(), 0);
  EXPECT_EQ(rig.tool.GetMode(), ArcTool::kAngl);
  ArcPattern<double> arc;
  arc.start = Plane(1, 0);
  arc.middle = Plane(0, 1);
  arc.end = Plane(-1, 0);
  // The pattern's three points become the handles of the three-point mode, already in phase 2.
  // Centre, radius and the angle of pi are computed from them, since the pattern is given no sizes
  // here.
  EXPECT_TRUE(rig.tool.Activate(SSlave<BasePattern<double>>(arc.GetMaster())));
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.tool.GetMode(), ArcTool::kThreePoints);
  ExpectAt(rig.tool.Handle(ArcTool::kStart), Plane(1, 0), 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kMiddle), Plane(0, 1), 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kEnd), Plane(-1, 0), 1e-12);
  ExpectAt(rig.tool.Handle(ArcTool::kCentre), Plane(0, 0), 1e-12);
  EXPECT_NEAR(rig.tool.GetRadius(), 1, 1e-12);
  EXPECT_NEAR(rig.tool.GetAngle(), kPi, 1e-12);
}

TEST(ArcTool, TangentConstructionLinesAndNoneEdgeOn) {
  ArcRig rig;
  rig.SetMode(ArcTool::kTan);
  rig.Gesture({Plane(1, 0), Plane(0, 1)});
  // Phase 1: the chord as a screen line of 8 and 2 in colour 2.
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false, false);
  ASSERT_EQ(rig.vpt->calls.size(), 3u);
  // The dash is a screen line, so its expected end points are the plane points sent through the
  // viewport and not world coordinates.
  const Vec2<double> a = rig.vpt->WorldToScreen(Plane(1, 0));
  const Vec2<double> b = rig.vpt->WorldToScreen(Plane(0, 1));
  EXPECT_EQ(rig.vpt->calls[2], CallLine("Dashed2D", {a.x, a.y, b.x, b.y}, {8, 2, 2}));
  rig.Gesture({Plane(1, 1)});
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, false, true);
  const double l = std::sqrt(2.0) / 3;
  // Both tangent lines, then centre-end and centre-start for the angle.
  ASSERT_GE(rig.vpt->calls.size(), 4u);
  // Plane coordinates (u, v) appear in the log as (u, 0, v). The end tangent stops at u = 1 and
  // not at a third of the chord, because its forward handle stands where the gesture left it.
  const double lines[][6] = {
      {1, 0, -l, 1, 0, l}, {-l, 0, 1, 1, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const std::string& c = rig.vpt->calls[i];
    EXPECT_EQ(c.rfind("Line3D ", 0), 0u) << c;
    EXPECT_NE(c.find(" | 2"), std::string::npos) << c;
    // The numbers are parsed and compared with a tolerance, since round-off would make a
    // comparison of the text too strict.
    const std::vector<double> got = Numbers(c, 6);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], lines[i][k], 1e-6) << c;
  }
  // The front view sees the plane y = 0 edge-on.
  rig.vpt->SetAxisView(5);
  rig.vpt->calls.clear();
  rig.owner.DrawArc(*rig.vpt);
  EXPECT_EQ(rig.vpt->calls.size(), rig.Preview().size());
  // Nothing before the first press.
  ArcRig idle;
  idle.owner.DrawArc(*idle.vpt);
  EXPECT_TRUE(idle.vpt->calls.empty());
}

// The wanted point lies on the line through a and b at equal distance from a and c. With unit
// direction d that is t = |c - a|^2 / (2 d.(c - a)); the forward row gives 2 / (2 * 1) = 1, hence
// (1, 1, 0). In the "behind" row t is -2, so points behind a are accepted.
TEST(ArcTool, EquidistantPointOnARay) {
  struct Row {
    const char* name;
    V3 a, b, c;
    bool back;
    bool ok;
    V3 want;
  };
  const Row rows[] = {
      {"forward", {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, true, {1, 1, 0}},
      {"back", {0, 1, 0}, {-1, 1, 0}, {1, 0, 0}, true, true, {1, 1, 0}},
      {"behind", {0, 0, 0}, {-1, 0, 0}, {2, 2, 0}, false, true, {2, 0, 0}},
      {"a = b", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, false, false, {}},
      {"a = c", {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, false, false, {}},
      {"b = c", {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, true, false, {}},
      // Square to a-c: exactly, and by round-off only.
      {"square", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, false, false, {}},
      {"square, round-off", {0.1, 0.2, 0}, {0.4, 0.9, 0}, {0.8, -0.1, 0}, false, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The sevens are a marker: on failure the output must come back untouched, so a caller may
    // keep its previous point there.
    V3 out{7, 7, 7};
    const bool ok = row.back ? EquidistantOnRayBack(row.a, row.b, row.c, out)
                             : EquidistantOnRay(row.a, row.b, row.c, out);
    EXPECT_EQ(ok, row.ok);
    if (row.ok) {
      EXPECT_NEAR(Length(out - row.want), 0, 1e-12);
    } else {
      EXPECT_EQ(out, (V3{7, 7, 7}));
    }
  }
}
