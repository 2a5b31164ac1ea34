// A straight-edged curve-bounded face handed back as a triangle or a quad.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/CurveFixture.h"
#include "element/Quad.h"
#include "element/Triangle.h"

namespace {

using curvefix::V3;

// Five points of a pentagon in the xy plane, and a closed loop of lines
// through the listed ones.
std::unique_ptr<Nurbs> Pentagon() {
  return curvefix::Model({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}});
}

NurbsCurve* LineLoop(Nurbs& m, const std::vector<std::int32_t>& ids) {
  Container<Seg3<double>> segs;
  for (std::size_t i = 0; i < ids.size(); ++i)
    segs.Append(curvefix::Line(m, ids[i], ids[(i + 1) % ids.size()]));
  return new NurbsCurve(&m, segs, true);
}

std::unique_ptr<CurSurface> Face(Nurbs& m, const std::vector<std::int32_t>& ids) {
  auto f = std::make_unique<CurSurface>(&m, 11, LineLoop(m, ids), 1);
  f->matI = 2;
  f->attr = 5;
  f->srcI = 3;
  return f;
}

std::vector<std::int32_t> Corners(const Element& e) {
  std::vector<std::int32_t> out;
  PntTopo at;
  do {
    out.push_back(e.GetPointIndex(at));
  } while (e.NextPoint(at));
  return out;
}

TEST(FSurToLinear, StraightFacesOfThreeOrFourEdgesBecomeTrianglesAndQuads) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> ids;
    std::int32_t type;
  };
  const Case cases[] = {
      {"three lines", {0, 1, 3}, kTypeTriangle},
      {"four lines", {0, 1, 2, 4}, kTypeQuad},
      {"five lines", {0, 1, 2, 3, 4}, -1},
  };
  for (const Case& c : cases) {
    auto m = Pentagon();
    auto face = Face(*m, c.ids);
    std::unique_ptr<Element> out(FSur::ToLinearSurface(*face));
    if (c.type < 0) {
      EXPECT_EQ(out, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(out->GetTypeId(), c.type) << c.what;
    EXPECT_EQ(Corners(*out), c.ids) << c.what;
    EXPECT_EQ(out->nurbs, m.get()) << c.what;
    EXPECT_EQ(out->matI, 2) << c.what;
    EXPECT_EQ(out->attr, 5) << c.what;
    EXPECT_EQ(out->id, 11) << c.what;
    EXPECT_EQ(out->srcI, 3) << c.what;
  }
}

TEST(FSurToLinear, CurvedEdgesAndHolesGiveNothing) {
  auto m = csurfix::FaceModel();
  CurSurface curved(m.get(), 1, csurfix::Island(*m), 1);
  EXPECT_EQ(FSur::ToLinearSurface(curved), nullptr);

  auto p = Pentagon();
  auto holed = Face(*p, {0, 1, 2, 4});
  for (V3 q : {V3{1, 1, 0}, V3{2, 1, 0}, V3{2, 2, 0}})
    p->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  holed->loops.Append(LineLoop(*p, {5, 7, 6}));
  EXPECT_EQ(FSur::ToLinearSurface(*holed), nullptr);
}

}  // namespace
