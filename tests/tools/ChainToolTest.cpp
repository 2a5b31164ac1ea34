#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "cell/ToolMessages.h"
#include "element/NurbsCurve.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "support/TestLineTool.h"
#include "tools/ChainUcsConstr.h"
#include "tools/ContNetPnt.h"
#include "tools/NetPnt.h"
#include "tools/NetTool.h"
#include "tools/PivUcsConstr.h"
#include "tools/PntConstrEventPick.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;
// The host's Shift bit.
constexpr std::int32_t kShift = 1;

// The top view's working plane (y = 0).
const CSys<double> kTop = AxisViewPlane(1);

V3 P(double u, double v) { return kTop.xAxis * u + kTop.yAxis * v; }

// The line tool over the scene rig: its chain works on the top view's plane.
// With handOver the line tool becomes the focus's choice, which hands it
// the plane as the host does; otherwise the plane is copied in.
struct ChainRig {
  explicit ChainRig(bool handOver = false)
      : event(new TestEvent), vpt(new TestViewport), line(std::make_unique<TestLineTool>()) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    vpt->SetAxisView(1);
    scene.focus.ucs.SetFrame(kTop, 1);
    if (handOver)
      scene.focus.SetChoice(line.get());
    else
      tool().WorkUcs().CopyFrom(scene.focus.ucs);
    tool().ClearChangedRec();
  }
  NetTool& tool() const { return line->Line(); }
  void Aim(const V3& p, std::int32_t type, std::int32_t bits = 0) {
    const V3 z = vpt->viewPlane.zAxis;
    event->At(type, *vpt, p + z * 100.0, z * -1.0, 0, bits);
  }
  std::int32_t Press(const V3& p, std::int32_t bits = 0) {
    Aim(p, 0, bits);
    const std::int32_t r = tool().OnPress(*event, scene);
    tool().ClearChangedRec();
    Aim(p, 1, bits);
    tool().OnRelease(*event, scene);
    return r;
  }
  // Press at the first point, drag through the others, release (unless
  // held, so that the last drag's snaps stay to be read).
  void Gesture(const std::vector<V3>& path, std::int32_t bits = 0, bool held = false) {
    Aim(path[0], 0, bits);
    tool().OnPress(*event, scene);
    tool().ClearChangedRec();
    for (std::size_t i = 1; i < path.size(); ++i) {
      Aim(path[i], 2, bits);
      tool().OnDrag(*event, scene);
      tool().ClearChangedRec();
    }
    if (held) return;
    Aim(path.back(), 1, bits);
    tool().OnRelease(*event, scene);
  }
  void Move(const V3& p) {
    Aim(p, 3);
    tool().OnMove(*event, scene);
  }
  void Chain(const std::vector<V3>& pts) {
    for (const V3& p : pts) Press(p);
  }
  // Typed: through edit access, then the host's clear.
  void Type(std::int32_t member, double v) {
    static_cast<DblCell*>(tool().MemberTagAt(member)->EditValue())->value = v;
    tool().ClearChangedRec();
  }
  void SetOption(std::int32_t member, std::int32_t v) {
    line->SetOption(member, v);
    tool().ClearChangedRec();
  }
  V3 At(std::int32_t i) const { return tool().Point(i)->WorldPos(); }
  std::int32_t Locked() const { return tool().GetInt(NetTool::kLocked); }
  std::size_t Count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const std::string& c : vpt->calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  SnapStore store;
  FocusTestScene scene;
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  std::unique_ptr<TestLineTool> line;
};

void ExpectNear(const V3& got, const V3& want, double tol = 1e-9) {
  EXPECT_NEAR(Length(got - want), 0, tol) << got.x << " " << got.y << " " << got.z;
}

}  // namespace

TEST(ChainTool, RegistryNamesAndParents) {
  // CRC-64/WE of the names.
  ExpectRegistryRows({{"NetTool", 0xee7a389c9cc9edaeull, 0xb7ac79c6e1e21463ull}});
  ExpectRegistryRows({{"ChainUcsConstr", 0x693764edaafb3f0bull, 0xd9670d0159cad8afull}},
                     Cell::kClassId);
  EXPECT_EQ(NetTool::kClassId, 0xee7a389c9cc9edaeull);
  EXPECT_EQ(ChainUcsConstr::kClassId, 0x693764edaafb3f0bull);
  // A kind of constraint, not of the UCS constraint: only IsUcs says planar.
  EXPECT_FALSE(ClassRegistry::IsKindOf(ChainUcsConstr::kClassId, UcsConstr<double>::kClassId));
  const ChainUcsConstr c(nullptr, HndLegLink(), HndLegLink());
  EXPECT_TRUE(c.IsUcs());
  EXPECT_EQ(c.PickAngleRay(TestEvent()), nullptr);
}

TEST(ChainTool, MembersFollowTheBaseInOrder) {
  NetTool t;
  ASSERT_EQ(t.GetMemberCount(), 25);
  const char* names[] = {"UcsChain", "LineType", "SmoothEnds", "Locked", "Start", "End",
                         "Tangent", "Dist", "Angle", "Points", "ToolValType", "Radius"};
  for (std::int32_t i = 0; i < 12; ++i)
    EXPECT_STREQ(t.GetMember(NetTool::kUcsChain + i)->GetName().GetText(), names[i]);
  EXPECT_EQ(t.GetInt(NetTool::kStart), 1);
  EXPECT_EQ(t.GetInt(NetTool::kEnd), 1);
  EXPECT_FALSE(t.IsConstruction());
  EXPECT_FALSE(t.HasContent());
}

// Two points on one spot: the chain has two, BuildCurve collects one and
// answers false, and nothing is previewed.
TEST(ChainTool, TwoPointsOnOneSpotBuildNothing) {
  ChainRig rig;
  rig.Press(P(1, 1));
  rig.Gesture({P(5, 1), P(1, 1)});
  ASSERT_EQ(rig.tool().PointCount(), 2);
  CurvePoints pts;
  EXPECT_FALSE(rig.tool().BuildCurve(pts, nullptr, nullptr));
  EXPECT_EQ(pts.GetCount(), 0);
  rig.vpt->calls.clear();
  rig.tool().DrawPreview(*rig.vpt, 0, 3, false, 2, false);
  EXPECT_TRUE(rig.vpt->calls.empty());
  EXPECT_EQ(rig.tool().GetPickCurve(), nullptr);
}

// The last point dragged within the grip radius of the first lands on it;
// "AutoLock" 1 closes the chain and drops the duplicate, 0 leaves "LCK"
// enabled, and "LCK" then closes it. "LCK" on the closed chain opens it and
// is disabled on an open chain with distinct ends.
TEST(ChainTool, ClosingByGripAutoLockAndTheLockButton) {
  for (const std::int32_t autoLock : {1, 0}) {
    ChainRig rig;
    OptHolder().Get()->MemberValue<IntCell>(Opt::kAutoLock)->Set(autoLock);
    rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
    But<double>* lck = rig.tool().lockButton.Get();
    ASSERT_NE(lck, nullptr);
    EXPECT_EQ(lck->enabled, 0) << autoLock;
    rig.Gesture({P(0, 6), P(0.3, 0.4)});
    if (autoLock == 1) {
      EXPECT_EQ(rig.Locked(), 1);
      EXPECT_EQ(rig.tool().PointCount(), 3);
      EXPECT_EQ(lck->enabled, 1);
    } else {
      EXPECT_EQ(rig.Locked(), 0);
      ASSERT_EQ(rig.tool().PointCount(), 4);
      EXPECT_EQ(rig.At(3), rig.At(0));
      EXPECT_EQ(lck->enabled, 1);
      lck->Press();
      rig.tool().ClearChangedRec();
      EXPECT_EQ(rig.Locked(), 1);
      EXPECT_EQ(rig.tool().PointCount(), 3);
    }
    lck->Press();
    rig.tool().ClearChangedRec();
    EXPECT_EQ(rig.Locked(), 0) << autoLock;
    EXPECT_EQ(rig.tool().PointCount(), 3);
    EXPECT_EQ(lck->enabled, 0) << autoLock;
  }
}

TEST(ChainTool, CloseAndToggleNeedEnoughPointsOrMeetingEnds) {
  ChainRig rig;
  rig.tool().Close();
  EXPECT_EQ(rig.Locked(), 0);
  rig.Chain({P(0, 0), P(6, 0)});
  NetTool_Close message;
  rig.tool().ProcessObj(&message);
  EXPECT_EQ(rig.Locked(), 0);
  rig.tool().ToggleClose();
  EXPECT_EQ(rig.Locked(), 0);
  rig.Press(P(6, 6));
  rig.tool().ProcessObj(&message);
  EXPECT_EQ(rig.Locked(), 1);
  rig.tool().ToggleClose();
  EXPECT_EQ(rig.Locked(), 0);
}

// The delete key through the line tool: the active point, else the last;
// nothing on an empty chain. NetTool_DeleteLast does the same.
TEST(ChainTool, DeleteKeyRemovesTheActiveOrTheLastPoint) {
  ChainRig rig;
  EXPECT_EQ(rig.line->KeyCommand(TestLineTool::kDeleteKey), 0);
  rig.Chain({P(0, 0), P(6, 0), P(6, 6), P(0, 6)});
  rig.tool().hot.Release();
  EXPECT_EQ(rig.line->KeyCommand(TestLineTool::kDeleteKey), 1);
  ASSERT_EQ(rig.tool().PointCount(), 3);
  ExpectNear(rig.At(2), P(6, 6));
  rig.tool().hot = HndLegLink(rig.tool().Point(1)->GetHandle()->GetPickLink());
  rig.line->KeyCommand(TestLineTool::kDeleteKey);
  ASSERT_EQ(rig.tool().PointCount(), 2);
  ExpectNear(rig.At(1), P(6, 6));
  NetTool_DeleteLast message;
  rig.tool().hot.Release();
  rig.tool().ProcessObj(&message);
  rig.tool().ProcessObj(&message);
  EXPECT_EQ(rig.tool().PointCount(), 0);
  rig.tool().ProcessObj(&message);
  EXPECT_EQ(rig.tool().PointCount(), 0);
}

// With the chain constraints on, the point before the gap is re-bound to
// its new neighbours and becomes the active handle.
TEST(ChainTool, DeleteRebindsTheNeighbours) {
  ChainRig rig;
  static_cast<IntCell*>(rig.tool().MemberTagAt(NetTool::kUcsChain)->EditValue())->Set(1);
  rig.Chain({P(0, 0), P(6, 0), P(6, 6), P(0, 6), P(-6, 6)});
  rig.tool().hot = HndLegLink(rig.tool().Point(2)->GetHandle()->GetPickLink());
  rig.tool().DeletePoint();
  ASSERT_EQ(rig.tool().PointCount(), 4);
  EXPECT_EQ(rig.tool().hot.Get(), rig.tool().Point(1)->GetHandle());
  for (const std::int32_t k : {1, 2}) {
    const auto* c = dynamic_cast<const ChainUcsConstr*>(rig.tool().Point(k)->GetHandle()->GetConstraint());
    ASSERT_NE(c, nullptr) << k;
    EXPECT_EQ(c->Previous().Get(), rig.tool().Point(k - 1)->GetHandle());
    EXPECT_EQ(c->Next().Get(), rig.tool().Point(k + 1)->GetHandle());
  }
}

// Typed values move the last point: an angle above pi acts as pi, below 0
// as 0; a length of 0 puts it on the second-to-last point, one that is no
// number changes nothing. The hook writes the measured values back.
TEST(ChainTool, TypedAngleAndLengthMoveTheLastPoint) {
  struct Row {
    std::int32_t member;
    double typed;
    V3 last;
    double angleAfter;
  } rows[] = {
      {NetTool::kAngle, 4.0, P(9, 0), kPi},
      {NetTool::kAngle, -1.0, P(3, 0), 0},
      {NetTool::kAngle, kPi / 2, P(6, 3), kPi / 2},
      {NetTool::kDist, 0.0, P(6, 0), -1},
      {NetTool::kDist, 6.0, P(6, 6), kPi / 2},
      // A length that is no number leaves the point where it was.
      {NetTool::kDist, std::nan(""), P(6, 3), kPi / 2},
  };
  for (const Row& r : rows) {
    ChainRig rig;
    rig.Chain({P(0, 0), P(6, 0), P(6, 3)});
    EXPECT_NEAR(rig.tool().GetNumber(NetTool::kDist), 3, 1e-12);
    EXPECT_NEAR(rig.tool().GetNumber(NetTool::kAngle), kPi / 2, 1e-12);
    rig.Type(r.member, r.typed);
    ExpectNear(rig.At(2), r.last);
    ExpectNear(rig.tool().Point(2)->GetHandle()->position, r.last);
    EXPECT_NEAR(rig.tool().GetNumber(NetTool::kAngle), r.angleAfter, 1e-12) << r.typed;
  }
}

// In a top view with plain point handles ("UcsChain" 0, snapping mode 0) a
// new point keeps the last point's height; with "UcsChain" 1 it lies on the
// plane.
TEST(ChainTool, NewPointsKeepTheLastHeightWithoutChainConstraints) {
  for (const std::int32_t ucsChain : {0, 1}) {
    ChainRig rig;
    *rig.store.Member<ec_UcsMode>(SnapOpt::kMode).ValuePtr() = 0;
    static_cast<IntCell*>(rig.tool().MemberTagAt(NetTool::kUcsChain)->GetValue())->Set(ucsChain);
    rig.Press(P(0, 0));
    NetPnt* first = rig.tool().Point(0);
    first->SetPos({0, 0, 2});
    rig.tool().ClearChangedRec();
    const double height = first->WorldPos().y;
    ASSERT_NE(height, 0);
    rig.Press(P(5, 1));
    ASSERT_EQ(rig.tool().PointCount(), 2);
    EXPECT_EQ(rig.At(1).y, ucsChain == 0 ? height : 0.0) << ucsChain;
    EXPECT_EQ(rig.At(1).x, 5.0);
  }
}

// The constraints by place: interior points of an open chain and every
// point of a closed one turn between their neighbours, open ends about
// their one neighbour, a lone point stays on the plane.
TEST(ChainTool, ConstraintsByPlaceInTheChain) {
  ChainRig rig;
  rig.Press(P(0, 0));
  EXPECT_EQ(rig.tool().Point(0)->GetHandle()->GetConstraint()->ClassId(),
            UcsConstr<double>::kClassId);
  rig.Chain({P(6, 0), P(6, 6), P(0, 6)});
  auto chainOf = [&](std::int32_t k) {
    return dynamic_cast<const ChainUcsConstr*>(rig.tool().Point(k)->GetHandle()->GetConstraint());
  };
  auto pivotOf = [&](std::int32_t k) {
    return dynamic_cast<const PivUcsConstr*>(rig.tool().Point(k)->GetHandle()->GetConstraint());
  };
  auto handle = [&](std::int32_t k) { return rig.tool().Point(k)->GetHandle(); };
  ASSERT_NE(pivotOf(0), nullptr);
  EXPECT_EQ(pivotOf(0)->Pivot().Get(), handle(1));
  ASSERT_NE(pivotOf(3), nullptr);
  EXPECT_EQ(pivotOf(3)->Pivot().Get(), handle(2));
  for (const std::int32_t k : {1, 2}) {
    ASSERT_NE(chainOf(k), nullptr);
    EXPECT_EQ(chainOf(k)->Previous().Get(), handle(k - 1));
    EXPECT_EQ(chainOf(k)->Next().Get(), handle(k + 1));
  }
  rig.tool().Close();
  rig.tool().ClearChangedRec();
  for (std::int32_t k = 0; k < 4; ++k) {
    ASSERT_NE(chainOf(k), nullptr) << k;
    EXPECT_EQ(chainOf(k)->Previous().Get(), handle((k + 3) % 4));
    EXPECT_EQ(chainOf(k)->Next().Get(), handle((k + 1) % 4));
  }
}

// "AngleMode" 1 with Shift held: a dragged interior point lands where the
// 45-degree lines from its neighbours cross; when those lines are parallel
// no chain pick is made and the point follows the cursor.
TEST(ChainTool, ShiftDragOfAnInteriorPointSnapsToTheCrossing) {
  struct Row {
    V3 cursor;
    bool chainPick;
    V3 lands;
  } rows[] = {
      {P(2.3, 2.2), true, P(2, 2)},
      {P(3, 1), false, P(3, 1)},
  };
  for (const Row& r : rows) {
    ChainRig rig;
    *rig.store.Member<ec_SnapAngle>(SnapOpt::kAngleMode).ValuePtr() = 1;
    static_cast<IntCell*>(rig.tool().MemberTagAt(NetTool::kUcsChain)->EditValue())->Set(1);
    rig.Chain({P(0, 0), P(4, 0), P(6, 2)});
    rig.Gesture({P(4, 0), r.cursor}, kShift, true);
    const EventPick* best = rig.event->snaps.Get()->Best().Get();
    const bool chain = best != nullptr && best->flags == kChainPickKind;
    EXPECT_EQ(chain, r.chainPick);
    ExpectNear(rig.At(1), r.lands);
    if (!r.chainPick) continue;
    // Both segments at multiples of 45 degrees from X.
    for (const V3 d : {rig.At(1) - rig.At(0), rig.At(2) - rig.At(1)}) {
      const double a = std::atan2(Dot(d, kTop.yAxis), Dot(d, kTop.xAxis)) / (kPi / 4);
      EXPECT_NEAR(a, std::round(a), 1e-12);
    }
    const auto* pick = static_cast<const PntConstrEventPick*>(best);
    EXPECT_EQ(pick->previous.Get(), rig.tool().Point(0)->GetHandle());
    EXPECT_EQ(pick->next.Get(), rig.tool().Point(2)->GetHandle());
    EXPECT_EQ(pick->normal, kTop.zAxis);
  }
}

// The pick's drawing: a marker and a dashed line from each neighbour, in
// colour 10 or 11; nothing once a neighbour is gone or for another mode.
TEST(ChainTool, ConstraintPickDrawsWhileBothNeighboursLive) {
  auto a = std::make_unique<HndLeg>(V3{0, 0, 0});
  auto b = std::make_unique<HndLeg>(V3{4, 0, 0});
  PntConstrEventPick pick(kChainPickKind, {2, 2, 0}, {0, 0, 1}, 0, 0);
  pick.previous = HndLegLink(a->GetPickLink());
  pick.next = HndLegLink(b->GetPickLink());
  std::unique_ptr<PntConstrEventPick> copy(pick.Clone());
  RecordingVpt vpt;
  copy->Draw(vpt, 1);
  copy->Draw(vpt, 2);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{CallLine("Point2D", {20, -20}, {3, 11}),
                                                  CallLine("Dashed2D", {0, 0, 20, -20}, {10, 6, 11}),
                                                  CallLine("Dashed2D", {40, 0, 20, -20}, {10, 6, 11})}));
  b.reset();
  vpt.calls.clear();
  copy->Draw(vpt, 0);
  EXPECT_TRUE(vpt.calls.empty());
}

namespace {

// A chain for the insertion cases, with its line type, smooth ends and
// closed flag.
struct InsertCase {
  const char* what;
  std::int32_t lineType;
  bool smooth;
  bool closed;
  std::vector<V3> points;
  std::int32_t span;  // hover between points span and span + 1
};

// Where the pick curve passes between chain points span and span + 1: the
// polyline's midpoint, or the curve at the middle of the span's chord
// parameters (extended lists map the chain span's inner part).
V3 OnSpan(const NetTool& tool, const InsertCase& c) {
  const std::int32_t n = static_cast<std::int32_t>(c.points.size());
  if (c.lineType != 2) return (c.points[c.span] + c.points[(c.span + 1) % n]) * 0.5;
  const DynamicArray<double>& t = tool.PickParams();
  const bool extended = c.smooth && !c.closed && n > 3;
  // Extended: 0, start, 1 .. n - 2, end, n - 1.
  std::int32_t lo = c.span, hi = c.span + 1;
  if (extended) {
    lo = c.span == 0 ? 1 : c.span + 1;
    hi = c.span == n - 2 ? n : c.span + 2;
  }
  V3 p{0, 0, 0};
  tool.GetPickCurve()->GetSegments()[0]->PointAt(p, (t[lo] + t[hi]) / 2);
  return p;
}

}  // namespace

// Hovering a segment marks the insertion (size 2, colour 7); the press
// inserts between the segment's ends, for polylines and curves through the
// points, with and without smooth ends, open and closed. The curve cases
// of two and three points always appended under the knot-span rule.
TEST(ChainTool, HoverMarksAndPressInsertsBetweenTheSegmentEnds) {
  const std::vector<V3> square = {P(0, 0), P(8, 0), P(8, 8), P(0, 8)};
  const std::vector<V3> five = {P(0, 0), P(8, 0), P(8, 8), P(0, 8), P(0, 16)};
  const InsertCase cases[] = {
      {"polyline open", 0, false, false, square, 1},
      {"polyline closed, closing chord", 0, false, true, square, 3},
      {"curve, two points", 2, false, false, {P(0, 0), P(8, 0)}, 0},
      {"curve, three points, first span", 2, false, false, {P(0, 0), P(8, 0), P(8, 8)}, 0},
      {"curve open, middle span", 2, false, false, square, 1},
      {"curve smooth ends, first span", 2, true, false, five, 0},
      {"curve smooth ends, inner span", 2, true, false, five, 2},
      {"curve smooth ends, last span", 2, true, false, five, 3},
      {"curve closed, first span", 2, false, true, square, 0},
      {"curve closed, closing span", 2, false, true, square, 3},
  };
  for (const InsertCase& c : cases) {
    ChainRig rig;
    rig.SetOption(ChainToolOpt::kLineType, c.lineType);
    rig.SetOption(ChainToolOpt::kSmoothEnds, c.smooth ? 1 : 0);
    rig.Chain(c.points);
    if (c.closed) {
      rig.tool().Close();
      rig.tool().ClearChangedRec();
    }
    const std::int32_t n = rig.tool().PointCount();
    ASSERT_EQ(n, static_cast<std::int32_t>(c.points.size())) << c.what;
    ASSERT_NE(rig.tool().GetPickCurve(), nullptr) << c.what;
    const V3 at = OnSpan(rig.tool(), c);
    rig.Move(at);
    ASSERT_TRUE(rig.tool().HasPending()) << c.what;
    EXPECT_EQ(rig.tool().PendingIndex(), c.span + 1) << c.what;
    rig.vpt->calls.clear();
    rig.tool().DrawDims(*rig.vpt, false, false, false, false, false, false);
    ASSERT_EQ(rig.vpt->calls.size(), 1u) << c.what;
    EXPECT_EQ(rig.vpt->calls[0].rfind("Point3D", 0), 0u) << c.what;
    EXPECT_NE(rig.vpt->calls[0].find("| 2 7"), std::string::npos) << c.what;

    rig.Press(at);
    ASSERT_EQ(rig.tool().PointCount(), n + 1) << c.what;
    ExpectNear(rig.At(c.span + 1), at, 1e-6);
    for (std::int32_t i = 0; i < n; ++i)
      ExpectNear(rig.At(i < c.span + 1 ? i : i + 1), c.points[i]);
    EXPECT_FALSE(rig.tool().HasPending());
  }
}

// The chord parameters the pick curve keeps are those of the collected
// points: the closing chord when closed, the smoothing points when smooth.
TEST(ChainTool, PickCurveKeepsItsChordParameters) {
  ChainRig rig;
  rig.SetOption(ChainToolOpt::kLineType, 2);
  rig.Chain({P(0, 0), P(3, 0), P(3, 4)});
  const DynamicArray<double>& t = rig.tool().PickParams();
  ASSERT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t[1], 3.0 / 7);
  rig.tool().Close();
  rig.tool().ClearChangedRec();
  ASSERT_EQ(rig.tool().PickParams().GetCount(), 4);
  EXPECT_NEAR(rig.tool().PickParams()[2], 7.0 / 12, 1e-15);
  EXPECT_TRUE(rig.tool().GetPickCurve()->closed);
}

// The overlay: n lengths and n angles for a closed chain, n - 1 and n - 2
// for an open one; segment lines and point numbers.
TEST(ChainTool, OverlayCountsLengthsAnglesAndNumbers) {
  for (const bool closed : {false, true}) {
    ChainRig rig;
    rig.Chain({P(0, 0), P(6, 0), P(6, 6), P(0, 6)});
    if (closed) {
      rig.tool().Close();
      rig.tool().ClearChangedRec();
    }
    rig.tool().hot.Release();
    rig.vpt->calls.clear();
    rig.tool().DrawDims(*rig.vpt, false, true, false, false, false, false);
    EXPECT_EQ(rig.Count("Text2D 6 "), closed ? 4u : 3u) << closed;
    EXPECT_EQ(rig.vpt->calls.size(), closed ? 4u : 3u) << closed;
    rig.vpt->calls.clear();
    rig.tool().DrawDims(*rig.vpt, false, false, true, false, false, false);
    EXPECT_EQ(rig.Count("Line3D"), (closed ? 4u : 2u) * 8u) << closed;
    EXPECT_EQ(rig.Count("Text2D 90.00"), closed ? 4u : 2u) << closed;
    rig.vpt->calls.clear();
    rig.tool().DrawDims(*rig.vpt, false, false, false, false, true, true);
    EXPECT_EQ(rig.Count("Line3D"), closed ? 4u : 3u) << closed;
    EXPECT_EQ(rig.Count("Text2D "), 4u);
    EXPECT_EQ(rig.vpt->calls.back().rfind("Text2D 3 ", 0), 0u);
  }
}

// Labels of any double at any precision stay whole: lengths of 1e300, a
// weight of 1e300 shown at precision 80, and the point numbers.
TEST(ChainTool, OverlayLabelsStayBoundedAtAnyValueAndPrecision) {
  ChainRig rig;
  rig.store.Member<IntCell>(SnapOpt::kDeltaWeightPrec).Set(80);
  rig.store.Member<IntCell>(SnapOpt::kDeltaAnglePrec).Set(80);
  rig.SetOption(ChainToolOpt::kLineType, 1);
  rig.Chain({P(0, 0), P(1e300, 0), P(1e300, 1e300)});
  for (std::int32_t i = 0; i < 3; ++i) rig.tool().Point(i)->SetWeight(1e300);
  rig.tool().ClearChangedRec();
  rig.vpt->calls.clear();
  rig.tool().DrawDims(*rig.vpt, true, true, true, true, true, true);
  std::vector<char> text(400);
  std::snprintf(text.data(), text.size(), "%.15f", 1e300);
  EXPECT_EQ(rig.Count(std::string("Text2D ") + text.data()), 3u);
  EXPECT_EQ(rig.Count("Text2D 2 "), 1u);
  for (const std::string& c : rig.vpt->calls) EXPECT_LT(c.size(), 400u);
}

// A weighted chain previews through the control-point curve, segment by
// segment when asked; the polyline preview closes when locked; another line
// type builds nothing.
TEST(ChainTool, PreviewByLineType) {
  ChainRig rig;
  rig.Chain({P(0, 0), P(6, 0), P(6, 6), P(0, 6)});
  rig.vpt->calls.clear();
  rig.tool().DrawPreview(*rig.vpt, 7, 3, false, 2, false);
  EXPECT_TRUE(rig.vpt->calls.empty());
  rig.tool().DrawPreview(*rig.vpt, 0, 3, false, 2, false);
  const std::size_t open = rig.Count("Line3D");
  EXPECT_GT(open, 0u);
  rig.tool().Close();
  rig.tool().ClearChangedRec();
  rig.vpt->calls.clear();
  rig.tool().DrawPreview(*rig.vpt, 0, 3, false, 2, false);
  EXPECT_GT(rig.Count("Line3D"), open);
  rig.vpt->calls.clear();
  rig.tool().DrawPreview(*rig.vpt, 1, 3, false, 2, true);
  EXPECT_GT(rig.vpt->calls.size(), 0u);
}

// A dragged tangent handle moves its partner to the mirror point about its
// end; the curve input then carries both end tangents.
TEST(ChainTool, TangentHandlesMirrorTheirPartner) {
  ChainRig rig;
  rig.Chain({P(0, 0), P(10, 0), P(10, 10)});
  static_cast<IntCell*>(rig.tool().MemberTagAt(NetTool::kTangent)->EditValue())->Set(1);
  rig.tool().ClearChangedRec();
  ASSERT_TRUE(rig.tool().HasTangentHandles());
  // 0.3 (first - second) turned a quarter counter-clockwise: (0, -3).
  ExpectNear(rig.tool().GetTangentHandle(NetTool::kStartPlus)->position, P(0, -3));
  ExpectNear(rig.tool().GetTangentHandle(NetTool::kStartMinus)->position, P(0, 3));
  ExpectNear(rig.tool().GetTangentHandle(NetTool::kEndPlus)->position, P(7, 10));
  EXPECT_EQ(rig.tool().Point(0)->GetHandle()->visible, 0);
  rig.Gesture({P(0, -3), P(2, -2)});
  ExpectNear(rig.tool().GetTangentHandle(NetTool::kStartMinus)->position, P(-2, 2));
  ExpectNear(rig.At(0), P(0, 0));
  CurvePoints pts, tangents;
  ASSERT_TRUE(rig.tool().BuildCurve(pts, nullptr, &tangents));
  ASSERT_EQ(tangents.GetCount(), 2);
  ExpectNear(tangents[0], P(-4, 4));
  // Closing drops them and shows the points again.
  rig.tool().Close();
  rig.tool().SetChanged();
  rig.tool().MemberTagAt(NetTool::kTangent)->SetChanged();
  rig.tool().ClearChangedRec();
  EXPECT_FALSE(rig.tool().HasTangentHandles());
  EXPECT_EQ(rig.tool().GetInt(NetTool::kTangent), 0);
  EXPECT_EQ(rig.tool().Point(0)->GetHandle()->visible, 1);
}

// The thickness handle shows while "ThickVal" and "ThickSide" are linked;
// dragging it sets the thickness, doubled when centred, and the side.
TEST(ChainTool, ThicknessHandleSetsValueAndSide) {
  struct Row {
    std::int32_t side;
    V3 drag;
    double value;
    std::int32_t sideAfter;
  } rows[] = {
      {0, P(4, 2), 2, 0},
      {0, P(4, -3), 3, 1},
      {2, P(4, 2), 4, 2},
  };
  for (const Row& r : rows) {
    ChainRig rig;
    Tag thickVal(nullptr, "ThickVal", new DblCell(1));
    Tag thickSide(nullptr, "ThickSide", new IntCell(r.side));
    static_cast<ExTag*>(rig.tool().GetMember(CsTool::kThickVal))->LinkTarget(thickVal);
    static_cast<ExTag*>(rig.tool().GetMember(CsTool::kThickSide))->LinkTarget(thickSide);
    rig.Chain({P(0, 0), P(8, 0)});
    CsHnd* h = rig.tool().GetThicknessHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->visible, 1);
    EXPECT_EQ(h->flags, NetTool::kThickFlags);
    // Polyline: anchored at the middle of the first segment.
    const double off = r.side == 2 ? 0.5 : 1;
    EXPECT_NEAR(std::fabs(Dot(h->position - P(4, 0), kTop.yAxis)), off, 1e-12);
    rig.Gesture({h->position, r.drag});
    EXPECT_NEAR(static_cast<DblCell*>(thickVal.GetValue())->value, r.value, 1e-12) << r.side;
    EXPECT_EQ(GetTagInt(thickSide), r.sideAfter);
    EXPECT_EQ(rig.tool().PointCount(), 2);
  }
}

// Enumeration: the thickness slot, the tangent handles, the point handles,
// then the base's origin and depth slots.
TEST(ChainTool, NextPickYieldsThicknessTangentsPointsThenTheBase) {
  ChainRig rig;
  rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
  HndLegLink leg;
  PickState state{};
  std::vector<const HndLeg*> seen;
  while (rig.tool().NextPick(leg, state, 0)) seen.push_back(leg.Get());
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], nullptr);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(seen[1 + i], rig.tool().Point(i)->GetHandle());
  EXPECT_EQ(seen[4], rig.tool().GetOriginHandle());
}

// A recognised polyline is adopted with its points, closed flag and line
// type; another pattern kind is refused. Deactivate empties the chain.
TEST(ChainTool, ActivateAdoptsARecognisedCurve) {
  ChainRig rig;
  CurPattern<double> curve;
  curve.closed = 1;
  curve.lineType.Set(1);
  for (const V3& p : {P(0, 0), P(6, 0), P(6, 6)}) curve.points.Add(p);
  for (const double w : {1.0, 2.0, 3.0}) curve.weights.Add(w);
  RectPattern<double> rect;
  EXPECT_FALSE(rig.tool().Activate(SSlave<BasePattern<double>>(rect.GetMaster())));
  EXPECT_FALSE(rig.tool().Activate(SSlave<BasePattern<double>>()));
  ASSERT_TRUE(rig.tool().Activate(SSlave<BasePattern<double>>(curve.GetMaster())));
  ASSERT_EQ(rig.tool().PointCount(), 3);
  EXPECT_EQ(rig.Locked(), 1);
  EXPECT_EQ(rig.tool().GetLineType(), 1);
  EXPECT_EQ(rig.tool().Point(2)->GetWeight(), 3.0);
  ExpectNear(rig.At(1), P(6, 0));
  rig.tool().Deactivate();
  EXPECT_EQ(rig.tool().PointCount(), 0);
  EXPECT_FALSE(rig.tool().HasContent());
}

// Without a linked line type the chain reads the store's "Line" block.
TEST(ChainTool, UnlinkedLineTypeReadsTheStore) {
  SnapStore store;
  NetTool t;
  EXPECT_EQ(t.GetLineType(), 0);
  auto* line = OptHolder().Get()->MemberValue<ChainToolOpt>(Opt::kLine);
  ASSERT_NE(line, nullptr);
  EditTagInt(*line->MemberTag(ChainToolOpt::kLineType), 2);
  EditTagInt(*line->MemberTag(ChainToolOpt::kSmoothEnds), 0);
  EXPECT_EQ(t.GetLineType(), 2);
  EXPECT_FALSE(t.GetSmoothEnds());
}

// On a weighted chain the point handles edit "Weight" with Ctrl held (a
// tenth of the travel, as weights drag), not below 0; without Ctrl they
// move the point.
TEST(ChainTool, WeightedChainHandlesEditTheWeightWithCtrl) {
  constexpr std::int32_t kCtrl = 2;
  struct Row {
    std::int32_t bits;
    V3 to;
    double weight;
    V3 at;
  } rows[] = {
      {kCtrl, P(8, 0), 1.2, P(6, 0)},
      {kCtrl, P(-6, 0), 0, P(6, 0)},
      {0, P(8, 1), 1, P(8, 1)},
  };
  for (const Row& r : rows) {
    ChainRig rig;
    rig.SetOption(ChainToolOpt::kLineType, 1);
    rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
    const ValType* vt = rig.tool().Point(1)->GetHandle()->GetValType();
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->IntValue(ValType::kType), 0);
    EXPECT_EQ(vt->IntValue(ValType::kAdjust), 1);
    EXPECT_EQ(vt->IntValue(ValType::kRange), 1);
    rig.Gesture({P(6, 0), r.to}, r.bits);
    EXPECT_NEAR(rig.tool().Point(1)->GetWeight(), r.weight, 1e-12) << r.bits;
    ExpectNear(rig.At(1), r.at);
  }
  // Another line type: no value entry.
  ChainRig rig;
  rig.Chain({P(0, 0), P(6, 0)});
  const ValType* vt = rig.tool().Point(1)->GetHandle()->GetValType();
  ASSERT_NE(vt, nullptr);
  EXPECT_EQ(vt->IntValue(ValType::kType), -1);
}

// The host's way in: the focus hands its plane to the line tool's chain,
// which answers IsConstruction false without its chain constraints; the
// pressed points then land where they were pressed.
TEST(ChainTool, TheFocusHandsItsPlaneToAChainWithoutChainConstraints) {
  ChainRig rig(true);
  ASSERT_FALSE(rig.tool().IsConstruction());
  EXPECT_EQ(rig.tool().WorkUcs().viewIndex, 1);
  rig.Press(P(1, 2));
  rig.Press(P(4, -1));
  ASSERT_EQ(rig.tool().PointCount(), 2);
  ExpectNear(rig.At(0), P(1, 2));
  ExpectNear(rig.At(1), P(4, -1));
}

// An empty chain shows "LCK" disabled before any refresh. Deleting points
// of a closed chain opens it below three points; the last one gone, the
// tool is empty and the next press starts a new chain.
TEST(ChainTool, DeletingAClosedChainToNothingEmptiesTheTool) {
  ChainRig rig;
  TestLineTool fresh;
  ASSERT_NE(fresh.Line().lockButton.Get(), nullptr);
  EXPECT_EQ(fresh.Line().lockButton.Get()->enabled, 0);
  rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
  rig.tool().Close();
  rig.tool().ClearChangedRec();
  ASSERT_EQ(rig.Locked(), 1);
  But<double>* lck = rig.tool().lockButton.Get();
  for (std::int32_t left : {2, 1, 0}) {
    rig.tool().hot.Release();
    EXPECT_EQ(rig.line->KeyCommand(TestLineTool::kDeleteKey), 1);
    ASSERT_EQ(rig.tool().PointCount(), left);
    EXPECT_EQ(rig.Locked(), 0) << left;
  }
  EXPECT_FALSE(rig.tool().HasContent());
  EXPECT_EQ(lck->enabled, 0);
  EXPECT_EQ(rig.tool().GetPickCurve(), nullptr);
  EXPECT_EQ(rig.line->KeyCommand(TestLineTool::kDeleteKey), 0);
  rig.Press(P(2, 2));
  ASSERT_EQ(rig.tool().PointCount(), 1);
  EXPECT_TRUE(rig.tool().HasContent());
  ExpectNear(rig.At(0), P(2, 2));
}

// The member reads the angle the chain takes, also on a chain without a
// corner to turn.
TEST(ChainTool, TypedAngleReadsBackClampedWithoutACorner) {
  const struct {
    double typed, read;
  } rows[] = {{4.0, kPi}, {-1.0, 0}, {std::nan(""), 0}, {1.0, 1.0}};
  for (const auto& r : rows) {
    ChainRig rig;
    rig.Chain({P(0, 0), P(6, 0)});
    rig.Type(NetTool::kAngle, r.typed);
    EXPECT_EQ(rig.tool().GetNumber(NetTool::kAngle), r.read) << r.typed;
    ExpectNear(rig.At(1), P(6, 0));
  }
}

// A third point brought onto the first, by a typed angle 0 or by a drag,
// closes nothing under "AutoLock" 1: closing would leave two points.
TEST(ChainTool, ThreePointsWithMeetingEndsNeverClose) {
  for (const bool typed : {true, false}) {
    ChainRig rig;
    rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
    if (typed)
      rig.Type(NetTool::kAngle, 0);
    else
      rig.Gesture({P(6, 6), P(0.2, 0.1)});
    ASSERT_EQ(rig.tool().PointCount(), 3) << typed;
    ExpectNear(rig.At(2), P(0, 0));
    EXPECT_EQ(rig.Locked(), 0) << typed;
    EXPECT_FALSE(rig.tool().EndsCoincide());
    rig.tool().ToggleClose();
    EXPECT_EQ(rig.Locked(), 0) << typed;
  }
}

// With the tangent handles shown, a new last point dragged onto the first
// closes the chain as it does without them.
TEST(ChainTool, TangentChainClosesByDragOntoTheFirstPoint) {
  ChainRig rig;
  rig.Chain({P(0, 0), P(6, 0), P(6, 6), P(0, 6)});
  static_cast<IntCell*>(rig.tool().MemberTagAt(NetTool::kTangent)->EditValue())->Set(1);
  rig.tool().ClearChangedRec();
  ASSERT_TRUE(rig.tool().HasTangentHandles());
  rig.Gesture({P(-3, 3), P(-1, 2), P(0.2, 0.1)});
  EXPECT_EQ(rig.Locked(), 1);
  EXPECT_EQ(rig.tool().PointCount(), 4);
  EXPECT_FALSE(rig.tool().HasTangentHandles());
  EXPECT_EQ(rig.tool().GetInt(NetTool::kTangent), 0);
  EXPECT_EQ(rig.tool().Point(0)->GetHandle()->visible, 1);
}

// "LCK" sits at the bottom right of the 800 x 600 screen (its cell 766-800 x
// 546-580). A press there that opens the chain hides the button; the drag
// steps of that press still move no chain point, not even the handle that
// was hot when the cursor reached the button. Its release ends the press.
TEST(ChainTool, LockButtonPressKeepsItsDragAfterOpeningTheChain) {
  ChainRig rig;
  rig.Chain({P(0, 0), P(6, 0), P(6, 6)});
  rig.Gesture({P(0, 6), P(0.3, 0.4)});
  ASSERT_EQ(rig.Locked(), 1);
  rig.Move(P(6, 0));
  ASSERT_EQ(rig.tool().hot.Get(), rig.tool().Point(1)->GetHandle());
  const V3 z = rig.vpt->viewPlane.zAxis;
  const auto at = [&](std::int32_t type, const V3& p, double x, double y) {
    rig.event->At(type, *rig.vpt, p + z * 100.0, z * -1.0, 0, 0, x, y);
  };
  at(3, P(6, 0), 783, 563);
  EXPECT_EQ(rig.tool().OnMove(*rig.event, rig.scene), 4);
  at(0, P(6, 0), 783, 563);
  EXPECT_EQ(rig.tool().OnPress(*rig.event, rig.scene), 1);
  rig.tool().ClearChangedRec();
  EXPECT_EQ(rig.Locked(), 0);
  EXPECT_EQ(rig.tool().lockButton.Get()->enabled, 0);
  for (const V3& p : {P(10, -8), P(20, -20)}) {
    at(2, p, 770, 550);
    EXPECT_EQ(rig.tool().OnDrag(*rig.event, rig.scene), NetTool::kDragTaken);
    rig.tool().ClearChangedRec();
  }
  at(1, P(20, -20), 770, 550);
  EXPECT_EQ(rig.tool().OnRelease(*rig.event, rig.scene), 2);
  ASSERT_EQ(rig.tool().PointCount(), 3);
  EXPECT_EQ(rig.At(0), P(0, 0));
  EXPECT_EQ(rig.At(1), P(6, 0));
  EXPECT_EQ(rig.At(2), P(6, 6));
}
