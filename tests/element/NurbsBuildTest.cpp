#include <gtest/gtest.h>

#include <memory>

#include "element/CurveFixture.h"
#include "element/Elements.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/QuadFixture.h"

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
