#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "ops/ModelFixtures.h"
#include "ops/OffsetLoop.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Set = PlanarLoops<CSys<double>>;
using Cut = OSegCutEdg::Cut;

const CSys<double> kWorld;

Cut Record(double t, std::int32_t index, std::int32_t state = -1) {
  Cut c = Cut::Fresh();
  c.param = t;
  c.vertex = {3, index};
  c.flag0 = state;
  return c;
}

TEST(OffsetTrim, ResolveJunctionTable) {
  // A runs along +x, B along +y through A's middle; both offset leftwards.
  LSeg3<double> la(V3{0, 0, 0}, V3{10, 0, 0});
  LSeg3<double> lb(V3{5, -5, 0}, V3{5, 5, 0});
  OSegCutEdg ca(&la), cb(&lb);
  ca.side = 1;
  cb.side = -1;  // takes the other's side
  struct Case {
    double ta, tb;
    std::int32_t sa, sb;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {0, 1, 0, 1},
      {0, 0.5, 0, 1},
      {1, 0, 1, 0},
      {1, 1, 1, 1},
      {1, 0.5, 1, 0},
      {0.5, 0, 1, 0},
      {0.5, 1, 0, 1},
      // Crossing: A runs into B's left side (facing -x): 1; B runs along
      // A's left normal: 0.
      {0.5, 0.5, 1, 0},
  };
  for (const Case& c : cases) {
    Cut a = Record(c.ta, 0), b = Record(c.tb, 0);
    OffsetLoop::ResolveJunction(a, ca, b, cb);
    EXPECT_EQ(a.flag0, c.sa) << c.ta << " " << c.tb;
    EXPECT_EQ(b.flag0, c.sb) << c.ta << " " << c.tb;
  }
  // The other side turns the crossing round.
  ca.side = 0;
  Cut a = Record(0.5, 0), b = Record(0.5, 0);
  OffsetLoop::ResolveJunction(a, ca, b, cb);
  EXPECT_EQ(a.flag0, 0);
  EXPECT_EQ(b.flag0, 1);
  // No tangent on A: its angle is undefined and counts as across.
  LSeg3<double> dot(V3{5, 0, 0}, V3{5, 0, 0});
  OSegCutEdg cd(&dot);
  cd.side = 1;
  a = Record(0.5, 0);
  b = Record(0.5, 0);
  OffsetLoop::ResolveJunction(a, cd, b, cb);
  EXPECT_EQ(a.flag0, 1);
  // Neither side known: nothing changes.
  OSegCutEdg cn(&la), cm(&lb);
  a = Record(0.5, 0);
  b = Record(0.5, 0);
  OffsetLoop::ResolveJunction(a, cn, b, cm);
  EXPECT_EQ(a.flag0, -1);
  EXPECT_EQ(b.flag0, -1);
}

// A line whose ends are model points a and b (-1: free).
LSeg3<double>* Line(std::int32_t a, std::int32_t b) {
  auto* l = new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0});
  l->GetPointRef(0)->kind = a < 0 ? -1 : 0;
  l->GetPointRef(0)->index = a;
  l->GetPointRef(1)->kind = b < 0 ? -1 : 0;
  l->GetPointRef(1)->index = b;
  return l;
}

std::vector<std::int32_t> Indices(const OSegCutEdg& e) {
  std::vector<std::int32_t> out;
  for (const Cut& c : e.cuts) out.push_back(c.vertex.index);
  return out;
}

TEST(OffsetTrim, DropDanglingCutsOnScriptedStates) {
  SObject<Seg> s0(Line(0, 1)), s1(Line(-1, 2)), s2(Line(3, -1));
  OSegCutEdg e0(s0.Get()), e1(s1.Get()), e2(s2.Get());
  // e0: leaves twice (10 then 11) and enters twice (12 then 13); an
  // unresolved record (14) goes too.
  e0.cuts.Add(Record(0.1, 10, 1));
  e0.cuts.Add(Record(0.2, 11, 1));
  e0.cuts.Add(Record(0.3, 14, -1));
  e0.cuts.Add(Record(0.4, 12, 0));
  e0.cuts.Add(Record(0.5, 13, 0));
  // e1 starts free: its leading leave (20) dangles; 21 enters.
  e1.cuts.Add(Record(0.2, 20, 1));
  e1.cuts.Add(Record(0.6, 21, 0));
  e1.cuts.Add(Record(0.8, 22, 1));
  // 12 also sits here: dropped on every edge.
  e1.cuts.Add(Record(0.9, 12, 0));
  // e2 ends free: its trailing enter (30) dangles, unless it is the last
  // edge of an open loop.
  e2.cuts.Add(Record(0.3, 31, 1));
  e2.cuts.Add(Record(0.7, 30, 0));
  DynamicArray<OSegCutEdg*> edges;
  edges.Add(&e0);
  edges.Add(&e1);
  edges.Add(&e2);
  OffsetLoop::DropDanglingCuts(edges, true);
  EXPECT_EQ(Indices(e0), (std::vector<std::int32_t>{10, 13}));
  EXPECT_EQ(Indices(e1), (std::vector<std::int32_t>{21, 22}));
  EXPECT_EQ(Indices(e2), (std::vector<std::int32_t>{31}));

  SObject<Seg> s3(Line(3, -1));
  OSegCutEdg e3(s3.Get());
  e3.cuts.Add(Record(0.3, 31, 1));
  e3.cuts.Add(Record(0.7, 30, 0));
  DynamicArray<OSegCutEdg*> open;
  open.Add(&e3);
  OffsetLoop::DropDanglingCuts(open, false);
  EXPECT_EQ(Indices(e3), (std::vector<std::int32_t>{31, 30}));
}

std::unique_ptr<Set> Trace(Nurbs& m) {
  return opsfix::TraceXY(m);
}

// The polygon of a curve of lines, in order.
std::vector<V3> Corners(const Element& e) {
  std::vector<V3> out;
  const auto& curve = static_cast<const NurbsCurve&>(e);
  for (const Seg* s : curve.segments) {
    V3 p{};
    s->PointAt(p, s->StartParam());
    out.push_back(p);
  }
  return out;
}

double Area(const std::vector<V3>& poly) {
  return opsfix::PolygonArea(poly);
}

TEST(OffsetTrim, SquareInwardAndOutwardGiveOneClosedOutline) {
  struct Case {
    double d;
    std::int32_t kind;
    bool inner;
    double half;  // half the side of the result
  };
  for (const Case c : {Case{-2, 7, true, 3}, Case{1, 8, false, 6}}) {
    auto square = opsfix::TenSquare();
    auto set = Trace(*square);
    const OffsetDistTable t = opsfix::UniformDistTable(4, c.d);
    EdgOffsetLoopParam param(&t, c.kind);
    OffsetLoop loop(param, *set, c.inner ? set->counterClockwise[0] : set->other[0], false, kWorld,
                    0, 1e-5);
    NewPntCnt counter;
    loop.JoinCorners(counter, 2, 1e-5);
    loop.CutAndTrim(counter, 1e-5);
    EXPECT_EQ(loop.cutEdges.GetCount(), 4);
    Nurbs out;
    Container<Element> curves;
    loop.AppendCurves(&out, curves, false, false, true, nullptr, 4);
    ASSERT_EQ(curves.GetCount(), 1);
    EXPECT_TRUE(curves[0]->IsClosed());
    const std::vector<V3> poly = Corners(*curves[0]);
    ASSERT_EQ(poly.size(), 4u);
    for (const V3& p : poly) {
      EXPECT_NEAR(std::fabs(p.x - 5), c.half, 1e-12);
      EXPECT_NEAR(std::fabs(p.y - 5), c.half, 1e-12);
    }
    EXPECT_NEAR(std::fabs(Area(poly)), 4 * c.half * c.half, 1e-9);
  }
}


}  // namespace

namespace {

// The outline of polygon offset by d (outwards for d > 0, inwards for
// d < 0), corners joined by moving the line ends.
std::vector<V3> OffsetPolygon(const std::vector<V3>& polygon, double d) {
  Nurbs out;
  Container<Element> curves;
  // The loop whose offset is a copy of the source is left out.
  opsfix::OffsetPolygonCurves(out, curves, polygon, d, true);
  if (curves.GetCount() != 1) return {};
  return Corners(*curves[0]);
}

// Distance from p to the line through a and b.
double LineDistance(const V3& p, const V3& a, const V3& b) {
  const V3 u = (b - a) / Length(b - a);
  const V3 w = p - a;
  return std::fabs(u.x * w.y - u.y * w.x);
}

TEST(OffsetTrim, ConvexPolygonOutAndBackIn) {
  const std::vector<V3> base = {{0, 0, 0}, {7, -1, 0}, {10, 4, 0}, {5, 9, 0}, {-1, 5, 0}};
  const double d = 0.7;
  const std::vector<V3> out = OffsetPolygon(base, d);
  ASSERT_EQ(out.size(), base.size());
  // Every side of the result lies at d from a side of the source.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const V3& p = out[i];
    const V3& q = out[(i + 1) % out.size()];
    bool found = false;
    for (std::size_t k = 0; k < base.size() && !found; ++k) {
      const V3& a = base[k];
      const V3& b = base[(k + 1) % base.size()];
      found = std::fabs(LineDistance(p, a, b) - d) < 1e-9 &&
              std::fabs(LineDistance(q, a, b) - d) < 1e-9;
    }
    EXPECT_TRUE(found) << i;
  }
  const std::vector<V3> back = OffsetPolygon(out, -d);
  ASSERT_EQ(back.size(), base.size());
  for (const V3& p : back) {
    double best = 1e300;
    for (const V3& q : base) best = std::min(best, Length(p - q));
    EXPECT_LT(best, 1e-9);
  }
  const double area = std::fabs(Area(out));
  // Another start vertex and a translation keep the area.
  std::vector<V3> rotated(base.begin() + 2, base.end());
  rotated.insert(rotated.end(), base.begin(), base.begin() + 2);
  std::vector<V3> moved;
  for (const V3& p : base) moved.push_back(p + V3{1000.1, -700.3, 0});
  for (const std::vector<V3>& poly : {rotated, moved}) {
    const std::vector<V3> o = OffsetPolygon(poly, d);
    ASSERT_EQ(o.size(), base.size());
    EXPECT_NEAR(std::fabs(Area(o)), area, 1e-9 * area);
  }
}

}  // namespace

namespace {

TEST(OffsetTrim, TwoThreadsMatchOneBitForBit) {
  const std::vector<V3> a = {{0, 0, 0}, {7, -1, 0}, {10, 4, 0}, {5, 9, 0}, {-1, 5, 0}};
  const std::vector<V3> b = {{0, 0, 0},  {20, 0, 0},  {20, 3, 0},
                             {11, 3, 0}, {11, 12, 0}, {0, 12, 0}};
  const std::vector<V3> wantA = OffsetPolygon(a, -1.5);
  const std::vector<V3> wantB = OffsetPolygon(b, 2.25);
  ASSERT_FALSE(wantA.empty());
  ASSERT_FALSE(wantB.empty());
  std::vector<V3> gotA, gotB;
  std::thread ta([&] {
    for (int i = 0; i < 20; ++i) gotA = OffsetPolygon(a, -1.5);
  });
  std::thread tb([&] {
    for (int i = 0; i < 20; ++i) gotB = OffsetPolygon(b, 2.25);
  });
  ta.join();
  tb.join();
  ASSERT_EQ(gotA.size(), wantA.size());
  ASSERT_EQ(gotB.size(), wantB.size());
  for (std::size_t i = 0; i < wantA.size(); ++i) EXPECT_EQ(gotA[i], wantA[i]);
  for (std::size_t i = 0; i < wantB.size(); ++i) EXPECT_EQ(gotB[i], wantB[i]);
}

}  // namespace

namespace {

// Two nearly collinear sides (0.002 rad apart, above the parallel test)
// at a concave corner: each offset end lies within the tolerance of the
// other offset, so the line cut reports the one crossing twice.
TEST(OffsetTrim, NearlyCollinearConcaveCornerStaysClosed) {
  const std::vector<V3> base = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 9.995, 0}, {0, 10, 0}};
  const std::vector<V3> out = OffsetPolygon(base, 1);
  ASSERT_EQ(out.size(), 5u);
  for (const V3& p : out) EXPECT_TRUE(std::fabs(p.x - 5) >= 5 || std::fabs(p.y - 10) < 1.01);
  // About the area plus perimeter times d plus the four right corners.
  EXPECT_NEAR(std::fabs(Area(out)), std::fabs(Area(base)) + 1 * 40 + 4, 1e-2);
}

}  // namespace

namespace {

// A 10 x 10 square with a bump of width 0.4 and height 2 outwards from its
// bottom side. Offsets wider than half the bump fold its walls over each
// other; the offset of its top then lies wholly outside the result.
TEST(OffsetTrim, BumpNarrowerThanTheOffset) {
  const std::vector<V3> base = {{0, 0, 0},   {4, 0, 0},  {4, -2, 0},  {4.4, -2, 0},
                                {4.4, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  struct Case {
    double d, area;
  };
  for (const Case c : {Case{-1, 64}, Case{-0.5, 81}, Case{1, 12 * 12 + 2 * 2.4}}) {
    SCOPED_TRACE(c.d);
    const std::vector<V3> out = OffsetPolygon(base, c.d);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(std::fabs(Area(out)), c.area, 1e-9);
  }
  // Three such bumps 0.4 apart: their offsets and those of the gaps between
  // them overlap along one line.
  const std::vector<V3> three = {{0, 0, 0},   {4, 0, 0},   {4, -2, 0},   {4.4, -2, 0},
                                 {4.4, 0, 0}, {4.8, 0, 0}, {4.8, -2, 0}, {5.2, -2, 0},
                                 {5.2, 0, 0}, {5.6, 0, 0}, {5.6, -2, 0}, {6, -2, 0},
                                 {6, 0, 0},   {10, 0, 0},  {10, 10, 0},  {0, 10, 0}};
  for (const Case c : {Case{-1, 64}, Case{1, 12 * 12 + 2 * 4}}) {
    SCOPED_TRACE(c.d);
    const std::vector<V3> out = OffsetPolygon(three, c.d);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(std::fabs(Area(out)), c.area, 1e-9);
  }
}

}  // namespace

namespace {

// A side x side square whose sides carry k bumps of height 2 and width
// side / 2k, one such width apart, counter-clockwise.
std::vector<V3> Building(double side, int k) {
  return opsfix::BuildingCorners(side, k, 2.0);
}

// Bumps and gaps narrower than twice the offset vanish: inwards the
// result is the square shrunk by d, outwards the gaps fill.
TEST(OffsetTrim, BuildingWithNarrowBumps) {
  struct Case {
    int k;
    double d, area;
  };
  const Case cases[] = {
      {3, -1, 64},
      {4, -1, 64},
      {8, -1, 64},
      {12, -1, 64},
      {12, 1, 144 + 8 * (12 - 10.0 / 24)},
      {16, 1, 144 + 8 * (12 - 10.0 / 32)},
      {2, -2, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.d);
    const std::vector<V3> out = OffsetPolygon(Building(10, c.k), c.d);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(std::fabs(Area(out)), c.area, 1e-9);
  }
}

}  // namespace

// Stored distances and drawn shapes far from the tests' unit sizes: the
// candidate grids must stay small and never see a NaN cell.
TEST(OffsetTrim, HugeDistanceAndLongDiagonalSides) {
  const std::vector<V3> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (double d : {1e308, -1e308}) {
    SCOPED_TRACE(d);
    const std::vector<V3> out = OffsetPolygon(square, d);
    for (const V3& p : out) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
  }
  // The narrow bump stretched to 10,000 units and sheared: its long sides
  // are diagonal, so their boxes cover most of the grid.
  std::vector<V3> sheared;
  for (const V3& p : std::vector<V3>{{0, 0, 0},
                                     {4, 0, 0},
                                     {4, -2, 0},
                                     {4.4, -2, 0},
                                     {4.4, 0, 0},
                                     {10, 0, 0},
                                     {10, 10, 0},
                                     {0, 10, 0}})
    sheared.push_back({p.x * 1000 + p.y * 500, p.y * 1000, 0});
  const std::vector<V3> out = OffsetPolygon(sheared, -1);
  ASSERT_FALSE(out.empty());
  EXPECT_GT(std::fabs(Area(out)), 0.9 * 1e8);
}
