// The construction pick kinds: what each draws as a guide and as the
// winner, that a copy keeps every field and shares its links, and that the
// event draws its guides, then its winner, and nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "element/EventSnaps.h"
#include "scene/IntEventPick.h"
#include "scene/PerpEventPick.h"
#include "scene/ProjEventPick.h"
#include "scene/RayConstrEventPick.h"
#include "scene/TanEventPick.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;
using Calls = std::vector<std::string>;

// The projection line along X through (0, 1, 0) in the front view, where
// world (u, v) lands on the screen at (400 + 10u, 300 - 10v).
ProjEventPick* LineAlongX(std::int32_t kind = kProjPickKind) {
  // The pick's position is on the line itself, two units from the origin along dir. The pointer is
  // raw, and callers pass it to EventSnaps::Hold.
  auto* p = new ProjEventPick(kind, {2, 1, 0}, {0, 0, -1}, 0.5, 0);
  p->origin = {0, 1, 0};
  p->dir = {1, 0, 0};
  return p;
}

// The line's calls in colour c: dashed across the view (2 on, 6 off), then
// the world-axis cross of 6 pixels (0.6 units) through its origin.
Calls LineCalls(int c) {
  const std::string k = " | " + std::to_string(c);
  Calls out;
  TestViewport v;
  // World (0, 1, 0) lands at (400, 290) and a point one unit along X at (410, 290). ClipSegment
  // then moves both ends in place, so the expected ends come from the viewport instead of being
  // written by hand.
  Vec2<double> s{400, 290}, t{410, 290};
  if (v.ClipSegment(s, t)) out.push_back(CallLine("Dashed2D", {s.x, s.y, t.x, t.y}, {6, 2, c}));
  // At 10 pixels per unit the 6 pixels are 0.6 units, so this arm runs from -0.6 to 0.6 in X and
  // the next from 1 - 0.6 = 0.4 to 1.6 in Y.
  out.push_back("Line3D -0.6 1 0 0.6 1 0" + k);
  out.push_back("Line3D 0 0.4 0 0 1.6 0" + k);
  out.push_back("Line3D 0 1 -0.6 0 1 0.6" + k);
  return out;
}

// Takes the first list by value and extends that copy, so neither argument of the caller changes.
Calls Join(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A new viewport for each call keeps the guide's calls out of the winner's list. Mode 0 draws the
// guide, mode 1 the winner.
Calls DrawnIn(const EventPick& pick, int mode) {
  TestViewport vpt;
  pick.Draw(vpt, mode);
  return vpt.calls;
}

TEST(SnapKinds, EachKindDrawsAsItsTableSays) {
  // Keeps the line alive for the whole test; the picks below only link to it.
  const PickHandle line = EventSnaps<double>::Hold(LineAlongX());

  RayConstrEventPick ray(kAngleRayKind | 0x1000, {3, 0, 0}, {0, 0, -1}, 0, 0);
  // The dashes run from here to the pick: (1, 0, 0) is (410, 300) on the screen and (3, 0, 0) is
  // (430, 300).
  ray.rayOrigin = {1, 0, 0};
  // What the ray crosses selects the label: this edge kind reads "edg", while the ray on the
  // projection line reads "proj" and also draws that line in the winner's colour 13.
  ray.crossedKind = 0x1000;
  RayConstrEventPick rayOnLine(kAngleRayKind | kProjPickKind, {3, 0, 0}, {0, 0, -1}, 0, 0);
  rayOnLine.rayOrigin = {1, 0, 0};
  rayOnLine.proj = PickHandle(line.Get()->GetLink());

  PerpEventPick foot(kPerpOnProjKind, {2, 1, 0}, {0, 0, 0}, 0, 0);
  // The base is two units above the foot, so the dashes go from (420, 270) to (420, 290). The
  // label is placed 6 pixels above the foot, at y 284.
  foot.base = {2, 3, 0};
  foot.proj = PickHandle(line.Get()->GetLink());
  TanEventPick tan(0x801000, {2, 1, 0}, {0, 0, 0}, 0, 0);
  tan.base = {2, 3, 0};
  IntEventPick crossing(kProjIntKind, {2, 1, 0}, {0, 0, 0}, 0, 0);
  // Without this entry the winner would draw only its label and point, since the line's calls come
  // from the crossed list.
  ASSERT_TRUE(crossing.crossed.Add(static_cast<const ProjEventPick*>(line.Get())));
  // The added 0x800 changes only the winner's label, from "proj" to "edg"; the guide is the same
  // as for the plain line.
  const ProjEventPick* onEdge = LineAlongX(kProjPickKind | 0x800);
  // Hold takes a pointer to non-const, hence the cast. This handle must last as long as the table,
  // which keeps the raw pointer.
  const PickHandle edgeHeld = EventSnaps<double>::Hold(const_cast<ProjEventPick*>(onEdge));

  struct Case {
    const char* what;
    const EventPick* pick;
    Calls guide, winner;
  };
  // Guides use colour 10, or 12 for a projection line, and winners 11 and 13. A crossing of
  // projection lines draws nothing as a guide.
  const std::vector<Case> cases = {
      {"angle ray crossing an edge",
       &ray,
       {"Dashed2D 410 300 430 300 | 10 6 10"},
       {"Point3D 3 0 0 | 3 11", "Dashed2D 410 300 430 300 | 10 6 11",
        "Text2D edg 430 294 | 4 0 4"}},
      {"angle ray on a projection line",
       &rayOnLine,
       {"Dashed2D 410 300 430 300 | 10 6 10"},
       Join({"Point3D 3 0 0 | 3 11", "Dashed2D 410 300 430 300 | 10 6 11",
             "Text2D proj 430 294 | 4 0 4"},
            LineCalls(13))},
      {"projection line", line.Get(), LineCalls(12),
       Join({"Point3D 2 1 0 | 3 13", "Text2D proj 420 284 | 4 0 4"}, LineCalls(13))},
      {"projection line crossing an edge", onEdge, LineCalls(12),
       Join({"Point3D 2 1 0 | 3 13", "Text2D edg 420 284 | 4 0 4"}, LineCalls(13))},
      {"foot on a projection line",
       &foot,
       {"Point3D 2 1 0 | 3 10", "Dashed2D 420 270 420 290 | 6 2 10"},
       Join({"Text2D perp 420 284 | 4 0 4", "Point3D 2 1 0 | 3 11",
             "Dashed2D 420 270 420 290 | 6 2 11"},
            LineCalls(13))},
      {"tangent point",
       &tan,
       {"Point3D 2 1 0 | 3 10", "Dashed2D 420 270 420 290 | 6 2 10"},
       {"Text2D tan 420 284 | 4 0 4", "Point3D 2 1 0 | 3 11", "Dashed2D 420 270 420 290 | 6 2 11"}},
      {"projection lines crossing",
       &crossing,
       {},
       Join({"Text2D int 420 284 | 4 0 4", "Point3D 2 1 0 | 3 11"}, LineCalls(13))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawnIn(*c.pick, 0), c.guide) << c.what;
    EXPECT_EQ(DrawnIn(*c.pick, 1), c.winner) << c.what;
  }
}

TEST(SnapKinds, ACopyKeepsEveryFieldAndSharesItsLinks) {
  PickHandle line = EventSnaps<double>::Hold(LineAlongX());
  // Distance 0.25 and depth 7 differ from the zeros used elsewhere, so a copy that dropped them
  // would be caught.
  RayConstrEventPick ray(kAngleRayKind | 0x200, {3, 0, 0}, {0, 0, -1}, 0.25, 7);
  ray.rayOrigin = {1, 0, 0};
  ray.rayDir = {1, 0, 0};
  ray.planeOrigin = {1, 0};
  ray.planeDir = {1, 0};
  ray.crossedKind = 0x200;
  ray.proj = PickHandle(line.Get()->GetLink());
  std::unique_ptr<RayConstrEventPick> rc(ray.Clone());
  EXPECT_EQ(rc->flags, ray.flags);
  EXPECT_EQ(rc->pos, ray.pos);
  EXPECT_EQ(rc->normal, ray.normal);
  EXPECT_EQ(rc->scrDist, 0.25);
  EXPECT_EQ(rc->depth, 7);
  EXPECT_EQ(rc->rayOrigin, ray.rayOrigin);
  EXPECT_EQ(rc->rayDir, ray.rayDir);
  EXPECT_EQ(rc->planeOrigin.x, 1);
  EXPECT_EQ(rc->planeDir.x, 1);
  EXPECT_EQ(rc->crossedKind, 0x200);
  // The copy refers to the very same line, not to a duplicate of it.
  EXPECT_EQ(rc->Proj(), line.Get());
  // The copy has a link of its own, so a handle made from one pick does not refer to the other.
  EXPECT_NE(&rc->GetLink(), &ray.GetLink());

  std::unique_ptr<ProjEventPick> pc(static_cast<const ProjEventPick*>(line.Get())->Clone());
  EXPECT_EQ(pc->origin, (V3{0, 1, 0}));
  EXPECT_EQ(pc->dir, (V3{1, 0, 0}));
  EXPECT_EQ(pc->pos, (V3{2, 1, 0}));

  PerpEventPick foot(kPerpOnProjKind, {2, 1, 0}, {0, 0, 1}, 0, 0);
  foot.base = {2, 3, 0};
  foot.proj = PickHandle(line.Get()->GetLink());
  std::unique_ptr<PerpEventPick> fc(foot.Clone());
  EXPECT_EQ(fc->base, foot.base);
  EXPECT_EQ(fc->Proj(), line.Get());
  TanEventPick tan(0x801000, {2, 1, 0}, {0, 0, 0}, 0, 0);
  tan.base = {5, 3, 0};
  EXPECT_EQ(std::unique_ptr<TanEventPick>(tan.Clone())->base, tan.base);
  IntEventPick crossing(kProjIntKind, {2, 1, 0}, {0, 0, 0}, 0, 0);
  ASSERT_TRUE(crossing.crossed.Add(static_cast<const ProjEventPick*>(line.Get())));
  std::unique_ptr<IntEventPick> ic(crossing.Clone());
  ASSERT_EQ(ic->crossed.GetCount(), 1);
  EXPECT_EQ(ic->crossed[0], line.Get());

  // The links are weak: once the line is gone the copies read none.
  line.Release();
  // The handle released above was what kept the line alive; the handles made from its link in ray,
  // foot and their copies do not hold it.
  EXPECT_EQ(rc->Proj(), nullptr);
  EXPECT_EQ(fc->Proj(), nullptr);
}

TEST(SnapKinds, TheEventDrawsItsGuidesThenItsWinnerOnly) {
  TestViewport vpt;
  TestEvent e;
  e.At(3, vpt, {2, 1, 50}, {0, 0, -1});
  e.snaps.Set(new EventSnaps<double>(vpt.viewPlane, e));
  EventSnaps<double>& s = *e.snaps.Get();
  TanEventPick* guide = new TanEventPick(0x801000, {2, 1, 0}, {0, 0, 0}, 0, 0);
  guide->base = {2, 3, 0};
  ASSERT_TRUE(s.AddGuide(EventSnaps<double>::Hold(guide)));
  // Two candidates: the loser is not drawn.
  auto* loser = new IntEventPick(kCurveIntKind, {1, 1, 0}, {0, 0, 0}, 0, 0);
  // Both candidates have distance 0 and differ in the 0x2000 flag and in x. The drawn label tells
  // which one won: x = 3 puts it at 430, while the loser's would be at 410.
  auto* winner = new IntEventPick(kCurveIntKind | 0x2000, {3, 1, 0}, {0, 0, 0}, 0, 0);
  ASSERT_TRUE(s.AddCandidate(EventSnaps<double>::Hold(loser)));
  ASSERT_TRUE(s.AddCandidate(EventSnaps<double>::Hold(winner)));
  e.Draw(vpt);
  // The full list is compared in order, so a call from the loser or a winner drawn before the
  // guide fails.
  EXPECT_EQ(vpt.calls, (Calls{"Point3D 2 1 0 | 3 10", "Dashed2D 420 270 420 290 | 6 2 10",
                              "Text2D int 430 284 | 4 0 4", "Point3D 3 1 0 | 3 11"}));
}

}  // namespace
