// Knot insertion, removal, refinement, matching and degree elevation of the
// rational surface and of the weighted and homogeneous grid instances. The
// shape is checked with the weighted reference evaluator on the edited net
// against the same evaluator on the source net: a rational bicubic with
// unequal weights and a surface closed in U.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geom/BSpline.h"
#include "geom/GridRefs.h"
#include "surface/GridElevate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridRefine.h"
#include "surface/KnotInsert.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;
using V4 = Vec4<double>;

double Uneven(int i, int j) {
  return 0.6 + 0.1 * i + 0.35 * ((i + 2 * j) % 3);
}

V4 Stored(const PntPw4<double>& r) {
  return r.PosW();
}

std::vector<double> Values(const BKnot<double>& k) {
  return std::vector<double>(k.GetItems(), k.GetItems() + k.GetCount());
}

// The fixture surface; a closed U direction gets its first degree rows
// repeated (references, weights and all) at its end.
std::unique_ptr<RationalFixture> Make(const BKnot<double>& ku, const BKnot<double>& kv) {
  auto f = std::make_unique<RationalFixture>(ku, kv, Wave, Uneven);
  NurbsSurface& s = *f->surf;
  const int rows = s.grid.GetRowCount(), p = ku.degree;
  if (ku.IsPeriodic())
    for (int i = rows - p; i < rows; ++i)
      for (int j = 0; j < s.grid.GetColumnCount(); ++j) s.grid(i, j) = s.grid(i - (rows - p), j);
  s.UpdateBox();
  s.id = 42;
  return f;
}

// Rational bicubic, interior knots uneven both ways.
std::unique_ptr<RationalFixture> Bicubic() {
  return Make(Knots(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}),
              Knots(3, {0, 0, 0, 0, 0.3, 0.55, 1, 1, 1, 1}));
}

// Closed cubic in U over 5 distinct rows, clamped quadratic in V.
std::unique_ptr<RationalFixture> ClosedU() {
  BKnot<double> ku;
  ku.Init(3, true, 5 + 3);
  return Make(ku, Knots(2, {0, 0, 0, 0.5, 1, 1, 1}));
}

// The net of any surface sampled by the weighted reference evaluator on a
// 13 x 13 grid over the given ranges.
std::vector<V3> RefSample(const NurbsSurface& s, const BKnot<double>& ru, const BKnot<double>& rv) {
  std::vector<deboor::Pt> pts;
  std::vector<double> w;
  for (int i = 0; i < s.grid.GetRowCount(); ++i)
    for (int j = 0; j < s.grid.GetColumnCount(); ++j) {
      const V3 p = s.grid(i, j).Pos();
      pts.push_back({p.x, p.y, p.z});
      w.push_back(s.grid(i, j).Weight());
    }
  std::vector<V3> out;
  for (int a = 0; a <= 12; ++a)
    for (int b = 0; b <= 12; ++b) {
      const double u = ru.StartParam() + (ru.EndParam() - ru.StartParam()) * a / 12;
      const double v = rv.StartParam() + (rv.EndParam() - rv.StartParam()) * b / 12;
      const deboor::Pt p = deboor::RationalSurfaceDeriv(
          Values(s.knotU), Values(s.knotV), pts, w, s.grid.GetRowCount(), s.grid.GetColumnCount(),
          s.knotU.degree, s.knotV.degree, u, v, 0, 0);
      out.push_back({p[0], p[1], p[2]});
    }
  return out;
}

double MaxGap(const std::vector<V3>& a, const std::vector<V3>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, Dist(a[i], b[i]));
  return worst;
}

NurbsSurface& AsNurbs(const std::unique_ptr<GSur>& s) {
  return static_cast<NurbsSurface&>(*s);
}

// A closed direction repeats its first degree lines at its end, stored
// values and references alike.
void ExpectWrapped(const NurbsSurface& s, const std::string& what) {
  const int rows = s.grid.GetRowCount(), p = s.knotU.degree;
  if (!s.ClosedU()) return;
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < s.grid.GetColumnCount(); ++j) {
      EXPECT_EQ(Stored(s.grid(rows - p + i, j)), Stored(s.grid(i, j))) << what << " " << i;
      EXPECT_EQ(s.grid(rows - p + i, j).index, s.grid(i, j).index) << what << " " << i;
    }
}

// The seam knots continue the spacing of the other end.
void ExpectSeamSpacing(const BKnot<double>& k, const std::string& what) {
  const int p = k.degree, c = k.GetCount();
  for (int i = 0; i < p; ++i) {
    EXPECT_NEAR(k[c - p + i] - k[c - p - 1 + i], k[p + i + 1] - k[p + i], 1e-14) << what << i;
    EXPECT_NEAR(k[p - 1 - i] - k[p - i], k[c - p - 2 - i] - k[c - p - 1 - i], 1e-14) << what << i;
  }
}

DynamicArray<double> List(std::initializer_list<double> values) {
  DynamicArray<double> out;
  for (double v : values) out.Add(v, 0);
  return out;
}

}  // namespace

TEST(RationalKnotInsert, BothKindsKeepTheShapeAndSkipWhatCannotGoIn) {
  // The list, in order: a value twice, one below and one above the range,
  // both range ends, an existing interior knot.
  for (bool closed : {false, true}) {
    auto f = closed ? ClosedU() : Bicubic();
    const NurbsSurface& s = *f->surf;
    const std::string what = closed ? "closed U" : "bicubic";
    const auto before = RefSample(s, s.knotU, s.knotV);
    const double a = s.knotU.StartParam(), b = s.knotU.EndParam();
    // Inside the first span: a closed direction rebuilds its seam.
    const double fresh = a + 0.3 * (s.knotU[4] - a), existing = s.knotU[4];
    // A closed direction has no full runs at its ends: a and b go in too.
    const DynamicArray<double> us = List({fresh, fresh, a - 0.1, b + 0.1, a, b, existing});
    const int extraU = closed ? 5 : 3;
    const DynamicArray<double> vs = List({0.8, -1, 0, 1, 0.3});
    std::unique_ptr<GSur> out(s.NewWithKnots(&us, &vs));
    ASSERT_NE(out, nullptr) << what;
    const NurbsSurface& m = AsNurbs(out);
    EXPECT_EQ(m.GetTypeId(), 7);
    EXPECT_EQ(m.knotU.GetCount(), s.knotU.GetCount() + extraU) << what;
    EXPECT_EQ(m.grid.GetRowCount(), s.grid.GetRowCount() + extraU) << what;
    EXPECT_EQ(m.knotV.GetCount(), s.knotV.GetCount() + 2) << what;
    EXPECT_EQ(m.grid.GetColumnCount(), s.grid.GetColumnCount() + 2) << what;
    EXPECT_EQ(m.knotU.Multiplicity(fresh), 2) << what;
    EXPECT_EQ(m.knotU.Multiplicity(existing), s.knotU.Multiplicity(existing) + 1) << what;
    EXPECT_EQ(m.knotV.Multiplicity(0.8), 1) << what;
    EXPECT_EQ(m.knotV.Multiplicity(0.3), s.knotV.Multiplicity(0.3) + 1) << what;
    // The clamped ends take nothing.
    EXPECT_EQ(m.knotV.Multiplicity(0), s.knotV.degree + 1) << what;
    EXPECT_EQ(m.knotV.Multiplicity(1), s.knotV.degree + 1) << what;
    if (!closed) {
      EXPECT_EQ(m.knotU.Multiplicity(0), 4);
      EXPECT_EQ(m.knotU.Multiplicity(1), 4);
    } else {
      EXPECT_TRUE(m.ClosedU());
      ExpectWrapped(m, what);
      ExpectSeamSpacing(m.knotU, what);
      EXPECT_EQ(m.knotU.StartParam(), a);
      EXPECT_EQ(m.knotU.EndParam(), b);
    }
    EXPECT_LE(MaxGap(before, RefSample(m, s.knotU, s.knotV)), f->Tol()) << what;
    // The twin's own evaluation agrees, and the source is untouched.
    V3 p{0, 0, 0}, q{0, 0, 0};
    s.PointAt(p, 0.37, 0.61);
    m.PointAt(q, 0.37, 0.61);
    EXPECT_LE(Dist(p, q), f->Tol()) << what;
    EXPECT_EQ(s.grid.GetRowCount(), closed ? 8 : 5);
  }
}

TEST(RationalKnotInsert, AClosedDirectionKeepsItsWrapAtEitherEnd) {
  auto f = ClosedU();
  const NurbsSurface& s = *f->surf;
  const auto before = RefSample(s, s.knotU, s.knotV);
  const double a = s.knotU.StartParam(), b = s.knotU.EndParam();
  for (double u : {a + 0.01, b - 0.01, 0.5 * (a + b), a}) {
    const DynamicArray<double> us = List({u});
    std::unique_ptr<GSur> out(s.NewWithKnots(&us, nullptr));
    const NurbsSurface& m = AsNurbs(out);
    const std::string what = "u = " + std::to_string(u);
    EXPECT_EQ(m.grid.GetRowCount(), s.grid.GetRowCount() + 1) << what;
    ExpectWrapped(m, what);
    ExpectSeamSpacing(m.knotU, what);
    EXPECT_LE(MaxGap(before, RefSample(m, s.knotU, s.knotV)), f->Tol()) << what;
  }
}

namespace {

// Entry kinds of the single-line insertion vectors: weighted references,
// bare homogeneous points, and plain references (weight 1 throughout).
template <class E>
struct Entry;

template <>
struct Entry<PntPw4<double>> {
  static PntPw4<double> Make(const V3& p, double w, int index) {
    PntPw4<double> r;
    r.w = w;
    r.SetPosIndex(p, index);
    return r;
  }
  static V4 Values(const PntPw4<double>& r) { return r.PosW(); }
};

template <>
struct Entry<PntPos<double>> {
  static PntPos<double> Make(const V3& p, double, int index) {
    PntPos<double> r;
    r.SetPosIndex(p, index);
    return r;
  }
  static V4 Values(const PntPos<double>& r) { return {r.pos.x, r.pos.y, r.pos.z, 1}; }
};

template <>
struct Entry<V4> {
  static V4 Make(const V3& p, double w, int) { return {p.x * w, p.y * w, p.z * w, w}; }
  static V4 Values(const V4& r) { return r; }
};

template <class E>
class GridInstances : public testing::Test {};

using Kinds = testing::Types<PntPw4<double>, V4, PntPos<double>>;
TYPED_TEST_SUITE(GridInstances, Kinds);

// Two rows of the same line of points; V runs along them.
template <class E>
void Rows(ObjectGrid<E>& g, int n) {
  g.SetSize(2, n);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < n; ++j)
      g(i, j) = Entry<E>::Make({1.0 * j, 0.5 * j * j, 1.0 * i}, 1 + 0.5 * j, 10 * i + j);
}

template <class E>
std::vector<V4> Row(const ObjectGrid<E>& g, int i) {
  std::vector<V4> out;
  for (int j = 0; j < g.GetColumnCount(); ++j) out.push_back(Entry<E>::Values(g(i, j)));
  return out;
}

}  // namespace

TYPED_TEST(GridInstances, InsertionVectors) {
  using E = TypeParam;
  // Degree 1: 0.5 again gives P0, P1, P1, P2; the copy of P1 is computed.
  {
    ObjectGrid<E> g;
    Rows(g, 3);
    const std::vector<V4> p = Row(g, 1);
    BKnot<double> k = Knots(1, {0, 0, 0.5, 1, 1});
    InsertKnotV(g, k, false, 2.0, 1);
    EXPECT_EQ(Row(g, 1), p);
    EXPECT_EQ(Values(k), std::vector<double>({0, 0, 0.5, 1, 1}));
    InsertKnotV(g, k, false, 0.5, 1);
    EXPECT_EQ(Values(k), std::vector<double>({0, 0, 0.5, 0.5, 1, 1}));
    EXPECT_EQ(Row(g, 1), std::vector<V4>({p[0], p[1], p[1], p[2]}));
    if constexpr (!std::is_same_v<E, V4>) {
      EXPECT_EQ(g(1, 1).index, 11);
      EXPECT_EQ(g(1, 2).index, -1);
      EXPECT_EQ(g(1, 3).index, 12);
    }
  }
  // Quadratic: P0, P1, (P1 + P2) / 2, P2, P3, the weight blended too.
  {
    ObjectGrid<E> g;
    Rows(g, 4);
    const std::vector<V4> p = Row(g, 0);
    BKnot<double> k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
    InsertKnotV(g, k, false, 0.5, 1);
    EXPECT_EQ(Row(g, 0), std::vector<V4>({p[0], p[1], 0.5 * (p[1] + p[2]), p[2], p[3]}));
    EXPECT_EQ(Values(k), std::vector<double>({0, 0, 0, 0.5, 0.5, 1, 1, 1}));
    // The clamped ends carry degree + 1 copies already: nothing changes.
    const std::vector<V4> now = Row(g, 0);
    for (double end : {0.0, 1.0}) InsertKnotV(g, k, false, end, 1);
    EXPECT_EQ(Row(g, 0), now);
    EXPECT_EQ(k.GetCount(), 8);
  }
}

TYPED_TEST(GridInstances, RefinementCopiesAnEmptyListAndKeepsTheShape) {
  using E = TypeParam;
  ObjectGrid<E> g;
  Rows(g, 4);
  const BKnot<double> k = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  // Outputs that held something: released and rewritten (ASan checks).
  ObjectGrid<E> out;
  Rows(out, 7);
  BKnot<double> outKnots = Knots(1, {0, 0, 2, 2});
  const DynamicArray<double> none;
  EXPECT_FALSE(RefineKnotsV(out, outKnots, g, k, none));
  EXPECT_EQ(Row(out, 0), Row(g, 0));
  EXPECT_EQ(Row(out, 1), Row(g, 1));
  EXPECT_EQ(Values(outKnots), Values(k));
  EXPECT_EQ(outKnots.degree, 2);

  // The refined line against single insertions of the same values.
  const DynamicArray<double> list = List({0.25, 0.5, 0.5, 0.75});
  EXPECT_TRUE(RefineKnotsV(out, outKnots, g, k, list));
  ObjectGrid<E> one;
  one.Assign(g);
  BKnot<double> oneKnots = k;
  for (double x : {0.25, 0.5, 0.5, 0.75}) InsertKnotV(one, oneKnots, false, x, 4);
  EXPECT_EQ(Values(outKnots), Values(oneKnots));
  ASSERT_EQ(out.GetColumnCount(), 8);
  ASSERT_EQ(out.GetRowCount(), 2);
  for (int j = 0; j < 8; ++j) {
    const V4 a = Entry<E>::Values(out(1, j)), b = Entry<E>::Values(one(1, j));
    EXPECT_NEAR(a.x, b.x, 1e-13) << j;
    EXPECT_NEAR(a.w, b.w, 1e-13) << j;
  }
  // The same along U on the transposed net.
  ObjectGrid<E> t;
  t.SetSize(4, 2);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) t(i, j) = g(j, i);
  ObjectGrid<E> outU;
  BKnot<double> outUKnots;
  KnotInsert<double> asList;
  for (double x : {0.25, 0.5, 0.5, 0.75}) asList.Add(x, 0);
  EXPECT_TRUE(RefineKnotsU(outU, outUKnots, t, k, asList));
  EXPECT_EQ(Values(outUKnots), Values(outKnots));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Entry<E>::Values(outU(i, 1)), Entry<E>::Values(out(1, i)));
}

TEST(RationalKnotRemove, InsertThenRemoveGivesBackKnotsPointsAndWeights) {
  for (bool closed : {false, true}) {
    auto f = closed ? ClosedU() : Bicubic();
    const NurbsSurface& s = *f->surf;
    const std::string what = closed ? "closed U" : "bicubic";
    // Two fresh U knots, one in the first span; then removed by an
    // ascending list, which names the knots of the refined surface.
    const double a = s.knotU.StartParam(), b = s.knotU.EndParam();
    const double lo = a + 0.2 * (s.knotU[4] - a), hi = a + 0.8 * (b - a);
    const DynamicArray<double> us = List({lo, hi});
    std::unique_ptr<GSur> more(s.NewWithKnots(&us, nullptr));
    const NurbsSurface& m = AsNurbs(more);
    DynamicArray<std::int32_t> idx;
    idx.Add(m.knotU.FindKnot(lo).first, 0);
    idx.Add(m.knotU.FindKnot(hi).first, 0);
    ASSERT_LT(idx[0], idx[1]);
    std::unique_ptr<GSur> back(m.NewWithoutKnots(0, idx));
    ASSERT_NE(back, nullptr) << what;
    const NurbsSurface& r = AsNurbs(back);
    ASSERT_EQ(r.grid.GetRowCount(), s.grid.GetRowCount()) << what;
    ASSERT_EQ(r.knotU.GetCount(), s.knotU.GetCount()) << what;
    for (int i = 0; i < s.knotU.GetCount(); ++i) EXPECT_NEAR(r.knotU[i], s.knotU[i], 1e-15) << what;
    ExpectWrapped(r, what);
    const double tol = f->Tol();
    int free = 0;
    for (int i = 0; i < r.grid.GetRowCount(); ++i)
      for (int j = 0; j < r.grid.GetColumnCount(); ++j) {
        const V4 x = Stored(r.grid(i, j)), y = Stored(s.grid(i, j));
        EXPECT_LE(std::fabs(x.x - y.x) + std::fabs(x.y - y.y) + std::fabs(x.z - y.z), 4 * tol)
            << what << " " << i << "," << j;
        EXPECT_NEAR(x.w, y.w, 1e-14) << what;
        // Recomputed entries are free; untouched ones keep point and weight
        // exactly.
        if (r.grid(i, j).index == -1) {
          ++free;
        } else {
          EXPECT_EQ(r.grid(i, j).index, s.grid(i, j).index) << what;
          EXPECT_EQ(x, y) << what;
        }
      }
    EXPECT_GT(free, 0) << what;
  }
}

TEST(RationalKnotRemove, RefusedIndicesGiveAnUnchangedCopy) {
  auto f = Bicubic();
  const NurbsSurface& s = *f->surf;
  // 0 .. p, above n, negative: the copy as it was.
  DynamicArray<std::int32_t> idx;
  for (int i : {-1, 0, 3, 9, 40}) idx.Add(i, 0);
  for (int dir : {0, 1}) {
    std::unique_ptr<GSur> same(s.NewWithoutKnots(dir, idx));
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->IsEqual(s)) << dir;
    EXPECT_EQ(Values(same->knotU), Values(s.knotU));
    EXPECT_EQ(Values(same->knotV), Values(s.knotV));
  }
  // p + 2 points along U: one removal leaves a single span of p + 1.
  DynamicArray<std::int32_t> inner;
  inner.Add(4, 0);
  std::unique_ptr<GSur> one(s.NewWithoutKnots(0, inner));
  EXPECT_EQ(AsNurbs(one).grid.GetRowCount(), 4);
  EXPECT_EQ(Values(one->knotU), std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(AsNurbs(one).grid.GetColumnCount(), 6);
}

TEST(RationalKnotRemove, OverfullRunsAndTightClosedDirectionsAreRefused) {
  // A run of p + 2 interior knots in U (degree 1).
  {
    RationalFixture f(Knots(1, {0, 0, 0.5, 0.5, 0.5, 1, 1}), Knots(1, {0, 0, 1, 1}), Wave, Uneven);
    DynamicArray<std::int32_t> idx;
    idx.Add(3, 0);
    std::unique_ptr<GSur> same(f.surf->NewWithoutKnots(0, idx));
    EXPECT_TRUE(same->IsEqual(*f.surf));
    EXPECT_EQ(Values(same->knotU), Values(f.surf->knotU));
  }
  // Closed U of degree 2 over exactly p + 2 = 4 distinct rows.
  {
    BKnot<double> ku;
    ku.Init(2, true, 4 + 2);
    auto f = Make(ku, Knots(1, {0, 0, 1, 1}));
    NurbsSurface& s = *f->surf;
    DynamicArray<std::int32_t> idx;
    idx.Add(4, 0);
    std::unique_ptr<GSur> same(s.NewWithoutKnots(0, idx));
    EXPECT_TRUE(same->IsEqual(s));
    EXPECT_EQ(Values(same->knotU), Values(ku));
    const std::uint8_t flags = kRemovePointsAndKnots;
    ObjectGrid<PntPw4<double>> g;
    g.Assign(s.grid);
    BKnot<double> k = ku;
    EXPECT_EQ(RemoveKnotU(g, 0, k, KnotRun{4, 1}, &flags, nullptr, nullptr), 0);
    EXPECT_EQ(RemoveGridKnot(g, k, 0, 4), 0);
    EXPECT_EQ(Values(k), Values(ku));
    EXPECT_EQ(g.GetRowCount(), 6);
  }
}

TEST(RationalKnotMatch, TargetsAreTakenWithTheShapeOrChangeNothing) {
  auto f = Bicubic();
  const NurbsSurface& s = *f->surf;
  const auto before = RefSample(s, s.knotU, s.knotV);
  const double tol = f->Tol();
  auto copy = [&] { return std::unique_ptr<GSur>(s.NewWithKnots(nullptr, nullptr)); };
  // Within the slack: only the snap, the net as it was.
  {
    BKnot<double> near = s.knotV;
    near[4] += 5e-11;
    near[5] -= 5e-11;
    auto t = copy();
    t->MatchKnotsV(near);
    EXPECT_EQ(Values(t->knotV), Values(near));
    EXPECT_TRUE(IsSame(AsNurbs(t).grid, s.grid));
  }
  // Held once, wanted twice, plus a new one: inserted once more each.
  {
    const BKnot<double> target = Knots(3, {0, 0, 0, 0, 0.4, 0.4, 0.7, 1, 1, 1, 1});
    auto t = copy();
    t->MatchKnotsU(target);
    EXPECT_EQ(Values(t->knotU), Values(target));
    EXPECT_EQ(AsNurbs(t).grid.GetRowCount(), 7);
    EXPECT_LE(MaxGap(before, RefSample(AsNurbs(t), s.knotU, s.knotV)), tol);
  }
  // Not taken: degree 4, a closed target.
  {
    BKnot<double> four = Knots(3, {0, 0, 0, 0, 0, 0.4, 1, 1, 1, 1, 1});
    four.degree = 4;
    BKnot<double> closed;
    closed.Init(3, true, 8);
    for (const BKnot<double>* target : {&four, &closed}) {
      auto t = copy();
      t->MatchKnotsU(*target);
      t->MatchKnotsV(*target);
      EXPECT_TRUE(t->IsEqual(s));
      EXPECT_EQ(Values(t->knotU), Values(s.knotU));
    }
  }
  // A closed direction is never matched.
  {
    auto g = ClosedU();
    const NurbsSurface& c = *g->surf;
    std::unique_ptr<GSur> t(c.NewWithKnots(nullptr, nullptr));
    BKnot<double> target = c.knotU;
    target.InsertAt(0.5 * (target[4] + target[5]), 5);
    t->MatchKnotsU(target);
    EXPECT_TRUE(t->IsEqual(c));
    EXPECT_EQ(Values(t->knotU), Values(c.knotU));
  }
}

TEST(RationalKnotMatch, AHigherTargetDegreeIsRaisedFirst) {
  // Bilinear with an interior knot in V, matched to a cubic with that knot
  // once and another: the degree goes to 3, 0.5 keeps the multiplicity the
  // raise gave it, 0.25 comes in.
  RationalFixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 0.5, 1, 1}), Wave, Uneven);
  const NurbsSurface& s = *f.surf;
  const auto before = RefSample(s, s.knotU, s.knotV);
  std::unique_ptr<GSur> t(s.NewWithKnots(nullptr, nullptr));
  t->MatchKnotsV(Knots(3, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(Values(t->knotV), std::vector<double>({0, 0, 0, 0, 0.25, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(AsNurbs(t).grid.GetColumnCount(), 8);
  EXPECT_EQ(AsNurbs(t).grid.GetRowCount(), 2);
  EXPECT_LE(MaxGap(before, RefSample(AsNurbs(t), s.knotU, s.knotV)), f.Tol());
}

TEST(RationalElevate, OneToThreeKeepsEndsAndShape) {
  RationalFixture f(Knots(1, {0, 0, 0.3, 0.6, 1, 1}), Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), Wave,
                    Uneven);
  f.surf->id = 42;
  const NurbsSurface& s = *f.surf;
  const auto before = RefSample(s, s.knotU, s.knotV);
  EXPECT_EQ(s.NewElevatedU(4), nullptr);
  EXPECT_EQ(s.NewElevatedV(1), nullptr);
  std::unique_ptr<GSur> same(s.NewElevatedU(1));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(IsSame(AsNurbs(same).grid, s.grid));
  EXPECT_EQ(Values(same->knotU), Values(s.knotU));

  std::unique_ptr<GSur> up(s.NewElevatedU(3));
  ASSERT_NE(up, nullptr);
  const NurbsSurface& e = AsNurbs(up);
  EXPECT_EQ(e.id, 42);
  EXPECT_EQ(Values(e.knotU),
            std::vector<double>({0, 0, 0, 0, 0.3, 0.3, 0.3, 0.6, 0.6, 0.6, 1, 1, 1, 1}));
  EXPECT_EQ(Values(e.knotV), Values(s.knotV));
  EXPECT_EQ(e.grid.GetRowCount(), 10);
  EXPECT_EQ(e.grid.GetColumnCount(), 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(e.grid(0, j).index, s.grid(0, j).index);
    EXPECT_EQ(e.grid(9, j).index, s.grid(3, j).index);
    EXPECT_EQ(Stored(e.grid(9, j)), Stored(s.grid(3, j)));
  }
  EXPECT_LE(MaxGap(before, RefSample(e, s.knotU, s.knotV)), f.Tol());

  // Along V only the column count changes.
  std::unique_ptr<GSur> upV(s.NewElevatedV(3));
  ASSERT_NE(upV, nullptr);
  EXPECT_EQ(AsNurbs(upV).grid.GetRowCount(), 4);
  EXPECT_EQ(AsNurbs(upV).grid.GetColumnCount(), 6);
  EXPECT_EQ(Values(upV->knotU), Values(s.knotU));
  EXPECT_EQ(Values(upV->knotV), std::vector<double>({0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}));
  EXPECT_LE(MaxGap(before, RefSample(AsNurbs(upV), s.knotU, s.knotV)), f.Tol());
}

TEST(KnotLists, MissingKnotsOfABezierVectorAreTheTargetsInteriorOnes) {
  BKnot<double> bezier;
  bezier.SetBezier(3, 0, 1);
  const BKnot<double> target = Knots(3, {0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1});
  DynamicArray<double> list;
  list.Add(9, 0);
  EXPECT_TRUE(BKnot<double>::ListMissingKnots(bezier, list, target));
  EXPECT_EQ(std::vector<double>(list.begin(), list.end()), std::vector<double>({0.25, 0.5, 0.5}));
  EXPECT_FALSE(BKnot<double>::ListMissingKnots(target, list, target));
  EXPECT_EQ(list.GetCount(), 0);
}
