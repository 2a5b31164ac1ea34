#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "cell/IntCell.h"
#include "support/FakeScene.h"
#include "support/SnapStore.h"
#include "support/TestSubTool.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

// A press at from and a drag to to, in vpt's view, rays along its view
// direction.
void PressThenDrag(TestEvent& e, TestViewport& vpt, const V3& from, const V3& to) {
  e.At(0, vpt, from, vpt.viewDir);
  e.At(2, vpt, to, vpt.viewDir);
}

// The plane the view looks at face-on.
void FaceOnPlane(BUcs& ucs, const TestViewport& vpt) { ucs.SetFrame(vpt.viewPlane, -1); }

}  // namespace

// Both sides of every threshold of the 1-2-5 series, for steps at and
// above 1 and below it, and the inputs that have no step.
TEST(HndLeg, NiceStepPicksOneTwoFiveAroundEachThreshold) {
  const struct {
    double x, step;
  } rows[] = {
      {1, 1},        {1.49, 1},     {1.51, 2},     {3.49, 2},     {3.51, 5},    {7.49, 5},
      {7.51, 10},    {14.9, 10},    {15.1, 20},    {749, 500},    {751, 1000},  {0.76, 1},
      {0.74, 0.5},   {0.36, 0.5},   {0.34, 0.2},   {0.16, 0.2},   {0.14, 0.1},  {0.076, 0.1},
      {0.074, 0.05}, {0.0016, 0.002}, {0.0014, 0.001},
      // No step: no rounding.
      {0, 0},        {-1, 0},       {INFINITY, 0}, {-INFINITY, 0}, {NAN, 0},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(HndLeg::NiceStep(r.x), r.step) << "x = " << r.x;
}

TEST(HndLeg, ClampToRangeFollowsTheValueTypesRange) {
  TestSubTool t;
  HndLeg& leg = t.Add(std::make_unique<HndLeg>());
  EXPECT_EQ(HndLeg::ClampToRange(leg, -5), -5);  // no value type
  t.Bind(leg, true);
  leg.minValue = 1;
  leg.maxValue = 4;
  const struct {
    std::int32_t range;
    double v, out;
  } rows[] = {{0, -5, -5}, {1, -2, 0}, {1, 2, 2}, {2, 3, 0}, {2, -3, -3},
              {3, 0, 1},   {3, 5, 4},  {3, 2, 2}};
  for (const auto& r : rows) {
    t.SetVType(0, r.range);
    EXPECT_EQ(HndLeg::ClampToRange(leg, r.v), r.out) << "range " << r.range << " v " << r.v;
  }
}

// The front view at pixel size 0.1: a drag 0.1 along the view's X is one
// pixel to the right.
TEST(HndLeg, DragValueStepsByThePrecisionPerPixel) {
  SnapStore store;
  TestViewport vpt;
  const V3 px = vpt.viewPlane.xAxis * 0.1;
  const struct {
    std::int32_t type;  // -2: no value type
    double start;
    int pixels;
    double out;
  } rows[] = {
      // A distance: 0.01 per pixel, turned round for a start at or below 0.
      {0, 1, 1, 1.01},
      {0, 0, 1, -0.01},
      {0, -1, 1, -1.01},
      {0, 1, -3, 0.97},
      // An angle: whole degrees per pixel, the sum brought to whole degrees.
      {2, 0.3, 1, 18 * kPi / 180},
      {2, 0, -2, -2 * kPi / 180},
      // A plain number: the travel itself, to the 1-2-5 step of a pixel.
      {1, 0.23, 1, 0.3},
      {-2, 0.23, 2, 0.4},
  };
  for (const auto& r : rows) {
    TestSubTool t;
    HndLeg& leg = t.Add(std::make_unique<HndLeg>());
    t.Bind(leg, r.type != -2);
    if (r.type != -2) t.SetVType(r.type, 0);
    t.SetNumber(r.start);
    leg.StartDrag();
    TestEvent e;
    PressThenDrag(e, vpt, {0, 0, 0}, px * static_cast<double>(r.pixels));
    EXPECT_TRUE(leg.DragValue(e)) << "type " << r.type << " start " << r.start;
    EXPECT_NEAR(t.GetNumber(), r.out, 1e-12) << "type " << r.type << " start " << r.start;
    EXPECT_TRUE(t.value->IsChanged());
  }
}

TEST(HndLeg, DragValueRefusesWithoutALiveNumberOrAMove) {
  SnapStore store;
  TestViewport vpt;
  TestEvent e;
  PressThenDrag(e, vpt, {0, 0, 0}, vpt.viewPlane.xAxis);
  HndLeg lone;
  EXPECT_FALSE(lone.DragValue(e));  // no link
  TestSubTool t;
  HndLeg& leg = t.Add(std::make_unique<HndLeg>());
  t.Bind(leg, true);
  // A new value type holds "Type" -1: a number that cannot be dragged.
  ASSERT_EQ(t.VType().IntValue(ValType::kType), -1);
  EXPECT_FALSE(leg.DragValue(e));
  t.SetVType(0, 0);
  TestEvent still;
  PressThenDrag(still, vpt, {0, 0, 0}, {0, 0, 0});
  EXPECT_FALSE(leg.DragValue(still));
  {
    // A dead value link: the tool and its member are gone.
    auto gone = std::make_unique<TestSubTool>();
    gone->Bind(leg, true);
  }
  EXPECT_FALSE(leg.DragValue(e));
}

TEST(HndLeg, DragValueHoldsTheRange) {
  SnapStore store;
  TestViewport vpt;
  TestSubTool t;
  HndLeg& leg = t.AddValueLeg(0, 1, 0.005);
  TestEvent e;
  PressThenDrag(e, vpt, {0, 0, 0}, vpt.viewPlane.xAxis * -0.1);
  ASSERT_TRUE(leg.DragValue(e));
  EXPECT_EQ(t.GetNumber(), 0);  // 0.005 - 0.01 would go below 0
  t.SetVType(0, 3);
  leg.minValue = 0.5;
  leg.maxValue = 0.7;
  PressThenDrag(e, vpt, {0, 0, 0}, vpt.viewPlane.xAxis * 10.0);
  ASSERT_TRUE(leg.DragValue(e));
  EXPECT_EQ(t.GetNumber(), 0.7);
}

// "DeltaSens" 0 or below (kept as the store reads it) gives the weighted
// kinds no increment: nothing is written, where a division by it wrote inf
// or NaN. The plain kind moves by the travel, unrounded.
TEST(HndLeg, DragValueWithoutSensitivityWritesNothingWeighted) {
  for (const std::int32_t sens : {0, -1}) {
    SnapStore store;
    store.Member<IntCell>(SnapOpt::kDeltaSens).Set(sens);
    TestViewport vpt;
    TestEvent e;
    PressThenDrag(e, vpt, {0, 0, 0}, vpt.viewPlane.xAxis * 0.1);
    for (const std::int32_t type : {0, 2}) {
      TestSubTool t;
      HndLeg& leg = t.AddValueLeg(type, 0, 1);
      t.value->ClearChangedRec();
      EXPECT_FALSE(leg.DragValue(e)) << "sens " << sens << " type " << type;
      EXPECT_EQ(t.GetNumber(), 1);
      EXPECT_FALSE(t.value->IsChanged());
    }
    TestSubTool t;
    HndLeg& leg = t.AddValueLeg(1, 0, 1.03);
    EXPECT_TRUE(leg.DragValue(e));
    EXPECT_DOUBLE_EQ(t.GetNumber(), 1.13);
  }
}

// A precision below 0 in the store is held at 0.
TEST(HndLeg, DragValueClampsThePrecisions) {
  SnapStore store;
  store.Member<IntCell>(SnapOpt::kDeltaWeightPrec).Set(-3);
  TestViewport vpt;
  TestEvent e;
  PressThenDrag(e, vpt, {0, 0, 0}, vpt.viewPlane.xAxis * 0.1);
  TestSubTool t;
  HndLeg& leg = t.AddValueLeg(0, 0, 2.4);
  ASSERT_TRUE(leg.DragValue(e));
  EXPECT_EQ(t.GetNumber(), 3);  // precision 0: whole units, not thousands
}

TEST(HndLeg, LabelsADistanceWithoutSignAndAnAngleInDegrees) {
  SnapStore store;
  TestSubTool t;
  HndLeg& leg = t.Add(std::make_unique<HndLeg>(V3{1, 2, 3}));
  t.Bind(leg, true);
  RecordingVpt vpt;
  t.SetVType(0, 0);
  t.SetNumber(-2.5);
  HndLeg::DrawValue(leg, vpt);
  t.SetVType(2, 0);
  t.SetNumber(-kPi / 4);
  HndLeg::DrawValue(leg, vpt);
  t.SetVType(1, 0);
  HndLeg::DrawValue(leg, vpt);  // a plain number has no label
  leg.suppressed = 1;
  HndLeg::DrawValue(leg, vpt);
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{"LabelRight 2.50 1 2 3 | 30", "Label -45 deg 1 2 3 | 10"}));
}

// The label of any double at any stored precision: the whole text, held to
// 15 decimals, where a 64-character buffer overflowed.
TEST(HndLeg, LabelHoldsAnyDoubleAtAnyPrecision) {
  SnapStore store;
  store.Member<IntCell>(SnapOpt::kDeltaWeightPrec).Set(80);
  store.Member<IntCell>(SnapOpt::kDeltaAnglePrec).Set(80);
  for (const double v : {1e300, -DBL_MAX}) {
    TestSubTool t;
    HndLeg& leg = t.Add(std::make_unique<HndLeg>());
    t.Bind(leg, true);
    t.SetVType(0, 0);
    t.SetNumber(v);
    RecordingVpt vpt;
    HndLeg::DrawValue(leg, vpt);
    std::vector<char> text(400);
    std::snprintf(text.data(), text.size(), "%.15f", std::fabs(v));
    ASSERT_EQ(vpt.calls.size(), 1u);
    EXPECT_EQ(vpt.calls[0], std::string("LabelRight ") + text.data() + " 0 0 0 | 30");
    t.SetVType(2, 0);
    t.SetNumber(v / 100);
    HndLeg::DrawValue(leg, vpt);
    std::snprintf(text.data(), text.size(), "%.15f deg", v / 100 * (180 / kPi));
    ASSERT_EQ(vpt.calls.size(), 2u);
    EXPECT_EQ(vpt.calls[1], std::string("Label ") + text.data() + " 0 0 0 | 10");
  }
}

TEST(HndLeg, DragToMovesAcrossTheViewAxisOnly) {
  TestViewport vpt;  // front: the view axis is z
  TestEvent e;
  e.At(2, vpt, {4, 5, -100}, vpt.viewDir);
  HndLeg leg(V3{1, 2, 3});
  leg.visible = 0;
  leg.DragTo(e);
  EXPECT_EQ(leg.visible, 1);
  EXPECT_EQ(leg.position.z, 3);
  EXPECT_EQ(leg.position.x, e.GetSnapPos().x);
  EXPECT_EQ(leg.position.y, e.GetSnapPos().y);
  vpt.SetPerspective();
  TestEvent p;
  p.At(2, vpt, {4, 5, -10}, {0, 0, 1});
  leg.DragTo(p);
  EXPECT_EQ(leg.position, p.GetSnapPos());
}

// In the grip radius (1 here) the higher priority wins, then the first
// enumerated; hidden and gone legs never count.
TEST(HndLeg, PickInRadiusPrefersPriorityThenOrder) {
  SnapStore store;
  for (const bool perspective : {false, true}) {
    TestViewport vpt;
    if (perspective) vpt.SetPerspective();
    BUcs ucs;
    FaceOnPlane(ucs, vpt);
    TestSubTool t;
    t.legs.push_back(nullptr);
    t.Add(std::make_unique<TestLeg>(V3{0.5, 0, 5}, 9)).visible = 0;
    TestLeg& first = t.Add(std::make_unique<TestLeg>(V3{0.9, 0, 5}, 2));
    t.Add(std::make_unique<TestLeg>(V3{0, 0.5, 5}, 2));
    t.Add(std::make_unique<TestLeg>(V3{0.1, 0, 5}, 1));
    t.Add(std::make_unique<TestLeg>(V3{1.5, 0, 5}, 7));  // outside
    TestEvent e;
    e.At(3, vpt, {0, 0, perspective ? -10.0 : -100.0}, perspective ? V3{0, 0, 1} : vpt.viewDir);
    EXPECT_EQ(HndLeg::Pick(t, e, ucs).Get(), &first) << perspective;
  }
}

// The radius' edge: an axis view takes a leg exactly at it (a closed box),
// the perspective view only legs strictly inside.
TEST(HndLeg, PickInRadiusEdgeIsClosedOnlyInAxisViews) {
  SnapStore store;
  for (const bool perspective : {false, true}) {
    TestViewport vpt;
    if (perspective) vpt.SetPerspective();
    TestSubTool t;
    TestLeg& edge = t.Add(std::make_unique<TestLeg>(V3{1, 0, 5}));
    TestEvent e;
    e.At(3, vpt, {0, 0, perspective ? -10.0 : -100.0}, perspective ? V3{0, 0, 1} : vpt.viewDir);
    ASSERT_EQ(vpt.GetGripRadius(), 1);
    EXPECT_EQ(HndLeg::PickInRadius(t, e, 1).Get(), perspective ? nullptr : &edge);
  }
}

// Outside the radius the nearest eligible leg wins however far; distances
// within 1e-5 (single precision) of each other go to the higher priority.
TEST(HndLeg, PickNearestTakesTheNearestWithNearTiesToPriority) {
  SnapStore store;
  TestViewport vpt;
  BUcs ucs;
  FaceOnPlane(ucs, vpt);
  const double tie = 9e-6, apart = 1.1e-5;
  struct Row {
    double second;  // distance of the second leg beyond the first's 5
    int rankFirst, rankSecond;
    int winner;
  } rows[] = {{tie, 0, 1, 1}, {tie, 1, 0, 0}, {apart, 0, 1, 0}, {-apart, 1, 0, 1}, {0, 0, 0, 0}};
  for (const Row& r : rows) {
    TestSubTool t;
    t.Add(std::make_unique<TestLeg>(V3{50, 0, 0}, 9, true));  // skips the nearest pass
    HndLeg* legs[2] = {&t.Add(std::make_unique<TestLeg>(V3{5, 0, 0}, r.rankFirst)),
                       &t.Add(std::make_unique<TestLeg>(V3{0, 5 + r.second, 0}, r.rankSecond))};
    TestEvent e;
    e.At(3, vpt, {0, 0, -100}, vpt.viewDir);
    EXPECT_EQ(HndLeg::Pick(t, e, ucs).Get(), legs[r.winner]) << r.second << " " << r.rankFirst;
  }
  // Only skipped legs: nothing.
  TestSubTool t;
  t.Add(std::make_unique<TestLeg>(V3{50, 0, 0}, 9, true));
  TestEvent e;
  e.At(3, vpt, {0, 0, -100}, vpt.viewDir);
  EXPECT_EQ(HndLeg::Pick(t, e, ucs).Get(), nullptr);
}

// A point leg measures to where the ray meets its plane; seen edge-on, the
// distance along the plane normal decides.
TEST(HndLeg, PickNearestMeasuresPointLegsOnThePlane) {
  SnapStore store;
  TestViewport vpt;
  vpt.SetPerspective();
  BUcs ucs;
  ucs.SetFrame(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 20}), 6);
  TestSubTool t;
  // Off the ray line by 3 but on the plane 2.5 from the hit (0, 0, 20).
  TestLeg& onPlane = t.Add(std::make_unique<TestLeg>(V3{2.5, 0, 20}, 0));
  onPlane.ucs = &ucs;
  TestLeg& nearLine = t.Add(std::make_unique<TestLeg>(V3{0, 2.6, 0}, 0));
  TestEvent e;
  e.At(3, vpt, {0, 0, -10}, {0.1, 0, 1});
  // The ray (x = 0.1 (z + 10)) meets z = 20 at x = 3: 0.5 from the point
  // leg; the other leg lies 2.6 off the ray's line near its start.
  EXPECT_EQ(HndLeg::PickNearest(t, e, 2, ucs).Get(), &onPlane);
  ucs.SetFrame(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}), 6);
  EXPECT_EQ(HndLeg::PickNearest(t, e, 0, ucs).Get(), &onPlane);  // |y| 0 against 2.6
  (void)nearLine;
}

TEST(HndLeg, ResetAndNormal) {
  BUcs ucs;
  ucs.SetFrame(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}), 6);
  TestLeg leg(V3{1, 1, 1}, 4);
  EXPECT_EQ(leg.Normal(), (V3{0, 0, 0}));
  EventPick pick(0, {}, {0, 0, 1}, 0, 0);
  leg.pick = SSlave<EventPick>(pick.GetLink());
  EXPECT_EQ(leg.Normal(), (V3{0, 0, 1}));
  leg.ucs = &ucs;
  EXPECT_EQ(leg.Normal(), (V3{0, -1, 0}));
  leg.suppressed = 1;
  leg.visible = 0;
  leg.Reset();
  EXPECT_EQ(leg.suppressed, 0);
  EXPECT_EQ(leg.visible, 1);
  EXPECT_EQ(leg.priority, 0);
  EXPECT_EQ(leg.pick.Get(), nullptr);
  HndLegLink weak;
  {
    HndLeg gone;
    weak = HndLegLink(gone.GetPickLink());
    EXPECT_EQ(weak.Get(), &gone);
  }
  EXPECT_EQ(weak.Get(), nullptr);
}
