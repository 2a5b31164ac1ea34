#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "arch/RoofNurbs.h"
#include "arch/RoofSlope.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/ObjectEnums.h"
#include "options/ParamVals.h"
#include "options/RoofSlopeOpt.h"
#include "ops/ModelFixtures.h"

namespace {

using V3 = Vec3<double>;
constexpr double kQuarter = 0.78539816339744831;

V3 Cross(const V3& a, const V3& b) {
  return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

std::unique_ptr<RoofNurbs> RunRoof(Nurbs& src, RoofNurbsOpt& opt, std::int32_t axis,
                                   const RoofCacheParam* param = nullptr) {
  opt.MemberValue<IntCell>(RoofNurbsOpt::kAxis)->value = axis;
  auto r = std::make_unique<RoofNurbs>();
  r->tolerance = kDefaultTolerance;
  r->ProcessObj(&opt);
  r->ProcessObj(&src);
  if (param != nullptr) r->ProcessObj(param);
  r->Rebuild();
  return r;
}

// The numbered end points of every skeleton line of the build.
std::vector<const RoofEndPnt*> NumberedEnds(const RoofNurbs& r) {
  std::vector<const RoofEndPnt*> out;
  for (const RoofEndPnt* e : r.pool->ends)
    if (e != nullptr && e->serial != 0 && e->IsNumbered()) out.push_back(e);
  return out;
}

std::int32_t EdgeCount(const RoofNurbs& r) {
  std::int32_t n = 0;
  for (const Container<RoofEdge>* ring : r.rings) n += ring != nullptr ? ring->GetCount() : 0;
  return n;
}

// 10 x 4 and 6 x 2 side by side, their eight edges with the edge ids 1 to 8.
std::unique_ptr<Nurbs> TwoTaggedRectangles() {
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 10, 4);
  opsfix::AddRect(*src, 20, 0, 26, 2);
  std::int32_t id = 1;
  for (Element* e : src->elements)
    for (std::int32_t k = 0; k < 4; ++k)
      const_cast<Seg3<double>*>(e->GetEdgeSeg(EdgTopo{0, 0, k}))->tag1 = id++;
  return src;
}

TEST(RoofBuilder, RegisteredUnderItsTypeTagBesideTheEdgeBuilder) {
  // CRC-64/WE of "ROOFNURBD" and "ETPNURBD", computed outside the code.
  EXPECT_EQ(RoofNurbs::kClassId, 0x503521E5CCA2A40Cull);
  EXPECT_EQ(RoofNurbs::kParentClassId, 0xE1809068F90EDCE3ull);
  std::unique_ptr<Cell> made(ClassRegistry::Create(RoofNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), RoofNurbs::kClassId);
  EXPECT_TRUE(ClassRegistry::IsKindOf(RoofNurbs::kClassId, EtpNurbs::kClassId));
  EXPECT_STREQ(ClassRegistry::GetName(RoofNurbs::kClassId), "ROOFNURBD");
}

TEST(RoofBuilder, AxisFrameTableAndOriginOnTheLowestOrHighestPoint) {
  // Rows typed from the frame table; the origin's up coordinate is the
  // smallest (rows 0-2) or largest (3-5) of the points along that axis.
  Nurbs pts;
  for (V3 q : {V3{1, 2, 3}, V3{-4, 5, -6}, V3{7, -8, 9}})
    pts.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  struct Row {
    V3 x, y, z, origin;
  };
  const Row rows[6] = {
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {-4, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, -8, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -6}}, {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {7, 0, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, 5, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 9}},
  };
  for (std::int32_t axis = -9; axis <= 9; ++axis) {
    SCOPED_TRACE(axis);
    // A new builder's frame: all zero.
    CSys<double> f = RoofNurbs().frame;
    RoofNurbs::AxisFrame(f, axis, &pts);
    const std::int32_t a = axis + 8 < 0 ? 6 : (axis + 8) % 8;
    if (a >= 6) {
      for (const V3& v : {f.xAxis, f.yAxis, f.zAxis, f.origin}) EXPECT_EQ(v, (V3{0, 0, 0}));
      continue;
    }
    const Row& r = rows[a];
    EXPECT_EQ(f.xAxis, r.x);
    EXPECT_EQ(f.yAxis, r.y);
    EXPECT_EQ(f.zAxis, r.z);
    EXPECT_EQ(f.origin, r.origin);
    EXPECT_EQ(Cross(f.xAxis, f.yAxis), (V3{-f.zAxis.x, -f.zAxis.y, -f.zAxis.z}));
  }
}

TEST(RoofBuilder, ZeroFrameGivesAnEmptyRoof) {
  for (std::int32_t axis : {6, 7, -9}) {
    SCOPED_TRACE(axis);
    auto src = std::make_unique<Nurbs>();
    opsfix::AddRect(*src, 0, 0, 10, 4);
    RoofNurbsOpt opt;
    auto r = RunRoof(*src, opt, axis);
    EXPECT_EQ(EdgeCount(*r), 0);
    EXPECT_TRUE(NumberedEnds(*r).empty());
    EXPECT_EQ(r->elements.GetCount(), 0);
  }
}

TEST(RoofBuilder, RectangleInXzRisesAlongYFromItsLowestEave) {
  // 10 x 4 in the plane y = 3 at 45 degrees: the hip roof's two ridge ends
  // 2 above the eaves, 2 in from the short sides, on the middle line.
  auto src = std::make_unique<Nurbs>();
  opsfix::AddPolygon(*src, {V3{0, 3, 0}, V3{10, 3, 0}, V3{10, 3, 4}, V3{0, 3, 4}});
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 1);
  EXPECT_EQ(r->frame.origin, (V3{0, 3, 0}));
  EXPECT_EQ(r->frame.zAxis, (V3{0, 1, 0}));
  ASSERT_EQ(r->rings.GetCount(), 1);
  ASSERT_EQ(r->rings[0]->GetCount(), 4);
  for (const RoofEdge* e : *r->rings[0]) {
    EXPECT_EQ(e->slope, kQuarter);
    for (std::int32_t k = 0; k < e->segment.Get()->GetPointCount(); ++k)
      EXPECT_EQ(e->segment.Get()->GetPoint(k)->Pos().y, 3.0);
  }
  std::vector<const RoofEndPnt*> ends = NumberedEnds(*r);
  ASSERT_EQ(ends.size(), 2u);
  std::vector<double> xs;
  for (const RoofEndPnt* e : ends) {
    const V3 p = e->point.Pos();
    EXPECT_NEAR(p.y, 5.0, 1e-9);
    EXPECT_NEAR(p.z, 2.0, 1e-9);
    xs.push_back(p.x);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 2.0, 1e-9);
  EXPECT_NEAR(xs[1], 8.0, 1e-9);
  ASSERT_EQ(r->skeletons.GetCount(), 1);
  EXPECT_EQ(r->skeletons[0].ringsStopped, 0);
}

TEST(RoofBuilder, TwoRectanglesTwoRoofsOneNumbering) {
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 10, 4);
  opsfix::AddRect(*src, 20, 0, 26, 2);
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 2);
  ASSERT_EQ(r->rings.GetCount(), 2);
  EXPECT_EQ(EdgeCount(*r), 8);
  std::set<std::int32_t> numbers;
  std::int32_t inFirst = 0;
  for (const RoofEndPnt* e : NumberedEnds(*r)) {
    numbers.insert(e->point.index);
    inFirst += e->point.Pos().x < 15 ? 1 : 0;
  }
  EXPECT_EQ(numbers, (std::set<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(inFirst, 2);

  // With faces the result holds the 8 corners and the 4 ridge ends, every
  // reference naming a point of its table.
  Shape1dNurbs profile;
  auto withFaces = std::make_unique<RoofNurbs>();
  withFaces->tolerance = kDefaultTolerance;
  withFaces->ProcessObj(&opt);
  withFaces->ProcessObj(src.get());
  withFaces->ProcessObj(&profile);
  withFaces->Rebuild();
  EXPECT_EQ(withFaces->elements.GetCount(), 8);
  ASSERT_EQ(withFaces->points.GetCount(), 12);
  std::int32_t high = 0;
  for (const Pnt<double>& q : withFaces->points.points) high += std::fabs(q.z) > 0.5 ? 1 : 0;
  EXPECT_EQ(high, 4);
  EXPECT_TRUE(withFaces->CheckTopology());
}

TEST(RoofBuilder, LoopWithAnUnusableEdgeParameterGetsNoRoof) {
  // Both rectangles tagged; one edge of the second names a value the
  // parameter does not hold: that ring stays empty, the first is built.
  auto src = TwoTaggedRectangles();
  RoofCacheParam param;
  param.values.Append(new RoofParamVal(kQuarter));
  for (std::int32_t el = 0; el < 2; ++el)
    for (std::int32_t k = 0; k < 4; ++k)
      param.entries.Add(IdEtp{el, 0, k, el == 1 && k == 3 ? 5 : 0});
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 2, &param);
  ASSERT_EQ(r->rings.GetCount(), 2);
  std::int32_t built = 0;
  for (const Container<RoofEdge>* ring : r->rings) {
    if (ring->GetCount() == 0) continue;
    ++built;
    EXPECT_EQ(ring->GetCount(), 4);
    for (const RoofEdge* e : *ring) EXPECT_LT(e->segment.Get()->GetPoint(0)->Pos().x, 15);
  }
  EXPECT_EQ(built, 1);
}

TEST(RoofBuilder, TaggedEdgesAloneAreMergedWithTheirSlopes) {
  // Two rectangles; only the first one's edges are tagged, each with its own
  // slope, and only it is roofed.
  auto src = TwoTaggedRectangles();
  RoofCacheParam param;
  const double slopes[2] = {0.5, 0.7};
  for (double s : slopes) param.values.Append(new RoofParamVal(s));
  for (std::int32_t k = 0; k < 4; ++k) param.entries.Add(IdEtp{0, 0, k, k % 2});
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 2, &param);
  ASSERT_EQ(r->rings.GetCount(), 1);
  ASSERT_EQ(r->rings[0]->GetCount(), 4);
  std::vector<double> got;
  for (const RoofEdge* e : *r->rings[0]) {
    EXPECT_LT(e->segment.Get()->GetPoint(0)->Pos().x, 15);
    got.push_back(e->slope);
  }
  // Alternating around the ring, whichever edge the ring starts with.
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i] == 0.5 || got[i] == 0.7) << got[i];
    EXPECT_NE(got[i], got[(i + 1) % got.size()]);
  }
}

TEST(RoofBuilder, StoredKeysNamingAMissingElementArePassedOver) {
  // A key on element 10^6 beside the first rectangle's four: the rectangle
  // is roofed; with that key alone nothing is merged or built.
  auto src = TwoTaggedRectangles();
  RoofCacheParam param;
  param.values.Append(new RoofParamVal(kQuarter));
  for (std::int32_t k = 0; k < 4; ++k) param.entries.Add(IdEtp{0, 0, k, 0});
  param.entries.Add(IdEtp{1000000, 0, 0, 0});
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 2, &param);
  ASSERT_EQ(r->rings.GetCount(), 1);
  EXPECT_EQ(r->rings[0]->GetCount(), 4);
  RoofCacheParam stray;
  stray.values.Append(new RoofParamVal(kQuarter));
  stray.entries.Add(IdEtp{1000000, 0, 0, 0});
  auto none = RunRoof(*src, opt, 2, &stray);
  EXPECT_EQ(none->outline.Get(), nullptr);
  EXPECT_EQ(none->rings.GetCount(), 0);
}

TEST(RoofBuilder, GableFromTheOptionsOnTheShortEnds) {
  // 10 x 4, Gable, ratio 0.5: threshold 7 between lengths 4 and 10, so the
  // two short edges stand upright and the long ones keep the options' angle.
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 10, 4);
  RoofNurbsOpt opt;
  opt.MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Set(1);
  auto* slope = opt.MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope);
  slope->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value = 0.6;
  slope->MemberValue<DblCell>(RoofSlopeOpt::kRatio)->value = 0.5;
  auto r = RunRoof(*src, opt, 2);
  ASSERT_EQ(r->rings.GetCount(), 1);
  ASSERT_EQ(r->rings[0]->GetCount(), 4);
  for (const RoofEdge* e : *r->rings[0]) {
    const Seg3<double>* s = e->segment.Get();
    const double dx = std::fabs(s->GetPoint(0)->Pos().x - s->GetPoint(1)->Pos().x);
    EXPECT_EQ(e->slope, dx > 5 ? 0.6 : 1.5707963267948966);
  }
}

TEST(RoofBuilder, NoOptionsNoRoofNoProfileNoFaces) {
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 10, 4);
  RoofNurbs bare;
  bare.ProcessObj(src.get());
  bare.Rebuild();
  EXPECT_EQ(bare.rings.GetCount(), 0);
  EXPECT_EQ(bare.outline.Get(), nullptr);
  RoofNurbsOpt opt;
  auto r = RunRoof(*src, opt, 2);
  EXPECT_EQ(r->rings.GetCount(), 1);
  EXPECT_EQ(r->elements.GetCount(), 0);
}

}  // namespace
