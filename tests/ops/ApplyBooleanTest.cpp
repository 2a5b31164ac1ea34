// The creation tools' boolean entry: the operation chosen, the plane kind,
// the fall-backs, the recognized list and the creation tags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/TestCacheParam.h"
#include "ops/AddSubNurbs.h"
#include "ops/ApplyBoolean.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using opsfix::AddRect;
using opsfix::Polyline;
using V3 = Vec3<double>;

// Copies the counted part of the list, so that EXPECT_EQ compares length, values and order in one
// step and prints both lists on a mismatch.
std::vector<std::int32_t> Vec(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.begin() + a.GetCount());
}

// Six vertical lines x = 0 .. 5 from y = -1 to 1.
std::unique_ptr<Nurbs> Lines() {
  // The lines are added from left to right, so a line's element index equals its x. The index
  // lists expected further down rely on this.
  auto a = std::make_unique<Nurbs>();
  for (int k = 0; k < 6; ++k) Polyline(*a, {{double(k), -1, 0}, {double(k), 1, 0}}, false);
  return a;
}

}  // namespace

// Each row runs the entry once and reads the choice back from the dynamic type of the edit left in
// the holder, then from that edit's mode.
TEST(ApplyBoolean, OperationByContextModeAndDepth) {
  enum Kind { kNone, kIntCut, kAxis };
  struct Row {
    const char* name;
    bool polygon;
    // With create 0 the operation comes from cur, with 1 from sur. The two Off rows put a 2 in the
    // other field to show that it is ignored. With depthType 0 the depth does not count, so a
    // depth of 2 still gives the flat result.
    std::int32_t create, cur, sur, depthType;
    double depth;
    Kind kind;
    std::int32_t mode;
  };
  // Flat Add differs by context: on surfaces it becomes a cut (IntCutNurbs, mode 1), on curves a
  // combine (AddSubNurbs, mode 1). With a depth both contexts use the combine, mode 0 for Add and
  // 2 for Sub; flat Sub on curves is mode 3.
  const std::vector<Row> rows = {
      {"curves Int", false, 0, 3, 0, 1, 0, kIntCut, 0},
      {"curves Cut", false, 0, 4, 0, 1, 0, kIntCut, 1},
      {"surfaces Add flat", false, 1, 0, 1, 1, 0, kIntCut, 1},
      {"surfaces Add at -0.0", false, 1, 0, 1, 1, -0.0, kIntCut, 1},
      {"surfaces Add deep", false, 1, 0, 1, 1, 2, kAxis, 0},
      {"surfaces Add, depth off", false, 1, 0, 1, 0, 2, kIntCut, 1},
      {"curves Add flat", false, 0, 1, 0, 1, 0, kAxis, 1},
      {"curves Add deep", false, 0, 1, 0, 1, 2, kAxis, 0},
      {"curves Sub flat", false, 0, 2, 0, 1, 0, kAxis, 3},
      {"surfaces Sub deep", false, 1, 0, 2, 1, 2, kAxis, 2},
      {"curves Off", false, 0, 0, 2, 1, 0, kNone, 0},
      {"surfaces Off", false, 1, 2, 0, 1, 0, kNone, 0},
      // A polygon target takes the surface modes whatever CreateMode says.
      {"polygon target", true, 0, 3, 1, 1, 0, kIntCut, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto a = Lines();
    Nurbs b;
    Polyline(b, {{-1, 0, 0}, {6, 0, 0}}, false);
    BoolEntryValues v;
    v.polygonTarget = row.polygon;
    v.createMode = row.create;
    v.curBoolMode = row.cur;
    v.surBoolMode = row.sur;
    v.depthType = row.depthType;
    v.depth = row.depth;
    SObject<EditNurbs> holder;
    EXPECT_EQ(ApplyBoolean(holder, b, nullptr, a.get(), v), nullptr);
    ASSERT_NE(holder.Get(), nullptr);
    // Holds for the Off rows too: with a target given, even an edit that combines nothing stays
    // tied to A.
    EXPECT_TRUE(holder.Get()->HasSource());
    // A cast to the wrong class gives null. For a kNone row both pointers must be null, which is
    // how the plain edit is recognized.
    auto* intCut = dynamic_cast<IntCutNurbs*>(holder.Get());
    auto* axis = dynamic_cast<AddSubNurbs<AxisPlane>*>(holder.Get());
    EXPECT_EQ(intCut != nullptr, row.kind == kIntCut);
    EXPECT_EQ(axis != nullptr, row.kind == kAxis);
    if (intCut != nullptr) {
      EXPECT_EQ(intCut->mode, row.mode);
    }
    if (axis != nullptr) {
      EXPECT_EQ(axis->mode, row.mode);
      EXPECT_EQ(axis->plane.kind, 2);
    }
    if (row.kind != kNone) {
      // Compared exactly, not within a margin: the entry must set this very double, which lies
      // slightly below 1e-5.
      EXPECT_EQ(holder.Get()->tolerance, 9.999999747378752e-6);
    }
  }
}

// Kinds 0 to 2 are the target's +X, +Y and +Z, 3 to 5 their negatives, and 6 is a plane along none
// of them. An axis matches when its component lies strictly between 0.999 and 1.001 in size, so
// both limits themselves give 6 while 1.0005 still gives 2.
TEST(ApplyBoolean, PlaneKinds) {
  struct Row {
    const char* name;
    V3 normal;
    std::int32_t kind;
  };
  // About 0.0447 rad. The extra 1e-6 brings the cosine just under 0.999, so the row tests the near
  // side of the limit, where 0.01 rad (cosine 0.99995) still counts as +Z.
  const double tilt = std::acos(0.999) + 1e-6;
  const std::vector<Row> rows = {
      {"+X", {1, 0, 0}, 0},
      {"-X", {-1, 0, 0}, 3},
      {"+Y", {0, 1, 0}, 1},
      {"-Y", {0, -1, 0}, 4},
      {"+Z", {0, 0, 1}, 2},
      {"-Z", {0, 0, -1}, 5},
      {"slightly tilted", {0, std::sin(0.01), std::cos(0.01)}, 2},
      {"tilted beyond acos 0.999", {0, std::sin(tilt), std::cos(tilt)}, 6},
      {"0.999 exactly", {0, 0, 0.999}, 6},
      {"1.001 exactly", {0, 0, 1.001}, 6},
      {"-0.999 exactly", {-0.999, 0, 0}, 6},
      {"-1.001 exactly", {0, -1.001, 0}, 6},
      {"1.0005", {0, 0, 1.0005}, 2},
  };
  // The target's axes are normalised first.
  const CSys<double> target({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 6, 7});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CSys<double> draw({1, 0, 0}, {0, 1, 0}, row.normal, {6, 6, 7});
    CSys<double> local;
    EXPECT_EQ(BoolPlaneKind(draw, target, local), row.kind);
    // The drawing origin relative to the target: (6, 6, 7) - (5, 6, 7) = (1, 0, 0). Target axes
    // left at length 2 would scale the 1.
    EXPECT_EQ(local.origin, (V3{1, 0, 0}));
  }
  // A target axis of length 0 becomes the zero vector.
  const CSys<double> flat({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});
  CSys<double> local;
  EXPECT_EQ(BoolPlaneKind(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}), flat, local),
            6);
  // Dividing by the zero length would leave NaN here, and NaN compares equal to nothing, so this
  // also checks that the normalising handles that case.
  EXPECT_EQ(local.zAxis, (V3{0, 0, 0}));
}

TEST(ApplyBoolean, NothingCrossedAndNoTarget) {
  struct Row {
    const char* name;
    std::int32_t cur;
    std::int32_t expectElements;
  };
  const std::vector<Row> rows = {{"Off adds B", 0, 1},
                                 {"Add adds B", 1, 1},
                                 {"Int adds B", 3, 1},
                                 {"Cut adds nothing", 4, 0},
                                 {"Sub adds nothing", 2, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Nurbs a;
    AddRect(a, 0, 0, 4, 4);
    Nurbs b;
    AddRect(b, 10, 10, 11, 11);
    BoolEntryValues v;
    // Only the curve mode changes between rows; the other entry values keep their defaults, under
    // which this mode decides the operation.
    v.curBoolMode = row.cur;
    SObject<EditNurbs> holder;
    ApplyBoolean(holder, b, nullptr, &a, v);
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(holder.Get()->elements.GetCount(), row.expectElements);
    // With nothing crossed, A's rectangle is not listed as replaced, not even by Cut or Sub, so it
    // stays as it was.
    EXPECT_EQ(holder.Get()->GetSourceElements().GetCount(), 0);
    if (row.expectElements == 1) {
      // Four points are B's corners alone: A's points are not copied into the result. The box
      // minimum then shows that the added element is B's rectangle.
      EXPECT_EQ(holder.Get()->points.GetCount(), 4);
      EXPECT_EQ(holder.Get()->elements[0]->box.min, (V3{10, 10, 0}));
    }
  }
  // No target: a plain edit without source, holding a copy of B.
  Nurbs b;
  AddRect(b, 0, 0, 1, 1);
  BoolEntryValues v;
  v.curBoolMode = 1;
  SObject<EditNurbs> holder;
  ApplyBoolean(holder, b, nullptr, nullptr, v);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_FALSE(holder.Get()->HasSource());
  EXPECT_EQ(dynamic_cast<BoolNurbs*>(holder.Get()), nullptr);
  EXPECT_EQ(holder.Get()->elements.GetCount(), 1);
}

// The recognized list is taken sorted, once, inside A: its elements are
// never cut and each is replaced once.
TEST(ApplyBoolean, RecognizedElements) {
  struct Row {
    std::vector<std::int32_t> list;
    std::vector<std::int32_t> replaced;
  };
  const std::vector<Row> rows = {
      {{5, 2, 5, 9}, {0, 1, 3, 4, 5, 2}},
      {{4, 1}, {0, 2, 3, 5, 4, 1}},
  };
  for (const Row& row : rows) {
    auto a = Lines();
    Nurbs b;
    Polyline(b, {{-1, 0, 0}, {6, 0, 0}}, false);
    DynamicArray<std::int32_t> recognized;
    for (std::int32_t i : row.list) recognized.Add(i);
    BoolEntryValues v;
    v.curBoolMode = 4;
    // The entry values hold a pointer to the list, so the list must outlive the ApplyBoolean call.
    v.recognized = &recognized;
    SObject<EditNurbs> holder;
    ApplyBoolean(holder, b, nullptr, a.get(), v);
    EXPECT_EQ(Vec(holder.Get()->GetSourceElements()), row.replaced);
    EXPECT_EQ(holder.Get()->elements.GetCount(), 8);  // four lines cut in two
  }
  // A recognized curve inside the drawn outline is replaced by the combine
  // already: it is listed once.
  Nurbs a;
  AddRect(a, 2, 2, 3, 3);
  Nurbs b;
  AddRect(b, 0, 0, 6, 6);
  DynamicArray<std::int32_t> recognized;
  recognized.Add(0);
  BoolEntryValues v;
  v.curBoolMode = 2;
  v.recognized = &recognized;
  SObject<EditNurbs> holder;
  ApplyBoolean(holder, b, nullptr, &a, v);
  EXPECT_EQ(Vec(holder.Get()->GetSourceElements()), (std::vector<std::int32_t>{0}));
}

TEST(ApplyBoolean, TagsFollowTheEdgeIds) {
  auto a = Lines();
  Nurbs b;
  Polyline(b, {{-1, 0, 0}, {1.5, 0, 0}}, false);  // crosses lines 0 and 1
  static_cast<NurbsCurve*>(b.elements[0])->EditSegments()[0]->tag1 = 77;
  TestCacheParam tags;
  tags.values.Append(new TestParamVal);
  // All fields are 0, so the entry names element 0 of B, its single curve. After the edit there
  // must be one entry per piece of that curve.
  tags.entries.Add(IdEtp{0, 0, 0, 0});
  BoolEntryValues v;
  v.curBoolMode = 3;
  SObject<EditNurbs> holder;
  // The returned record belongs to the caller, so the unique_ptr frees it.
  std::unique_ptr<CacheParam> moved(ApplyBoolean(holder, b, &tags, a.get(), v));
  ASSERT_NE(moved, nullptr);
  // The pieces share one value: the entries grow from one to three while the value list keeps its
  // length, and each entry still has value 0.
  EXPECT_EQ(moved->values.GetCount(), 1);
  // B's three pieces carry the tag, A's four pieces do not.
  const EditNurbs& r = *holder.Get();
  // B's pieces are found by their flat box on y = 0. A's pieces run from y = 0 to -1 or 1, so one
  // side of their box is never 0.
  std::int32_t onB = 0;
  for (const Element* e : r.elements)
    if (e->box.min.y == 0 && e->box.max.y == 0) ++onB;
  EXPECT_EQ(onB, 3);
  ASSERT_EQ(moved->entries.GetCount(), 3);
  for (const IdEtp& k : moved->entries) {
    // An assertion rather than an expectation, because the next line uses elemI as an index into
    // the result.
    ASSERT_LT(k.elemI, r.elements.GetCount());
    EXPECT_EQ(r.elements[k.elemI]->box.max.y, 0.0);
    EXPECT_EQ(k.value, 0);
  }
  // No tag record, no tags.
  SObject<EditNurbs> again;
  EXPECT_EQ(ApplyBoolean(again, b, nullptr, a.get(), v), nullptr);
}
