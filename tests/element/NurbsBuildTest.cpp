#include <gtest/gtest.h>

#include <memory>

#include "cell/GridPntTopo.h"
#include "element/CurveFixture.h"
#include "element/Elements.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/QuadFixture.h"
#include "element/Surface.h"

namespace {

using curvefix::V3;

TEST(AddSurfaces, MovesNonNullSurfacesAndDeletesTheContainer) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  const std::int32_t firstId = m->elements[0]->id;
  auto* made = new Container<Element>;
  Element* a = quadfix::MakeQuad(*m, 3, 2, 1, 0).release();
  Element* b = quadfix::MakeQuad(*m, 0, 1, 2, 3).release();
  made->Append(a);
  made->Append(nullptr);
  made->Append(b);
  // The container goes with the call: the sanitizer sees a leak or a
  // second delete otherwise.
  m->AddSurfaces(made, "slab", 4);
  ASSERT_EQ(m->elements.GetCount(), 3);
  EXPECT_EQ(m->elements[1], a);
  EXPECT_EQ(m->elements[2], b);
  const std::int32_t name = m->ElementNameIndex("slab", 4);
  EXPECT_EQ(a->id, name);
  EXPECT_EQ(b->id, name);
  EXPECT_EQ(m->elements[0]->id, firstId);
  m->AddSurfaces(nullptr, nullptr, 1);
  EXPECT_EQ(m->elements.GetCount(), 3);
}

TEST(RenumberNewPoints, CompactsTemporariesInFirstAppearance) {
  // An open curve of two lines whose three control points are the
  // temporaries 7, 3, 7 (the shared one met once per segment), then a
  // model point left alone.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Container<Element> list;
  list.Append(
      curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2)}, false).release());
  list.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2, 3)}, false).release());
  auto* c = static_cast<NurbsCurve*>(list[0]);
  const std::int32_t olds[2][2] = {{7, 3}, {3, 7}};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 2; ++k) {
      c->segments[s]->GetPointRef(k)->kind = 3;
      c->segments[s]->GetPointRef(k)->index = olds[s][k];
    }
  auto* d = static_cast<NurbsCurve*>(list[1]);
  d->segments[0]->GetPointRef(0)->kind = 3;
  d->segments[0]->GetPointRef(0)->index = 9;
  EXPECT_EQ(Elements::RenumberNewPoints(list, 0, 4), 3);
  EXPECT_EQ(c->segments[0]->GetPointRef(0)->index, 0);
  EXPECT_EQ(c->segments[0]->GetPointRef(1)->index, 1);
  EXPECT_EQ(c->segments[1]->GetPointRef(0)->index, 1);
  EXPECT_EQ(c->segments[1]->GetPointRef(1)->index, 0);
  EXPECT_EQ(d->segments[0]->GetPointRef(0)->index, 2);
  EXPECT_EQ(d->segments[0]->GetPointRef(1)->index, 3);
  // From element 1 only: its temporary 2 becomes 0.
  EXPECT_EQ(Elements::RenumberNewPoints(list, 1, 0), 1);
  EXPECT_EQ(d->segments[0]->GetPointRef(0)->index, 0);
  EXPECT_EQ(c->segments[0]->GetPointRef(1)->index, 1);
}

}  // namespace

namespace {

// The surfaces move in order behind what the target holds, nulls are passed
// over, and the source is left empty with nothing deleted twice.
TEST(MoveSurfacesInto, MovesInOrderAndEmptiesTheSource) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Container<Element> target;
  target.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  Container<Surface> from;
  Surface* a = quadfix::MakeQuad(*m, 3, 2, 1, 0).release();
  Surface* b = quadfix::MakeQuad(*m, 0, 1, 2, 3).release();
  from.Append(a);
  from.Append(nullptr);
  from.Append(b);
  Nurbs::MoveSurfacesInto(target, from);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target[1], a);
  EXPECT_EQ(target[2], b);
  EXPECT_EQ(from.GetCount(), 0);
  Nurbs::MoveSurfacesInto(target, from);
  EXPECT_EQ(target.GetCount(), 3);
}

// Five corners in order, copied with their numbers; the turning sign read
// in the island's own plane frame, which follows the corners, so that
// either order of one outline reads alike; five points on a line have no
// sign.
TEST(FromFivePoints, OneLoopWithItsTurnSign) {
  Nurbs m;
  const Vec3<double> ccw[5] = {{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}};
  std::int32_t winding[2] = {-1, -1};
  for (bool reversed : {false, true}) {
    PntPos<double> p[5];
    for (int i = 0; i < 5; ++i) {
      p[i].SetPos(ccw[reversed ? 4 - i : i]);
      p[i].kind = 3;
      p[i].index = 10 + i;
    }
    const PntPos<double>* corners[5] = {&p[0], &p[1], &p[2], &p[3], &p[4]};
    std::unique_ptr<PolygonIsland> island(PolygonIsland::FromFivePoints(&m, corners));
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->nurbs, &m);
    EXPECT_EQ(island->matI, -1);
    ASSERT_EQ(island->PointCount(), 5);
    std::vector<Vec3<double>> pts;
    GridPntTopo at;
    do {
      if (const PRef<double>* r = island->GetPointRef(at)) {
        EXPECT_EQ(r->index, 10 + static_cast<std::int32_t>(pts.size()));
        EXPECT_EQ(r->kind, 3);
        pts.push_back(r->Pos());
      }
    } while (island->NextPoint(at));
    ASSERT_EQ(pts.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i], ccw[reversed ? 4 - i : i]);
    winding[reversed ? 1 : 0] = island->GetWinding();
    EXPECT_EQ(island->box.min.z, 1);
    EXPECT_EQ(island->box.max.x, 2);
  }
  EXPECT_NE(winding[0], -1);
  EXPECT_EQ(winding[0], winding[1]);
  PntPos<double> q[5];
  for (int i = 0; i < 5; ++i) q[i].SetPos({static_cast<double>(i), 0, 0});
  const PntPos<double>* line[5] = {&q[0], &q[1], &q[2], &q[3], &q[4]};
  std::unique_ptr<PolygonIsland> flat(PolygonIsland::FromFivePoints(&m, line));
  EXPECT_EQ(flat->GetWinding(), -1);
}

}  // namespace
