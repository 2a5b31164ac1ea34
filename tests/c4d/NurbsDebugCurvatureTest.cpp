// The comb displays through DrawNurbsDebug: bar counts, lengths and
// directions on a straight spline, a rational arc and a small surface,
// against values worked out from the geometry, and the stored values that
// must draw nothing (or bars of no length) instead of NaN or a read past a
// table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "c4d/NurbsDebug.h"
#include "c4d/NurbsDebugCurvature.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/NSeg3.h"
#include "ops/ModelFixtures.h"
#include "options/DebugNurbsOpt.h"
#include "support/NurbsDebugRig.h"
#include "surface/GSur.h"

namespace {

using curvefix::V3;
using debugrig::Rig;

struct Bar {
  V3 from;
  V3 to;
  V3 Vec() const { return to - from; }
};

// A rig that draws the combs alone and reads their bars.
struct CombRig : Rig {
  // Switches the segment labels off, so that the combs are the only display left to record calls.
  explicit CombRig(std::unique_ptr<Nurbs> m) : Rig(std::move(m)) {
    SetDebug(DebugNurbsOpt::kSegFlagId, 0);
    SetDebug(DebugNurbsOpt::kShowCurvAnglDer, 1);
  }
  // Clears the viewport first, so one rig can be drawn again after each option change without
  // counting old bars. The closing check compares the number of all recorded calls with the number
  // of lines, so a label or marker drawn beside the combs fails it.
  std::vector<Bar> Draw() {
    vpt.Clear();
    cinema::DrawNurbsDebug(Ctx());
    std::vector<Bar> bars;
    for (const debugrig::CaptureVpt::Line& l : vpt.lines) {
      EXPECT_EQ(l.colour, 10);
      bars.push_back({l.from, l.to});
    }
    EXPECT_EQ(vpt.calls.size(), bars.size());
    return bars;
  }
};

// The segment must have been built on this same model. Moving the unique_ptr leaves the Nurbs
// object at its address, so what was built on it stays valid.
std::unique_ptr<Nurbs> OneSegment(Seg3<double>* seg, std::unique_ptr<Nurbs> m) {
  m->elements.Append(curvefix::Curve(*m, {seg}, false).release());
  return m;
}

// Cubic B-spline of six points in the XY plane, knots of three spans.
std::unique_ptr<Nurbs> ThreeSpans() {
  std::unique_ptr<Nurbs> m =
      curvefix::Model({{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}});
  // Six points of degree 3 need 6 + 3 + 1 = 10 knots. The inner knots 1/3 and 2/3 cut the range 0
  // to 1 into the three spans.
  Seg3<double>* s = curvefix::Spline(*m, 3, {0, 1, 2, 3, 4, 5},
                                     {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1});
  return OneSegment(s, std::move(m));
}

// A quarter of the circle of radius r about the origin in the XZ plane.
std::unique_ptr<Nurbs> QuarterArc(double r) {
  auto m = std::make_unique<Nurbs>();
  auto* arc = new NSeg3<double>();
  // The middle point is the corner where the two end tangents meet, not a point of the circle: it
  // lies r times the root of 2 from the origin.
  arc->InitArc({r, 0, 0}, {r, 0, r}, {0, 0, r});
  arc->UpdateBounds();
  return OneSegment(arc, std::move(m));
}

TEST(NurbsDebugCombs, AStraightSplineHasNoCurvature) {
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
  Seg3<double>* line = curvefix::Cubic(*m, 0, 1, 2, 3);
  CombRig rig(OneSegment(line, std::move(m)));
  rig.SetDebug(DebugNurbsOpt::kAxis, 1);
  const std::vector<Bar> bars = rig.Draw();
  // A bar without length is still drawn at every sample: 64 steps over the single span and one
  // more for the end.
  ASSERT_EQ(bars.size(), 65u);
  for (const Bar& b : bars) EXPECT_LT(Length(b.Vec()), 1e-9);
}

TEST(NurbsDebugCombs, AnArcsCurvatureIsTheInverseRadiusAcrossIt) {
  const double r = 2.5;
  CombRig rig(QuarterArc(r));
  rig.SetDebug(DebugNurbsOpt::kAxis, 1);
  // The test never stores a magnitude, so 500 is the default the display has to apply. With r =
  // 2.5 each bar must be 500 / 2.5 = 200 long.
  const double mag = 500.0;
  const std::vector<Bar> bars = rig.Draw();
  ASSERT_EQ(bars.size(), 65u);
  for (const Bar& b : bars) {
    EXPECT_NEAR(Length(b.from), r, 1e-9 * r);
    EXPECT_NEAR(Length(b.Vec()), mag / r, 1e-9 * mag / r);
    EXPECT_EQ(b.Vec().y, 0);
    // Across the arc: along the radius.
    EXPECT_LT(Length(Cross(Unit(b.Vec()), Unit(b.from))), 1e-9);
  }
}

TEST(NurbsDebugCombs, SamplesPerSpanAndTheFirstBars) {
  CombRig rig(ThreeSpans());
  rig.SetDebug(DebugNurbsOpt::kAxis, 2);
  rig.SetDebug(DebugNurbsOpt::kCurvType, 4);
  // Neighbouring spans share their border sample, so three spans of 64 steps give 3 * 64 + 1 bars.
  EXPECT_EQ(rig.Draw().size(), 193u);

  // The angle of the first tangent against itself.
  rig.SetDebug(DebugNurbsOpt::kCurvType, 2);
  std::vector<Bar> bars = rig.Draw();
  ASSERT_EQ(bars.size(), 193u);
  EXPECT_LT(Length(bars[0].Vec()), 1e-9);
  // Bar 100 lies in the second span, which holds bars 64 to 128. The tangent has turned away from
  // the first one there, so the angle cannot be zero.
  EXPECT_GT(Length(bars[100].Vec()), 1e-3);

  // Numerical quotients have no previous sample at the first bar: the full
  // magnitude.
  rig.SetDebug(DebugNurbsOpt::kNumerical, 1);
  struct Case {
    std::int32_t type;
    std::int32_t cosDer;
  };
  for (const Case c : {Case{3, 1}, Case{3, 2}, Case{4, 0}, Case{5, 0}, Case{6, 0}}) {
    rig.SetDebug(DebugNurbsOpt::kCurvType, c.type);
    rig.SetDebug(DebugNurbsOpt::kCosDer, c.cosDer);
    // Each value type has its own magnitude, stored at kMag0 plus the type. The number differs
    // from type to type, 40 for type 3 and 43 for type 6, so reading another type's slot shows up
    // as a wrong length.
    const double mag = 37.0 + c.type;
    rig.SetReal(DebugNurbsOpt::kMag0 + c.type, mag);
    bars = rig.Draw();
    ASSERT_EQ(bars.size(), 193u) << c.type;
    EXPECT_NEAR(Length(bars[0].Vec()), mag, 1e-9 * mag) << c.type << " " << c.cosDer;
  }
}

TEST(NurbsDebugCombs, SurfacesShowTheirFirstDerivativesOnly) {
  std::unique_ptr<Nurbs> m = opsfix::BicubicPatch();
  // The reference outlives the move of the model into the rig, because only the owning pointer
  // moves and the surface stays where it is.
  const auto& s = static_cast<const GSur&>(*m->elements[0]);
  CombRig rig(std::move(m));
  // Turned and moved: bars go through the frame.
  rig.frame = CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 6, 7});
  rig.SetDebug(DebugNurbsOpt::kSampleCnt, 3);
  // Type 4 is missing from this list: it is the one type a surface draws, and only while the
  // numerical option is off.
  for (const std::int32_t type : {0, 1, 2, 3, 5, 6}) {
    rig.SetDebug(DebugNurbsOpt::kCurvType, type);
    EXPECT_TRUE(rig.Draw().empty()) << type;
  }
  rig.SetDebug(DebugNurbsOpt::kCurvType, 4);
  rig.SetDebug(DebugNurbsOpt::kNumerical, 1);
  EXPECT_TRUE(rig.Draw().empty());
  rig.SetDebug(DebugNurbsOpt::kNumerical, 0);
  rig.SetReal(DebugNurbsOpt::kMag0 + 4, 2.0);
  const std::vector<Bar> bars = rig.Draw();
  // One span each way: 3 samples, 4 x 4 points, two bars each.
  ASSERT_EQ(bars.size(), 32u);
  // Bars are expected with U in the outer loop, V in the inner one and d[2] before d[1] at each
  // point. The point i = 1, j = 2 therefore owns bars 12 and 13.
  std::size_t k = 0;
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 3; ++j) {
      Vec3<double> d[4];
      s.DerivativesAt(d, i / 3.0, j / 3.0);
      const V3 at = rig.frame.ToGlobal(d[0]);
      for (const V3& along : {d[2], d[1]}) {
        EXPECT_LT(Length(bars[k].from - at), 1e-9);
        // The derivative goes through the frame as a direction, without the origin that ToGlobal
        // adds to the start point.
        EXPECT_LT(Length(bars[k].Vec() - rig.frame.ToGlobalDir(along * 2.0)), 1e-9);
        ++k;
      }
    }
}

TEST(NurbsDebugCombs, StoredValuesOutsideTheDescriptionDrawSafely) {
  struct Case {
    const char* what;
    std::int32_t member;
    std::int32_t value;
    std::size_t bars;
    bool flat;
  };
  // The expected bars follow from 3 * samples + 1, with 193 for the default 64. An axis is reduced
  // to its low three bits: -1, -9 and 7 all give entry 7, which is a zero vector like entry 6, so
  // the bars are there but flat. Axis 10 gives entry 2 and keeps its length.
  const Case cases[] = {
      {"samples 0", DebugNurbsOpt::kSampleCnt, 0, 0, false},
      {"samples -3", DebugNurbsOpt::kSampleCnt, -3, 0, false},
      {"samples at most 512", DebugNurbsOpt::kSampleCnt, 2147483647, 3 * 512 + 1, false},
      {"axis -1", DebugNurbsOpt::kAxis, -1, 193, true},
      {"axis -9", DebugNurbsOpt::kAxis, -9, 193, true},
      {"axis 6", DebugNurbsOpt::kAxis, 6, 193, true},
      {"axis 7", DebugNurbsOpt::kAxis, 7, 193, true},
      {"axis 10 is 2", DebugNurbsOpt::kAxis, 10, 193, false},
      {"value type 7", DebugNurbsOpt::kCurvType, 7, 0, false},
      {"value type -1", DebugNurbsOpt::kCurvType, -1, 0, false},
  };
  for (const Case& c : cases) {
    CombRig rig(ThreeSpans());
    rig.SetDebug(c.member, c.value);
    const std::vector<Bar> bars = rig.Draw();
    ASSERT_EQ(bars.size(), c.bars) << c.what;
    bool anyLength = false;
    for (const Bar& b : bars) {
      EXPECT_TRUE(std::isfinite(b.to.x) && std::isfinite(b.to.y) && std::isfinite(b.to.z)) << c.what;
      anyLength = anyLength || Length(b.Vec()) > 1e-9;
    }
    // Works both ways: a flat case may have no bar with length, and a normal case must have at
    // least one. Where no bars are expected the result is false as well.
    EXPECT_EQ(anyLength, !c.flat && c.bars > 0) << c.what;
  }
}

TEST(NurbsDebugCombs, DegenerateSurfacesAndRangesDrawNothing) {
  struct Case {
    const char* what;
    bool clearV;
    bool flatU;
  };
  for (const Case c : {Case{"no V spans", true, false}, Case{"U range of no width", false, true}}) {
    std::unique_ptr<Nurbs> m = opsfix::BicubicPatch();
    auto& s = static_cast<GSur&>(*m->elements[0]);
    // One knot fewer than a single span needs: for degree 3 this leaves 7 knots, while four points
    // need 4 + 3 + 1 = 8.
    if (c.clearV) s.knotV.SetCount(2 * s.knotV.degree + 1);
    if (c.flatU)
      for (std::int32_t i = 0; i < s.knotU.GetCount(); ++i) s.knotU[i] = 0;
    CombRig rig(std::move(m));
    // Uses the type that does draw on a sound surface, so an empty result comes from the damaged
    // knots and not from the type.
    rig.SetDebug(DebugNurbsOpt::kCurvType, 4);
    EXPECT_TRUE(rig.Draw().empty()) << c.what;
  }
  // A segment whose range has no width.
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  Seg3<double>* point = curvefix::Spline(*m, 2, {0, 1, 2}, {1, 1, 1, 1, 1, 1});
  CombRig rig(OneSegment(point, std::move(m)));
  rig.SetDebug(DebugNurbsOpt::kCurvType, 4);
  EXPECT_TRUE(rig.Draw().empty());
}

// The index is the low three bits of the stored value, so 13 gives entry 5 and -1 gives entry 7. A
// plain C++ remainder would not do: -1 % 8 is -1, which lies before the table. The smallest 32-bit
// value has its low bits clear and gives entry 0.
TEST(NurbsDebugCombs, AxisTableWrapsModuloEight) {
  struct Case {
    std::int32_t axis;
    V3 want;
  };
  const Case cases[] = {{0, {1, 0, 0}},  {1, {0, 1, 0}},  {2, {0, 0, 1}},  {3, {-1, 0, 0}},
                        {4, {0, -1, 0}}, {5, {0, 0, -1}}, {6, {0, 0, 0}},  {7, {0, 0, 0}},
                        {8, {1, 0, 0}},  {13, {0, 0, -1}}, {-1, {0, 0, 0}}, {-8, {1, 0, 0}},
                        {-2147483647 - 1, {1, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(cinema::CombAxis(c.axis), c.want) << c.axis;
}

}  // namespace
