// Foot-point lists sort by the parameter alone, ties in the sort's fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "base/Sort.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/CurFootPnt.h"

namespace {

// 100 parameters from 13 values (negative ones, 0.0 and -0.0 among them), so
// that most keys repeat.
std::vector<double> TiedParams() {
  std::vector<double> params;
  for (std::int32_t i = 0; i < 100; ++i) {
    const std::int32_t k = (i * 7919 + 11) % 13;
    params.push_back(k == 6 && i % 2 ? -0.0 : (k - 6) * 0.25);
  }
  return params;
}

// The input positions in sorted order, equal parameters where the networks and
// smoothsort place them; pinned because stored cut lists follow it.
const std::int32_t kPinned[100] = {
    14, 1,  53, 40, 79, 66, 27, 92, 34, 60, 8,  86, 47, 99, 21, 73, 2,  67, 28, 15,
    80, 41, 54, 93, 48, 9,  74, 61, 87, 22, 35, 3,  81, 94, 55, 16, 68, 29, 42, 10,
    23, 49, 62, 75, 36, 88, 4,  56, 17, 82, 30, 95, 69, 43, 89, 50, 11, 63, 24, 37,
    76, 5,  96, 18, 31, 44, 57, 83, 70, 12, 77, 25, 90, 38, 51, 64, 6,  19, 32, 45,
    58, 97, 84, 71, 0,  13, 26, 39, 52, 65, 78, 91, 7,  20, 33, 46, 59, 72, 85, 98,
};

// Sorts records made from the parameters, each tagged with its input position,
// and returns the positions in their new order.
template <class V>
std::vector<std::int32_t> SortedPositions(const std::vector<double>& params) {
  using Foot = CurFootPnt<double, V>;
  std::vector<Foot> feet;
  for (std::size_t i = 0; i < params.size(); ++i) {
    Foot f = Foot::Hit(V{}, params[i]);
    f.point.x = static_cast<double>(i);
    f.vertex.index = static_cast<std::int32_t>(i);
    feet.push_back(f);
  }
  SortRange(feet.data(), 0, static_cast<std::int32_t>(feet.size()) - 1);
  std::vector<std::int32_t> order;
  for (const Foot& f : feet) {
    EXPECT_EQ(f.point.x, static_cast<double>(f.vertex.index));  // records move whole
    EXPECT_EQ(f.flag0, -1);
    EXPECT_EQ(f.flag1, 1);
    order.push_back(f.vertex.index);
  }
  return order;
}

template <class V>
void CheckInstance() {
  const std::vector<double> params = TiedParams();
  const std::vector<std::int32_t> order = SortedPositions<V>(params);
  ASSERT_EQ(order.size(), params.size());

  // The parameters end as a plain stable sort orders them.
  std::vector<double> sorted;
  for (std::int32_t i : order) sorted.push_back(params[static_cast<std::size_t>(i)]);
  std::vector<double> reference = params;
  std::stable_sort(reference.begin(), reference.end());
  EXPECT_EQ(sorted, reference);

  // Equal parameters end as the template places any record keyed alike.
  std::vector<IdT<double> > ids;
  for (std::size_t i = 0; i < params.size(); ++i) {
    ids.push_back({static_cast<std::int32_t>(i), params[i]});
  }
  SortRange(ids.data(), 0, static_cast<std::int32_t>(ids.size()) - 1);
  std::vector<std::int32_t> idOrder;
  for (const IdT<double>& e : ids) idOrder.push_back(e.id);
  EXPECT_EQ(order, idOrder);

  EXPECT_EQ(order, std::vector<std::int32_t>(std::begin(kPinned), std::end(kPinned)));
  EXPECT_NE(order, [&] {
    std::vector<std::int32_t> stable(params.size());
    for (std::size_t i = 0; i < stable.size(); ++i) stable[i] = static_cast<std::int32_t>(i);
    std::stable_sort(stable.begin(), stable.end(), [&](std::int32_t a, std::int32_t b) {
      return params[static_cast<std::size_t>(a)] < params[static_cast<std::size_t>(b)];
    });
    return stable;
  }()) << "the pin would not tell the sort from a stable one";
}

}  // namespace

TEST(FootSort, PointsIn3DSortByParameterWithPinnedTies) {
  CheckInstance<Vec3<double> >();
}

TEST(FootSort, PointsIn2DSortByParameterWithPinnedTies) {
  CheckInstance<Vec2<double> >();
}

// No tolerance and no second key: parameters apart by one ulp are ordered,
// and a NaN parameter takes part in no exchange.
TEST(FootSort, ParametersCompareExactlyAndNaNNeverMoves) {
  using Foot = CurFootPnt<double, Vec3<double> >;
  const double a = 0.5, b = std::nextafter(0.5, 1.0);
  Foot feet[2] = {Foot::Hit({}, b), Foot::Hit({}, a)};
  SortRange(feet, 0, 1);
  EXPECT_EQ(feet[0].param, a);
  EXPECT_EQ(feet[1].param, b);
  Foot withNaN[2] = {Foot::Hit({}, 1.0), Foot::Hit({}, std::nan(""))};
  withNaN[0].vertex.index = 7;
  SortRange(withNaN, 0, 1);
  EXPECT_EQ(withNaN[0].vertex.index, 7);
}
