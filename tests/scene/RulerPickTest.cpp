// Ruler marks: the automatic step, division marks on a curve segment,
// whole steps from the segment's measuring end (which stays while the
// cursor moves along), along the angle ray and the projection lines, what
// a step of 0 leaves, and what the marks draw.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cell/DistCell.h"
#include "cell/ProjPnt.h"
#include "geom/Seg3.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/RurEventPick.h"
#include "support/SnapScene.h"

namespace {

using V3 = Vec3<double>;

const RurEventPick* RulerPick(SnapRig& r) {
  for (const PickHandle* h : r.Snaps().candidates)
    if (h->Get() != nullptr && (h->Get()->flags & kRulerKind) != 0)
      return static_cast<const RurEventPick*>(h->Get());
  return nullptr;
}

// Front view, a line from (0, 0, 0) to (10, 0, 0), edges and the ruler on.
struct Ruler {
  explicit Ruler(int mode) {
    r.AllOff();
    r.Set(SnapOpt::kEdg, 1);
    r.Set(SnapOpt::kRul, 1);
    *r.store.Member<ec_RulMode>(SnapOpt::kRulMode).ValuePtr() = mode;
    *r.store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
    r.store.Member<DistCell>(SnapOpt::kGridFixDist).value = 1;
    r.Add(LineModel({0, 0, 0}, {10, 0, 0}));
  }
  const RurEventPick* At(double x, double y = 0.05) {
    r.Aim({x, y, 0});
    r.scene.Snap(nullptr, false);
    return RulerPick(r);
  }
  SnapRig r;
};

TEST(RulerPick, TheAutomaticStep) {
  EXPECT_DOUBLE_EQ(OneTwoFiveStep(0.037), 0.05);
  EXPECT_DOUBLE_EQ(OneTwoFiveStep(0.0149), 0.01);
  EXPECT_DOUBLE_EQ(OneTwoFiveStep(0.02), 0.02);
  EXPECT_DOUBLE_EQ(OneTwoFiveStep(7), 5);
  EXPECT_EQ(OneTwoFiveStep(0), 0);
  EXPECT_EQ(OneTwoFiveStep(-1), 0);
  EXPECT_EQ(OneTwoFiveStep(std::nan("")), 0);
  EXPECT_EQ(OneTwoFiveStep(INFINITY), 0);
}

TEST(RulerPick, DivisionMarks) {
  struct Case {
    double x;
    int divisions;
    int mark;
    double at;
  };
  const std::vector<Case> cases = {
      {5.3, 2, 1, 5},
      {4.6, 2, 1, 5},
      {0.3, 2, 0, 0},
      {9.8, 2, 2, 10},
      {2.4, 4, 1, 2.5},
      // One division keeps the edge hit where it is.
      {5.3, 1, -1, 5.3},
  };
  for (const Case& c : cases) {
    Ruler u(0);
    u.r.Set(SnapOpt::kRulDiv, c.divisions);
    const RurEventPick* p = u.At(c.x);
    ASSERT_NE(p, nullptr) << c.x;
    EXPECT_EQ(p->flags, 0x1000 | 0x2000);
    EXPECT_EQ(p->markIndex, c.mark) << c.x;
    EXPECT_NEAR(p->pos.x, c.at, 1e-9) << c.x;
    EXPECT_NEAR(p->pos.y, 0, 1e-9);
    // It keeps the measured pick's cursor distance and beats it.
    EXPECT_EQ(p->scrDist, p->inner->scrDist);
    EXPECT_EQ(u.r.Best(), p);
    if (c.divisions == 2) {
      ASSERT_EQ(p->marks.GetCount(), 3);
      EXPECT_NEAR(p->marks[1], 0.5, 1e-12);
    }
  }
}

TEST(RulerPick, TheMeasuringEndStaysUntilWithinAStepOfTheOther) {
  Ruler u(1);
  struct Step {
    double x;
    int fromEnd;
    double at;
  };
  // Near the start: from the start (the mark at 0 has no distance); then
  // along to within a step of the end; past it the end takes over, and
  // keeps measuring on the way back.
  for (const Step& s : {Step{0.4, 0, 0}, Step{2.3, 0, 2}, Step{8.7, 0, 9}, Step{9.3, 1, 9},
                        Step{5.4, 1, 5}, Step{0.6, 0, 1}}) {
    const RurEventPick* p = u.At(s.x);
    ASSERT_NE(p, nullptr) << s.x;
    EXPECT_EQ(p->fromEnd, s.fromEnd) << s.x;
    EXPECT_NEAR(p->pos.x, s.at, 1e-9) << s.x;
  }
  // Half a step goes to the mark farther from the measuring end.
  Ruler half(1);
  ASSERT_NE(half.At(0.3), nullptr);
  const RurEventPick* p = half.At(2.5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->fromEnd, 0);
  EXPECT_NEAR(p->pos.x, 3, 1e-9);
  EXPECT_NEAR(p->distance, 3, 1e-12);
  ASSERT_NE(p->piece, nullptr);
  V3 end{0, 0, 0};
  p->piece->PointAt(end, p->piece->EndParam());
  EXPECT_NEAR(end.x, 3, 1e-9);
}

TEST(RulerPick, AStepOfZeroMovesNothing) {
  for (bool noScale : {false, true}) {
    Ruler u(1);
    if (noScale) {
      *u.r.store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 0;
      u.r.vpt->SetNoPixelScale();
    } else {
      u.r.store.Member<DistCell>(SnapOpt::kGridFixDist).value = 0;
    }
    const RurEventPick* p = u.At(2.3);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->pos.x, 2.3, 1e-9);
    EXPECT_TRUE(std::isfinite(p->pos.y));
    EXPECT_EQ(p->distance, 0);
    EXPECT_EQ(p->fromEnd, -1);
  }
}

TEST(RulerPick, CountsBeyondInt32StayInDouble) {
  // 2.3 / 1e-12 whole steps: far more than an int32 holds.
  Ruler u(1);
  u.r.store.Member<DistCell>(SnapOpt::kGridFixDist).value = 1e-12;
  ASSERT_NE(u.At(0.3), nullptr);
  const RurEventPick* p = u.At(2.3);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->pos.x, 2.3, 1e-9);
  EXPECT_NEAR(p->distance, 2.3, 1e-9);
}

TEST(RulerPick, StepsAlongTheAngleRayAndAProjectionLine) {
  Ruler u(1);
  // The projection point's line along X at y = 0, and a drawing's angle ray
  // from (0, 1, 0).
  auto* point = new ProjPnt;
  point->directions[0].Set(new V3(1, 0, 0));
  ASSERT_TRUE(ProjPnts().Append(point));
  u.r.Set(SnapOpt::kProj, 1);
  u.r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  TestHnd h(true);
  h.constraint.Set(new DrawingConstr(&u.r.scene.focus.ucs, {0, 1, 0}, 90));
  u.r.Aim({22.3, 0.6, 0}, 3, 1);
  u.r.scene.Snap(&h, false);
  ProjPnts().Clear();
  const EventPick* onRay = nullptr;
  const EventPick* onLine = nullptr;
  for (const PickHandle* p : u.r.Snaps().candidates) {
    if (p->Get()->flags == 0x102000) onRay = p->Get();
    if (p->Get()->flags == 0x2200) onLine = p->Get();
  }
  ASSERT_NE(onRay, nullptr);
  EXPECT_NEAR(onRay->pos.x, 22, 1e-9);
  EXPECT_NEAR(onRay->pos.y, 1, 1e-9);
  ASSERT_NE(onLine, nullptr);
  EXPECT_NEAR(onLine->pos.x, 22, 1e-9);
  EXPECT_NEAR(onLine->pos.y, 0, 1e-9);
}

TEST(RulerPick, WhatTheMarksDraw) {
  Ruler div(0);
  const RurEventPick* p = div.At(5.3);
  ASSERT_NE(p, nullptr);
  TestViewport& v = *div.r.vpt;
  v.calls.clear();
  p->Draw(v, 0);
  EXPECT_TRUE(v.calls.empty()) << "a curve mark draws only as the winner";
  p->Draw(v, 1);
  EXPECT_EQ(v.calls, (std::vector<std::string>{"Point3D 5 0 0 | 3 11", "Point3D 0 0 0 | 2 11",
                                               "Point3D 5 0 0 | 2 11", "Point3D 10 0 0 | 2 11",
                                               "Text2D rul 1 450 294 | 4 0 4"}));
  div.r.Set(SnapOpt::kShowRul, 0);
  p = div.At(5.3);
  v.calls.clear();
  p->Draw(v, 1);
  EXPECT_EQ(v.calls.back(), "Text2D rul 450 294 | 4 0 4");

  Ruler dist(1);
  dist.At(0.4);
  p = dist.At(2.3);
  ASSERT_NE(p, nullptr);
  TestViewport& w = *dist.r.vpt;
  w.calls.clear();
  p->Draw(w, 1);
  ASSERT_GE(w.calls.size(), 3u);
  EXPECT_EQ(w.calls[0], "Point3D 2 0 0 | 3 11");
  EXPECT_EQ(w.calls[1], "Point3D 0 0 0 | 4 11");
  EXPECT_EQ(w.calls.back(), "Text2D rul 2 420 294 | 4 0 4");

  // A copy keeps every field and its own piece.
  std::unique_ptr<RurEventPick> c(p->Clone());
  EXPECT_EQ(c->inner, p->inner);
  EXPECT_EQ(c->fromEnd, 0);
  EXPECT_EQ(c->distance, p->distance);
  EXPECT_EQ(c->step, 1);
  ASSERT_NE(c->piece, nullptr);
  EXPECT_NE(c->piece, p->piece);
}

}  // namespace
