/*
 * Pins the count Sscanf returns and the values it stores. The count is the number of values
 * stored, or -1 when the text runs out before the first. The last test reads under a locale with a
 * decimal comma, where the results must not change.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>

#include "CommaLocale.h"
#include "base/DynamicString.h"

TEST(Sscanf, ReadsDoublesInTheCLocale) {
  struct Case {
    const char* text;
    int converted;
    double value;
  };
  const Case cases[] = {
      {"2027.000000", 1, 2027.0},
      {"  +5.25x", 1, 5.25},
      {"-0.5", 1, -0.5},
      {"1e", 1, 1.0},
      {"5.2036", 1, 5.2036},
      {"abc", 0, 99.0},
      {"", -1, 99.0},
      {" \t", -1, 99.0},
      {"+-1", 0, 99.0},
      // Out of range as strtod: overflow gives HUGE_VAL, underflow the tiny result or 0.
      {"1e400", 1, HUGE_VAL},
      {"-1e400", 1, -HUGE_VAL},
      {"+1e400", 1, HUGE_VAL},
      {"1e-400", 1, 0.0},
      {"0.00001e-320", 1, 0.0},
      {"123456e-330", 1, 0.0},
      {"4e-320", 1, 4e-320},
      {"1e99999999999999999999", 1, HUGE_VAL},
      {"0.001e310", 1, 1e307},
      {"-1000e-326", 1, -1e-323},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset for each row; no row parses to 99, so those returning 0 or -1 show the target stays
    // untouched.
    double v = 99.0;
    EXPECT_EQ(Sscanf(c.text, "%lf", &v), c.converted);
    EXPECT_EQ(v, c.value);
  }
  // NaN equals nothing and -0.0 equals 0.0, so these cases need isnan and signbit instead of the
  // table's comparison.
  double v = 0;
  EXPECT_EQ(Sscanf("inf", "%lf", &v), 1);
  EXPECT_TRUE(std::isinf(v));
  EXPECT_EQ(Sscanf("nan", "%lf", &v), 1);
  EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(Sscanf("-0", "%lf", &v), 1);
  EXPECT_TRUE(std::signbit(v));
  EXPECT_EQ(Sscanf("-1e-400", "%lf", &v), 1);
  EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(std::signbit(v));
}

TEST(Sscanf, IntegersLiteralsAndSeveralValues) {
  int a = 0, b = 0;
  unsigned u = 0;
  long long big = 0;
  float f = 0;
  EXPECT_EQ(Sscanf("12,-7 x", "%d,%d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(Sscanf("12;7", "%d,%d", &a, &b), 1);  // a literal that does not match stops
  // %i takes the base from the prefix, so 0x1F is 31 and 010 is octal 8.
  EXPECT_EQ(Sscanf("0x1F 010 42", "%i %i %u", &a, &b, &u), 3);
  EXPECT_EQ(a, 31);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(u, 42u);
  EXPECT_EQ(Sscanf("-9000000000 2.5", "%lld %f", &big, &f), 2);
  EXPECT_EQ(big, -9000000000LL);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(Sscanf("100%", "%d%%", &a), 1);
}

TEST(Sscanf, DoesNotFollowTheProcessLocale) {
  REQUIRE_COMMA_LOCALE(comma);
  double v = 0;
  // A parser that followed the locale would stop at the point and store 2.
  EXPECT_EQ(Sscanf("2.5", "%lf", &v), 1);
  EXPECT_EQ(v, 2.5);
  float f = 0;
  EXPECT_EQ(Sscanf("2,5", "%f", &f), 1);  // the comma is no decimal point here
  EXPECT_EQ(f, 2.0f);
}
