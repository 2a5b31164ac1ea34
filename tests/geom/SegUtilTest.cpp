/*
 * Checks helpers around segments: the ray picked from an edge by its kind, the text and equality
 * of weighted reference lists, and a line segment filled from a point table. The two list tests
 * start from the same builder, which returns a new list on each call, so editing one copy leaves
 * the others alone. Outputs are often preset to odd values, which shows whether a call wrote them
 * or left them as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/DynamicString.h"
#include "geom/EdgeRay.h"
#include "geom/LSeg3.h"
#include "geom/PntPw4List.h"
#include "geom/PointsText.h"

using V3 = Vec3<double>;
using Ray = BRay3<double>;
using WList = ObjectArray<PntPw4<double>>;

TEST(SegUtil, EdgeRayByKind) {
  const V3 a{0, 0, 0}, b{2, 0, 0};
  struct Row {
    int kind;
    V3 origin, direction;
  };
  // Kinds 0 to 2 start at a, 3 at the midpoint and 4 to 6 at b. The direction has unit length, so
  // b - a = (2,0,0) becomes (1,0,0); kinds 2 and 5 reverse it.
  for (const Row& row : {Row{0, a, {1, 0, 0}}, Row{1, a, {1, 0, 0}}, Row{2, a, {-1, 0, 0}},
                         Row{3, {1, 0, 0}, {1, 0, 0}}, Row{4, b, {1, 0, 0}}, Row{5, b, {-1, 0, 0}},
                         Row{6, b, {1, 0, 0}}}) {
    Ray ray{{9, 9, 9}, {9, 9, 9}};
    EXPECT_EQ(EdgeRay(ray, a, b, row.kind), row.kind);
    EXPECT_EQ(ray.origin, row.origin) << row.kind;
    EXPECT_EQ(ray.direction, row.direction) << row.kind;
  }
  // A kind outside 0 to 6 is still returned, but the ray keeps its old values.
  for (int kind : {7, -1, 100}) {
    Ray ray{{9, 9, 9}, {8, 8, 8}};
    EXPECT_EQ(EdgeRay(ray, a, b, kind), kind);
    EXPECT_EQ(ray.origin, (V3{9, 9, 9}));
    EXPECT_EQ(ray.direction, (V3{8, 8, 8}));
  }
  // An edge of no length yields a zero direction, not the NaN that dividing by its length would
  // give.
  Ray zero{{9, 9, 9}, {8, 8, 8}};
  EdgeRay(zero, b, b, 3);
  EXPECT_EQ(zero.origin, b);
  EXPECT_EQ(zero.direction, (V3{0, 0, 0}));
}

namespace {

// The first entry has weight 1 and no range, the second a weight of 0.5 and a range, so the text
// shows both forms.
WList TwoRefs() {
  WList list;
  list.SetCount(2);
  list[0] = PntPw4<double>(1, 2, 3, 1);
  list[0].index = 3;
  list[1] = PntPw4<double>(2, 2, 2, 0.5);
  list[1].index = 7;
  list[1].uvFirst = 2;
  list[1].uvCount = 1;
  return list;
}

}  // namespace

TEST(SegUtil, WeightedPointsText) {
  DynamicString<char> text;
  PointsText(text, TwoRefs());
  EXPECT_STREQ(text.GetText(), "[2]  3  7<0.50>-2(1) ");
  // An empty list leaves the text as it is.
  PointsText(text, WList());
  EXPECT_STREQ(text.GetText(), "[2]  3  7<0.50>-2(1) ");
}

TEST(SegUtil, WeightedListEquality) {
  const WList a = TwoRefs();
  EXPECT_TRUE(PntPw4List::IsSame(a, a));
  EXPECT_TRUE(PntPw4List::IsSame(WList(), WList()));
  WList shorter = TwoRefs();
  shorter.SetCount(1);
  EXPECT_FALSE(PntPw4List::IsSame(a, shorter));
  // Each field on its own makes the lists differ.
  auto changed = [&](auto edit) {
    // The edit goes into the second entry, so a comparison that stopped after the first would miss
    // it. Both argument orders are tried.
    WList b = TwoRefs();
    edit(b[1]);
    return !PntPw4List::IsSame(a, b) && !PntPw4List::IsSame(b, a);
  };
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.kind = 3; }));
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.index = 8; }));
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.uvFirst = 0; }));
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.uvCount = 2; }));
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.wz = 2.5; }));
  EXPECT_TRUE(changed([](PntPw4<double>& r) { r.w = 0.25; }));
  // A free reference equals nothing, not even itself; nor does a NaN.
  WList free = TwoRefs();
  free[0].index = -1;
  EXPECT_FALSE(PntPw4List::IsSame(free, free));
  WList nan = TwoRefs();
  // Passing the same list twice also rules out a shortcut that calls an object equal to itself.
  nan[0].wx = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(PntPw4List::IsSame(nan, nan));
}

TEST(SegUtil, LineFromTableEntries) {
  Points<double> table;
  table.points.Add(Pnt<double>::New(1, 5, -2));
  table.points.Add(Pnt<double>::New(3, 0, 4));
  LSeg3<double> line({7, 7, 7}, {8, 8, 8});
  // Set away from -1 so that the checks below prove the call resets them.
  line.start.kind = 4;
  line.start.uvFirst = 6;
  // Indices in falling order: the start takes entry 1 and the end entry 0. The box still sorts
  // each axis, for example x from 1 to 3.
  line.InitFromPoints(table, 1, 0);
  EXPECT_EQ(line.start.pos, (V3{3, 0, 4}));
  EXPECT_EQ(line.end.pos, (V3{1, 5, -2}));
  for (const PntPos<double>* end : {&line.start, &line.end}) {
    EXPECT_EQ(end->kind, -1);
    EXPECT_EQ(end->uvFirst, -1);
    EXPECT_EQ(end->uvCount, 0);
  }
  EXPECT_EQ(line.start.index, 1);
  EXPECT_EQ(line.end.index, 0);
  EXPECT_TRUE(line.box.IsValid());
  EXPECT_EQ(line.box.min, (V3{1, 0, -2}));
  EXPECT_EQ(line.box.max, (V3{3, 5, 4}));
  EXPECT_EQ(line.bubble.kind, -1);
  // An index the table does not hold reads nothing outside it.
  line.InitFromPoints(table, 0, 5);
  // The position falls back to the origin while the index stays 5, so the position alone does not
  // reveal a bad index.
  EXPECT_EQ(line.end.pos, (V3{0, 0, 0}));
  EXPECT_EQ(line.end.index, 5);
}
