// The depth range of the faces a commit builds, and the curve of a drawn
// chain by the line options.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/OptionEnums.h"
#include "options/ToolEnums.h"
#include "tools/CreateCommit.h"

namespace {

using V3 = Vec3<double>;
// NaN never equals itself, so an expected NaN can't go through the equality checks below; it marks
// rows that need isnan instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of inputs and the range they must give. A NaN in low stands for both ends, since the
// loop looks only at low to pick the kind of check.
struct RangeCase {
  const char* what;
  bool polygon;
  std::int32_t createMode;
  std::int32_t surBoolMode;
  double depth;
  bool withBox;
  double low, high;  // NaN: expected NaN
};

TEST(ComputeDepthRange, FollowsModeBooleanDepthAndBox) {
  // Box of the target: centre (0, 0, 1) local, half diagonal sqrt(24) / 2.
  Box3<double> box;
  box.SetFromTwoPoints({-1, -1, -1}, {1, 1, 3});
  // The box edges are 2, 2 and 4, so the squared diagonal is 4 + 4 + 16 = 24 and r is about 2.449.
  // The drawing origin lies on the box centre, so the centre offset is 0 and the sphere row
  // expects the symmetric range -r to r.
  const double r = std::sqrt(24.0) / 2;
  const CSys<double> drawing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1});
  // A depth spans from 0 to its value with the smaller end first: -2 gives -2 to 0, and 3 gives 0
  // to 3. Curve rows expect 0 to 0 even with a depth or a box at hand, and the box counts only
  // when the boolean is on and the depth is 0.
  const std::vector<RangeCase> cases = {
      {"curves on a NURBS target", false, 0, 1, 2, true, 0, 0},
      {"surface, boolean off, depth", false, 1, 0, -2, true, -2, 0},
      {"surface, boolean off, positive depth", false, 1, 0, 3, true, 0, 3},
      {"surface, boolean off, no depth", false, 1, 0, 0, true, 0, 0},
      {"surface, boolean off, NaN depth", false, 1, 0, kNaN, false, kNaN, kNaN},
      {"polygon, curve mode, boolean off", true, 0, 0, 3, true, 0, 0},
      {"polygon, boolean add, depth", true, 0, 1, -2, true, -2, 0},
      {"polygon, boolean sub, NaN depth", true, 0, 2, kNaN, true, kNaN, kNaN},
      {"polygon, boolean add, no depth, no box", true, 0, 1, 0, false, 0, 0},
      {"surface, boolean add, no depth, box", false, 1, 1, 0, true, -r, r},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CreateNToolOpt opt;
    opt.MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(c.createMode);
    opt.MemberValue<ec_SurBoolMode>(CreateNToolOpt::kSurBoolMode)->Set(c.surBoolMode);
    const DepthRange got = ComputeDepthRange(opt, drawing, CSys<double>(), c.polygon,
                                             c.withBox ? &box : nullptr, c.depth);
    if (std::isnan(c.low)) {
      EXPECT_TRUE(std::isnan(got.low));
      EXPECT_TRUE(std::isnan(got.high));
    } else {
      EXPECT_DOUBLE_EQ(got.low, c.low);
      EXPECT_DOUBLE_EQ(got.high, c.high);
    }
  }
}

TEST(ComputeDepthRange, TheSphereIsMeasuredInTheTargetFrameAsGiven) {
  CreateNToolOpt opt;
  // With a boolean on and depth 0, the range comes from the box, as in the last row of the table
  // above.
  opt.MemberValue<ec_SurBoolMode>(CreateNToolOpt::kSurBoolMode)->Set(1);
  // Target scaled by 2 at the origin; drawing plane at world z = 4.
  const CSys<double> target({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0});
  const CSys<double> drawing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 4});
  Box3<double> box;
  box.SetFromTwoPoints({-1, -1, 4}, {1, 1, 6});
  // n' = (0, 0, 2); v = (0, 0, 8); c = (0, 0, 5) - v = (0, 0, -3);
  // s = c · n' / |n'|² = -6 / 4; r = sqrt(12) / 2.
  const DepthRange got = ComputeDepthRange(opt, drawing, target, true, &box, 0);
  // The offset is divided by the squared length of the scaled normal, but the radius is not
  // rescaled: -1.5 ± 1.732 gives about -3.232 and 0.232.
  EXPECT_DOUBLE_EQ(got.low, -1.5 - std::sqrt(12.0) / 2);
  EXPECT_DOUBLE_EQ(got.high, -1.5 + std::sqrt(12.0) / 2);
}

struct ChainCase {
  const char* what;
  std::int32_t lineType;
  std::int32_t degree;
  bool closed;
  std::int32_t segments;    // -1: no curve
  std::int32_t firstCount;  // control points of segment 0
  std::int32_t firstDegree;
};

TEST(BuildChainCurve, TheLineTypeChoosesTheCurve) {
  // Four points make three spans when open and four when closed, which is where the segment counts
  // of the two polyline rows come from.
  const std::vector<V3> at = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 3, 0}};
  CurvePoints pts;
  for (const V3& v : at) pts.Add(v);
  const std::vector<ChainCase> cases = {
      {"polyline", 0, 3, false, 3, 2, 1},
      {"closed polyline", 0, 3, true, 4, 2, 1},
      {"cubic curve", 1, 3, false, 1, 4, 3},
      {"degree other than 3 gives 2", 1, 4, false, 1, 4, 2},
      {"spline", 2, 3, false, 1, -1, 3},
      {"unknown type", 3, 3, false, -1, 0, 0},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChainToolOpt line;
    // Stored as given: an out-of-range type must read as no curve.
    *line.MemberValue<ec_LineType>(ChainToolOpt::kLineType)->ValuePtr() = c.lineType;
    // The polyline rows pass degree 3 yet expect degree 1, so line type 0 must override this
    // value.
    line.MemberValue<IntCell>(ChainToolOpt::kDegree)->value = c.degree;
    // Declared before the curve, so it is destroyed after it and the pointer passed in stays valid
    // for the curve's whole life.
    Nurbs model;
    std::unique_ptr<NurbsCurve> curve(BuildChainCurve(line, &model, pts, nullptr, c.closed));
    if (c.segments < 0) {
      EXPECT_EQ(curve, nullptr);
      continue;
    }
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->segments.GetCount(), c.segments);
    const Seg3<double>& s = *curve->segments[0];
    // The spline row holds -1 here because its number of control points is left open; only its
    // degree and start are checked.
    if (c.firstCount >= 0) EXPECT_EQ(s.GetPointCount(), c.firstCount);
    BKnot<double> k;
    s.GetKnotVector(k);
    EXPECT_EQ(k.degree, c.firstDegree);
    // Whatever the line type, the curve has to start exactly on the first drawn point.
    EXPECT_EQ(s.GetPoint(0)->Pos(), at[0]);
  }
}

}  // namespace
