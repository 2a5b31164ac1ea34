// A freeform surface's boundary edges as segments (whole, cut from the
// border by a trimming segment, or through a free trimming curve) and its
// drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "geom/RecordingVpt.h"
#include "surface/ClosedSurface.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;
using SegPtr = std::unique_ptr<Seg3<double>>;

std::vector<double> KnotsOf(const Seg3<double>& s) {
  const BKnot<double>* k = s.GetKnots();
  return std::vector<double>(k->GetItems(), k->GetItems() + k->GetCount());
}

V3 Flat(int i, int j) {
  return {2.0 * i, 1.0 * j, 0};
}

// A loop of one segment on s: a border stretch or free pieces.
TrimCur& AddLoop(GSur& s) {
  auto* loop = new TrimCur;
  loop->segs.SetCount(1);
  s.trims.Append(loop);
  return *loop;
}

TEST(GSurEdgeSeg, BoundaryEdgesRunFromCornerToCorner) {
  // Degree 2 in U over 4 rows, 2 columns along V: entry (i, j) is point
  // 2 i + j.
  Fixture f(Knots(2, {0, 0, 0, 1, 3, 3, 3}), Knots(1, {0, 0, 1, 1}));
  struct Case {
    std::int32_t e, first, last, count;
    std::vector<double> knots;
  };
  const Case cases[] = {{0, 0, 6, 4, {0, 0, 0, 1, 3, 3, 3}},
                        {1, 6, 7, 2, {0, 0, 1, 1}},
                        {2, 7, 1, 4, {0, 0, 0, 2, 3, 3, 3}},
                        {3, 1, 0, 2, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    SegPtr s(GSur::BoundarySegment(*f.surf, c.e));
    ASSERT_NE(s, nullptr) << c.e;
    EXPECT_EQ(s->GetKind(), 1) << c.e;
    EXPECT_EQ(s->Id, c.e);
    EXPECT_EQ(s->tag0, 1);
    ASSERT_EQ(s->GetPointCount(), c.count) << c.e;
    EXPECT_EQ(s->GetPointIndex(0), c.first) << c.e;
    EXPECT_EQ(s->GetPointIndex(c.count - 1), c.last) << c.e;
    EXPECT_EQ(KnotsOf(*s), c.knots) << c.e;
    // The edge starts at its corner's position.
    V3 p{0, 0, 0};
    s->PointAt(p, s->StartParam());
    EXPECT_EQ(p, f.surf->GetCornerRef(c.e)->Pos()) << c.e;
  }
  EXPECT_EQ(GSur::BoundarySegment(*f.surf, 4), nullptr);
  EXPECT_EQ(GSur::BoundarySegment(*f.surf, -1), nullptr);
  // Another side than 1 reverses the edge.
  SegPtr back(f.surf->NewEdgeSegDir(EdgSide{{-1, 0, 2}, 0}));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPointIndex(0), 1);
  SegPtr same(f.surf->NewEdgeSegDir(EdgSide{{-1, 0, 2}, 1}));
  EXPECT_EQ(same->GetPointIndex(0), 7);
}

TEST(GSurEdgeSeg, WeightsMakeRationalEdgesOfMoreThanTwoPoints) {
  BKnot<double> quad = Knots(2, {0, 0, 0, 1, 1, 1});
  BKnot<double> line = Knots(1, {0, 0, 1, 1});
  const int tag = 1;
  struct Case {
    int count;
    double weight;
    int kind;
  };
  for (const Case& c : {Case{3, 1, 1}, Case{3, 2, 2}, Case{2, 2, 1}}) {
    ObjectArray<PntPw4<double>> refs;
    refs.SetCount(c.count);
    for (int i = 0; i < c.count; ++i) refs[i] = PntPw4<double>(i, 0, 0, 1);
    refs[1].SetWeight(c.weight);
    SegPtr s(MakeSegFromPoints(refs, c.count == 3 ? quad : line, 0, &tag));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), c.kind) << c.count << " " << c.weight;
  }
  ObjectArray<PntPw4<double>> one;
  one.SetCount(1);
  EXPECT_EQ(MakeSegFromPoints(one, line, 0, &tag), nullptr);
}

TEST(GSurEdgeSeg, BorderTrimsGiveEdgesAndTheirPieces) {
  Fixture f(Cubic01(), Cubic01(), Flat);
  BezierSurface& s = *f.surf;
  TrimCur& loop = AddLoop(s);
  TrimSeg& t = loop.segs[0];
  // Corner 1 to corner 2: the whole of edge 1.
  t.pnt0.CopyFrom(*s.GetCornerRef(1));
  t.pnt1.CopyFrom(*s.GetCornerRef(2));
  SegPtr whole(GSur::TrimEdgeSegment(loop, 0, s));
  SegPtr edge1(GSur::BoundarySegment(s, 1));
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(whole->GetPointCount(), edge1->GetPointCount());
  for (int i = 0; i < whole->GetPointCount(); ++i)
    EXPECT_EQ(whole->GetPointIndex(i), edge1->GetPointIndex(i));
  EXPECT_EQ(KnotsOf(*whole), KnotsOf(*edge1));
  // (0.25, 0) to (0.75, 0): that piece of edge 0 over [0, 1], its ends named
  // by the trimming segment's.
  t.pnt0.SetFree({0, 0, 0});
  t.pnt0.index = 40;
  t.pnt1.SetFree({0, 0, 0});
  t.pnt1.index = 41;
  t.uv0 = {0.25, 0};
  t.uv1 = {0.75, 0};
  SegPtr piece(GSur::TrimEdgeSegment(loop, 0, s));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->StartParam(), 0);
  EXPECT_EQ(piece->EndParam(), 1);
  EXPECT_EQ(piece->GetPointIndex(0), 40);
  EXPECT_EQ(piece->GetPointIndex(piece->GetPointCount() - 1), 41);
  for (double x : {0.0, 0.5, 1.0}) {
    V3 a{0, 0, 0}, b{0, 0, 0};
    piece->PointAt(a, x);
    s.PointAt(b, 0.25 + 0.5 * x, 0);
    EXPECT_LT(Dist(a, b), 1e-12) << x;
  }
  // On edge 2 the stretch runs against the U parameter.
  t.uv0 = {0.75, 1};
  t.uv1 = {0.25, 1};
  SegPtr back(GSur::TrimEdgeSegment(loop, 0, s));
  ASSERT_NE(back, nullptr);
  V3 a{0, 0, 0}, b{0, 0, 0};
  back->PointAt(a, 0);
  s.PointAt(b, 0.75, 1);
  EXPECT_LT(Dist(a, b), 1e-12);
  // Off the border: none.
  t.uv0 = {0.25, 0.5};
  EXPECT_EQ(GSur::TrimEdgeSegment(loop, 0, s), nullptr);
}

// A stretch running against its edge cuts no piece: the answer is null, and
// the edge built for the cut is freed (the leak check sees it).
TEST(GSurEdgeSeg, AStretchAgainstItsEdgeGivesNone) {
  Fixture f(Cubic01(), Cubic01(), Flat);
  BezierSurface& s = *f.surf;
  TrimCur& loop = AddLoop(s);
  loop.segs[0].uv0 = {0.75, 0};
  loop.segs[0].uv1 = {0.25, 0};
  EXPECT_EQ(GSur::TrimEdgeSegment(loop, 0, s), nullptr);
  loop.segs[0].uv1 = {0.75, 0};
  EXPECT_EQ(GSur::TrimEdgeSegment(loop, 0, s), nullptr);
  EXPECT_EQ(s.NewEdgeSeg(EdgTopo{-1, 0, 0}), nullptr);
  EXPECT_EQ(s.NewEdgeSeg(EdgTopo{-1, 1, 0}), nullptr);
}

TEST(GSurEdgeSeg, AFreeTrimPieceGivesACubicAlongTheSurface) {
  Fixture f(Cubic01(), Cubic01());
  BezierSurface& s = *f.surf;
  TrimCur& loop = AddLoop(s);
  TrimSeg& t = loop.segs[0];
  t.pieceI = 0;
  t.pieceCnt = 1;
  t.pnt0.index = 3;
  t.pnt1.index = 4;
  t.pnt1.kind = 0;
  Bezier2 b{{{0.2, 0.2}, {0.4, 0.2}, {0.6, 0.5}, {0.6, 0.8}}};
  loop.pieces.Add(b, 0);
  SegPtr seg(GSur::TrimEdgeSegment(loop, 0, s));
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->GetKind(), 1);
  ASSERT_EQ(seg->GetPointCount(), 4);
  EXPECT_EQ(KnotsOf(*seg), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(seg->GetPointIndex(0), 3);
  EXPECT_EQ(seg->GetPoint(3)->kind, 0);
  EXPECT_EQ(seg->GetPointIndex(3), 4);
  V3 d[4], e[4];
  s.DerivativesAt(d, 0.2, 0.2);
  s.DerivativesAt(e, 0.6, 0.8);
  V3 p0{0, 0, 0}, p3{0, 0, 0}, q1{0, 0, 0}, q2{0, 0, 0};
  seg->GetControlPoint(p0, 0);
  seg->GetControlPoint(q1, 1);
  seg->GetControlPoint(q2, 2);
  seg->GetControlPoint(p3, 3);
  EXPECT_EQ(p0, d[0]);
  EXPECT_EQ(p3, e[0]);
  // Start direction S_u (the piece leaves along u), end direction S_v.
  EXPECT_LT(Length(Unit(q1 - p0) - Unit(d[2])), 1e-12);
  EXPECT_LT(Length(Unit(p3 - q2) - Unit(e[1])), 1e-12);
  EXPECT_NEAR(Length(q1 - p0), Length(p3 - p0) / 3, 1e-12);
  // Pieces the loop does not hold: none.
  t.pieceCnt = 2;
  EXPECT_EQ(GSur::TrimEdgeSegment(loop, 0, s), nullptr);
}

int CountCalls(const RecordingVpt& vpt, const std::string& name) {
  return static_cast<int>(std::count_if(
      vpt.calls.begin(), vpt.calls.end(),
      [&](const std::string& c) { return c.compare(0, name.size() + 1, name + " ") == 0; }));
}

TEST(GSurDraw, TheNetStaysOpenAcrossTheSeam) {
  ClosedU f;
  RecordingVpt vpt;
  f.surf->DrawHull(vpt, 3, 2);
  // 5 distinct rows x 2 columns: 10 markers, 5 lines along the rows and
  // 2 x 4 along the columns.
  EXPECT_EQ(CountCalls(vpt, "Point3D"), 10);
  EXPECT_EQ(CountCalls(vpt, "Line3D"), 13);
  char seam[128];
  const V3 a = Ring(4, 0), b = Ring(0, 0);
  std::snprintf(seam, sizeof seam, "Line3D %g %g %g %g %g %g | 3", a.x, a.y, a.z, b.x, b.y, b.z);
  EXPECT_EQ(std::count(vpt.calls.begin(), vpt.calls.end(), std::string(seam)), 0);
}

TEST(GSurDraw, IsoPointsReadTheTablesAtBaseEntries) {
  ClosedU f;
  RecordingVpt vpt;
  // A clone's tables are empty: nothing is drawn.
  f.surf->DrawIsoPoints(vpt, 1, 2, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
  f.surf->BuildKnotIso(1);
  ASSERT_EQ(f.surf->isoU.GetCount(), 6);
  f.surf->DrawIsoPoints(vpt, 1, 2, nullptr);
  EXPECT_EQ(CountCalls(vpt, "Point3D"), 10);
  // A table denser than the grid is read only where the grid has points.
  vpt.calls.clear();
  f.surf->DrawIsoCurves(vpt, 10, 4);
  EXPECT_EQ(CountCalls(vpt, "Line3D"), 10);
}

TEST(GSurDraw, EdgesKnotsAndMarks) {
  Fixture f(Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  const BezierSurface& s = *f.surf;
  RecordingVpt vpt;
  s.Draw(vpt, 2, nullptr);
  EXPECT_GT(CountCalls(vpt, "Line3D") + CountCalls(vpt, "Line2D"), 0);
  // Edge 0's knots 0, 0.5 and 1: one tick each, 5 pixels across into the
  // surface.
  vpt.calls.clear();
  s.DrawEdgeKnots(vpt, EdgTopo{-1, 0, 0}, 6, 5, nullptr);
  EXPECT_EQ(CountCalls(vpt, "Line3D"), 3);
  vpt.calls.clear();
  s.DrawEdgeKnotValues(vpt, EdgTopo{-1, 0, 0}, 5, 6, nullptr);
  EXPECT_EQ(vpt.calls.size(), 3u);
  // A mark at x = 0.5 on edge 3 (the U start, V running backwards): 10
  // pixels of 0.1 along +U, which is +x here.
  vpt.calls.clear();
  s.DrawEdgeStyled(vpt, KnotTopo<double>{-1, 0, 3, -1, -1, 0.5}, nullptr, 0, 10, 7);
  ASSERT_EQ(vpt.calls.size(), 1u);
  EXPECT_EQ(vpt.calls[0], "Line3D 0 0.5 0 1 0.5 0 | 7");
  vpt.calls.clear();
  s.DrawEdgeHull(vpt, EdgTopo{-1, 0, 0}, 1);
  EXPECT_EQ(CountCalls(vpt, "Point3D"), 4);
  EXPECT_EQ(CountCalls(vpt, "Line3D"), 3);
}

}  // namespace
