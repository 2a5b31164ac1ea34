#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "arch/RoofSurf.h"
#include "base/IdT.h"
#include "base/Sort.h"

namespace {

// The face list ends where the program's sort puts the same keys with their
// positions as ids: ties land as the sort lays them out (the networks up to
// 15, smoothsort above), not in input order.
std::vector<std::int32_t> SortedFaceOrder(const std::vector<double>& keys) {
  std::vector<RoofSurf> faces(keys.size());
  std::vector<RoofSurf*> list;
  for (std::size_t p = 0; p < keys.size(); ++p) {
    faces[p].topHeight = keys[p];
    list.push_back(&faces[p]);
  }
  SortRange(list.data(), 0, std::int32_t(list.size()) - 1);
  std::vector<std::int32_t> order;
  for (RoofSurf* f : list) order.push_back(std::int32_t(f - faces.data()));
  for (std::size_t p = 0; p < keys.size(); ++p) EXPECT_EQ(faces[p].topHeight, keys[p]);
  return order;
}

std::vector<std::int32_t> IdOrder(const std::vector<double>& keys) {
  std::vector<IdT<double>> ids;
  for (std::size_t p = 0; p < keys.size(); ++p) ids.push_back({std::int32_t(p), keys[p]});
  SortRange(ids.data(), 0, std::int32_t(ids.size()) - 1);
  std::vector<std::int32_t> order;
  for (const IdT<double>& e : ids) order.push_back(e.id);
  return order;
}

TEST(RoofSurf, FaceListsWithEqualTopHeightsEndInTheSortsOrder) {
  const double flat = std::numeric_limits<double>::lowest();
  EXPECT_EQ(RoofSurf().topHeight, flat);
  EXPECT_EQ(RoofSurf().curved, -1);
  // Four faces through the networks: the fixed tie order of {1, 0, 0, 0}.
  const std::vector<double> four = {2.0, 1.0, 1.0, flat};
  const std::vector<std::int32_t> fourOrder = SortedFaceOrder(four);
  EXPECT_EQ(fourOrder, IdOrder(four));
  EXPECT_EQ(fourOrder.front(), 3);
  EXPECT_EQ(fourOrder.back(), 0);
  // Twenty through smoothsort, flat faces first.
  std::vector<double> twenty;
  for (int p = 0; p < 20; ++p) twenty.push_back(p % 3 == 0 ? flat : double(p % 4));
  const std::vector<std::int32_t> order = SortedFaceOrder(twenty);
  EXPECT_EQ(order, IdOrder(twenty));
  for (int p = 0; p < 7; ++p) EXPECT_EQ(twenty[order[p]], flat) << p;
  for (int p = 8; p < 20; ++p) EXPECT_LE(twenty[order[p - 1]], twenty[order[p]]) << p;
}

}  // namespace
