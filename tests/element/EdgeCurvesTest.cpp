// Copying listed edges of a model as one-segment curves of another.
#include <gtest/gtest.h>

#include <cstdint>

#include "element/CurveFixture.h"
#include "element/TriangleFixture.h"
#include "geom/CSys.h"

namespace {

using curvefix::V3;

// Points 0 (0,0,0), 1 (2,0,0), 2 (2,1,0), 3 (0,1,0), 4 (5,5,1) .. 7: a closed
// curve of four lines 0-1-2-3 with attribute 3, a triangle 0-1-3 with
// attribute -1, a periodic cubic over 4..7.
std::unique_ptr<Nurbs> Source() {
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {5, 5, 1}, {6, 5, 1},
                            {6, 6, 1}, {5, 6, 1}});
  using curvefix::Line;
  // Segment i runs from point i to point (i + 1) % 4, so the edge number in an EdgTopo is also the
  // segment index: edge 1 goes from (2,0,0) to (2,1,0).
  auto c = curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3), Line(*m, 3, 0)},
                           true);
  c->attr = 3;
  // Set so that the -1 expected on the copies shows the material is not carried over.
  c->matI = 0;
  m->elements.Append(c.release());
  auto t = trifix::Tri(*m, 0, 1, 3);
  t->attr = -1;
  m->elements.Append(t.release());
  auto* p = curvefix::Curve(*m, {curvefix::PeriodicCubic(*m, {4, 5, 6, 7})}, true).release();
  p->attr = 1105;
  m->elements.Append(p);
  return m;
}

// The cast is unchecked, so element i must be a curve. That does not hold for element 1 of
// Source(), a triangle.
const NurbsCurve& CurveAt(const Nurbs& m, std::int32_t i) {
  return *static_cast<const NurbsCurve*>(m.elements[i]);
}

// Looks the position up in m's own point table through the reference's index, so a copy still
// numbered by the source's table would not pass by its stored position.
V3 RefPos(const Nurbs& m, const NurbsCurve& c, int q) {
  return curvefix::PosOf(m, c.segments[0]->GetPointRef(q)->index);
}

// Five of the nine listed edges name nothing in the source: elements 9 and -1, loop 1 of the
// curve, and its edges 4 and -1. They are skipped without leaving a gap, so four curves remain.
TEST(ExtractEdgeCurves, OneCurvePerHeldEdgeInListOrderSharingTheirPoints) {
  auto src = Source();
  Nurbs target;
  const DynamicArray<EdgTopo> edges = [] {
    DynamicArray<EdgTopo> e;
    for (EdgTopo t : {EdgTopo{0, 0, 1}, EdgTopo{9, 0, 0}, EdgTopo{1, 0, 2}, EdgTopo{0, 1, 0},
                      EdgTopo{0, 0, 4}, EdgTopo{-1, 0, 0}, EdgTopo{0, 0, -1}, EdgTopo{0, 0, 2},
                      EdgTopo{2, 0, 0}})
      e.Add(t);
    return e;
  }();
  const Interval made = ExtractEdgeCurves(target, *src, edges, nullptr);
  EXPECT_EQ(made.first, 0);
  ASSERT_EQ(made.count, 4);
  ASSERT_EQ(target.elements.GetCount(), 4);
  struct Row {
    std::int32_t attr, refs;
    bool closed;
    V3 start, end;
  };
  // The copied lines keep attribute 3. The triangle has -1 and its edge comes out with 1101; the
  // periodic curve's 1105 comes out as 3.
  const Row rows[] = {
      {3, 2, false, {2, 0, 0}, {2, 1, 0}},
      {1101, 2, false, {0, 1, 0}, {0, 0, 0}},
      {3, 2, false, {2, 1, 0}, {0, 1, 0}},
      // A periodic segment: its last reference repeats its third point.
      {3, 7, true, {5, 5, 1}, {6, 6, 1}},
  };
  for (std::int32_t i = 0; i < 4; ++i) {
    const NurbsCurve& c = CurveAt(target, i);
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(c.GetSegmentCount(), 1);
    EXPECT_EQ(c.attr, r.attr);
    EXPECT_EQ(c.matI, -1);
    EXPECT_EQ(c.IsClosed(), r.closed);
    EXPECT_EQ(c.nurbs, &target);
    // ASSERT, because refs - 1 becomes an index next. The periodic cubic has 4 points plus 3
    // repeated ones, hence 7 references, and reference 6 is point 6 % 4 = 2.
    ASSERT_EQ(c.segments[0]->GetPointCount(), r.refs);
    const V3 a = RefPos(target, c, 0), b = RefPos(target, c, r.refs - 1);
    EXPECT_EQ(a.x, r.start.x);
    EXPECT_EQ(a.y, r.start.y);
    EXPECT_EQ(b.x, r.end.x);
    EXPECT_EQ(b.y, r.end.y);
    EXPECT_TRUE(c.box.IsValid());
  }
  // Source points 0..7 were all used, each becomes one target point: the
  // copies of edges 1 and 2 of the curve meet at one point.
  EXPECT_EQ(target.points.points.GetCount(), 8);
  EXPECT_EQ(CurveAt(target, 0).segments[0]->GetPointRef(1)->index,
            CurveAt(target, 2).segments[0]->GetPointRef(0)->index);
  EXPECT_TRUE(target.CheckTopology());
}

TEST(ExtractEdgeCurves, ATransformMapsTheCopiesAndTheirBoxes) {
  auto src = Source();
  Nurbs target;
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 0});
  // Three axis images, then the origin: edge 0 from (0,0,0) to (2,0,0) lands on (10,0,0) to
  // (12,0,0).
  const CSys<double> shifted({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {10, 0, 0});
  ExtractEdgeCurves(target, *src, edges, &shifted);
  ASSERT_EQ(target.elements.GetCount(), 1);
  const NurbsCurve& c = CurveAt(target, 0);
  // (x, y, z) -> (10 + x, -z, y).
  const V3 b = RefPos(target, c, 1);
  EXPECT_DOUBLE_EQ(b.x, 12);
  EXPECT_DOUBLE_EQ(b.y, 0);
  EXPECT_DOUBLE_EQ(b.z, 0);
  // A box copied unmoved from the source would span 0 to 2.
  EXPECT_DOUBLE_EQ(c.box.min.x, 10);
  EXPECT_DOUBLE_EQ(c.box.max.x, 12);
  // The source is untouched.
  EXPECT_EQ(curvefix::PosOf(*src, 1).x, 2);
}

TEST(ExtractEdgeCurves, AppendsAfterTheTargetsElementsAndKeepsItsNames) {
  auto src = Source();
  src->uvMapNames.Append(new DynamicString<char>);
  src->uvMapNames[0]->Set("UVW");
  Nurbs target;
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 3});
  ExtractEdgeCurves(target, *src, edges, nullptr);
  ASSERT_EQ(target.uvMapNames.GetCount(), 1);
  target.uvMapNames[0]->Set("Mine");
  // Valid bounds beforehand let the check below show that adding a curve invalidates them.
  target.bounds.SetPoint({0, 0, 0});
  const Interval made = ExtractEdgeCurves(target, *src, edges, nullptr);
  EXPECT_EQ(made.first, 1);
  EXPECT_EQ(made.count, 1);
  EXPECT_FALSE(target.bounds.IsValid());
  ASSERT_EQ(target.uvMapNames.GetCount(), 1);
  EXPECT_STREQ(target.uvMapNames[0]->GetText(), "Mine");
  // Nothing listed, nothing added, bounds as they were.
  target.bounds.SetPoint({0, 0, 0});
  EXPECT_EQ(ExtractEdgeCurves(target, *src, DynamicArray<EdgTopo>(), nullptr).count, 0);
  EXPECT_TRUE(target.bounds.IsValid());
}

}  // namespace
