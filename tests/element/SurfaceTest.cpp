// The surface defaults: loop rules, the plane, the edge segment list, the
// inward directions, joining references, and dividing linear faces along
// edges that neighbouring faces share.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "element/IslandFixture.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"

namespace {

using namespace islandfix;

// An island whose edges say they are closed or curved as the test sets them,
// for the loop rules that straight edges alone cannot show.
class ShapedIsland : public PolygonIsland {
 public:
  using PolygonIsland::PolygonIsland;
  bool IsEdgeClosed(const EdgTopo&) const override { return closedEdges; }
  std::int32_t EdgeDegree(const EdgTopo& e) const override {
    return e.edgI == 1 && curvedSecond ? 3 : PolygonIsland::EdgeDegree(e);
  }
  bool closedEdges = false;
  bool curvedSecond = false;
};

TEST(SurfaceDefaults, LoopRules) {
  auto m = SquareModel();
  struct Row {
    const char* what;
    std::vector<std::vector<std::int32_t>> loops;
    bool closed, curved, ok;
  } rows[] = {
      {"one straight open edge", {{0}}, false, false, false},
      {"one closed edge", {{0}}, true, false, true},
      {"two straight edges", {{0, 1}}, false, false, false},
      {"a straight and a curved edge", {{0, 1}}, false, true, true},
      {"a square", {{0, 1, 2, 3}}, false, false, true},
      {"a square and an empty hole", {{0, 1, 2, 3}, {}}, false, false, false},
      {"no loops", {}, false, false, false},
  };
  for (const Row& row : rows) {
    ShapedIsland s(m.get(), 1, LoopsOf(*m, row.loops), 1);
    s.closedEdges = row.closed;
    s.curvedSecond = row.curved;
    EXPECT_EQ(Surface::CheckLoops(s), row.ok) << row.what;
  }
}

TEST(SurfaceDefaults, PlaneAtTheStartRayOrThroughThePoints) {
  auto m = SquareModel();
  CSys<double> f;
  // With a normal: at the first corner, x along the first edge, y = x × z.
  auto square = Island(*m, {{0, 1, 2, 3}});
  ASSERT_TRUE(Surface::GetPlane(*square, f));
  EXPECT_EQ(f.origin, (V3{0, 0, 0}));
  EXPECT_EQ(f.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(f.zAxis, (V3{0, 0, 1}));
  EXPECT_EQ(f.yAxis, (V3{0, -1, 0}));

  // The first corner is straight (0, 1, 8 on a line): no normal, so the
  // plane goes through 0, the farthest point 8 and the farthest from 0-8.
  auto straightCorner = Island(*m, {{0, 1, 2, 8}});
  Vec3<double> n{0, 0, 0};
  ASSERT_FALSE(straightCorner->GetNormal(n));
  ASSERT_TRUE(Surface::GetPlane(*straightCorner, f));
  EXPECT_EQ(f.origin, (V3{0, 0, 0}));
  EXPECT_EQ(f.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(f.zAxis, (V3{0, 0, -1}));
  EXPECT_EQ(f.yAxis, (V3{0, 1, 0}));

  // Points on a line, one point, or none span no plane; f stays as it was.
  const CSys<double> before = f;
  for (const auto& loops : std::vector<std::vector<std::vector<std::int32_t>>>{
           {{0, 1, 8}}, {{0, 1, 8, 1}}, {{2}}, {{}}, {}}) {
    auto s = Island(*m, loops);
    EXPECT_FALSE(Surface::GetPlane(*s, f)) << loops.size();
    EXPECT_EQ(f.origin, before.origin);
  }
}

TEST(SurfaceDefaults, EdgeSegmentsBuiltOnceAndAfterUpdate) {
  auto m = SquareModel();
  // An empty loop between two others keeps the running order.
  auto s = Island(*m, {{0, 1, 2}, {}, {4, 5, 6, 7}});
  EXPECT_FALSE(s->HasEdgeSegs());
  const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(*s);
  ASSERT_EQ(segs.GetCount(), 7);
  const Seg3<double>* first = segs[0];
  EXPECT_EQ(&Surface::GetEdgeSegs(*s), &segs);
  EXPECT_EQ(Surface::GetEdgeSegs(*s)[0], first);
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 0, 2})->GetPoint(1)->index, 0);
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 2, 0})->GetPoint(0)->index, 4);
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 2, 3})->GetPoint(1)->index, 4);
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 1, 0}), nullptr);
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 0, 3}), nullptr);

  s->refs[0].Store({0, 0, 5});
  s->Update();
  EXPECT_FALSE(s->HasEdgeSegs());
  EXPECT_EQ(s->GetEdgeSeg(EdgTopo{-1, 0, 0})->GetPoint(0)->Pos(), (V3{0, 0, 5}));
  EXPECT_EQ(s->box.max.z, 5);
  EXPECT_EQ(Surface::GetEdgeSegs(*s).GetCount(), 7);
}

TEST(SurfaceDefaults, InwardDirectionsFollowTheWinding) {
  auto m = SquareModel();
  for (std::int32_t winding : {1, 0}) {
    auto s = Island(*m, {{0, 1, 2, 3}}, winding);
    Vec3<double> p{0, 0, 0}, d{0, 0, 0}, n{0, 0, 0};
    ASSERT_TRUE(s->EdgeInwardDir(p, d, &n, EdgTopo{-1, 0, 0}));
    EXPECT_EQ(p, (V3{2, 0, 0}));
    EXPECT_EQ(n, (V3{0, 0, 1}));
    // Edge 0 runs along +x: T × N is -y, N × T is +y.
    EXPECT_EQ(d, (V3{0, winding == 1 ? -1.0 : 1.0, 0}));
    PntTopo at;
    at.edgI = 1;
    ASSERT_TRUE(s->PointInwardDir(p, d, nullptr, at));
    EXPECT_EQ(p, (V3{4, 0, 0}));
    EXPECT_EQ(d, (V3{winding == 1 ? 1.0 : -1.0, 0, 0}));
  }
}

TEST(SurfaceDefaults, FlatCentreAndEdgeNormals) {
  auto m = SquareModel();
  auto square = Island(*m, {{0, 1, 2, 3}}, 1);
  // The edge point mirrors t when the side is set and is not the winding.
  struct Row {
    std::int32_t side;
    V3 point;
  } rows[] = {{1, {1, 0, 0}}, {-1, {1, 0, 0}}, {0, {3, 0, 0}}};
  for (const Row& row : rows) {
    Vec3<double> p{0, 0, 0}, n{0, 0, 0};
    ASSERT_TRUE(square->EdgePointNormal(p, n, EdgSide{{-1, 0, 0}, row.side}, 0.25));
    EXPECT_EQ(p, row.point) << row.side;
    EXPECT_EQ(n, (V3{0, 0, 1}));
  }
  // The box centre of a tilted triangle dropped onto its plane.
  auto tilted = FreeIsland(m.get(), {{{0, 0, 0}, {4, 0, 1}, {0, 4, 1}}});
  Vec3<double> c{0, 0, 0}, n{0, 0, 0};
  ASSERT_TRUE(tilted->GetCenterNormal(c, n));
  EXPECT_NEAR(Dot(c, n), 0, 1e-12);
  const Vec3<double> off = Cross(c - V3{2, 2, 0.5}, n);
  EXPECT_NEAR(Length(off), 0, 1e-12);
  EXPECT_GT(Length(c - V3{2, 2, 0.5}), 0.1);
}

PntPos<double> Ref(std::int32_t kind, std::int32_t index, V3 p) {
  PntPos<double> r(p.x, p.y, p.z);
  r.kind = kind;
  r.index = index;
  return r;
}

TEST(SurfaceDefaults, JoinPointRefs) {
  struct Row {
    const char* what;
    PntPos<double> a, b;
    bool joined;
    std::int32_t kind, index;  // both after a join
    V3 pos;
    std::int32_t counter;
  } rows[] = {
      {"two free: midpoint, new number",
       Ref(-1, -1, {0, 0, 0}),
       Ref(-1, -1, {2, 4, 0}),
       true,
       3,
       10,
       {1, 2, 0},
       11},
      {"free a takes a copied point",
       Ref(-1, -1, {0, 0, 0}),
       Ref(0, 4, {1, 1, 1}),
       true,
       0,
       4,
       {1, 1, 1},
       10},
      {"free b takes a new point",
       Ref(3, 12, {1, 1, 1}),
       Ref(-1, -1, {0, 0, 0}),
       true,
       3,
       12,
       {1, 1, 1},
       10},
      {"free a and a plain point",
       Ref(-1, -1, {0, 0, 0}),
       Ref(-1, 4, {1, 1, 1}),
       false,
       0,
       0,
       {0, 0, 0},
       10},
      {"two new numbers become one",
       Ref(3, 11, {0, 0, 0}),
       Ref(3, 12, {0, 2, 0}),
       true,
       3,
       10,
       {0, 1, 0},
       11},
      {"the same point", Ref(0, 4, {0, 0, 0}), Ref(0, 4, {0, 0, 0}), false, 0, 0, {0, 0, 0}, 10},
      {"two model points", Ref(0, 4, {0, 0, 0}), Ref(0, 5, {0, 0, 0}), false, 0, 0, {0, 0, 0}, 10},
  };
  for (Row& row : rows) {
    NewPntCnt counter;
    counter.count = 10;
    const PntPos<double> a0 = row.a, b0 = row.b;
    EXPECT_EQ(JoinPointRefs(counter, row.a, row.b), row.joined) << row.what;
    EXPECT_EQ(counter.count, row.counter) << row.what;
    if (!row.joined) {
      EXPECT_TRUE(row.a.kind == a0.kind && row.a.index == a0.index && row.a.pos == a0.pos);
      EXPECT_TRUE(row.b.kind == b0.kind && row.b.index == b0.index && row.b.pos == b0.pos);
      continue;
    }
    for (const PntPos<double>* r : {&row.a, &row.b}) {
      EXPECT_EQ(r->kind, row.kind) << row.what;
      EXPECT_EQ(r->index, row.index) << row.what;
      EXPECT_EQ(r->pos, row.pos) << row.what;
    }
    // Joined once, they are one point: a second join changes nothing.
    EXPECT_FALSE(JoinPointRefs(counter, row.a, row.b)) << row.what;
    EXPECT_EQ(counter.count, row.counter) << row.what;
  }
}

// Division tables for an island of `edges` edges: all counts 1, no groups.
struct Division {
  explicit Division(std::int32_t edges, std::int32_t groupCount = 1) {
    counts.SetCount(edges);
    groups.SetCount(edges);
    for (std::int32_t i = 0; i < edges; ++i) counts[i] = 1, groups[i] = ShaEtpI{0, 0, -1, 0};
    for (std::int32_t g = 0; g < groupCount; ++g) pieces.Append(new Container<Seg3<double>>());
  }
  Surface::DivCounts counts;
  Surface::EdgeGroups groups;
  Surface::PieceLists pieces;
  NewPntCnt counter;
};

TEST(SurfaceDefaults, CutByEdgesWithoutDivisionKeepsTheCorners) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}}, 0);
  s->refs[1].kind = 3;
  Division d(7);
  std::unique_ptr<PolygonIsland> cut(
      LinearSurface::CutByEdges(m.get(), d.counter, d.pieces, d.groups, *s, d.counts));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->id, 7);
  EXPECT_EQ(cut->GetWinding(), 0);
  EXPECT_EQ(cut->nurbs, m.get());
  EXPECT_EQ(LoopIndices(*cut, 0), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(LoopIndices(*cut, 1), (std::vector<std::int32_t>{4, 5, 6}));
  // Corners with a model point are marked as copied; a new point stays new.
  EXPECT_EQ(cut->refs[0].kind, 0);
  EXPECT_EQ(cut->refs[1].kind, 3);
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(cut->refs[i].pos, s->refs[i].pos);
  EXPECT_EQ(d.counter.count, 0);
  // The source is unchanged.
  EXPECT_EQ(s->refs[0].kind, -1);
}

TEST(SurfaceDefaults, CutByEdgesPutsNewPointsAtEqualSteps) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2}});
  Division d(3);
  d.counts[0] = 3;
  d.counts[2] = 2;
  std::unique_ptr<PolygonIsland> cut(
      LinearSurface::CutByEdges(m.get(), d.counter, d.pieces, d.groups, *s, d.counts));
  ASSERT_EQ(cut->PointCount(), 6);
  const V3 p0{0, 0, 0}, p1{4, 0, 0}, p2{4, 4, 0};
  const double third = 1.0 / 3;
  const V3 expected[] = {p0, p0 + (p1 - p0) * (1 * third),    p0 + (p1 - p0) * (2 * third), p1,
                         p2, p2 + (p0 - p2) * (1 * (1.0 / 2))};
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(cut->refs[i].pos, expected[i]) << i;
  // Ungrouped division points stay free.
  for (std::int32_t i : {1, 2, 5}) EXPECT_EQ(cut->refs[i].index, -1);
  EXPECT_EQ(d.pieces[0]->GetCount(), 0);
}

TEST(SurfaceDefaults, AnEdgeAgainstItsGroupMakesPiecesFromItsLastPoint) {
  auto m = SquareModel();
  // The square's edge 1 runs 1 -> 2 against its group, divided into 3.
  auto s = Island(*m, {{0, 1, 2, 3}});
  Division d(4);
  d.counts[1] = 3;
  d.groups[1] = ShaEtpI{0, 0, 0, 1};
  std::unique_ptr<PolygonIsland> cut(
      LinearSurface::CutByEdges(m.get(), d.counter, d.pieces, d.groups, *s, d.counts));
  const Container<Seg3<double>>& pieces = *d.pieces[0];
  ASSERT_EQ(pieces.GetCount(), 3);
  // Piece 0 from point 2 (the edge's last) to the division point before it.
  EXPECT_EQ(pieces[0]->GetPoint(0)->index, 2);
  EXPECT_EQ(pieces[2]->GetPoint(1)->index, 1);
  // The division points took new numbers, shared with the pieces' ends.
  EXPECT_EQ(d.counter.count, 2);
  EXPECT_EQ(LoopIndices(*cut, 0), (std::vector<std::int32_t>{0, 1, 0, 1, 2, 3}));
  EXPECT_EQ(cut->refs[2].kind, 3);
  EXPECT_EQ(pieces[0]->GetPoint(1)->index, 1);
  EXPECT_EQ(pieces[0]->GetPoint(1)->kind, 3);
  EXPECT_EQ(pieces[2]->GetPoint(0)->index, 0);
  EXPECT_EQ(pieces[1]->GetPoint(0)->Pos(), cut->refs[3].pos);
}

// Two faces on one edge group, the second running against the first; in
// either order every division point gets one number.
TEST(SurfaceDefaults, NeighboursShareDivisionPointsInEitherOrder) {
  auto m = SquareModel();
  for (bool leftFirst : {true, false}) {
    // Left: 0 1 2, whose edge 1 runs 1 -> 2. Right: 1 8 2, whose edge 2 runs
    // 2 -> 1, against the group.
    auto left = Island(*m, {{0, 1, 2}});
    auto right = Island(*m, {{1, 8, 2}});
    Division dl(3), dr(3);
    dl.counts[1] = 4;
    dl.groups[1] = ShaEtpI{0, 0, 0, 0};
    dr.counts[2] = 4;
    dr.groups[2] = ShaEtpI{0, 0, 0, 1};
    Surface::PieceLists shared;
    shared.Append(new Container<Seg3<double>>());
    NewPntCnt counter;
    counter.count = 20;
    std::unique_ptr<Container<Element>> a, b;
    if (leftFirst) {
      a.reset(left->Divide(m.get(), counter, shared, dl.groups, dl.counts));
      b.reset(right->Divide(m.get(), counter, shared, dr.groups, dr.counts));
    } else {
      b.reset(right->Divide(m.get(), counter, shared, dr.groups, dr.counts));
      a.reset(left->Divide(m.get(), counter, shared, dl.groups, dl.counts));
    }
    ASSERT_EQ(a->GetCount(), 1);
    ASSERT_EQ(b->GetCount(), 1);
    const auto& l = static_cast<const PolygonIsland&>(*(*a)[0]);
    const auto& r = static_cast<const PolygonIsland&>(*(*b)[0]);
    // Left: 0 1 d1 d2 d3 2; right: 1 8 2 e1 e2 e3 with e_i = d_(4-i).
    ASSERT_EQ(l.PointCount(), 6);
    ASSERT_EQ(r.PointCount(), 6);
    EXPECT_EQ(counter.count, 23) << leftFirst;
    for (std::int32_t i = 1; i <= 3; ++i) {
      const PntPos<double>& dl_ = l.refs[1 + i];
      const PntPos<double>& dr_ = r.refs[6 - i];
      EXPECT_EQ(dl_.kind, 3);
      EXPECT_EQ(dl_.index, dr_.index) << leftFirst << " " << i;
      EXPECT_EQ(dl_.kind, dr_.kind);
      EXPECT_GE(dl_.index, 20);
    }
  }
}

// Faces without loops or with empty loops: every walk passes over them and
// no corner is taken modulo 0.
TEST(SurfaceDefaults, FacesWithoutPointsAnswerFalseAndWalkNothing) {
  auto m = SquareModel();
  for (const auto& loops : std::vector<std::vector<std::vector<std::int32_t>>>{
           {}, {{}}, {{}, {4, 5, 6}}, {{0, 1, 2, 3}, {}}}) {
    auto s = Island(*m, loops);
    const bool hasOuter = !loops.empty() && !loops[0].empty();
    EXPECT_EQ(s->CheckPointRefs(), false) << loops.size();
    Vec3<double> p{9, 9, 9}, d{9, 9, 9};
    EXPECT_EQ(s->GetStartRay(p, d), hasOuter);
    if (!hasOuter) {
      EXPECT_EQ(d, (V3{0, 0, 0}));
    }
    PntTopo at;
    EXPECT_EQ(s->GetPointRef(at) != nullptr, hasOuter);
    std::int32_t visits = 0;
    do {
      if (s->GetPointRef(at) != nullptr) ++visits;
      ASSERT_LE(visits, 8);
    } while (s->NextLoopPoint(at));
    EXPECT_EQ(visits, s->PointCount());
    EdgTopo e{-1, 0, 0};
    std::int32_t edges = 0;
    do {
      if (s->EdgePointCount(e) == 2) ++edges;
      ASSERT_LE(edges, 8);
    } while (s->NextEdge(e));
    EXPECT_EQ(edges, s->PointCount());
  }
}

}  // namespace
