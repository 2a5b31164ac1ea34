// The element helpers the builders share: polylines, triangles and quads on
// model points, the stored winding of curve-bounded faces, border edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "element/TriangleFixture.h"

namespace {

using curvefix::V3;

DynamicArray<std::int32_t> Indices(const std::vector<std::int32_t>& v) {
  DynamicArray<std::int32_t> out;
  for (std::int32_t i : v) out.Add(i);
  return out;
}

// Each segment's two end indices.
std::vector<std::vector<std::int32_t>> Ends(const NurbsCurve& c) {
  std::vector<std::vector<std::int32_t>> out;
  for (const Seg3<double>* s : c.segments)
    out.push_back({s->GetPointIndex(0), s->GetPointIndex(1)});
  return out;
}

TEST(Polyline, OnModelPointsOpenAndClosed) {
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 3, 1}});
  using E = std::vector<std::vector<std::int32_t>>;
  struct Row {
    const char* what;
    std::vector<std::int32_t> idx;
    bool closed;
    E ends;
  } rows[] = {
      {"three closed", {0, 1, 2}, true, E{{0, 1}, {1, 2}, {2, 0}}},
      {"three open", {0, 1, 2}, false, E{{0, 1}, {1, 2}}},
      {"one open", {2}, false, E{}},
      {"none closed", {}, true, E{}},
  };
  for (const Row& r : rows) {
    NurbsCurve c(m.get());
    c.InitPolyline(Indices(r.idx), r.closed);
    EXPECT_EQ(c.closed, r.closed) << r.what;
    EXPECT_EQ(Ends(c), r.ends) << r.what;
  }
  NurbsCurve c(m.get());
  c.InitPolyline(Indices({0, 1, 2}), true);
  // Positions come from the table; the curve's box spans them.
  EXPECT_EQ(c.segments[1]->GetPoint(1)->Pos(), (V3{2, 3, 1}));
  EXPECT_EQ(c.segments[2]->GetPoint(0)->kind, -1);
  ASSERT_TRUE(c.box.IsValid());
  EXPECT_EQ(c.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(c.box.max, (V3{2, 3, 1}));
}

TEST(Polyline, FreeEndsAtThePositions) {
  VectorArray<V3> pts;
  for (const V3& p : {V3{0, 0, 0}, V3{1, 0, 0}, V3{1, 1, 5}}) pts.Add(p);
  NurbsCurve c;
  c.SetPolyline(pts, true);
  ASSERT_EQ(c.segments.GetCount(), 3);
  EXPECT_EQ(c.segments[2]->GetPoint(0)->Pos(), (V3{1, 1, 5}));
  EXPECT_EQ(c.segments[2]->GetPoint(1)->Pos(), (V3{0, 0, 0}));
  for (const Seg3<double>* s : c.segments) EXPECT_EQ(s->GetPointIndex(0), -1);
  EXPECT_EQ(c.box.max, (V3{1, 1, 5}));
  NurbsCurve open;
  open.SetPolyline(pts, false);
  EXPECT_EQ(open.segments.GetCount(), 2);
}

TEST(FaceFromPoints, CornersIdBoxAndSphere) {
  auto m = trifix::FourPoints();
  Triangle t;
  t.InitFromPoints(m.get(), 12, {3, 1, 4});
  Quad q;
  q.InitFromPoints(m.get(), 13, {0, 1, 3, 2});
  EXPECT_EQ(t.nurbs, m.get());
  EXPECT_EQ(t.id, 12);
  EXPECT_EQ(q.id, 13);
  const std::int32_t triIdx[3] = {3, 1, 4}, quadIdx[4] = {0, 1, 3, 2};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t.pnt[k].index, triIdx[k]);
    EXPECT_EQ(t.pnt[k].kind, -1);
    EXPECT_EQ(t.pnt[k].Pos(), curvefix::PosOf(*m, triIdx[k]));
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(q.pnt[k].Pos(), curvefix::PosOf(*m, quadIdx[k]));
  EXPECT_EQ(t.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(t.box.max, (V3{4, 4, 4}));
  EXPECT_EQ(q.box.max, (V3{4, 4, 0}));
  Bubble3<double> sphere;
  sphere.SetFromBox(t.box, 6);
  EXPECT_EQ(t.bubble.centre, sphere.centre);
  EXPECT_EQ(t.bubble.radius, sphere.radius);
  EXPECT_GT(t.bubble.radius, 0);
}

// A face of the loop through the listed points, lines between them.
std::unique_ptr<CurSurface> LoopFace(Nurbs& m, const std::vector<std::int32_t>& idx) {
  auto* loop = new NurbsCurve(&m);
  loop->InitPolyline(Indices(idx), true);
  return std::make_unique<CurSurface>(&m, 1, loop, -1);
}

// Sign of the shoelace area of the face's loop in the face's own plane
// frame: X along the first edge, Y = X x N.
std::int32_t ShoelaceWinding(const CurSurface& face) {
  V3 n{0, 0, 0};
  EXPECT_TRUE(face.GetNormal(n));
  std::vector<V3> pts;
  for (const Seg3<double>* s : face.loops[0]->segments) pts.push_back(s->GetPoint(0)->Pos());
  const V3 x = Unit(pts[1] - pts[0]);
  const V3 y = Unit(Cross(x, n));
  double area = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const V3 a = pts[i] - pts[0], b = pts[(i + 1) % pts.size()] - pts[0];
    area += Dot(a, x) * Dot(b, y) - Dot(b, x) * Dot(a, y);
  }
  return area > 0 ? 1 : 0;
}

TEST(UpdateOrientation, StoresTheLoopsTurnInThePlaneFrame) {
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 3, 0}});
  for (const auto& idx : std::vector<std::vector<std::int32_t>>{{0, 1, 2, 3}, {3, 2, 1, 0}}) {
    auto face = LoopFace(*m, idx);
    FSur::UpdateOrientation(*face);
    EXPECT_NE(face->winding, -1);
    EXPECT_EQ(face->winding, ShoelaceWinding(*face));
  }
}

TEST(UpdateOrientation, NoNormalLeavesTheWindingAfterOneTryPerEdge) {
  // There and back along a line: no plane at any start.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  auto face = LoopFace(*m, {0, 1, 2});
  face->winding = 0;
  FSur::UpdateOrientation(*face);
  EXPECT_EQ(face->winding, 0);
  // Three rotations of three edges: the loop starts where it did.
  EXPECT_EQ(face->loops[0]->segments[0]->GetPointIndex(0), 0);
  CurSurface empty(m.get());
  empty.winding = 1;
  FSur::UpdateOrientation(empty);
  EXPECT_EQ(empty.winding, 1);
}

TEST(IsBorderEdge, LoneTriangleAndSharedEdge) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  // Before the incidence is built no edge is known.
  EXPECT_FALSE(m->IsBorderEdge(0, 0, 0));
  m->BuildPointTopology();
  for (std::int32_t e = 0; e < 3; ++e) EXPECT_TRUE(m->IsBorderEdge(0, 0, e)) << e;
  // A second triangle over the edge 1-2, running against it.
  m->elements.Append(trifix::Tri(*m, 2, 1, 3).release());
  m->BuildPointTopology();
  const bool border[2][3] = {{true, false, true}, {false, true, true}};
  for (std::int32_t t = 0; t < 2; ++t)
    for (std::int32_t e = 0; e < 3; ++e)
      EXPECT_EQ(m->IsBorderEdge(t, 0, e), border[t][e]) << t << " " << e;
  EXPECT_FALSE(m->IsBorderEdge(5, 0, 0));
}

}  // namespace
