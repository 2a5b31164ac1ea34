// Removing a selection from a model: elements, edges and points, with the
// complete model the clipboard writes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "element/TriangleFixture.h"
#include "model/CloneWrapNurbs.h"
#include "model/NurbsCache.h"
#include "scene/DeleteNurbs.h"

namespace {

using curvefix::V3;

// Over the ten points: lines 0-1, 1-2 and 2-3, triangle 3-4-5, quad 5-6-7-8,
// numbered as a loaded model.
std::unique_ptr<Nurbs> Five() {
  auto m = curvefix::TenPoints();
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 1, 2)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2, 3)}, false).release());
  m->elements.Append(trifix::Tri(*m, 3, 4, 5).release());
  m->elements.Append(quadfix::MakeQuad(*m, 5, 6, 7, 8).release());
  NurbsCache::NumberAsLoaded(*m);
  return m;
}

// Lines 0-1, 1-2, 2-3 as one open curve.
std::unique_ptr<Nurbs> ThreeLines() {
  auto m = curvefix::TenPoints();
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2),
                                          curvefix::Line(*m, 2, 3)},
                                     false)
                         .release());
  NurbsCache::NumberAsLoaded(*m);
  return m;
}

template <class C, class T>
Cell* Selection(std::initializer_list<T> items) {
  auto* c = new C;
  for (const T& t : items) c->array.Add(t);
  return c;
}

// The complete model after deleting the selection (taken over).
std::unique_ptr<Nurbs> Delete(Nurbs& source, Cell* selection) {
  DeleteNurbs<double> op(source, selection);
  op.Rebuild();
  return std::unique_ptr<Nurbs>(CloneWrapNurbs(op));
}

// Per element: its type and the positions of its distinct corners in walk
// order.
struct Shape {
  std::int32_t type;
  std::vector<V3> corners;
  bool operator==(const Shape&) const = default;
};
std::vector<Shape> Shapes(const Nurbs& m) {
  std::vector<Shape> out;
  for (Element* e : m.elements) {
    Shape s{e->GetTypeId(), {}};
    ForEachPointRefOnce(*e, [&](PRef<double>& r) {
      ASSERT_TRUE(r.index >= 0 && r.index < m.points.GetCount());
      const V3 p = curvefix::PosOf(m, r.index);
      if (s.corners.empty() || !(s.corners.back() == p)) s.corners.push_back(p);
    });
    if (s.corners.size() > 2 && s.corners.front() == s.corners.back()) s.corners.pop_back();
    out.push_back(s);
  }
  return out;
}

Shape Line(const Nurbs& m, std::int32_t a, std::int32_t b) {
  return {kTypeNurbsCurve, {curvefix::PosOf(m, a), curvefix::PosOf(m, b)}};
}

TEST(DeleteNurbs, ElementsGoAndTheOthersStayInOrder) {
  auto src = Five();
  auto out = Delete(*src, Selection<DArElemICell, std::int32_t>({1, 3, 17, -2}));
  const std::vector<Shape> expected = {
      Line(*src, 0, 1),
      Line(*src, 2, 3),
      {kTypeQuad, {curvefix::PosOf(*src, 5), curvefix::PosOf(*src, 6), curvefix::PosOf(*src, 7),
                   curvefix::PosOf(*src, 8)}}};
  EXPECT_EQ(Shapes(*out), expected);
  // Points 4 (only the triangle's) goes with it; 9 belonged to no element
  // and stays.
  EXPECT_EQ(out->points.GetCount(), 9);
  EXPECT_EQ(src->elements.GetCount(), 5);  // the source is untouched
}

TEST(DeleteNurbs, AnEmptySelectionOfAnyKindRemovesEveryElement) {
  auto src = Five();
  for (Cell* sel : {Selection<DArElemICell, std::int32_t>({}), Selection<DArEtpCell, EdgTopo>({}),
                    Selection<DArPntICell, std::int32_t>({})}) {
    const std::uint64_t id = sel->ClassId();
    auto out = Delete(*src, sel);
    EXPECT_EQ(out->elements.GetCount(), 0) << id;
    // The points of an empty point selection go too; otherwise only the
    // loose point 9 stays beside nothing.
    EXPECT_EQ(out->points.GetCount(), id == DArPntICell::kClassId ? 0 : 1) << id;
  }
  // A cell of no selection kind, or none, removes nothing.
  EXPECT_EQ(Delete(*src, nullptr)->elements.GetCount(), 5);
  EXPECT_EQ(Delete(*src, new DArElemICell)->elements.GetCount(), 0);
}

TEST(DeleteNurbs, EdgesSplitCurvesAndTakeWholeSurfaces) {
  auto three = ThreeLines();
  struct Case {
    const char* what;
    std::vector<EdgTopo> edges;
    std::vector<Shape> expected;
  };
  const Case cases[] = {
      {"middle edge", {{0, 0, 1}}, {Line(*three, 0, 1), Line(*three, 2, 3)}},
      {"the same edge twice", {{0, 0, 1}, {0, 0, 1}}, {Line(*three, 0, 1), Line(*three, 2, 3)}},
      {"first edge; bad records skipped",
       {{0, 0, 0}, {0, 0, 7}, {0, 3, 0}, {4, 0, 0}},
       {{kTypeNurbsCurve,
         {curvefix::PosOf(*three, 1), curvefix::PosOf(*three, 2), curvefix::PosOf(*three, 3)}}}},
  };
  for (const Case& c : cases) {
    auto* sel = new DArEtpCell;
    for (const EdgTopo& e : c.edges) sel->array.Add(e);
    auto out = Delete(*three, sel);
    EXPECT_EQ(Shapes(*out), c.expected) << c.what;
  }
  // One edge of the triangle takes it whole; the curves stay.
  auto five = Five();
  auto out = Delete(*five, Selection<DArEtpCell, EdgTopo>({{3, 0, 1}}));
  ASSERT_EQ(out->elements.GetCount(), 4);
  for (const Shape& s : Shapes(*out)) EXPECT_NE(s.type, kTypeTriangle);
}

TEST(DeleteNurbs, PointsRebuildCurvesWithoutThemAndTakeSurfaces) {
  // An inner control point of the cubic of the open chain.
  auto chain = curvefix::TenPoints();
  chain->elements.Append(curvefix::OpenChain(*chain).release());
  NurbsCache::NumberAsLoaded(*chain);
  auto out = Delete(*chain, Selection<DArPntICell, std::int32_t>({2}));
  ASSERT_EQ(out->elements.GetCount(), 1);
  const Shape s = Shapes(*out)[0];
  EXPECT_EQ(s.type, kTypeNurbsCurve);
  for (const V3& p : s.corners) EXPECT_FALSE(p == curvefix::PosOf(*chain, 2));
  EXPECT_EQ(s.corners.front(), curvefix::PosOf(*chain, 0));
  EXPECT_EQ(s.corners.back(), curvefix::PosOf(*chain, 5));
  // Point 2 is not kept as a loose point either.
  for (std::int32_t i = 0; i < out->points.GetCount(); ++i)
    EXPECT_FALSE(curvefix::PosOf(*out, i) == curvefix::PosOf(*chain, 2)) << i;

  // A corner of the quad removes the quad; the triangle, which shares no
  // listed point, stays.
  auto five = Five();
  out = Delete(*five, Selection<DArPntICell, std::int32_t>({7, 99}));
  ASSERT_EQ(out->elements.GetCount(), 4);
  for (const Shape& sh : Shapes(*out)) EXPECT_NE(sh.type, kTypeQuad);
}

}  // namespace
