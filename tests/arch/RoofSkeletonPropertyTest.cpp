// Seeded families of outlines: every skeleton must pass every check. A
// failure names its family, seed, angle and outline.
#include <gtest/gtest.h>

#include <functional>

#include "SkeletonFixture.h"
#include "arch/RoofEdgeSlopes.h"

namespace {

using namespace skelfix;

struct Family {
  const char* name;
  std::uint32_t firstSeed, lastSeed;
  std::function<Loop2(std::uint32_t seed, roofol::Lcg& r)> make;
  // Gable roofs with a random ratio.
  bool gable = false;
};

void RunFamilies(const std::vector<Family>& families) {
  for (const Family& f : families)
    for (std::uint32_t seed = f.firstSeed; seed <= f.lastSeed; ++seed) {
      roofol::Lcg r(seed * 7919u + 17u);
      const Loop2 outline = f.make(seed, r);
      const double angle = (15 + 60 * r.Next()) * 3.14159265358979323846 / 180;
      std::vector<double> slopes{angle};
      if (f.gable) {
        Container<Seg3<double>> chain;
        Chain(chain, outline);
        DynamicArray<double> chosen;
        AutoSlopes(chosen, chain, AxisTwoFrame(), RoofSlopeChoice{angle, 1, r.Next()});
        slopes.assign(chosen.begin(), chosen.end());
      }
      SkelRun run;
      run.Build(outline, slopes);
      EXPECT_EQ(Check(run), "") << f.name << " seed " << seed << " angle " << angle << " n "
                                << outline.size() << ": " << Describe(outline);
    }
}

TEST(RoofSkeletonProperty, SeededFamiliesGiveSoundSkeletons) {
  RunFamilies({
      {"orthogonal at reals", 1, 30,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Orthogonal(seed, roofol::Int(r, 1, 30), false);
       }},
      {"orthogonal at reals, gable", 1, 30,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Orthogonal(seed, roofol::Int(r, 1, 30), false);
       },
       true},
      {"random stars", 1, 20,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Star(seed, roofol::Int(r, 3, 40), 4, 9, false);
       }},
      {"regular stars", 3, 40,
       [](std::uint32_t seed, roofol::Lcg&) { return roofol::Star(seed, int(seed), 4, 9, true); }},
      {"points on sides at reals", 1, 30,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::WithSidePoints(roofol::Orthogonal(seed, roofol::Int(r, 1, 25), false), seed);
       }},
  });
}

// Families on which the engine still fails: outlines with many equal
// coordinates (several events at one point and height) and outlines whose
// vertices moved by less than t / 10 (near-parallel edges). Run by hand
// with --gtest_also_run_disabled_tests.
TEST(RoofSkeletonProperty, DISABLED_DegenerateFamiliesGiveSoundSkeletons) {
  RunFamilies({
      {"orthogonal on a grid", 1, 60,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Orthogonal(seed, roofol::Int(r, 1, 25), true);
       }},
      {"near-parallel", 1, 40,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Jittered(roofol::Orthogonal(seed, roofol::Int(r, 1, 25), false), seed, kTol / 10);
       }},
      {"points on sides on a grid", 1, 40,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::WithSidePoints(roofol::Orthogonal(seed, roofol::Int(r, 1, 20), true), seed);
       }},
  });
}

// The smallest known failure: the lines from the wing's reflex corners
// (1, 1) and (1, 4), the wing's ridge and the split of the far edge
// (4, 0)-(4, 6) all meet at (2.5, 2.5, 1.5); the line from (1, 1) gets no
// end and the faces of edges 0 and 1 stay open.
TEST(RoofSkeletonProperty, DISABLED_SplitAtAVertexEvent) {
  SkelRun run;
  const Loop2 outline{{0, 1}, {1, 1}, {1, 0}, {4, 0}, {4, 6}, {1, 6}, {1, 4}, {0, 4}};
  run.Build(outline, {kQuarter});
  EXPECT_EQ(Check(run), "") << Dump(run);
}

}  // namespace
