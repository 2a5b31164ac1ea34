// The points table: whole-table copy and the stream form of points and UV
// entries, read with its range checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/MemBlock.h"
#include "geom/Points.h"

namespace {

// Each integer becomes four bytes in the host's own order, because memcpy copies its memory as it
// is.
std::vector<std::uint8_t> Le(std::initializer_list<std::int32_t> ints) {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : ints) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}
void F64(std::vector<std::uint8_t>& out, double v) {
  std::uint8_t b[8];
  std::memcpy(b, &v, 8);
  out.insert(out.end(), b, b + 8);
}

// Passes raw bytes through a memory block so that tests can feed Read hand-made streams. The
// result is Read's own, and t keeps whatever was read before a failure.
bool ReadInto(Points<double>& t, const std::vector<std::uint8_t>& bytes) {
  MemBlock block(16);
  MemWriter w(&block);
  // An empty vector may return a null data pointer, so nothing is written then.
  if (!bytes.empty()) w.Write(bytes.data(), bytes.size());
  MemReader r(&block);
  return t.Read(r, 2027);
}

// The target starts with more points and incidence entries than the source and with no UV entries,
// so both leftovers and skipped arrays would show in the counts.
TEST(PointsTable, CopyFromReplacesAllThreeArrays) {
  Points<double> source, target;
  source.points.Add(Pnt<double>::New(1, 2, 3));
  source.uvs.Add(PntUv<double>{1, 0.5, 0.25});
  source.topo.Add(PntTopo{0, 0, 1, 1, 0});
  target.points.Add(Pnt<double>::New(7, 7, 7));
  target.points.Add(Pnt<double>::New(8, 8, 8));
  target.topo.Add(PntTopo{});
  target.topo.Add(PntTopo{});
  target.CopyFrom(source);
  ASSERT_EQ(target.points.GetCount(), 1);
  EXPECT_EQ(target.points[0].x, 1);
  ASSERT_EQ(target.uvs.GetCount(), 1);
  EXPECT_EQ(target.uvs[0].map, 1);
  ASSERT_EQ(target.topo.GetCount(), 1);
  EXPECT_EQ(target.topo[0].edgI, 1);
}

// State, origin and incidence get unusual values here because the stream does not carry them:
// reading must come back with the values of a new point, not these.
TEST(PointsTable, WritesPointsThenUvEntriesAndReadsThemAsNewPoints) {
  Points<double> t;
  Pnt<double> p = Pnt<double>::New(1, 2, 3);
  p.state = -1;
  p.origin = 4;
  p.firstTopo = 2;
  p.topoCount = 3;
  p.firstUv = 0;
  p.uvCount = 1;
  t.points.Add(p);
  t.uvs.Add(PntUv<double>{2, 0.25, 0.75});
  MemBlock block(16);
  MemWriter w(&block);
  ASSERT_TRUE(t.Write(w));
  // The layout is the point count, then three coordinates, first UV and UV count for each point,
  // then the UV count and its entries. One point and one entry take 4 + 24 + 8 + 4 + 20 = 60
  // bytes.
  std::vector<std::uint8_t> expected = Le({1});
  F64(expected, 1);
  F64(expected, 2);
  F64(expected, 3);
  // The first two integers close the point with its UV range; the third is the length of the UV
  // array.
  for (std::uint8_t b : Le({0, 1, 1})) expected.push_back(b);
  F64(expected, 0.25);
  F64(expected, 0.75);
  // In the stream the map index follows u and v, although it comes first in the struct.
  for (std::uint8_t b : Le({2})) expected.push_back(b);
  std::vector<std::uint8_t> got(block.GetSize());
  MemReader r(&block);
  ASSERT_TRUE(r.Read(got.data(), got.size()));
  EXPECT_EQ(got, expected);

  Points<double> back;
  ASSERT_TRUE(ReadInto(back, got));
  ASSERT_EQ(back.GetCount(), 1);
  const Pnt<double>& q = back.points[0];
  EXPECT_EQ(q.z, 3);
  EXPECT_EQ(q.state, 2);
  EXPECT_EQ(q.origin, -1);
  EXPECT_EQ(q.firstTopo, -1);
  EXPECT_EQ(q.topoCount, 0);
  EXPECT_EQ(q.firstUv, 0);
  EXPECT_EQ(q.uvCount, 1);
  ASSERT_EQ(back.uvs.GetCount(), 1);
  EXPECT_EQ(back.uvs[0].map, 2);
  EXPECT_EQ(back.uvs[0].v, 0.75);
}

// A coordinate that is not finite is refused; the points before it stay.
TEST(PointsTable, ReadRefusesCoordinatesThatAreNotFinite) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  // Each row spoils a different place or kind of value, including a NaN with its sign set, so a
  // check of one coordinate or of infinities alone would not pass.
  const struct { double x, y, z; } bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {-nan, 2, 3}};
  for (const auto& p : bad) {
    std::vector<std::uint8_t> bytes = Le({2});
    for (double c : {1.0, 2.0, 3.0}) F64(bytes, c);
    const std::vector<std::uint8_t> range = Le({-1, 0});
    bytes.insert(bytes.end(), range.begin(), range.end());
    for (double c : {p.x, p.y, p.z}) F64(bytes, c);
    bytes.insert(bytes.end(), range.begin(), range.end());
    // The zero UV count completes the stream, which leaves the bad coordinate as the only reason
    // for Read to fail.
    const std::vector<std::uint8_t> none = Le({0});
    bytes.insert(bytes.end(), none.begin(), none.end());
    Points<double> t;
    EXPECT_FALSE(ReadInto(t, bytes)) << p.x << " " << p.y << " " << p.z;
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.points[0].x, 1.0);
    EXPECT_EQ(t.points[0].z, 3.0);
  }
}

// A run with entries needs first >= 0 and its end within size: 0 + 2 fits in 2, but 1 + 2 does
// not. With first at INT32_MAX the sum does not fit in 32 bits; wrapped to a negative number it
// would seem to lie within size, so the rule must hold without relying on that sum.
TEST(PointsTable, RangeRuleTakesEmptyRunsAnywhereAndRefusesOverflow) {
  struct Row {
    std::int32_t first, count, size;
    bool fits;
  } rows[] = {{-1, 0, 0, true},         {5, 0, 2, true},
              {0, 2, 2, true},          {1, 2, 2, false},
              {-1, 1, 2, false},        {0, -1, 2, false},
              {INT32_MAX, 2, 2, false}, {INT32_MAX, 1, INT32_MAX, false}};
  for (const Row& r : rows) EXPECT_EQ(UvRangeFits(r.first, r.count, r.size), r.fits) << r.first;
}

}  // namespace
