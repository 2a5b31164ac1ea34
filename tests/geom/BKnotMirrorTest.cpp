#include <gtest/gtest.h>

#include <vector>

#include "geom/BKnot.h"
#include "geom/BSpline.h"

namespace {

BKnot<double> Made(int p, const std::vector<double>& v) {
  BKnot<double> k;
  for (double x : v) k.Add(x);
  k.degree = p;
  return k;
}

std::vector<double> Knots(const BKnot<double>& k) {
  return {k.begin(), k.end()};
}

struct MirrorCase {
  const char* name;
  int degree;
  std::vector<double> knots;
  std::vector<double> mirrored;
};

}  // namespace

// The mirrored copy keeps the range [knots[p], knots[count - 1 - p]] and
// reverses the spacing; mirroring the copy again gives the source back.
TEST(BKnotMirror, KeepsTheRangeAndMirroringTwiceGivesTheOriginal) {
  const std::vector<MirrorCase> cases = {
      {"clamped cubic on [0, 1]",
       3,
       {0, 0, 0, 0, 0.25, 0.625, 1, 1, 1, 1},
       {0, 0, 0, 0, 0.375, 0.75, 1, 1, 1, 1}},
      {"clamped quadratic on [2, 6]", 2, {2, 2, 2, 3, 3, 6, 6, 6}, {2, 2, 2, 5, 5, 6, 6, 6}},
      // Outer knots of an unclamped vector mirror with the rest.
      {"periodic quadratic", 2, {-1, 0, 0, 1, 3, 4, 6}, {-3, -1, 0, 2, 3, 3, 4}},
      {"odd count, middle knot", 1, {0, 0, 0.25, 1, 1}, {0, 0, 0.75, 1, 1}},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BKnot<double> source = Made(c.degree, c.knots);
    const BKnot<double> mirrored(source, true);
    EXPECT_EQ(mirrored.degree, c.degree);
    EXPECT_EQ(Knots(mirrored), c.mirrored);
    const int p = c.degree, n = mirrored.GetCount();
    EXPECT_EQ(mirrored[p], source[p]);
    EXPECT_EQ(mirrored[n - 1 - p], source[n - 1 - p]);
    const BKnot<double> back(mirrored, true);
    EXPECT_EQ(Knots(back), c.knots);
    EXPECT_EQ(Knots(source), c.knots);  // the source is left alone
    const BKnot<double> plain(source, false);
    EXPECT_EQ(Knots(plain), c.knots);
    EXPECT_EQ(plain.degree, c.degree);
  }
}

// Nothing to mirror in a vector of fewer than two knots.
TEST(BKnotMirror, ShortVectorIsCopied) {
  const BKnot<double> one = Made(0, {0.5});
  const BKnot<double> m(one, true);
  EXPECT_EQ(Knots(m), std::vector<double>{0.5});
  const BKnot<double> empty;
  const BKnot<double> e(empty, true);
  EXPECT_EQ(e.GetCount(), 0);
  EXPECT_EQ(e.degree, -1);
}
