// The trimmed freeform surface base: properties of a plain bicubic, the
// reversal of U, random points, the reference checks, corner and edge
// references, the counts of the boundary trimmed and untrimmed, and the
// edges that collapse to one point.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "cell/GridPntTopo.h"
#include "element/SurFootPnt.h"
#include "geom/GeomRandomState.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

// A loop of one free segment: enough to make a surface trimmed.
void AddTrimLoop(GSur& s, std::int32_t first = -1, std::int32_t last = -1) {
  auto* loop = new TrimCur;
  loop->segs.SetCount(1);
  loop->segs[0].pnt0.index = first;
  loop->segs[0].pnt1.index = last;
  s.trims.Append(loop);
}

// Degree 2 in U over 5 rows, the last two repeating the first two, clamped
// cubic in V.
V3 ClosedWave(int i, int j) {
  return Wave(i % 3, j);
}
BKnot<double> ClosedQuadratic() {
  return Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5});
}
void WrapRows(BezierSurface& s, int p) {
  const int m = s.grid.GetRowCount() - p;
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < s.grid.GetColumnCount(); ++j) s.grid(m + i, j) = s.grid(i, j);
}

TEST(GSur, BicubicProperties) {
  Fixture f(Cubic01(), Cubic01());
  const BezierSurface& s = *f.surf;
  EXPECT_FALSE(s.ClosedU());
  EXPECT_FALSE(s.ClosedV());
  EXPECT_EQ(s.LoopCount(), 1);
  EXPECT_EQ(s.EdgeCount(0), 4);
  EXPECT_EQ(s.PointCount(), 16);
  EXPECT_FALSE(s.IsLinear());
  EXPECT_EQ(s.GetWinding(), 1);
  V3 c{0, 0, 0}, p{1, 1, 1};
  s.GetCenter(c);
  s.PointAt(p, 0.5, 0.5);
  EXPECT_EQ(c, p);
  Fixture flat(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}));
  EXPECT_TRUE(flat.surf->IsLinear());
}

TEST(GSur, ReverseMirrorsUKnotsAndSwapsRows) {
  Fixture f(Knots(2, {0, 0, 0, 1, 3, 3, 3}), Knots(1, {0, 0, 1, 1}));
  BezierSurface& s = *f.surf;
  s.BuildKnotIso(1);
  const std::vector<double> isoBefore(s.isoU.GetItems(), s.isoU.GetItems() + s.isoU.GetCount());
  s.Reverse();
  const BKnot<double> want = Knots(2, {0, 0, 0, 2, 3, 3, 3});
  ASSERT_EQ(s.knotU.GetCount(), want.GetCount());
  for (int i = 0; i < want.GetCount(); ++i) EXPECT_EQ(s.knotU[i], want[i]) << i;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.grid(i, j).index, (3 - i) * 2 + j);
      EXPECT_EQ(s.grid(i, j).pos, Wave(3 - i, j));
    }
  }
  // The iso tables stay as they were.
  EXPECT_EQ(std::vector<double>(s.isoU.GetItems(), s.isoU.GetItems() + s.isoU.GetCount()),
            isoBefore);
}

TEST(GSur, RandomPointDrawsTwiceAndLiesOnTheSurface) {
  Fixture f(Knots(3, {0, 0, 0, 0, 2, 2, 2, 2}), Knots(2, {1, 1, 1, 3, 3, 3}));
  const std::uint64_t s0 = GeomRandomState::Peek();
  const std::uint64_t s1 = GeomRandomState::Step(s0), s2 = GeomRandomState::Step(s1);
  SurFootPnt foot;
  foot.kind = 7;
  // Through the element's interface; retry draws no more.
  const Surface& asSurface = *f.surf;
  asSurface.RandomPoint(foot, {0, 0, 0}, true);
  EXPECT_EQ(GeomRandomState::Peek(), s2);
  const double u = 0 + static_cast<double>(s1 >> 32) * (1.0 / 4294967296.0) * 2;
  const double v = 1 + static_cast<double>(s2 >> 32) * (1.0 / 4294967296.0) * 2;
  EXPECT_EQ(foot.uv.x, u);
  EXPECT_EQ(foot.uv.y, v);
  V3 p{0, 0, 0};
  f.surf->PointAt(p, u, v);
  EXPECT_EQ(foot.pos, p);
  EXPECT_EQ(foot.dist, 0);
  EXPECT_EQ(foot.kind, 7);  // other fields keep what they held
  // An offset is added and measured.
  SurFootPnt moved;
  f.surf->RandomPoint(moved, {0, 3, 4}, false);
  EXPECT_EQ(GeomRandomState::Peek(), GeomRandomState::Step(GeomRandomState::Step(s2)));
  EXPECT_EQ(moved.dist, 5);
  EXPECT_NE(moved.uv.x, foot.uv.x);
}

TEST(GSur, DeletePointsGivesAFullClone) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  AddTrimLoop(*f.surf, 0, 3);
  Element::Flags flags;
  flags.Add(1);
  flags.Add(1);
  std::unique_ptr<Element> copy(f.surf->DeletePoints(f.model.get(), flags, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), f.surf.get());
  EXPECT_TRUE(copy->IsEqual(*f.surf));
  EXPECT_EQ(static_cast<GSur&>(*copy).trims.GetCount(), 1);
}

TEST(GSur, CheckPointRefsRefusesTwoClosedDirectionsTrimmedSeamsAndThreePoles) {
  struct Case {
    const char* what;
    bool closedV;
    bool trimmed;
    bool ok;
  };
  for (const Case& c :
       {Case{"closed U", false, false, true}, Case{"closed U and V", true, false, false},
        Case{"closed U, trimmed", false, true, false}}) {
    Fixture f(ClosedQuadratic(), c.closedV ? Knots(1, {-1, 0, 1, 2, 3}) : Cubic01(), ClosedWave);
    WrapRows(*f.surf, 2);
    if (c.closedV)
      for (int i = 0; i < 5; ++i) f.surf->grid(i, 2) = f.surf->grid(i, 0);
    if (c.trimmed) AddTrimLoop(*f.surf, 0, 1);
    ASSERT_EQ(f.surf->ClosedV(), c.closedV) << c.what;
    EXPECT_EQ(f.surf->CheckPointRefs(), c.ok) << c.what;
  }
  // Poles: 3 x 3 points where column 0, the last row and the last column
  // name one point; two such edges pass.
  auto poles = [](int edges) {
    auto f = std::make_unique<Fixture>(Knots(2, {0, 0, 0, 1, 1, 1}), Knots(2, {0, 0, 0, 1, 1, 1}));
    auto name = [&](int i, int j) { f->surf->grid(i, j).index = 0; };
    for (int i = 0; i < 3; ++i) name(i, 0);
    for (int i = 0; i < 3; ++i) name(i, 2);
    if (edges == 3)
      for (int j = 0; j < 3; ++j) name(2, j);
    return f;
  };
  EXPECT_TRUE(poles(2)->surf->CheckPointRefs());
  EXPECT_FALSE(poles(3)->surf->CheckPointRefs());
  // A trimmed surface skips the pole count.
  auto trimmed = poles(3);
  AddTrimLoop(*trimmed->surf, 0, 0);
  EXPECT_TRUE(trimmed->surf->CheckPointRefs());
  // The element's check of the first reference comes first.
  Fixture bad(Cubic01(), Cubic01());
  bad.surf->grid(0, 0).index = 16;
  EXPECT_FALSE(bad.surf->CheckPointRefs());
}

TEST(GSur, CornerAndEdgeReferences) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));  // 4 rows, 3 columns
  const GSur& s = *f.surf;
  const int corners[4][2] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(s.GetCornerRef(c), s.GetGridRef(corners[c][0], corners[c][1])) << c;
  EXPECT_EQ(s.GetCornerRef(4), nullptr);
  EXPECT_EQ(s.GetCornerRef(-1), nullptr);
  EXPECT_EQ(f.surf->GetCornerRefEdit(2), &f.surf->grid(3, 2));
  EXPECT_EQ(f.surf->GetCornerRefEdit(4), nullptr);
  // Edge e, index k along, m inward.
  EXPECT_EQ(s.GetEdgeRef(0, 2, 1), s.GetGridRef(2, 1));
  EXPECT_EQ(s.GetEdgeRef(1, 2, 1), s.GetGridRef(2, 2));
  EXPECT_EQ(s.GetEdgeRef(2, 1, 1), s.GetGridRef(2, 1));
  EXPECT_EQ(s.GetEdgeRef(3, 0, 2), s.GetGridRef(2, 2));
  EXPECT_EQ(s.GetEdgeRef(4, 2, 1), s.GetGridRef(0, 0));
  EXPECT_EQ(s.GetPointIndex(GridPos{2, 1}), 7);
  EXPECT_EQ(s.GetPointIndexAt(3, 2), 11);
  EXPECT_EQ(s.GetPointIndexAt(4, 0), -1);
  EXPECT_EQ(s.GetGridRef(0, 3), nullptr);
  EXPECT_EQ(s.GetWeight(GridPos{1, 1}), 1);
  V3 p{0, 0, 0};
  s.GetPosition(p, GridPos{1, 2});
  EXPECT_EQ(p, Wave(1, 2));
  PntPos<double> copy;
  s.CopyGridRef(copy, GridPos{3, 1});
  EXPECT_EQ(copy.index, 10);
  EXPECT_EQ(copy.pos, Wave(3, 1));
  V3 origin{0, 0, 0}, dir{0, 0, 0};
  EXPECT_TRUE(s.GetStartRay(origin, dir));
  EXPECT_EQ(origin, Wave(0, 0));
  EXPECT_NEAR(Length(dir - Unit(Wave(1, 0) - Wave(0, 0))), 0, 1e-15);
}

TEST(GSur, CountsUntrimmed) {
  // Closed in U (degree 2, 5 rows), clamped cubic in V (4 columns).
  Fixture f(ClosedQuadratic(), Cubic01(), ClosedWave);
  WrapRows(*f.surf, 2);
  const GSur& s = *f.surf;
  struct Row {
    int pointCount, unique, degree;
    bool periodic, closed, collapsed, wrapped;
  };
  // Even edges run along U (closed), odd along V; odd edges lie on U's seam.
  const Row want[4] = {{5, 3, 2, true, true, false, false},
                       {4, 4, 3, false, false, true, true},
                       {5, 3, 2, true, true, false, false},
                       {4, 4, 3, false, false, true, true}};
  EXPECT_EQ(s.LoopCount(), 1);
  EXPECT_EQ(s.EdgeCount(0), 4);
  EXPECT_TRUE(s.HasWinding());
  EXPECT_TRUE(s.HasPoints());
  for (int e = 0; e < 4; ++e) {
    const EdgTopo edge{-1, 0, e};
    EXPECT_EQ(s.EdgePointCount(edge), want[e].pointCount) << e;
    EXPECT_EQ(s.EdgeUniquePointCount(edge), want[e].unique) << e;
    EXPECT_EQ(s.EdgeDegree(edge), want[e].degree) << e;
    EXPECT_EQ(s.IsEdgePeriodic(edge), want[e].periodic) << e;
    EXPECT_EQ(s.IsEdgeClosed(edge), want[e].closed) << e;
    EXPECT_EQ(s.IsEdgeCollapsed(edge), want[e].collapsed) << e;
    EXPECT_EQ(s.IsEdgeWrapped(edge), want[e].wrapped) << e;
    EXPECT_TRUE(s.IsEdgeCurved(edge));
    std::int32_t rows = 0, columns = 0;
    s.GridSize(edge, rows, columns);
    EXPECT_EQ(rows, e % 2 == 0 ? 5 : 4) << e;
    EXPECT_EQ(columns, e % 2 == 0 ? 4 : 5) << e;
  }
  // An open edge whose ends name one point is closed; a pole edge collapses.
  Fixture open(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  open.surf->grid(3, 0) = open.surf->grid(0, 0);
  EXPECT_TRUE(open.surf->IsEdgeClosed(EdgTopo{-1, 0, 0}));
  EXPECT_FALSE(open.surf->IsEdgeClosed(EdgTopo{-1, 0, 1}));
  EXPECT_FALSE(open.surf->IsEdgeCollapsed(EdgTopo{-1, 0, 0}));
  for (int i = 0; i < 4; ++i) open.surf->grid(i, 0) = open.surf->grid(0, 0);
  EXPECT_TRUE(open.surf->IsEdgeCollapsed(EdgTopo{-1, 0, 0}));
  EXPECT_TRUE(open.surf->IsEdgeCollapsed(EdgTopo{-1, 0, 4}));  // edge 4 counts as 0
  BezierSurface empty;
  EXPECT_FALSE(empty.HasPoints());
}

TEST(GSur, CountsTrimmed) {
  Fixture f(ClosedQuadratic(), Cubic01(), ClosedWave);
  WrapRows(*f.surf, 2);
  AddTrimLoop(*f.surf, 4, 4);
  AddTrimLoop(*f.surf, 1, 2);
  f.surf->trims[1]->segs.SetCount(3);
  const GSur& s = *f.surf;
  ASSERT_TRUE(s.IsTrimmed());
  EXPECT_EQ(s.LoopCount(), 2);
  EXPECT_EQ(s.EdgeCount(0), 1);
  EXPECT_EQ(s.EdgeCount(1), 3);
  EXPECT_EQ(s.EdgeCount(2), 0);
  for (int e = 0; e < 2; ++e) {
    const EdgTopo edge{-1, 0, e};
    EXPECT_EQ(s.EdgePointCount(edge), 2);
    EXPECT_EQ(s.EdgeUniquePointCount(edge), 1);
    EXPECT_EQ(s.EdgeDegree(edge), 3);
    EXPECT_EQ(s.IsEdgePeriodic(edge), e == 0);
    EXPECT_FALSE(s.IsEdgeCollapsed(edge));
    EXPECT_FALSE(s.IsEdgeWrapped(edge));
    std::int32_t rows = 0, columns = 0;
    s.GridSize(edge, rows, columns);
    EXPECT_EQ(rows, e == 0 ? 5 : 4);
  }
  // Closed by parity or by a segment whose ends name one point.
  EXPECT_TRUE(s.IsEdgeClosed(EdgTopo{-1, 0, 0}));
  EXPECT_FALSE(s.IsEdgeClosed(EdgTopo{-1, 1, 1}));
  Fixture open(Cubic01(), Cubic01());
  AddTrimLoop(*open.surf, 5, 5);
  EXPECT_TRUE(open.surf->IsEdgeClosed(EdgTopo{-1, 0, 0}));
  open.surf->trims[0]->segs[0].pnt1.index = 6;
  EXPECT_FALSE(open.surf->IsEdgeClosed(EdgTopo{-1, 0, 0}));
  // A first loop without segments leaves the surface untrimmed.
  Fixture bare(Cubic01(), Cubic01());
  bare.surf->trims.Append(new TrimCur);
  EXPECT_FALSE(bare.surf->IsTrimmed());
  EXPECT_EQ(bare.surf->LoopCount(), 1);
  EXPECT_EQ(bare.surf->EdgePointCount(EdgTopo{-1, 0, 1}), 4);
}

TEST(GSur, EdgeIsOnePoint) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  BezierSurface& s = *f.surf;
  for (int i = 0; i < 4; ++i) s.grid(i, 0) = s.grid(0, 0);
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, 0));
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(GSur::EdgeIsOnePoint(s, k)) << k;
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, 4));
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, -1));
  // Each edge by its own line.
  for (int j = 0; j < 3; ++j) s.grid(3, j) = s.grid(3, 0);
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, 1));
  for (int i = 0; i < 4; ++i) s.grid(i, 2) = s.grid(0, 2);
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, 2));
  for (int j = 0; j < 3; ++j) s.grid(0, j) = s.grid(0, 0);
  EXPECT_TRUE(GSur::EdgeIsOnePoint(s, 3));
  // One free reference, or another kind, breaks it.
  Fixture g(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  for (int i = 0; i < 4; ++i) g.surf->grid(i, 0) = g.surf->grid(0, 0);
  g.surf->grid(2, 0).Unlink();
  EXPECT_FALSE(GSur::EdgeIsOnePoint(*g.surf, 0));
  g.surf->grid(2, 0) = g.surf->grid(0, 0);
  g.surf->grid(2, 0).kind = 3;
  EXPECT_FALSE(GSur::EdgeIsOnePoint(*g.surf, 0));
  // All free: no point at all.
  for (int i = 0; i < 4; ++i) g.surf->grid(i, 0).Unlink();
  EXPECT_FALSE(GSur::EdgeIsOnePoint(*g.surf, 0));
  // Fewer than two points along the edge.
  Fixture line(Knots(0, {0, 1}), Knots(1, {0, 0, 1, 1}));
  EXPECT_TRUE(GSur::EdgeIsOnePoint(*line.surf, 0));
}

TEST(GSur, PointReferencesAtCursors) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));  // 4 rows, 3 columns
  BezierSurface& s = *f.surf;
  GridPntTopo grid;
  grid.UpntI = 2;
  grid.VpntI = 1;
  EXPECT_EQ(s.GetPointRef(grid), &s.grid(2, 1));
  EXPECT_EQ(s.GetPointIndex(grid), 7);
  grid.VpntI = 3;
  EXPECT_EQ(s.GetPointRef(grid), nullptr);
  EXPECT_EQ(s.GetPointIndex(grid), -1);
  // Edge mode: point k of edge e by the boundary table.
  const int want[4][2] = {{2, 0}, {3, 2}, {1, 2}, {0, 0}};
  for (int e = 0; e < 4; ++e) {
    PntTopo at;
    at.edgI = e;
    at.pntI = 2;
    EXPECT_EQ(s.GetPointRefMut(at), &s.grid(want[e][0], want[e][1])) << e;
  }
  // Trimmed: point 0 is the segment's start, any other its end.
  s.trims.Append(new TrimCur);
  s.trims[0]->segs.SetCount(2);
  PntTopo at;
  at.edgI = 1;
  EXPECT_EQ(s.GetPointRef(at), &s.trims[0]->segs[1].pnt0);
  at.pntI = 5;
  EXPECT_EQ(s.GetPointRef(at), &s.trims[0]->segs[1].pnt1);
  at.edgI = 2;
  EXPECT_EQ(s.GetPointRef(at), nullptr);
  // Grid mode still reaches the grid.
  grid.VpntI = 0;
  EXPECT_EQ(s.GetPointRef(grid), &s.grid(2, 0));
}

TEST(GSur, ParameterRangesAndTheirNormalisation) {
  Fixture f(Knots(2, {1, 1, 1, 2, 5, 5, 5}), Knots(1, {-3, -1, 0, 2, 4}));  // V closed
  BezierSurface& s = *f.surf;
  double a = 0, b = 0;
  s.EdgeParamRange(EdgTopo{-1, 0, 2}, a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 5);
  s.EdgeParamRange(EdgTopo{-1, 0, 3}, a, b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2);
  s.NormalizeEdgeParams(EdgTopo{-1, 0, 1});
  EXPECT_EQ(s.knotV.StartParam(), 0);
  EXPECT_EQ(s.knotV.EndParam(), 1);
  EXPECT_EQ(s.knotU[3], 2);
  EXPECT_TRUE(s.ClosedV());
  s.NormalizeParams();
  EXPECT_EQ(s.knotU.StartParam(), 0);
  EXPECT_EQ(s.knotU[3], 0.25);
  EXPECT_EQ(s.knotU.EndParam(), 1);
}

TEST(GSur, NeutralAnswersUntilTheQueriesArrive) {
  Fixture f(Cubic01(), Cubic01());
  const GSur& s = *f.surf;
  SurFootPnt foot;
  foot.uv = {0.5, 0.5};
  double t = 0;
  s.IntersectRay(foot, t, BRay3<double>{{0, 0, 5}, {0, 0, -1}}, 0.1);
  EXPECT_EQ(foot.uv.x, DBL_MAX);
  EXPECT_EQ(foot.kind, -1);
  EXPECT_FALSE(s.ClosestPoint(foot, {0, 0, 0}, 0.1));
  V3 p{0, 0, 0}, n{0, 0, 0};
  EXPECT_FALSE(s.EdgePointNormal(p, n, EdgSide{{-1, 0, 0}, 1}, 0.5));
  double a = 0, b = 0;
  s.EdgeParamRange(EdgTopo{-1, 0, 1}, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

}  // namespace
