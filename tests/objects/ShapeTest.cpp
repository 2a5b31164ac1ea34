// The profile's 2D sections and the engraver's 1D depth profiles: the
// primitives, sections from user curves, normalisation into the unit frame,
// the shape options, and the bounds that keep stored values harmless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "base/MemBlock.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "cell/TestCrc.h"
#include "element/NurbsCurve.h"
#include "geom/Seg3.h"
#include "model/CircleCurve.h"
#include "model/FEdge.h"
#include "objects/Shape1dNurbs.h"
#include "objects/Shape2dNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/OptionEnums.h"
#include "options/RegisterOptionsClasses.h"
#include "support/ShapeSetup.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

using shapesetup::Registered;
using shapesetup::SetDouble;
using shapesetup::SetInt;
using Shape2d = Registered;
using Shape1d = Registered;

// The cast is unchecked, so element i must exist and be a NurbsCurve. The tests assert the element
// count before they call this.
const NurbsCurve& CurveAt(const Nurbs& m, std::int32_t i) {
  return static_cast<const NurbsCurve&>(*m.elements[i]);
}

// The first control point of every segment, then the last one of an open
// curve.
std::vector<V3> Corners(const NurbsCurve& c) {
  std::vector<V3> out;
  for (const Seg* s : c.segments) {
    V3 p{0, 0, 0};
    s->GetControlPoint(p, 0);
    out.push_back(p);
  }
  if (!c.closed && c.segments.GetCount() > 0) {
    const Seg* s = c.segments[c.segments.GetCount() - 1];
    V3 p{0, 0, 0};
    // Count minus one is the end point for a two-point line as well as for a three-point arc.
    s->GetControlPoint(p, s->GetPointCount() - 1);
    out.push_back(p);
  }
  return out;
}

// A tolerance of 0 demands exact equality, which some cases below rely on. A NaN coordinate fails
// at any tolerance, because its difference never compares as within bounds.
void ExpectNear(const V3& got, const V3& want, double tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Lines per span the polyline of a curve takes at the detail, counted on
// the sampler itself.
std::int32_t SampledLines(const NurbsCurve& c, std::int32_t detail) {
  // One container takes the lines of all segments, so the result is the total for the curve.
  // Expected counts come from here instead of being written out, so they follow the sampler if its
  // density changes.
  Container<Seg> lines;
  for (const Seg* s : c.segments) SegGridSample(*s, lines, detail);
  return lines.GetCount();
}

TEST(ShapeClasses, IdsParentsAndVersion) {
  // The expected ids are computed from the class name strings, so changing either a name or an id
  // constant alone fails here.
  EXPECT_EQ(Shape2dNurbs::kClassId, TestCrc64We("SHP2DNURBD"));
  EXPECT_EQ(Shape1dNurbs::kClassId, TestCrc64We("SHP1DNURBD"));
  EXPECT_EQ(Shape2dNurbs::kParentClassId, TestCrc64We("NURBSD"));
  EXPECT_EQ(Shape1dNurbs::kParentClassId, TestCrc64We("NURBSD"));
  EXPECT_STREQ(Shape2dNurbs().ClassName(), "SHP2DNURBD");
  EXPECT_STREQ(Shape1dNurbs().ClassName(), "SHP1DNURBD");
  EXPECT_EQ(Shape1dNurbs().SinceVersion(), 2020.0);
}

// --- 2D sections

TEST_F(Shape2d, DefaultSquareIsPolygonalAndCentred) {
  Shape2dOpt opt;
  Shape2dNurbs shape(opt);
  ASSERT_EQ(shape.elements.GetCount(), 1);
  EXPECT_TRUE(shape.polygonal);
  const NurbsCurve& c = CurveAt(shape, 0);
  EXPECT_TRUE(c.closed);
  const std::vector<V3> want = {{5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}};
  const std::vector<V3> got = Corners(c);
  ASSERT_EQ(got.size(), 4u);
  // Each wanted corner is searched for anywhere in the result, so neither the start corner nor the
  // direction of travel is fixed. The comparison is exact, without tolerance.
  for (const V3& w : want) {
    bool found = false;
    for (const V3& g : got) found = found || (g.x == w.x && g.y == w.y && g.z == w.z);
    EXPECT_TRUE(found) << w.x << "," << w.y;
  }
  // Numbered: four shared corners with their incidence.
  EXPECT_EQ(shape.points.GetCount(), 4);
  EXPECT_GT(shape.points.topo.GetCount(), 0);
  EXPECT_TRUE(shape.CheckTopology());
}

TEST_F(Shape2d, PivotMovesTheSquare) {
  Shape2dOpt opt;
  // The pivot counts in half sizes and is subtracted. The default square reaches from -5 to 5, so
  // a pivot of 1 shifts x by -5 to -10..0, and -1 shifts y by +5 to 0..10.
  SetDouble(opt, Shape2dNurbs::kPivotX, 1);
  SetDouble(opt, Shape2dNurbs::kPivotY, -1);
  Shape2dNurbs shape(opt);
  ASSERT_EQ(shape.elements.GetCount(), 1);
  const Box3<double>& b = shape.elements[0]->box;
  EXPECT_EQ(b.min.x, -10);
  EXPECT_EQ(b.max.x, 0);
  EXPECT_EQ(b.min.y, 0);
  EXPECT_EQ(b.max.y, 10);
}

TEST_F(Shape2d, CircleKeepsArcsOrSamplesBoundedly) {
  struct Case {
    std::int32_t div;
    bool arcs;
    std::int32_t perSpan;
  };
  // Below 1 keeps the four arcs; above 512 counts as 512.
  for (const Case k : {Case{0, true, 0}, Case{-3, true, 0}, Case{2, false, 2},
                       Case{std::numeric_limits<std::int32_t>::max(), false, 512}}) {
    Shape2dOpt opt;
    SetInt(opt, Shape2dNurbs::kType, 1);
    SetInt(opt, Shape2dNurbs::kShapeDiv, k.div);
    // Only type and division are set, so the size keeps its default. The circle takes it as a
    // radius of 10, while the default square is 10 across, from -5 to 5.
    Shape2dNurbs shape(opt);
    ASSERT_EQ(shape.elements.GetCount(), 1) << k.div;
    EXPECT_FALSE(shape.polygonal);
    const NurbsCurve& c = CurveAt(shape, 0);
    EXPECT_TRUE(c.closed);
    if (k.arcs) {
      ASSERT_EQ(c.segments.GetCount(), 4) << k.div;
      for (const Seg* s : c.segments) EXPECT_EQ(s->GetPointCount(), 3);
    } else {
      // The reference circle is created without an owner, so the unique_ptr must free it. Sampling
      // its arcs at the bounded detail gives the number of lines the shape should hold.
      std::unique_ptr<NurbsCurve> arcs(MakeCenteredCircleCurve(nullptr, 10, 0));
      EXPECT_EQ(c.segments.GetCount(), SampledLines(*arcs, k.perSpan)) << k.div;
    }
    // Every control point on the circle of radius 10 for the polyline; the
    // arcs' ends on it.
    for (const Seg* s : c.segments) {
      // Only the start of each segment is checked. On a closed curve each end is the next
      // segment's start, so this covers all ends and leaves out the arcs' middle control points,
      // which need not lie on the circle.
      V3 p{0, 0, 0};
      s->GetControlPoint(p, 0);
      EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9) << k.div;
    }
  }
}

TEST_F(Shape2d, NoShapeForTinySizeOrUnknownType) {
  struct Case {
    std::int32_t type;
    double size;
  };
  // The tiny size is tried on both primitives, and type 2 has a usable size so that only its type
  // can be the reason for the empty result. NaN is listed because every ordered comparison with it
  // is false, so a plain "size below limit" check would let it through.
  for (const Case k : {Case{0, 1e-11}, Case{1, 1e-11}, Case{0, -5}, Case{2, 10},
                       Case{0, std::numeric_limits<double>::quiet_NaN()}}) {
    Shape2dOpt opt;
    SetInt(opt, Shape2dNurbs::kType, k.type);
    SetDouble(opt, Shape2dNurbs::kSize, k.size);
    Shape2dNurbs shape(opt);
    EXPECT_EQ(shape.elements.GetCount(), 0) << k.type << " " << k.size;
    EXPECT_EQ(shape.points.GetCount(), 0);
  }
}

TEST_F(Shape2d, SourceInXZIsLaidIntoXY) {
  struct Case {
    const char* name;
    std::vector<V3> triangle;
  };
  // Both centre to (-2, -1), (2, -1), (-2, 1): the XZ one through its z.
  const Case cases[] = {{"XZ", {{0, 0, 0}, {4, 0, 0}, {0, 0, 2}}},
                        {"flat XY", {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}}};
  for (const Case& k : cases) {
    Nurbs src;
    opsfix::Polyline(src, k.triangle, true);
    const std::int32_t srcPoints = src.points.GetCount();
    Shape2dOpt opt;
    // The centre is that of the bounding box, not the mean of the corners. The box spans 0..4 by
    // 0..2, so (2, 1) is subtracted and (0, 0) becomes (-2, -1); the corner mean would be (4/3,
    // 2/3).
    Shape2dNurbs shape(opt, src);
    // Numbering fills the topology, so an empty one here shows that the build worked on its own
    // copy and left the source untouched.
    EXPECT_EQ(src.points.topo.GetCount(), 0) << "the source is only read";
    EXPECT_EQ(src.points.GetCount(), srcPoints);
    ASSERT_EQ(shape.elements.GetCount(), 1) << k.name;
    EXPECT_TRUE(shape.polygonal);
    const std::vector<V3> got = Corners(CurveAt(shape, 0));
    ASSERT_EQ(got.size(), 3u) << k.name;
    // Unlike the default square, the order matters here: the corners must come out in the order in
    // which the source was drawn.
    ExpectNear(got[0], {-2, -1, 0}, 1e-12, k.name);
    ExpectNear(got[1], {2, -1, 0}, 1e-12, k.name);
    ExpectNear(got[2], {-2, 1, 0}, 1e-12, k.name);
  }
}

TEST_F(Shape2d, OpenPiecesMeetingPairwiseBecomeOneClosedCurve) {
  Nurbs src;
  opsfix::Polyline(src, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false);
  // This piece starts where the first one ends, at (2, 2), and ends where the first one starts, at
  // (0, 0). The two pieces name six corners; with both joints shared, four remain, joined by four
  // lines.
  opsfix::Polyline(src, {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, false);
  Shape2dOpt opt;
  Shape2dNurbs shape(opt, src);
  ASSERT_EQ(shape.elements.GetCount(), 1);
  const NurbsCurve& c = CurveAt(shape, 0);
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segments.GetCount(), 4);
  EXPECT_TRUE(shape.polygonal);
  EXPECT_EQ(shape.points.GetCount(), 4);
}

TEST_F(Shape2d, CurvedSourceIsNotPolygonal) {
  Nurbs src;
  opsfix::Circle(src, 0, 0, 3);
  Shape2dOpt opt;
  Shape2dNurbs shape(opt, src);
  ASSERT_EQ(shape.elements.GetCount(), 1);
  // The flag tells that the source was curved. It cannot be worked out from the result, whose
  // segments are all lines after resampling.
  EXPECT_FALSE(shape.polygonal);
  // Resampled at "ShapeDiv" 2: all lines.
  for (const Seg* s : CurveAt(shape, 0).segments) EXPECT_EQ(s->GetPointCount(), 2);
}

// --- 1D profiles

struct Opt1d {
  // 0 is the line, 1 the slope and 2 the arc; 3 serves as an unknown value. Cases use designated
  // initialisers, so each names only the options it changes.
  std::int32_t prim = 1;
  // Both slopes are angles in radians, A rising from the left end and B falling to the right end.
  // At pi/2 the tangent is so large that the apex lands at x = 1 within 1e-12, which makes the
  // default a ramp.
  double slopeA = std::numbers::pi / 4;
  double slopeB = std::numbers::pi / 2;
  std::int32_t multiply = 1;
  std::int32_t invertOrient = 0;
  std::int32_t invertDepth = 0;
  std::int32_t absRel = 1;
  std::int32_t div = 4;
};

// Every option is written, so a case depends on the values in Opt1d and not on those the options
// object starts with.
void Fill(Shape1dOpt& o, const Opt1d& v) {
  SetInt(o, Shape1dNurbs::kPrim, v.prim);
  SetDouble(o, Shape1dNurbs::kSlopeA, v.slopeA);
  SetDouble(o, Shape1dNurbs::kSlopeB, v.slopeB);
  SetInt(o, Shape1dNurbs::kMultiply, v.multiply);
  SetInt(o, Shape1dNurbs::kInvertOrient, v.invertOrient);
  SetInt(o, Shape1dNurbs::kInvertDepth, v.invertDepth);
  SetInt(o, Shape1dNurbs::kAbsRel, v.absRel);
  SetInt(o, Shape1dNurbs::kShapeDiv, v.div);
}

std::vector<V3> Profile(const Shape1dNurbs& s) {
  return std::vector<V3>(s.profile.begin(), s.profile.end());
}

// tan(atan 4) = 4: with SlopeA 45 degrees the apex is (0.8, 0.8).
const double kSteep = std::atan(4.0);

TEST_F(Shape1d, PrimitivesAndOptions) {
  struct Case {
    const char* name;
    Opt1d opt;
    std::vector<V3> want;
    std::uint8_t straight;
    // Zero where the wanted points are exact constants, small where tangents or divisions bring in
    // rounding.
    double tol;
  };
  // The apex is where y = x tan A meets y = (1 - x) tan B, so x = tan B / (tan A + tan B).
  // Tangents 1 and 4 give 4/5 = 0.8, and y = 0.8. When the tangents sum to 0 there is no such
  // point, and the plain line is expected.
  const double a = 0.8;
  const Case cases[] = {
      {"defaults: the ramp", {}, {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, 1, 1e-12},
      {"line by scale", {.prim = 0}, {{0, 0, 0}, {1, 0, 0}}, 1, 0},
      {"line by depth: the groove",
       {.prim = 0, .absRel = 0},
       {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
       1,
       0},
      {"slope apex", {.slopeB = kSteep}, {{0, 0, 0}, {a, a, 0}, {1, 0, 0}}, 1, 1e-12},
      {"mirrored",
       {.slopeB = kSteep, .invertOrient = 1},
       {{0, 0, 0}, {1 - a, a, 0}, {1, 0, 0}},
       1,
       1e-12},
      {"depth flipped",
       {.slopeB = kSteep, .invertDepth = 1},
       {{0, 0, 0}, {a, -a, 0}, {1, 0, 0}},
       1,
       1e-12},
      {"three copies",
       {.slopeB = kSteep, .multiply = 3},
       {{0, 0, 0},
        {a / 3, a / 3, 0},
        {1.0 / 3, 0, 0},
        {1.0 / 3 + a / 3, a / 3, 0},
        {2.0 / 3, 0, 0},
        {2.0 / 3 + a / 3, a / 3, 0},
        {1, 0, 0}},
       1,
       1e-12},
      {"both angles 0: the line", {.slopeA = 0, .slopeB = 0}, {{0, 0, 0}, {1, 0, 0}}, 1, 0},
      {"tangents cancel: the line",
       {.slopeA = std::numbers::pi / 4, .slopeB = -std::numbers::pi / 4},
       {{0, 0, 0}, {1, 0, 0}},
       1,
       0},
      {"unknown primitive: nothing", {.prim = 3}, {}, 1, 0},
  };
  // Mirroring maps x to 1 - x and still runs from left to right, so the apex moves from 0.8 to
  // 0.2. Repeating shrinks both x and y by the number of copies, and neighbours share their joint:
  // three copies of 3 points give 3 * 2 + 1 = 7.
  for (const Case& k : cases) {
    Shape1dOpt o;
    Fill(o, k.opt);
    Shape1dNurbs s(&o);
    const std::vector<V3> got = Profile(s);
    // The sizes must match before the loop below indexes the wanted points, hence ASSERT and not
    // EXPECT.
    ASSERT_EQ(got.size(), k.want.size()) << k.name;
    for (std::size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], k.want[i], k.tol, k.name);
    // The unknown primitive gives an empty profile, and front() or back() on an empty vector is
    // undefined.
    if (!got.empty()) {
      // Ends exact.
      EXPECT_EQ(got.front().x, 0) << k.name;
      EXPECT_EQ(got.back().x, 1) << k.name;
      EXPECT_EQ(got.back().y, 0) << k.name;
      EXPECT_TRUE(s.profileBox.IsValid()) << k.name;
    }
    EXPECT_EQ(s.straight, k.straight) << k.name;
  }
}

TEST_F(Shape1d, ArcIsSampledOnItsCircle) {
  for (const std::int32_t div : {4, std::numeric_limits<std::int32_t>::max(), -3}) {
    Shape1dOpt o;
    Fill(o, {.prim = 2, .div = div});
    Shape1dNurbs s(&o);
    EXPECT_EQ(s.straight, 0) << div;
    ASSERT_EQ(s.elements.GetCount(), 1);
    // The sampler's own count at the bounded detail.
    const std::int32_t used = std::min(div, kMaxShapeDivisions);
    // A chain of n lines has n + 1 points. The min above bounds the detail only from above, so -3
    // reaches the sampler unchanged and the profile must follow whatever count it yields.
    EXPECT_EQ(s.profile.GetCount(), SampledLines(CurveAt(s, 0), used) + 1) << div;
    // More than the two ends, so even a negative division must still bend the profile.
    EXPECT_GT(s.profile.GetCount(), 2);
    // End tangents at 45 degrees: centre (0.5, -0.5), radius sqrt(0.5).
    for (const V3& p : s.profile)
      EXPECT_NEAR(std::hypot(p.x - 0.5, p.y + 0.5), std::sqrt(0.5), 1e-9);
  }
}

// A user's curves, read in their plane and normalised.
TEST_F(Shape1d, UserCurves) {
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> curves;
    std::vector<V3> want;
  };
  const Case cases[] = {
      {"drawn in XZ",
       {{{0, 0, 0}, {0.5, 0, 0.3}, {2, 0, 0}}},
       {{0, 0, 0}, {0.25, 0.15, 0}, {1, 0, 0}}},
      {"right to left is turned by pi",
       {{{2, 0, 0}, {1, 0.4, 0}, {0, 0, 0}}},
       {{0, 0, 0}, {0.5, -0.2, 0}, {1, 0, 0}}},
      {"two pieces end to end are joined",
       {{{0, 0, 0}, {1, 0.5, 0}}, {{1, 0.5, 0}, {2, 0, 0}}},
       {{0, 0, 0}, {0.5, 0.25, 0}, {1, 0, 0}}},
      {"pieces apart: only the first",
       {{{0, 0, 0}, {1, 1, 0}}, {{5, 5, 0}, {6, 5, 0}}},
       {{0, 0, 0}, {1, 0, 0}}},
  };
  // Each curve is moved to start at 0, turned until its chord lies on the x axis and scaled by the
  // chord's length. Drawn from x = 2 to 0, (1, 0.4) is (-1, 0.4) from the start, (1, -0.4) after
  // the half turn and (0.5, -0.2) after dividing by 2.
  for (const Case& k : cases) {
    Nurbs src;
    // Each inner list becomes an open curve of its own in one model. Pieces that meet give a
    // single profile with the joint listed once, so two pieces of two points yield three.
    for (const auto& c : k.curves) opsfix::Polyline(src, c, false);
    Shape1dOpt o;
    Shape1dNurbs s(&o, src);
    const std::vector<V3> got = Profile(s);
    ASSERT_EQ(got.size(), k.want.size()) << k.name;
    for (std::size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], k.want[i], 1e-12, k.name);
  }
}

// Curves whose ends meet in the shape's plane have no chord to scale by:
// refused, nothing non-finite anywhere.
TEST_F(Shape1d, CurvesWithoutChordGiveNoProfile) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    bool closed;
  };
  // The U's ends are 0.1 apart in space but differ only in z, so in the XY plane its chord is 0,
  // just like that of the closed curve.
  const Case cases[] = {
      {"closed", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
      {"U meeting in plan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0.1}}, false},
  };
  for (const Case& k : cases) {
    Nurbs src;
    opsfix::Polyline(src, k.pts, k.closed);
    Shape1dOpt o;
    Shape1dNurbs s(&o, src);
    EXPECT_EQ(s.profile.GetCount(), 0) << k.name;
    EXPECT_FALSE(s.profileBox.IsValid()) << k.name;
    // An empty profile alone does not show that scaling was skipped, so whatever elements remain
    // are searched for values left by a division by zero.
    for (const Element* e : s.elements)
      for (const Seg* seg : static_cast<const NurbsCurve*>(e)->segments)
        for (int i = 0; i < seg->GetPointCount(); ++i) {
          V3 p{0, 0, 0};
          seg->GetControlPoint(p, i);
          EXPECT_TRUE(Finite(p)) << k.name;
        }
  }
}

// The entered repetition has no bound; the profile has one.
TEST_F(Shape1d, HugeMultiplyIsBounded) {
  struct Case {
    std::int32_t m;
    std::int64_t points;
  };
  // The default ramp has 3 points and copies share joints, so m copies need 2m + 1. 49999 copies
  // give 99999 points; 50000 would need 100001, so that and anything larger is held to 49999
  // copies.
  for (const Case k : {Case{49999, 99999}, Case{50000, 99999},
                       Case{std::numeric_limits<std::int32_t>::max(), 99999}}) {
    Shape1dOpt o;
    Fill(o, {.multiply = k.m});
    Shape1dNurbs s(&o);
    EXPECT_EQ(s.profile.GetCount(), k.points) << k.m;
    EXPECT_LE(s.profile.GetCount(), Shape1dNurbs::kMaxRepeatedPoints);
    // The end must be exactly 1, although 1/49999 has no exact binary form and adding it up would
    // drift.
    EXPECT_EQ(s.profile[s.profile.GetCount() - 1].x, 1);
    // ASSERT stops at the first bad point; EXPECT could report up to 99999 failures.
    for (const V3& p : s.profile) ASSERT_TRUE(Finite(p));
  }
}

TEST_F(Shape1d, AddLineCurveAnswersIndexAndEntersPoints) {
  Nurbs m;
  opsfix::Polyline(m, {{0, 0, 0}, {3, 0, 0}}, false);
  const std::int32_t before = m.points.GetCount();
  // The answer is the index of the new element: the polyline is element 0, so the line is 1.
  EXPECT_EQ(Shape1dNurbs::AddLineCurve(m, {1, 2, 3}, {4, 5, 6}), 1);
  ASSERT_EQ(m.elements.GetCount(), 2);
  EXPECT_EQ(m.points.GetCount(), before + 2);
  const Seg* s = CurveAt(m, 1).segments[0];
  // New points go behind those already in the model, so the line's ends take the indices before
  // and before + 1.
  EXPECT_EQ(s->GetPoint(0)->index, before);
  EXPECT_EQ(s->GetPoint(1)->index, before + 1);
  EXPECT_FALSE(CurveAt(m, 1).closed);
  EXPECT_EQ(m.elements[1]->box.min.x, 1);
  EXPECT_EQ(m.elements[1]->box.max.z, 6);
  EXPECT_TRUE(m.CheckTopology());
  // The slope's joint is one point.
  EXPECT_EQ(Shape1dNurbs::AddSlopeCurve(m, 0.5, 0.5), 2);
  // Two points come from the line and three from the slope. Its two segments would bring four if
  // each entered its own ends.
  EXPECT_EQ(m.points.GetCount(), before + 5);
}

TEST_F(Shape1d, StreamsAsAPlainModelWithoutItsProfile) {
  Shape1dOpt o;
  Shape1dNurbs s(&o);
  ASSERT_EQ(s.profile.GetCount(), 3);
  MemBlock block;
  MemWriter w(&block);
  ASSERT_TRUE(s.Write(w));
  MemBlock plain;
  MemWriter pw(&plain);
  Nurbs copy;
  // Copying through the base class keeps only the plain model, so the stream written from it shows
  // what a model without shape data takes up.
  copy.CopyFrom(static_cast<const Nurbs&>(s));
  ASSERT_TRUE(copy.Write(pw));
  // Equal sizes mean that the shape adds no bytes of its own; the contents are not compared.
  ASSERT_EQ(block.GetSize(), plain.GetSize());
  Shape1dNurbs back;
  MemReader r(&block);
  ASSERT_TRUE(back.Read(r, 2020));
  EXPECT_EQ(back.elements.GetCount(), s.elements.GetCount());
  EXPECT_EQ(back.points.GetCount(), s.points.GetCount());
  // The samples are not stored, so a shape that has been read has an empty profile although its
  // elements are back. Code that needs the profile cannot take it from the stream.
  EXPECT_EQ(back.profile.GetCount(), 0);
}

TEST_F(Shape1d, ShapeTypeGivesTheBareStraightProfile) {
  // Type 0: one open line from (0, 0, 0) to (1, 0, 0), straight, no options
  // and no profile samples (no build ran). Any other type: an empty model.
  Shape1dNurbs line(e_Shape1dType(0));
  ASSERT_EQ(line.elements.GetCount(), 1);
  const NurbsCurve& c = CurveAt(line, 0);
  EXPECT_FALSE(c.closed);
  ASSERT_EQ(c.segments.GetCount(), 1);
  EXPECT_TRUE(c.segments[0]->IsLine());
  // The vectors are compared exactly, order included, so the line must run from left to right.
  EXPECT_EQ(Corners(c), (std::vector<V3>{V3{0, 0, 0}, V3{1, 0, 0}}));
  EXPECT_EQ(line.points.GetCount(), 2);
  EXPECT_EQ(line.straight, 1);
  EXPECT_EQ(line.options.Get(), nullptr);
  EXPECT_EQ(line.profile.GetCount(), 0);
  // 1 and 2 are valid primitives when set through the options, but this constructor makes a curve
  // only for type 0.
  for (std::int32_t type : {1, 2, -1}) {
    // The braces are needed: with parentheses, this line would declare a function taking a
    // parameter named type instead of creating a shape.
    Shape1dNurbs empty{e_Shape1dType(type)};
    EXPECT_EQ(empty.elements.GetCount(), 0) << type;
    EXPECT_EQ(empty.points.GetCount(), 0) << type;
    // The flag stays 1 without any curve, so it cannot be used to tell whether there is a shape.
    EXPECT_EQ(empty.straight, 1) << type;
  }
}

}  // namespace
