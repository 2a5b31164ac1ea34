// The builders of drawn shapes: the rectangle box, the band a curve sweeps
// between two depths, the flat face of a polyline and the polyline of a
// curve.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/BSeg3.h"
#include "geom/NewPntCnt.h"
#include "model/CurveBand.h"
#include "model/PolylineCurve.h"
#include "model/PolylineFace.h"
#include "model/RectBox.h"

namespace {

using V3 = Vec3<double>;
using Corners = std::vector<V3>;

// The cast is unchecked, so pass only elements known to be quads. Corners come back in stored
// order, so comparing the result also checks which corner comes first and which way round the quad
// runs.
Corners QuadAt(const Element* e) {
  const auto& q = *static_cast<const Quad*>(e);
  return {q.pnt[0].Pos(), q.pnt[1].Pos(), q.pnt[2].Pos(), q.pnt[3].Pos()};
}

// The caller owns the curve. It is built on m but not added to its elements, so tests that count
// elements or points see only what the builders make.
std::unique_ptr<NurbsCurve> Polyline(Nurbs& m, const std::vector<V3>& at, bool closed) {
  auto c = std::make_unique<NurbsCurve>(&m);
  VectorArray<V3> pts;
  for (const V3& v : at) pts.Add(v);
  c->SetPolyline(pts, closed);
  return c;
}

// Line, then a quadratic B-spline (0,1,0) (1,2,0) (2,1,0), then a line.
std::unique_ptr<NurbsCurve> WithACurvedPiece(Nurbs& m) {
  // Ends at (0,1,0), the first point of the spline below, so the two segments join without a gap.
  auto c = Polyline(m, {{-1, 1, 0}, {0, 1, 0}}, false);
  auto* b = new BSeg3<double>;
  DynamicArray<V3> pts;
  pts.Add({0, 1, 0});
  pts.Add({1, 2, 0});
  pts.Add({2, 1, 0});
  BSeg3<double>::InitFromPoints(*b, pts, 2, false);
  // Ownership of the raw pointer passes to the curve's segment list here.
  c->segments.Append(b);
  // The segment was appended directly to the list, so the box is brought up to date to take in the
  // spline as well as the line.
  c->UpdateBox();
  return c;
}

// Sizes 4 and 2 are centred on the origin, giving x from -2 to 2 and y from -1 to 1, while -2 and
// 0 are used directly as the low and high z.
TEST(MakeRectBox, SixQuadsInCornerOrderOverEightPoints) {
  Nurbs model;
  NewPntCnt counter;
  std::unique_ptr<Container<Element>> faces(MakeRectBox(4, 2, -2, 0, &model, counter));
  ASSERT_EQ(faces->GetCount(), 6);
  EXPECT_EQ(counter.count, 8);
  const V3 p[8] = {{-2, -1, -2}, {2, -1, -2}, {2, 1, -2}, {-2, 1, -2},
                   {-2, -1, 0},  {2, -1, 0},  {2, 1, 0},  {-2, 1, 0}};
  // By the right-hand rule all six orders turn their normals into the box: 0-1-2-3 at the low z
  // faces +z, and 4-7-6-5 at the high z faces -z.
  const int order[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                           {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const auto& q = *static_cast<const Quad*>((*faces)[f]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(q.pnt[k].Pos(), p[order[f][k]]);
      EXPECT_EQ(q.pnt[k].index, order[f][k]);  // P0..P7 take 0..7
    }
  }
  // The 24 quad corners become 8 model points because corners with the same number share one
  // point.
  model.AddElements(counter, *faces, nullptr, nullptr);
  EXPECT_EQ(model.elements.GetCount(), 6);
  EXPECT_EQ(model.points.GetCount(), 8);
}

TEST(MakeRectBox, NoHeightGivesOneReversedQuadAndNoSideNothing) {
  // One height equals the low z and one lies below it; both give the same flat quad at z = -2, so
  // the high value does not move it.
  for (double high : {-2.0, -3.0}) {
    Nurbs model;
    NewPntCnt counter;
    std::unique_ptr<Container<Element>> faces(MakeRectBox(4, 2, -2, high, &model, counter));
    ASSERT_EQ(faces->GetCount(), 1);
    EXPECT_EQ(QuadAt((*faces)[0]),
              (Corners{{-2, -1, -2}, {-2, 1, -2}, {2, 1, -2}, {2, -1, -2}}));  // P0 P3 P2 P1
    model.AddElements(counter, *faces, nullptr, nullptr);
    EXPECT_EQ(model.points.GetCount(), 4);
  }
  Nurbs model;
  NewPntCnt counter;
  // A zero side still returns a list, only an empty one, and takes no numbers from the counter.
  std::unique_ptr<Container<Element>> faces(MakeRectBox(0, 2, 0, 1, &model, counter));
  EXPECT_EQ(faces->GetCount(), 0);
  EXPECT_EQ(counter.count, 0);
}

TEST(ExtrudeCurveBand, APolylineGivesQuadsLowHighHighLow) {
  Nurbs model;
  NewPntCnt counter;
  // Drawn in the plane z = 0 of a frame at height 3 over the world plane
  // y = 0 (x right, z up out of the plane is world -y).
  const CSys<double> drawing({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 3, 0});
  auto c = Polyline(model, {{0, 3, 0}, {2, 3, 0}, {2, 3, 1}}, false);
  std::unique_ptr<Container<Element>> faces(
      ExtrudeCurveBand(&model, counter, DepthRange{-1, 2}, drawing, *c));
  // Three curve points make two segments, and each segment gives one quad.
  ASSERT_EQ(faces->GetCount(), 2);
  // Local depth d lies at world y = 3 - d.
  EXPECT_EQ(QuadAt((*faces)[0]), (Corners{{0, 4, 0}, {0, 1, 0}, {2, 1, 0}, {2, 4, 0}}));
  // Depth -1 lands at y = 3 + 1 = 4 and depth 2 at y = 3 - 2 = 1, so the low corners have the
  // larger world y.
  EXPECT_EQ(QuadAt((*faces)[1]), (Corners{{2, 4, 0}, {2, 1, 0}, {2, 1, 1}, {2, 4, 1}}));
  // Shared corners share their numbers, low first.
  const auto& a = *static_cast<const Quad*>((*faces)[0]);
  const auto& b = *static_cast<const Quad*>((*faces)[1]);
  EXPECT_EQ(a.pnt[0].index, 0);
  EXPECT_EQ(a.pnt[1].index, 1);
  // Corners run start low, start high, end high, end low, so the first quad's corners 3 and 2 meet
  // the second's 0 and 1.
  EXPECT_EQ(a.pnt[3].index, b.pnt[0].index);
  EXPECT_EQ(a.pnt[2].index, b.pnt[1].index);
  // Three curve points at two depths take 6 numbers; unshared corners would take 8.
  EXPECT_EQ(counter.count, 6);
}

TEST(ExtrudeCurveBand, ACurvedPieceGivesOneRuledSurfacePerSegment) {
  Nurbs model;
  NewPntCnt counter;
  auto c = WithACurvedPiece(model);
  std::unique_ptr<Container<Element>> faces(
      ExtrudeCurveBand(&model, counter, DepthRange{0, 1}, CSys<double>(), *c));
  // The straight segment stays a plain quad even though its neighbour is curved; the choice is
  // made per segment.
  ASSERT_EQ(faces->GetCount(), 2);
  EXPECT_EQ((*faces)[0]->GetTypeId(), kTypeQuad);
  EXPECT_NE((*faces)[1]->GetTypeId(), kTypeQuad);
  EXPECT_DOUBLE_EQ((*faces)[1]->box.min.z, 0);
  EXPECT_DOUBLE_EQ((*faces)[1]->box.max.z, 1);
}

TEST(MakeFaceFromPolyline, OpenAndClosedPolylinesAndACurvedSegment) {
  Nurbs model;
  NewPntCnt counter;
  auto open = Polyline(model, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  std::unique_ptr<PolygonIsland> a(MakeFaceFromPolyline(&model, counter, *open));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->refs.GetCount(), 3);
  auto closed = Polyline(model, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  std::unique_ptr<PolygonIsland> b(MakeFaceFromPolyline(&model, counter, *closed));
  ASSERT_NE(b, nullptr);
  // Closing does not repeat the first corner: four points give four references, the last being
  // (0,1,0).
  ASSERT_EQ(b->refs.GetCount(), 4);
  EXPECT_EQ(b->refs[3].Pos(), (V3{0, 1, 0}));
  auto curved = WithACurvedPiece(model);
  // One curved segment is enough to refuse the whole face, so callers must be ready for null.
  EXPECT_EQ(MakeFaceFromPolyline(&model, counter, *curved), nullptr);
}

TEST(MakePolylineCurve, CurvedPiecesBecomeLinesAndClosureStays) {
  Nurbs model;
  auto c = WithACurvedPiece(model);
  c->closed = false;
  std::unique_ptr<NurbsCurve> lines(MakePolylineCurve(*c, &model, 4));
  ASSERT_NE(lines, nullptr);
  EXPECT_FALSE(lines->closed);
  // More than two segments means the spline was split into several lines, since the straight piece
  // and a single chord would make just two.
  ASSERT_GT(lines->segments.GetCount(), 2);
  for (const Seg3<double>* s : lines->segments) EXPECT_EQ(s->GetPointCount(), 2);
  EXPECT_EQ(lines->segments[0]->GetPoint(0)->Pos(), (V3{-1, 1, 0}));
  const Seg3<double>* last = lines->segments[lines->segments.GetCount() - 1];
  EXPECT_EQ(last->GetPoint(1)->Pos(), (V3{2, 1, 0}));
  NurbsCurve empty(&model);
  // A curve without segments gives null, not an empty curve.
  EXPECT_EQ(MakePolylineCurve(empty, &model, 4), nullptr);
}

}  // namespace
