// The clone sets of the drag, move and rotate tools: the model plus count
// copies of the selected items, copy i mapped by i times the transform.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "element/NurbsCurve.h"
#include "element/Quad.h"
#include "element/QuadFixture.h"
#include "ops/ModelFixtures.h"
#include "support/TransformFixtures.h"
#include "tools/ModifyNurbs.h"
#include "tools/RotNurbs.h"

namespace {

using xformfix::ExpectNear;
using xformfix::ListCell;

using curvefix::PosOf;
using curvefix::V3;
using Frame = CSys<double>;

// The squares 0-1-2-3 (element 0, material "wood") and 1-4-5-2 (element 1),
// a free point 6 with a UV entry, and the line 7-8 (element 2, attribute 5).
std::unique_ptr<Nurbs> Source() {
  // The fixture supplies the points of the squares. Elements are then appended in a fixed order,
  // because the cases below address them by index 0, 1 and 2.
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 1, 4, 5, 2).release());
  m->elements[0]->matI = 0;
  m->materialNames.Append(new DynamicString<char>("wood"));
  const std::int32_t free = opsfix::AddPoint(*m, V3{9, 9, 9});
  m->uvMapNames.Append(new DynamicString<char>("uv"));
  // Only this point has a UV entry, so its copies can show that free copies drop it.
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  m->points.points[free].firstUv = 0;
  m->points.points[free].uvCount = 1;
  const std::int32_t a = opsfix::AddPoint(*m, V3{0, 8, 0});
  const std::int32_t b = opsfix::AddPoint(*m, V3{4, 8, 0});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, a, b)}, false).release());
  m->elements[2]->attr = 5;
  // Built once all elements are in, so the source has incidence and the zero counts expected of
  // the results mean something.
  m->BuildPointTopology();
  return m;
}

// Axes of length 2: the world move (2, 0, 4) is (1, 0, 2) in the model.
const Frame kObject({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {10, 10, 10});
const V3 kWorldMove{2, 0, 4};
// Halving is exact in binary floating point, so the translated positions can be compared with
// EXPECT_EQ instead of a tolerance.
const V3 kLocalMove{1, 0, 2};

// Where the references of element e of m lie.
std::vector<V3> RefPositions(const Nurbs& m, std::int32_t e) {
  std::vector<V3> out;
  // Besides collecting positions in visiting order, this checks that each reference has an index
  // and agrees with the model's point there. Copies that kept the source's indices would fail
  // here.
  ForEachPointRefOnce(*m.elements[e], [&](PRef<double>& r) {
    EXPECT_GE(r.index, 0);
    EXPECT_EQ(r.Pos(), PosOf(m, r.index));
    out.push_back(r.Pos());
  });
  return out;
}

// Each case runs on a fresh source. Two cursors, e for elements and p for free points, then walk
// the result copy by copy in the order the clones are expected to be appended.
TEST(TransformClones, CopyIStandsAtITimesTheMove) {
  struct Case {
    const char* what;
    // The type of the cell chooses what is copied, and an empty list of points, elements or edges
    // stands for the whole model.
    std::unique_ptr<Cell> cell;
    // Per copy: the source elements copied (whole), the source edges copied
    // as curves, the source points copied free.
    std::vector<std::int32_t> elements;
    std::vector<EdgTopo> edges;
    std::vector<std::int32_t> points;
  };
  std::vector<Case> cases;
  // Deliberately not ascending: copies follow the order of the list, so point 9 comes from 6 and
  // point 10 from 1. Three copies give 9 + 3 * 2 = 15 points.
  cases.push_back({"listed points", ListCell<DArPntICell, std::int32_t>({6, 1}), {}, {}, {6, 1}});
  cases.push_back({"no points: all",
                   ListCell<DArPntICell, std::int32_t>({}),
                   {},
                   {},
                   {0, 1, 2, 3, 4, 5, 6, 7, 8}});
  cases.push_back({"listed elements", ListCell<DArElemICell, std::int32_t>({1}), {1}, {}, {}});
  cases.push_back(
      {"no elements: all", ListCell<DArElemICell, std::int32_t>({}), {0, 1, 2}, {}, {}});
  // One edge comes from a quad and one from a curve, so both branches of the attribute rule below
  // can be reached. Each copy adds two curves, giving 3 + 3 * 2 = 9 elements.
  cases.push_back({"edges of a face and of a curve",
                   ListCell<DArEtpCell, EdgTopo>({{1, 0, 0}, {2, 0, 0}}),
                   {},
                   {{1, 0, 0}, {2, 0, 0}},
                   {}});
  cases.push_back(
      {"no edges: whole elements", ListCell<DArEtpCell, EdgTopo>({}), {0, 1, 2}, {}, {}});
  cases.push_back({"edge parameters copy nothing",
                   ListCell<DArEtpTDCell, EdgTopoT<double>>({{0, 0, 0, 0.5}}),
                   {},
                   {},
                   {}});
  const std::int32_t count = 3;
  for (const Case& c : cases) {
    auto src = Source();
    // The builder hands over an owning raw pointer, or null when it builds nothing, hence the
    // check before the first use.
    std::unique_ptr<Nurbs> r(
        ModifyNurbs::BuildTranslatedClones(*src, c.cell.get(), kObject, count, kWorldMove));
    ASSERT_NE(r, nullptr) << c.what;
    // The source comes first, unchanged and without incidence.
    EXPECT_EQ(r->points.topo.GetCount(), 0) << c.what;
    for (std::int32_t p = 0; p < src->points.GetCount(); ++p) {
      EXPECT_EQ(PosOf(*r, p), PosOf(*src, p)) << c.what;
      EXPECT_EQ(r->points.points[p].topoCount, 0) << c.what;
    }
    // Free points are left out of this sum since they add no element; the point cases must still
    // end with 3 elements.
    const std::int32_t perCopy = static_cast<std::int32_t>(c.elements.size() + c.edges.size());
    ASSERT_EQ(r->elements.GetCount(), 3 + count * perCopy) << c.what;
    std::int32_t e = 3;
    std::int32_t p = src->points.GetCount();
    // Counting starts at 1 because a multiple of 0 would be the source itself. Copy 3 is shifted
    // by (3, 0, 6) in model coordinates.
    for (std::int32_t i = 1; i <= count; ++i) {
      const V3 shift = kLocalMove * static_cast<double>(i);
      for (std::int32_t s : c.elements) {
        const Element& copy = *r->elements[e];
        EXPECT_EQ(copy.GetTypeId(), src->elements[s]->GetTypeId()) << c.what;
        EXPECT_EQ(copy.matI, src->elements[s]->matI) << c.what;
        // The copy must point back to the model that now holds it, not to the source.
        EXPECT_EQ(copy.nurbs, r.get()) << c.what;
        const std::vector<V3> from = RefPositions(*src, s), to = RefPositions(*r, e);
        ASSERT_EQ(to.size(), from.size()) << c.what;
        // References are paired by visiting order, so a copy with its corners in another order
        // fails too.
        for (std::size_t k = 0; k < from.size(); ++k) EXPECT_EQ(to[k], from[k] + shift) << c.what;
        ++e;
      }
      for (const EdgTopo& edge : c.edges) {
        ASSERT_EQ(r->elements[e]->GetTypeId(), kTypeNurbsCurve) << c.what;
        const std::int32_t attr = src->elements[edge.elemI]->attr;
        // A negative attribute is raised by 1102 and any other is kept, so the curve's edge still
        // has 5.
        EXPECT_EQ(r->elements[e]->attr, attr < 0 ? attr + 1102 : attr) << c.what;
        const Seg3<double>& seg = *src->elements[edge.elemI]->GetEdgeSeg(edge);
        const std::vector<V3> to = RefPositions(*r, e);
        ASSERT_EQ(static_cast<int>(to.size()), seg.GetPointCount()) << c.what;
        V3 start{0, 0, 0};
        seg.PointAt(start, 0);
        EXPECT_EQ(to[0], start + shift) << c.what;
        ++e;
      }
      // p is not reset between copies, so the points of copy i must directly follow those of copy
      // i - 1.
      for (std::int32_t s : c.points) {
        const Pnt<double>& q = r->points.points[p++];
        EXPECT_EQ((V3{q.x, q.y, q.z}), PosOf(*src, s) + shift) << c.what;
        EXPECT_EQ(q.state, 2) << c.what;
        EXPECT_EQ(q.origin, -1) << c.what;
        EXPECT_EQ(q.uvCount, 0) << c.what;
        EXPECT_EQ(q.firstUv, -1) << c.what;
        EXPECT_EQ(q.topoCount, 0) << c.what;
      }
    }
    // p moves only for free points. Copied elements and edges bring points of their own, which it
    // does not count, so the total is checked just for the point cases.
    if (!c.points.empty()) {
      EXPECT_EQ(r->points.GetCount(), p) << c.what;
    }
    // Copies share the source's material list: an equal matI is enough, and "wood" is not added
    // again.
    EXPECT_EQ(r->materialNames.GetCount(), 1) << c.what;
    EXPECT_TRUE(r->CheckTopology()) << c.what;
  }
}

// No move yet gives no clone set, and neither does a set that would pass
// the model's 32-bit counts; a selection that copies nothing gives the
// source alone, however large the count.
TEST(TransformClones, NothingIsBuiltForAZeroMoveOrCountsPastTheModel) {
  auto src = Source();
  auto points = ListCell<DArPntICell, std::int32_t>({1});
  EXPECT_EQ(ModifyNurbs::BuildTranslatedClones(*src, points.get(), kObject, 1, {0, 0, 0}), nullptr);
  auto elements = ListCell<DArElemICell, std::int32_t>({0});
  // Points would reach 9 + INT32_MAX and elements 3 + INT32_MAX, so both kinds of list are
  // refused.
  for (const Cell* cell : {points.get(), elements.get()})
    EXPECT_EQ(ModifyNurbs::BuildTranslatedClones(*src, cell, kObject, INT32_MAX, kWorldMove),
              nullptr);
  // A plain Cell is none of the selection lists, so each copy adds nothing and even this count
  // cannot overflow.
  Cell other;
  std::unique_ptr<Nurbs> plain(
      ModifyNurbs::BuildTranslatedClones(*src, &other, kObject, INT32_MAX, kWorldMove));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->elements.GetCount(), 3);
  EXPECT_EQ(plain->points.GetCount(), 9);
}

// Rotated copies: copy v turned by v times the angle about the pivot; an
// angle of exactly 0 builds none.
TEST(TransformClones, RotatedCopiesStandAtMultiplesOfTheAngle) {
  auto src = Source();
  auto points = ListCell<DArPntICell, std::int32_t>({4});  // (8, 0, 0)
  // A1 is +x and A2 is +y, so a positive angle turns counter-clockwise seen from +z.
  const Frame pivot({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  const double angle = std::numbers::pi / 2;
  std::unique_ptr<Nurbs> r(
      RotNurbs::BuildRotatedClones(*src, points.get(), Frame(), pivot, angle, 3));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->points.GetCount(), 12);
  // Quarter turns of (8, 0, 0) by 90, 180 and 270 degrees; v is zero-based, so point 9 + v has
  // turned v + 1 times.
  const V3 want[] = {{0, 8, 0}, {-8, 0, 0}, {0, -8, 0}};
  for (int v = 0; v < 3; ++v) {
    // The sine and cosine of a rounded pi are not exact, so these checks need a tolerance, unlike
    // the translated ones.
    ExpectNear(PosOf(*r, 9 + v), want[v], 1e-12, "rotated copy");
    EXPECT_EQ(r->points.points[9 + v].state, 2);
  }
  EXPECT_EQ(RotNurbs::BuildRotatedClones(*src, points.get(), Frame(), pivot, 0.0, 3), nullptr);
  auto faces = ListCell<DArElemICell, std::int32_t>({0});
  std::unique_ptr<Nurbs> f(
      RotNurbs::BuildRotatedClones(*src, faces.get(), Frame(), pivot, angle, 1));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->elements.GetCount(), 4);
  // Index 3 is the first element after the source's three. Its corner 2 comes from point 2 of the
  // first square.
  const std::vector<V3> corners = RefPositions(*f, 3);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_NEAR(corners[2].x, -4, 1e-12);  // (4, 4) turned
  EXPECT_NEAR(corners[2].y, 4, 1e-12);
}

}  // namespace
