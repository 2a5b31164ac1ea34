// The knot and degree edits of BezierSurface keep the shape: one table of
// clamped and closed surfaces of degrees 1 to 3, each edited along U and V
// and sampled with PointAt on a 20 x 20 parameter grid against the surface
// before the edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SurfaceFixture.h"
#include "geom/GridRefs.h"

using surffix::Fixture;
using surffix::V3;

namespace {

struct Case {
  std::string what;
  BKnot<double> ku, kv;
};

// Clamped: uneven interior knots over [a, b].
BKnot<double> Clamped(int p, int n, double a, double b) {
  BKnot<double> k;
  k.Init(p, false, n);
  for (int i = p + 1; i < k.GetCount() - p - 1; ++i) k[i] = k[i] * k[i] * 0.9 + 0.05;
  for (int i = 0; i < k.GetCount(); ++i) k[i] = a + (b - a) * k[i];
  return k;
}

// Closed: generated periodic knots for `distinct` points and their wrap.
BKnot<double> Closed(int p, int distinct) {
  BKnot<double> k;
  k.Init(p, true, distinct + p);
  return k;
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (int p = 1; p <= 3; ++p) {
    const int q = p % 3 + 1;
    out.push_back({"clamped " + std::to_string(p) + "x" + std::to_string(q),
                   Clamped(p, p + 3, 0, 1), Clamped(q, q + 2, 1, 3)});
    out.push_back({"closed U " + std::to_string(p), Closed(p, p + 3), Clamped(2, 4, 1, 3)});
    out.push_back({"closed V " + std::to_string(p), Clamped(2, 4, 0, 1), Closed(p, p + 3)});
  }
  return out;
}

// The fixture surface, its closed direction wrapped reference for reference.
std::unique_ptr<Fixture> Make(const Case& c) {
  auto f = std::make_unique<Fixture>(c.ku, c.kv);
  BezierSurface& s = *f->surf;
  const int rows = s.grid.GetRowCount(), cols = s.grid.GetColumnCount();
  if (s.ClosedU())
    for (int i = rows - s.knotU.degree; i < rows; ++i)
      for (int j = 0; j < cols; ++j) s.grid(i, j) = s.grid(i - (rows - s.knotU.degree), j);
  if (s.ClosedV())
    for (int i = 0; i < rows; ++i)
      for (int j = cols - s.knotV.degree; j < cols; ++j)
        s.grid(i, j) = s.grid(i, j - (cols - s.knotV.degree));
  s.UpdateBox();
  s.id = 42;
  s.matI = 3;
  return f;
}

// The surface at 20 x 20 parameters over the ranges of ku and kv.
std::vector<V3> Sample(const GSur& s, const BKnot<double>& ku, const BKnot<double>& kv) {
  std::vector<V3> out;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) {
      const double u = ku.StartParam() + (ku.EndParam() - ku.StartParam()) * i / 19;
      const double v = kv.StartParam() + (kv.EndParam() - kv.StartParam()) * j / 19;
      V3 p{0, 0, 0};
      s.PointAt(p, u, v);
      out.push_back(p);
    }
  return out;
}

double MaxGap(const std::vector<V3>& a, const std::vector<V3>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, surffix::Dist(a[i], b[i]));
  return worst;
}

std::vector<double> Values(const BKnot<double>& k) {
  return std::vector<double>(k.GetItems(), k.GetItems() + k.GetCount());
}

// Entries as points, row by row.
std::vector<V3> Positions(const BezierSurface& s) {
  std::vector<V3> out;
  for (int i = 0; i < s.grid.GetRowCount(); ++i)
    for (int j = 0; j < s.grid.GetColumnCount(); ++j) out.push_back(s.grid(i, j).pos);
  return out;
}

// A closed direction still repeats its first degree lines at its end.
bool WrapHolds(const BezierSurface& s) {
  const int rows = s.grid.GetRowCount(), cols = s.grid.GetColumnCount();
  if (s.ClosedU())
    for (int i = 0; i < s.knotU.degree; ++i)
      for (int j = 0; j < cols; ++j)
        if (!(s.grid(rows - s.knotU.degree + i, j).pos == s.grid(i, j).pos)) return false;
  if (s.ClosedV())
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < s.knotV.degree; ++j)
        if (!(s.grid(i, cols - s.knotV.degree + j).pos == s.grid(i, j).pos)) return false;
  return true;
}

// Clamped knots come back exactly; the seam knots of a closed direction
// are rebuilt from the spacing, so they may differ in the last bit.
void ExpectKnots(const BKnot<double>& got, const BKnot<double>& want, const std::string& what) {
  if (!want.IsPeriodic()) {
    EXPECT_EQ(Values(got), Values(want)) << what;
    return;
  }
  ASSERT_EQ(got.GetCount(), want.GetCount()) << what;
  for (int i = 0; i < want.GetCount(); ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << what << " " << i;
}

BezierSurface* AsBezier(GSur* s) {
  return static_cast<BezierSurface*>(s);
}

// Parameters to insert: outside the range, the clamped ends (a closed
// direction has none), a new interior value and an existing interior knot.
DynamicArray<double> InsertList(const BKnot<double>& k, double& fresh, double& existing) {
  const double a = k.StartParam(), b = k.EndParam();
  fresh = a + 0.37 * (b - a);
  existing = k[k.degree + 1];
  DynamicArray<double> list;
  list.Add(a - 0.5, 0);
  if (!k.IsPeriodic()) list.Add(a, 0);
  list.Add(fresh, 0);
  list.Add(existing, 0);
  if (!k.IsPeriodic()) list.Add(b, 0);
  list.Add(b + 0.25, 0);
  return list;
}

}  // namespace

TEST(SurfaceKnotEdit, InsertionAndRemovalKeepTheShape) {
  for (const Case& c : Cases()) {
    auto f = Make(c);
    const BezierSurface& s = *f->surf;
    const auto before = Sample(s, c.ku, c.kv);
    const double tol = f->Tol();

    // No lists: a plain clone.
    std::unique_ptr<GSur> same(s.NewWithKnots(nullptr, nullptr));
    ASSERT_NE(same, nullptr) << c.what;
    EXPECT_TRUE(same->IsEqual(s)) << c.what;
    EXPECT_EQ(Values(same->knotU), Values(s.knotU)) << c.what;
    EXPECT_EQ(Values(same->knotV), Values(s.knotV)) << c.what;
    EXPECT_EQ(same->id, 42);
    EXPECT_EQ(same->matI, 3);

    double freshU = 0, existingU = 0, freshV = 0, existingV = 0;
    const DynamicArray<double> us = InsertList(s.knotU, freshU, existingU);
    const DynamicArray<double> vs = InsertList(s.knotV, freshV, existingV);
    std::unique_ptr<GSur> more(s.NewWithKnots(&us, &vs));
    ASSERT_NE(more, nullptr) << c.what;
    const BezierSurface& m = *AsBezier(more.get());
    // Two knots more each way: the fresh value once, the existing knot once
    // more; outside values and clamped ends take nothing.
    EXPECT_EQ(m.knotU.GetCount(), s.knotU.GetCount() + 2) << c.what;
    EXPECT_EQ(m.knotV.GetCount(), s.knotV.GetCount() + 2) << c.what;
    EXPECT_EQ(m.grid.GetRowCount(), s.grid.GetRowCount() + 2) << c.what;
    EXPECT_EQ(m.grid.GetColumnCount(), s.grid.GetColumnCount() + 2) << c.what;
    EXPECT_EQ(m.knotU.Multiplicity(freshU), 1) << c.what;
    EXPECT_EQ(m.knotU.Multiplicity(existingU), s.knotU.Multiplicity(existingU) + 1) << c.what;
    EXPECT_EQ(m.knotV.Multiplicity(freshV), 1) << c.what;
    EXPECT_EQ(m.knotV.Multiplicity(existingV), s.knotV.Multiplicity(existingV) + 1) << c.what;
    if (!s.ClosedU()) {
      EXPECT_EQ(m.knotU.Multiplicity(c.ku.StartParam()), c.ku.degree + 1) << c.what;
      EXPECT_EQ(m.knotU.Multiplicity(c.ku.EndParam()), c.ku.degree + 1) << c.what;
    }
    if (!s.ClosedV()) {
      EXPECT_EQ(m.knotV.Multiplicity(c.kv.StartParam()), c.kv.degree + 1) << c.what;
      EXPECT_EQ(m.knotV.Multiplicity(c.kv.EndParam()), c.kv.degree + 1) << c.what;
    }
    EXPECT_EQ(m.ClosedU(), s.ClosedU()) << c.what;
    EXPECT_EQ(m.ClosedV(), s.ClosedV()) << c.what;
    EXPECT_TRUE(WrapHolds(m)) << c.what;
    EXPECT_LE(MaxGap(before, Sample(m, c.ku, c.kv)), tol) << c.what;

    // Taking the same knots out again restores knots and grid.
    DynamicArray<std::int32_t> uIdx, vIdx;
    // The first index of the doubled run names that knot as well as its last.
    for (double x : {existingU, freshU}) uIdx.Add(m.knotU.FindKnot(x).first, 0);
    for (double x : {existingV, freshV}) vIdx.Add(m.knotV.FindKnot(x).first, 0);
    if (uIdx[0] > uIdx[1]) std::swap(uIdx[0], uIdx[1]);
    if (vIdx[0] > vIdx[1]) std::swap(vIdx[0], vIdx[1]);
    std::unique_ptr<GSur> lessU(m.NewWithoutKnots(0, uIdx));
    ASSERT_NE(lessU, nullptr) << c.what;
    std::unique_ptr<GSur> less(lessU->NewWithoutKnots(1, vIdx));
    ASSERT_NE(less, nullptr) << c.what;
    const BezierSurface& back = *AsBezier(less.get());
    ExpectKnots(back.knotU, s.knotU, c.what);
    ExpectKnots(back.knotV, s.knotV, c.what);
    ASSERT_EQ(back.grid.GetRowCount(), s.grid.GetRowCount()) << c.what;
    ASSERT_EQ(back.grid.GetColumnCount(), s.grid.GetColumnCount()) << c.what;
    EXPECT_LE(MaxGap(Positions(back), Positions(s)), tol) << c.what;
    EXPECT_LE(MaxGap(before, Sample(back, c.ku, c.kv)), tol) << c.what;
  }
}

TEST(SurfaceKnotEdit, ElevationKeepsTheShapeAndTheEndReferences) {
  for (const Case& c : Cases()) {
    auto f = Make(c);
    const BezierSurface& s = *f->surf;
    const auto before = Sample(s, c.ku, c.kv);
    for (bool alongU : {true, false}) {
      const std::string what = c.what + (alongU ? " along U" : " along V");
      const BKnot<double>& k = alongU ? s.knotU : s.knotV;
      auto elevate = [&](int q) { return alongU ? s.NewElevatedU(q) : s.NewElevatedV(q); };
      EXPECT_EQ(elevate(4), nullptr) << what;
      EXPECT_EQ(elevate(k.degree - 1), nullptr) << what;
      // The current degree: the copy, references and all.
      std::unique_ptr<GSur> copy(elevate(k.degree));
      ASSERT_NE(copy, nullptr) << what;
      EXPECT_TRUE(IsSame(AsBezier(copy.get())->grid, s.grid)) << what;
      EXPECT_EQ(Values(copy->knotU), Values(s.knotU)) << what;
      EXPECT_EQ(Values(copy->knotV), Values(s.knotV)) << what;
      EXPECT_EQ(copy->id, 42) << what;
      EXPECT_EQ(copy->matI, -1) << what;
      for (int q = k.degree + 1; q <= 3; ++q) {
        std::unique_ptr<GSur> up(elevate(q));
        // The elevation takes clamped lines only: a closed direction gives
        // none.
        if (k.IsPeriodic()) {
          EXPECT_EQ(up, nullptr) << what << " to " << q;
          continue;
        }
        ASSERT_NE(up, nullptr) << what << " to " << q;
        const BezierSurface& e = *AsBezier(up.get());
        EXPECT_EQ((alongU ? e.knotU : e.knotV).degree, q) << what;
        EXPECT_EQ(Values(alongU ? e.knotV : e.knotU), Values(alongU ? s.knotV : s.knotU)) << what;
        EXPECT_EQ(e.id, 42);
        EXPECT_EQ(e.matI, -1);
        EXPECT_TRUE(e.box.valid) << what;
        EXPECT_LE(MaxGap(before, Sample(e, c.ku, c.kv)), f->Tol()) << what << " to " << q;
        // Every line keeps its first reference, and its last one when the
        // direction is clamped; the others are free.
        const int lines = alongU ? s.grid.GetColumnCount() : s.grid.GetRowCount();
        const int points = alongU ? e.grid.GetRowCount() : e.grid.GetColumnCount();
        const int oldLast = (alongU ? s.grid.GetRowCount() : s.grid.GetColumnCount()) - 1;
        for (int l = 0; l < lines; ++l) {
          auto at = [&](const BezierSurface& g, int i) -> const PntPos<double>& {
            return alongU ? g.grid(i, l) : g.grid(l, i);
          };
          EXPECT_EQ(at(e, 0).index, at(s, 0).index) << what;
          EXPECT_EQ(at(e, points - 1).index, at(s, oldLast).index) << what;
          for (int i = 1; i < points - 1; ++i) EXPECT_EQ(at(e, i).index, -1) << what << " " << i;
        }
      }
    }
  }
}

TEST(SurfaceKnotEdit, MatchKnotsTakesTheTargetOrChangesNothing) {
  for (const Case& c : Cases()) {
    auto f = Make(c);
    const BezierSurface& s = *f->surf;
    const auto before = Sample(s, c.ku, c.kv);
    const double tol = f->Tol();
    double fu = 0, eu = 0, fv = 0, ev = 0;
    const DynamicArray<double> us = InsertList(s.knotU, fu, eu);
    const DynamicArray<double> vs = InsertList(s.knotV, fv, ev);
    std::unique_ptr<GSur> refined(s.NewWithKnots(&us, &vs));
    ASSERT_NE(refined, nullptr);
    for (bool alongU : {true, false}) {
      const std::string what = c.what + (alongU ? " along U" : " along V");
      const BKnot<double>& k = alongU ? s.knotU : s.knotV;
      auto match = [&](GSur& t, const BKnot<double>& target) {
        if (alongU)
          t.MatchKnotsU(target);
        else
          t.MatchKnotsV(target);
        return Values(alongU ? t.knotU : t.knotV);
      };
      auto copy = [&] { return std::unique_ptr<GSur>(s.NewWithKnots(nullptr, nullptr)); };
      const BKnot<double>& refinedKnots = alongU ? refined->knotU : refined->knotV;
      if (k.IsPeriodic()) {
        // A closed direction is never matched: grid and knots stay.
        auto t = copy();
        EXPECT_EQ(match(*t, refinedKnots), Values(k)) << what;
        EXPECT_TRUE(t->IsEqual(s)) << what;
        continue;
      }
      // Within the slack: only the snap, every entry as it was.
      {
        BKnot<double> near(k);
        for (int i = k.degree + 1; i < k.GetCount() - k.degree - 1; ++i) near[i] += 5e-11;
        auto t = copy();
        EXPECT_EQ(match(*t, near), Values(near)) << what;
        EXPECT_TRUE(IsSame(AsBezier(t.get())->grid, s.grid)) << what;
      }
      // Held once, wanted twice: inserted once more.
      {
        BKnot<double> twice(k);
        twice.InsertAt(k[k.degree + 1], k.degree + 1);
        auto t = copy();
        EXPECT_EQ(match(*t, twice), Values(twice)) << what;
        EXPECT_LE(MaxGap(before, Sample(*t, c.ku, c.kv)), tol) << what;
      }
      // A refined copy's knots are taken exactly.
      {
        auto t = copy();
        EXPECT_EQ(match(*t, refinedKnots), Values(refinedKnots)) << what;
        EXPECT_LE(MaxGap(before, Sample(*t, c.ku, c.kv)), tol) << what;
      }
      // A target of degree 3 with the same interior knots: the degree is
      // raised first and the knots the target holds more often than the
      // surface (listed before the raise) are inserted on top.
      if (k.degree < 3) {
        std::unique_ptr<GSur> up(alongU ? s.NewElevatedU(3) : s.NewElevatedV(3));
        ASSERT_NE(up, nullptr);
        const BKnot<double>& upKnots = alongU ? up->knotU : up->knotV;
        auto t = copy();
        match(*t, upKnots);
        const BKnot<double>& got = alongU ? t->knotU : t->knotV;
        EXPECT_EQ(got.degree, 3) << what;
        for (int i = 0; i < upKnots.GetCount(); ++i)
          EXPECT_GE(got.Multiplicity(upKnots[i]), upKnots.Multiplicity(upKnots[i])) << what;
        EXPECT_LE(MaxGap(before, Sample(*t, c.ku, c.kv)), tol) << what;
      }
      // Targets it cannot take: degree 4, other end knots, a closed one.
      BKnot<double> four = Clamped(3, 6, k.StartParam(), k.EndParam());
      four.degree = 4;
      BKnot<double> longer(k);
      for (int i = k.GetCount() - k.degree - 1; i < k.GetCount(); ++i) longer[i] += 1;
      BKnot<double> closed = Closed(k.degree, 4);
      for (const BKnot<double>* target : {&four, &longer, &closed}) {
        auto t = copy();
        EXPECT_EQ(match(*t, *target), Values(k)) << what;
        EXPECT_TRUE(t->IsEqual(s)) << what;
      }
    }
  }
}

namespace {

double Heavy(int i, int j) {
  return 1 + 0.5 * ((i + 2 * j) % 3);
}

// Closed knots of degree p whose run repeats at or next to one end: the
// last knots clamped, the end knot doubled past the range, the first
// knots clamped.
std::vector<Case> UnevenClosedCases() {
  std::vector<Case> out;
  const BKnot<double> other = Clamped(2, 4, 0, 1);
  for (int p = 1; p <= 2; ++p) {
    const BKnot<double> base = Closed(p, p + 3);
    const int n = base.GetCount();
    struct Run {
      const char* what;
      int first, count;
    };
    const Run runs[] = {{"end clamped", n - 1 - p, p + 1},
                        {"end knot doubled", n - 2, 2},
                        {"start clamped", 0, p + 1}};
    for (const Run& r : runs) {
      BKnot<double> k(base);
      for (int i = r.first + 1; i < r.first + r.count; ++i) k[i] = k[r.first];
      const std::string what = std::string(r.what) + " " + std::to_string(p);
      out.push_back({what + " in U", k, other});
      out.push_back({what + " in V", other, k});
    }
  }
  return out;
}

template <class S>
void ExpectNoElevationOfUnevenClosedKnots() {
  for (const Case& c : UnevenClosedCases()) {
    surffix::FixtureOf<S> f(c.ku, c.kv, surffix::Wave, Heavy);
    const GSur& s = *f.surf;
    const bool alongU = s.ClosedU();
    ASSERT_TRUE(alongU || s.ClosedV()) << c.what;
    const BKnot<double>& k = alongU ? s.knotU : s.knotV;
    for (int q = k.degree + 1; q <= 3; ++q) {
      std::unique_ptr<GSur> up(alongU ? s.NewElevatedU(q) : s.NewElevatedV(q));
      EXPECT_EQ(up, nullptr) << c.what << " to " << q << ", off by "
                             << (up ? MaxGap(Sample(s, c.ku, c.kv), Sample(*up, c.ku, c.kv)) : 0);
    }
  }
}

}  // namespace

// Whatever its knots, a closed direction is not elevated: the raising runs
// on clamped lines only, and knots clamped at one end (or with a doubled
// end knot) still describe a closed direction.
TEST(SurfaceKnotEdit, ElevationRefusesAClosedDirectionWhateverItsKnots) {
  ExpectNoElevationOfUnevenClosedKnots<BezierSurface>();
  ExpectNoElevationOfUnevenClosedKnots<NurbsSurface>();
}
