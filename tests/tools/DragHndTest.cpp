#include <gtest/gtest.h>

#include <memory>

#include "element/CurveFixture.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "scene/DragHnd.h"
#include "scene/Wraps.h"
#include "support/DragPickRig.h"
#include "support/SceneFakes.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;

}  // namespace

TEST(DragHnd, WithoutASnapResultStartsAtTheOriginWithNothing) {
  TestViewport vpt;
  TestEvent e;
  e.At(3, vpt, {1, 2, -100}, vpt.viewDir);
  for (std::int32_t mode = 0; mode <= 3; ++mode) {
    DragHnd<double> h(e, mode, true);
    EXPECT_EQ(h.position, (V3{0, 0, 0}));
    EXPECT_EQ(h.startPosition, (V3{0, 0, 0}));
    EXPECT_EQ(h.grab.Get(), nullptr);
    EXPECT_EQ(h.wraps.GetCount() + h.elementPicks.GetCount() + h.edgePicks.GetCount() +
                  h.onEdgePicks.GetCount() + h.pointPicks.GetCount(),
              0);
  }
}

TEST(DragHnd, ObjectModeTakesEachLiveObjectOnceAndGrabsTheBestPick) {
  PickRig rig;
  rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(0, 0, -1, 0.3));
  EventPick* best = rig.Add(rig.a, 0x8000, {2, 2, 0}, new CurPick(0, 0, 2, DBL_MAX));
  rig.b.alive = false;
  rig.Add(rig.b, 0x1000, {3, 3, 0}, new CurPick(0, 1, -1, 0.5));
  ASSERT_EQ(rig.e.snaps.Get()->Best().Get(), best);
  DragHnd<double> h(rig.e, 0, true);
  ASSERT_EQ(h.wraps.GetCount(), 1);
  EXPECT_EQ(h.wraps[0]->Get(), &rig.a);
  EXPECT_EQ(h.grab.Get(), best);
  EXPECT_EQ(h.position, (V3{2, 2, 0}));
  EXPECT_FALSE(h.HasMoved());
  // Not collecting: only the grab.
  DragHnd<double> plain(rig.e, 0, false);
  EXPECT_EQ(plain.wraps.GetCount(), 0);
  EXPECT_EQ(plain.grab.Get(), best);
}

// A point on an edge gives way to a model point; the grab is the first
// collected pick (a clone), not the best one.
TEST(DragHnd, PointModeKeepsTheModelPointOverTheOnEdgePick) {
  PickRig rig;
  rig.Add(rig.a, 0x8000, {9, 9, 0}, new CurPick(0, 0, -1, 0.4));
  rig.Add(rig.a, 0x1000, {1, 2, 0}, new CurPick(0, 0, 1, DBL_MAX));
  DragHnd<double> h(rig.e, 3, true);
  EXPECT_EQ(h.onEdgePicks.GetCount(), 0);
  ASSERT_EQ(h.pointPicks.GetCount(), 1);
  EXPECT_EQ(h.grab.Get(), h.pointPicks[0]);
  EXPECT_EQ(h.position, (V3{1, 2, 0}));
  // Edge and element modes file the same picks by their own test; a wrap
  // out of its list is skipped.
  DragHnd<double> edges(rig.e, 2, true);
  EXPECT_EQ(edges.edgePicks.GetCount(), 2);
  rig.a.selectionList.Release();
  DragHnd<double> none(rig.e, 1, true);
  EXPECT_EQ(none.elementPicks.GetCount(), 0);
}

// The control point a drag at t moves most. A cubic at t = 0.5 weighs its
// two inner points equally and takes span - 1; a quadratic always takes its
// middle point; a line the end with the larger weight, the second on a tie.
TEST(DragHnd, MostMovedPointFollowsTheWeightedBasis) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
  std::unique_ptr<Seg3<double>> cubic(curvefix::Cubic(*m, 0, 1, 2, 3));
  std::unique_ptr<Seg3<double>> quad(curvefix::Spline(*m, 2, {0, 1, 2}, {0, 0, 0, 1, 1, 1}));
  std::unique_ptr<Seg3<double>> line(curvefix::Spline(*m, 1, {0, 1}, {0, 0, 1, 1}));
  const struct {
    const Seg3<double>* seg;
    double t;
    std::int32_t point;
  } rows[] = {{cubic.get(), 0.5, 2}, {cubic.get(), 0.2, 1}, {cubic.get(), 0.8, 2},
              {quad.get(), 0.1, 1},  {quad.get(), 0.9, 1},  {line.get(), 0.3, 0},
              {line.get(), 0.5, 1},  {line.get(), 0.7, 1}};
  for (const auto& r : rows) EXPECT_EQ(DragHnd<double>::MostMovedPoint(*r.seg, r.t), r.point) << r.t;
}

TEST(DragHnd, DrawHighlightsWhatADragTakesUntilItMoves) {
  PickRig rig;
  rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(0, 1, -1, 0.5));
  DragHnd<double> h(rig.e, 3, true);
  ASSERT_EQ(h.onEdgePicks.GetCount(), 1);
  RecordingVpt vpt;
  EXPECT_TRUE(h.Draw(vpt, 6));
  ASSERT_GE(vpt.calls.size(), 4u);
  EXPECT_EQ(vpt.calls.front(), "Point3D 1 1 0 | 3 6");
  // The parameter's point on the quadratic (3,0)-(4,2)-(5,0) and its middle
  // control point.
  EXPECT_EQ(vpt.calls[vpt.calls.size() - 2], "Point3D 4 1 0 | 2 1");
  EXPECT_EQ(vpt.calls.back(), "Point3D 4 2 0 | 4 1");
  vpt.calls.clear();
  h.position = {7, 7, 7};
  EXPECT_TRUE(h.Draw(vpt, 7));
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Point3D 7 7 7 | 3 7"}));
  h.visible = 0;
  EXPECT_FALSE(h.Draw(vpt, 7));
}
