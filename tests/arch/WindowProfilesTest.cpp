// The default cross-sections of the window parts: one closed rectangle of
// four linked lines whose corners, read back in the plane coordinates (u, v)
// through the axis signs, span the bounds worked out by hand, on every
// plane axis; and a model without a curve for a short side, a size that is
// not finite, or an axis that names no plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "arch/WindowProfiles.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "options/ParamWinOpt.h"
#include "options/WallWindowEnums.h"

namespace {

using P = ParamWinOpt;
using V3 = Vec3<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Per axis: the coordinate holding u and its sign, the one holding v and
// its sign, and the normal coordinate.
struct PlaneAxes {
  int u, su, v, sv, n;
};
constexpr PlaneAxes kPlanes[6] = {{2, 1, 1, 1, 0},  {0, 1, 2, 1, 1},  {0, -1, 1, 1, 2},
                                  {2, -1, 1, 1, 0}, {0, 1, 2, -1, 1}, {0, 1, 1, 1, 2}};

double Coord(const V3& p, int i) {
  return i == 0 ? p.x : i == 1 ? p.y : p.z;
}

enum class Kind { kOuter, kInner, kGlass, kSill };

Nurbs* Make(Kind k, const P& opt, std::int32_t axis, double t) {
  switch (k) {
    case Kind::kOuter:
      return DefaultOuterProfile(opt, axis, t);
    case Kind::kInner:
      return DefaultInnerProfile(opt, axis);
    case Kind::kGlass:
      return DefaultGlassProfile(opt, axis);
    case Kind::kSill:
      break;
  }
  return DefaultSillProfile(opt, axis, t);
}

struct Real {
  std::int32_t member;
  double value;
};

struct Row {
  const char* what;
  Kind kind;
  std::vector<Real> reals;
  std::int32_t sillType;  // -99: leave the default (1, wall)
  double t;
  bool curve;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

const Row kRows[] = {
    // u in [-(E + t), E], v in [-out, in].
    {"outer",
     Kind::kOuter,
     {{P::kOutFrameExtrude, 2}, {P::kOutFrameSizeOut, 10}, {P::kOutFrameSizeIn, 3}},
     -99,
     20,
     true,
     -22,
     2,
     -10,
     3},
    {"outer at its defaults, in a thin wall", Kind::kOuter, {}, -99, 0.5, true, -2.5, 2, -10, 0},
    {"inner",
     Kind::kInner,
     {{P::kInFrameDepth, 5}, {P::kInFrameSize, 4}},
     -99,
     20,
     true,
     -5,
     0,
     -4,
     0},
    {"glass frame",
     Kind::kGlass,
     {{P::kGlassFrameDepth, 2}, {P::kGlassFrameSize, 1.5}},
     -99,
     20,
     true,
     -2,
     0,
     0,
     1.5},
    // u in [-(X + t), X], v in [-down, up].
    {"sill from the wall",
     Kind::kSill,
     {{P::kSillExtrude, 0.25}, {P::kSillHeightUp, 2}, {P::kSillHeightDown, 0.5}},
     1,
     20,
     true,
     -20.25,
     0.25,
     -0.5,
     2},
    // The carrier: the inner frame 6 deep at offset 1 from the front of
    // the wall widened to [-2, 22], [-1, 5]: w = 6.
    {"sill from the frame",
     Kind::kSill,
     {{P::kSillExtrude, 0.25},
      {P::kSillHeightUp, 2},
      {P::kSillHeightDown, 0.5},
      {P::kOutFrame, 1},
      {P::kInFrameDepth, 6},
      {P::kInFrameOffset, 1},
      {P::kInFrameOffsetMode, 0}},
     0,
     20,
     true,
     -6.25,
     0.25,
     -0.5,
     2},
    {"a stored sill type outside the items is the frame",
     Kind::kSill,
     {{P::kSillExtrude, 0.25}, {P::kInFrameDepth, 6}},
     7,
     20,
     true,
     -6.25,
     0.25,
     0,
     2},

    {"outer without height", Kind::kOuter, {{P::kOutFrameSizeOut, 0}}, -99, 20, false},
    {"inner below 1e-10 deep", Kind::kInner, {{P::kInFrameDepth, 5e-11}}, -99, 20, false},
    {"glass frame below 1e-10 high", Kind::kGlass, {{P::kGlassFrameSize, 9e-11}}, -99, 20, false},
    {"glass frame of negative depth", Kind::kGlass, {{P::kGlassFrameDepth, -2}}, -99, 20, false},
    {"sill without height", Kind::kSill, {{P::kSillHeightUp, 0}}, 1, 20, false},
    {"outer, infinite extrusion", Kind::kOuter, {{P::kOutFrameExtrude, kInf}}, -99, 20, false},
    {"outer, thickness not a number", Kind::kOuter, {}, -99, kNaN, false},
    {"outer, sizes that overflow",
     Kind::kOuter,
     {{P::kOutFrameSizeOut, 1.7e308}, {P::kOutFrameSizeIn, 1.7e308}},
     -99,
     20,
     false},
    {"inner, size not a number", Kind::kInner, {{P::kInFrameSize, kNaN}}, -99, 20, false},
    {"sill from a frame whose depth is not finite",
     Kind::kSill,
     {{P::kInFrameDepth, kInf}},
     0,
     20,
     false},
    {"sill from the wall ignores the frame",
     Kind::kSill,
     {{P::kInFrameDepth, kInf}},
     1,
     20,
     true,
     -20.2,
     0.2,
     0,
     2},
};

void SetReals(P& opt, const std::vector<Real>& reals) {
  for (const Real& r : reals) {
    if (auto* d = opt.MemberValue<DblCell>(r.member))
      d->value = r.value;
    else if (auto* i = opt.MemberValue<IntCell>(r.member))
      i->value = static_cast<std::int32_t>(r.value);
    else
      *static_cast<EnumICell*>(opt.MemberTag(r.member)->GetValue())->ValuePtr() =
          static_cast<std::int32_t>(r.value);
  }
}

void ExpectEmpty(const Nurbs* m, const char* what, std::int32_t axis) {
  ASSERT_NE(m, nullptr) << what << " axis " << axis;
  EXPECT_EQ(m->elements.GetCount(), 0) << what << " axis " << axis;
  EXPECT_EQ(m->points.GetCount(), 0) << what << " axis " << axis;
}

void ExpectRectangle(const Nurbs& m, const Row& r, std::int32_t axis, const PlaneAxes& pa) {
  ASSERT_EQ(m.elements.GetCount(), 1) << r.what << " axis " << axis;
  ASSERT_EQ(m.elements[0]->GetTypeId(), kTypeNurbsCurve) << r.what;
  const auto& c = static_cast<const NurbsCurve&>(*m.elements[0]);
  EXPECT_TRUE(c.closed) << r.what;
  ASSERT_EQ(c.segments.GetCount(), 4) << r.what;
  // One model point per corner, each joint one point.
  EXPECT_EQ(m.points.GetCount(), 4) << r.what << " axis " << axis;
  double u0 = kInf, u1 = -kInf, v0 = kInf, v1 = -kInf;
  for (int i = 0; i < 4; ++i) {
    const Seg3<double>& s = *c.segments[i];
    ASSERT_EQ(s.GetPointCount(), 2) << r.what;
    const Seg3<double>& next = *c.segments[(i + 1) % 4];
    EXPECT_GE(s.GetPoint(1)->index, 0) << r.what;
    EXPECT_EQ(s.GetPoint(1)->index, next.GetPoint(0)->index) << r.what << " joint " << i;
    const V3 p = s.GetPoint(0)->Pos();
    const V3 q = s.GetPoint(1)->Pos();
    // A side runs along one plane coordinate.
    EXPECT_TRUE(Coord(p, pa.u) == Coord(q, pa.u) || Coord(p, pa.v) == Coord(q, pa.v))
        << r.what << " axis " << axis << " side " << i;
    EXPECT_EQ(Coord(p, pa.n), 0) << r.what << " axis " << axis;
    const double u = pa.su * Coord(p, pa.u), v = pa.sv * Coord(p, pa.v);
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  // Halves and shifts of these sizes are exact or within one rounding.
  const double tol = 1e-12 * (1 + r.t);
  EXPECT_NEAR(u0, r.u0, tol) << r.what << " axis " << axis;
  EXPECT_NEAR(u1, r.u1, tol) << r.what << " axis " << axis;
  EXPECT_NEAR(v0, r.v0, tol) << r.what << " axis " << axis;
  EXPECT_NEAR(v1, r.v1, tol) << r.what << " axis " << axis;
}

TEST(WindowProfiles, RectangleBoundsOnEveryAxisAndEmptyModelsByTable) {
  for (const Row& r : kRows) {
    P opt;
    SetReals(opt, r.reals);
    if (r.sillType != -99)
      *opt.MemberValue<ec_SillExtrudeType>(P::kSillExtrudeType)->ValuePtr() = r.sillType;
    for (std::int32_t axis = 0; axis < 6; ++axis) {
      std::unique_ptr<Nurbs> m(Make(r.kind, opt, axis, r.t));
      if (!r.curve) {
        ExpectEmpty(m.get(), r.what, axis);
        continue;
      }
      ASSERT_NE(m, nullptr) << r.what;
      ExpectRectangle(*m, r, axis, kPlanes[axis]);
      EXPECT_TRUE(m->CheckTopology()) << r.what << " axis " << axis;
    }
    // A stored axis is taken modulo 8 (9 is the top plane); 6 and 7, and
    // negative remainders, name no plane.
    if (r.curve) {
      std::unique_ptr<Nurbs> m(Make(r.kind, opt, 9, r.t));
      ExpectRectangle(*m, r, 9, kPlanes[1]);
    }
    for (std::int32_t axis : {6, 7, -1, -2, 14, -9, -15}) {
      std::unique_ptr<Nurbs> m(Make(r.kind, opt, axis, r.t));
      ExpectEmpty(m.get(), r.what, axis);
    }
  }
}

}  // namespace
