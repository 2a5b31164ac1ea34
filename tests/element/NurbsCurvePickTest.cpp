// Screen picks of curves in the axis, perspective and other views, with the
// fake event and the recording viewport.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/TopView.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

using namespace curvefix;
using Frame = CSys<double>;

// In the xz plane (the top view's screen): a line 0-1 and a cubic 1-2-3-4.
std::unique_ptr<Nurbs> FlatModel() {
  return Model({{0, 0, 0}, {4, 0, 0}, {5, 0, 2}, {6, 0, 2}, {7, 0, 0}});
}

std::unique_ptr<NurbsCurve> FlatCurve(Nurbs& m) {
  return Curve(m, {Line(m, 0, 1), Cubic(m, 1, 2, 3, 4)}, false);
}

std::string Fixed3(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  return buf;
}

// "flags seg:pnt@t" of each record from first on.
std::string Records(const Container<EventPick>& picks, std::int32_t first = 0) {
  std::string out;
  char buf[96];
  for (std::int32_t i = first; i < picks.GetCount(); ++i) {
    const GeomPick* g = picks[i]->GetGeomPick();
    if (g == nullptr) return out + "no record ";
    const double t = g->GetParam();
    std::snprintf(buf, sizeof buf, "%x %d:%d@%s ", static_cast<unsigned>(picks[i]->flags),
                  g->GetEdgeIndex(), g->GetEdgePointIndex(),
                  t == DBL_MAX ? "max" : Fixed3(t).c_str());
    out += buf;
  }
  return out;
}

TEST(CurvePick, ControlPointsAndSegmentsInTheTopView) {
  auto m = FlatModel();
  auto c = FlatCurve(*m);
  Container<EventPick> picks;
  picks.Append(new EventPick);  // an earlier hit stays first
  std::uint32_t both = kPickCurPoint | kPickCurEdge;

  // At the joint: the point (as the cubic's first) and both segments.
  TopView joint(4.02, 0.01);
  const Interval got = c->Pick(picks, joint.event, &both, 7, 0.1);
  EXPECT_EQ(got.first, 1);
  EXPECT_EQ(got.count, 3);
  EXPECT_EQ(Records(picks, 1), "20000 1:0@max 1000 0:-1@1.000 1000 1:-1@0.003 ");
  const GeomPick* point = picks[1]->GetGeomPick();
  EXPECT_EQ(point->GetElementIndex(), 7);
  EXPECT_TRUE(point->IsCurPick());
  EXPECT_EQ(picks[1]->pos, (V3{4, 0, 0}));
  EXPECT_NEAR(picks[1]->scrDist, std::hypot(0.02, 0.01), 1e-12);

  // Beside the line: its parameter; the kinds word decides what is tested.
  Container<EventPick> near;
  TopView side(2, 0.05);
  std::uint32_t curves = kPickCurve;
  EXPECT_EQ(c->Pick(near, side.event, &curves, 0, 0.1).count, 1);
  EXPECT_EQ(Records(near), "1000 0:-1@0.500 ");
  std::uint32_t points = kPickCurPoint;
  EXPECT_EQ(c->Pick(near, side.event, &points, 0, 0.1).count, 0);
  std::uint32_t none = 0;
  EXPECT_EQ(c->Pick(near, joint.event, &none, 0, 0.1).count, 0);

  // Outside the radius nothing.
  Container<EventPick> far;
  TopView away(2, 0.5);
  const Interval empty = c->Pick(far, away.event, &both, 0, 0.1);
  EXPECT_EQ(empty.first, 0);
  EXPECT_EQ(empty.count, 0);
  // A point exactly at the radius is taken, and so is the line there: the
  // box test lets through what lies at the radius.
  TopView edge(4, 0.25);
  EXPECT_EQ(c->Pick(far, edge.event, &points, 0, 0.25).count, 1);
  Container<EventPick> atRadius;
  TopView beside(2, 0.25);
  EXPECT_EQ(c->Pick(atRadius, beside.event, &curves, 0, 0.25).count, 1);
  EXPECT_EQ(c->Pick(atRadius, beside.event, &curves, 0, 0.2499).count, 0);
}

// A view of the plane y = 0 from above (X along x, Y = X x Z along z), of
// the given type, with the eye and the pick ray.
struct SpaceView {
  RecordingVpt vpt;
  FakeEvent event;
  SpaceView(int type, V3 eye, BRay3<double> ray, Vec2<double> cursor) {
    vpt.viewType = type;
    vpt.viewPlane = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
    event.viewport = &vpt;
    event.viewType = type;
    event.eye = eye;
    event.ray = ray;
    event.planePos = cursor;
  }
};

TEST(CurvePick, ThePerspectiveViewScalesTheRadiusByDepth) {
  // A line twice as deep as the view plane y = 0, seen from the eye at y 10.
  auto m = Model({{0, -10, 0}, {4, -10, 0}});
  auto c = Curve(*m, {Line(*m, 0, 1)}, false);
  // The ray through the cursor starts on the view plane, 0.15 off the
  // line's image; at the line's depth it passes 0.3 off the line.
  SpaceView view(6, {2, 10, 0}, {{2, 0, 0.15}, Unit(V3{0, -10, 0.15})}, {2, 0.15});
  const FakeEvent& ev = view.event;
  Container<EventPick> picks;
  std::uint32_t curves = kPickCurEdge;
  // Twice the radius at twice the depth reaches the line.
  ASSERT_EQ(c->Pick(picks, ev, &curves, 0, 0.2).count, 1);
  EXPECT_EQ(Records(picks), "1000 0:-1@0.500 ");
  EXPECT_EQ(c->Pick(picks, ev, &curves, 0, 0.14).count, 0);
}

// The same joint and the same miss in the top, perspective and other views:
// the plane y = 0 is each view's plane, the eye 10 above the cursor.
TEST(CurvePick, JointAndMissInTheTopPerspectiveAndOtherViews) {
  auto m = FlatModel();
  auto c = FlatCurve(*m);
  for (int type : {1, 6, 7}) {
    SCOPED_TRACE(type);
    auto view = [type](double x, double z) {
      return std::make_unique<SpaceView>(type, V3{x, 10, z}, BRay3<double>{{x, 0, z}, {0, -1, 0}},
                                         Vec2<double>{x, z});
    };
    Container<EventPick> picks;
    picks.Append(new EventPick);
    std::uint32_t both = kPickCurPoint | kPickCurEdge;
    // In (x, z) the cubic is (4 + 3t, 6t - 6t^2): nearest to (4.02, 0.01)
    // where 3(3t - 0.02) + (6 - 12t)(6t - 6t^2 - 0.01) = 0, t = 0.00267669338.
    auto joint = view(4.02, 0.01);
    const Interval got = c->Pick(picks, joint->event, &both, 7, 0.1);
    EXPECT_EQ(got.first, 1);
    EXPECT_EQ(got.count, 3);
    EXPECT_EQ(Records(picks, 1), "20000 1:0@max 1000 0:-1@1.000 1000 1:-1@0.003 ");
    ASSERT_EQ(picks.GetCount(), 4);
    EXPECT_EQ(picks[1]->GetGeomPick()->GetElementIndex(), 7);
    EXPECT_EQ(picks[1]->pos, (V3{4, 0, 0}));
    EXPECT_NEAR(picks[3]->GetGeomPick()->GetParam(), 0.00267669338, 1e-6);

    // Half a unit beside the line: nothing, and the run starts at the end.
    auto away = view(2, 0.5);
    const Interval none = c->Pick(picks, away->event, &both, 7, 0.1);
    EXPECT_EQ(none.first, 4);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(picks.GetCount(), 4);
  }
}

// In view 7 the ray may start at the eye; the radius then stays as given.
TEST(CurvePick, ARayFromTheEyeKeepsTheRadius) {
  auto m = Model({{0, 0, 0}, {4, 0, 0}});
  auto c = Curve(*m, {Line(*m, 0, 1)}, false);
  // Eye and ray origin at the line's middle, the segment box's centre.
  SpaceView view(7, {2, 0, 0}, {{2, 0, 0}, {0, -1, 0}}, {2, 0.05});
  const FakeEvent& ev = view.event;
  Container<EventPick> picks;
  std::uint32_t curves = kPickCurEdge;
  ASSERT_EQ(c->Pick(picks, ev, &curves, 0, 0.1).count, 1);
  EXPECT_EQ(Records(picks), "1000 0:-1@0.500 ");
  EXPECT_TRUE(std::isfinite(picks[0]->scrDist));
  EXPECT_TRUE(std::isfinite(picks[0]->pos.x));
}

TEST(CurvePick, EmptyCurveAndNewRecords) {
  auto m = FlatModel();
  NurbsCurve empty(m.get());
  TopView at(0, 0);
  Container<EventPick> picks;
  std::uint32_t both = kPickCurPoint | kPickCurEdge;
  EXPECT_EQ(empty.Pick(picks, at.event, &both, 0, 1).count, 0);

  auto c = FlatCurve(*m);
  std::unique_ptr<GeomPick> p(c->NewPick(3));
  EXPECT_EQ(p->GetElementIndex(), 3);
  EXPECT_EQ(p->GetEdgeIndex(), -1);
  EXPECT_EQ(p->GetEdgePointIndex(), -1);
  EXPECT_EQ(p->GetParam(), DBL_MAX);
  std::unique_ptr<GeomPick> e(c->NewEdgePick(EdgTopo{5, 0, 1}));
  EXPECT_EQ(e->GetElementIndex(), 5);
  EXPECT_EQ(e->GetEdgeIndex(), 1);
  EXPECT_EQ(e->GetEdgePointIndex(), -1);
  EXPECT_EQ(e->GetParam(), DBL_MAX);
  std::unique_ptr<Seg3<double>> seg(c->NewPickedEdgeSeg(*e));
  ASSERT_NE(seg, nullptr);
  EXPECT_TRUE(seg->IsSame(*c->segments[1]));
}

TEST(CurvePick, FourThreadsGiveTheRecordsOfOne) {
  auto m = FlatModel();
  std::vector<std::unique_ptr<NurbsCurve>> curves;
  for (int i = 0; i < 4; ++i) {
    // Each its own copy: range trees are built on first use.
    curves.push_back(FlatCurve(*m));
    Frame shift;
    shift.origin = {0, 0, 0.02 * i};
    curves.back()->Transform(shift);
  }
  auto pickAll = [&](int i, std::string& out) {
    TopView view(5.5, 1.45);
    Container<EventPick> picks;
    std::uint32_t both = kPickCurPoint | kPickCurEdge;
    curves[i]->Pick(picks, view.event, &both, i, 0.2);
    out = Records(picks);
  };
  std::vector<std::string> alone(4), threaded(4);
  for (int i = 0; i < 4; ++i) pickAll(i, alone[i]);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(pickAll, i, std::ref(threaded[i]));
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(threaded, alone);
  EXPECT_NE(alone[0].find("1000 1:-1@"), std::string::npos) << alone[0];
}

}  // namespace
