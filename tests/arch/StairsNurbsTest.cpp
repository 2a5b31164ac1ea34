#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "arch/StairsFrame.h"
#include "arch/StairsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "geom/GeomConst.h"
#include "model/VaultObj.h"
#include "options/ObjectEnums.h"
#include "options/OffsetOpt.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using stairsol::Place;

V3 Cross(const V3& a, const V3& b) {
  return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Options : StairsNurbsOpt {
  explicit Options(std::int32_t axis, std::int32_t count = 3) {
    MemberValue<IntCell>(kAxis)->value = axis;
    *MemberValue<ec_StepDeptMode>(kStepDepthMode)->ValuePtr() = 0;
    MemberValue<IntCell>(kStepCount)->value = count;
  }
  void Depth(double d) {
    *MemberValue<ec_StepDeptMode>(kStepDepthMode)->ValuePtr() = 1;
    MemberValue<DistCell>(kStepDepth)->value = d;
  }
};

std::unique_ptr<StairsNurbs> BuildStairs(stairsol::Built& b, StairsNurbsOpt* opt,
                                         bool withParam = true) {
  auto s = std::make_unique<StairsNurbs>();
  stairsol::Rebuild(*s, b, opt, withParam);
  return s;
}

std::vector<std::int32_t> Table(const StairsNurbsOpt& opt) {
  std::vector<std::int32_t> out;
  for (std::int32_t k = 0; k < StairsNurbsOpt::kLevels; ++k) out.push_back(opt.StepCount(k));
  return out;
}

// Every point number of a flight's step lines and side pieces.
std::set<std::int32_t> Numbers(const StairsPlatf& f) {
  std::set<std::int32_t> out;
  const auto add = [&](const BaseCurve* c) {
    if (c == nullptr) return;
    for (const Seg* s : const_cast<BaseCurve*>(c)->EditSegments())
      for (int i = 0; i < s->GetPointCount(); ++i) out.insert(s->GetPoint(i)->index);
  };
  for (const NurbsCurve* l : f.stepLines) add(l);
  for (const BaseCurve* c : f.endSidePieces) add(c);
  for (const BaseCurve* c : f.startSidePieces) add(c);
  return out;
}

TEST(StairsBuilder, RegisteredUnderItsTypeTag) {
  // CRC-64/WE of "STAIRSNURBSD" and "EDITNURBD", computed outside the code.
  EXPECT_EQ(StairsNurbs::kClassId, 0xC223553AF7DDCEEEull);
  EXPECT_EQ(StairsNurbs::kParentClassId, 0xF265FBE10CFC1EE2ull);
  std::unique_ptr<Cell> made(ClassRegistry::Create(StairsNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), StairsNurbs::kClassId);
  EXPECT_TRUE(ClassRegistry::IsKindOf(StairsNurbs::kClassId, EditNurbs::kClassId));
  EXPECT_STREQ(ClassRegistry::GetName(StairsNurbs::kClassId), "STAIRSNURBSD");
}

// Both tables typed from their rows: the same up axes, the loop frame
// left-handed (x cross y = -z), the stairs frame right-handed.
TEST(StairsBuilder, FrameTablesAndTheirHandedness) {
  const V3 loopRows[6][3] = {
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},   {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  for (std::int32_t v = 0; v < 6; ++v) {
    const CSys<double> s = StairsAxisFrame(v);
    const CSys<double> l = OffsetAxisFrame(v);
    const V3* r = stairsol::kFrameRows[v];
    EXPECT_TRUE(s.xAxis == r[0] && s.yAxis == r[1] && s.zAxis == r[2]) << v;
    EXPECT_TRUE(l.xAxis == loopRows[v][0] && l.yAxis == loopRows[v][1] && l.zAxis == loopRows[v][2])
        << v;
    EXPECT_TRUE(s.zAxis == l.zAxis) << v;
    EXPECT_TRUE(Cross(s.xAxis, s.yAxis) == s.zAxis) << v;
    EXPECT_TRUE(Cross(l.xAxis, l.yAxis) == l.zAxis * -1.0) << v;
    EXPECT_TRUE((s.origin == V3{0, 0, 0}));
    // The value taken as (v + 8) mod 8.
    EXPECT_TRUE(StairsAxisFrame(v + 8).zAxis == r[2]);
    EXPECT_TRUE(StairsAxisFrame(v - 8).zAxis == r[2]);
  }
  for (std::int32_t v : {6, 7, -1, -2, -9, -2147483647, 2147483647})
    EXPECT_TRUE(
        (StairsAxisFrame(v).zAxis == V3{0, 0, 0} && StairsAxisFrame(v).xAxis == V3{0, 0, 0}))
        << v;
}

TEST(StairsBuilder, TwoLoopsTwoFlightsOneNumbering) {
  auto b =
      stairsol::Build({stairsol::Flight(0, 0, 2, 3, 0, 1), stairsol::Flight(10, 0, 2, 2, 0, 1)}, 2);
  Options opt(2, 3);
  auto s = BuildStairs(b, &opt);
  ASSERT_EQ(s->flights.GetCount(), 2);
  std::set<std::int32_t> all;
  std::size_t total = 0;
  std::vector<double> us;
  for (const StairsPlatf* f : s->flights) {
    ASSERT_EQ(f->stepLines.GetCount(), 4);
    const std::set<std::int32_t> n = Numbers(*f);
    EXPECT_EQ(n.count(-1), 0u);
    total += n.size();
    all.insert(n.begin(), n.end());
    V3 p;
    f->stepLines[0]->segments[0]->GetControlPoint(p, 0);
    us.push_back(p.x);
  }
  // No number is used by both flights.
  EXPECT_EQ(all.size(), total);
  // Both loops counter-clockwise in the loop frame: clockwise in the
  // stairs frame, the way they were drawn: bottom lines start at u = 2, 12.
  std::sort(us.begin(), us.end());
  EXPECT_EQ(us[0], 2);
  EXPECT_EQ(us[1], 12);
  // The level table: three steps from level 0 to 1.
  EXPECT_EQ(Table(opt), (std::vector<std::int32_t>{0, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(StairsBuilder, LevelTableTakesTheMostStepsPerGap) {
  // Depth 0.3: a side of 2.7 gives 9 steps, 1.8 gives 6.
  Options opt(2);
  opt.Depth(0.3);
  auto one = stairsol::Build({stairsol::Flight(0, 0, 2, 2.7, 0, 2)}, 2);
  auto s1 = BuildStairs(one, &opt);
  ASSERT_EQ(s1->flights.GetCount(), 1);
  EXPECT_EQ(s1->flights[0]->StepCount(), 9);
  EXPECT_EQ(Table(opt), (std::vector<std::int32_t>{0, 4, 8, 8, 8, 8, 8, 8, 8, 8}));

  auto two = stairsol::Build(
      {stairsol::Flight(0, 0, 2, 2.7, 0, 2), stairsol::Flight(10, 0, 2, 1.8, 1, 2)}, 2);
  auto s2 = BuildStairs(two, &opt);
  ASSERT_EQ(s2->flights.GetCount(), 2);
  EXPECT_EQ(Table(opt), (std::vector<std::int32_t>{0, 4, 10, 10, 10, 10, 10, 10, 10, 10}));

  // A flight reaching level 10 stays out of the table and is still built.
  auto high = stairsol::Build({stairsol::Flight(0, 0, 2, 2.7, 10, 11)}, 2);
  auto s3 = BuildStairs(high, &opt);
  ASSERT_EQ(s3->flights.GetCount(), 1);
  EXPECT_EQ(s3->flights[0]->minLevel, 10);
  EXPECT_EQ(s3->flights[0]->StepCount(), 9);
  EXPECT_EQ(Table(opt), (std::vector<std::int32_t>(10, 0)));
  // A landing at level 12 is a landing.
  auto landing = stairsol::Build({stairsol::Landing(0, 0, 2, 2, 12)}, 2);
  auto s4 = BuildStairs(landing, &opt);
  ASSERT_EQ(s4->flights.GetCount(), 1);
  EXPECT_TRUE(s4->flights[0]->IsLanding());
  EXPECT_EQ(s4->flights[0]->maxLevel, 12);
}

TEST(StairsBuilder, AxisValuesAndMissingInputs) {
  for (std::int32_t axis = 0; axis < 6; ++axis) {
    auto b = stairsol::Build({stairsol::Flight(0, 0, 2, 3, 0, 1)}, axis);
    Options opt(axis);
    auto s = BuildStairs(b, &opt);
    ASSERT_EQ(s->flights.GetCount(), 1) << axis;
    V3 p;
    s->flights[0]->stepLines[1]->segments[0]->GetControlPoint(p, 0);
    EXPECT_TRUE(p == Place(axis, {2, 1})) << axis;
  }
  auto b = stairsol::Build({stairsol::Flight(0, 0, 2, 3, 0, 1)}, 0);
  Options eight(8);
  auto s8 = BuildStairs(b, &eight);
  ASSERT_EQ(s8->flights.GetCount(), 1);
  V3 p;
  s8->flights[0]->stepLines[1]->segments[0]->GetControlPoint(p, 0);
  EXPECT_TRUE(p == Place(0, {2, 1}));
  for (std::int32_t axis : {-1, -9, 6, 7}) {
    Options opt(axis);
    EXPECT_EQ(BuildStairs(b, &opt)->flights.GetCount(), 0) << axis;
  }
  // No options, or no stairs parameters: nothing.
  auto none = BuildStairs(b, nullptr);
  EXPECT_EQ(none->flights.GetCount(), 0);
  EXPECT_EQ(none->elements.GetCount(), 0);
  Options opt(0);
  EXPECT_EQ(BuildStairs(b, &opt, false)->flights.GetCount(), 0);
  // A second rebuild starts again.
  auto again = BuildStairs(b, &opt);
  again->Rebuild();
  EXPECT_EQ(again->flights.GetCount(), 1);
}

TEST(StairsBuilder, ElementEstimateReservesOnlyInRange) {
  StairsNurbs s;
  struct Row {
    std::int64_t estimate;
    bool reserved;
  };
  const Row rows[] = {
      {0, false}, {-5, false}, {2147483648LL, false}, {-2147483648LL * 4, false}, {7, true}};
  for (const Row& r : rows) {
    const std::int32_t before = s.elements.GetCapacity();
    s.ReserveElements(r.estimate);
    if (r.reserved)
      EXPECT_GE(s.elements.GetCapacity(), r.estimate);
    else
      EXPECT_EQ(s.elements.GetCapacity(), before) << r.estimate;
  }
  // A landing of four edges counts three prisms of six (body, tread, slab);
  // each of the flight's three
  // "Solid Slab" steps with treads (one segment per line and piece) a body
  // of 3 + 1 + 1 + 1, twice.
  auto b =
      stairsol::Build({stairsol::Landing(0, 0, 2, 2, 1), stairsol::Flight(5, 0, 2, 2, 0, 1)}, 2);
  Options opt(2);
  auto built = BuildStairs(b, &opt);
  EXPECT_EQ(StairsNurbs::ElementEstimate(built->flights), 3 * 6 + 3 * 12);
}

TEST(StairsBuilder, VaultHoldsClonesOfOptionsAndParameters) {
  auto b = stairsol::Build({stairsol::Flight(0, 0, 2, 3, 0, 1)}, 2);
  Options opt(2, 5);
  auto s = BuildStairs(b, &opt);
  std::unique_ptr<VaultObj> v(s->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, StairsNurbs::kClassId);
  EXPECT_EQ(v->tolerance, kDefaultTolerance);
  const Cell* o = v->holders[0].Get();
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o, &opt);
  EXPECT_EQ(o->ClassId(), StairsNurbsOpt::kClassId);
  EXPECT_EQ(static_cast<const StairsNurbsOpt*>(o)->IntValue(StairsNurbsOpt::kStepCount), 5);
  const Cell* p = v->holders[1].Get();
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, s->param.Get());
  EXPECT_EQ(p->ClassId(), StairsCacheParam::kClassId);
  EXPECT_EQ(static_cast<const StairsCacheParam*>(p)->entries.GetCount(), 2);
  EXPECT_NE(v->holders[3].Get(), nullptr);
}

}  // namespace

namespace {

// Stored keys naming no edge are passed over; a negative value index (an
// entry set in memory) names no level.
TEST(StairsBuilder, StrayKeysAndNegativeIndicesNameNoLevel) {
  auto b = stairsol::Build({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, 2);
  b.param->entries.Add(IdEtp{1000000, 0, 0, 0});
  b.param->entries.Add(IdEtp{0, 0, 1000000, 1});
  Options opt(2, 3);
  auto s = BuildStairs(b, &opt);
  ASSERT_EQ(s->flights.GetCount(), 1);
  EXPECT_EQ(s->flights[0]->StepCount(), 3);
  // The bottom edge's entry (edge 3) made negative: only level 1 is left,
  // and the loop is a landing at it.
  auto c = stairsol::Build({stairsol::Flight(0, 0, 2, 0.9, 0, 1)}, 2);
  for (IdEtp& e : c.param->entries)
    if (e.edgI == 3) e.value = -1;
  auto t = BuildStairs(c, &opt);
  ASSERT_EQ(t->flights.GetCount(), 1);
  EXPECT_TRUE(t->flights[0]->IsLanding());
  EXPECT_EQ(t->flights[0]->minLevel, 1);
}

}  // namespace
