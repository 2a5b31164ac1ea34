/*
 * Pins down the basic geometry helpers, mostly by exact comparison, which works because the inputs
 * are mainly small whole numbers. Frame mapping, closed-form solvers and box bounds are tested
 * independently, while the bubble test builds its input with the box's SetFrom4. The solver cases
 * sit in one table of captureless lambdas that share a frame and a marker vector. Copying the
 * marker into the output first lets a case tell an untouched result from a written one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geom/Box3.h"
#include "geom/Bubble3.h"
#include "geom/CSys.h"
#include "geom/GeomConst.h"
#include "geom/Solvers.h"

using V3 = Vec3<double>;

TEST(GeomConst, ThresholdsAreTheStoredValues) {
  EXPECT_EQ(kSearchAccept, 9.999999747378752e-6);
  EXPECT_EQ(kGeomSlack, 1e-10);
}

TEST(CSys, MapsBetweenFrameAndWorld) {
  CSys<double> cs({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
  // Local (1, 0, 2) is 1 * (0, 1, 0) + 2 * (0, 0, 1) = (0, 1, 2), and adding the origin (1, 2, 3)
  // gives (1, 3, 5).
  V3 g = cs.ToGlobal({1, 0, 2});
  EXPECT_EQ(g, (V3{1, 3, 5}));
  EXPECT_EQ(cs.ToLocal(g), (V3{1, 0, 2}));
  // A direction is rotated only; adding the origin here would give (1, 3, 3).
  EXPECT_EQ(cs.ToGlobalDir({1, 0, 0}), (V3{0, 1, 0}));
}

// One row per solver case: each runs the solver and checks its own outcome.
TEST(Solvers, ClosedFormCases) {
  const CSys<double> xy;  // plane z = 0
  const V3 untouched{7, 7, 7};
  struct Case {
    const char* name;
    void (*run)(const CSys<double>&, const V3&);
  };
  const Case cases[] = {
      {"near-parallel ray gives the foot of its origin",
       [](const CSys<double>& pl, const V3& u) {
         V3 hit = u;
         // The true intersection lies about 3e11 units back along X, so the expected result drops
         // the origin straight onto the plane instead.
         IntersectRayPlane(pl, hit, BRay3<double>{{1, 2, 3}, {1, 0, 1e-11}});
         EXPECT_EQ(hit, (V3{1, 2, 0}));
       }},
      {"zero direction leaves the hit",
       [](const CSys<double>& pl, const V3& u) {
         V3 hit = u;
         IntersectRayPlane(pl, hit, BRay3<double>{{1, 2, 3}, {0, 0, 0}});
         EXPECT_EQ(hit, u);
       }},
      {"hit behind the origin is returned",
       [](const CSys<double>& pl, const V3& u) {
         V3 hit = u;
         IntersectRayPlane(pl, hit, BRay3<double>{{1, 1, 5}, {0, 0, 1}});
         EXPECT_EQ(hit, (V3{1, 1, 0}));
       }},
      {"parallel lines: false, q untouched",
       [](const CSys<double>&, const V3& u) {
         V3 q = u;
         // The lines are 1 apart with 10 allowed, so only their being parallel can cause the
         // refusal. The second direction has length 2, so unit vectors are not assumed.
         EXPECT_FALSE(LineLineClosest(BRay3<double>{{0, 0, 0}, {1, 0, 0}}, q,
                                      BRay3<double>{{0, 1, 0}, {2, 0, 0}}, 10.0));
         EXPECT_EQ(q, u);
       }},
      {"q written when the lines pass too far apart",
       [](const CSys<double>&, const V3& u) {
         V3 q = u;
         // The gap is 1, so 0.5 refuses and 1.5 accepts. A false result therefore does not
         // guarantee that q kept its old value.
         EXPECT_FALSE(LineLineClosest(BRay3<double>{{0, 0, 0}, {1, 0, 0}}, q,
                                      BRay3<double>{{3, 0, 1}, {0, 1, 0}}, 0.5));
         EXPECT_EQ(q, (V3{3, 0, 0}));
         EXPECT_TRUE(LineLineClosest(BRay3<double>{{0, 0, 0}, {1, 0, 0}}, q,
                                     BRay3<double>{{3, 0, 1}, {0, 1, 0}}, 1.5));
       }},
      {"nearly parallel lines give a far but finite point",
       [](const CSys<double>&, const V3& u) {
         V3 q = u;
         // The second line climbs 1e-6 per unit from y = 1 and meets y = 0 at x = -1e6. The return
         // value is left unchecked.
         LineLineClosest(BRay3<double>{{0, 0, 0}, {1, 0, 0}}, q,
                         BRay3<double>{{0, 1, 0}, {1, 1e-6, 0}}, 1.0);
         EXPECT_TRUE(std::isfinite(q.x));
         EXPECT_GT(std::fabs(q.x), 1e5);
       }},
      {"coincident points give no normal",
       [](const CSys<double>&, const V3& u) {
         V3 n = u;
         EXPECT_FALSE(NormalFrom3Points(n, V3{1, 1, 1}, V3{1, 1, 1}, V3{2, 0, 0}, 0.0));
         EXPECT_EQ(n, u);
       }},
      {"collinear points within the angle give no normal",
       [](const CSys<double>&, const V3& u) {
         V3 n = u;
         // The legs from the first point differ by about 0.0005 radians, well under the 0.01
         // limit.
         EXPECT_FALSE(NormalFrom3Points(n, V3{0, 0, 0}, V3{1, 0, 0}, V3{2, 0.001, 0}, 0.01));
         EXPECT_EQ(n, u);
       }},
      {"a right angle gives the unit normal",
       [](const CSys<double>&, const V3& u) {
         V3 n = u;
         EXPECT_TRUE(NormalFrom3Points(n, V3{1, 1, 0}, V3{3, 1, 0}, V3{1, 4, 0}, 0.01));
         EXPECT_EQ(n, (V3{0, 0, 1}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run(xy, untouched);
  }
}

TEST(Box3, BoundsOfPoints) {
  Box3<double> box;
  EXPECT_FALSE(box.IsValid());
  V3 p{1, 2, 3};
  box.SetFrom4(p, p, p, p);
  EXPECT_TRUE(box.IsValid());
  EXPECT_EQ(box.min, p);
  EXPECT_EQ(box.max, p);
  // Refilling discards the earlier bounds: p had z = 3, yet the new maximum z is 1.
  box.SetFrom4({0, 5, 1}, {2, -1, 1}, {1, 1, -4}, {-3, 0, 0});
  EXPECT_EQ(box.min, (V3{-3, -1, -4}));
  EXPECT_EQ(box.max, (V3{2, 5, 1}));
  Box3<double> set;
  // The first point must replace the empty bounds; growing from zero would leave min.y at 0
  // instead of 1.
  set.Add({1, 1, 1});
  set.Add({0, 2, 1});
  EXPECT_EQ(set.min, (V3{0, 1, 1}));
  EXPECT_EQ(set.max, (V3{1, 2, 1}));
  Box3<double> two;
  two.SetFromTwoPoints({3, -1, 2}, {1, 4, 2});
  EXPECT_TRUE(two.IsValid());
  EXPECT_EQ(two.min, (V3{1, -1, 2}));
  EXPECT_EQ(two.max, (V3{3, 4, 2}));
}

TEST(Bubble3, KindFromBox) {
  Box3<double> box;
  box.SetFrom4({0, 0, 0}, {2, 4, 8}, {0, 0, 0}, {0, 0, 0});
  struct Row {
    int in, kind;
    double radius2;
  };
  // Views 0 to 5 measure in their plane only; 6, 7 and every kind without a
  // plane give a sphere.
  const Row rows[] = {{0, 0, 4 + 16}, {1, 1, 1 + 16}, {2, 2, 1 + 4}, {5, 5, 1 + 4}, {6, 6, 21},
                      {7, 6, 21},     {8, 6, 21},     {-1, 6, 21},   {1000, 6, 21}};
  for (const Row& r : rows) {
    Bubble3<double> b;
    // The half extents are 1, 2 and 4. Kind 0 leaves out X (4 + 16), kind 1 leaves out Y (1 + 16),
    // kinds 2 and 5 leave out Z (1 + 4), and a sphere sums all three to 21.
    b.SetFromBox(box, r.in);
    EXPECT_EQ(b.kind, r.kind) << r.in;
    EXPECT_EQ(b.radius2, r.radius2) << r.in;
    EXPECT_EQ(b.radius, std::sqrt(r.radius2)) << r.in;
    EXPECT_EQ(b.centre, (V3{1, 2, 4}));
  }
}
