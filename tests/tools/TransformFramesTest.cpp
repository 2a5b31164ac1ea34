// Object-local frames of the transform results: the reciprocal axes and local
// vectors, the rotation of points and frames, and the scaling rules, checked
// against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cell/DArPntICell.h"
#include "element/CurveFixture.h"
#include "support/TransformFixtures.h"
#include "tools/ModifyNurbs.h"
#include "tools/RotCSys.h"
#include "tools/RotNurbs.h"
#include "tools/ScaleNurbs.h"

namespace {

using xformfix::ExpectNear;

using V3 = Vec3<double>;
using Frame = CSys<double>;

// A regular frame maps world vectors to the coordinates it was built from;
// a singular one gets each axis on its own, a zero axis giving 0.
TEST(TransformFrames, LocalVectorsThroughReciprocalAxes) {
  struct Case {
    const char* what;
    Frame frame;
    V3 local;  // regular frames: the coordinates of the test vector
    bool regular;
  };
  const std::vector<Case> cases = {
      {"unit axes", Frame(), {1, -2, 3}, true},
      {"orthogonal axes of length 2",
       Frame({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 6, 7}),
       {1, -2, 3},
       true},
      {"sheared and scaled",
       Frame({1, 0, 0}, {0.5, 2, 0}, {0.25, 0.3, 1}, {1, 2, 3}),
       {1, -2, 3},
       true},
  };
  for (const Case& c : cases) {
    const V3 world = c.frame.ToGlobalDir(c.local);
    ExpectNear(ModifyNurbs::LocalVector(world, c.frame), c.local, 1e-12, c.what);
    Frame out;
    EXPECT_EQ(ModifyNurbs::ReciprocalAxes(c.frame, out), c.regular) << c.what;
    const V3 p{4, -1, 2};
    ExpectNear(out.ToGlobal(c.frame.ToGlobal(p)), p, 1e-12, c.what);
  }
  // Exact where the axes are powers of two.
  EXPECT_EQ(ModifyNurbs::LocalVector({2, -4, 6}, cases[1].frame), (V3{1, -2, 3}));

  const Frame zeroX({0, 0, 0}, {0, 2, 0}, {0, 0, 1}, {1, 1, 1});
  Frame out;
  EXPECT_FALSE(ModifyNurbs::ReciprocalAxes(zeroX, out));
  EXPECT_EQ(ModifyNurbs::LocalVector({5, 4, 3}, zeroX), (V3{0, 2, 3}));
  EXPECT_EQ(out.ToGlobal({5, 5, 5}), (V3{0, 2, 4}));
  const Frame none({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(ModifyNurbs::LocalVector({5, 4, 3}, none), (V3{0, 0, 0}));
}

// The rotated point in the world, worked out in the pivot's plane: about
// pivot (1, 2, 0) with A1 = +y, A2 = +z (so A3 = +x), a quarter turn takes
// an offset along A1 to one along A2.
TEST(TransformFrames, RotationTurnsA1TowardA2InEveryObjectFrame) {
  const Frame pivot({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 2, 0});
  const double quarter = std::numbers::pi / 2;
  struct Case {
    const char* what;
    Frame object;
  };
  const std::vector<Case> cases = {
      {"world frame", Frame()},
      {"orthogonal axes of length 2", Frame({0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {3, 0, 1})},
      {"sheared", Frame({1, 0, 0}, {0.5, 1, 0}, {0, 0.3, 1}, {-1, 0.5, 2})},
  };
  // World points and where a quarter turn puts them.
  const V3 world[] = {{1, 3, 0}, {4, 2, 5}, {0, 0, 0}};
  const V3 turned[] = {{1, 2, 1}, {4, -3, 0}, {0, 2, -2}};
  for (const Case& c : cases) {
    Frame out;
    ASSERT_TRUE(ModifyNurbs::ReciprocalAxes(c.object, out));
    auto m = std::make_unique<Nurbs>();
    for (const V3& w : world) {
      const V3 p = out.ToGlobal(w);
      m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    }
    DArPntICell all;
    RotNurbs r(*m, &all, c.object, pivot, quarter);
    r.Rebuild();
    ASSERT_EQ(r.Moves().positions.GetCount(), 3) << c.what;
    const RotCSys<double>& rot = r.rotation;
    const Frame asFrame = rot.AsFrame();
    for (int k = 0; k < 3; ++k) {
      ExpectNear(c.object.ToGlobal(r.Moves().positions[k]), turned[k], 1e-12, c.what);
      EXPECT_EQ(r.points.points[k].state, 1) << c.what;
      ExpectNear(asFrame.ToGlobal(curvefix::PosOf(*m, k)), r.Moves().positions[k], 1e-12, c.what);
    }
  }
  // Directions turn without the pivot's origin.
  const RotCSys<double> rot(Frame(), Frame(), pivot, quarter);
  ExpectNear(rot.TurnDir({0, 1, 0}), {0, 0, 1}, 1e-15, "direction");
  ExpectNear(rot.TurnDir({7, 0, 0}), {7, 0, 0}, 1e-15, "along A3");
}

TEST(TransformFrames, ScalingRulesByType) {
  struct Case {
    const char* what;
    Frame frame;
    std::int32_t type;
    double s;
    V3 w, want;
  };
  const Frame unit({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  const std::vector<Case> cases = {
      {"1D with a zero A1 changes nothing",
       Frame({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}),
       ScaleNurbs::k1D,
       2,
       {4, 1, 5},
       {4, 1, 5}},
      {"1D measures along A1 over |A1|^2",
       Frame({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}),
       ScaleNurbs::k1D,
       2,
       {4, 1, 5},
       {7, 1, 5}},
      {"1D with factor 2 doubles only the part along A1",
       Frame({0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}, {0, 0, 0}),
       ScaleNurbs::k1D,
       2,
       {3, 4, 1},
       {6, 8, 1}},
      {"2D keeps the offset along A3", unit, ScaleNurbs::k2D, 3, {2, 2, 3}, {4, 6, 3}},
      {"2D mirrors with -1", unit, ScaleNurbs::k2D, -1, {2, 2, 3}, {0, -2, 3}},
      {"3D scales A3 by the absolute factor", unit, ScaleNurbs::k3D, 3, {2, 2, 3}, {4, 6, 9}},
      {"3D with -1 mirrors in the A1/A2 plane only",
       unit,
       ScaleNurbs::k3D,
       -1,
       {2, 2, 3},
       {0, -2, 3}},
      {"another type changes nothing", unit, 3, 5, {2, 2, 3}, {2, 2, 3}},
  };
  for (const Case& c : cases)
    ExpectNear(ScaleNurbs::ScalePoint(c.w, c.frame, c.type, c.s), c.want, 1e-12, c.what);
}

// Scaled in the world, written back in the object's own coordinates.
TEST(TransformFrames, ScaleResultsMapBackIntoTheObjectFrame) {
  auto m = curvefix::Model({{1, 0, 0}, {0, 1, 1}});
  const Frame object({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0});  // world (3,0,0), (1,2,2)
  const Frame base({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  DArPntICell all;
  ScaleNurbs r(*m, &all, object, base, ScaleNurbs::k3D, 2.5);
  ASSERT_EQ(r.Moves().positions.GetCount(), 2);
  EXPECT_EQ(r.selection, nullptr);
  // World (6, 0, 0) and (1, 5, 5).
  ExpectNear(r.Moves().positions[0], {2.5, 0, 0}, 1e-12, "first");
  ExpectNear(r.Moves().positions[1], {0, 2.5, 2.5}, 1e-12, "second");
  EXPECT_EQ(r.points.points[1].state, 1);
}

}  // namespace
