// Banded and cyclic banded solves against the dense elimination, and the
// chord rule shared by curves and grids.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geom/BKnot.h"
#include "geom/BandSolve.h"
#include "geom/ChordLength.h"
#include "geom/DenseSolve.h"

namespace {

using V3 = Vec3<double>;

// The dense matrix of the rows (wrapped columns added on).
void Dense(DynamicGrid<double>& a, const BandRows& rows) {
  a.SetSize(rows.n, rows.n);
  // The grid must start at zero because the next loop adds each run onto it.
  for (int i = 0; i < rows.n; ++i)
    for (int j = 0; j < rows.n; ++j) a(i, j) = 0;
  // A run may pass the last column and continue at column 0: with n = 6, first = 5 and width 3 it
  // fills columns 5, 0 and 1.
  for (int i = 0; i < rows.n; ++i)
    for (int k = 0; k < rows.width; ++k) a(i, (rows.first[i] + k) % rows.n) += rows.Row(i)[k];
}

// Plain reference: the dense factorisation, then both substitutions.
DynamicArray<V3> DenseSolve(const BandRows& rows, const DynamicArray<V3>& b) {
  const int n = rows.n;
  DynamicGrid<double> a, l;
  Dense(a, rows);
  l.SetSize(n, n);
  // Starts as the identity and is handed to the factorisation, which records its row exchanges
  // here; the forward pass reads b through it.
  DynamicArray<std::int32_t> order;
  order.SetCount(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  DynamicArray<double> unused;
  SolveLinearSystem(a, l, &order, unused);
  DynamicArray<V3> x;
  x.SetCount(n);
  // Forward substitution with l. Its diagonal counts as 1, so nothing is divided in this pass.
  for (int i = 0; i < n; ++i) {
    V3 s = b[order[i]];
    for (int j = 0; j < i; ++j) s -= x[j] * l(i, j);
    x[i] = s;
  }
  // Back substitution with the upper triangle left in a, from the last row up, so each x[j] with j
  // > i is already final while x[i] still holds its forward value. A pivot of exactly zero gives a
  // value that is not finite, which the singular test relies on.
  for (int i = n - 1; i >= 0; --i) {
    V3 s = x[i];
    for (int j = i + 1; j < n; ++j) s -= x[j] * a(i, j);
    x[i] = s / a(i, i);
  }
  return x;
}

// The cubic collocation rows at random uneven parameters: open (clamped,
// averaged knots) or closed (the parameters as knots, wrapped columns).
BandRows Collocation(std::mt19937& rng, int m, bool closed) {
  std::uniform_real_distribution<double> step(0.05, 3.0);
  DynamicArray<double> t;
  // A closed curve has one parameter more than it has points: the last one, 1, is where the period
  // ends on the first point again. It gets no row of its own, since the rows below stop at m.
  t.SetCount(closed ? m + 1 : m);
  t[0] = 0;
  // Steps of at least 0.05 keep the parameters strictly increasing, so no two rows share a
  // parameter.
  for (int i = 1; i < t.GetCount(); ++i) t[i] = t[i - 1] + step(rng);
  // Copied before the scaling loop, which also changes the last element.
  const double total = t[t.GetCount() - 1];
  for (double& v : t) v /= total;
  t[t.GetCount() - 1] = 1;
  BKnot<double> k;
  k.InitForCount(t, m, 3, closed, false, false);
  const int p = k.degree;
  BandRows rows;
  rows.Prepare(m, p + 1);
  for (int i = 0; i < m; ++i) {
    const int s = k.FindSpan(t[i]);
    double n[4] = {0, 0, 0, 0};
    BKnot<double>::BasisFuns(n, s, k, t[i]);
    // The basis values of span s belong to points s - p to s. For a closed curve with m = 10 and p
    // = 3, span 12 gives first = 9, and the run covers columns 9, 0, 1 and 2.
    rows.first[i] = (s - p) % m;
    for (int q = 0; q <= p; ++q) rows.Row(i)[q] = n[q];
  }
  return rows;
}

// Rows of random values (signs mixed, so pivoting exchanges rows), each run
// starting near its diagonal; wrapped ones run past the last column.
BandRows RandomRows(std::mt19937& rng, int n, int width, bool wrapped) {
  std::uniform_real_distribution<double> value(-1, 1);
  BandRows rows;
  rows.Prepare(n, width);
  for (int i = 0; i < n; ++i) {
    // Unwrapped runs are shifted to stay inside the matrix: with n = 12 and width 4, row 0 starts
    // at 0 instead of -2 and row 11 at 8 instead of 9. A wrapped run starts on its diagonal.
    const int lead = wrapped ? i : std::min(std::max(i - width / 2, 0), n - width);
    rows.first[i] = lead;
    for (int k = 0; k < width; ++k) rows.Row(i)[k] = value(rng);
  }
  return rows;
}

DynamicArray<V3> RandomRhs(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> value(-10, 10);
  DynamicArray<V3> b;
  b.SetCount(n);
  // Braces evaluate left to right, so x, y and z are drawn in a fixed order and a seed repeats the
  // same system.
  for (V3& v : b) v = {value(rng), value(rng), value(rng)};
  return b;
}

TEST(BandSolve, EqualsTheDenseSolveOnSeededSystems) {
  struct Family {
    const char* name;
    unsigned seeds;
    int kind;  // 0 open collocation, 1 closed collocation, 2 random band, 3 random wrapped
    // Read only by the random kinds; collocation takes its width from the degree.
    int width;
  };
  const Family families[] = {
      {"open cubic collocation", 20, 0, 4},
      {"closed cubic collocation", 20, 1, 4},
      {"random band", 20, 2, 3},
      {"random wrapped band", 20, 3, 4},
  };
  for (const Family& f : families) {
    for (unsigned seed = 1; seed <= f.seeds; ++seed) {
      std::mt19937 rng(seed);
      // Sizes run from 4 to 50, so a run of width 4 always fits.
      const int m = 4 + static_cast<int>(rng() % 47);
      const BandRows rows = f.kind <= 1 ? Collocation(rng, m, f.kind == 1)
                                        : RandomRows(rng, m, f.width, f.kind == 3);
      const DynamicArray<V3> b = RandomRhs(rng, m);
      DynamicArray<V3> x;
      ASSERT_TRUE(SolveBandRows(rows, b, x)) << f.name << " seed " << seed;
      const DynamicArray<V3> ref = DenseSolve(rows, b);
      // The tolerance is relative to the longest solution vector, since the size of x varies from
      // system to system.
      double scale = 0;
      for (const V3& v : ref) scale = std::max(scale, Length(v));
      for (int i = 0; i < m; ++i)
        ASSERT_LE(Length(x[i] - ref[i]), 1e-9 * scale)
            << f.name << " seed " << seed << " m " << m << " row " << i;
    }
  }
}

TEST(BandSolve, SingularSystemsAnswerNotFiniteLikeTheDenseSolve) {
  for (bool wrapped : {false, true}) {
    std::mt19937 rng(7);
    BandRows rows = RandomRows(rng, 12, 4, wrapped);
    // Two equal rows: the same run at the same place.
    rows.first[6] = rows.first[5];
    for (int k = 0; k < 4; ++k) rows.Row(6)[k] = rows.Row(5)[k];
    const DynamicArray<V3> b = RandomRhs(rng, 12);
    DynamicArray<V3> x;
    // True only means that the rows were well formed. A singular matrix shows in x, which a caller
    // has to check for finite values.
    ASSERT_TRUE(SolveBandRows(rows, b, x));
    const DynamicArray<V3> ref = DenseSolve(rows, b);
    bool bandFinite = true, denseFinite = true;
    for (int i = 0; i < 12; ++i) {
      bandFinite = bandFinite && std::isfinite(x[i].x) && std::isfinite(x[i].y);
      denseFinite = denseFinite && std::isfinite(ref[i].x) && std::isfinite(ref[i].y);
    }
    EXPECT_FALSE(bandFinite) << wrapped;
    EXPECT_FALSE(denseFinite) << wrapped;
  }
}

TEST(BandSolve, MalformedRowsAreRefused) {
  std::mt19937 rng(3);
  BandRows rows = RandomRows(rng, 6, 3, false);
  DynamicArray<V3> x;
  EXPECT_FALSE(SolveBandRows(rows, RandomRhs(rng, 5), x));  // right-hand side too short
  // The columns are 0 to 5. A run may wrap past the end, but its start must itself be a column.
  rows.first[2] = 6;
  EXPECT_FALSE(SolveBandRows(rows, RandomRhs(rng, 6), x));  // run outside the columns
  rows.first[2] = -1;
  EXPECT_FALSE(SolveBandRows(rows, RandomRhs(rng, 6), x));
  BandRows wide;
  // Four entries over three columns would wrap onto the column the run started from.
  wide.Prepare(3, 4);
  EXPECT_FALSE(SolveBandRows(wide, RandomRhs(rng, 3), x));  // run wider than the system
}

TEST(ChordLength, HandValuesOpenAndClosed) {
  // The legs are 3 and 4 long and the closing leg is 5, so the total is 7 open and 12 closed.
  const V3 pts[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  auto at = [&](int i) -> const V3& { return pts[i]; };
  DynamicArray<double> t;
  ASSERT_TRUE(SequenceChordParams(t, 3, at, false));
  ASSERT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t[0], 0);
  EXPECT_DOUBLE_EQ(t[1], 3.0 / 7);
  EXPECT_EQ(t[2], 1);
  ASSERT_TRUE(SequenceChordParams(t, 3, at, true));
  // The closed sequence adds a parameter for the return to the first point, hence four values for
  // three points.
  ASSERT_EQ(t.GetCount(), 4);
  EXPECT_DOUBLE_EQ(t[1], 3.0 / 12);
  EXPECT_DOUBLE_EQ(t[2], 7.0 / 12);
  EXPECT_EQ(t[3], 1);
  EXPECT_FALSE(SequenceChordParams(t, 1, at, false));
  // Coincident points have a total length of zero, so there is nothing to divide by and the rule
  // refuses them.
  const V3 same[2] = {{1, 1, 1}, {1, 1, 1}};
  EXPECT_FALSE(SequenceChordParams(t, 2, [&](int i) -> const V3& { return same[i]; }, false));
}

}  // namespace
