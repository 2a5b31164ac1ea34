/*
 * Drives the circle tool through scripted presses and drags and checks the handles, radii, frame,
 * mode and drawing that result. A typical test sets mode, radii or fix on a rig, replays points
 * given in plane coordinates, then reads the tool back; settings have to be in place before the
 * press that uses them. Radii and options also live in a global store, which supplies the first
 * values of a tool made by the registry and can take the drawn radius back. Drawing is checked
 * through the calls the viewport records, so that log is cleared once a gesture has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "scene/BasePattern.h"
#include "support/TestCircTool.h"
#include "support/TestCsTool.h"
#include "tools/CircTool.h"

namespace {

using V3 = Vec3<double>;

using topview::kTop;
using topview::Plane;

// The base rig holds the tool, so it is built before owner, which works on that same tool.
struct CircRig : CsToolRigOf<CircTool> {
  CircRig() : owner(tool) {}
  void SetMode(std::int32_t m) { SetCircMode(tool, m); }
  // Written plainly, as a value left in the store.
  void SetRadii(double a, double b) {
    auto* s = static_cast<CircToolSize*>(tool.MemberTagAt(CircTool::kSize)->GetValue());
    static_cast<DblCell*>(s->MemberTag(CircToolSize::kRadiusA)->GetValue())->value = a;
    static_cast<DblCell*>(s->MemberTag(CircToolSize::kRadiusB)->GetValue())->value = b;
  }
  void SetFix(std::int32_t v) { static_cast<IntCell*>(tool.FixTag()->GetValue())->Set(v); }
  const HndLeg* Hot() { return tool.hot.Get(); }
  TestCircTool owner;
};

// ASSERT_NE returns from this helper alone: a null handle marks the test failed and skips the
// dereference, but the calling test runs on.
void ExpectAt(const HndLeg* h, const V3& want) {
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(Length(h->position - want), 0, 1e-12);
}

// The first n numbers of a logged call after its name.
std::vector<double> Numbers(const std::string& call, std::size_t n) {
  std::istringstream in(call);
  std::string name;
  in >> name;
  // Starts zeroed, so a call with too few numbers yields zeros at the end.
  std::vector<double> out(n);
  for (double& v : out) in >> v;
  return out;
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

TEST(CircTool, RegisteredWithItsMembersAndTheStoresLastValues) {
  // CRC-64/WE of the name.
  EXPECT_EQ(CircTool::kClassId, 0x162b9400784276bcull);
  EXPECT_STREQ(ClassRegistry::GetName(CircTool::kClassId), "CircTool");
  const ClassEntry* entry = ClassRegistry::Find(CircTool::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, CsTool::kClassId);

  SnapStore store;
  Opt& opt = *OptHolder().Get();
  auto* size = opt.MemberValue<CircToolSize>(Opt::kCircSize);
  auto* circ = opt.MemberValue<CircToolOpt>(Opt::kCirc);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(circ, nullptr);
  // Both values go into the store before Create runs, since the new tool is expected to start with
  // them: radius 2.5 and mode 3, which is kEllipse.
  static_cast<DblCell*>(size->MemberTag(CircToolSize::kRadiusA)->GetValue())->value = 2.5;
  static_cast<EnumICell*>(circ->MemberTag(CircToolOpt::kMode)->GetValue())->Set(3);

  std::unique_ptr<Cell> made(ClassRegistry::Create(CircTool::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), CircTool::kClassId);
  auto& t = static_cast<CircTool&>(*made);
  ASSERT_EQ(t.GetMemberCount(), 16);
  const char* names[] = {"Opt", "Geom", "Size"};
  for (std::int32_t i = 0; i < 3; ++i)
    EXPECT_STREQ(t.GetMember(CircTool::kOpt + i)->GetName().GetText(), names[i]);
  EXPECT_EQ(GetTagInt(*t.MemberTagAt(CircTool::kGeom)), 1);
  EXPECT_EQ(t.GetRadiusA(), 2.5);
  EXPECT_EQ(t.GetMode(), CircTool::kEllipse);

  // A plain one keeps its own blocks' defaults; the reset brings them back.
  CircTool plain;
  EXPECT_EQ(plain.GetMode(), CircTool::kRad);
  EXPECT_EQ(plain.GetRadiusA(), 0);
  t.ResetDefaults();
  EXPECT_EQ(t.GetMode(), CircTool::kRad);
  EXPECT_EQ(t.GetRadiusA(), 0);
  EXPECT_EQ(GetTagInt(*t.MemberTagAt(CircTool::kGeom)), 1);
}

TEST(CircTool, EnumeratesEverySlotThenTheBaseLegs) {
  CircRig rig;
  HndLegLink leg;
  PickState state{};
  int yes = 0;
  // A true return may come with an empty leg, so a caller has to test the leg before using it.
  while (rig.tool.NextPick(leg, state, 0)) {
    EXPECT_EQ(leg.Get(), nullptr);
    ++yes;
  }
  EXPECT_EQ(yes, CircTool::kHandleCount + 2);
  // Placed in "Rad": the centre and radius slots, then the origin leg.
  rig.Press(Plane(1, 1));
  // The state carries the progress of the walk from call to call, so a second walk needs a fresh
  // one.
  state = PickState{};
  std::vector<const HndLeg*> seen;
  while (rig.tool.NextPick(leg, state, 0)) seen.push_back(leg.Get());
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0], rig.tool.Handle(CircTool::kCentre));
  EXPECT_EQ(seen[1], rig.tool.Handle(CircTool::kRadius));
  // Indices 0 to 5 are the handle slots, with 2 to 5 empty in this mode; the base legs start at 6.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(seen[i], nullptr);
  EXPECT_EQ(seen[6], rig.tool.GetOriginHandle());
}

TEST(CircTool, RadiusModeStartsAtZeroAndFollowsTheFirstDrag) {
  CircRig rig;
  // The store's silent block takes the sub-tool's sizes as its source.
  Tag::AttachSources(*rig.tool.MemberTagAt(CircTool::kSize));
  // Stale radii of 5 show that the drag overwrites both: A becomes the distance from (1, 1) to (1,
  // 3), which is 2, and B goes to 0.
  rig.SetRadii(5, 5);
  rig.Gesture({Plane(1, 1), Plane(1, 3)});
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  EXPECT_EQ(rig.tool.GetRadiusA(), 2);
  EXPECT_EQ(rig.tool.GetRadiusB(), 0);
  ExpectAt(rig.tool.Handle(CircTool::kCentre), Plane(1, 1));
  ExpectAt(rig.tool.Handle(CircTool::kRadius), Plane(1, 3));
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  // The frame's x axis points from the centre to the radius point, and this drag runs along the
  // plane's y.
  EXPECT_NEAR(Length(f.xAxis - kTop.yAxis), 0, 1e-12);
  // The store follows the drawn radius on its own clear.
  OptHolder().Get()->ClearChangedRec();
  auto* size = OptHolder().Get()->MemberValue<CircToolSize>(Opt::kCircSize);
  EXPECT_EQ(size->RealValue(CircToolSize::kRadiusA), 2);
}

TEST(CircTool, FixPlacesTheWholeCircleOrTurnsOffWithoutARadius) {
  struct Row {
    double radius;
    std::int32_t fixAfter;
  };
  // 5e-11 is not zero, yet it counts as no radius: fix goes off and the radius reads back as
  // exactly 0.
  for (const Row& row : {Row{2, 1}, Row{0, 0}, Row{5e-11, 0}}) {
    SCOPED_TRACE(row.radius);
    CircRig rig;
    rig.SetRadii(row.radius, 0);
    rig.SetFix(1);
    rig.Press(Plane(1, 1));
    EXPECT_EQ(rig.tool.GetFix(), row.fixAfter);
    // With fix kept, one press is enough: the radius point lands 2 along x from the centre, at (3,
    // 1). Otherwise the radius handle is hot, so the drag sets the size.
    if (row.fixAfter == 1) {
      EXPECT_EQ(rig.tool.GetRadiusA(), 2);
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(CircTool::kCentre));
      ExpectAt(rig.tool.Handle(CircTool::kRadius), Plane(3, 1));
    } else {
      EXPECT_EQ(rig.tool.GetRadiusA(), 0);
      EXPECT_EQ(rig.Hot(), rig.tool.Handle(CircTool::kRadius));
    }
  }
}

TEST(CircTool, DiameterModeCentresBetweenThePoints) {
  CircRig rig;
  rig.SetMode(CircTool::kDiam);
  // The points are the ends of a diameter: length 4 gives radius 2, and the midpoint (2, 1) is
  // both the centre and the frame's origin.
  rig.Gesture({Plane(0, 1), Plane(4, 1)});
  EXPECT_EQ(rig.tool.GetRadiusA(), 2);
  ExpectAt(rig.tool.Handle(CircTool::kCentre), Plane(2, 1));
  ExpectAt(rig.tool.Handle(CircTool::kFirst), Plane(0, 1));
  ExpectAt(rig.tool.Handle(CircTool::kSecond), Plane(4, 1));
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  EXPECT_NEAR(Length(f.origin - Plane(2, 1)), 0, 1e-12);
}

TEST(CircTool, ThreePointModeFindsTheCentre) {
  struct Row {
    const char* name;
    V3 third;
    V3 centre;
    double radius;
  };
  // The first two points are (1, 0) and (0, 1) in each row; their midpoint is (0.5, 0.5) and half
  // their distance is sqrt(0.5). A third point that fixes no circle leaves that result standing.
  // The far point still satisfies x + y = 1, but at a size of 1e8, where rounding is much coarser.
  const Row rows[] = {
      {"on the circle", Plane(-1, 0), Plane(0, 0), 1},
      {"on the first point", Plane(1, 0), Plane(0.5, 0.5), std::sqrt(0.5)},
      // Collinear: the centre of the first two stays.
      {"collinear", Plane(-1, 2), Plane(0.5, 0.5), std::sqrt(0.5)},
      {"collinear, far", Plane(1e8, 1 - 1e8), Plane(0.5, 0.5), std::sqrt(0.5)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CircRig rig;
    rig.SetMode(CircTool::kThreePoints);
    rig.Gesture({Plane(1, 0)});
    rig.Gesture({Plane(0, 1)});
    EXPECT_EQ(rig.Hot(), rig.tool.Handle(CircTool::kSecond));
    ExpectAt(rig.tool.Handle(CircTool::kCentre), Plane(0.5, 0.5));
    rig.Gesture({row.third});
    EXPECT_EQ(rig.Hot(), rig.tool.Handle(CircTool::kThird));
    EXPECT_EQ(rig.tool.GetPhase(), 3);
    ExpectAt(rig.tool.Handle(CircTool::kCentre), row.centre);
    EXPECT_NEAR(rig.tool.GetRadiusA(), row.radius, 1e-12);
    // Slots this mode leaves empty return null and are skipped. Collinear points have no
    // circumcentre, so a division by nearly zero would show up here as infinity or NaN.
    for (std::int32_t s = 0; s < CircTool::kHandleCount; ++s)
      if (const CsHnd* h = rig.tool.Handle(s)) {
        EXPECT_TRUE(Finite(h->position)) << s;
      }
    CSys<double> f;
    ASSERT_TRUE(rig.tool.GetFrame(f));
    EXPECT_TRUE(Finite(f.origin) && Finite(f.xAxis) && Finite(f.yAxis));
  }
}

TEST(CircTool, EllipseSecondRadiusFollowsUntilPlacedThenReadsAlongY) {
  CircRig rig;
  rig.SetMode(CircTool::kEllipse);
  rig.Gesture({Plane(0, 0), Plane(2, 0)});
  EXPECT_EQ(rig.tool.GetRadiusA(), 2);
  EXPECT_EQ(rig.tool.GetRadiusB(), 2);
  ExpectAt(rig.tool.Handle(CircTool::kRadiusB), Plane(0, 2));
  // Pressed by the second-radius handle, dragged to frame (0.5, 3).
  rig.Gesture({Plane(0.2, 2.2), Plane(0.5, 3)});
  EXPECT_EQ(rig.Hot(), rig.tool.Handle(CircTool::kRadiusB));
  EXPECT_EQ(rig.tool.GetRadiusA(), 2);
  // Only the y part counts: from centre (0, 0) the point (0.5, 3) gives 3, and the handle goes
  // back onto the axis with its x dropped.
  EXPECT_EQ(rig.tool.GetRadiusB(), 3);
  ExpectAt(rig.tool.Handle(CircTool::kRadiusB), Plane(0, 3));
}

TEST(CircTool, ModeParameterWrapsOnceAndAnythingElseBuildsNothing) {
  struct Row {
    std::int32_t value;
    std::int32_t mode;
  };
  // There are four modes. A negative value gets 4 added once, so -1 becomes 3 and -4 becomes 0,
  // but -5 only reaches -1, which is no mode. Values from 4 up take the remainder: 7 gives 3, and
  // so does 2147483647.
  const Row rows[] = {{-1, 3}, {-4, 0}, {4, 0}, {7, 3}, {1, 1}, {2147483647, 3}, {-5, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    CircRig rig;
    rig.Gesture({Plane(0, 0), Plane(2, 0)});
    EXPECT_TRUE(rig.owner.SetParameter(TestCircTool::kModeParam, row.value));
    EXPECT_EQ(rig.tool.GetMode(), row.mode);
    const bool any = rig.tool.Handle(CircTool::kCentre) != nullptr;
    EXPECT_EQ(any, row.mode >= 0);
    // A drag in kRad leaves the second radius at 0, so the switch to kEllipse has to fill it from
    // the first, here 2.
    if (row.mode == CircTool::kEllipse) {
      EXPECT_EQ(rig.tool.GetRadiusB(), 2);
    }
    if (row.mode < 0) {
      rig.vpt->calls.clear();
      rig.owner.Draw(*rig.vpt, true);
      EXPECT_TRUE(rig.vpt->calls.empty());
      // A known mode brings the handles back at the current radius.
      rig.owner.SetParameter(TestCircTool::kModeParam, 1);
      ExpectAt(rig.tool.Handle(CircTool::kFirst), Plane(2, 0));
      ExpectAt(rig.tool.Handle(CircTool::kSecond), Plane(-2, 0));
    }
  }
  // The current mode changes nothing: the dragged handle stays put.
  CircRig rig;
  rig.Gesture({Plane(0, 0), Plane(2, 0)});
  CsHnd* h = rig.tool.Handle(CircTool::kRadius);
  // Moved by hand, so a rebuild would give itself away: it would put the handle back at (2, 0) or
  // replace the object h points to.
  h->position = Plane(3, 3);
  rig.owner.SetParameter(TestCircTool::kModeParam, 0);
  EXPECT_EQ(rig.tool.Handle(CircTool::kRadius), h);
  ExpectAt(h, Plane(3, 3));
  EXPECT_FALSE(rig.owner.SetParameter(3002, 1));
}

TEST(CircTool, AdoptsACirclePatternOnly) {
  CircRig rig;
  SSlave<BasePattern<double>> none;
  EXPECT_FALSE(rig.tool.Activate(none));
  EXPECT_EQ(rig.tool.GetPhase(), 0);
  RectPattern<double> other;
  EXPECT_FALSE(rig.tool.Activate(SSlave<BasePattern<double>>(other.GetMaster())));
  CircPattern<double> circle;
  circle.centre = Plane(1, 1);
  circle.onCircle = Plane(1, 4);
  circle.radius = 3;
  // Another mode is set first, so the kRad read below can only come from Activate. The phase goes
  // straight to 2, with no press or drag.
  rig.SetMode(CircTool::kThreePoints);
  EXPECT_TRUE(rig.tool.Activate(SSlave<BasePattern<double>>(circle.GetMaster())));
  EXPECT_EQ(rig.tool.GetPhase(), 2);
  EXPECT_EQ(rig.tool.GetMode(), CircTool::kRad);
  EXPECT_EQ(rig.tool.GetRadiusA(), 3);
  ExpectAt(rig.tool.Handle(CircTool::kCentre), Plane(1, 1));
  ExpectAt(rig.tool.Handle(CircTool::kRadius), Plane(1, 4));
}

TEST(CircTool, PreviewStartsAtTheSeamBelowTheCentre) {
  struct Row {
    std::int32_t mode;
    V3 second;  // the pressed second-radius point, or the radius point
    V3 seam;
  };
  // Centre (1, 1), radius 2 along X; the ellipse's second radius 1.
  const Row rows[] = {{CircTool::kRad, Plane(3, 1), Plane(1, -1)},
                      {CircTool::kEllipse, Plane(1, 2), Plane(1, 0)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    CircRig rig;
    rig.SetMode(row.mode);
    rig.Gesture({Plane(1, 1), Plane(3, 1)});
    // The handle starts at (1, 3), because the second radius is still 2; dragging it to (1, 2)
    // leaves a y offset of 1 from the centre. The seam is the centre less that radius along y: (1,
    // 0), against (1, -1) for the circle.
    if (row.mode == CircTool::kEllipse) rig.Gesture({Plane(1.2, 2.5), row.second});
    rig.vpt->calls.clear();
    rig.tool.DrawPreview(*rig.vpt, 2, false);
    ASSERT_FALSE(rig.vpt->calls.empty());
    const V3 s = row.seam;
    EXPECT_EQ(Numbers(rig.vpt->calls[0], 3), (std::vector<double>{s.x, s.y, s.z}))
        << rig.vpt->calls[0];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (const std::string& c : rig.vpt->calls) EXPECT_EQ(c.rfind("Line3D", 0), 0u) << c;
    // Styled: screen dashes from the same point.
    rig.vpt->calls.clear();
    rig.tool.DrawPreview(*rig.vpt, 2, true);
    ASSERT_FALSE(rig.vpt->calls.empty());
    const Vec2<double> p = rig.vpt->WorldToScreen(s);
    EXPECT_EQ(rig.vpt->calls[0].rfind("Line2D", 0), 0u);
    EXPECT_EQ(Numbers(rig.vpt->calls[0], 2), (std::vector<double>{p.x, p.y})) << rig.vpt->calls[0];
  }
}

TEST(CircTool, DimensionsPerModeAndNoneEdgeOn) {
  CircRig rig;
  rig.SetMode(CircTool::kEllipse);
  rig.Gesture({Plane(1, 1), Plane(3, 1)});
  rig.Gesture({Plane(1.2, 2.5), Plane(1, 2)});
  rig.vpt->calls.clear();
  rig.owner.circ.DrawDims(*rig.vpt, true);
  // Centre (1, 0, 1) to the radius point and to the second-radius point,
  // each with its distance label.
  ASSERT_EQ(rig.vpt->calls.size(), 4u);
  // Plane(1, 1) is world (1, 0, 1): the plane's second coordinate runs along world z.
  EXPECT_EQ(rig.vpt->calls[0], CallLine("Line3D", {1, 0, 1, 3, 0, 1}, {3}));
  EXPECT_EQ(rig.vpt->calls[1].rfind("Text2D 2 ", 0), 0u) << rig.vpt->calls[1];
  EXPECT_EQ(rig.vpt->calls[2], CallLine("Line3D", {1, 0, 1, 1, 0, 2}, {3}));
  EXPECT_EQ(rig.vpt->calls[3].rfind("Text2D 1 ", 0), 0u) << rig.vpt->calls[3];
  rig.vpt->calls.clear();
  // With the flag off, the same shape logs two calls instead of four.
  rig.tool.DrawDims(*rig.vpt, false);
  EXPECT_EQ(rig.vpt->calls.size(), 2u);
  // The front view sees the plane y = 0 edge-on.
  rig.vpt->SetAxisView(5);
  rig.vpt->calls.clear();
  rig.tool.DrawDims(*rig.vpt, true);
  EXPECT_TRUE(rig.vpt->calls.empty());
  // Nothing before the first press.
  CircRig idle;
  idle.owner.Draw(*idle.vpt, true);
  EXPECT_TRUE(idle.vpt->calls.empty());
}
