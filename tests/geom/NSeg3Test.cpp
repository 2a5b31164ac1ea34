/*
 * Exercises a rational spline segment whose control points are stored as weight times position.
 * Evaluation is held against a non-rational twin and against difference quotients. Bodies written
 * as bytes are compared word by word and read back, and damaged ones must yield null. Edits,
 * copies and measures are then judged by the curve they leave behind. The helpers turn the shared
 * spline fixtures into segments: points and weights first, then knots, then the box. Where a test
 * depends on model numbers, it assigns them in a separate step, because freshly made references
 * carry none.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/CurveReader.h"
#include "geom/GeomTestUtil.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/NurbsSegment2D.h"
#include "geom/SplineFixture.h"

using Seg = Seg3<double>;
using NSeg = NSeg3<double>;
using BSeg = BSeg3<double>;
using SegPtr = std::unique_ptr<Seg>;
using Foot = Seg::Foot;

namespace {

// The fixture's points with weights[i % size] (none: 1).
std::unique_ptr<NSeg> MakeN(const Spline& s, const std::vector<double>& weights = {}) {
  auto n = std::make_unique<NSeg>();
  n->points.SetCount(s.pts.GetCount());
  for (int i = 0; i < s.pts.GetCount(); ++i) {
    const double w = weights.empty() ? 1.0 : weights[i % weights.size()];
    // The weight goes in before the position, because the coordinates are held multiplied by it: x
    // = 4 at weight 0.5 is kept as 2.
    n->points[i] = PntPw4<double>(0, 0, 0, w);
    n->points[i].Store(s.pts[i].pos);
  }
  // A periodic fixture's tail repeats its head exactly.
  if (s.knots.IsPeriodic()) {
    // Cycling the weights alone would give the tail other weights than the head. With 7 points,
    // degree 3 and 3 weights, point 4 repeats point 0 but would get weights[1], and the curve
    // would open at the seam.
    const int p = s.knots.degree, c = n->points.GetCount();
    for (int i = 0; i < p; ++i) n->points[c - p + i].CopyFrom(n->points[i]);
  }
  n->knots.Assign(s.knots);
  // Comes last, once points and knots are in place. PlaneMovesAndMeasures later uses this box as
  // the outer bound for the sampled one.
  n->UpdateBounds();
  return n;
}

std::unique_ptr<BSeg> MakeB(const Spline& s) {
  auto b = std::make_unique<BSeg>();
  b->points.Copy(s.pts);
  b->knots.Assign(s.knots);
  b->UpdateBounds();
  return b;
}

// Model points 10, 11, ...; a periodic tail shares the numbers it repeats.
void Number(NSeg& n) {
  const int c = n.points.GetCount();
  // Only c - degree points of a periodic segment are distinct. With 7 points and degree 3, m is 4
  // and the numbers run 10, 11, 12, 13, 10, 11, 12.
  const int m = n.knots.IsPeriodic() ? c - n.knots.degree : c;
  for (int i = 0; i < c; ++i) {
    n.points[i].kind = 3;
    n.points[i].index = 10 + i % m;
  }
}

std::vector<Spline> AllFixtures() {
  std::vector<Spline> all = ClampedFixtures();
  for (const Spline& s : PeriodicFixtures()) all.push_back(s);
  return all;
}

// Point 1 weighs 0.5, and several tests read that value back to see that a copy kept its weights,
// so changing the list here changes their expectations. Its references are free until Number is
// called.
std::unique_ptr<NSeg> Weighted() {
  return MakeN(ClampedFixtures()[3], {1, 0.5, 2, 0.75});
}

}  // namespace

TEST(NSeg3, ClampedEndsAreTheEndControlPoints) {
  for (const Spline& s : ClampedFixtures()) {
    auto n = MakeN(s, {0.5, 2, 1.5});
    const int c = n->points.GetCount(), p = n->knots.degree;
    // On clamped knots, knots[p] and knots[c] bound the range, and there a single basis function
    // is nonzero. The weight then cancels, so uneven weights must not move the end points.
    EXPECT_LT(Length(At(*n, n->knots[p]) - n->points[0].Pos()), 1e-14) << s.name;
    EXPECT_LT(Length(At(*n, n->knots[c]) - n->points[c - 1].Pos()), 1e-14) << s.name;
  }
}

TEST(NSeg3, UnitWeightsEvaluateAsTheBSpline) {
  for (const Spline& s : AllFixtures()) {
    auto n = MakeN(s);
    auto b = MakeB(s);
    // Beyond the range both evaluate the end spans.
    const double a = s.Start() - 0.3, e = s.End() + 0.3;
    for (int i = 0; i <= 40; ++i) {
      const double t = a + (e - a) * i / 40;
      Seg::Derivs3 dn, db;
      n->Derivs3At(dn, t);
      b->Derivs3At(db, t);
      EXPECT_LT(Length(At(*n, t) - At(*b, t)), 1e-12) << s.name << " " << t;
      // The bound grows with the size of the derivative, since higher rows can be large. The added
      // 1 keeps it above zero where a derivative vanishes.
      for (int r = 0; r < 4; ++r)
        EXPECT_LT(Length(dn.row[r] - db.row[r]), 1e-9 * (1 + Length(db.row[r])))
            << s.name << " " << t << " row " << r;
    }
  }
}

TEST(NSeg3, DerivativesAgreeWithDifferences) {
  for (const Spline& s : AllFixtures()) {
    auto n = MakeN(s, {1, 0.5, 2, 0.75, 1.25});
    const double h = 1e-4;
    // Inside spans, away from knots where a derivative may jump.
    for (int i = 1; i < 20; ++i) {
      // Runs from 1.37 / 20.5, about 0.07 of the range, to 19.37 / 20.5, about 0.94, so the
      // samples at t - 2h and t + 2h stay inside the range.
      const double t = s.Start() + (s.End() - s.Start()) * (i + 0.37) / 20.5;
      if (n->knots.Multiplicity(t) > 0) continue;
      bool nearKnot = false;
      // The widest difference reaches 2h to each side, so a margin of 4h keeps its samples within
      // one polynomial span. Across a knot the quotients would mix two pieces.
      for (double k : n->knots) nearKnot = nearKnot || std::fabs(k - t) < 4 * h;
      if (nearKnot) continue;
      Seg::Derivs3 d;
      n->Derivs3At(d, t);
      EXPECT_LT(Length(d.row[0] - At(*n, t)), 1e-13);
      const V3 p2 = At(*n, t + 2 * h), p1 = At(*n, t + h), p0 = At(*n, t), m1 = At(*n, t - h),
               m2 = At(*n, t - 2 * h);
      // Central differences of first, second and third order. Rounding in the points is divided by
      // a higher power of h each time: for the third, an error of 1e-15 over 2e-12 becomes 5e-4.
      // That is why the bounds below loosen from 1e-6 to 2e-2.
      const V3 d1 = (p1 - m1) / (2 * h);
      const V3 d2 = (p1 - 2.0 * p0 + m1) / (h * h);
      const V3 d3 = (p2 - 2.0 * p1 + 2.0 * m1 - m2) / (2 * h * h * h);
      EXPECT_LT(Length(d.row[1] - d1), 1e-6 * (1 + Length(d1))) << s.name << " " << t;
      EXPECT_LT(Length(d.row[2] - d2), 1e-4 * (1 + Length(d2))) << s.name << " " << t;
      EXPECT_LT(Length(d.row[3] - d3), 2e-2 * (1 + Length(d3))) << s.name << " " << t;
      PntVec<double> pt, pd, p2d;
      n->PointTangentAt(pt, t);
      n->PointDerivAt(pd, t);
      n->PointDeriv2At(p2d, t);
      // Exact equality is intended: the single-derivative calls must give the same bits as the
      // rows of Derivs3At. Only the tangent is normalized, so it alone gets a tolerance.
      EXPECT_EQ(pd.v, d.row[1]);
      EXPECT_EQ(p2d.v, d.row[2]);
      EXPECT_LT(Length(pt.v - Unit(d.row[1])), 1e-15);
    }
  }
}

TEST(NSeg3, Factories) {
  // The factories return raw pointers that the caller owns, hence the SegPtr around each result.
  SegPtr made(Seg::NewOfKind(2));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), 2);
  EXPECT_TRUE(made->IsRational());
  EXPECT_EQ(made->GetPointCount(), 0);

  // Every kind converts to the rational kind, with weight 1 and its shape.
  auto b = MakeB(ClampedFixtures()[3]);
  SegPtr fromB(Seg::CopyAsKind(*b, 2, 0));
  ASSERT_NE(fromB, nullptr);
  EXPECT_EQ(fromB->GetKind(), 2);
  EXPECT_LT(
      MaxGap([&](double t) { return At(*b, t); }, [&](double t) { return At(*fromB, t); }, 0, 1),
      1e-12);
  LSeg3<double> line({0, 0, 0}, {2, 4, 6});
  SegPtr fromLine(Seg::CopyAsKind(line, 2, 1));
  ASSERT_NE(fromLine, nullptr);
  // With 1 as the last argument the copy runs backwards. Parameter 0.25 is three quarters along
  // the original line, (1.5, 3, 4.5), where the original itself gives (0.5, 1, 1.5).
  EXPECT_LT(Length(At(*fromLine, 0.25) - V3{1.5, 3, 4.5}), 1e-14);
  auto w = Weighted();
  SegPtr fromN(Seg::CopyAsKind(*w, 2, 0));
  ASSERT_NE(fromN, nullptr);
  EXPECT_EQ(fromN->GetWeight(1), 0.5);
  // Still upward only.
  EXPECT_EQ(Seg::CopyAsKind(*w, 0, 0), nullptr);

  // The iso-curve factory: rational only for more than two references with a
  // weight other than 1.
  const int flags = 4;
  SegPtr rational(MakeSegFromPoints(w->points, w->knots, 9, &flags));
  ASSERT_NE(rational, nullptr);
  EXPECT_EQ(rational->GetKind(), 2);
  EXPECT_EQ(rational->Id, 9);
  EXPECT_EQ(rational->tag0, 4);
  auto unit = MakeN(ClampedFixtures()[3]);
  SegPtr plain(MakeSegFromPoints(unit->points, unit->knots, 9, &flags));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetKind(), 1);
  ObjectArray<PntPw4<double>> two;
  two.SetCount(2);
  // Both weights are 2, yet the result is the non-rational kind, because two references are not
  // enough to make a segment rational.
  two[0] = PntPw4<double>(0, 0, 0, 2);
  two[1] = PntPw4<double>(2, 0, 0, 2);
  BKnot<double> k2;
  k2.Init(1, false, 2);
  SegPtr line2(MakeSegFromPoints(two, k2, -1, nullptr));
  ASSERT_NE(line2, nullptr);
  EXPECT_EQ(line2->GetKind(), 1);
  two.SetCount(1);
  EXPECT_EQ(MakeSegFromPoints(two, k2, -1, nullptr), nullptr);

  // The planar twin keeps the weights.
  CSys<double> xy;
  std::unique_ptr<Seg2<double>> flat(w->New2D(xy, 0));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->GetPointCount(), w->GetPointCount());
  EXPECT_EQ(flat->GetWeight(1), 0.5);
}

TEST(NSeg3, ConstructorsFromTheTable) {
  Points<double> table;
  for (int i = 0; i < 5; ++i) table.points.Add(Pnt<double>::New(i, i * i, 1));
  DynamicArray<std::int32_t> idx;
  for (int i : {0, 1, 2, 3, 4}) idx.Add(i);
  DynamicArray<double> weights;
  for (double w : {1.0, 2.0, -1.0, 0.0, 0.5}) weights.Add(w);
  NSeg open(table, idx, &weights, 3, false);
  ASSERT_EQ(open.GetPointCount(), 5);
  EXPECT_EQ(open.knots.degree, 3);
  // Weights not above 0 become 1; coordinates are weight times the point.
  const double expect[5] = {1, 2, 1, 1, 0.5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(open.points[i].w, expect[i]);
    EXPECT_EQ(open.points[i].index, i);
    // For example, point 4 has weight 0.5 and y = 16, so it holds wy = 8, while point 2 falls back
    // to weight 1 and holds its plain y = 4.
    EXPECT_EQ(open.points[i].wy, expect[i] * i * i);
  }
  EXPECT_TRUE(open.box.IsValid());
  // The box covers true positions, not the weighted coordinates. Taken from the latter, its
  // largest y would be 9 from point 3, as point 4 holds only 8.
  EXPECT_EQ(open.box.max, (V3{4, 16, 1}));
  NSeg periodic(table, idx, nullptr, 3, true);
  // Five table points plus a tail of three, one for each degree. Reference 6 is in that tail and
  // repeats number 6 - 5 = 1.
  ASSERT_EQ(periodic.GetPointCount(), 8);
  EXPECT_TRUE(periodic.IsPeriodic());
  EXPECT_EQ(periodic.points[6].index, 1);
  EXPECT_LT(Length(At(periodic, periodic.StartParam()) - At(periodic, periodic.EndParam())), 1e-12);
  // Too few points for the degree: (count + 3) mod 4.
  idx.SetCount(3);
  // For three points this gives (3 + 3) mod 4 = 2, so the requested degree 3 is lowered to one
  // that three points can carry.
  NSeg small(table, idx, nullptr, 3, false);
  EXPECT_EQ(small.knots.degree, 2);
  DynamicArray<V3> pts;
  pts.Add({0, 0, 0});
  pts.Add({1, 1, 0});
  pts.Add({2, 0, 0});
  // The weight list still has five entries for three points, and they are matched from the front,
  // so point 1 gets 2. Points given by position have no model number, hence index -1.
  std::unique_ptr<NSeg> free(NSeg::FromPoints(pts, &weights, 2, false));
  EXPECT_EQ(free->GetPointCount(), 3);
  EXPECT_EQ(free->points[1].index, -1);
  EXPECT_EQ(free->points[1].w, 2);
  EXPECT_TRUE(free->box.IsValid());
}

// --- the body

TEST(NSeg3, BodyLayoutAndRoundTrip) {
  auto n =
      MakeN(Spline("q", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {1, 0.5, 1});
  Number(*n);
  n->points[2].index = -1;
  n->points[1].uvFirst = 4;
  n->points[1].uvCount = 2;
  MemBlock block(16);
  MemWriter writer(&block);
  ASSERT_TRUE(n->WriteBody(writer));
  // The layout is the reference count, then number, weight, uvFirst and uvCount for each
  // reference, then degree, knot count and knots: 4 + 3 * 20 + 8 + 48 = 120 bytes. Positions are
  // not part of it, so a segment read back needs UpdatePositions and a point table.
  Bytes expect;
  expect.I32(3);
  expect.I32(10).F64(1).I32(-1).I32(0);
  expect.I32(11).F64(0.5).I32(4).I32(2);
  expect.I32(-1).F64(1).I32(-1).I32(0);
  expect.I32(2).I32(6);
  for (double k : {0, 0, 0, 1, 1, 1}) expect.F64(k);
  EXPECT_EQ(BlockBytes(block), expect.data);

  Points<double> table;
  // Twelve entries, so that the numbers 10 and 11 used by the references exist. Entry 11 is (11,
  // 22, 3), which at weight 0.5 must be held as (5.5, 11, 1.5).
  for (int i = 0; i < 12; ++i) table.points.Add(Pnt<double>::New(i, 2 * i, 3));
  // A stale position that the free reference must keep, and the table's for
  // the others.
  MemReader reader(&block);
  NSeg back;
  ASSERT_TRUE(back.ReadBody(reader, 2020));
  back.points[2].Store({7, 8, 9});
  back.UpdatePositions(table);
  EXPECT_EQ(back.GetPointCount(), 3);
  EXPECT_EQ(back.points[1].w, 0.5);
  EXPECT_EQ(back.points[1].wx, 0.5 * 11);
  EXPECT_EQ(back.points[1].wy, 0.5 * 22);
  EXPECT_EQ(back.points[1].wz, 0.5 * 3);
  EXPECT_EQ(back.points[0].wx, 10);
  EXPECT_EQ(back.points[2].Pos(), (V3{7, 8, 9}));
  EXPECT_EQ(back.points[1].uvFirst, 4);
  EXPECT_EQ(back.points[1].uvCount, 2);
  EXPECT_EQ(back.knots.degree, 2);
  EXPECT_EQ(Values(back.knots), Values(n->knots));
}

namespace {

// A body of n references (index i, weight w[i]) and the given degree word
// and knots.
Bytes Body(int n, const std::vector<double>& weights, std::int32_t word,
           const std::vector<double>& knots, std::int32_t knotCount = -1) {
  Bytes b;
  b.I32(n);
  for (int i = 0; i < n; ++i) b.I32(i).F64(weights[i % weights.size()]).I32(-1).I32(0);
  // A separate knotCount lets the written count disagree with the values that follow, such as
  // 1000000 announced in front of six knots.
  b.I32(word).I32(knotCount >= 0 ? knotCount : static_cast<std::int32_t>(knots.size()));
  for (double k : knots) b.F64(k);
  return b;
}

// Puts the kind word 2 in front of the body, as ReadSegment expects the kind first, and hands over
// ownership of the result. Null means the body was refused.
SegPtr ReadN(const Bytes& body, const Points<double>& table) {
  Bytes all;
  all.I32(2);
  all.data.insert(all.data.end(), body.data.begin(), body.data.end());
  MemBlock block(8);
  FillBlock(block, all.data);
  MemReader reader(&block);
  return SegPtr(ReadSegment(reader, table));
}

}  // namespace

TEST(NSeg3, BodyDegreeWordsAndWeights) {
  Points<double> table;
  for (int i = 0; i < 4; ++i) table.points.Add(Pnt<double>::New(i, 1, 0));
  // Both degree words end up at their remainder mod 4: -1 at 3 and 5 at 1. The knot counts fit
  // those degrees, as 4 + 3 + 1 = 8 and 2 + 1 + 1 = 4.
  SegPtr cubic = ReadN(Body(4, {1}, -1, {0, 0, 0, 0, 1, 1, 1, 1}), table);
  ASSERT_NE(cubic, nullptr);
  EXPECT_EQ(cubic->GetDegree(), 3);
  SegPtr linear = ReadN(Body(2, {1}, 5, {0, 0, 1, 1}), table);
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->GetDegree(), 1);
  // A negative weight stays; a weight of 0 is kept at the floor, and its
  // position comes from the table.
  SegPtr odd = ReadN(Body(3, {-0.5, 0}, 2, {0, 0, 0, 1, 1, 1}), table);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->GetWeight(0), -0.5);
  EXPECT_EQ(odd->GetWeight(1), 1e-10);
  V3 p;
  // Reading a position back divides by the weight, which a weight of 0 would not allow. At the
  // floor, x = 1 is held as 1e-10 and divided by 1e-10 again.
  odd->GetControlPoint(p, 1);
  EXPECT_LT(Length(p - V3{1, 1, 0}), 1e-12);
  EXPECT_FALSE(odd->HasNaN());
  // An index past the table keeps its coordinates (no read outside it).
  Points<double> small;
  small.points.Add(Pnt<double>::New(5, 5, 5));
  // The table has a single entry, so reference 0 takes its position from it, while reference 1
  // keeps zero coordinates beside its weight 2.
  SegPtr past = ReadN(Body(2, {2}, 1, {0, 0, 1, 1}), small);
  ASSERT_NE(past, nullptr);
  Vec4<double> w;
  past->GetControlPointW(w, 1);
  EXPECT_EQ(w, (Vec4<double>{0, 0, 0, 2}));
}

TEST(NSeg3, ReaderRefusesBodiesThatMakeNoCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Points<double> table;
  for (int i = 0; i < 4; ++i) table.points.Add(Pnt<double>::New(i, 0, 0));
  struct Row {
    const char* name;
    Bytes body;
  };
  // Announces 2147483647 references with only four bytes behind them. A reader that sized its
  // array by the count alone would ask for an enormous block before noticing.
  Bytes huge;
  huge.I32(0x7fffffff).I32(0);
  Bytes negative;
  negative.I32(-1);
  Bytes shortBody = Body(3, {1}, 2, {0, 0, 0, 1, 1, 1});
  // Cuts the last knot in half, so the counts are right and only the final value is incomplete.
  shortBody.data.resize(shortBody.data.size() - 4);
  // A knot list fits when its length is points + degree + 1, which is 6 for three points of degree
  // 2; lists of 5 and 7 miss by one. The row with points not above the degree has a matching 2 + 2
  // + 1 = 5 knots, so only its point count is wrong. The long run has a matching 6 knots too, but
  // three equal ones where degree + 1 allows two.
  const std::vector<Row> rows = {
      {"huge count", huge},
      {"negative count", negative},
      {"short", shortBody},
      {"degree word -5", Body(3, {1}, -5, {0, 0, 0, 1, 1, 1})},
      {"degree word INT_MIN", Body(3, {1}, INT32_MIN, {0, 0, 0, 1, 1, 1})},
      {"knot count too small", Body(3, {1}, 2, {0, 0, 0, 1, 1})},
      {"knot count too large", Body(3, {1}, 2, {0, 0, 0, 0.5, 1, 1, 1})},
      {"points not above degree", Body(2, {1}, 2, {0, 0, 0, 1, 1})},
      {"knot count beyond the bytes", Body(3, {1}, 2, {0, 0, 0, 1, 1, 1}, 1000000)},
      {"NaN knot", Body(3, {1}, 2, {0, 0, 0, nan, 1, 1})},
      {"infinite knot", Body(3, {1}, 2, {0, 0, 0, 1, 1, inf})},
      {"decreasing knots", Body(3, {1}, 2, {0, 0, 0, 1, 0.5, 1})},
      {"run too long", Body(4, {1}, 1, {0, 0, 0.5, 0.5, 0.5, 1})},
      {"NaN weight", Body(3, {1, nan}, 2, {0, 0, 0, 1, 1, 1})},
      {"infinite weight", Body(3, {1, -inf}, 2, {0, 0, 0, 1, 1, 1})},
  };
  for (const Row& row : rows) EXPECT_EQ(ReadN(row.body, table), nullptr) << row.name;
}

// --- editing

TEST(NSeg3, DragByWeight) {
  auto two = MakeN(Spline("l", 1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}}), {2});
  // Weights cannot change the shape of a two-point segment, which stays a straight line. The call
  // reports -1 and leaves both weights at 2. Otherwise it returns the index of the dragged control
  // point.
  EXPECT_EQ(two->DragByWeight({0, 5, 0}, 6, 0.5), -1);
  EXPECT_EQ(two->points[0].w, 2);
  EXPECT_EQ(two->points[1].w, 2);

  // A quadratic arch: the middle point pulls the curve up at t = 0.5.
  const Spline arch("arch", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  for (int view : {6, 2, 5, -1, 99}) {
    auto n = MakeN(arch);
    // Beyond the control point: the curve stops 1e-10 short of it.
    EXPECT_EQ(n->DragByWeight({1, 10, 0}, view, 0.5), 1) << view;
    // At t = 0.5 the basis values are 1/4, 1/2 and 1/4, so for middle weight w the height is 2w /
    // (1 + w). That is 1 at weight 1 and nears 2 only as w grows without limit, so the drag has to
    // stop short for the weight to remain finite.
    const V3 top = At(*n, 0.5);
    EXPECT_LT(top.y, 2) << view;
    EXPECT_NEAR(top.y, 2 - 1e-10, 1e-6) << view;
    EXPECT_TRUE(std::isfinite(n->points[1].w));
    // The Cartesian control points stay.
    EXPECT_LT(Length(n->points[1].Pos() - V3{1, 2, 0}), 1e-12);
  }
  // On the far side the weight falls, never below the floor.
  auto n = MakeN(arch);
  // Solving 2w / (1 + w) = 0.5 gives w = 1/3, hence a weight between 0 and 1.
  EXPECT_EQ(n->DragByWeight({1, 0.5, 0}, 6, 0.5), 1);
  EXPECT_LT(n->points[1].w, 1);
  EXPECT_GT(n->points[1].w, 0);
  EXPECT_NEAR(At(*n, 0.5).y, 0.5, 1e-9);
  // A height of -100 would need a negative weight, so the weight ends at the floor of 1e-10 and
  // the curve lies almost on the chord.
  EXPECT_EQ(n->DragByWeight({1, -100, 0}, 6, 0.5), 1);
  EXPECT_EQ(n->points[1].w, 1e-10);
  EXPECT_LT(Length(n->points[1].Pos() - V3{1, 2, 0}), 1e-6);
  EXPECT_FALSE(n->HasNaN());
  // A view plane ignores the third axis: the top view (x, y) sees no move
  // along z, space does.
  const Spline tilted("tilted", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 2}, {2, 0, 0}});
  auto top = MakeN(tilted);
  // Seen in (x, y), the target (1, 1) is already the curve's point at weight 1, so nothing
  // changes. In space the curve is at z = 1 there and the target at z = 5, which raises the
  // weight.
  top->DragByWeight({1, 1, 5}, 2, 0.5);
  EXPECT_EQ(top->points[1].w, 1);
  auto space = MakeN(tilted);
  space->DragByWeight({1, 1, 5}, 6, 0.5);
  EXPECT_GT(space->points[1].w, 1);
  // References to the same model point change together.
  auto shared = MakeN(PeriodicFixtures()[0]);
  Number(*shared);
  const int c = shared->GetPointCount(), p = shared->knots.degree;
  const int k = shared->DragByWeight({5, 5, 5}, 6, shared->knots[p]);
  ASSERT_GE(k, 0);
  for (int i = 0; i < c; ++i) {
    if (shared->points[i].index == shared->points[k].index) {
      EXPECT_EQ(shared->points[i].w, shared->points[k].w);
    }
  }
  // Free references of a periodic segment: the wrapped copy of the dragged
  // point changes with it, so the curve stays closed at the seam.
  for (const Spline& s : PeriodicFixtures()) {
    const int q = s.knots.degree;
    // Near either end the curve depends mainly on the references that exist twice. They are not
    // numbered here, so the copies can only be matched by position, i with n - q + i.
    for (double t : {s.Start(), s.Start() + 0.02, s.End() - 0.02, s.End()}) {
      auto free = MakeN(s);
      const int n = free->GetPointCount(), dragged = free->DragByWeight({5, 5, 5}, 6, t);
      ASSERT_GE(dragged, 0);
      // Shows that the drag did something; with unchanged weights the comparison of head and tail
      // below would hold without testing anything.
      EXPECT_NE(free->points[dragged].w, 1) << s.name << " " << t;
      for (int i = 0; i < q; ++i)
        EXPECT_EQ(free->points[i].w, free->points[n - q + i].w) << s.name << " " << t << " " << i;
      EXPECT_LT(Length(At(*free, free->StartParam()) - At(*free, free->EndParam())), 1e-12)
          << s.name << " " << t;
    }
  }
}

TEST(NSeg3, SetPointWeightKeepsThePosition) {
  auto n = Weighted();
  n->SetPointWeight(2, 3);
  EXPECT_EQ(n->GetWeight(2), 3);
  EXPECT_LT(Length(n->points[2].Pos() - ClampedFixtures()[3].pts[2].pos), 1e-12);
  // Zero is lifted to the floor of 1e-10, so the position can still be recovered by division,
  // though it is held to a looser bound than at weight 3.
  n->SetPointWeight(2, 0);
  EXPECT_EQ(n->GetWeight(2), 1e-10);
  EXPECT_LT(Length(n->points[2].Pos() - ClampedFixtures()[3].pts[2].pos), 1e-6);
  EXPECT_FALSE(std::isnan(At(*n, 0.5).x));
}

TEST(NSeg3, ReverseShiftAndCompare) {
  for (const Spline& s : AllFixtures()) {
    auto n = MakeN(s, {1, 0.5, 2});
    Number(*n);
    auto twice = MakeN(s, {1, 0.5, 2});
    Number(*twice);
    twice->Reverse();
    const double a = n->StartParam(), e = n->EndParam();
    EXPECT_LT(Length(At(*twice, a + 0.3 * (e - a)) - At(*n, e - 0.3 * (e - a))), 1e-12) << s.name;
    twice->Reverse();
    // Reversing twice only moves the points and back, so they must match exactly. The knots are
    // recomputed on each reversal and may differ by rounding.
    for (int i = 0; i < n->GetPointCount(); ++i) {
      EXPECT_EQ(twice->points[i].index, n->points[i].index);
      EXPECT_EQ(twice->points[i].PosW(), n->points[i].PosW());
    }
    for (int i = 0; i < n->knots.GetCount(); ++i)
      EXPECT_NEAR(twice->knots[i], n->knots[i], 1e-15) << s.name;
  }
  for (const Spline& s : PeriodicFixtures()) {
    auto n = MakeN(s, {1, 0.5, 2});
    Number(*n);
    const int m = n->GetPointCount() - n->knots.degree;
    // A shift of zero or less must leave a segment that compares equal to the untouched one.
    for (int shift : {0, -1, -7}) {
      auto c = MakeN(s, {1, 0.5, 2});
      Number(*c);
      c->ShiftStart(shift);
      EXPECT_TRUE(c->IsSame(*n)) << s.name << " " << shift;
    }
    auto full = MakeN(s, {1, 0.5, 2});
    Number(*full);
    // m is the number of distinct points, so this shift is one full turn and must bring each point
    // back to its place, including the repeated tail.
    full->ShiftStart(m);
    for (int i = 0; i < n->GetPointCount(); ++i) {
      EXPECT_EQ(full->points[i].index, n->points[i].index) << s.name;
      EXPECT_EQ(full->points[i].PosW(), n->points[i].PosW()) << s.name;
    }
    // A shift by one moves the start along the same curve.
    auto one = MakeN(s, {1, 0.5, 2});
    one->ShiftStart(1);
    EXPECT_EQ(one->points[0].PosW(), n->points[1].PosW());
    // The parameters of the shifted segment need not match those of the original, so a point of
    // the one is projected onto the other. A distance near zero shows that both trace the same
    // curve.
    Foot hit = Foot::Fresh();
    EXPECT_TRUE(n->FootPoint(hit, At(*one, one->StartParam() + 0.05), DBL_MAX, 1e-12));
    EXPECT_LT(hit.dist, 1e-9) << s.name;
  }
  // Free references never compare equal.
  auto free = Weighted();
  EXPECT_FALSE(free->IsSame(*free));
  auto numbered = Weighted();
  Number(*numbered);
  EXPECT_TRUE(numbered->IsSame(*numbered));
  auto other = Weighted();
  Number(*other);
  // A difference of 1e-9 in a single knot is enough to make two segments differ.
  other->knots[4] += 1e-9;
  EXPECT_FALSE(numbered->IsSame(*other));
  auto asB = MakeB(ClampedFixtures()[3]);
  EXPECT_FALSE(numbered->IsSame(*asB));
}

TEST(NSeg3, CopiesAndElevation) {
  auto open = Weighted();
  Number(*open);
  SegPtr up(open->CopyElevated(3));
  ASSERT_NE(up, nullptr);
  // Already cubic: a clone.
  EXPECT_TRUE(up->IsSame(*open));
  auto quad = MakeN(ClampedFixtures()[1], {1, 0.5, 2});
  Number(*quad);
  SegPtr q3(quad->CopyElevated(3));
  ASSERT_NE(q3, nullptr);
  EXPECT_EQ(q3->GetDegree(), 3);
  EXPECT_EQ(q3->GetPointIndex(0), 10);
  // The quadratic fixture has five points, numbered 10 to 14. Elevation computes new points
  // between the ends, but both end references keep their model numbers.
  EXPECT_EQ(q3->GetPointIndex(q3->GetPointCount() - 1), 14);
  EXPECT_LT(
      MaxGap([&](double t) { return At(*quad, t); }, [&](double t) { return At(*q3, t); }, 0, 1),
      1e-12);
  for (const Spline& s : PeriodicFixtures()) {
    // Degree 3 would come back as a plain clone. Only lower degrees show that elevating a periodic
    // segment gives an open one with the same shape.
    if (s.knots.degree >= 3) continue;
    auto per = MakeN(s, {1, 0.5, 2});
    SegPtr e(per->CopyElevated(3));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsPeriodic());
    EXPECT_LT(MaxGap([&](double t) { return At(*per, t); }, [&](double t) { return At(*e, t); },
                     per->StartParam(), per->EndParam()),
              1e-12);
  }
  // Knot insertion and removal keep the shape in homogeneous form.
  DynamicArray<double> params;
  for (double t : {0.1, 0.6, 0.6}) params.Add(t);
  SegPtr ins(open->CopyInserted(params));
  EXPECT_EQ(ins->GetPointCount(), open->GetPointCount() + 3);
  EXPECT_LT(
      MaxGap([&](double t) { return At(*open, t); }, [&](double t) { return At(*ins, t); }, 0, 1),
      1e-12);
  SegPtr simple(ins->CopySimplified(nullptr, nullptr, 1e-9));
  EXPECT_EQ(simple->GetPointCount(), open->GetPointCount());
  EXPECT_LT(MaxGap([&](double t) { return At(*open, t); }, [&](double t) { return At(*simple, t); },
                   0, 1),
            1e-9);
  // Knot 4 follows the four clamped start knots of the cubic and is the inserted 0.1, which can be
  // taken out again without changing the curve. Knot 5 belongs to the original, and removing it
  // does change the shape.
  EXPECT_LT(ins->RemovalError(4), 1e-9);
  EXPECT_GT(ins->RemovalError(5), 1e-3);

  // Frames: mode 0 and 1 only; points and weights move together.
  CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
  SegPtr local(open->CopyToLocal(frame, 1));
  ASSERT_NE(local, nullptr);
  SegPtr global(local->CopyToGlobal(frame, 0));
  ASSERT_NE(global, nullptr);
  // Mode 0 frees the references, so their numbers become -1, while mode 1 keeps them, so the local
  // copy still starts at 10.
  EXPECT_EQ(global->GetPointIndex(0), -1);
  EXPECT_EQ(local->GetPointIndex(0), 10);
  EXPECT_EQ(global->GetWeight(1), 0.5);
  EXPECT_LT(MaxGap([&](double t) { return At(*open, t); }, [&](double t) { return At(*global, t); },
                   0, 1),
            1e-12);
  EXPECT_EQ(open->CopyToLocal(frame, 2), nullptr);
  EXPECT_EQ(open->CopyToGlobal(frame, 2), nullptr);
  // Offsets and projections: free references, same weights, box left open.
  SegPtr moved(open->NewOffset({0, 0, 1}, 2));
  EXPECT_EQ(moved->GetWeight(1), 0.5);
  EXPECT_FALSE(moved->box.IsValid());
  EXPECT_LT(Length(At(*moved, 0.4) - (At(*open, 0.4) + V3{0, 0, 2})), 1e-12);
  SegPtr flat(open->NewProjected(CSys<double>()));
  EXPECT_EQ(At(*flat, 0.4).z, 0);
  // The direction is perpendicular to the default plane, so the oblique projection must agree with
  // the orthogonal one above.
  SegPtr along(open->NewProjectedAlong({0, 0, 1}, CSys<double>()));
  EXPECT_LT(Length(At(*along, 0.4) - At(*flat, 0.4)), 1e-12);

  // A point segment on unclamped knots has a reference for every basis
  // function, so evaluation near the end stays inside them.
  PntPos<double> at(1, 2, 3);
  at.index = 6;
  // The segment that NewAtPoint is called on is a temporary and is gone after this statement, so
  // the result must not depend on it.
  SegPtr point(MakeN(PeriodicFixtures()[1])->NewAtPoint(at));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPointCount(), PeriodicFixtures()[1].pts.GetCount());
  EXPECT_EQ(At(*point, point->EndParam() - 1e-9), (V3{1, 2, 3}));
  EXPECT_EQ(point->GetPointIndex(2), 6);
}

TEST(NSeg3, PlaneMovesAndMeasures) {
  auto n = Weighted();
  auto same = Weighted();
  same->Rotate2D(0);
  for (int i = 0; i < n->GetPointCount(); ++i)
    EXPECT_EQ(same->points[i].PosW(), n->points[i].PosW());
  same->Translate2D({1, -2});
  for (int i = 0; i < n->GetPointCount(); ++i) {
    EXPECT_EQ(same->points[i].w, n->points[i].w);
    EXPECT_LT(Length(same->points[i].Pos() - (n->points[i].Pos() + V3{1, -2, 0})), 1e-12);
  }
  EXPECT_LT(Length(At(*same, 0.3) - (At(*n, 0.3) + V3{1, -2, 0})), 1e-12);
  auto turned = Weighted();
  turned->Rotate2D(std::numbers::pi / 2);
  const V3 a = At(*n, 0.3), b = At(*turned, 0.3);
  EXPECT_LT(Length(b - V3{-a.y, a.x, a.z}), 1e-12);
  auto scaled = Weighted();
  scaled->Scale2D({2, 3});
  EXPECT_LT(Length(At(*scaled, 0.3) - V3{2 * a.x, 3 * a.y, a.z}), 1e-12);

  // The sampled box lies within the control box, and touches the ends.
  auto r = Weighted();
  r->Refresh();
  EXPECT_TRUE(r->box.IsValid());
  // With positive weights a rational curve stays within the hull of its control points, so the
  // control box n still holds must enclose the sampled box.
  EXPECT_LE(n->box.min.x, r->box.min.x);
  EXPECT_GE(n->box.max.y, r->box.max.y);
  EXPECT_EQ(r->box.min.x, 0);
  // Length by the table agrees with a fine polyline.
  double poly = 0;
  for (int i = 0; i < 4000; ++i) poly += Length(At(*n, (i + 1) / 4000.0) - At(*n, i / 4000.0));
  EXPECT_NEAR(n->Length(), poly, 1e-5 * poly);
  EXPECT_TRUE(n->HasLengthTable());
  // Goes from length to parameter and back through the table, so an error in either direction
  // would show.
  EXPECT_NEAR(n->LengthAt(n->ParamAtLength(0.4 * poly)), 0.4 * poly, 1e-6 * poly);
  EXPECT_FALSE(n->IsDegenerate(1e-9));
  n->Reset();
  EXPECT_FALSE(n->HasLengthTable());
  EXPECT_EQ(n->GetPointCount(), 0);
  EXPECT_TRUE(n->IsDegenerate(0));
}

TEST(NSeg3, HashIsStable) {
  // The recorded value belongs to this fixture and its weights; changing the points, knots or
  // weights that Weighted uses changes it.
  auto n = Weighted();
  std::uint32_t h = 0;
  n->Hash(h);
  // Recorded once; the same in every build and on every machine.
  EXPECT_EQ(h, 3660730062u);
}

TEST(NSeg3, AppendKeepsTheJointAndFiniteKnots) {
  auto a = MakeN(Spline("a", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {1, 2, 1});
  auto b =
      MakeN(Spline("b", 2, {0, 0, 0, 1, 1, 1}, {{2, 0, 0}, {3, -1, 0}, {4, 0, 0}}), {1, 0.5, 1});
  auto joined =
      MakeN(Spline("a", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {1, 2, 1});
  joined->Append(*b, 2);
  // Three points plus three: the shared joint stays in the list twice. The knots follow as 6 + 2 +
  // 1 = 9, and reference 4 is the middle point of b with its weight 0.5.
  ASSERT_EQ(joined->GetPointCount(), 6);
  EXPECT_EQ(joined->knots.GetCount(), 9);
  EXPECT_EQ(joined->GetWeight(4), 0.5);
  EXPECT_LT(Length(At(*joined, 0.5) - At(*a, 0.5)), 1e-12);
  // Coincident end points would scale the appended knots by infinity.
  auto stuck = MakeN(Spline("s", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}}));
  stuck->Append(*b, 2);
  for (double k : stuck->knots) EXPECT_TRUE(std::isfinite(k));
  EXPECT_LT(Length(At(*stuck, stuck->EndParam()) - V3{4, 0, 0}), 1e-12);
  // A line is appended as weight-1 points.
  auto withLine = MakeN(Spline("a", 1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}}));
  LSeg3<double> line({1, 0, 0}, {1, 1, 0});
  withLine->Append(line, 1);
  EXPECT_EQ(withLine->GetPointCount(), 4);
  EXPECT_EQ(withLine->GetWeight(3), 1);
}

// The length table of an exact circular arc: its pieces' middle points do not
// halve their arcs, and the length is still the arc's to rounding.
TEST(NSeg3, ExactArcsMeasureTheirLength) {
  for (double degrees : {30.0, 90.0, 150.0}) {
    const double angle = degrees * std::numbers::pi / 180;
    NSeg arc;
    // The middle argument is where the tangents at both ends meet, (1, 1) for 90 degrees. At 180
    // degrees they would be parallel, so the angles stay below that. The radius is 1, so the
    // expected length is the angle in radians.
    arc.InitArc({1, 0, 0}, {1, std::tan(angle / 2), 0}, {std::cos(angle), std::sin(angle), 0});
    EXPECT_NEAR(arc.Length(), angle, 1e-13 * angle) << degrees;
    EXPECT_NEAR(arc.LengthAt(arc.EndParam()), angle, 1e-13 * angle) << degrees;
  }
}
