// A freeform surface's point and edge cursors, the twins of a closed
// direction's wrapped rows, its numbering and links, the geometry at its
// cursors and edge ends, and its picking.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <set>
#include <vector>

#include "cell/GridPntTopo.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/SurFootPnt.h"
#include "element/TopView.h"
#include "geom/NewPntCnt.h"
#include "surface/ClosedSurface.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

GridPntTopo GridAt(int row, int column) {
  GridPntTopo at;
  at.UpntI = row;
  at.VpntI = column;
  return at;
}

TEST(GSurTopo, WrappedRowsAreTwinsOfTheirBaseRows) {
  ClosedU f;
  BezierSurface& s = *f.surf;
  struct Case {
    int row;
    const PRef<double>* ref;
    const PRef<double>* twin;
  };
  for (const Case& c :
       {Case{1, &s.grid(1, 1), &s.grid(6, 1)}, Case{6, &s.grid(1, 1), &s.grid(6, 1)},
        Case{3, &s.grid(3, 1), nullptr}, Case{0, &s.grid(0, 1), &s.grid(5, 1)}}) {
    const PRefPair<const PRef<double>> refs = s.GetPointRefs(GridAt(c.row, 1));
    EXPECT_EQ(refs.ref, c.ref) << c.row;
    EXPECT_EQ(refs.twin, c.twin) << c.row;
    const PRefPair<PRef<double>> edit = s.GetPointRefsMut(GridAt(c.row, 1));
    EXPECT_EQ(edit.ref, c.ref) << c.row;
    EXPECT_EQ(edit.twin, c.twin) << c.row;
  }
  EXPECT_TRUE(s.IsLinked());
  s.grid(7, 0).index = 99;
  EXPECT_FALSE(s.IsLinked());
}

TEST(GSurTopo, NumberingGivesTwinsTheirBaseNumbers) {
  ClosedU f;
  BezierSurface& s = *f.surf;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 2; ++j) s.grid(i, j).index = -1;
  s.grid(2, 1).index = 7;
  s.grid(7, 1).index = 7;
  NewPntCnt counter;
  counter.count = 100;
  EXPECT_EQ(s.NumberPoints(counter), &s);
  // Nine free distinct entries, row by row.
  EXPECT_EQ(counter.count, 109);
  EXPECT_EQ(s.grid(0, 0).index, 100);
  EXPECT_EQ(s.grid(0, 0).kind, 3);
  EXPECT_EQ(s.grid(2, 1).index, 7);
  EXPECT_EQ(s.grid(4, 1).index, 108);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(s.grid(5 + i, j).index, s.grid(i, j).index) << i << " " << j;
      EXPECT_EQ(s.grid(5 + i, j).kind, s.grid(i, j).kind) << i << " " << j;
    }
  }
  EXPECT_TRUE(s.IsLinked());
}

TEST(GSurTopo, GridWalksVisitDistinctOrAllRows) {
  ClosedU f;
  const BezierSurface& s = *f.surf;
  auto walk = [&](bool unique) {
    std::vector<std::pair<int, int>> seen;
    GridPntTopo at;
    do seen.push_back({at.UpntI, at.VpntI});
    while (unique ? s.NextUniquePoint(at) : s.NextPoint(at));
    // Back at the start, still in grid mode.
    EXPECT_EQ(at.UpntI, 0);
    EXPECT_EQ(at.VpntI, 0);
    EXPECT_EQ(at.GetMode(), 1);
    return seen;
  };
  const auto unique = walk(true);
  ASSERT_EQ(unique.size(), 10u);
  EXPECT_EQ(unique.back(), std::make_pair(4, 1));
  EXPECT_EQ(walk(false).size(), 16u);
}

TEST(GSurTopo, BoundaryWalksPassOverSeamEdges) {
  ClosedU f;
  const BezierSurface& s = *f.surf;
  PntTopo at;
  std::set<int> edges;
  int steps = 0;
  while (s.NextBoundaryPoint(at)) {
    edges.insert(at.edgI);
    ++steps;
  }
  EXPECT_EQ(edges, (std::set<int>{0, 2}));
  // Points 1 to 7 of edge 0, all 8 of edge 2.
  EXPECT_EQ(steps, 15);
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.pntI, 0);
  // Backwards from the start: round at once, onto the last edge; from
  // there every point of edges 2 and 0.
  EXPECT_FALSE(s.PrevBoundaryPoint(at));
  EXPECT_EQ(at.edgI, 3);
  steps = 0;
  while (s.PrevBoundaryPoint(at)) {
    EXPECT_TRUE(at.edgI == 0 || at.edgI == 2) << at.edgI;
    ++steps;
  }
  EXPECT_EQ(steps, 16);
  // The distinct points of edge 0 are the 5 distinct rows.
  at = PntTopo{};
  steps = 0;
  while (s.NextBoundaryUniquePoint(at)) ++steps;
  EXPECT_EQ(steps, 9);
  // Edges step round their loop.
  EdgTopo e{-1, 0, 3};
  EXPECT_FALSE(s.NextEdge(e));
  EXPECT_EQ(e.edgI, 0);
  EXPECT_FALSE(s.PrevEdge(e));
  EXPECT_EQ(e.edgI, 3);
  s.StepGridEdge(e);
  EXPECT_EQ(e.edgI, 0);
}

TEST(GSurTopo, TheEdgeListAndTheChecksWalkEveryPoint) {
  Fixture f(Cubic01(), Cubic01());
  BezierSurface& s = *f.surf;
  const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(s);
  ASSERT_EQ(segs.GetCount(), 4);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(segs[e]->Id, e);
  EXPECT_TRUE(s.CheckPointRefs());
  // A reference past the model's points, far from the first entry.
  s.grid(2, 3).index = 999;
  EXPECT_FALSE(s.CheckPointRefs());
  const GridPntTopo at = s.GridPntTopoAt(EdgTopo{4, 0, 2}, 1, 1);
  EXPECT_EQ(at.elemI, 4);
  EXPECT_EQ(at.UpntI, 2);
  EXPECT_EQ(at.VpntI, 2);
  EXPECT_EQ(at.GetMode(), 1);
}

TEST(GSurTopo, CursorGeometryReadsBaseIsoEntries) {
  ClosedU f;
  BezierSurface& s = *f.surf;
  // A clone's empty tables: nothing.
  V3 p{7, 7, 7}, n{0, 0, 0};
  s.GetPointPos(p, GridAt(1, 0));
  EXPECT_EQ(p, P3(7, 7, 7));
  EXPECT_FALSE(s.PointNormal(p, n, GridAt(1, 0)));
  s.BuildKnotIso(1);
  V3 base{0, 0, 0}, wrapped{1, 1, 1};
  s.GetPointPos(base, GridAt(1, 0));
  s.GetPointPos(wrapped, GridAt(6, 0));
  EXPECT_EQ(base, wrapped);
  V3 want{0, 0, 0};
  s.PointAt(want, s.isoU[1], 0);
  EXPECT_EQ(base, want);
  EXPECT_TRUE(s.NormalAtPoint(n, GridAt(7, 1)));
  // Along edge 0 (U at the V start): the tangent is S_u; edge 1 lies on
  // the seam and has none.
  PntTopo onEdge;
  onEdge.pntI = 2;
  V3 t{0, 0, 0};
  ASSERT_TRUE(s.PointTangent(p, t, onEdge));
  V3 d[4];
  s.DerivativesAt(d, s.isoU[2], 0);
  EXPECT_EQ(t, Unit(d[2]));
  onEdge.edgI = 1;
  EXPECT_FALSE(s.PointTangent(p, t, onEdge));
}

TEST(GSurTopo, EdgeEndsAndEdgePoints) {
  Fixture f(Knots(2, {1, 1, 1, 2, 3, 3, 3}), Knots(1, {0, 0, 4, 4}));
  const BezierSurface& s = *f.surf;
  SurFootPnt foot;
  // Edge 2 ends at corner 3: (u_a, v_b), grid entry (0, 1), point 1.
  EXPECT_EQ(s.GetEdgeEnd(foot, EdgTopo{5, 0, 2}, 1), 1);
  EXPECT_EQ(foot.uv, (Vec2<double>{1, 4}));
  EXPECT_EQ(foot.pos, s.grid(0, 1).pos);
  EXPECT_EQ(foot.kind, 2);
  EXPECT_EQ(foot.surfI, 5);
  EXPECT_EQ(foot.edgI, 2);
  EXPECT_EQ(foot.t, 3);
  EXPECT_EQ(foot.pntI, 1);
  EXPECT_EQ(foot.dist, 0);
  foot.Reset();
  ASSERT_TRUE(s.EdgeParamPoint(foot, EdgTopo{-1, 0, 1}, 1));
  EXPECT_EQ(foot.uv, (Vec2<double>{3, 1}));
  V3 want{0, 0, 0};
  s.PointAt(want, 3, 1);
  EXPECT_LT(Dist(foot.pos, want), 1e-12);
}

// The surface (u, 0, v) of the xz plane, seen from the top, with a border
// loop of 4 segments and an inner triangle of 3 free ones.
V3 Ground(int i, int j) {
  return {1.0 * i, 0, 1.0 * j};
}

Bezier2 Straight(Vec2<double> a, Vec2<double> b) {
  return {{a, a + (b - a) * (1.0 / 3), a + (b - a) * (2.0 / 3), b}};
}

struct TrimmedGround : Fixture {
  TrimmedGround() : Fixture(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Ground) {
    auto* outer = new TrimCur;
    outer->segs.SetCount(4);
    const Vec2<double> corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      outer->segs[k].pnt0.CopyFrom(*surf->GetCornerRef(k));
      outer->segs[k].pnt1.CopyFrom(*surf->GetCornerRef((k + 1) % 4));
      outer->segs[k].uv0 = corner[k];
      outer->segs[k].uv1 = corner[(k + 1) % 4];
    }
    auto* inner = new TrimCur;
    inner->segs.SetCount(3);
    const Vec2<double> tri[3] = {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}};
    for (int k = 0; k < 3; ++k) {
      inner->pieces.Add(Straight(tri[k], tri[(k + 1) % 3]), 0);
      inner->segs[k].pieceI = k;
      inner->segs[k].pieceCnt = 1;
      inner->segs[k].uv0 = tri[k];
      inner->segs[k].uv1 = tri[(k + 1) % 3];
    }
    surf->trims.Append(outer);
    surf->trims.Append(inner);
  }
};

TEST(GSurPick, AnEdgeHitNamesItsLoop) {
  TrimmedGround f;
  const BezierSurface& s = *f.surf;
  ASSERT_EQ(s.LoopCount(), 2);
  ASSERT_EQ(Surface::GetEdgeSegs(s).GetCount(), 7);
  TopView view(0.5, 0.27);
  Container<EventPick> picks;
  std::uint32_t kinds = kPickSurEdge;
  const Interval got = s.Pick(picks, view.event, &kinds, 3, 0.05);
  EXPECT_EQ(got.first, 0);
  ASSERT_EQ(got.count, 1);
  const GeomPick* g = picks[0]->GetGeomPick();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->IsESurPick());
  EXPECT_EQ(g->GetElementIndex(), 3);
  EXPECT_EQ(g->GetLoopIndex(), 1);
  EXPECT_EQ(g->GetEdgeIndex(), 0);
  EXPECT_NEAR(g->GetParam(), 0.5, 1e-6);
  EXPECT_EQ(picks[0]->flags, kPickSurEdge);
  // After the grid the point walk stands on the first loop's segment ends.
  GridPntTopo at;
  int trimPoints = 0;
  while (s.NextPoint(at))
    if (at.GetMode() == 0) ++trimPoints;
  EXPECT_EQ(trimPoints, 8);
  EXPECT_EQ(at.GetMode(), 1);
  // The edges run over both loops.
  EdgTopo e{-1, 0, 3};
  EXPECT_TRUE(s.NextEdge(e));
  EXPECT_EQ(e.loopI, 1);
  EXPECT_EQ(e.edgI, 0);
  e.edgI = 2;
  EXPECT_FALSE(s.NextEdge(e));
  EXPECT_EQ(e.loopI, 0);
}

TEST(GSurPick, PointsOnlyWhenOnlyPointsAreAsked) {
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Ground);
  const BezierSurface& s = *f.surf;
  // The cursor over edge 0's middle: no grid point there.
  TopView view(0.5, 0.01);
  Container<EventPick> picks;
  std::uint32_t kinds = kPickSurPoint;
  EXPECT_EQ(s.Pick(picks, view.event, &kinds, 0, 0.05).count, 0);
  EXPECT_EQ(picks.GetCount(), 0);
  kinds = kPickSurPoint | kPickSurEdge;
  EXPECT_EQ(s.Pick(picks, view.event, &kinds, 0, 0.05).count, 1);
  // Over corner 1 the point hides the edges.
  TopView corner(1, 0.01);
  const Interval got = s.Pick(picks, corner.event, &kinds, 0, 0.05);
  ASSERT_EQ(got.count, 1);
  const auto* g = static_cast<const GSurPick*>(picks[got.first]->GetGeomPick());
  ASSERT_TRUE(g->IsGSurPick());
  EXPECT_EQ(g->m_UpntI, 1);
  EXPECT_EQ(g->m_VpntI, 0);
}

// In a view of kind 7 whose pick ray starts at the eye the radius stays as
// given (the ratio of distances to the eye would be 0 / 0 here).
TEST(GSurPick, ARayFromTheEyeKeepsTheRadius) {
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Ground);
  const BezierSurface& s = *f.surf;
  RecordingVpt vpt;
  FakeEvent event;
  event.viewport = &vpt;
  event.viewType = 7;
  vpt.viewType = 7;
  // The view looks along -y; the eye sits on edge 0's middle.
  vpt.viewPlane = CSys<double>(P3(1, 0, 0), P3(0, 0, 1), P3(0, -1, 0), P3(0, 0, 0));
  event.eye = {0.5, 0, 0};
  event.ray = {{0.5, 0, 0}, {0, -1, 0}};
  event.planePos = {0.5, 0};
  Container<EventPick> picks;
  std::uint32_t kinds = kPickSurEdge;
  const Interval got = s.Pick(picks, event, &kinds, 0, 0.05);
  ASSERT_GE(got.count, 1);
  EXPECT_EQ(picks[0]->GetGeomPick()->GetEdgeIndex(), 0);
}

}  // namespace
