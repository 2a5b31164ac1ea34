// Surface/surface intersection between flat faces: straight pieces between
// the crossing points of two faces, the overlap of coplanar faces, and the
// foot point collection behind both.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "element/QuadFixture.h"
#include "surface/CutPairFixture.h"
#include "surface/SurfaceFixture.h"
#include "surface/SurfaceIntersect.h"

namespace {

using surffix::Dist;
using surffix::P3;
using V3 = Vec3<double>;

constexpr double kTol = 1e-6;

std::unique_ptr<Quad> Face(const V3& a, const V3& b, const V3& c, const V3& d) {
  return quadfix::FreeQuad(nullptr, a, b, c, d);
}

// The square [0, 4]^2 at z = 0.
std::unique_ptr<Quad> Square() {
  return Face({0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
}

struct Pair : cutpair::Pair {
  Pair(Surface* a, Surface* b) : cutpair::Pair(a, b, kTol) {}
};

// The piece's ends, in either order, at p and q.
void ExpectEnds(const CutSurSeg& s, const V3& p, const V3& q) {
  const bool forward = Dist(s.start.pos, p) < 1e-9 && Dist(s.end.pos, q) < 1e-9;
  const bool backward = Dist(s.start.pos, q) < 1e-9 && Dist(s.end.pos, p) < 1e-9;
  EXPECT_TRUE(forward || backward)
      << s.start.pos.x << " " << s.start.pos.y << " " << s.end.pos.x << " " << s.end.pos.y;
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.uv.GetCount(), 0);
}

TEST(SurfaceIntersectTest, UprightRectangleMakesOneStraightPieceOnEachFace) {
  auto square = Square();
  // Narrower than the square: only its side edges pierce it.
  auto rect = Face({2, 1, -1}, {2, 3, -1}, {2, 3, 1}, {2, 1, 1});
  Pair p(square.get(), rect.get());
  p.Run();
  ASSERT_EQ(p.cutA.pieces.GetCount(), 1);
  ASSERT_EQ(p.cutB.pieces.GetCount(), 1);
  const CutSurSeg& a = *p.cutA.pieces[0];
  const CutSurSeg& b = *p.cutB.pieces[0];
  ExpectEnds(a, P3(2, 1, 0), P3(2, 3, 0));
  ExpectEnds(b, P3(2, 1, 0), P3(2, 3, 0));
  // Both pieces name the same two new points, in the same order.
  EXPECT_EQ(a.start.pntI, b.start.pntI);
  EXPECT_EQ(a.end.pntI, b.end.pntI);
  EXPECT_NE(a.start.pntI, a.end.pntI);
  EXPECT_EQ(a.start.pntKind, 3);
  // Inside the square, on the rectangle's side edges.
  EXPECT_EQ(a.start.kind, 0);
  EXPECT_EQ(b.start.kind, 2);
  EXPECT_EQ(p.counter.count, 2);

  // The same crossing found again adds no piece.
  p.Run();
  EXPECT_EQ(p.cutA.pieces.GetCount(), 1);
  EXPECT_EQ(p.cutB.pieces.GetCount(), 1);

  // Release of a cut state holding pieces (ASan watches the rest).
  SurCurveCut::Destroy(p.cutA);
  EXPECT_EQ(p.cutA.pieces.GetCount(), 0);
  EXPECT_EQ(p.cutA.interior.GetCount(), 0);
  EXPECT_EQ(p.cutA.edgeCuts.GetCount(), 0);
}

TEST(SurfaceIntersectTest, FacesThatDoNotCrossAddNothing) {
  struct Case {
    const char* name;
    V3 c[4];
    int points;
  };
  const Case cases[] = {
      // Boxes overlap; the plane x + y = 9 misses the square.
      {"apart", {{3, 6, -1}, {6, 3, -1}, {6, 3, 1}, {3, 6, 1}}, 0},
      // A diamond whose lower corner just touches the square: one point.
      {"touching", {{2, 1, 1}, {2, 2, 0}, {2, 3, 1}, {2, 2, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto square = Square();
    auto other = Face(c.c[0], c.c[1], c.c[2], c.c[3]);
    Pair p(square.get(), other.get());
    p.Run();
    EXPECT_EQ(p.counter.count, c.points);
    EXPECT_EQ(p.cutA.pieces.GetCount(), 0);
    EXPECT_EQ(p.cutB.pieces.GetCount(), 0);
  }
}

TEST(SurfaceIntersectTest, CoplanarFacesGetTheOtherFacesEdgesInsideThem) {
  auto square = Square();
  // Over the square's right edge: its left edge lies inside the square.
  auto rect = Face({2, 1, 0}, {6, 1, 0}, {6, 3, 0}, {2, 3, 0});
  Pair p(square.get(), rect.get());
  p.Run();
  ASSERT_EQ(p.cutA.pieces.GetCount(), 3);
  ExpectEnds(*p.cutA.pieces[0], P3(2, 1, 0), P3(4, 1, 0));
  ExpectEnds(*p.cutA.pieces[1], P3(4, 3, 0), P3(2, 3, 0));
  ExpectEnds(*p.cutA.pieces[2], P3(2, 3, 0), P3(2, 1, 0));
  ASSERT_EQ(p.cutB.pieces.GetCount(), 1);
  ExpectEnds(*p.cutB.pieces[0], P3(4, 1, 0), P3(4, 3, 0));
}

TEST(SurfaceIntersectTest, FootPointsOfAListFollowItsOrder) {
  auto square = Square();
  auto rect = Face({2, 1, -1}, {2, 3, -1}, {2, 3, 1}, {2, 1, 1});
  Pair p(square.get(), rect.get());
  p.Run();
  DynamicArray<SurFootPnt> feet;
  DynamicArray<std::int32_t> list;
  EXPECT_TRUE(CutSurface::CollectFootPoints(p.cutB, feet, list, kTol));
  EXPECT_EQ(feet.GetCount(), 0);
  // Descending lookups: 1 then 0 would be wrong for an ascending list, so
  // the list holds 0 and 1; both stand on the rectangle's edges.
  list.Add(0);
  list.Add(1);
  ASSERT_TRUE(CutSurface::CollectFootPoints(p.cutB, feet, list, kTol));
  ASSERT_EQ(feet.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(feet[i].pntI, i);
    EXPECT_EQ(feet[i].pntKind, 3);
    EXPECT_EQ(feet[i].kind, 2);
  }
  EXPECT_LT(Dist(feet[0].pos, P3(2, 1, 0)) * Dist(feet[0].pos, P3(2, 3, 0)), 1e-12);
  // A number that no cut names leaves its entry unset.
  list.Add(7);
  EXPECT_FALSE(CutSurface::CollectFootPoints(p.cutB, feet, list, kTol));
  ASSERT_EQ(feet.GetCount(), 3);
  EXPECT_EQ(feet[2].uv.x, DBL_MAX);
}

TEST(SurfaceIntersectTest, PiecesInitialiseStraightOrWithACopiedPath) {
  SurFootPnt a, b;
  a.pntI = 4;
  b.pntI = 9;
  DynamicArray<Bezier2> path;
  Bezier2 z;
  for (int i = 0; i < 4; ++i) z.p[i] = {1.0 * i, 2.0 * i};
  path.Add(z);
  CutSurSeg s;
  s.flag = 5;
  CutSurSeg::InitWithCurve(s, a, b, path);
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.start.pntI, 4);
  EXPECT_EQ(s.end.pntI, 9);
  ASSERT_EQ(s.uv.GetCount(), 1);
  EXPECT_NE(s.uv.GetItems(), path.GetItems());
  EXPECT_EQ(s.uv[0].p[3].y, 6);
  CutSurSeg::Init(s, b, a);
  EXPECT_EQ(s.uv.GetCount(), 0);
  EXPECT_EQ(s.start.pntI, 9);
}

}  // namespace
