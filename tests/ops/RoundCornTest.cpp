// Corner rounding: the record check, the grouping and assembly of loops,
// faces, annotations and the snapshot. The tests play the round executor:
// records in element order, corners in segment order, the tolerance 1e-5 as
// a float, and the selection, model and options assigned in that order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "ModelFixtures.h"
#include "ops/RoundLoop.h"

namespace {

using opsfix::V3;

// Element 0 the closed square, 1 the open polyline of three lines, 2 a face
// with a square hole, 3 a bicubic patch.
std::unique_ptr<Nurbs> Mixed() {
  auto m = std::make_unique<Nurbs>();
  opsfix::RoundSquare(*m);
  opsfix::ThreeLines(*m);
  opsfix::Face(*m, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                    {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}}});
  opsfix::AddPatch(*m, opsfix::PointGrid(*m, 4, 4, 20), 3, 3);
  return m;
}

using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

TEST(RoundCornerRecords, KeepOnlyCornersOfTheSourceSortedOnce) {
  auto m = Mixed();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    PtParam record;
    bool kept;
  } rows[] = {
      {"curve corner", {0, 0, 2, 0, 1}, true},
      {"closed curve segment 0", {0, 0, 0, 0, 1}, true},
      {"open curve segment 1", {1, 0, 1, 0, 1}, true},
      {"face hole corner", {2, 1, 3, 0, 1}, true},
      {"open curve segment 0", {1, 0, 0, 0, 1}, false},
      {"element below 0", {-1, 0, 1, 0, 1}, false},
      {"element past the model", {4, 0, 1, 0, 1}, false},
      {"freeform face", {3, 0, 1, 0, 1}, false},
      {"loop past the curve", {0, 1, 1, 0, 1}, false},
      {"loop past the face", {2, 2, 1, 0, 1}, false},
      {"negative loop", {2, -1, 1, 0, 1}, false},
      {"segment past the loop", {0, 0, 4, 0, 1}, false},
      {"negative segment", {0, 0, -1, 0, 1}, false},
      {"inner point", {0, 0, 1, 1, 1}, false},
      {"point past the segment", {0, 0, 1, 7, 1}, false},
      {"NaN value", {0, 0, 1, 0, nan}, false},
      {"infinite value", {0, 0, 1, 0, inf}, false},
  };
  for (const auto& row : rows) {
    DynamicArray<PtParam> in, out;
    in.Add(row.record);
    CheckCornerRecords(out, in, *m);
    EXPECT_EQ(out.GetCount(), row.kept ? 1 : 0) << row.what;
  }

  // Out of order and repeated: sorted by (element, loop, segment), the first
  // record of a corner kept.
  DynamicArray<PtParam> in, out;
  for (const PtParam& r : {PtParam{2, 1, 0, 0, 1}, PtParam{0, 0, 3, 0, 2}, PtParam{2, 0, 2, 0, 3},
                           PtParam{0, 0, 0, 0, 4}, PtParam{0, 0, 3, 0, 5}, PtParam{1, 0, 2, 0, 6},
                           PtParam{2, 0, 2, 0, 7}})
    in.Add(r);
  CheckCornerRecords(out, in, *m);
  std::vector<Key> keys;
  std::vector<double> values;
  for (const PtParam& r : out) {
    keys.emplace_back(r.element, r.loop, r.segment);
    values.push_back(r.value);
  }
  EXPECT_EQ(keys, (std::vector<Key>{{0, 0, 0}, {0, 0, 3}, {1, 0, 2}, {2, 0, 2}, {2, 1, 0}}));
  EXPECT_EQ(values, (std::vector<double>{4, 2, 6, 3, 1}));
}

}  // namespace
