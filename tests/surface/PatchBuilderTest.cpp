// The patch builder: boundary pairs, kinds, the knot collapse and the faces
// it builds from closed chains. Corner positions and knot values are worked
// out by hand from the chains.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"
#include "surface/PatchBuilder.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Segs = Container<Seg>;

// Model points of the chains: corner c is point c (kind 0).
void Name(PRef<double>* ref, int id) {
  // The patch code links curves by these references, so two curves meet only where their end
  // references carry the same index; equal positions alone don't count.
  ref->kind = 0;
  ref->index = id;
}

// Degree p over knots through pts; the first and last control points name
// model points a and b.
Seg* Curve(int p, const std::vector<double>& knots, const std::vector<V3>& pts, int a, int b) {
  // Needs pts.size() + p + 1 knots, for instance six knots for three points of degree 2. The curve
  // comes back as a raw pointer that the caller has to hand on or hold.
  auto* s = new BSeg3<double>();
  for (double k : knots) s->knots.Add(k);
  s->knots.degree = p;
  s->points.SetCount(static_cast<int>(pts.size()));
  // Interior points stay free. The two ends are named after this loop, so the model index is the
  // last thing written to them.
  for (int i = 0; i < s->points.GetCount(); ++i) s->points[i].SetFree(pts[i]);
  Name(&s->points[0], a);
  Name(&s->points[s->points.GetCount() - 1], b);
  s->UpdateBounds();
  return s;
}

Seg* Line(const V3& p, const V3& q, int a, int b) {
  auto* s = new LSeg3<double>(p, q);
  Name(s->GetPointRef(0), a);
  Name(s->GetPointRef(1), b);
  s->UpdateBounds();
  return s;
}

// The unit square's corners with a raised far corner.
const V3 c0{0, 0, 0}, c1{1, 0, 0}, c2{1, 1, 1}, c3{0, 1, 0}, r0{5, 5, 5};

// Each line ends on the index the next one starts with and the last returns to 0, which closes the
// chain. Raising c2 takes the corners out of one plane, so a wrong pairing of sides shows up in z.
void Square(Segs& chain) {
  chain.Append(Line(c0, c1, 0, 1));
  chain.Append(Line(c1, c2, 1, 2));
  chain.Append(Line(c2, c3, 2, 3));
  chain.Append(Line(c3, c0, 3, 0));
}

V3 At(const GSur& s, double u, double v) {
  V3 p{};
  s.PointAt(p, u, v);
  return p;
}

void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
  EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

V3 Start(const Seg& s) {
  V3 p{};
  s.PointAt(p, s.StartParam());
  return p;
}
V3 End(const Seg& s) {
  V3 p{};
  s.PointAt(p, s.EndParam());
  return p;
}

// Copies the whole vector so that EXPECT_EQ compares count and values exactly, without a
// tolerance. The pointer is used unchecked, so pass only curves that carry knots.
std::vector<double> Knots(const Seg& s) {
  const BKnot<double>* k = s.GetKnots();
  return std::vector<double>(k->begin(), k->end());
}

TEST(PatchBuilder, FourLinesStayLinesAndLoftFirstAndReversedThird) {
  Segs chain, a, b;
  Square(chain);
  // The return value is the kind shared by the resulting curves: 0 here for lines, 1 for the
  // B-spline triangle and 2 once a rational curve takes part. A refused chain gives -1.
  ASSERT_EQ(SplitPatchBoundary(a, b, chain), 0);
  ASSERT_EQ(a.GetCount(), 2);
  ASSERT_EQ(b.GetCount(), 2);
  for (const Segs* pair : {&a, &b})
    for (const Seg* s : *pair) EXPECT_TRUE(s->IsLine());
  // A = [c0 -> c1, c3 -> c2]; B = [c0 -> c3, c1 -> c2].
  ExpectNear(Start(*a[0]), c0, "A0 start");
  ExpectNear(Start(*a[1]), c3, "A1 start");
  ExpectNear(End(*a[1]), c2, "A1 end");
  ExpectNear(Start(*b[0]), c0, "B0 start");
  ExpectNear(End(*b[0]), c3, "B0 end");
  ExpectNear(Start(*b[1]), c1, "B1 start");

  Nurbs model;
  // The result is a raw pointer owned by the caller, hence the unique_ptr here and in the other
  // tests.
  std::unique_ptr<GSur> s(BuildPatchSurface(&model, chain));
  ASSERT_NE(s, nullptr);
  EXPECT_NE(dynamic_cast<BezierSurface*>(s.get()), nullptr);
  // Lofted through two straight sections: a bilinear patch.
  EXPECT_EQ(s->GetPointCountU() * s->GetPointCountV(), 4);
  const double u0 = s->knotU[0], u1 = s->knotU[s->knotU.GetCount() - 1];
  const double v0 = s->knotV[0], v1 = s->knotV[s->knotV.GetCount() - 1];
  // The corners are collected first and then searched in any order, because the test does not fix
  // which boundary pair runs along u.
  std::vector<V3> corners{At(*s, u0, v0), At(*s, u1, v0), At(*s, u1, v1), At(*s, u0, v1)};
  for (const V3& want : {c0, c1, c2, c3}) {
    bool found = false;
    for (const V3& got : corners)
      found |= std::fabs(got.x - want.x) + std::fabs(got.y - want.y) + std::fabs(got.z - want.z) <
               1e-12;
    EXPECT_TRUE(found) << want.x << " " << want.y << " " << want.z;
  }
  // At the middle a bilinear patch is the mean of its four corners: x and y are 2 / 4 = 0.5, and z
  // is 1 / 4 = 0.25, as only c2 is raised.
  ExpectNear(At(*s, (u0 + u1) / 2, (v0 + v1) / 2), V3{0.5, 0.5, 0.25}, "bilinear middle");
  // The chain itself is untouched.
  EXPECT_TRUE(chain[2]->IsLine());
  // A1 above runs from c3 to c2, against the direction of chain[2]. Had the split reversed the
  // curve in place instead of working on a copy, this start would be c3.
  ExpectNear(Start(*chain[2]), c2, "chain kept");
}

TEST(PatchBuilder, TriangleGetsPointCurveAtTheApexOfItsSecondCurve) {
  const V3 p0{0, 0, 0}, p1{2, 0, 0}, apex{1, 2, 1};
  Segs chain, a, b;
  chain.Append(Curve(2, {0, 0, 0, 1, 1, 1}, {p0, {1, -0.5, 0}, p1}, 0, 1));
  chain.Append(Curve(2, {0, 0, 0, 1, 1, 1}, {p1, {2, 1, 0.5}, apex}, 1, 2));
  chain.Append(Curve(2, {0, 0, 0, 1, 1, 1}, {apex, {0, 1, 0.5}, p0}, 2, 0));
  ASSERT_EQ(SplitPatchBoundary(a, b, chain), 1);
  // The chain has no fourth side, so the split supplies one opposite a[0]: a curve with every
  // control point at the apex and naming model point 2. It takes a[0]'s point count and knots so
  // the two can be paired.
  const Seg& point = *a[1];
  ASSERT_EQ(point.GetPointCount(), a[0]->GetPointCount());
  for (int i = 0; i < point.GetPointCount(); ++i) {
    EXPECT_EQ(point.GetPoint(i)->index, 2) << i;
    ExpectNear(point.GetPoint(i)->Pos(), apex, "point curve");
  }
  EXPECT_EQ(Knots(point), Knots(*a[0]));
  // B0 is the third curve reversed: the chain runs it from the apex to p0, while the pair needs it
  // to start at p0 like a[0].
  ExpectNear(End(*b[0]), apex, "B0 ends at the apex");

  Nurbs model;
  std::unique_ptr<GSur> s(BuildPatchSurface(&model, chain));
  ASSERT_NE(s, nullptr);
  // One side of the patch stands still at the apex; the opposite one is c0.
  for (double t : {0.0, 0.3, 1.0}) {
    ExpectNear(At(*s, t, 1), apex, "degenerate side");
    V3 q{};
    chain[0]->PointAt(q, t);
    ExpectNear(At(*s, t, 0), q, "first boundary");
  }
}

TEST(PatchBuilder, MixedKindsBecomeRationalCubicsAndANurbsSurface) {
  Segs chain, a, b;
  chain.Append(Line(c0, c1, 0, 1));
  chain.Append(Curve(3, {0, 0, 0, 0, 1, 1, 1, 1}, {c1, {1.2, 0.3, 0.2}, {1.1, 0.7, 0.6}, c2}, 1,
                     2));
  std::unique_ptr<Seg> plain(Curve(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                                   {c2, {0.7, 1.3, 0.8}, {0.5, 1.4, 0.5}, {0.2, 1.2, 0.1}, c3},
                                   2, 3));
  // CopyAsKind leaves its source alone, so plain stays with its unique_ptr and only the rational
  // copy joins the chain.
  Seg* rational = Seg::CopyAsKind(*plain, 2, 0);
  rational->SetPointWeight(2, 0.7);
  chain.Append(rational);
  chain.Append(Line(c3, c0, 3, 0));
  ASSERT_EQ(SplitPatchBoundary(a, b, chain), 2);
  for (const Segs* pair : {&a, &b})
    for (const Seg* s : *pair) {
      // The highest kind and degree in the chain win for all four curves, so even the straight
      // degree-1 sides come out as rational cubics.
      EXPECT_EQ(s->GetKind(), 2);
      EXPECT_EQ(s->GetDegree(), 3);
    }
  // Knots have to agree only within a pair. Here the first line must take over the interior knot
  // 0.5 of the curve opposite it.
  EXPECT_EQ(Knots(*a[0]), Knots(*a[1]));
  EXPECT_EQ(Knots(*b[0]), Knots(*b[1]));
  Nurbs model;
  std::unique_ptr<GSur> s(BuildPatchSurface(&model, chain));
  ASSERT_NE(s, nullptr);
  EXPECT_NE(dynamic_cast<NurbsSurface*>(s.get()), nullptr);
  // The surface is bounded by the chain: its corners are the chain's.
  ExpectNear(At(*s, 0, 0), c0, "corner 0");
  ExpectNear(At(*s, 1, 0), c1, "corner 1");
  ExpectNear(At(*s, 1, 1), c2, "corner 2");
  ExpectNear(At(*s, 0, 1), c3, "corner 3");
}

TEST(PatchBuilder, PeriodicCurveIsClampedOnlyWhenDegreesDiffer) {
  DynamicArray<V3> ring;
  // Six steps of this angle make one full turn, so the points lie evenly on the unit circle and
  // the first is not repeated; InitFromPoints is told to close the curve.
  for (int i = 0; i < 6; ++i)
    ring.Add(V3{std::cos(i * 1.0471975511965976), std::sin(i * 1.0471975511965976), 0});
  for (const bool mixed : {false, true}) {
    Segs list;
    auto* closed = new BSeg3<double>();
    BSeg3<double>::InitFromPoints(*closed, ring, 3, true);
    ASSERT_TRUE(closed->IsPeriodic());
    list.Append(closed);
    if (mixed)
      list.Append(Curve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, 5, 6));
    else
      list.Append(Curve(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                        5, 6));
    MakeCurvesCompatible(list);
    SCOPED_TRACE(mixed ? "degrees 3 and 2" : "both cubic");
    // With both curves cubic the closed one stays periodic. The quadratic partner forces a degree
    // raise, and then the closed curve comes out clamped.
    EXPECT_EQ(list[0]->IsPeriodic(), !mixed);
    EXPECT_EQ(list[1]->GetDegree(), 3);
    EXPECT_DOUBLE_EQ(list[1]->StartParam(), 0);
    EXPECT_DOUBLE_EQ(list[1]->EndParam(), 1);
  }
}

// Degree-1 curves whose knots are typed: the longest stands still over a
// span, and the knots of the other curves inside that span move.
TEST(PatchBuilder, KnotCollapseOverAZeroLengthPiece) {
  struct Case {
    const char* name;
    std::vector<double> longKnots;
    std::vector<V3> longPts;
    std::vector<double> otherKnots;
    std::vector<double> wantLong, wantOther;
  };
  const V3 p{0, 0, 0}, q{4, 0, 0}, r{8, 0, 0};
  const Case cases[] = {
      // Still over [0.4, 0.6]: interior knots there go to 0.5.
      {"inside", {0, 0, 0.4, 0.6, 1, 1}, {p, q, q, r}, {0, 0, 0.45, 1, 1},
       {0, 0, 0.5, 0.5, 1, 1}, {0, 0, 0.5, 1, 1}},
      // Still over [0, 0.3]: the knots there go to 0 and are removed.
      {"at the start", {0, 0, 0.3, 1, 1}, {p, p, r}, {0, 0, 0.2, 0.7, 1, 1}, {0, 0, 1, 1},
       {0, 0, 0.7, 1, 1}},
      // Still over [0.8, 1]: the knots there go to 1 and are removed.
      {"at the end", {0, 0, 0.8, 1, 1}, {p, r, r}, {0, 0, 0.3, 0.9, 1, 1}, {0, 0, 1, 1},
       {0, 0, 0.3, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<V3> otherPts;
    // A degree-1 curve has two points fewer than knots, so {0, 0, 0.45, 1, 1} gets three, one unit
    // apart in y.
    for (size_t i = 0; i + 2 < c.otherKnots.size(); ++i) otherPts.push_back(V3{0, 1.0 * i, 1});
    Segs list;
    list.Append(Curve(1, c.otherKnots, otherPts, 7, 8));
    // The still curve goes second on purpose of the check: it is 8 long against at most 3 for the
    // other, so it must be found by length and not by its place in the list.
    list.Append(Curve(1, c.longKnots, c.longPts, 0, 1));
    CollapseDegenerateKnots(list, true, 1e-10);
    EXPECT_EQ(Knots(*list[1]), c.wantLong);
    EXPECT_EQ(Knots(*list[0]), c.wantOther);
    // Removing a knot must remove a control point too. At the start, 0.2 goes and six knots become
    // five, so four points become three.
    EXPECT_EQ(list[0]->GetPointCount(), static_cast<int>(c.wantOther.size()) - 2);
  }
}

TEST(PatchBuilder, UnusableChainsGiveNothingAndLeaveEverythingAlone) {
  Nurbs model;
  Segs five;
  Square(five);
  // This zero-length line starts and ends on model point 0, so the chain still links up and only
  // the count of five rules it out.
  five.Append(Line(c0, c0, 0, 0));
  Segs unlinked;
  Square(unlinked);
  // Only the index changes; the position still equals the end of the curve before. The refusal
  // therefore rests on the reference.
  Name(unlinked[2]->GetPointRef(0), 9);
  Segs two;
  two.Append(Line(c0, c1, 0, 1));
  two.Append(Line(c1, c0, 1, 0));
  for (Segs* chain : {&five, &unlinked, &two}) {
    Segs a, b;
    // A marker curve with an index used nowhere else. A refused split must return before clearing
    // or filling its outputs, so a still holds exactly this curve afterwards.
    a.Append(Line(r0, r0, 42, 42));
    EXPECT_EQ(SplitPatchBoundary(a, b, *chain), -1);
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a[0]->GetPoint(0)->index, 42);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(BuildPatchSurface(&model, *chain), nullptr);
  }
  // The refused chains are checked after both calls, so neither the split nor the build may drop,
  // rename or convert a curve on its way to refusing.
  EXPECT_EQ(five.GetCount(), 5);
  EXPECT_EQ(unlinked[2]->GetPoint(0)->index, 9);
  EXPECT_TRUE(unlinked[2]->IsLine());
  Segs empty;
  EXPECT_EQ(LoftCurveList(&model, empty), nullptr);
}

}  // namespace
