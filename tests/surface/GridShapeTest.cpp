// Knot and degree edits of control grids keep the surface: one table of
// clamped and closed fixtures of degrees 1 to 3, edited along U and along V
// and sampled with the reference evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GridTestUtil.h"
#include "surface/GridElevate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridRefine.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::V3;
using gridtest::Values;
using Ref = PntPos<double>;

namespace {

// One surface to edit in one direction. The rows are stored as for an edit along U, and Build
// transposes them for V, so the tests can use the same indices and expected counts for both
// directions.
struct Fixture {
  std::string what;
  int p;
  bool closed;
  bool alongV;
  std::vector<std::vector<V3>> rows;  // the edited direction runs down the rows
  BKnot<double> knots;                // of the edited direction
  BKnot<double> other;
  std::vector<double> inserts;  // near the start, inside, near the end
};

// Makes 12 fixtures: clamped and closed, degrees 1 to 3, along U and along V. The other direction
// is a single quadratic span over three points throughout.
std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  const BKnot<double> other = Knots(2, {0, 0, 0, 1, 1, 1});
  for (bool closed : {false, true}) {
    for (int p = 1; p <= 3; ++p) {
      // A closed direction with p + 2 distinct points refuses removal, so p + 3 leaves room to
      // take the inserted knots out again.
      const int distinct = p + 3;
      std::vector<std::vector<V3>> rows;
      for (int i = 0; i < distinct; ++i) {
        rows.emplace_back();
        for (int j = 0; j < 3; ++j)
          rows.back().push_back({i + 0.3 * j, j + 0.1 * i * i, std::sin(i + 2.0 * j)});
      }
      BKnot<double> k;
      if (closed) {
        rows = gridtest::Wrapped(rows, p);
        k.Init(p, true, static_cast<int>(rows.size()));
      } else {
        // With p + 3 points there are two interior knots. The map x * x * 0.9 + 0.05 keeps their
        // order and takes 0..1 into 0.05..0.95, so they stay off the ends; 1/3 and 2/3, for
        // example, would become 0.15 and 0.45.
        k.Init(p, false, distinct);
        // Uneven interior knots.
        for (int i = p + 1; i < k.GetCount() - p - 1; ++i) k[i] = k[i] * k[i] * 0.9 + 0.05;
      }
      for (bool alongV : {false, true}) {
        Fixture f{(closed ? "closed p" : "clamped p") + std::to_string(p) + (alongV ? " V" : " U"),
                  p,
                  closed,
                  alongV,
                  rows,
                  k,
                  other,
                  {0.03, 0.41, 0.97}};
        out.push_back(f);
      }
    }
  }
  return out;
}

template <class E>
void Build(ObjectGrid<E>& g, const Fixture& f) {
  const auto rows = f.alongV ? gridtest::Transposed(f.rows) : f.rows;
  // The choice has to be made at compile time, since each builder accepts only its own entry type
  // and the other call would not compile.
  if constexpr (std::is_same_v<E, Ref>)
    gridtest::RefGrid(g, rows);
  else
    gridtest::Grid(g, rows);
}

// The knots of the edited direction are passed in because they change with the edit, while those
// of the other direction come from the fixture. Samples before and after thus pair up point by
// point.
template <class E>
std::vector<V3> SampleOf(const ObjectGrid<E>& g, const Fixture& f, const BKnot<double>& k) {
  return f.alongV ? gridtest::Sample(g, f.other, k) : gridtest::Sample(g, k, f.other);
}

template <class E>
int PointsOf(const ObjectGrid<E>& g, const Fixture& f) {
  return f.alongV ? g.GetColumnCount() : g.GetRowCount();
}

// Here i runs along the edited direction and line across it, whichever of the two is stored as
// rows.
template <class E>
V3 PointAt(const ObjectGrid<E>& g, const Fixture& f, int i, int line) {
  return gridtest::PosOf(f.alongV ? g(line, i) : g(i, line));
}

}  // namespace

TEST(GridShape, InsertionKeepsTheShapeAndRemovalRestores) {
  for (const Fixture& f : Fixtures()) {
    ObjectGrid<Ref> g;
    Build(g, f);
    BKnot<double> k = f.knots;
    // The samples and the tolerance are taken now because the insertions below change the grid and
    // the knots in place.
    const auto before = SampleOf(g, f, k);
    const double tol = gridtest::ShapeTol(g);
    for (double u : f.inserts) {
      if (f.alongV)
        InsertKnotV(g, k, f.closed, u, 3);
      else
        InsertKnotU(g, k, f.closed, u, 3);
    }
    ASSERT_EQ(PointsOf(g, f), static_cast<int>(f.rows.size()) + 3) << f.what;
    EXPECT_LE(gridtest::MaxGap(before, SampleOf(g, f, k)), tol) << f.what;
    if (f.closed) {
      // The first p points must equal the last p exactly, not just within the tolerance, for the
      // direction to stay closed.
      const int n = PointsOf(g, f);
      for (int i = 0; i < f.p; ++i)
        for (int l = 0; l < 3; ++l) EXPECT_EQ(PointAt(g, f, i, l), PointAt(g, f, n - f.p + i, l));
    }
    // The knots come out in the reverse order of their insertion, so each removal undoes the
    // latest remaining step. The index is looked up each time, as it shifts when the vector
    // changes.
    for (int j = static_cast<int>(f.inserts.size()) - 1; j >= 0; --j) {
      const KnotRun run = k.FindKnot(f.inserts[j]);
      ASSERT_GT(run.count, 0) << f.what;
      EXPECT_EQ(RemoveGridKnot(g, k, f.alongV ? 1 : 0, run.first), 1) << f.what << " " << j;
    }
    // The counts must agree before the loop below uses one index for both vectors.
    ASSERT_EQ(k.GetCount(), f.knots.GetCount()) << f.what;
    for (int i = 0; i < k.GetCount(); ++i) EXPECT_NEAR(k[i], f.knots[i], 1e-15) << f.what << i;
    ObjectGrid<Ref> g0;
    Build(g0, f);
    EXPECT_LE(gridtest::MaxGap(gridtest::Sample(g, Knots(0, {0, 1}), Knots(0, {0, 1}), 1),
                               gridtest::Sample(g0, Knots(0, {0, 1}), Knots(0, {0, 1}), 1)),
              tol);
    // This is stricter than comparing the surface: the control points themselves must return to
    // where they were.
    for (int i = 0; i < PointsOf(g, f); ++i)
      for (int l = 0; l < 3; ++l)
        EXPECT_LE(Length(PointAt(g, f, i, l) - PointAt(g0, f, i, l)), tol) << f.what << i;
  }
}

TEST(GridShape, RefinementAndElevationKeepTheShape) {
  for (const Fixture& f : Fixtures()) {
    // Refinement and elevation write to separate outputs, so g still holds the unedited fixture
    // when the elevation loop reads it.
    ObjectGrid<V3> g, out;
    Build(g, f);
    const auto before = SampleOf(g, f, f.knots);
    const double tol = gridtest::ShapeTol(g);
    DynamicArray<double> list;
    gridtest::Fill(list, {0.2, 0.2, 0.55, 0.8});
    BKnot<double> ok;
    if (f.alongV)
      ASSERT_TRUE(RefineGridV(out, ok, g, f.knots, list)) << f.what;
    else
      ASSERT_TRUE(RefineGridU(out, ok, g, f.knots, list)) << f.what;
    EXPECT_EQ(ok.GetCount(), f.knots.GetCount() + 4) << f.what;
    // The value 0.2 is listed twice, so its run grows by 2. The check is relative to the fixture
    // and holds whether or not it already has a knot there.
    EXPECT_EQ(ok.Multiplicity(0.2), f.knots.Multiplicity(0.2) + 2) << f.what;
    EXPECT_LE(gridtest::MaxGap(before, SampleOf(out, f, ok)), tol) << f.what;
    if (f.closed || f.p == 3) continue;
    // Elevation of the clamped fixtures, to each higher degree.
    for (int q = f.p + 1; q <= 3; ++q) {
      ObjectGrid<V3> e;
      BKnot<double> ek;
      if (f.alongV)
        ASSERT_TRUE(ElevateGridV(e, ek, g, f.knots, q)) << f.what;
      else
        ASSERT_TRUE(ElevateGridU(e, ek, g, f.knots, q)) << f.what;
      EXPECT_EQ(ek.degree, q);
      EXPECT_LE(gridtest::MaxGap(before, SampleOf(e, f, ek)), tol) << f.what << " to " << q;
    }
  }
}

TEST(GridShape, MatchKnotsTakesTheTargetsKnots) {
  for (const Fixture& f : Fixtures()) {
    if (f.closed) continue;
    ObjectGrid<Ref> g, refined;
    Build(g, f);
    const auto before = SampleOf(g, f, f.knots);
    DynamicArray<double> list;
    gridtest::Fill(list, {0.2, 0.2, 0.55});
    BKnot<double> target;
    // Refining a copy is just a way to get a target with the same ends and degree and some extra
    // knots; the refined grid itself is not compared.
    ASSERT_TRUE(f.alongV ? RefineGridV(refined, target, g, f.knots, list)
                         : RefineGridU(refined, target, g, f.knots, list));
    BKnot<double> k = f.knots;
    ASSERT_TRUE(f.alongV ? MatchKnotsV(g, k, target) : MatchKnotsU(g, k, target)) << f.what;
    EXPECT_EQ(Values(k), Values(target)) << f.what;
    EXPECT_EQ(k.degree, target.degree);
    EXPECT_LE(gridtest::MaxGap(before, SampleOf(g, f, k)), gridtest::ShapeTol(g)) << f.what;
  }
}

TEST(MatchKnots, SnapsRaisesAndInserts) {
  const std::vector<std::vector<V3>> rows = {{{0, 0, 0}}, {{1, 2, 0}}, {{3, 2, 1}}, {{4, 0, 2}}};
  const BKnot<double> kv = Knots(0, {0, 1});
  ObjectGrid<Ref> g;
  gridtest::RefGrid(g, rows);
  // Within the slack: only the snap, the grid as it was.
  BKnot<double> k = Knots(2, {0, 0, 0, 0.5 + 1e-12, 1, 1, 1});
  const BKnot<double> t = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  ASSERT_TRUE(MatchKnotsU(g, k, t));
  EXPECT_EQ(Values(k), Values(t));
  EXPECT_EQ(Entries(g), rows);
  EXPECT_EQ(g(1, 0).index, 100);

  // Held once, wanted twice: once more.
  const auto before = gridtest::Sample(g, t, kv);
  ASSERT_TRUE(MatchKnotsU(g, k, Knots(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1})));
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
  EXPECT_EQ(g.GetRowCount(), 5);
  EXPECT_LE(gridtest::MaxGap(before, gridtest::Sample(g, k, kv)), gridtest::ShapeTol(g));

  // A higher degree: raised first, with the list taken before the raise
  // (0.25 and 0.5 once), so 0.5, doubled by the raise, ends three times.
  gridtest::RefGrid(g, rows);
  k = t;
  // The raise turns 4 points into 6 with 0.5 twice, and the two listed knots bring that to 8
  // points and 12 knots (12 - 3 - 1 = 8).
  ASSERT_TRUE(MatchKnotsU(g, k, Knots(3, {0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1})));
  EXPECT_EQ(k.degree, 3);
  EXPECT_EQ(Values(k), (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(g.GetRowCount(), 8);
  EXPECT_LE(gridtest::MaxGap(before, gridtest::Sample(g, k, kv)), gridtest::ShapeTol(g));
}

TEST(MatchKnots, LeavesEverythingForTargetsItCannotTake) {
  const std::vector<std::vector<V3>> rows = {{{0, 0, 0}}, {{1, 2, 0}}, {{3, 2, 1}}, {{4, 0, 2}}};
  const BKnot<double> k0 = Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  BKnot<double> closed;
  closed.Init(2, true, 4);
  struct Case {
    const char* what;
    BKnot<double> knots, target;
  };
  // A target is refused for degree 4, for a start or end that differs from the grid's, or when
  // either side is closed.
  const std::vector<Case> cases = {
      {"degree 4", k0, Knots(4, {0, 0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1, 1})},
      {"other end", k0, Knots(2, {0, 0, 0, 0.25, 2, 2, 2})},
      {"other start", k0, Knots(2, {-1, -1, -1, 0.25, 1, 1, 1})},
      {"closed target", k0, closed},
      {"closed grid", closed, Knots(2, {0, 0, 0, 0.25, 0.5, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh grid, so a change made by one could not hide in the next. Knots,
    // degree and points are all checked, since a refusal halfway through could leave them out of
    // step.
    ObjectGrid<Ref> g;
    gridtest::RefGrid(g, rows);
    BKnot<double> k = c.knots;
    EXPECT_FALSE(MatchKnotsU(g, k, c.target)) << c.what;
    EXPECT_EQ(Values(k), Values(c.knots)) << c.what;
    EXPECT_EQ(k.degree, c.knots.degree) << c.what;
    EXPECT_EQ(Entries(g), rows) << c.what;
  }
}
