// The largest turn of a segment's control polygon, which sets the sweep's
// automatic sample count.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geom/LSeg3.h"
#include "geom/SplineFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct TurnCase {
  std::string name;
  Spline curve;
  double turn;  // radians, from the polygon's geometry
};

TEST(SegPolygonTurn, LargestAngleBetweenLegsOfLength) {
  const double r95 = 95 * kPi / 180;
  const std::vector<TurnCase> cases = {
      // Two right angles.
      {"square", Spline("s", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
       kPi / 2},
      // Legs (1, 0), (cos 95, sin 95).
      {"95 degrees",
       Spline("t", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(r95), std::sin(r95), 0}}),
       r95},
      // A repeated control point makes a zero leg: the turn is the one from
      // (1, 0) to (1, 1) across it, not the zero angle to the empty leg.
      {"repeated point",
       Spline("r", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}),
       kPi / 4},
      {"straight", Spline("l", 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), 0},
      {"all on one point", Spline("p", 2, {0, 0, 0, 1, 1, 1}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
       0},
      // Distinct points (0,0) (10,0) (10,1) (9,1): the open legs turn by at
      // most 90 degrees, the closing legs (-9,-1) -> (10,0) by
      // pi - atan(1/9).
      {"periodic wrap",
       PeriodicSpline("w", 3, {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {9, 1, 0}}),
       kPi - std::atan(1.0 / 9)},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(MakeBSeg(c.curve)->MaxPolygonTurn(), c.turn, 1e-12);
  }
  LSeg3<double> line;
  line.InitLinePoints({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(line.MaxPolygonTurn(), 0.0);
}

}  // namespace
