/*
 * Checks a pseudo-random generator whose state is shared by its static calls: the exact first
 * values and states after a reset, and the half-open range of many draws. Each test resets first
 * because the state outlives the test that changed it.
 */
#include <gtest/gtest.h>

#include "geom/GeomRandomState.h"

// The first draws after a reset, worked out from the rule: state = state ×
// 6364136223846793005 + 1442695040888963407 (mod 2^64), value = high 32 bits
// / 2^32.
TEST(GeomRandomState, FirstDrawsAfterReset) {
  struct Step {
    std::uint64_t state;
    double value;
  };
  const Step steps[] = {{0x2ceaee21bf46bc00ull, 753593889 / 4294967296.0},
                        {0xaa80754d1a1a8d4full, 2860545357 / 4294967296.0},
                        {0xb3c4904a6d278932ull, 3016003658 / 4294967296.0},
                        {0xbc69cf4276846d19ull, 3161050946 / 4294967296.0}};
  // The draw before each reset moves the state away from its starting value, so Reset has
  // something to undo.
  for (int round = 0; round < 2; ++round) {
    GeomRandomState::Draw();
    GeomRandomState::Reset();
    EXPECT_EQ(GeomRandomState::Peek(), 0x9E3779B97F4A7C15ull);
    for (const Step& s : steps) {
      EXPECT_EQ(GeomRandomState::Draw(), s.value);
      EXPECT_EQ(GeomRandomState::Peek(), s.state);
    }
  }
}

TEST(GeomRandomState, DrawsStayInUnitInterval) {
  GeomRandomState::Reset();
  for (int i = 0; i < 10000; ++i) {
    const double r = GeomRandomState::Draw();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  GeomRandomState::Reset();
}
