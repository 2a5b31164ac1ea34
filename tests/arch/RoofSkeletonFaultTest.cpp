// Outlines on which the skeleton's literal steps give a wrong roof: each
// must give a sound skeleton that passes every check.
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixture.h"

namespace {

using namespace skelfix;

struct FaultCase {
  const char* name;
  Loop2 outline;
};

const FaultCase kFaults[] = {
    {"(1) two points on one side", {{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 4}, {0, 4}}},
    {"(2) meeting on the base",
     {{0, 10}, {5, 5}, {5, 2}, {6, 4}, {9, 0}, {6, 8}}},
    {"(2) lines led below their start",
     {{7.44, 1.37},
      {3.75, 1.34},
      {1.4, 7.05},
      {-2.04, 0.78},
      {-7.88, 1.08},
      {-1.58, -1.65},
      {-4.74, -8.65},
      {0.4, -2.56},
      {6.7, -7.2},
      {3.17, -2.04},
      {8.37, -5.37},
      {3.08, -1.02}}},
    {"(3) reflex corners that split",
     {{9, 0}, {2, 4}, {4, 9}, {-4, 0}, {0, -7}, {0, -4}, {2, -8}, {1, 0}}},
    {"(4) three lines meet after a split",
     {{0, 0}, {3, 0}, {3, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 5}, {0, 5}, {0, 2}, {1, 2}, {1, 1},
      {0, 1}}},
    {"(5) lone lineless slope after a split",
     {{0, 0}, {5, 0}, {5, 0.5}, {5, 1}, {2, 1}, {2, 3}, {5, 3}, {5, 4}, {0, 4}}},
    // The split of edge 3 from (1, 1) lands on the meeting of the lines from
    // (1, 4) and the wing's ridge at (2.5, 2.5, 1.5).
    {"(7) a split that coincides with a vertex event",
     {{0, 1}, {1, 1}, {1, 0}, {4, 0}, {4, 6}, {1, 6}, {1, 4}, {0, 4}}},
    // The lines from (3, 2), (5, 2) and (5, 4) meet at (4, 3, 1); after the
    // join of the first two the third finds its end there again.
    {"(7) a node searched again after a join",
     {{0, 2}, {3, 2}, {3, 0}, {5, 0}, {5, 2}, {6, 2}, {6, 0}, {8, 0}, {8, 5}, {6, 5}, {6, 4},
      {5, 4}, {5, 6}, {3, 6}, {3, 5}, {0, 5}}},
};

TEST(RoofSkeletonFaults, EveryFaultOutlineGivesASoundSkeleton) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    SkelRun run;
    run.Build(c.outline, {kQuarter});
    EXPECT_EQ(Check(run), "") << Describe(c.outline) << "\n" << Dump(run);
  }
}

// A ring that stops leaves the rings below it on the stack to be finished:
// an outline with near-parallel edges on which one ring still stops.
TEST(RoofSkeletonFaults, AStoppedRingEndsOnlyItself) {
  roofol::Lcg r(1 * 7919u + 17u);
  const Loop2 outline = roofol::Jittered(roofol::Orthogonal(1, roofol::Int(r, 1, 25), false), 1, kTol / 10);
  SkelRun run;
  run.Build(outline, {(15 + 60 * r.Next()) * 3.14159265358979323846 / 180});
  ASSERT_EQ(run.result.ringsStopped, 1) << Describe(outline);
  EXPECT_GT(run.result.ringsMade, 2);
  EXPECT_EQ(run.result.ringsClosed, run.result.ringsMade - 1);
}

}  // namespace
