// The sweep's pairs against the plain double loop: the same pairs in the
// same order, over scattered, touching and stacked boxes, boxes never
// computed, NaN corners and a pile past the pair budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "model/BoxPartners.h"

namespace {

Box3<double> BoxAt(double x, double y, double w, double h) {
  Box3<double> b;
  b.min = {x, y, 0};
  b.max = {x + w, y + h, 1};
  b.valid = 1;
  return b;
}

TEST(BoxPartners, SamePairsInThePlainLoopsOrder) {
  struct Family {
    const char* what;
    std::uint32_t seeds;
    std::int32_t n;
    double spread, size;
    // Every k-th box is left invalid, every m-th gets a NaN corner (0: none).
    std::int32_t invalidEvery, nanEvery;
    bool plain;
  };
  const Family families[] = {
      {"scattered", 20, 300, 100, 2, 0, 0, false},
      {"touching chain", 10, 500, 1, 1, 0, 0, false},
      {"with boxes never computed and NaN corners", 20, 200, 20, 2, 7, 11, false},
      {"a pile over one spot, past the budget", 2, 400, 0.01, 5, 0, 0, true},
  };
  const double tol = 1e-5;
  for (const Family& f : families) {
    for (std::uint32_t seed = 1; seed <= f.seeds; ++seed) {
      SCOPED_TRACE(std::string(f.what) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      std::uniform_real_distribution<double> at(0, f.spread), size(0, f.size);
      std::vector<Box3<double>> boxes;
      for (std::int32_t i = 0; i < f.n; ++i) {
        // The chain: box i ends exactly where box i + 1 starts.
        Box3<double> b = f.spread == 1 ? BoxAt(i, 0, 1, 1)
                                       : BoxAt(at(rng), at(rng), size(rng), size(rng));
        if (f.invalidEvery > 0 && i % f.invalidEvery == 3) b.valid = 0;
        if (f.nanEvery > 0 && i % f.nanEvery == 5) b.max.x = std::numeric_limits<double>::quiet_NaN();
        boxes.push_back(b);
      }
      // A test that meets every invalid box, as the cut stage's does.
      const auto meets = [&](std::int32_t i, std::int32_t j) {
        const Box3<double>& a = boxes[static_cast<std::size_t>(i)];
        const Box3<double>& b = boxes[static_cast<std::size_t>(j)];
        if (!a.IsValid() || !b.IsValid()) return true;
        return !(b.min.x - tol > a.max.x || a.min.x - tol > b.max.x || b.min.y - tol > a.max.y ||
                 a.min.y - tol > b.max.y || b.min.z - tol > a.max.z || a.min.z - tol > b.max.z);
      };
      std::vector<std::pair<std::int32_t, std::int32_t>> want, got;
      for (std::int32_t i = 0; i < f.n; ++i)
        for (std::int32_t j = i + 1; j < f.n; ++j)
          if (meets(i, j)) want.emplace_back(i, j);
      BoxPartners partners;
      partners.Build(
          f.n, [&](std::int32_t i) -> const Box3<double>& { return boxes[static_cast<std::size_t>(i)]; },
          tol, meets);
      EXPECT_EQ(partners.Plain(), f.plain);
      for (std::int32_t i = 0; i < f.n; ++i)
        partners.ForEach(i, meets, [&](std::int32_t j) { got.emplace_back(i, j); });
      ASSERT_EQ(got.size(), want.size());
      EXPECT_TRUE(got == want);
      if (f.spread == 1) {
        EXPECT_EQ(got.size(), static_cast<std::size_t>(f.n - 1));
      }
    }
  }
}

}  // namespace
