// The snap result: the cursor on the working plane, the candidates' order of
// merit, the cached winner, and the picks' lifetime under shared handles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

using V3 = Vec3<double>;
using Snaps = EventSnaps<double>;

EventPick* Pick(std::int32_t kind, double scrDist, double depth, const V3& dir = {0, 0, 0}) {
  return new EventPick(kind, {0, 0, 0}, dir, scrDist, depth);
}

TEST(EventSnaps, CursorPointIsTheRayOnThePlane) {
  RecordingVpt vpt;
  vpt.viewType = 1;
  FakeEvent e;
  e.viewport = &vpt;
  e.viewType = 6;
  e.ray = {{3, 2, 5}, {0, 0, -1}};
  // Plane through (1, 1, 0) with X = (0, 1, 0), Y = (-1, 0, 0).
  const CSys<double> plane({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 1, 0});
  Snaps s(plane, e);
  EXPECT_EQ(s.viewType, 1);
  EXPECT_EQ(s.eventViewType, 6);
  EXPECT_EQ(s.cursorPoint, (V3{3, 2, 0}));
  EXPECT_EQ(s.cursorU, 1);
  EXPECT_EQ(s.cursorV, -2);
  EXPECT_EQ(s.Best().Get(), nullptr);

  // No viewport: no view type. A ray or normal of no length meets nothing:
  // the point stays at the ray origin.
  e.viewport = nullptr;
  e.ray = {{3, 2, 5}, {0, 0, 0}};
  Snaps noRay(plane, e);
  EXPECT_EQ(noRay.viewType, -1);
  EXPECT_EQ(noRay.cursorPoint, (V3{3, 2, 5}));
  e.ray = {{3, 2, 5}, {0, 0, -1}};
  Snaps noNormal(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}), e);
  EXPECT_EQ(noNormal.cursorPoint, (V3{3, 2, 5}));
}

TEST(EventSnaps, IsBetterOrdersByViewKind) {
  const V3 up{0, 0, 1};
  struct Case {
    const char* what;
    int view;
    EventPick b, c;
    bool withDirection;
    bool better;
  };
  const Case cases[] = {
      {"axis: greater kind wins", 1, {0x100, {}, {}, 1, 0}, {0x8000, {}, {}, 5, 0}, false, true},
      {"axis: kinds compare unsigned",
       1,
       {0x100, {}, {}, 1, 0},
       {static_cast<std::int32_t>(0x80000000u), {}, {}, 5, 0},
       false,
       true},
      {"axis: same kind, nearer wins",
       0,
       {0x100, {}, {}, 2, 0},
       {0x100, {}, {}, 1, 9},
       false,
       true},
      {"axis: equal picks keep the first",
       5,
       {0x100, {}, {}, 2, 0},
       {0x100, {}, {}, 2, 0},
       false,
       false},
      {"perspective: shallower wins over kind",
       6,
       {0x40000, {}, {}, 0, 5},
       {0x1, {}, {}, 9, 4},
       false,
       true},
      {"perspective: depths within the slack go by kind",
       6,
       {0x40000, {}, {}, 0, 5},
       {0x1, {}, {}, 0, 5 + 1e-11},
       false,
       false},
      {"perspective: same depth and kind, nearer wins",
       7,
       {0x100, {}, {}, 2, 5},
       {0x100, {}, {}, 1, 5},
       false,
       true},
      {"direction: smaller angle wins",
       6,
       {0x100, {}, {1, 0, 0}, 1, 5},
       {0x100, {}, {1, 0, 1}, 9, 5},
       true,
       true},
      {"direction: no normal is the widest angle",
       6,
       {0x100, {}, {0, 0, 0}, 1, 5},
       {0x100, {}, {1, 0, 0}, 9, 5},
       true,
       true},
      {"direction: equal angles do not fall through",
       6,
       {0x100, {}, {1, 0, 0}, 9, 5},
       {0x100, {}, {0, 1, 0}, 1, 5},
       true,
       false},
      {"direction: both along it go by distance",
       6,
       {0x100, {}, {0, 0, 2}, 9, 5},
       {0x100, {}, {0, 0, 1}, 1, 5},
       true,
       true},
      {"view -1 compares as perspective",
       -1,
       {0x8000, {}, {}, 0, 5},
       {0x1, {}, {}, 0, 1},
       false,
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Snaps::IsBetter(c.b, c.c, c.withDirection ? &up : nullptr, c.view), c.better)
        << c.what;
}

TEST(EventSnaps, BestIsChosenOnceAmongLiveCandidates) {
  RecordingVpt vpt;
  vpt.viewType = 1;
  FakeEvent e;
  e.viewport = &vpt;
  auto s = std::make_unique<Snaps>(CSys<double>(), e);
  // A candidate whose pick someone else owns and deletes reads dead.
  auto gone = std::unique_ptr<EventPick>(Pick(0x40000, 0, 0));
  ASSERT_TRUE(s->AddCandidate(PickHandle(gone->GetLink())));
  EventPick* grid = Pick(0x100, 0, 0);
  EventPick* point = Pick(0x8000, 3, 0);
  EventPick* nearer = Pick(0x8000, 1, 0);
  ASSERT_TRUE(s->AddCandidate(Snaps::Hold(grid)));
  ASSERT_TRUE(s->AddCandidate(Snaps::Hold(point)));
  gone.reset();
  ASSERT_TRUE(s->AddCandidate(Snaps::Hold(nearer)));
  PickHandle best = s->Best();
  EXPECT_EQ(best.Get(), nearer);
  // Cached: a better candidate added later does not win.
  ASSERT_TRUE(s->AddCandidate(Snaps::Hold(Pick(0x40000, 0, 0))));
  EXPECT_EQ(s->Best().Get(), nearer);
  // The winner outlives the result while a handle holds it; the rest go
  // with the result (the leak check sees them).
  s.reset();
  ASSERT_EQ(best.Get(), nearer);
  EXPECT_EQ(nearer->flags, 0x8000);
}

}  // namespace
