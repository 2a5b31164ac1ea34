// The constant-distance vertex fill of an offset segment and the crossings
// CutAndTrim hands out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "ops/ModelFixtures.h"
#include "ops/OSeg.h"
#include "ops/OffsetLoop.h"
#include "ops/OffsetLoopParam.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// The segment kinds differ in how the parameters arise. A Greville parameter is the mean of as
// many consecutive inner knots as the degree: for the knots 0 0 0 0.5 1 1 1 and degree 2 these are
// 0, (0 + 0.5) / 2 = 0.25, (0.5 + 1) / 2 = 0.75 and 1.
TEST(OffsetConstFill, OneRecordPerUniquePointAtItsGrevilleParameter) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  struct Case {
    const char* what;
    Seg* seg;
    std::vector<double> params;
  };
  const Case cases[] = {
      {"line", curvefix::Line(*m, 0, 3), {0, 1}},
      {"cubic", curvefix::Cubic(*m, 0, 1, 2, 3), {0, 1.0 / 3, 2.0 / 3, 1}},
      {"two-span quadratic",
       curvefix::Spline(*m, 2, {0, 1, 2, 3}, {0, 0, 0, 0.5, 1, 1, 1}),
       {0, 0.25, 0.75, 1}},
  };
  for (const Case& c : cases) {
    OSeg o;
    o.Init(c.seg, 0, CSys<double>(), 0);  // takes the segment
    ASSERT_NE(o.source.Get(), nullptr) << c.what;
    const std::int32_t n = OffsetLoopParam::InitConstVertices(o, 0.5);
    // Stops on a mismatch, since the loop below indexes both the expected parameters and the
    // records up to n.
    ASSERT_EQ(n, static_cast<std::int32_t>(c.params.size())) << c.what;
    ASSERT_EQ(o.vertices.GetCount(), n) << c.what;
    for (std::int32_t i = 0; i < n; ++i) {
      const OIso<double>& v = o.vertices[i];
      EXPECT_EQ(v.dist, 0.5) << c.what << " " << i;
      EXPECT_NEAR(v.param, c.params[static_cast<std::size_t>(i)], 1e-15) << c.what << " " << i;
      V3 p{0, 0, 0};
      o.source.Get()->PointAt(p, v.param);
      // The recorded point is the one on the source itself, not moved by the distance 0.5.
      EXPECT_NEAR(Length(v.point - p), 0, 1e-15) << c.what << " " << i;
      EXPECT_TRUE(v.valid) << c.what << " " << i;
    }
    // Filled again: replaced, not appended.
    EXPECT_EQ(OffsetLoopParam::InitConstVertices(o, -1), n) << c.what;
    EXPECT_EQ(o.vertices[0].dist, -1) << c.what;
  }
  // Without a source there is nothing to sample, so the fill must return 0 and leave no records.
  OSeg empty;
  EXPECT_EQ(OffsetLoopParam::InitConstVertices(empty, 1), 0);
  EXPECT_EQ(empty.vertices.GetCount(), 0);
}

TEST(OffsetConstFill, CutAndTrimHandsOutTheCrossingOfTwoOffsets) {
  // A right-angle corner turning left at the origin; its offsets 1 to the
  // left cross at (-1, 1).
  auto m = curvefix::Model({{-3, 0, 0}, {0, 0, 0}, {0, 3, 0}});
  const CSys<double> frame;
  OffsetLoop loop(frame, false);
  OSeg::Link current;
  for (Seg* s : {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2)}) {
    OSeg* o = new OSeg;
    ASSERT_TRUE(loop.Append(current, o));
    // The order matters: Init supplies the source, the fill samples it, and MakeOffsetCurve needs
    // both.
    o->Init(s, 0, frame, 0);
    OffsetLoopParam::InitConstVertices(*o, 1);
    ASSERT_TRUE(o->MakeOffsetCurve(false, 1e-10));
  }
  NewPntCnt counter;
  loop.JoinCorners(counter, 1, 1e-10);
  DynamicArray<V3> junctions;
  // A leftover entry that must be gone afterwards, which shows that the list is replaced and not
  // appended to.
  junctions.Add(V3{9, 9, 9});
  loop.CutAndTrim(counter, 1e-10, &junctions);
  ASSERT_EQ(junctions.GetCount(), 1);
  EXPECT_NEAR(Length(junctions[0] - V3{-1, 1, 0}), 0, 1e-12);
  // One new point for the one crossing.
  EXPECT_EQ(counter.count, 1);
}

}  // namespace
