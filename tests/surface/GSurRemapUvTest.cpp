// The UV remap of a freeform surface and the parameters and frames of its
// edge points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "element/SurFootPnt.h"
#include "surface/GSurRemapUv.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

// Gives every grid entry its own entry of UV map 5: (row, 10 * column).
void AddUvs(Fixture& f) {
  BezierSurface& s = *f.surf;
  for (int i = 0; i < s.grid.GetRowCount(); ++i) {
    for (int j = 0; j < s.grid.GetColumnCount(); ++j) {
      s.grid(i, j).uvFirst = f.model->points.uvs.GetCount();
      s.grid(i, j).uvCount = 1;
      f.model->points.uvs.Add(PntUv<double>{5, 1.0 * i, 10.0 * j}, 0);
    }
  }
}

// A surface whose closest-point answer the test sets.
class FootSurface : public BezierSurface {
 public:
  using BezierSurface::BezierSurface;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double) const override {
    if (!found) return false;
    out.uv = uv;
    out.pos = p;
    return true;
  }
  bool found = true;
  Vec2<double> uv{0, 0};
};

V3 Flat(int i, int j) {
  return {1.0 * i, 1.0 * j, 0};
}

TEST(GSurRemapUv, IsoIntervals) {
  KnotIso<double> open;
  for (double v : {0.0, 0.5, 0.5, 1.0}) open.Add(v, 0);
  struct Case {
    double h;
    std::int32_t k;
  };
  // The last entry belongs to the interval before it; a value on repeated
  // entries to the first of them.
  for (const Case& c : {Case{0, 0}, Case{0.25, 0}, Case{0.5, 1}, Case{0.75, 2}, Case{1, 2},
                        Case{-0.1, -1}, Case{1.1, -1}})
    EXPECT_EQ(IsoInterval(open, c.h), c.k) << c.h;
  KnotIso<double> seam;
  seam.periodic = true;
  seam.period = 3;
  for (double v : {1.0, 2.0, 0.5, 1.0}) seam.Add(v, 0);
  for (const Case& c : {Case{1.5, 0}, Case{2.5, 1}, Case{0.1, 1}, Case{0.75, 2}})
    EXPECT_EQ(IsoInterval(seam, c.h), c.k) << c.h;
  KnotIso<double> one;
  one.Add(0.5, 0);
  EXPECT_EQ(IsoInterval(one, 0.5), -1);
}

TEST(GSurRemapUv, GridPointsTakeTheirCornersExactly) {
  Fixture f(Cubic01(), Cubic01());
  AddUvs(f);
  BezierSurface& s = *f.surf;
  s.BuildKnotIso(1);
  ASSERT_EQ(s.isoU.GetCount(), 4);
  // At grid point (1, 2): both fractions 0, entry (1, 2) exactly.
  V3 p{0, 0, 0};
  s.PointAt(p, s.isoU[1], s.isoV[2]);
  PntUv<double> out{0, 0, 0};
  GSurRemapUv::RemapAt(out, s, p, s.isoU[1], s.isoV[2], 5);
  EXPECT_EQ(out.map, 5);
  EXPECT_EQ(out.u, 1.0);
  EXPECT_EQ(out.v, 20.0);
  // The last U parameter lies in the last interval: its far corner, the
  // last row, weighs fully.
  s.PointAt(p, 1, s.isoV[2]);
  GSurRemapUv::RemapAt(out, s, p, 1, s.isoV[2], 5);
  EXPECT_EQ(out.map, 5);
  EXPECT_EQ(out.u, 3.0);
  EXPECT_EQ(out.v, 20.0);
  // Inside a cell the entry lies between its corners.
  s.PointAt(p, 0.5, 0.5);
  GSurRemapUv::RemapAt(out, s, p, 0.5, 0.5, 5);
  EXPECT_GT(out.u, 1.0);
  EXPECT_LT(out.u, 2.0);
  EXPECT_GT(out.v, 10.0);
  EXPECT_LT(out.v, 20.0);
}

TEST(GSurRemapUv, MissingEntriesGiveMinusOne) {
  Fixture f(Cubic01(), Cubic01());
  AddUvs(f);
  BezierSurface& s = *f.surf;
  s.BuildKnotIso(1);
  V3 p{0, 0, 0};
  s.PointAt(p, 0.5, 0.5);
  PntUv<double> out{0, 0, 0};
  // A map no entry has.
  GSurRemapUv::RemapAt(out, s, p, 0.5, 0.5, 4);
  EXPECT_EQ(out.map, -1);
  // One corner without an entry of the map.
  s.grid(2, 2).uvCount = 0;
  GSurRemapUv::RemapAt(out, s, p, 0.5, 0.5, 5);
  EXPECT_EQ(out.map, -1);
  s.grid(2, 2).uvCount = 1;
  // Outside the tables, and with no tables at all (a clone's).
  GSurRemapUv::RemapAt(out, s, p, 1.5, 0.5, 5);
  EXPECT_EQ(out.map, -1);
  std::unique_ptr<Element> clone(s.Clone(f.model.get()));
  GSurRemapUv::RemapAt(out, static_cast<GSur&>(*clone), p, 0.5, 0.5, 5);
  EXPECT_EQ(out.map, -1);
  // A table denser than the grid names corners past it.
  s.BuildKnotIso(2);
  s.PointAt(p, 0.99, 0.5);
  GSurRemapUv::RemapAt(out, s, p, 0.99, 0.5, 5);
  EXPECT_EQ(out.map, -1);
}

// Column 0 collapses to one point: there both iso points of U coincide with
// the point, and the U fraction is 0 rather than 0 / 0.
V3 Pole(int i, int j) {
  return j == 0 ? V3{0, 0, 0} : V3{1.0 * i, 1.0 * j, 0.1 * i * j};
}

TEST(GSurRemapUv, CoincidentIsoPointsGiveTheNearCorner) {
  Fixture f(Cubic01(), Cubic01(), Pole);
  AddUvs(f);
  BezierSurface& s = *f.surf;
  s.BuildKnotIso(1);
  PntUv<double> out{0, 0, 0};
  GSurRemapUv::RemapAt(out, s, V3{0, 0, 0}, 0.5, 0, 5);
  EXPECT_EQ(out.map, 5);
  EXPECT_EQ(out.u, 1.0);
  EXPECT_EQ(out.v, 0.0);
}

TEST(GSurRemapUv, RemapAsksTheClosestPoint) {
  Nurbs model;
  FootSurface s(&model);
  s.knotU = Cubic01();
  s.knotV = Cubic01();
  s.grid.SetSize(4, 4);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const V3 p = Wave(i, j);
      model.points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
      s.grid(i, j).SetPosIndex(p, i * 4 + j);
      s.grid(i, j).uvFirst = model.points.uvs.GetCount();
      s.grid(i, j).uvCount = 1;
      model.points.uvs.Add(PntUv<double>{5, 1.0 * i, 10.0 * j}, 0);
    }
  }
  s.BuildKnotIso(1);
  std::unique_ptr<ElemRemapUv> remap(s.NewRemapUv(1));
  ASSERT_NE(remap, nullptr);
  ASSERT_EQ(remap->maps.GetCount(), 1);
  EXPECT_EQ(remap->maps[0], 5);
  s.uv = {s.isoU[2], s.isoV[1]};
  V3 p{0, 0, 0};
  s.PointAt(p, s.uv.x, s.uv.y);
  PntUv<double> out{0, 0, 0};
  remap->Remap(out, p, 5);
  EXPECT_EQ(out.map, 5);
  EXPECT_EQ(out.u, 2.0);
  EXPECT_EQ(out.v, 10.0);
  // No closest point: the map with (0, 0).
  s.found = false;
  remap->Remap(out, p, 5);
  EXPECT_EQ(out.map, 5);
  EXPECT_EQ(out.u, 0.0);
  EXPECT_EQ(out.v, 0.0);
}

TEST(GSurEdgeUv, UntrimmedEdgesFollowTheRectangle) {
  Fixture f(Knots(2, {1, 1, 1, 2, 3, 3, 3}), Knots(1, {0, 0, 4, 4}));
  const GSur& s = *f.surf;
  struct Case {
    std::int32_t e;
    double x, u, v;
  };
  // Edge 2 starts at corner 2, (u_b, v_b).
  for (const Case& c : {Case{0, 1.5, 1.5, 0}, Case{1, 1, 3, 1}, Case{2, 1, 3, 4},
                        Case{2, 1.5, 2.5, 4}, Case{3, 1, 1, 3}}) {
    double u = -9, v = -9;
    EXPECT_TRUE(GSur::EdgeParamUv(s, EdgTopo{-1, 0, c.e}, c.x, u, v)) << c.e;
    EXPECT_EQ(u, c.u) << c.e;
    EXPECT_EQ(v, c.v) << c.e;
  }
  double u = -9, v = -9;
  EXPECT_FALSE(GSur::EdgeParamUv(s, EdgTopo{-1, 0, 4}, 1, u, v));
  EXPECT_EQ(u, -9);
  PntVec<double> frame{{7, 7, 7}, {7, 7, 7}};
  EXPECT_FALSE(GSur::EdgeInwardFrame(s, EdgTopo{-1, 0, -1}, 1, frame, nullptr));
  EXPECT_EQ(frame.p, P3(7, 7, 7));
}

TEST(GSurEdgeUv, TrimPiecesAndInwardFrames) {
  TrimCur loop;
  loop.segs.SetCount(2);
  loop.segs[0].uv0 = {0, 0};
  loop.segs[0].uv1 = {1, 0.5};
  loop.segs[1].pieceI = 1;
  loop.segs[1].pieceCnt = 3;
  for (int k = 0; k < 4; ++k) {
    Bezier2 b;
    for (int i = 0; i < 4; ++i) b.p[i] = {10.0 * k + i, 1.0 * i * i};
    loop.pieces.Add(b, 0);
  }
  Vec2<double> uv{0, 0};
  EXPECT_TRUE(TrimCur::EdgePointUv(loop, 0, 0.5, uv));
  EXPECT_EQ(uv, (Vec2<double>{0.5, 0.25}));
  // Piece pieceI + 1 at r = 0.5: the cubic's middle.
  EXPECT_TRUE(TrimCur::EdgePointUv(loop, 1, 0.5, uv));
  EXPECT_DOUBLE_EQ(uv.x, 21.5);
  EXPECT_DOUBLE_EQ(uv.y, (0 + 3 * 1 + 3 * 4 + 9) / 8.0);
  // x = 1: the last piece's last point.
  EXPECT_TRUE(TrimCur::EdgePointUv(loop, 1, 1, uv));
  EXPECT_EQ(uv, (Vec2<double>{33, 9}));
  // Pieces the loop does not hold, a segment it does not hold.
  loop.segs[1].pieceI = 2;
  uv = {-1, -1};
  EXPECT_FALSE(TrimCur::EdgePointUv(loop, 1, 1, uv));
  EXPECT_FALSE(TrimCur::EdgePointUv(loop, 1, -1, uv));
  EXPECT_FALSE(TrimCur::EdgePointUv(loop, 1, NAN, uv));
  EXPECT_FALSE(TrimCur::EdgePointUv(loop, 2, 0, uv));
  EXPECT_EQ(uv, (Vec2<double>{-1, -1}));

  // The flat unit square S(u, v) = (u, v, 0): each edge looks inward, the
  // normal is S_v x S_u.
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  struct Case {
    std::int32_t e;
    V3 p, dir;
  };
  for (const Case& c :
       {Case{0, P3(0.25, 0, 0), P3(0, 1, 0)}, Case{1, P3(1, 0.25, 0), P3(-1, 0, 0)},
        Case{2, P3(0.75, 1, 0), P3(0, -1, 0)}, Case{3, P3(0, 0.75, 0), P3(1, 0, 0)}}) {
    PntVec<double> frame{{0, 0, 0}, {0, 0, 0}};
    V3 n{0, 0, 0};
    ASSERT_TRUE(GSur::EdgeInwardFrame(*f.surf, EdgTopo{-1, 0, c.e}, 0.25, frame, &n)) << c.e;
    EXPECT_EQ(frame.p, c.p) << c.e;
    EXPECT_EQ(frame.v, c.dir) << c.e;
    EXPECT_EQ(n, P3(0, 0, -1));
  }
}

}  // namespace
