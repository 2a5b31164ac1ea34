#pragma once
// The pairs i < j of a list of boxes that meet, found by a sweep along x in
// place of the plain double loop, and visited in that loop's order: for each
// i, its partners j ascending. The caller's own test decides which pairs
// meet; it must refuse any two valid finite boxes whose x ranges lie more
// than tol apart. Boxes that are invalid, not finite or empty along x are
// tested against every other. When the pairs would pass a budget (many
// boxes over one another), the visits fall back to the plain loop, which
// gives the same pairs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geom/Box3.h"

class BoxPartners {
 public:
  // Pairs kept per box before the plain loop takes over, and a floor.
  static constexpr std::int64_t kPairsPerBox = 32;
  static constexpr std::int64_t kMinPairBudget = 1 << 16;

  // boxOf(i): the box of entry i; meets(i, j): the caller's test.
  template <class BoxOf, class Meets>
  void Build(std::int32_t n, const BoxOf& boxOf, double tol, const Meets& meets) {
    count = n;
    plain = false;
    first.assign(static_cast<std::size_t>(n) + 1, 0);
    partners.clear();
    std::vector<std::int32_t> order, wide;
    std::vector<std::uint8_t> isWide(static_cast<std::size_t>(n), 0);
    for (std::int32_t i = 0; i < n; ++i) {
      const Box3<double>& b = boxOf(i);
      const bool swept = b.IsValid() && std::isfinite(b.min.x) && std::isfinite(b.max.x) &&
                         b.min.x <= b.max.x;
      (swept ? order : wide).push_back(i);
      isWide[static_cast<std::size_t>(i)] = swept ? 0 : 1;
    }
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      const double xa = boxOf(a).min.x, xb = boxOf(b).min.x;
      return xa < xb || (xa == xb && a < b);
    });
    const std::int64_t budget = std::max(kMinPairBudget, kPairsPerBox * n);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    const auto add = [&](std::int32_t a, std::int32_t b) {
      if (static_cast<std::int64_t>(pairs.size()) >= budget) return false;
      pairs.emplace_back(std::min(a, b), std::max(a, b));
      return true;
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
      const double reach = boxOf(order[k]).max.x;
      for (std::size_t m = k + 1; m < order.size(); ++m) {
        // Sorted by the minimum: every later box starts further right.
        if (boxOf(order[m]).min.x - tol > reach) break;
        if (meets(order[k], order[m]) && !add(order[k], order[m])) return Fallback();
      }
    }
    for (std::int32_t w : wide)
      for (std::int32_t j = 0; j < n; ++j) {
        // Two wide boxes are tested once, from the lower.
        if (j == w || (j < w && isWide[static_cast<std::size_t>(j)] != 0)) continue;
        if (meets(std::min(w, j), std::max(w, j)) && !add(w, j)) return Fallback();
      }
    std::sort(pairs.begin(), pairs.end());
    partners.reserve(pairs.size());
    for (const auto& [a, b] : pairs) {
      ++first[static_cast<std::size_t>(a) + 1];
      partners.push_back(b);
    }
    for (std::int32_t i = 0; i < n; ++i)
      first[static_cast<std::size_t>(i) + 1] += first[static_cast<std::size_t>(i)];
  }

  // visit(j) for every partner j > i of entry i, ascending; meets is the
  // test Build was given.
  template <class Meets, class Visit>
  void ForEach(std::int32_t i, const Meets& meets, const Visit& visit) const {
    if (i < 0 || i >= count) return;
    if (plain) {
      for (std::int32_t j = i + 1; j < count; ++j)
        if (meets(i, j)) visit(j);
      return;
    }
    const std::size_t end = first[static_cast<std::size_t>(i) + 1];
    for (std::size_t k = first[static_cast<std::size_t>(i)]; k < end; ++k) visit(partners[k]);
  }

  bool Plain() const { return plain; }

 private:
  void Fallback() {
    plain = true;
    partners.clear();
    first.clear();
  }

  std::int32_t count = 0;
  bool plain = false;
  // Per entry the start of its run in partners (count + 1 offsets).
  std::vector<std::size_t> first;
  std::vector<std::int32_t> partners;
};
