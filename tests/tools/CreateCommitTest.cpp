// The depth range of the faces a commit builds, and the curve of a drawn
// chain by the line options.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "options/CacheParams.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/OptionEnums.h"
#include "options/ToolEnums.h"
#include "tools/CreateCommit.h"

namespace {

using V3 = Vec3<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
  const double r = std::sqrt(24.0) / 2;
  const CSys<double> drawing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1});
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
  opt.MemberValue<ec_SurBoolMode>(CreateNToolOpt::kSurBoolMode)->Set(1);
  // Target scaled by 2 at the origin; drawing plane at world z = 4.
  const CSys<double> target({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0});
  const CSys<double> drawing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 4});
  Box3<double> box;
  box.SetFromTwoPoints({-1, -1, 4}, {1, 1, 6});
  // n' = (0, 0, 2); v = (0, 0, 8); c = (0, 0, 5) - v = (0, 0, -3);
  // s = c · n' / |n'|² = -6 / 4; r = sqrt(12) / 2.
  const DepthRange got = ComputeDepthRange(opt, drawing, target, true, &box, 0);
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
    line.MemberValue<IntCell>(ChainToolOpt::kDegree)->value = c.degree;
    Nurbs model;
    std::unique_ptr<NurbsCurve> curve(BuildChainCurve(line, &model, pts, nullptr, c.closed));
    if (c.segments < 0) {
      EXPECT_EQ(curve, nullptr);
      continue;
    }
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->segments.GetCount(), c.segments);
    const Seg3<double>& s = *curve->segments[0];
    if (c.firstCount >= 0) {
      EXPECT_EQ(s.GetPointCount(), c.firstCount);
    }
    BKnot<double> k;
    s.GetKnotVector(k);
    EXPECT_EQ(k.degree, c.firstDegree);
    EXPECT_EQ(s.GetPoint(0)->Pos(), at[0]);
  }
}

}  // namespace

namespace {

// A chain of three segments along the world plane y = 0.
CurvePoints ThreeSegments() {
  CurvePoints pts;
  for (const V3& v : std::vector<V3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {4, 0, 2}}) pts.Add(v);
  return pts;
}

using Key = std::array<std::int32_t, 4>;

std::vector<Key> Entries(const CacheParam& p) {
  std::vector<Key> out;
  for (const IdEtp& k : p.entries) out.push_back({k.elemI, k.loopI, k.edgI, k.value});
  return out;
}

std::string KeyOf(const CacheParam& p, std::int32_t i) {
  return p.values[i] != nullptr ? p.values[i]->key.GetText() : "";
}

struct TagCase {
  const char* what;
  std::int32_t mode;
  std::int32_t attr;
  const char* key;
};

TEST(TagChainCurve, SingleValuedModesKeyEveryEdgeOfTheCurve) {
  ChainToolOpt line;
  const CurvePoints pts = ThreeSegments();
  ec_LRC side;
  side.Set(1);
  const double width = 0.25;
  for (const TagCase& c : std::vector<TagCase>{{"patch", 2, 100, "patch"},
                                               {"profile", 3, 101, "prof"},
                                               {"wall", 4, 1000, nullptr},
                                               {"floor", 5, 1002, "floor"},
                                               {"roof", 6, 1001, nullptr},
                                               {"window lines", 8, 1100, nullptr},
                                               {"window frame", 9, 1101, "win"}}) {
    SCOPED_TRACE(c.what);
    ChainTagValues in;
    in.createMode = c.mode;
    in.side = &side;
    in.width = &width;
    in.roofSlope = 0.5;
    Nurbs model;
    NewPntCnt counter;
    std::unique_ptr<CacheParam> p(TagChainCurve(line, in, model, counter, pts, nullptr));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(model.elements.GetCount(), 1);
    EXPECT_EQ(model.elements[0]->attr, c.attr);
    EXPECT_EQ(model.points.GetCount(), 4);
    ASSERT_EQ(p->values.GetCount(), 1);
    if (c.key != nullptr) {
      EXPECT_EQ(KeyOf(*p, 0), c.key);
    }
    EXPECT_EQ(Entries(*p), (std::vector<Key>{{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}}));
  }
}

TEST(TagChainCurve, ValuesComeFromTheirSources) {
  ChainToolOpt line;
  const CurvePoints pts = ThreeSegments();
  ChainTagValues in;
  Nurbs model;
  NewPntCnt counter;
  in.createMode = 8;
  in.windowLow = 0.5;
  in.windowHeight = 1.8;
  std::unique_ptr<CacheParam> lines(TagChainCurve(line, in, model, counter, pts, nullptr));
  ASSERT_NE(lines, nullptr);
  const auto* w = static_cast<const WinLineParamVal*>(lines->values[0]);
  EXPECT_EQ(w->low, 0.5);
  EXPECT_EQ(w->height, 1.8);  // a distance, not an int
  in.createMode = 6;
  in.roofSlope = 0.75;
  std::unique_ptr<CacheParam> roof(TagChainCurve(line, in, model, counter, pts, nullptr));
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(static_cast<const RoofParamVal*>(roof->values[0])->slope, 0.75);
}

TEST(TagChainCurve, UnlinkedThicknessAddsNothing) {
  ChainToolOpt line;
  const CurvePoints pts = ThreeSegments();
  ec_LRC side;
  const double width = 1;
  const std::int32_t orientation = 0;
  struct Row {
    const char* what;
    std::int32_t mode;
    bool side, width, orientation;
  };
  for (const Row& r : {Row{"wall without width", 4, true, false, true},
                       Row{"wall without side", 4, false, true, true},
                       Row{"stairs without orientation", 7, true, true, false}}) {
    SCOPED_TRACE(r.what);
    ChainTagValues in;
    in.createMode = r.mode;
    in.side = r.side ? &side : nullptr;
    in.width = r.width ? &width : nullptr;
    in.orientation = r.orientation ? &orientation : nullptr;
    Nurbs model;
    NewPntCnt counter;
    EXPECT_EQ(TagChainCurve(line, in, model, counter, pts, nullptr), nullptr);
    EXPECT_EQ(model.elements.GetCount(), 0);
    EXPECT_EQ(model.points.GetCount(), 0);
  }
}

TEST(TagChainCurve, StairsKeyTheCapsOrEveryRailSegment) {
  ChainToolOpt line;
  CurvePoints pts;
  pts.Add({0, 0, 0});
  pts.Add({4, 0, 0});
  ec_LRC side;
  side.Set(2);
  const double width = 1;
  for (std::int32_t orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    ChainTagValues in;
    in.createMode = 7;
    in.side = &side;
    in.width = &width;
    in.orientation = &orientation;
    Nurbs model;
    NewPntCnt counter;
    std::unique_ptr<CacheParam> p(TagChainCurve(line, in, model, counter, pts, nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(model.elements.GetCount(), 4);  // two rails and both caps, no chain
    ASSERT_EQ(p->values.GetCount(), 2);
    EXPECT_EQ(KeyOf(*p, 0), "stairs0");
    EXPECT_EQ(KeyOf(*p, 1), "stairs1");
    if (orientation == 0) {
      EXPECT_EQ(Entries(*p), (std::vector<Key>{{2, 0, 0, 0}, {3, 0, 0, 1}}));
    } else {
      EXPECT_EQ(Entries(*p), (std::vector<Key>{{0, 0, 0, 1}, {1, 0, 0, 0}}));
    }
  }
}

TEST(TagChainCurve, PlainCurvesLandWhereDrawnInScaledAndShearedTargets) {
  ChainToolOpt line;
  const CurvePoints pts = ThreeSegments();
  const CSys<double> scaled({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0});
  const CSys<double> sheared({1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0});
  for (const CSys<double>* target : {&scaled, &sheared}) {
    ChainTagValues in;
    in.target = target;
    Nurbs model;
    NewPntCnt counter;
    EXPECT_EQ(TagChainCurve(line, in, model, counter, pts, nullptr), nullptr);
    ASSERT_EQ(model.points.GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
      const Pnt<double>& p = model.points.points[i];
      const V3 world = target->ToGlobal({p.x, p.y, p.z});
      EXPECT_NEAR(Length(world - pts[i]), 0, 1e-12);
    }
  }
  // Scaled by 2 from (1, 0, 0): the end (4, 0, 2) lies at local (1.5, 0, 1).
  ChainTagValues in;
  in.target = &scaled;
  Nurbs model;
  NewPntCnt counter;
  TagChainCurve(line, in, model, counter, pts, nullptr);
  EXPECT_EQ(model.points.points[3].x, 1.5);
  EXPECT_EQ(model.points.points[3].z, 1);
}

TEST(TagChainCurve, AZeroAxisTargetGetsNothing) {
  ChainToolOpt line;
  const CurvePoints pts = ThreeSegments();
  const CSys<double> flat({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});
  for (std::int32_t mode : {0, 2}) {
    ChainTagValues in;
    in.createMode = mode;
    in.target = &flat;
    Nurbs model;
    NewPntCnt counter;
    EXPECT_EQ(TagChainCurve(line, in, model, counter, pts, nullptr), nullptr);
    EXPECT_EQ(model.elements.GetCount(), 0);
    EXPECT_EQ(model.points.GetCount(), 0);
  }
}

}  // namespace
