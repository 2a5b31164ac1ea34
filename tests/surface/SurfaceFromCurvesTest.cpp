// Control grids skinned through sections, blended from boundary pairs and
// averaged from two curve lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GridTestUtil.h"
#include "SegmentFixture.h"
#include "geom/LSeg3.h"
#include "surface/SurfaceFromCurves.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::Values;
using segtest::Add;
using segtest::Grid;
using segtest::Line;
using segtest::Rows;
using segtest::Seg;
using segtest::Segs;
using segtest::V3;

namespace {

using Derivs = DynamicArray<V3>;

// Leaves out both derivative lists by default, so a test names only the end it prescribes. A null
// list means that end is free.
bool Loft(Grid& g, BKnot<double>& ku, BKnot<double>& kv, const Segs& s, bool closed,
          const Derivs* start = nullptr, const Derivs* end = nullptr) {
  return LoftSections(g, ku, kv, s, closed, start, end);
}

// Straight sections along x from 0 to 1 at the given (y, z).
Segs Straight(const std::vector<std::pair<double, double>>& at) {
  Segs s;
  for (const auto& [y, z] : at) s.Append(Line({0, y, z}, {1, y, z}));
  return s;
}

// Evaluates through the reference evaluator rather than the library's own surface code, so a grid
// is checked independently of the code that made it. Rows of the grid run along u, columns along
// v.
V3 SurfaceAt(const Grid& g, const BKnot<double>& ku, const BKnot<double>& kv, double u, double v) {
  std::vector<std::vector<deboor::Pt>> pts;
  for (const auto& row : Entries(g)) {
    pts.emplace_back();
    for (const V3& p : row) pts.back().push_back({p.x, p.y, p.z});
  }
  const deboor::Pt p =
      deboor::SurfacePoint(Values(ku), ku.degree, Values(kv), kv.degree, pts, u, v);
  return {p[0], p[1], p[2]};
}

// PointAt hands the point back through its first argument, so this wrapper lets a curve point
// stand inside an expression.
V3 CurveAt(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

// A refusal table over two lists: each case spoils the good lists that
// make() gives; build must refuse it and leave its outputs, and must take
// the good lists.
struct ListsCase {
  // Label printed when the case fails, as the table's checks share the same two source lines.
  std::string what;
  // Changes the good lists in place. Whatever the change does not touch stays valid, so the
  // refusal can be put down to that one change.
  std::function<void(Segs&, Segs&)> spoil;
};
template <class Build>
void ExpectRefusals(const std::vector<ListsCase>& cases,
                    const std::function<void(Segs&, Segs&)>& make, Build build) {
  for (const ListsCase& c : cases) {
    // Fresh lists for each case, so that one case's damage does not carry over into the next.
    Segs a, b;
    make(a, b);
    c.spoil(a, b);
    Grid g;
    BKnot<double> ku, kv;
    // The outputs are given known contents before the call, so that a build which fails halfway,
    // after writing to some of them, is noticed below.
    segtest::Mark(g, ku, kv);
    EXPECT_FALSE(build(g, ku, kv, a, b)) << c.what;
    EXPECT_TRUE(segtest::Marked(g, ku, kv)) << c.what;
  }
  // The unspoiled lists must pass. Otherwise a build that refuses everything, or a make() that
  // gives bad lists, would satisfy the whole table.
  Segs a, b;
  make(a, b);
  Grid g;
  BKnot<double> ku, kv;
  EXPECT_TRUE(build(g, ku, kv, a, b));
}

}  // namespace

TEST(LoftSections, TwoLinesGiveTheRuledSurfaceWithTheirReferences) {
  Segs s;
  // A landed line segment and a degree-1 B-spline loft alike.
  auto* first = new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0});
  // The segment is built from bare positions, so its model point indices are set by hand. The
  // second section is numbered 20 and 21 by Line.
  first->GetPointRef(0)->index = 10;
  first->GetPointRef(1)->index = 11;
  Add(s, {first, Line({0, 1, 0}, {1, 1, 0}, 20)});
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(Loft(g, ku, kv, s, false));
  EXPECT_EQ(ku.degree, 1);
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(kv.degree, 1);
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 1, 1}));
  // Each section becomes a column: row 0 holds the starts of both lines and row 1 their ends. Read
  // row by row, the indices are therefore 10, 20, 11, 21.
  EXPECT_EQ(Entries(g), (Rows{{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{10, 20, 11, 21}));
  EXPECT_EQ(g(0, 0).uvCount, 0);

  // Free sections leave every entry free.
  Segs free;
  Add(free, {Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0}, {1, 1, 0})});
  // The grid still holds the indices of the loft above, so this also shows that a new loft
  // replaces them; -1 stands for an entry that names no model point.
  ASSERT_TRUE(Loft(g, ku, kv, free, false));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{-1, -1, -1, -1}));
}

TEST(LoftSections, SectionsAtChordParametersWithTheCountDegree) {
  // Equal spacing: parameters 0, 0.5, 1 put the middle point on its section.
  Segs three = Straight({{0, 0}, {0, 1}, {0, 2}});
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(Loft(g, ku, kv, three, false));
  // Three sections allow degree 2 at most. With P0 = 0 and P2 = 2 in z, the surface at v = 0.5 is
  // 0.25 * 0 + 0.5 * P1 + 0.25 * 2 = 1, which gives P1 = 1, so the middle column equals the middle
  // section.
  EXPECT_EQ(kv.degree, 2);
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Entries(g),
            (Rows{{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}}));

  // Five sections at uneven spacing: degree 3, the interior knot the mean
  // of the inner parameters, and the surface through every section there.
  const std::vector<double> z = {0, 1, 3, 4, 6};
  Segs five;
  // The sections differ only in z, so the chord between neighbours is the same for each of their
  // control points: 1, 2, 1 and 2, with a sum of 6.
  for (double h : z) five.Append(Seg(2, {0, 0, 0, 1, 1, 1}, {{0, 0, h}, {0.5, 0.3, h}, {1, 0, h}}));
  ASSERT_TRUE(Loft(g, ku, kv, five, false));
  ASSERT_EQ(g.GetRowCount(), 3);
  ASSERT_EQ(g.GetColumnCount(), 5);
  EXPECT_EQ(kv.degree, 3);
  std::vector<double> t = {0};
  // Accumulated chord over total chord: 0, 1/6, 1/2, 2/3, 1.
  for (int k = 1; k < 5; ++k) t.push_back(t.back() + (z[k] - z[k - 1]) / 6);
  // Five columns at degree 3 need 5 + 3 + 1 = 9 knots, four at each end and one inside.
  ASSERT_EQ(kv.GetCount(), 9);
  // The mean is (1/6 + 1/2 + 2/3) / 3 = 4/9.
  EXPECT_NEAR(kv[4], (t[1] + t[2] + t[3]) / 3, 1e-15);
  const double tol = gridtest::ShapeTol(g);
  // The parameters are summed in floating point, so the last may land slightly above 1; it is cut
  // back to 1 to stay inside the knot range.
  for (int k = 0; k < 5; ++k)
    for (double u : {0.0, 0.3, 0.8, 1.0})
      EXPECT_LE(Length(SurfaceAt(g, ku, kv, u, std::min(t[k], 1.0)) - CurveAt(*five[k], u)),
                20 * tol)
          << "section " << k << " at " << u;
}

TEST(LoftSections, SurfaceBulgesPastItsSectionsBetweenUnevenSections) {
  // Straight sections not in one plane: between them the interpolating
  // surface leaves the box of the sections, and stays in the grid's box.
  Segs s = Straight({{0, 0}, {1, 1}, {3, 0}});
  // The chords are sqrt(2) and sqrt(5), so the middle section lies at v = 0.387. For z to reach 1
  // there, the middle column needs z = 1 / (2 * 0.387 * 0.613), about 2.11. The surface then peaks
  // at v = 0.5 with about 1.05, above the highest section.
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(Loft(g, ku, kv, s, false));
  double sectionTop = -INFINITY, surfaceTop = -INFINITY, gridTop = -INFINITY;
  for (const Seg3<double>* c : s) sectionTop = std::max(sectionTop, c->box.max.z);
  for (const auto& row : Entries(g))
    for (const V3& p : row) gridTop = std::max(gridTop, p.z);
  for (const V3& p : gridtest::Sample(g, ku, kv)) surfaceTop = std::max(surfaceTop, p.z);
  EXPECT_EQ(sectionTop, 1);
  EXPECT_GT(surfaceTop, sectionTop + 0.01);
  // A point of the surface is a weighted mean of grid points with weights that are not negative
  // and sum to 1, so it cannot rise above the highest of them.
  EXPECT_GE(gridTop, surfaceTop);
}

TEST(LoftSections, ClosedNeedsThreeSectionsAndIgnoresDerivatives) {
  Grid open, closed;
  BKnot<double> ou, ov, cu, cv;
  Segs two = Straight({{0, 0}, {1, 0}});
  ASSERT_TRUE(Loft(open, ou, ov, two, false));
  // With two sections the closed flag is not refused: the result must be the same as the open
  // loft.
  ASSERT_TRUE(Loft(closed, cu, cv, two, true));
  EXPECT_EQ(Entries(closed), Entries(open));
  EXPECT_EQ(Values(cv), Values(ov));

  // A ring of four sections: periodic V of degree 3, the first three
  // columns repeated; derivative lists (even short ones) change nothing.
  Segs ring = Straight({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // One vector is too short for sections of two control points. An open loft refuses such a list,
  // so success here shows that a closed one does not even check its length.
  Derivs d;
  d.Add(V3{5, 5, 5});
  Grid with;
  BKnot<double> wu, wv;
  ASSERT_TRUE(Loft(closed, cu, cv, ring, true));
  ASSERT_TRUE(Loft(with, wu, wv, ring, true, &d, &d));
  EXPECT_TRUE(cv.IsPeriodic());
  EXPECT_EQ(cv.degree, 3);
  // Four distinct columns and, for degree 3, three wrapped ones: columns 4, 5 and 6 repeat 0, 1
  // and 2.
  ASSERT_EQ(closed.GetColumnCount(), 7);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(closed(i, j + 4).pos, closed(i, j).pos);
  // The closed chords are all 1: the sections lie at v = 0, 0.25, 0.5, 0.75.
  const double tol = gridtest::ShapeTol(closed);
  // The chord from the last section back to the first counts too, which makes the total 4 and each
  // step in v 1/4.
  for (int k = 0; k < 4; ++k)
    for (double u : {0.0, 0.4, 1.0})
      EXPECT_LE(Length(SurfaceAt(closed, cu, cv, u, 0.25 * k) - CurveAt(*ring[k], u)), tol) << k;
  EXPECT_EQ(Entries(with), Entries(closed));
  EXPECT_EQ(Values(wv), Values(cv));
  EXPECT_EQ(wv.degree, cv.degree);
}

TEST(LoftSections, DerivativesPrescribeTheSecondAndLastButOneColumns) {
  Segs two = Straight({{0, 0}, {2, 0}});
  // Each list holds one vector per control point of a section, so entry i belongs to row i of the
  // grid.
  Derivs start, end;
  start.Add(V3{1, 1, 0});
  start.Add(V3{0, 1, 1});
  end.Add(V3{1, 0, 1});
  end.Add(V3{1, 0, 1});
  Grid g;
  BKnot<double> ku, kv;
  // Two sections and one derivative list give three columns, hence degree 2. The vector is added
  // to the first column as it stands, without scaling by the degree or by the chord of 2: row 1
  // has (1, 0, 0) + (0, 1, 1) = (1, 1, 1).
  ASSERT_TRUE(Loft(g, ku, kv, two, false, &start, nullptr));
  EXPECT_EQ(kv.degree, 2);
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Entries(g),
            (Rows{{{0, 0, 0}, {1, 1, 0}, {0, 2, 0}}, {{1, 0, 0}, {1, 1, 1}, {1, 2, 0}}}));
  ASSERT_TRUE(Loft(g, ku, kv, two, false, &start, &end));
  ASSERT_EQ(g.GetColumnCount(), 4);
  EXPECT_EQ(kv.degree, 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g(i, 1).pos - g(i, 0).pos, start[i]);
    // The end vector points from the last but one column to the last, in the direction of growing
    // v, not back into the surface.
    EXPECT_EQ(g(i, 3).pos - g(i, 2).pos, end[i]);
  }
}

TEST(LoftSections, RefusalsLeaveGridAndKnotsUntouched) {
  struct Case {
    std::string what;
    std::function<void(Segs&)> spoil;
    // Set for the case whose sections are good and whose start derivative list is the faulty
    // input.
    bool withShortDerivatives = false;
  };
  const std::vector<Case> cases = {
      {"one section",
       [](Segs& s) {
         s.Remove(2);
         s.Remove(1);
       }},
      {"coincident sections",
       [](Segs& s) {
         // The one section left and the appended one are the same line, so the total chord is zero
         // and the parameters cannot be scaled to [0, 1].
         s.Remove(2);
         s.Remove(1);
         s.Append(Line({0, 0, 0}, {1, 0, 0}));
       }},
      {"first two coincide",
       [](Segs& s) {
         // The third section stays apart, so the total chord is not zero, yet the first two
         // sections would both fall on parameter 0. The slot holds a plain pointer, so the old
         // segment is deleted before it is overwritten.
         delete s[1];
         s[1] = Line({0, 0, 0}, {1, 0, 0});
       }},
      {"unequal counts",
       [](Segs& s) {
         // Three control points against two in the other sections, so the rows of the grid could
         // not be filled.
         delete s[2];
         s[2] = Seg(2, {0, 0, 0, 1, 1, 1}, {{0, 2, 0}, {0.5, 2, 0}, {1, 2, 0}});
       }},
      {"missing section",
       [](Segs& s) {
         delete s[1];
         s[1] = nullptr;
       }},
      {"knots that do not fit", [](Segs& s) { s[1]->GetKnotsRef()->Add(1); }},
      {"short derivative list", [](Segs&) {}, true},
  };
  Derivs shortList;
  shortList.Add(V3{1, 0, 0});
  for (const Case& c : cases) {
    Segs s = Straight({{0, 0}, {1, 0}, {2, 1}});
    c.spoil(s);
    Grid g;
    BKnot<double> ku, kv;
    segtest::Mark(g, ku, kv);
    EXPECT_FALSE(Loft(g, ku, kv, s, false, c.withShortDerivatives ? &shortList : nullptr))
        << c.what;
    EXPECT_TRUE(segtest::Marked(g, ku, kv)) << c.what;
  }
  Segs good = Straight({{0, 0}, {1, 0}, {2, 1}});
  Grid g;
  BKnot<double> ku, kv;
  EXPECT_TRUE(Loft(g, ku, kv, good, false));
}

TEST(LoftSections, ClosedSectionsGiveTheirDistinctRowsAndTheWrappedOnes) {
  // Periodic quadratic sections over four distinct points each.
  BKnot<double> k;
  // The sections are closed in u: four distinct points and, for degree 2, two wrapped ones make
  // six.
  k.Init(2, true, 6);
  auto ring = [&](double z, double r) {
    std::vector<V3> p = {{r, 0, z}, {0, r, z}, {-r, 0, z}, {0, -r, z}};
    p.push_back(p[0]);
    p.push_back(p[1]);
    return Seg(2, Values(k), p);
  };
  Segs s;
  Add(s, {ring(0, 1), ring(1, 2), ring(3, 1.5)});
  Grid g;
  BKnot<double> ku, kv;
  // The closed flag concerns the direction across the sections only, so V stays open here although
  // every section is a ring.
  ASSERT_TRUE(Loft(g, ku, kv, s, false));
  EXPECT_EQ(Values(ku), Values(k));
  ASSERT_EQ(g.GetRowCount(), 6);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(g(i + 4, j).pos, g(i, j).pos);
  const double tol = gridtest::ShapeTol(g);
  // Only the first and last sections are compared, since they lie at v = 0 and v = 1 whatever the
  // chords are. The middle one's parameter would have to be computed.
  for (int sec = 0; sec < 3; sec += 2)
    for (double u : {0.0, 0.25, 0.6})
      EXPECT_LE(Length(SurfaceAt(g, ku, kv, u, sec == 0 ? 0.0 : 1.0) - CurveAt(*s[sec], u)), tol);
}

TEST(BuildFromBoundaries, UnitSquareGivesItsCornersAndTheirReferences) {
  Segs a, b;
  Add(a, {Line({0, 0, 0}, {1, 0, 0}, 0), Line({0, 1, 0}, {1, 1, 0}, 2)});
  Add(b, {Line({0, 0, 0}, {0, 1, 0}, 0), Line({1, 0, 0}, {1, 1, 0}, 1)});
  // The pairB ends name the same model points as the pairA ends.
  b[0]->GetPointRef(1)->index = 2;
  b[1]->GetPointRef(0)->index = 1;
  b[1]->GetPointRef(1)->index = 3;
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromBoundaries(g, ku, kv, a, b));
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Entries(g), (Rows{{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{0, 2, 1, 3}));
}

TEST(BuildFromBoundaries, CoonsPatchKeepsItsFourBoundaries) {
  // Quadratic pairA with an interior knot, cubic pairB; corners meet.
  const std::vector<double> ka = {0, 0, 0, 0.4, 1, 1, 1};
  const std::vector<double> kb = {0, 0, 0, 0, 1, 1, 1, 1};
  Segs a, b;
  // The ends must meet in this order: b[0] runs from the start of a[0] to the start of a[1], and
  // b[1] from the end of a[0] to the end of a[1].
  Add(a, {Seg(2, ka, {{0, 0, 0}, {0.3, -0.2, 0.1}, {0.7, 0.1, -0.2}, {1, 0, 0}}, 100),
          Seg(2, ka, {{0, 1, 0.5}, {0.4, 1.3, 0.4}, {0.8, 0.9, 0.6}, {1, 1, 0.2}}, 200)});
  Add(b, {Seg(3, kb, {{0, 0, 0}, {0.1, 0.3, 0.4}, {-0.1, 0.7, 0.3}, {0, 1, 0.5}}),
          Seg(3, kb, {{1, 0, 0}, {1.2, 0.4, 0.1}, {0.9, 0.6, 0.3}, {1, 1, 0.2}})});
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromBoundaries(g, ku, kv, a, b));
  EXPECT_EQ(Values(ku), ka);
  EXPECT_EQ(ku.degree, 2);
  EXPECT_EQ(Values(kv), kb);
  EXPECT_EQ(kv.degree, 3);
  // U comes from pairA, with 7 - 2 - 1 = 4 points, and V from pairB, with 8 - 3 - 1 = 4.
  ASSERT_EQ(g.GetRowCount(), 4);
  ASSERT_EQ(g.GetColumnCount(), 4);
  const double tol = gridtest::ShapeTol(g);
  // The two ruled surfaces each contain the corners, so their sum counts these twice; the bilinear
  // patch takes one share away. At u = v = 0 this leaves c00 + c00 - c00 = c00.
  auto bilinear = [&](double u, double v) {
    const V3 c00 = CurveAt(*a[0], 0), c10 = CurveAt(*a[0], 1);
    const V3 c01 = CurveAt(*a[1], 0), c11 = CurveAt(*a[1], 1);
    return (1 - u) * (1 - v) * c00 + u * (1 - v) * c10 + (1 - u) * v * c01 + u * v * c11;
  };
  // The samples include 0 and 1 both ways, so the four boundary curves themselves are checked
  // along with the inside.
  for (double u : {0.0, 0.2, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.3, 0.6, 1.0}) {
      const V3 coons = (1 - v) * CurveAt(*a[0], u) + v * CurveAt(*a[1], u) +
                       (1 - u) * CurveAt(*b[0], v) + u * CurveAt(*b[1], v) - bilinear(u, v);
      EXPECT_LE(Length(SurfaceAt(g, ku, kv, u, v) - coons), tol) << u << ", " << v;
    }
  // The pairA boundaries keep their model points, the pairB ones are free.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g(i, 0).index, 100 + i);
    EXPECT_EQ(g(i, 3).index, 200 + i);
  }
  EXPECT_EQ(g(0, 1).index, -1);
  EXPECT_EQ(g(3, 2).index, -1);
}

TEST(BuildFromBoundaries, RefusalsLeaveGridAndKnotsUntouched) {
  const std::vector<double> q = {0, 0, 0, 1, 1, 1};
  const std::vector<ListsCase> cases = {
      {"three in a pair",
       [](Segs& a, Segs&) {
         a.Append(Line({0, 2, 0}, {1, 2, 0}));
       }},
      {"one in a pair", [](Segs&, Segs& b) { b.Remove(1); }},
      {"two knot vectors",
       [&](Segs& a, Segs&) {
         delete a[1];
         a[1] = Seg(2, {0, 0, 0, 1, 1, 1}, {{0, 1, 0}, {0.5, 1, 0}, {1, 1, 0}});
       }},
      {"not clamped",
       [](Segs&, Segs& b) {
         // Both segments change alike, to -1, 0, 1, 2, so the pair still agrees and the degree 1
         // range is still [0, 1]; only the clamping is lost.
         for (Seg3<double>*& s : b) {
           BKnot<double>& k = *s->GetKnotsRef();
           k[0] = -1;
           k[3] = 2;
         }
       }},
      {"range not [0, 1]",
       [](Segs& a, Segs&) {
         // The knots become 0, 0, 2, 2: clamped and equal in both segments, with only the range
         // wrong.
         for (Seg3<double>*& s : a) {
           BKnot<double>& k = *s->GetKnotsRef();
           k[2] = k[3] = 2;
         }
       }},
      {"pairB with two knot vectors",
       [&](Segs&, Segs& b) {
         delete b[0];
         b[0] = Seg(2, q, {{0, 0, 0}, {0, 0.5, 0}, {0, 1, 0}});
       }},
  };
  auto square = [](Segs& a, Segs& b) {
    Add(a, {Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0}, {1, 1, 0})});
    Add(b, {Line({0, 0, 0}, {0, 1, 0}), Line({1, 0, 0}, {1, 1, 0})});
  };
  // The entry type is spelled out because a bare template name cannot be deduced as the Build
  // argument.
  ExpectRefusals(cases, square, BuildFromBoundaries<PntPos<double>>);
}

TEST(BuildFromCurveLists, SquareListsGiveItsCornersWithTheirReferences) {
  Segs a, b;
  // Only listA carries model points here, so the indices of the grid must come from it: one column
  // for each of its segments, numbered 0, 1 and 10, 11.
  Add(a, {Line({0, 0, 0}, {1, 0, 0}, 0), Line({0, 1, 0}, {1, 1, 0}, 10)});
  Add(b, {Line({0, 0, 0}, {0, 1, 0}), Line({1, 0, 0}, {1, 1, 0})});
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromCurveLists(g, ku, kv, a, b));
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Entries(g), (Rows{{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{0, 10, 1, 11}));
}

TEST(BuildFromCurveLists, RefusalsLeaveGridAndKnotsUntouched) {
  // listB cubic (four V points) needs four listA segments; listA quadratic
  // (three U points) needs three listB segments.
  const std::vector<double> kq = {0, 0, 0, 1, 1, 1}, kc = {0, 0, 0, 0, 1, 1, 1, 1};
  auto along = [&](double y) { return Seg(2, kq, {{0, y, 0}, {0.5, y, 0}, {1, y, 0}}); };
  auto across = [&](double x) {
    return Seg(3, kc, {{x, 0, 0}, {x, 1 / 3.0, 0}, {x, 2 / 3.0, 0}, {x, 1, 0}});
  };
  // The two lists describe the same net: point i of along(j / 3) and point j of across(i / 2) are
  // both (i / 2, j / 3, 0). Averaging them changes nothing, and the good lists give a grid of 3 x
  // 4.
  auto lists = [&](Segs& a, Segs& b) {
    Add(a, {along(0), along(1 / 3.0), along(2 / 3.0), along(1)});
    Add(b, {across(0), across(0.5), across(1)});
  };
  const std::vector<ListsCase> cases = {
      {"listA of one",
       [](Segs& a, Segs&) {
         while (a.GetCount() > 1) a.Remove(1);
       }},
      {"listA shorter than the V points", [](Segs& a, Segs&) { a.Remove(3); }},
      {"listB shorter than the U points", [](Segs&, Segs& b) { b.Remove(2); }},
      {"unequal counts in listA",
       [](Segs& a, Segs&) {
         delete a[2];
         a[2] = Line({0, 2 / 3.0, 0}, {1, 2 / 3.0, 0});
       }},
      {"unequal counts in listB",
       [&](Segs&, Segs& b) {
         delete b[1];
         b[1] = Seg(2, kq, {{0.5, 0, 0}, {0.5, 0.5, 0}, {0.5, 1, 0}});
       }},
  };
  ExpectRefusals(cases, lists, BuildFromCurveLists<PntPos<double>>);
  Segs a, b;
  lists(a, b);
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromCurveLists(g, ku, kv, a, b));
  EXPECT_EQ(g.GetRowCount(), 3);
  EXPECT_EQ(g.GetColumnCount(), 4);
  // A surplus segment is not used.
  Segs more, b2;
  lists(more, b2);
  // The extra curve lies at y = 5, far from the others, so the entries would differ if it were
  // taken into the average.
  more.Append(along(5));
  Grid g2;
  ASSERT_TRUE(BuildFromCurveLists(g2, ku, kv, more, b2));
  EXPECT_EQ(Entries(g2), Entries(g));
}
