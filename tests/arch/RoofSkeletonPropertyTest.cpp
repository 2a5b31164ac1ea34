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
  // Both seeds are run, so 1, 30 gives thirty outlines.
  std::uint32_t firstSeed, lastSeed;
  std::function<Loop2(std::uint32_t seed, roofol::Lcg& r)> make;
  // Gable roofs with a random ratio.
  bool gable = false;
};

// Builds and checks one skeleton per seed of each family. A failed check is recorded with EXPECT
// and the loop goes on, so one run reports each failing seed.
void RunFamilies(const std::vector<Family>& families) {
  for (const Family& f : families)
    for (std::uint32_t seed = f.firstSeed; seed <= f.lastSeed; ++seed) {
      // Each seed gets its own generator, so a reported seed can be repeated without running those
      // before it. Seed 2 starts from 2 * 7919 + 17 = 15855.
      roofol::Lcg r(seed * 7919u + 17u);
      const Loop2 outline = f.make(seed, r);
      // Drawn after make, which may take numbers from r first: swapping the two lines would change
      // outlines as well as angles. A draw of 0.5 gives 15 + 30 = 45 degrees, held in radians.
      const double angle = (15 + 60 * r.Next()) * 3.14159265358979323846 / 180;
      // A single entry stands for the whole ring: SkelRun::Make copies it to every edge.
      std::vector<double> slopes{angle};
      if (f.gable) {
        Container<Seg3<double>> chain;
        Chain(chain, outline);
        DynamicArray<double> chosen;
        AutoSlopes(chosen, chain, AxisTwoFrame(), RoofSlopeChoice{angle, 1, r.Next()});
        // Make reads slopes[i] for each edge unless there is exactly one entry, so this list needs
        // an angle per edge, in ring order.
        slopes.assign(chosen.begin(), chosen.end());
      }
      SkelRun run;
      run.Build(outline, slopes);
      // Check returns the text of what failed, empty when all holds; Describe prints 17 digits,
      // enough to rebuild the same doubles.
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
      {"orthogonal on a grid", 1, 60,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Orthogonal(seed, roofol::Int(r, 1, 25), true);
       }},
      {"orthogonal at reals, gable", 1, 30,
       [](std::uint32_t seed, roofol::Lcg& r) {
         // Same seeds and same draws as the first family, so its outlines return here with gable
         // slopes.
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
      {"near-parallel", 1, 40,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Jittered(roofol::Orthogonal(seed, roofol::Int(r, 1, 25), false), seed, kTol / 10);
       }},
      {"points on sides on a grid", 1, 40,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::WithSidePoints(roofol::Orthogonal(seed, roofol::Int(r, 1, 20), true), seed);
       }},
      {"three columns, jittered", 1, 300,
       [](std::uint32_t seed, roofol::Lcg&) {
         // The generator is left untouched here, so the angle is its first draw.
         return roofol::Jittered(roofol::Orthogonal(seed, 3, false), seed, kTol / 10);
       }},
  });
}

// The same families, more outlines and up to 400 vertices: run before a
// change to the skeleton is closed, through its own CTest label
// (ctest --test-dir build/asan -C sweep -L roof-sweep), never by default.
TEST(RoofSkeletonSweep, DISABLED_LargerFamiliesGiveSoundSkeletons) {
  RunFamilies({
      {"orthogonal at reals", 1, 40,
       [](std::uint32_t seed, roofol::Lcg& r) {
         // The offset gives outline seeds 1001 to 1040, apart from the 1 to 30 of the default
         // test; r is still seeded from the plain seed.
         return roofol::Orthogonal(seed + 1000, roofol::Int(r, 10, 100), false);
       }},
      {"orthogonal at reals, gable", 1, 20,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Orthogonal(seed + 2000, roofol::Int(r, 10, 100), false);
       },
       true},
      // Past about 110 spikes, edges of different spikes fall within the
      // 1 degree join of outer planes and are roofed as one face (README).
      {"random stars", 1, 20,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::Star(seed + 3000, roofol::Int(r, 20, 100), 4, 9, false);
       }},
      {"points on sides at reals", 1, 30,
       [](std::uint32_t seed, roofol::Lcg& r) {
         return roofol::WithSidePoints(roofol::Orthogonal(seed + 4000, roofol::Int(r, 10, 33), false),
                                       seed);
       }},
      {"near-parallel", 41, 400,
       [](std::uint32_t seed, roofol::Lcg& r) {
         // Same call as the default test's near-parallel family, whose seeds stop at 40, so this
         // range carries on with new ones.
         return roofol::Jittered(roofol::Orthogonal(seed, roofol::Int(r, 1, 25), false), seed, kTol / 10);
       }},
      {"three columns, jittered", 301, 3000,
       [](std::uint32_t seed, roofol::Lcg&) {
         return roofol::Jittered(roofol::Orthogonal(seed, 3, false), seed, kTol / 10);
       }},
  });
}

}  // namespace
