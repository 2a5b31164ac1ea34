// Faces closed from loose segments that share their end points exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "model/SegmentChainFaces.h"

namespace {

using Seg = Seg3<double>;

// Points 0-3: the unit square in z = 0; 4-7: the square (5, 0)-(6, 1);
// 8: a point off both.
std::unique_ptr<Nurbs> TwoSquares() {
  return curvefix::Model({{0, 0, 0},
                          {1, 0, 0},
                          {1, 1, 0},
                          {0, 1, 0},
                          {5, 0, 0},
                          {6, 0, 0},
                          {6, 1, 0},
                          {5, 1, 0},
                          {3, 3, 0}});
}

// Each face's island: consecutive segments share their joints and the
// last ends where the first starts; the model point numbers in loop order.
std::vector<std::int32_t> IslandPoints(const CurSurface& f) {
  std::vector<std::int32_t> out;
  const Container<Seg>& segs = f.loops[0]->segments;
  const std::int32_t n = segs.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Seg* s = segs[i];
    const Seg* next = segs[(i + 1) % n];
    EXPECT_TRUE(SamePointRef(s->GetPoint(s->GetPointCount() - 1), next->GetPoint(0)));
    out.push_back(s->GetPoint(0)->index);
  }
  return out;
}

TEST(NewFacesFromSegmentChains, ClosesUnorderedReversedSegmentsTowardTheDirection) {
  for (double dz : {1.0, -1.0}) {
    SCOPED_TRACE(dz);
    auto m = TwoSquares();
    Container<Seg> segs;
    // The first square out of order, two of its sides reversed.
    segs.Append(curvefix::Line(*m, 2, 3));
    segs.Append(curvefix::Line(*m, 1, 0));
    segs.Append(curvefix::Line(*m, 0, 3));
    segs.Append(curvefix::Line(*m, 1, 2));
    NewFacesFromSegmentChains(*m, segs, {0, 0, dz});
    EXPECT_EQ(segs.GetCount(), 0);
    ASSERT_EQ(m->elements.GetCount(), 1);
    auto* f = dynamic_cast<CurSurface*>(m->elements[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, 0);
    ASSERT_EQ(f->loops.GetCount(), 1);
    EXPECT_EQ(f->loops[0]->segments.GetCount(), 4);
    std::vector<std::int32_t> pts = IslandPoints(*f);
    std::vector<std::int32_t> sorted = pts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2, 3}));
    Vec3<double> n{0, 0, 0};
    ASSERT_TRUE(f->GetNormal(n));
    EXPECT_GT(n.z * dz, 0.0);
  }
}

TEST(NewFacesFromSegmentChains, OnlyClosedChainsOfMoreThanTwoBecomeFaces) {
  auto m = TwoSquares();
  m->elements.Append(new CurSurface(m.get()));  // an element already there
  Container<Seg> segs;
  // Second square, closed; an open path 0-1-2; two lines between 0 and 3
  // closing in two segments; a null slot.
  for (std::int32_t i = 0; i < 4; ++i) segs.Append(curvefix::Line(*m, 4 + i, 4 + (i + 1) % 4));
  segs.Append(nullptr);
  segs.Append(curvefix::Line(*m, 3, 8));
  segs.Append(curvefix::Line(*m, 8, 3));
  segs.Append(curvefix::Line(*m, 0, 1));
  segs.Append(curvefix::Line(*m, 2, 1));
  NewFacesFromSegmentChains(*m, segs, {0, 0, 1});
  EXPECT_EQ(segs.GetCount(), 0);
  ASSERT_EQ(m->elements.GetCount(), 2);
  auto* f = dynamic_cast<CurSurface*>(m->elements[1]);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->id, 1);
  std::vector<std::int32_t> pts = IslandPoints(*f);
  std::sort(pts.begin(), pts.end());
  EXPECT_EQ(pts, (std::vector<std::int32_t>{4, 5, 6, 7}));
}

TEST(NewFacesFromSegmentChains, PointsDifferingInUvRangeDoNotJoin) {
  auto m = TwoSquares();
  Container<Seg> segs;
  for (std::int32_t i = 0; i < 4; ++i) segs.Append(curvefix::Line(*m, i, (i + 1) % 4));
  // One joint's reference carries a UV range the other end lacks.
  PRef<double>* r = segs[1]->GetPointRef(0);
  r->uvFirst = 0;
  r->uvCount = 1;
  NewFacesFromSegmentChains(*m, segs, {0, 0, 1});
  EXPECT_EQ(m->elements.GetCount(), 0);
}

}  // namespace
