#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Curve2D.h"
#include "geom/LineSegment2D.h"
#include "geom/RecordingVpt.h"
#include "geom/SegCutEdg.h"

using V2 = Vec2<double>;
using Edge2 = SegCutEdg<double, V2>;
using Cut2 = Edge2::Cut;
using Seg2Ptr = std::unique_ptr<Seg2<double>>;

namespace {

// A planar line whose ends are the model points {kind, index} (index -1:
// free).
Seg2Ptr Line2(V2 a, V2 b, int ka = -1, int ia = -1, int kb = -1, int ib = -1) {
  auto l = std::make_unique<LineSegment2D<double>>();
  l->InitLinePoints(a, b);
  l->start.kind = ka;
  l->start.index = ia;
  l->end.kind = kb;
  l->end.index = ib;
  return l;
}

Seg2Ptr Cubic2(V2 a, V2 b, V2 c, V2 d) {
  auto s = std::make_unique<BSplineSegment2D<double>>();
  MakeCubic2D(*s, a, b, c, d);
  return s;
}

std::vector<double> Params(const Edge2& e) {
  std::vector<double> out;
  for (const Cut2& c : e.cuts) out.push_back(c.param);
  return out;
}

// Every cut of a has a cut of b at its point with the same numbered vertex.
void ExpectShared(const Edge2& a, const Edge2& b, double tol, const char* name) {
  for (const Cut2& ca : a.cuts) {
    EXPECT_EQ(ca.vertex.kind, 3) << name;
    bool shared = false;
    for (const Cut2& cb : b.cuts)
      shared = shared || (Length(cb.point - ca.point) <= tol && cb.vertex.kind == 3 &&
                          cb.vertex.index == ca.vertex.index);
    EXPECT_TRUE(shared) << name;
  }
}

}  // namespace

TEST(SegCutEdg2D, EdgeCases) {
  struct Row {
    const char* name;
    std::function<Seg2Ptr()> a, b;
    double tol;
    int count;
    std::vector<double> paramsA, paramsB;
    int numbersTaken;
  };
  // The cubic y = 3t(1 - t) - 0.25 (x = t) crosses y = 0 where
  // t(1 - t) = 1/12.
  const double r = 0.5 - std::sqrt(0.25 - 1.0 / 12);
  const std::vector<Row> rows = {
      {"crossing lines",
       [] {
         return Line2({0, 0}, {2, 2});
       },
       [] {
         return Line2({0, 2}, {4, -2});
       },
       1e-9,
       1,
       {0.5},
       {0.25},
       1},
      {"ends at one model point",
       [] {
         return Line2({0, 0}, {1, 0}, -1, -1, 0, 5);
       },
       [] {
         return Line2({1, 0}, {1, 1}, 0, 5);
       },
       1e-9,
       0,
       {},
       {},
       0},
      {"ends at two coinciding points",
       [] {
         return Line2({0, 0}, {1, 0}, -1, -1, 0, 5);
       },
       [] {
         return Line2({1, 1e-12}, {1, 1}, 0, 6);
       },
       1e-9,
       2,
       {1},
       {0},
       1},
      {"collinear overlap",
       [] {
         return Line2({0, 0}, {2, 0});
       },
       [] {
         return Line2({1, 0}, {3, 0});
       },
       1e-9,
       2,
       {0.5, 1},
       {0, 0.5},
       2},
      {"near the first point",
       [] {
         return Line2({0, 0}, {2, 0});
       },
       [] {
         return Line2({1e-7, -1}, {1e-7, 1});
       },
       1e-6,
       1,
       {0},
       {0.5},
       1},
      {"line across a cubic twice",
       [] {
         return Line2({-1, 0}, {2, 0});
       },
       [] {
         return Cubic2({0, -0.25}, {1.0 / 3, 0.75}, {2.0 / 3, 0.75}, {1, -0.25});
       },
       1e-9,
       2,
       {(1 + r) / 3, (2 - r) / 3},
       {r, 1 - r},
       2},
  };
  for (const Row& row : rows) {
    Seg2Ptr sa = row.a(), sb = row.b();
    Edge2 a(sa.get()), b(sb.get());
    NewPntCnt counter;
    counter.count = 10;
    EXPECT_EQ(a.Intersect(counter, b, row.tol), row.count) << row.name;
    const std::vector<double> pa = Params(a), pb = Params(b);
    ASSERT_EQ(pa.size(), row.paramsA.size()) << row.name;
    ASSERT_EQ(pb.size(), row.paramsB.size()) << row.name;
    for (size_t i = 0; i < pa.size(); ++i) EXPECT_NEAR(pa[i], row.paramsA[i], 1e-8) << row.name;
    for (size_t i = 0; i < pb.size(); ++i) EXPECT_NEAR(pb[i], row.paramsB[i], 1e-8) << row.name;
    EXPECT_EQ(counter.count, 10 + row.numbersTaken) << row.name;
    ExpectShared(a, b, row.tol, row.name);
    ExpectShared(b, a, row.tol, row.name);
    // The same pair again finds the cuts already there.
    a.Intersect(counter, b, row.tol);
    EXPECT_EQ(Params(a), pa) << row.name;
    EXPECT_EQ(Params(b), pb) << row.name;
    EXPECT_EQ(counter.count, 10 + row.numbersTaken) << row.name;
  }
}

TEST(SegCutEdg2D, RecordKeeping) {
  // A cut within tol of the first point sits exactly at the start, on the
  // first point and its reference.
  Seg2Ptr s = Line2({0, 0}, {2, 0}, 0, 4, -1, -1);
  Edge2 e(s.get());
  Cut2 c = Cut2::Fresh();
  EXPECT_EQ(Edge2::AddCutAtPoint(e, c, {5e-7, 1e-7}, 2.5e-7, 1e-6), 0);
  EXPECT_EQ(c.param, 0);
  EXPECT_EQ(c.point, (V2{0, 0}));
  EXPECT_EQ(c.vertex.kind, 0);
  EXPECT_EQ(c.vertex.index, 4);
  Edge2::InsertCut(e, c, 0);
  // The point again, and a point within tol of a cut inside: existing.
  EXPECT_EQ(Edge2::AddCutAtPoint(e, c, {1e-7, 0}, 5e-8, 1e-6), -1);
  Cut2 mid = Cut2::Hit({1, 0}, 0.5);
  Edge2::InsertCut(e, mid, Edge2::AddCutAtPoint(e, mid, mid.point, mid.param, 1e-6));
  Cut2 again = Cut2::Fresh();
  EXPECT_EQ(Edge2::AddCutAtPoint(e, again, {1 + 5e-7, 0}, 0.50000025, 1e-6), -1);
  EXPECT_EQ(again.param, 0.5);
  EXPECT_EQ(Edge2::AddCutAtPoint(e, again, {1.5, 0}, 0.75, 1e-6), 2);
  // Two lines meeting at a crossing the third line also passes: one number.
  Seg2Ptr l1 = Line2({0, 0}, {2, 2}), l2 = Line2({0, 2}, {2, 0}), l3 = Line2({1, 0}, {1, 2});
  Edge2 e1(l1.get()), e2(l2.get()), e3(l3.get());
  NewPntCnt counter;
  e1.Intersect(counter, e2, 1e-9);
  e1.Intersect(counter, e3, 1e-9);
  e2.Intersect(counter, e3, 1e-9);
  EXPECT_EQ(counter.count, 1);
  ASSERT_EQ(e1.cuts.GetCount(), 1);
  ASSERT_EQ(e3.cuts.GetCount(), 1);
  EXPECT_EQ(e3.cuts[0].vertex.index, 0);
  // Boxes farther apart than tol refuse the pair.
  Seg2Ptr far = Line2({5, 5}, {6, 4});
  Edge2 ef(far.get());
  EXPECT_EQ(e1.Intersect(counter, ef, 1e-6), 0);
}

TEST(SegCutEdg2D, CurvesMeet) {
  // Two arcs bulging towards each other cross twice; arcs apart do not
  // meet; curves sharing a numbered end point are not cut there.
  Seg2Ptr up = Cubic2({0, 0}, {1, 1}, {2, 1}, {3, 0});
  Seg2Ptr down = Cubic2({0, 0.5}, {1, -0.5}, {2, -0.5}, {3, 0.5});
  Edge2 a(up.get()), b(down.get());
  NewPntCnt counter;
  DynamicArray<std::int32_t> numbers;
  IntSegApprox<double, V2> strategy(1e-9);
  EXPECT_EQ(Edge2::IntersectPair(strategy, counter, &numbers, a, b), 2);
  ASSERT_EQ(a.cuts.GetCount(), 2);
  ASSERT_EQ(b.cuts.GetCount(), 2);
  EXPECT_EQ(numbers.GetCount(), 2);
  for (const Cut2& c : a.cuts) {
    V2 p;
    up->PointAt(p, c.param);
    EXPECT_NEAR(Length(p - c.point), 0, 1e-9);
    // Symmetric in x: the crossings lie where both heights are equal.
    EXPECT_NEAR(c.point.y, 0.25, 1e-8);
  }
  EXPECT_NEAR(a.cuts[0].point.x + a.cuts[1].point.x, 3, 1e-8);
  ExpectShared(a, b, 1e-9, "arcs");

  Seg2Ptr low = Cubic2({0, -2}, {1, -3}, {2, -3}, {3, -2});
  Edge2 c(up.get()), d(low.get());
  EXPECT_EQ(c.IntersectNoBox(counter, d, 1e-9), 0);

  auto fan1 = std::make_unique<BSplineSegment2D<double>>();
  auto fan2 = std::make_unique<BSplineSegment2D<double>>();
  MakeCubic2D(*fan1, {0, 0}, {1, 1}, {2, 1}, {3, 0});
  MakeCubic2D(*fan2, {0, 0}, {1, -1}, {2, -1}, {3, -2});
  fan1->points[0].kind = fan2->points[0].kind = 0;
  fan1->points[0].index = fan2->points[0].index = 8;
  Edge2 f1(fan1.get()), f2(fan2.get());
  EXPECT_EQ(f1.Intersect(counter, f2, 1e-9), 0);
  EXPECT_EQ(f1.cuts.GetCount(), 0);
}

TEST(SegCutEdg2D, HullSeparation) {
  // The hull of the arc over (0, 0)-(2, 0) with apex (1, 1).
  SegObb2<double> h;
  h.Set({{0, 0}, {1, 1}}, {{2, 0}, {1, -1}});
  ASSERT_TRUE(h.valid);
  SegObb2<double> above, beside, across;
  above.Set({{0, 1.5}, {1, 1}}, {{2, 1.5}, {1, -1}});
  beside.Set({{3, 0}, {1, 1}}, {{5, 0}, {1, -1}});
  across.Set({{0.5, -0.5}, {1, 1}}, {{1.5, 0.5}, {1, -1}});
  const SegObb2<double>* none = nullptr;
  struct Row {
    const char* name;
    const SegObb2<double>* other;
    V2 c0, c1;
    bool overlaps;
  };
  const Row rows[] = {
      {"hull above the apex", &above, {}, {}, false},
      {"hull beyond the chord's end", &beside, {}, {}, false},
      {"hulls crossing", &across, {}, {}, true},
      {"chord below the hull", none, {-1, -0.5}, {3, -0.5}, false},
      {"chord within tol below", none, {-1, -1e-7}, {3, -1e-7}, true},
      {"chord past the end", none, {2.5, -1}, {2.5, 1}, false},
      {"chord through the hull", none, {1, -1}, {1, 2}, true},
      {"chord above the apex", none, {-1, 1.2}, {3, 1.2}, false},
  };
  for (const Row& row : rows) {
    const bool got = row.other != nullptr ? Obb2Overlaps(h, row.other, {}, {}, 1e-6) &&
                                                Obb2Overlaps(*row.other, &h, {}, {}, 1e-6)
                                          : Obb2Overlaps(h, none, row.c0, row.c1, 1e-6);
    EXPECT_EQ(got, row.overlaps) << row.name;
  }
}

TEST(SegCutEdg2D, DebugWatchesOneCandidate) {
  Seg2Ptr up = Cubic2({0, 0}, {1, 1}, {2, 1}, {3, 0});
  Seg2Ptr line = Line2({-1, 0.25}, {4, 0.25});
  RecordingVpt vpt;
  IterDebugCtx debug;
  debug.vpt = &vpt;
  debug.single = 1;
  debug.singleBBTreeId = 0;
  debug.singleShowChord = 1;
  debug.singleShowOBB = 1;
  debug.drawMultiply = 2;
  debug.maxIterCnt = 1000;
  Edge2 a(up.get()), b(line.get());
  NewPntCnt counter;
  IntSegApprox<double, V2> strategy(1e-9);
  // One candidate of the several the line meets: one crossing at most.
  EXPECT_LE(Edge2::IntersectPair(strategy, counter, nullptr, a, b, &debug), 1);
  int labels = 0, discs = 0, hulls = 0;
  for (const std::string& call : vpt.calls) {
    if (call.rfind("Text2D rng:2", 0) == 0) ++labels;
    if (call.rfind("Line2D", 0) == 0 && call.find("| 0") != std::string::npos) ++discs;
    if (call.rfind("Line2D", 0) == 0 && call.find("| 2") != std::string::npos) ++hulls;
  }
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(discs, 128);
  // The piece's hull triangle and the line's chord.
  EXPECT_EQ(hulls, 4);
  // At the step limit the pair search shows its state and stops there.
  vpt.calls.clear();
  debug.singleBBTreeId = -1;
  debug.singleShowChord = 0;
  debug.maxIterCnt = 1;
  Edge2 e(up.get()), f(line.get());
  EXPECT_EQ(Edge2::IntersectPair(strategy, counter, nullptr, e, f, &debug), 0);
  int steps = 0;
  for (const std::string& call : vpt.calls) steps += call.rfind("Point3D", 0) == 0 ? 1 : 0;
  EXPECT_GT(steps, 0);
  // Without "Single" nothing is drawn, whatever the step limit, and every
  // crossing is found.
  vpt.calls.clear();
  debug.single = 0;
  debug.maxIterCnt = 0;
  Edge2 c(up.get()), d(line.get());
  EXPECT_EQ(Edge2::IntersectPair(strategy, counter, nullptr, c, d, &debug), 2);
  EXPECT_TRUE(vpt.calls.empty());
}
