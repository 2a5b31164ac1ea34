// Edge lists sort lexicographically by element, loop and edge index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "base/Sort.h"
#include "cell/EdgTopo.h"

namespace {

std::tuple<std::int32_t, std::int32_t, std::int32_t> Key(const EdgTopo& e) {
  return {e.elemI, e.loopI, e.edgI};
}

std::vector<EdgTopo> Sorted(std::vector<EdgTopo> edges) {
  SortRange(edges.data(), 0, static_cast<std::int32_t>(edges.size()) - 1);
  return edges;
}

void ExpectSameAs(const std::vector<EdgTopo>& got, const std::vector<EdgTopo>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Key(got[i]), Key(expected[i])) << i;
}

}  // namespace

// About 100 edges from few index values, many repeated in one, two or all
// three fields; the sort ends as a plain lexicographic stable sort. Equal
// records are equal in every field, so their order cannot show.
TEST(EdgTopoSort, HundredEdgesEndInLexicographicOrder) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t values[] = {kMax, 2, 0, -1, kMin};
  std::vector<EdgTopo> edges;
  std::uint32_t state = 12345;
  for (int i = 0; i < 101; ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 8;
    edges.push_back({values[r % 5], values[(r / 5) % 3], values[(r / 15) % 5]});
  }
  std::vector<EdgTopo> reference = edges;
  std::stable_sort(reference.begin(), reference.end(),
                   [](const EdgTopo& a, const EdgTopo& b) { return Key(a) < Key(b); });
  ExpectSameAs(Sorted(edges), reference);
  // The short ranges go through the networks.
  for (std::size_t n : {2u, 7u, 15u}) {
    std::vector<EdgTopo> part(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<EdgTopo> partReference = part;
    std::stable_sort(partReference.begin(), partReference.end(),
                     [](const EdgTopo& a, const EdgTopo& b) { return Key(a) < Key(b); });
    ExpectSameAs(Sorted(part), partReference);
  }
}

// Each field decides only when the ones before it are equal, compared signed.
TEST(EdgTopoSort, EachIndexDecidesInTurnAndComparesSigned) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::vector<EdgTopo> edges = {
      {1, 0, 0}, {0, 9, 9}, {0, 1, kMax}, {0, 1, kMin}, {kMin, kMax, kMax}, {kMax, kMin, kMin},
  };
  const std::vector<EdgTopo> expected = {
      {kMin, kMax, kMax}, {0, 1, kMin}, {0, 1, kMax}, {0, 9, 9}, {1, 0, 0}, {kMax, kMin, kMin},
  };
  ExpectSameAs(Sorted(edges), expected);
}
