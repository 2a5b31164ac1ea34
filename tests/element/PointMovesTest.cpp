// Moved points applied to a model, and the model's world copy with its loose
// points.
#include <gtest/gtest.h>

#include <memory>

#include "element/CurveFixture.h"
#include "element/PointMoves.h"
#include "element/TriangleFixture.h"
#include "geom/CSys.h"

namespace {

using curvefix::Line;
using curvefix::PosOf;
using curvefix::V3;

// A line 0-1, a triangle 1-2-3 and a point 4 no element uses.
std::unique_ptr<Nurbs> LineAndTriangle() {
  // Points 0 to 3 are used by elements and point 4 is loose. The line becomes element 0 and the
  // triangle element 1, which the tests below rely on.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}});
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1)}, false).release());
  m->elements.Append(trifix::Tri(*m, 1, 2, 3).release());
  return m;
}

// Point 1 moves to (1, 0, 2); both elements use it.
PointMoves MovePointOne(const Nurbs& m) {
  // positions[k] is the new place of point replaces[k]. touched holds one byte per element, and
  // pointMap one entry per model point: the index of its move, or -1 if it stays. For the five
  // points here the map is -1, 0, -1, -1, -1.
  PointMoves moves;
  moves.positions.Add(V3{1, 0, 2});
  moves.replaces.Add(1);
  for (std::int32_t e = 0; e < m.elements.GetCount(); ++e) moves.touched.Add(1);
  for (std::int32_t p = 0; p < m.points.GetCount(); ++p) moves.pointMap.Add(p == 1 ? 0 : -1);
  return moves;
}

TEST(PointMoves, MovePointsAndTheReferencesOfTouchedElements) {
  auto m = LineAndTriangle();
  // Makes the bounds valid first, so that finding them invalid afterwards shows that applying the
  // moves dropped them.
  m->bounds.SetFromTwoPoints(V3{0, 0, 0}, V3{5, 5, 5});
  ASSERT_TRUE(ApplyPointMoves(MovePointOne(*m), *m));
  EXPECT_EQ(PosOf(*m, 1), (V3{1, 0, 2}));
  EXPECT_EQ(PosOf(*m, 0), (V3{0, 0, 0}));
  const auto& curve = static_cast<const NurbsCurve&>(*m->elements[0]);
  // A segment's point reference carries its own position, so moving the entry in the point table
  // is not enough; the reference must follow while its index stays 1.
  EXPECT_EQ(curve.GetSegments()[0]->GetPoint(1)->Pos(), (V3{1, 0, 2}));
  EXPECT_EQ(curve.GetSegments()[0]->GetPoint(1)->index, 1);
  EXPECT_EQ(curve.GetSegments()[0]->GetPoint(0)->Pos(), (V3{0, 0, 0}));
  // The refreshed boxes follow the moved point.
  EXPECT_EQ(m->elements[0]->box.max.z, 2.0);
  EXPECT_EQ(m->elements[1]->box.max.z, 2.0);
  EXPECT_FALSE(m->bounds.IsValid());
  EXPECT_TRUE(m->CheckTopology());
}

TEST(PointMoves, AnUntouchedElementKeepsItsReferences) {
  auto m = LineAndTriangle();
  PointMoves moves = MovePointOne(*m);
  // The triangle does use point 1, but its byte now says untouched. Its box stays at z 0 while the
  // line's reaches 2, so whoever builds the record must mark each element that uses a moved point.
  moves.touched[1] = 0;
  ASSERT_TRUE(ApplyPointMoves(moves, *m));
  EXPECT_EQ(m->elements[0]->box.max.z, 2.0);
  EXPECT_EQ(m->elements[1]->box.max.z, 0.0);
}

// A builder that lists the touched elements has only those visited: the
// cost of applying is then the moved points and their elements.
TEST(PointMoves, ListedTouchedElementsAreTheOnlyOnesVisited) {
  auto m = LineAndTriangle();
  PointMoves moves = MovePointOne(*m);
  // Both touched bytes are still 1, but the list names just the triangle, so the line keeps its
  // old box. With the list left empty, as in the tests above, the bytes alone decide.
  moves.touchedElements.Add(1);
  ASSERT_TRUE(ApplyPointMoves(moves, *m));
  EXPECT_EQ(PosOf(*m, 1), (V3{1, 0, 2}));
  EXPECT_EQ(m->elements[0]->box.max.z, 0.0);
  EXPECT_EQ(m->elements[1]->box.max.z, 2.0);
}

// Each case spoils one field of a record that otherwise fits. The limits follow from the model: 5
// points make index 5 the first one past the table, 2 elements make 2 the first bad element index,
// and a single move makes 1 the first bad map entry.
TEST(PointMoves, ARecordThatDoesNotFitChangesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(PointMoves&);
  };
  const Case cases[] = {
      {"a position without its point",
       [](PointMoves& m) {
         m.positions.Add(V3{9, 9, 9});
       }},
      {"a replaced point past the table", [](PointMoves& m) { m.replaces[0] = 5; }},
      {"a negative replaced point", [](PointMoves& m) { m.replaces[0] = -1; }},
      {"a touched byte too few", [](PointMoves& m) { m.touched.SetCount(1); }},
      {"a map entry too many", [](PointMoves& m) { m.pointMap.Add(-1); }},
      {"a map entry past the moves", [](PointMoves& m) { m.pointMap[2] = 1; }},
      {"a map entry below -1", [](PointMoves& m) { m.pointMap[2] = -2; }},
      {"a listed element that is not touched",
       [](PointMoves& m) {
         // The index 1 is in range; the case fails because the list and the touched bytes
         // contradict each other.
         m.touched[1] = 0;
         m.touchedElements.Add(1);
       }},
      {"a listed element past the elements", [](PointMoves& m) { m.touchedElements.Add(2); }},
  };
  for (const Case& c : cases) {
    auto m = LineAndTriangle();
    PointMoves moves = MovePointOne(*m);
    c.spoil(moves);
    EXPECT_FALSE(ApplyPointMoves(moves, *m)) << c.what;
    // Both the point table and the curve's own reference must keep the old position, so the whole
    // record has to be checked before the first write.
    EXPECT_EQ(PosOf(*m, 1), (V3{1, 0, 0})) << c.what;
    const auto& curve = static_cast<const NurbsCurve&>(*m->elements[0]);
    EXPECT_EQ(curve.GetSegments()[0]->GetPoint(1)->Pos(), (V3{1, 0, 0})) << c.what;
  }
  auto m = LineAndTriangle();
  // The same record unspoiled is accepted, so the refusals above come from the spoiled fields
  // alone.
  EXPECT_TRUE(ApplyPointMoves(MovePointOne(*m), *m));
}

// Turned a quarter about z and moved to (10, 20, 30).
const CSys<double> kFrame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30});

// The four points used by elements come first in the copy, and loose point 4 follows at index 4.
// Its origin gives its index in the source, and its empty topology and uv ranges (-1 with count 0)
// show that no element refers to it.
TEST(TransformedCopy, MapsElementsAndAppendsTheLoosePointsLast) {
  auto m = LineAndTriangle();
  m->materialNames.Append(new DynamicString<char>("glass"));
  m->uvMapNames.Append(new DynamicString<char>("uv"));
  std::unique_ptr<Nurbs> w(Nurbs::TransformedCopy(*m, kFrame, false));
  ASSERT_EQ(w->elements.GetCount(), 2);
  ASSERT_EQ(w->points.GetCount(), 5);
  const auto& curve = static_cast<const NurbsCurve&>(*w->elements[0]);
  // Local (1, 0, 0) -> origin + x axis.
  EXPECT_EQ(curve.GetSegments()[0]->GetPoint(1)->Pos(), (V3{10, 21, 30}));
  const Pnt<double>& loose = w->points.points[4];
  // Local (5, 5, 5) -> (10 - 5, 20 + 5, 30 + 5).
  EXPECT_EQ((V3{loose.x, loose.y, loose.z}), (V3{5, 25, 35}));
  EXPECT_EQ(loose.state, 4);
  EXPECT_EQ(loose.origin, 4);
  EXPECT_EQ(loose.firstTopo, -1);
  EXPECT_EQ(loose.topoCount, 0);
  EXPECT_EQ(loose.firstUv, -1);
  EXPECT_EQ(loose.uvCount, 0);
  ASSERT_EQ(w->materialNames.GetCount(), 1);
  EXPECT_STREQ(w->materialNames[0]->GetText(), "glass");
  ASSERT_EQ(w->uvMapNames.GetCount(), 1);
  // The source is unchanged.
  EXPECT_EQ(m->points.GetCount(), 5);
  EXPECT_EQ(PosOf(*m, 1), (V3{1, 0, 0}));

  // With true as the last argument the loose point is left out, so 4 of the 5 points remain.
  std::unique_ptr<Nurbs> bare(Nurbs::TransformedCopy(*m, kFrame, true));
  EXPECT_EQ(bare->points.GetCount(), 4);
}

TEST(TransformedCopy, AModelOfOnlyLoosePointsKeepsThemInOrder) {
  auto m = curvefix::Model({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  m->materialNames.Append(new DynamicString<char>("stone"));
  std::unique_ptr<Nurbs> w(Nurbs::TransformedCopy(*m, kFrame, false));
  ASSERT_EQ(w->points.GetCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(w->points.points[i].origin, i);
  // Local (0, 2, 0) is the origin plus twice the y axis (-1, 0, 0), which gives (10 - 2, 20, 30).
  EXPECT_EQ(PosOf(*w, 1), (V3{8, 20, 30}));
  EXPECT_EQ(w->materialNames.GetCount(), 1);
}

// The case of a line over two points and a third point left over.
TEST(TransformedCopy, ThePointNoElementUsesComesLastWithItsSourceIndex) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 2, 2}});
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1)}, false).release());
  // The default frame leaves positions as they are, so the loose point is expected at its source
  // place (2, 2, 2).
  std::unique_ptr<Nurbs> w(Nurbs::TransformedCopy(*m, CSys<double>(), false));
  ASSERT_EQ(w->points.GetCount(), 3);
  EXPECT_EQ(w->points.points[2].origin, 2);
  EXPECT_EQ(PosOf(*w, 2), (V3{2, 2, 2}));
}

}  // namespace
