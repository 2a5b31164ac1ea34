// Models from host polygon objects and splines, selections both ways, point
// write-back, and host data that lies about its counts.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "c4d/C4dNurbs.h"
#include "c4d/C4dTestHost.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/HostSelection.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/CSys.h"
#include "geom/NSeg3.h"
#include "support/HostMeshes.h"

namespace {

using cinema::C4dNurbs;
using cinema::HostPolygon;

// Expands the selection's ranges into single indices. GetRange is asked for range 0, 1, 2 and so
// on until it returns false. Both ends are inclusive, so a range 0 to 2 adds 0, 1 and 2.
std::vector<std::int32_t> Selected(const cinema::HostSelection* s) {
  std::vector<std::int32_t> out;
  std::int32_t a = 0;
  std::int32_t b = 0;
  for (std::int32_t r = 0; s->GetRange(r, &a, &b); ++r)
    for (std::int32_t i = a; i <= b; ++i) out.push_back(i);
  return out;
}

// The cast is unchecked, so CellT must be the cell type that the selection mode yields:
// DArElemICell for mode 1, DArPntICell for mode 3. The cell must not be null.
template <class CellT>
std::vector<std::int32_t> Indices(const Cell* c) {
  std::vector<std::int32_t> out;
  const auto* cell = static_cast<const CellT*>(c);
  for (std::int32_t i : cell->array) out.push_back(i);
  return out;
}

// Type ids in element order, so comparing the result checks the order of the elements as well as
// their kinds.
std::vector<std::int32_t> Types(const Nurbs& m) {
  std::vector<std::int32_t> out;
  for (const Element* e : m.elements) out.push_back(e->GetTypeId());
  return out;
}

// One entry per host polygon: the index of the model element it went into, or -1 when the polygon
// was dropped.
std::vector<std::int32_t> Map(const C4dNurbs& m) {
  return std::vector<std::int32_t>(m.polygonMap.begin(), m.polygonMap.end());
}

// Every test gets its own host and document, because the fixture is built anew for each one. Tests
// may therefore damage host objects freely.
class C4dNurbsTest : public ::testing::Test {
 protected:
  // Returns the object so that creation and insertion fit in one expression. The checks are EXPECT
  // because gtest's ASSERT macros need a function that returns void.
  template <class T>
  T* Insert(T* object) {
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }

  // Points 0-5 of a 3 x 2 strip: two triangles (0, 1) and a quad (2).
  cinema::PolygonHostObject* TwoTrianglesAndQuad() {
    // A triangle is a host polygon whose third corner is repeated as the fourth, as in 0, 1, 2, 2.
    // Four different corners make a quad.
    return Insert(
        hostmesh::Polygons({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                           {{0, 1, 2, 2}, {0, 2, 3, 3}, {1, 4, 5, 2}}));
  }

  // A fan of three triangles around point 0 made one host n-gon, then a
  // plain triangle.
  cinema::PolygonHostObject* NgonAndTriangle() {
    cinema::PolygonHostObject* p = Insert(
        hostmesh::Polygons({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {5, 5, 0}},
                           {{0, 1, 2, 2}, {0, 2, 3, 3}, {0, 3, 4, 4}, {1, 5, 2, 2}}));
    // An edge code is 4 x polygon + side, and side 3 runs from the last corner back to the first.
    // Codes 3 and 4 are the two sides of inner edge 0-2, codes 7 and 8 those of inner edge 0-3.
    EXPECT_TRUE(hostmesh::AddNgon(p, {4 * 0 + 3, 4 * 1 + 0, 4 * 1 + 3, 4 * 2 + 0}));
    return p;
  }

  c4dtest::TestHost t;
};

TEST_F(C4dNurbsTest, PolygonObjectGivesPlainFacesInOrderWithHostIndices) {
  cinema::PolygonHostObject* p = TwoTrianglesAndQuad();
  CSys<double> frame;
  frame.origin = {10, 0, 0};
  // The caller owns the returned model. The last argument selects shared mode, in which the model
  // keeps a point list of its own that the elements refer to.
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, &frame, true));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Types(*m), (std::vector<std::int32_t>{kTypeTriangle, kTypeTriangle, kTypeQuad}));
  EXPECT_EQ(Map(*m), (std::vector<std::int32_t>{0, 1, 2}));
  ASSERT_EQ(m->points.GetCount(), 6);
  for (std::int32_t i = 0; i < 6; ++i) {
    // The origin is the host index of the point. Writing positions back relies on it.
    EXPECT_EQ(m->points.points[i].origin, i);
    EXPECT_EQ(m->points.points[i].uvCount, 0);
  }
  // Host point 4 has x = 2, and the frame's origin moves it by 10.
  EXPECT_EQ(m->points.points[4].x, 12.0);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->elements[i]->id, i);
    EXPECT_EQ(m->elements[i]->srcI, i);
    EXPECT_EQ(m->elements[i]->matI, -1);
    EXPECT_EQ(m->elements[i]->attr, -1);
  }
  PntTopo at;
  at.edgI = 1;
  // Corner 1 of the quad 1, 4, 5, 2 is point 4, so the corner order of the host polygon is kept.
  EXPECT_EQ(m->elements[2]->GetPointIndex(at), 4);
  EXPECT_TRUE(m->CheckTopology());
}

TEST_F(C4dNurbsTest, NgonIsOneIslandBeforeThePlainPolygonsAndSelectsBothWays) {
  cinema::PolygonHostObject* p = NgonAndTriangle();
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Types(*m), (std::vector<std::int32_t>{kTypePolygonIsland, kTypeTriangle}));
  // The three fan polygons share element 0. The plain triangle is host polygon 3 but element 1,
  // because islands are placed first.
  EXPECT_EQ(Map(*m), (std::vector<std::int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(m->elements[0]->id, 4 + 0);  // polygon count + n-gon index
  // The id of a plain face stays its host polygon index, even where the element index differs.
  EXPECT_EQ(m->elements[1]->id, 3);
  const auto* island = static_cast<const PolygonIsland*>(m->elements[0]);
  ASSERT_EQ(island->loops.GetCount(), 1);
  // The outline runs through points 0 to 4. The inner edges 0-2 and 0-3 add no corners to it.
  EXPECT_EQ(island->refs.GetCount(), 5);
  EXPECT_NE(island->winding, -1);

  // Polygon 1 is only one third of the n-gon, yet it is enough to select the whole island. Polygon
  // 3 gives element 1.
  p->GetPolygonSelection()->Select(1);
  p->GetPolygonSelection()->Select(3);
  // Mode 1 reads polygons, 2 edges and 3 points. The result belongs to the caller.
  std::unique_ptr<Cell> sel(C4dNurbs::ReadHostSelection(m.get(), p, 1));
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(Indices<DArElemICell>(sel.get()), (std::vector<std::int32_t>{0, 1}));

  DArElemICell island0;
  island0.array.Add(0);
  // Element 0 spreads to all the polygons of the n-gon. The write replaces the old selection, so
  // host polygon 3 is no longer selected.
  C4dNurbs::WritePolygonSelection(&island0, p);
  EXPECT_EQ(Selected(p->GetPolygonSelection()), (std::vector<std::int32_t>{0, 1, 2}));
  // A null cell clears the selection.
  C4dNurbs::WritePolygonSelection(nullptr, p);
  EXPECT_TRUE(Selected(p->GetPolygonSelection()).empty());

  p->GetPointSelection()->Select(5);
  std::unique_ptr<Cell> points(C4dNurbs::ReadHostSelection(m.get(), p, 3));
  // Point selections keep the host's own indices, with no mapping through elements.
  EXPECT_EQ(Indices<DArPntICell>(points.get()), (std::vector<std::int32_t>{5}));
  DArPntICell two;
  two.array.Add(1);
  two.array.Add(4);
  C4dNurbs::WritePointSelection(&two, p);
  EXPECT_EQ(Selected(p->GetPointSelection()), (std::vector<std::int32_t>{1, 4}));
  // A mode outside 1 to 3 gives null, unlike a valid mode with nothing selected, which gives an
  // empty cell.
  EXPECT_EQ(C4dNurbs::ReadHostSelection(m.get(), p, 4), nullptr);
  EXPECT_EQ(C4dNurbs::ReadHostSelection(m.get(), p, 0), nullptr);
}

TEST_F(C4dNurbsTest, EdgeSelectionsRoundTripAndAreAllOrNothing) {
  cinema::PolygonHostObject* p = NgonAndTriangle();
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(m, nullptr);
  // The point topology is built before any edge selection is read or written.
  m->BuildPointTopology();
  // The n-gon's outer edge 1-2 (polygon 0 side 1), its inner edge 0-2 (side 3) is no
  // island edge; the triangle's edge 5-2 (polygon 3 side 1).
  cinema::HostSelection* edges = p->GetEdgeSelection();
  // These are codes 1, 3 and 13. Only 1 and 13 lie on the border of a model element.
  edges->Select(4 * 0 + 1);
  edges->Select(4 * 0 + 3);
  edges->Select(4 * 3 + 1);
  std::unique_ptr<Cell> read(C4dNurbs::ReadHostSelection(m.get(), p, 2));
  ASSERT_NE(read, nullptr);
  const auto& list = static_cast<const DArEtpCell*>(read.get())->array;
  // Three host edges were selected but two come back, since the inner edge has no counterpart in
  // the model. The count is asserted because the next lines index the list.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0].elemI, 0);
  EXPECT_EQ(list[1].elemI, 1);
  EXPECT_EQ(list[1].edgI, 1);

  C4dNurbs::WriteEdgeSelection(static_cast<const DArEtpCell*>(read.get()), p, m.get());
  // Code 3 is gone after the round trip: the write replaces the selection with just the edges that
  // the cell holds.
  EXPECT_EQ(Selected(edges), (std::vector<std::int32_t>{4 * 0 + 1, 4 * 3 + 1}));
  EXPECT_NE(t.host.CallLog().back().find("edge"), std::string::npos) << t.host.CallLog().back();

  // Once the host polygons change, an edge that no longer exists empties it.
  p->GetPolygonsW()[3] = {1, 5, 4, 4};
  // Polygon 3 no longer has an edge 5-2. Edge 1-2 of the n-gon still exists, but one unmatched
  // edge is enough to drop the whole selection.
  C4dNurbs::WriteEdgeSelection(static_cast<const DArEtpCell*>(read.get()), p, m.get());
  EXPECT_TRUE(Selected(edges).empty());
  std::unique_ptr<Cell> again(C4dNurbs::ReadHostSelection(m.get(), p, 2));
  // An empty host selection still reads as a cell, not as null.
  EXPECT_NE(again, nullptr);
}

TEST_F(C4dNurbsTest, SplinesByInterpolation) {
  // Control points shared by the cases below. The first argument of Spline is the interpolation: 0
  // linear, 3 B-spline, 4 Bezier.
  const std::vector<maxon::HVec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<maxon::HVec3> six = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0},
                                         {1, 2, 0}, {2, 3, 0}, {3, 2, 0}};
  const std::vector<maxon::HVec3> five = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
  // The expected values of one spline. Each span of a Bezier becomes a curve with two handles of
  // its own, so four points closed give 4 curves and 4 + 8 points, and left open 3 curves and 4 +
  // 6. For the other kinds, each host segment becomes one curve and no points are added.
  struct Case {
    const char* name;
    cinema::SplineHostObject* spline;
    std::int32_t curves;
    // A B-spline segment of two points can only be a line, hence degree 1. With four or five
    // points the degree is 2.
    std::vector<std::int32_t> degrees;  // of each curve's one segment
    std::int32_t points;                // shared mode
  } cases[] = {
      {"closed Bezier", hostmesh::Spline(4, square, {}, {}, true), 4, {3, 3, 3, 3}, 4 + 8},
      {"open Bezier", hostmesh::Spline(4, square, {{4, false}}), 3, {3, 3, 3}, 4 + 6},
      {"B-spline 2 + 4", hostmesh::Spline(3, six, {{2, false}, {4, false}}), 2, {1, 2}, 6},
      {"closed B-spline", hostmesh::Spline(3, five, {}, {}, true), 1, {2}, 5},
      {"linear", hostmesh::Spline(0, five, {{3, false}, {2, true}}), 2, {1, 1}, 5},
      {"two points as linear", hostmesh::Spline(3, {{0, 0, 0}, {4, 0, 0}}), 1, {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Insert(c.spline);
    std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(c.spline, nullptr, true));
    ASSERT_NE(m, nullptr);
    // Fatal, because the loop below indexes the elements by the expected count.
    ASSERT_EQ(m->elements.GetCount(), c.curves);
    EXPECT_EQ(m->points.GetCount(), c.points);
    // Curves come from no host polygon, so the map stays empty.
    EXPECT_EQ(m->polygonMap.GetCount(), 0);
    for (std::int32_t i = 0; i < c.curves; ++i) {
      const Element* e = m->elements[i];
      EXPECT_EQ(e->GetTypeId(), kTypeNurbsCurve);
      // Curves carry no host index, unlike the faces of a polygon object.
      EXPECT_EQ(e->id, -1);
      // The first number of an EdgTopo is the element index, so it has to follow i.
      const Seg3<double>* seg = e->GetEdgeSeg(EdgTopo{i, 0, 0});
      ASSERT_NE(seg, nullptr);
      EXPECT_EQ(seg->GetDegree(), c.degrees[static_cast<std::size_t>(i)]);
    }
    // In free-point mode the same curves are made, but the model's shared point list stays empty.
    std::unique_ptr<C4dNurbs> free(C4dNurbs::FromObject(c.spline, nullptr, false));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->elements.GetCount(), c.curves);
    EXPECT_EQ(free->points.GetCount(), 0);
  }
  // Closed B-spline: periodic, the first two control points repeated.
  std::unique_ptr<C4dNurbs> periodic(C4dNurbs::FromObject(cases[3].spline, nullptr, true));
  // The curve's segment holds 5 + 2 = 7 control points, while the shared list checked above still
  // holds only the 5 host points.
  const auto* curve = static_cast<const NurbsCurve*>(periodic->elements[0]);
  EXPECT_TRUE(curve->closed);
  EXPECT_EQ(curve->segments[0]->GetPointCount(), 7);
}

TEST_F(C4dNurbsTest, BezierHandlesComeFromTheTangents) {
  cinema::SplineHostObject* s = Insert(hostmesh::Spline(
      4, {{0, 0, 0}, {3, 0, 0}}, {}, {{{0, 0, 0}, {0, 3, 0}}, {{-3, 0, 0}, {0, 0, 0}}}));
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(s, nullptr, true));
  ASSERT_NE(m, nullptr);
  // The two host points come first, then the two handles of the span at indices 2 and 3.
  ASSERT_EQ(m->points.GetCount(), 4);
  // With P at 0 and a right tangent of 3 in y, the handle lies at 0 + 4/3 x 3 = 4.
  EXPECT_EQ(m->points.points[2].y, 4.0);  // P + 4/3 x right tangent
  // A handle matches no host point. The origin -1 keeps it out of the write-back.
  EXPECT_EQ(m->points.points[2].origin, -1);
  // With Q at 3 and a left tangent of -3 in x, the handle lies at 3 - 4 = -1.
  EXPECT_EQ(m->points.points[3].x, -1.0);  // Q + 4/3 x left tangent
  const Seg3<double>* seg = m->elements[0]->GetEdgeSeg(EdgTopo{0, 0, 0});
  EXPECT_EQ(seg->GetDegree(), 3);
  EXPECT_EQ(seg->GetPointCount(), 4);
}

TEST_F(C4dNurbsTest, WhatDoesNotConvert) {
  // Interpolations 1 and 2 without a polygon cache, a null object, a null
  // host object (which has no geometry at all).
  cinema::SplineHostObject* cubic = Insert(hostmesh::Spline(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(C4dNurbs::FromObject(cubic, nullptr, true), nullptr);
  cinema::SplineHostObject* akima = Insert(hostmesh::Spline(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(C4dNurbs::FromObject(akima, nullptr, true), nullptr);
  EXPECT_EQ(C4dNurbs::FromObject(nullptr, nullptr, true), nullptr);
  cinema::HostObject* null = Insert(cinema::AllocObject(cinema::kTypeHostNull));
  EXPECT_EQ(C4dNurbs::FromObject(null, nullptr, true), nullptr);
  // The object has no geometry to select from, so even the valid mode 3 gives null.
  EXPECT_EQ(C4dNurbs::ReadHostSelection(nullptr, null, 3), nullptr);
  // A spline answers point selections only.
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(
      Insert(hostmesh::Spline(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})), nullptr, true));
  ASSERT_NE(m, nullptr);
}

TEST_F(C4dNurbsTest, GeneratorsConvertThroughTheirRealSplineOrTheirCache) {
  cinema::HostObject* cube = Insert(cinema::AllocObject(cinema::kTypeHostCube));
  cinema::HostObject* circle = Insert(cinema::AllocObject(cinema::kTypeHostCircle));
  EXPECT_EQ(C4dNurbs::FromObject(cube, nullptr, true), nullptr);  // no cache yet
  // Evaluating the document builds the caches, which the same call on the cube needs in order to
  // succeed.
  ASSERT_TRUE(t.host.Evaluate());
  std::unique_ptr<C4dNurbs> box(C4dNurbs::FromObject(cube, nullptr, true));
  ASSERT_NE(box, nullptr);
  const cinema::HostObject* cache = cube->GetCache(nullptr);
  ASSERT_NE(cache, nullptr);
  // One element per polygon of the cache. The cast is there only to call ToPolygon on the const
  // cache, and nothing is changed through it.
  EXPECT_EQ(box->elements.GetCount(),
            const_cast<cinema::HostObject*>(cache)->ToPolygon()->GetPolygonCount());
  for (const Element* e : box->elements) EXPECT_EQ(e->GetTypeId(), kTypeQuad);

  cinema::SplineHostObject* real = circle->GetRealSpline();
  ASSERT_NE(real, nullptr);
  std::unique_ptr<C4dNurbs> ring(C4dNurbs::FromObject(circle, nullptr, true));
  ASSERT_NE(ring, nullptr);
  // The model may hold more points than the real spline, since Bezier handles are added to the
  // host's own points.
  EXPECT_GE(ring->points.GetCount(), real->GetPointCount());
  EXPECT_EQ(ring->elements[0]->GetTypeId(), kTypeNurbsCurve);
  EXPECT_EQ(ring->polygonMap.GetCount(), 0);
}

TEST_F(C4dNurbsTest, PointPositionsAreWrittenBackAtHostIndices) {
  cinema::PolygonHostObject* p = TwoTrianglesAndQuad();
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(m, nullptr);
  m->points.points[4].z = 7;
  // The origin decides whether a point is written. The z = 9 set on this point must not reach host
  // point 0, which keeps its 0.
  m->points.points[0].origin = -1;  // a point of our own
  m->points.points[0].z = 9;
  t.host.ClearCallLog();
  C4dNurbs::WritePointPositions(p, m.get());
  EXPECT_EQ(p->GetPointsR()[4].z, 7.0);
  EXPECT_EQ(p->GetPointsR()[0].z, 0.0);

  // Free-point mode: no model points, nothing written.
  cinema::SplineHostObject* s = Insert(hostmesh::Spline(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  std::unique_ptr<C4dNurbs> free(C4dNurbs::FromObject(s, nullptr, false));
  ASSERT_NE(free, nullptr);
  // Taken before the call, so that the comparison also catches a write that stores equal positions
  // but marks the object as changed.
  const std::uint32_t dirty = s->GetDirty(cinema::kDirtyData);
  C4dNurbs::WritePointPositions(s, free.get());
  EXPECT_EQ(s->GetDirty(cinema::kDirtyData), dirty);
}

// --- host data that lies about its counts

TEST_F(C4dNurbsTest, BadEdgeCodesAndCornersConvertToNothing) {
  cinema::PolygonHostObject* p = NgonAndTriangle();
  // An n-gon of edge codes marked invalid, past the polygons, and one good
  // code; a triangle with a corner past the points.
  ASSERT_TRUE(t.host.RawSetNgon(
      p, 1, {3},
      {(4 * 3 + 0) | cinema::kEdgeInvalid, 4 * 99 + 1, (4 * 3 + 1) | cinema::kEdgeOutlineEnd}));
  // The object has six points, so 600 is far out of range.
  HostPolygon bad{0, 1, 600, 600};
  std::unique_ptr<C4dNurbs> before(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(before, nullptr);
  const auto* island = static_cast<const PolygonIsland*>(before->elements[1]);
  // Of the three codes only 13, side 1 of polygon 3, can be used. With four polygons the valid
  // codes are 0 to 15, and 4 x 99 + 1 = 397 is past them.
  EXPECT_EQ(island->refs.GetCount(), 1);
  EXPECT_EQ(island->id, 4 + 1);

  // Host polygon 2 is the last triangle of the fan, so the first n-gon loses one part and keeps
  // the other two.
  ASSERT_TRUE(t.host.RawSetPolygon(p, 2, bad));  // in the first n-gon
  HostPolygon negative{-1, 1, 2, 2};
  // This takes away the only usable polygon of the second n-gon, which then gives no element at
  // all.
  ASSERT_TRUE(t.host.RawSetPolygon(p, 3, negative));
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(m, nullptr);
  // Polygons 2 and 3 have corners that name no point and are dropped, so their entries are -1.
  EXPECT_EQ(Map(*m), (std::vector<std::int32_t>{0, 0, -1, -1}));
  EXPECT_EQ(Types(*m), (std::vector<std::int32_t>{kTypePolygonIsland}));
  island = static_cast<const PolygonIsland*>(m->elements[0]);
  EXPECT_EQ(island->refs.GetCount(), 3);  // corners 0, 1, 2 of the fan's first two triangles
  m->BuildPointTopology();
  EXPECT_TRUE(m->CheckTopology());

  // Selections of the dropped polygons, and of indices past every count,
  // select nothing.
  ASSERT_TRUE(t.host.RawSetSelection(p->GetPolygonSelection(), {2, 3, 4, 70}));
  // Polygons 2 and 3 map to -1, while 4 and 70 are past the four polygons. The result is an empty
  // cell.
  std::unique_ptr<Cell> polys(C4dNurbs::ReadHostSelection(m.get(), p, 1));
  EXPECT_TRUE(Indices<DArElemICell>(polys.get()).empty());
  ASSERT_TRUE(t.host.RawSetSelection(p->GetEdgeSelection(), {4 * 2 + 1, 4 * 3, 16, 400}));
  // Codes 9 and 12 lie on the dropped polygons 2 and 3. Code 16 is the first one past the last
  // polygon.
  std::unique_ptr<Cell> edges(C4dNurbs::ReadHostSelection(m.get(), p, 2));
  EXPECT_EQ(static_cast<const DArEtpCell*>(edges.get())->array.GetCount(), 0);
  ASSERT_TRUE(t.host.RawSetSelection(p->GetPointSelection(), {1, 6, 4000}));
  std::unique_ptr<Cell> points(C4dNurbs::ReadHostSelection(m.get(), p, 3));
  // Points 0 to 5 exist, so 6 is the first index refused.
  EXPECT_EQ(Indices<DArPntICell>(points.get()), (std::vector<std::int32_t>{1}));
}

TEST_F(C4dNurbsTest, SegmentRunsStopAtThePointCount) {
  cinema::SplineHostObject* s = Insert(hostmesh::Spline(
      3, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, {{3, false}, {2, false}}));
  cinema::HostSegment past;
  // The second segment starts after the three points of the first, so of its 1000 points only 5 -
  // 3 = 2 exist.
  past.count = 1000;
  ASSERT_TRUE(t.host.RawSetSegment(s, 1, past));
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(s, nullptr, false));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->elements.GetCount(), 2);
  EXPECT_EQ(m->elements[1]->GetEdgeSeg(EdgTopo{1, 0, 0})->GetPointCount(), 2);
  cinema::HostSegment negative;
  // A negative count takes no points and makes no curve. The second segment still claims 1000, now
  // starts at point 0 and gets all five.
  negative.count = -5;
  ASSERT_TRUE(t.host.RawSetSegment(s, 0, negative));
  std::unique_ptr<C4dNurbs> n(C4dNurbs::FromObject(s, nullptr, true));
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->elements.GetCount(), 1);
  EXPECT_EQ(n->elements[0]->GetEdgeSeg(EdgTopo{0, 0, 0})->GetPointCount(), 5);
}

TEST_F(C4dNurbsTest, WritesPassOverIndicesTheHostCannotHold) {
  cinema::PolygonHostObject* p = NgonAndTriangle();
  std::unique_ptr<C4dNurbs> m(C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(m, nullptr);
  // Element indices below 0 and far past the polygons.
  DArElemICell elements;
  // The two bad indices are skipped one by one and the good one still counts: element 1 is host
  // polygon 3. Edges, further down, are all or nothing.
  elements.array.Add(-1);
  elements.array.Add(INT32_MAX);
  elements.array.Add(1);
  C4dNurbs::WritePolygonSelection(&elements, p);
  EXPECT_EQ(Selected(p->GetPolygonSelection()), (std::vector<std::int32_t>{3}));

  // An edge record naming no element counts as unmatched.
  m->BuildPointTopology();
  DArEtpCell edges;
  edges.array.Add(EdgTopo{1, 0, 0});
  // The model has two elements, so 7 names none. The edge of element 1 is valid by itself but is
  // not selected either.
  edges.array.Add(EdgTopo{7, 0, 0});
  C4dNurbs::WriteEdgeSelection(&edges, p, m.get());
  EXPECT_TRUE(Selected(p->GetEdgeSelection()).empty());
  // A negative element index is treated like one past the end.
  edges.array[1] = EdgTopo{-3, 0, 0};
  C4dNurbs::WriteEdgeSelection(&edges, p, m.get());
  EXPECT_TRUE(Selected(p->GetEdgeSelection()).empty());

  // The host object lost points since the model was made (new storage of
  // exactly three points).
  std::string error;
  // The model still holds six points with origins 0 to 5, while the host object now has room for
  // three.
  ASSERT_TRUE(t.host.MeshFromObj(p, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", &error)) << error;
  m->points.points[1].y = 5;
  C4dNurbs::WritePointPositions(p, m.get());
  EXPECT_EQ(p->GetPointCount(), 3);
  // Points that still exist are written. Origins 3 to 5 are passed over and the host's point count
  // does not grow.
  EXPECT_EQ(p->GetPointsR()[1].y, 5.0);
}

}  // namespace
