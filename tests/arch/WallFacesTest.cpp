// Wall faces: one side of a wall between its bottom and top copies of an
// outline segment, split at its openings, traced into flat faces and joined
// to the opposite face. The fixture wall runs along x from 0 to 4 on y = 0,
// 3 high (z), its opposite face on y = 0.2 running the other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "arch/Frame.h"
#include "arch/WallFSur.h"
#include "arch/WallGSur.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "support/PolygonRef.h"

namespace {

using Seg = Seg3<double>;
using Face = WallSur<double>;
using FaceF = WallFSur<double>;
using SegPtr = std::unique_ptr<Seg>;

constexpr double kLen = 4, kHeight = 3, kThick = 0.2;
constexpr double kTol = 1e-5;   // the cut tolerance the builder passes
constexpr double kAreaTol = 1e-9;

// Points 0-3: bottom start, bottom end, top start, top end of the face on
// y = 0; 4-7 the same for the opposite face on y = kThick, x running back.
std::unique_ptr<Nurbs> WallModel() {
  return curvefix::Model({{0, 0, 0},
                          {kLen, 0, 0},
                          {0, 0, kHeight},
                          {kLen, 0, kHeight},
                          {kLen, kThick, 0},
                          {0, kThick, 0},
                          {kLen, kThick, kHeight},
                          {0, kThick, kHeight}});
}

// A line between temporary points (kind 3) at the given positions.
Seg* TempLine(std::int32_t a, const Vec3<double>& pa, std::int32_t b, const Vec3<double>& pb) {
  auto* l = new LSeg3<double>(pa, pb);
  l->start.kind = 3;
  l->start.index = a;
  l->end.kind = 3;
  l->end.index = b;
  return l;
}

// A rectangular opening in y = 0 from x0 to x1 and z0 to z1, running
// clockwise seen from -y (as openings are cut, reversed), starting with its
// bottom side from (x1, z0) to (x0, z0); temporary points from first on.
Container<Seg>* Opening(std::int32_t first, double x0, double x1, double z0, double z1) {
  const Vec3<double> p[4] = {{x1, 0, z0}, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}};
  auto* loop = new Container<Seg>();
  for (std::int32_t i = 0; i < 4; ++i)
    loop->Append(TempLine(first + i, p[i], first + (i + 1) % 4, p[(i + 1) % 4]));
  return loop;
}

void SortCuts(Face::CutList& list) {
  std::vector<IdT<double>> v(list.GetItems(), list.GetItems() + list.GetCount());
  std::stable_sort(v.begin(), v.end(),
                   [](const IdT<double>& a, const IdT<double>& b) { return a.value < b.value; });
  for (std::int32_t i = 0; i < list.GetCount(); ++i) list[i] = v[i];
}

// What the builder does between cutting the openings and asking for faces.
void Prepare(Face& f) {
  f.CollectCutPoints(f.bottomCuts, *f.bottom.Get(), true, kTol);
  f.CollectCutPoints(f.topCuts, *f.top.Get(), true, kTol);
  f.CollectCutPoints(f.endCuts, f.endLine, true, kTol);
  f.CollectCutPoints(f.startCuts, f.startLine, true, kTol);
  for (Face::CutList* l : {&f.bottomCuts, &f.topCuts, &f.endCuts, &f.startCuts}) SortCuts(*l);
  f.BuildBoundary();
  f.LinkOpenings();
}

// A loop's polygon from its segments' start points, dropping coordinate
// `drop` (0 x, 1 y, 2 z).
testref::Loop2 LoopPolygon(const NurbsCurve& loop, int drop) {
  testref::Loop2 out;
  for (const Seg* s : loop.segments) {
    const Vec3<double> p = s->GetPoint(0)->Pos();
    const double c[3] = {p.x, p.y, p.z};
    out.push_back({c[drop == 0 ? 1 : 0], c[drop == 2 ? 1 : 2]});
  }
  return out;
}

// Island area less the holes' areas.
double FaceArea(const CurSurface& f, int drop) {
  double a = 0;
  for (std::int32_t i = 0; i < f.loops.GetCount(); ++i) {
    const double l = std::fabs(testref::SignedArea(LoopPolygon(*f.loops[i], drop)));
    a += i == 0 ? l : -l;
  }
  return a;
}

struct Wall {
  std::unique_ptr<Nurbs> m = WallModel();
  SegPtr b0{curvefix::Line(*m, 0, 1)}, t0{curvefix::Line(*m, 2, 3)};
  SegPtr b1{curvefix::Line(*m, 4, 5)}, t1{curvefix::Line(*m, 6, 7)};
  Wall() {
    // The builder pairs the outline segments by id.
    for (Seg* s : {b0.get(), b1.get()}) {
      s->tag0 = kSegPaired;
      s->Id = 7;
    }
    for (Seg* s : {t0.get(), t1.get()}) {
      s->tag0 = kSegPaired;
      s->Id = 8;
    }
  }
};

TEST(WallFaces, EachSideTakesItsKindFromItsOwnSegment) {
  Wall w;
  SegPtr curved{curvefix::Cubic(*w.m, 4, 6, 7, 5)};
  std::unique_ptr<Face> flat(Face::New(*w.b0, *w.t0, {1, 0, 0}, 2));
  std::unique_ptr<Face> ruled(Face::New(*curved, *curved, {0, 0, 0}, 2));
  EXPECT_NE(dynamic_cast<FaceF*>(flat.get()), nullptr);
  EXPECT_NE(dynamic_cast<WallGSur<double>*>(ruled.get()), nullptr);
  EXPECT_EQ(flat->partner.elemI, 1);
  // The lines run from the bottom up and share the segments' point numbers;
  // the normal is T x U = (+x) x (+z) = -y.
  EXPECT_EQ(flat->endLine.start.index, 1);
  EXPECT_EQ(flat->endLine.end.index, 3);
  EXPECT_EQ(flat->startLine.start.index, 0);
  EXPECT_EQ(flat->startLine.end.index, 2);
  EXPECT_NEAR(flat->normal.x, 0, 1e-15);
  EXPECT_NEAR(flat->normal.y, -1, 1e-15);
  EXPECT_NEAR(flat->normal.z, 0, 1e-15);
}

TEST(WallFaces, NoOpeningsGiveOneQuadrilateral) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  Prepare(f);
  EXPECT_EQ(f.boundary.GetCount(), 4);
  EXPECT_EQ(f.GetEndRun().id, 1);
  EXPECT_EQ(f.GetEndRun().value, 1);
  EXPECT_EQ(f.GetStartRun().id, 3);
  EXPECT_EQ(f.GetStartRun().value, 1);
  Nurbs out;
  EXPECT_TRUE(f.BuildFaces(out, 4));
  ASSERT_EQ(out.elements.GetCount(), 1);
  auto* face = dynamic_cast<CurSurface*>(out.elements[0]);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->loops.GetCount(), 1);
  EXPECT_EQ(face->loops[0]->segments.GetCount(), 4);
  EXPECT_NEAR(FaceArea(*face, 1), kLen * kHeight, kAreaTol);
}

TEST(WallFaces, BoundaryThatDoesNotCloseAnswersFalse) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  // No entries on the end line: the bottom's end and the top's end are not
  // joined, so the traced chain breaks.
  f.CollectCutPoints(f.bottomCuts, *f.bottom.Get(), true, kTol);
  f.CollectCutPoints(f.topCuts, *f.top.Get(), true, kTol);
  f.CollectCutPoints(f.startCuts, f.startLine, true, kTol);
  f.BuildBoundary();
  EXPECT_EQ(f.boundary.GetCount(), 3);
  EXPECT_EQ(f.GetEndRun().id, -1);
  Nurbs out;
  EXPECT_FALSE(f.BuildFaces(out, 4));
  EXPECT_EQ(out.elements.GetCount(), 0);
}

// Openings: a door on the bottom joins the outline, a window inside is a
// hole, an opening off the face is neither.
struct OpeningCase {
  const char* name;
  double x0, x1, z0, z1;
  std::int32_t loops;     // of the one face
  std::int32_t outlineSegs;
  std::uint8_t flag;      // the opening's flag after tracing
  double area;
};

TEST(WallFaces, OpeningsJoinTheOutlineOrBecomeHoles) {
  const OpeningCase cases[] = {
      {"door", 1, 2, 0, 2, 1, 8, 1, kLen * kHeight - 2},
      {"window", 1, 2, 1, 2, 2, 4, 0, kLen * kHeight - 1},
      {"outside", 10, 11, 1, 2, 1, 4, 0, kLen * kHeight},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    Wall w;
    FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
    f.openings.Append(Opening(100, c.x0, c.x1, c.z0, c.z1));
    f.openingFlags.Add(0);
    Prepare(f);
    Nurbs out;
    EXPECT_TRUE(f.BuildFaces(out, 4));
    ASSERT_EQ(out.elements.GetCount(), 1);
    auto* face = dynamic_cast<CurSurface*>(out.elements[0]);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->loops.GetCount(), c.loops);
    EXPECT_EQ(face->loops[0]->segments.GetCount(), c.outlineSegs);
    EXPECT_EQ(f.openingFlags[0], c.flag);
    EXPECT_NEAR(FaceArea(*face, 1), c.area, kAreaTol);
  }
}

TEST(WallFaces, DoorSidesLinkToTheBottomPieces) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  f.openings.Append(Opening(100, 1, 2, 0, 2));
  f.openingFlags.Add(0);
  Prepare(f);
  // Bottom cut at x = 1 and x = 2: three bottom pieces, the middle linked.
  ASSERT_EQ(f.bottomCuts.GetCount(), 4);
  EXPECT_EQ(f.bottomCuts[1].id, 101);
  EXPECT_DOUBLE_EQ(f.bottomCuts[1].value, 0.25);
  EXPECT_EQ(f.bottomCuts[2].id, 100);
  EXPECT_DOUBLE_EQ(f.bottomCuts[2].value, 0.5);
  ASSERT_EQ(f.links.GetCount(), 2);
  EXPECT_EQ(f.links[0].kind, 1);
  EXPECT_EQ(f.links[0].a, -1);
  EXPECT_EQ(f.links[0].b, 1);
  EXPECT_EQ(f.links[1].kind, 0);
  EXPECT_EQ(f.links[1].a, 0);
  EXPECT_EQ(f.links[1].b, 0);
  EXPECT_EQ(f.boundary[1]->tag0, kSegLinked);
  EXPECT_EQ(f.boundary[1]->Id, 1);
  EXPECT_EQ((*f.openings[0])[0]->tag0, kSegLinked);
  EXPECT_EQ((*f.openings[0])[0]->Id, 0);
}

TEST(WallFaces, OpeningPointNearAnEndSnapsWithoutASecondEntry) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  auto* loop = new Container<Seg>();
  // Two segments starting at the same temporary point just off the start.
  loop->Append(TempLine(50, {1e-7, 0, 0}, 51, {1, 0, 1}));
  loop->Append(TempLine(50, {1e-7, 0, 0}, 52, {1, 0, 2}));
  f.openings.Append(loop);
  f.CollectCutPoints(f.bottomCuts, *w.b0, true, kTol);
  ASSERT_EQ(f.bottomCuts.GetCount(), 2);
  EXPECT_EQ(f.bottomCuts[0].id, 50);
  EXPECT_EQ(f.bottomCuts[0].value, 0.0);
  EXPECT_EQ(f.bottomCuts[1].id, 1);
  EXPECT_EQ(f.bottomCuts[1].value, 1.0);
}

TEST(WallFaces, ConnectingFacesAreMadeOncePerPair) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  FaceF g(*w.b1, *w.t1, {0, 0, 0}, 2);
  Prepare(f);
  Prepare(g);
  Nurbs out;
  f.BuildPartnerFaces(out, g, 4);
  // The bottom and the top of the wall, kLen x kThick each.
  ASSERT_EQ(out.elements.GetCount(), 2);
  for (Element* e : out.elements) {
    auto* face = dynamic_cast<CurSurface*>(e);
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(FaceArea(*face, 2), kLen * kThick, kAreaTol);
  }
  g.BuildPartnerFaces(out, f, 4);
  EXPECT_EQ(out.elements.GetCount(), 2);
}

TEST(WallFaces, CurvedPairGivesOneTopAndOneBottomFace) {
  auto m = curvefix::Model({{0, 0, 0}, {1, -1, 0}, {3, -1, 0}, {4, 0, 0},
                            {0, 0, 3}, {1, -1, 3}, {3, -1, 3}, {4, 0, 3},
                            {4, 0.2, 0}, {3, -0.8, 0}, {1, -0.8, 0}, {0, 0.2, 0},
                            {4, 0.2, 3}, {3, -0.8, 3}, {1, -0.8, 3}, {0, 0.2, 3}});
  SegPtr b0{curvefix::Cubic(*m, 0, 1, 2, 3)}, t0{curvefix::Cubic(*m, 4, 5, 6, 7)};
  SegPtr b1{curvefix::Cubic(*m, 8, 9, 10, 11)}, t1{curvefix::Cubic(*m, 12, 13, 14, 15)};
  std::unique_ptr<Face> f(Face::New(*b0, *t0, {1, 0, 0}, 2));
  std::unique_ptr<Face> g(Face::New(*b1, *t1, {0, 0, 0}, 2));
  Nurbs out;
  EXPECT_TRUE(f->BuildFaces(out, 4));
  EXPECT_TRUE(g->BuildFaces(out, 4));
  EXPECT_EQ(out.elements.GetCount(), 2);
  f->BuildPartnerFaces(out, *g, 4);
  g->BuildPartnerFaces(out, *f, 4);
  ASSERT_EQ(out.elements.GetCount(), 4);
  // Top then bottom, each a closed loop of curve, line, curve, line at one
  // height.
  const double z[2] = {3, 0};
  for (int k = 0; k < 2; ++k) {
    auto* face = dynamic_cast<CurSurface*>(out.elements[2 + k]);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->loops.GetCount(), 1);
    const Container<Seg>& segs = face->loops[0]->segments;
    ASSERT_EQ(segs.GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
      const Vec3<double> end = segs[i]->GetPoint(segs[i]->GetPointCount() - 1)->Pos();
      const Vec3<double> next = segs[(i + 1) % 4]->GetPoint(0)->Pos();
      EXPECT_EQ(end.x, next.x);
      EXPECT_EQ(end.y, next.y);
      EXPECT_EQ(end.z, z[k]);
    }
  }
}

// A frame whose outline is the rectangle x0..x1, z0..z1 on y = 0, counter-
// clockwise seen from -y, over model points 20-23; height range 0..3, up +Z.
void FillFrame(Frame& fr, double x0, double x1, double z0, double z1) {
  const Vec3<double> p[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
  for (std::int32_t i = 0; i < 4; ++i) {
    auto* l = new LSeg3<double>(p[i], p[(i + 1) % 4]);
    l->start.index = 20 + i;
    l->end.index = 20 + (i + 1) % 4;
    fr.outline.Append(l);
  }
  fr.plane.axis = 2;
  fr.bottom = 0;
  fr.top = kHeight;
}

TEST(WallFaces, CutOpeningCopiesReversedWithTemporaryPoints) {
  Wall w;
  FaceF f(*w.b0, *w.t0, {1, 0, 0}, 2);
  Frame fr;
  FillFrame(fr, 1, 2, 1, 3.5);  // the top beyond the height range
  NewPntCnt counter;
  counter.count = 5;
  DynamicArray<std::int32_t> map;
  for (int i = 0; i < 22; ++i) map.Add(-1);  // shorter than the points named
  f.CutOpening(fr, counter, map, 40);
  ASSERT_EQ(f.openings.GetCount(), 1);
  ASSERT_EQ(f.openingFlags.GetCount(), 1);
  EXPECT_EQ(f.openingFlags[0], 0);
  const Container<Seg>& loop = *f.openings[0];
  ASSERT_EQ(loop.GetCount(), 4);
  // Segment order and each segment reversed: the last outline side first,
  // running 20 -> 23 (temporaries 5 -> 8).
  const std::int32_t ids[4] = {43, 42, 41, 40};
  const std::int32_t starts[4] = {5, 8, 7, 6};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loop[i]->tag0, kSegPaired);
    EXPECT_EQ(loop[i]->Id, ids[i]);
    EXPECT_EQ(loop[i]->GetPoint(0)->kind, 3);
    EXPECT_EQ(loop[i]->GetPoint(0)->index, starts[i]);
    EXPECT_TRUE(SamePointRef(loop[i]->GetPoint(1), loop[(i + 1) % 4]->GetPoint(0)));
  }
  EXPECT_EQ(counter.count, 9);
  ASSERT_GE(map.GetCount(), 24);
  EXPECT_EQ(map[20], 5);
  EXPECT_EQ(map[23], 8);
  // Clamped into the height range.
  EXPECT_EQ(loop[0]->GetPoint(1)->Pos().z, kHeight);
}

TEST(WallFaces, PartnerOpeningMovesOntoTheOppositeFace) {
  // The opposite face is longer at both ends (a mitre): points at the
  // primary's ends follow the wall's cross direction there, others drop
  // square onto the face.
  auto m = curvefix::Model({{0, 0, 0}, {kLen, 0, 0}, {0, 0, kHeight}, {kLen, 0, kHeight},
                            {kLen + 0.2, kThick, 0}, {-0.2, kThick, 0},
                            {kLen + 0.2, kThick, kHeight}, {-0.2, kThick, kHeight}});
  SegPtr b0{curvefix::Line(*m, 0, 1)}, t0{curvefix::Line(*m, 2, 3)};
  SegPtr b1{curvefix::Line(*m, 4, 5)}, t1{curvefix::Line(*m, 6, 7)};
  FaceF f(*b0, *t0, {1, 0, 0}, 2);
  FaceF g(*b1, *t1, {0, 0, 0}, 2);
  Frame fr;
  FillFrame(fr, 0, 2, 1, 2);
  NewPntCnt counter;
  DynamicArray<std::int32_t> mapA, mapB;
  f.CutOpening(fr, counter, mapA, 40);
  g.CutPartnerOpening(fr, counter, mapB, 40, f, kTol);
  ASSERT_EQ(g.openings.GetCount(), 1);
  const Container<Seg>& loop = *g.openings[0];
  ASSERT_EQ(loop.GetCount(), 4);
  // Outline order kept: (0,1) (2,1) (2,2) (0,2) moved to y = kThick; the
  // x = 0 points along the start cross direction (0,0)->(-0.2, kThick).
  const double xs[4] = {-0.2, 2, 2, -0.2};
  const double zs[4] = {1, 1, 2, 2};
  for (std::int32_t i = 0; i < 4; ++i) {
    const Vec3<double> p = loop[i]->GetPoint(0)->Pos();
    EXPECT_NEAR(p.x, xs[i], 1e-12);
    EXPECT_NEAR(p.y, kThick, 1e-12);
    EXPECT_EQ(p.z, zs[i]);
    EXPECT_EQ(loop[i]->Id, 40 + i);
  }
  // Each face's own map, one counter: the partner's points numbered after.
  EXPECT_EQ(counter.count, 8);
  EXPECT_EQ(loop[0]->GetPoint(0)->index, 4);
}

}  // namespace
