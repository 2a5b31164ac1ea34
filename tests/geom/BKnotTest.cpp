/*
 * Checks the knot vector: how it is built for a point count, moved to another range, queried, and
 * written to and read from a byte stream. A vector of degree p for n points holds n + p + 1 knots,
 * and its usable range runs from knot p to knot count - 1 - p. Made builds odd vectors knot by
 * knot and Knots copies one out, so that whole vectors can be compared. Equality is mostly exact,
 * so the order of the arithmetic inside the class counts too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "geom/BKnot.h"
#include "geom/GeomTestUtil.h"
#include "geom/KnotIso.h"

namespace {

std::vector<double> Knots(const BKnot<double>& k) {
  return {k.begin(), k.end()};
}

// Sets the degree last and checks nothing, so it can make vectors that Init would not, such as
// outer knots with uneven spacing.
BKnot<double> Made(int p, std::vector<double> v) {
  BKnot<double> k;
  for (double x : v) k.Add(x);
  k.degree = p;
  return k;
}

}  // namespace

TEST(BKnot, NewAndClear) {
  BKnot<double> k;
  EXPECT_EQ(k.degree, -1);
  EXPECT_EQ(k.GetCount(), 0);
  k.Init(3, false, 4);
  int capacity = k.GetCapacity();
  k.Clear();
  // Cleared is not the same as new: the degree becomes 0 instead of -1, while the storage stays
  // for reuse.
  EXPECT_EQ(k.degree, 0);
  EXPECT_EQ(k.GetCount(), 0);
  EXPECT_EQ(k.GetCapacity(), capacity);
}

TEST(BKnot, InitClamped) {
  BKnot<double> k;
  k.Init(3, false, 4);
  EXPECT_EQ(k.degree, 3);
  EXPECT_EQ(Knots(k), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(k.GetCapacity(), 8);
  k.Init(3, false, 6);
  // Six points of degree 3 leave 6 - 3 = 3 spans, so the inner knots step by 1/3.
  EXPECT_EQ(Knots(k), (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
  EXPECT_FALSE(k.IsPeriodic());
}

// Sizes an int cannot count give empty results (they are worked out in 64
// bits, without wrapping): the knots of a point count, the sample
// parameters of a sample count, the iso parameters of a sample count.
TEST(BKnot, CountsBeyondTheIntRangeGiveNothing) {
  for (bool periodic : {false, true}) {
    // The smallest of these, INT_MAX - 3, needs INT_MAX + 1 knots at degree 3, one more than an
    // int holds.
    for (int n : {INT_MAX, INT_MAX - 1, INT_MAX - 3}) {
      BKnot<double> k;
      // Filled first, so that a count of 0 shows the old knots were dropped and not merely that
      // nothing was added.
      k.Init(3, false, 4);
      k.Init(3, periodic, n);
      EXPECT_EQ(k.GetCount(), 0) << periodic << " " << n;
    }
  }
  BKnot<double> k;
  k.Init(3, false, 7);
  DynamicArray<double> params;
  // Seven points of degree 3 have 4 spans, and 4 times INT_MAX / 2 no longer fits an int. With 2
  // samples per span the count is 4 * 2 + 1 = 9.
  k.SpanParams(params, INT_MAX / 2, false);
  EXPECT_EQ(params.GetCount(), 0);
  k.SpanParams(params, 2, false);
  EXPECT_EQ(params.GetCount(), 9);
  KnotIso<double> iso;
  KnotIso<double>::Build(iso, k, INT_MAX / 2);
  EXPECT_EQ(iso.GetCount(), 0);
  KnotIso<double>::Build(iso, k, 2);
  // Here the samples lie between the knots: 5 distinct knots plus 4 * 2 inner values make 13.
  EXPECT_EQ(iso.GetCount(), 13);
}

TEST(BKnot, InitLowersTheDegreeForFewPoints) {
  struct Row {
    int p;
    bool periodic;
    int n, degree, count;
  };
  // A clamped vector gets at most degree n - 1, a periodic one at most n - 3. So 4 periodic points
  // asked for degree 3 get degree 1 and 4 + 1 + 1 = 6 knots.
  const Row rows[] = {{3, false, 2, 1, 4}, {3, true, 4, 1, 6}, {3, false, 1, 0, 2},
                      {3, true, 3, 0, 4},  {2, true, 5, 2, 8}, {3, true, 6, 3, 10}};
  for (const Row& r : rows) {
    BKnot<double> k;
    k.Init(r.p, r.periodic, r.n);
    EXPECT_EQ(k.degree, r.degree) << r.p << " " << r.periodic << " " << r.n;
    EXPECT_EQ(k.GetCount(), r.count);
    EXPECT_EQ(k.StartParam(), 0);
    EXPECT_EQ(k.EndParam(), 1);
  }
  BKnot<double> k;
  k.Init(3, false, 2);
  EXPECT_EQ(Knots(k), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Knots(LineKnots()), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(LineKnots().degree, 1);
}

TEST(BKnot, InitPeriodicRepeatsTheSpacing) {
  BKnot<double> k;
  k.Init(2, true, 5);
  ASSERT_EQ(k.GetCount(), 8);
  EXPECT_TRUE(k.IsPeriodic());
  // The inner knots are the scaled integers; the outer ones come from the
  // differences of the other end, in that order of operations.
  const double s = 1.0 / 3;
  // The range is knots 2 to 5. Each outer knot copies a distance from the opposite end: knot 0 is
  // 0 - (1 - 1/3) = -2/3, and knot 6 is 1 + 1/3.
  std::vector<double> expect(8);
  for (int i = 0; i < 8; ++i) expect[i] = (double(i - 2) - 0) * s + 0;
  expect[0] = 0 - (expect[5] - expect[3]);
  expect[1] = 0 - (expect[5] - expect[4]);
  expect[6] = 1 + (expect[3] - expect[2]);
  expect[7] = 1 + (expect[4] - expect[2]);
  EXPECT_EQ(Knots(k), expect);
  EXPECT_EQ(k[2], 0);
  EXPECT_EQ(k[5], 1);
  // The spacing is uniform just up to rounding, hence a tolerance here and exact equality above.
  for (int i = 1; i < 8; ++i) EXPECT_NEAR(k[i] - k[i - 1], s, 1e-15);
}

TEST(BKnot, SetRangeOnTheSameRangeChangesNothing) {
  // Outer knots that do not repeat the inner spacing stay as they are.
  BKnot<double> k = Made(2, {-0.7, -0.1, 0, 0.5, 1, 1.3, 2.9});
  const std::vector<double> before = Knots(k);
  k.SetRange(true, 0, 1);
  EXPECT_EQ(Knots(k), before);
  // A real change scales the inner knot from 0.5 to 1 and rebuilds the outer ones from the inner
  // spacing: knot 0 becomes -2, not the -1.4 that scaling -0.7 would give.
  k.SetRange(true, 0, 2);
  EXPECT_EQ(k[2], 0);
  EXPECT_EQ(k[4], 2);
  EXPECT_EQ(k[3], 1);
  // Outer knots repeat the spacing at the other end.
  EXPECT_EQ(k[0], 0 - (k[4] - k[2]));
  EXPECT_EQ(k[6], 2 + (k[4] - k[2]));
}

TEST(BKnot, SetBezier) {
  BKnot<double> k;
  k.SetBezier(2, 0.5, 2);
  EXPECT_EQ(k.degree, 2);
  EXPECT_EQ(Knots(k), (std::vector<double>{0.5, 0.5, 0.5, 2, 2, 2}));
  // Each end is repeated degree + 1 times, so 2 * 3 values fill the storage exactly.
  EXPECT_EQ(k.GetCapacity(), 6);
  // A second call replaces rather than writing past the storage.
  k.SetBezier(1, 0, 1);
  EXPECT_EQ(Knots(k), (std::vector<double>{0, 0, 1, 1}));
}

TEST(BKnot, Greville) {
  BKnot<double> k;
  k.Init(3, false, 6);
  EXPECT_EQ(k.Greville(0, false), 0);
  EXPECT_EQ(k.Greville(5, false), 1);
  // The value is the mean of the p knots after knot i, here (0 + 0 + 1/3) / 3 = 1/9.
  EXPECT_EQ(k.Greville(1, false), (k[2] + k[3] + k[4]) / 3);
  EXPECT_EQ(k.Greville(3, false), (k[4] + k[5] + k[6]) / 3);
  // Periodic point 0 is the first wrapped point.
  BKnot<double> q;
  q.Init(2, true, 5);
  // Point 0 is taken n - p = 3 places further on, which gives the mean of 2/3 and 1.
  EXPECT_EQ(q.Greville(0, true), (q[4] + q[5]) / 2);
  // Degree 0 (three periodic points) answers each point's own knot, never 0/0.
  BKnot<double> z;
  // Three periodic points force degree 0, where a mean over p knots would have nothing to add up.
  z.Init(3, true, 3);
  ASSERT_EQ(z.degree, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(z.Greville(i, true))) << i;
    EXPECT_TRUE(std::isfinite(z.Greville(i, false))) << i;
  }
  EXPECT_EQ(z.Greville(1, true), z[1]);
}

TEST(BKnot, MultiplicityAndFindKnot) {
  BKnot<double> k = Made(2, {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1});
  struct Row {
    double x;
    int first, count;
  };
  // A hit gives the index of the first equal knot and the length of the run. A miss gives -1 and
  // 0, also for values outside the range and for NaN, which equals nothing.
  const Row rows[] = {{0, 0, 3},    {0.25, 3, 1}, {0.5, 4, 2}, {1, 6, 3},
                      {0.3, -1, 0}, {-1, -1, 0},  {2, -1, 0},  {NAN, -1, 0}};
  for (const Row& r : rows) {
    KnotRun run = k.FindKnot(r.x);
    EXPECT_EQ(run.first, r.first) << r.x;
    EXPECT_EQ(run.count, r.count) << r.x;
    EXPECT_EQ(k.Multiplicity(r.x), r.count) << r.x;
  }
  EXPECT_EQ(BKnot<double>().Multiplicity(0), 0);
}

TEST(BKnot, BodyRoundTrip) {
  BKnot<double> k;
  k.Init(2, false, 4);
  // Chunks of 5 bytes cannot hold a whole double, so values are split across chunk borders both in
  // writing and in reading.
  MemBlock block(5);
  MemWriter writer(&block);
  ASSERT_TRUE(k.Write(writer));
  Bytes expect;
  // The body is the degree, the knot count and then the knots: 4 + 2 + 1 = 7 for four points of
  // degree 2.
  expect.I32(2).I32(7);
  for (double x : {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0}) expect.F64(x);
  EXPECT_EQ(BlockBytes(block), expect.data);
  BKnot<double> back;
  MemReader reader(&block);
  ASSERT_TRUE(back.Read(reader));
  EXPECT_EQ(back.degree, 2);
  EXPECT_EQ(Knots(back), Knots(k));
}

TEST(BKnot, ReadKeepsTheDegreeInRange) {
  struct Row {
    std::int32_t stored;
    bool ok;
    int degree;
  };
  // The rows fit a signed remainder by 4: 5 gives 1, -4 gives 0, while -5 gives -1 and is refused.
  // A stored -1 is the exception and reads as 3.
  const Row rows[] = {{0, true, 0},         {3, true, 3},
                      {-1, true, 3},        {4, true, 0},
                      {5, true, 1},         {-4, true, 0},
                      {-5, false, 7},       {-7, false, 7},
                      {INT32_MIN, true, 0}, {INT32_MIN + 1, false, 7},
                      {INT32_MAX, true, 3}};
  for (const Row& r : rows) {
    MemBlock block(3);
    FillBlock(block, Bytes().I32(r.stored).I32(1).F64(0.5).data);
    BKnot<double> k;
    // A value no row can yield, so a refused read is seen to leave the degree alone.
    k.degree = 7;
    MemReader reader(&block);
    EXPECT_EQ(k.Read(reader), r.ok) << r.stored;
    EXPECT_EQ(k.degree, r.degree) << r.stored;
  }
}

TEST(BKnot, ReadRefusesShortBodies) {
  const std::vector<std::vector<std::uint8_t>> bodies = {
      {},
      Bytes().I32(3).data,
      Bytes().I32(3).I32(2).F64(0).data,   // count larger than the bytes left
      Bytes().I32(3).I32(-1).data,         // negative count
      Bytes().I32(3).I32(0x7fffffff).data  // would be a huge allocation
  };
  for (const auto& body : bodies) {
    MemBlock block(4);
    FillBlock(block, body);
    BKnot<double> k;
    k.degree = 2;
    MemReader reader(&block);
    EXPECT_FALSE(k.Read(reader)) << body.size();
    EXPECT_EQ(k.degree, 2);
    // The count has to be held against the bytes left before storage is reserved; otherwise
    // 0x7fffffff knots would be asked for.
    EXPECT_LE(k.GetCapacity(), 1);
  }
}

#include "base/SMBuff.h"

// A per-thread buffer is reached in two ways: holding the master directly shows it as constructed,
// with degree -1, while Take hands it out cleared, with degree 0.
TEST(BKnot, ThreadKnotBuffer) {
  static thread_local ThreadLocal<SMBuff<BKnot<double>>> knots;
  {
    SSlave<SMBuff<BKnot<double>>> hold(*knots->GetMaster());
    EXPECT_EQ(hold.Get()->buffer.degree, -1);
  }
  int capacity = 0;
  {
    SSlave<SMBuff<BKnot<double>>> hold = knots->Take();
    BKnot<double>& k = hold.Get()->buffer;
    EXPECT_EQ(k.degree, 0);
    k.Init(3, false, 6);
    // Remembered past the scope, which gives the hold back. The next Take must find the knots gone
    // but the same capacity, so repeated use need not allocate again.
    capacity = k.GetCapacity();
  }
  SSlave<SMBuff<BKnot<double>>> hold = knots->Take();
  EXPECT_EQ(hold.Get()->buffer.GetCount(), 0);
  EXPECT_EQ(hold.Get()->buffer.degree, 0);
  EXPECT_EQ(hold.Get()->buffer.GetCapacity(), capacity);
}
