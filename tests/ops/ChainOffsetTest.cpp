#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "ops/OffsetSegmentChain.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

const CSys<double> kWorld;
// The plane x = 0 seen along +x: frame x is world y, frame y world z.
const CSys<double> kSide{V3{0, 1, 0}, V3{0, 0, 1}, V3{1, 0, 0}, V3{0, 0, 0}};

Container<Seg> Lines(const std::vector<V3>& pts, bool closed) {
  Container<Seg> chain;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    Seg* s = Seg::NewOfKind(0);
    s->InitLinePoints(pts[i], pts[(i + 1) % n]);
    s->UpdateBounds();
    chain.Append(s);
  }
  return chain;
}

V3 Point(const Seg& s, int i) {
  V3 p;
  s.GetControlPoint(p, i);
  return p;
}

// The curve's corners in order: every segment's start, and the last end
// when open.
std::vector<V3> Corners(const NurbsCurve& c) {
  std::vector<V3> out;
  for (const Seg* s : c.segments) out.push_back(Point(*s, 0));
  if (!c.closed && c.segments.GetCount() > 0) {
    const Seg& last = *c.segments[c.segments.GetCount() - 1];
    out.push_back(Point(last, last.GetPointCount() - 1));
  }
  return out;
}

void ExpectCorners(const NurbsCurve& c, const std::vector<V3>& want) {
  const std::vector<V3> got = Corners(c);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << i;
  }
}

// Positive distances lie on the left of the chain's direction in the
// frame plane, as a counter-clockwise loop offsets inwards.
TEST(ChainOffset, OneLineShiftsInTheFramePlane) {
  struct Case {
    const CSys<double>* frame;
    V3 a, b, shift;
  };
  const Case cases[] = {
      {&kWorld, {0, 0, 0}, {4, 0, 0}, {0, 1.5, 0}},
      {&kWorld, {0, 0, 2}, {0, 4, 2}, {-1.5, 0, 0}},
      {&kSide, {0, 0, 0}, {0, 4, 0}, {0, 0, 1.5}},
  };
  for (const Case& c : cases) {
    Nurbs m;
    NewPntCnt counter;
    const Container<Seg> chain = Lines({c.a, c.b}, false);
    std::unique_ptr<NurbsCurve> out(
        OffsetSegmentChain(&m, counter, chain, false, 1.5, *c.frame, 0, 1e-10));
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->closed);
    ASSERT_EQ(out->segments.GetCount(), 1);
    ExpectCorners(*out, {c.a + c.shift, c.b + c.shift});
    // Fresh numbers for the new points, one per end.
    EXPECT_EQ(counter.count, 2);
  }
}

TEST(ChainOffset, OpenChainStaysUncappedAndZeroReproduces) {
  // An L: (0,0) -> (4,0) -> (4,3), offset 1 to the left (inside the bend).
  const std::vector<V3> l{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
  Nurbs m;
  NewPntCnt counter;
  const Container<Seg> chain = Lines(l, false);
  std::unique_ptr<NurbsCurve> out(
      OffsetSegmentChain(&m, counter, chain, false, 1, kWorld, 0, 1e-10));
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(out->closed);
  ExpectCorners(*out, {{0, 1, 0}, {3, 1, 0}, {3, 3, 0}});

  std::unique_ptr<NurbsCurve> same(
      OffsetSegmentChain(&m, counter, chain, false, 0, kWorld, 0, 1e-10));
  ASSERT_NE(same, nullptr);
  ExpectCorners(*same, l);

  // A closed square at 0 is the square again, closed.
  const std::vector<V3> sq{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const Container<Seg> ring = Lines(sq, true);
  std::unique_ptr<NurbsCurve> back(
      OffsetSegmentChain(&m, counter, ring, true, 0, kWorld, 0, 1e-10));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->closed);
  ExpectCorners(*back, sq);
}

TEST(ChainOffset, PerSegmentZerosStayWithCornersJoined) {
  // A 4 x 3 rectangle, counter-clockwise: only the bottom edge moves in by
  // 1; the sides keep their lines and meet it at the new corners.
  const std::vector<V3> r{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
  Nurbs m;
  NewPntCnt counter;
  const Container<Seg> ring = Lines(r, true);
  DynamicArray<double> d;
  for (double v : {1.0, 0.0, 0.0, 0.0}) d.Add(v);
  std::unique_ptr<NurbsCurve> out(
      OffsetSegmentChainEach(&m, counter, ring, true, d, kWorld, 0, 1e-10));
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->closed);
  ExpectCorners(*out, {{0, 1, 0}, {4, 1, 0}, {4, 3, 0}, {0, 3, 0}});
  // Joined: every segment's end is the next one's start point number.
  for (std::int32_t i = 0; i < 4; ++i) {
    const Seg& a = *out->segments[i];
    const Seg& b = *out->segments[(i + 1) % 4];
    EXPECT_EQ(a.GetPoint(a.GetPointCount() - 1)->index, b.GetPoint(0)->index) << i;
  }
  // A short array leaves the missing segments in place: the same result.
  DynamicArray<double> shortList;
  shortList.Add(1.0);
  std::unique_ptr<NurbsCurve> again(
      OffsetSegmentChainEach(&m, counter, ring, true, shortList, kWorld, 0, 1e-10));
  ASSERT_NE(again, nullptr);
  ExpectCorners(*again, {{0, 1, 0}, {4, 1, 0}, {4, 3, 0}, {0, 3, 0}});
}

TEST(ChainOffset, EmptyChainGivesNull) {
  Nurbs m;
  NewPntCnt counter;
  const Container<Seg> none;
  EXPECT_EQ(OffsetSegmentChain(&m, counter, none, false, 1, kWorld, 0, 1e-10), nullptr);
  DynamicArray<double> d;
  EXPECT_EQ(OffsetSegmentChainEach(&m, counter, none, true, d, kWorld, 0, 1e-10), nullptr);
  EXPECT_EQ(counter.count, 0);
}

}  // namespace
