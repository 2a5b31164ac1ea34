// The scene interfaces element code reads: the event, the constraint, the
// user coordinate system and the wrap, through their fakes.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/PointMoves.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

TEST(SceneInterfaces, ClassIdsAreTheChecksumsOfTheTags) {
  // CRC-64/WE of "CONSTR_D", "UCSD", "Cell" and "HCell".
  EXPECT_EQ(Constr<double>::kClassId, 0xD9670D0159CAD8AFull);
  EXPECT_EQ(Constr<double>::kParentClassId, 0x002531B29CE02FC7ull);
  EXPECT_EQ(Ucs<double>::kClassId, 0xEE045D65D750F5A4ull);
  EXPECT_EQ(Ucs<double>::kParentClassId, 0x3C9B5C209794D713ull);
  PlainConstr c;
  FakeUcs u;
  const Cell& cc = c;
  const Cell& uc = u;
  EXPECT_STREQ(cc.ClassName(), "CONSTR_D");
  EXPECT_EQ(cc.ClassId(), Constr<double>::kClassId);
  EXPECT_STREQ(uc.ClassName(), "UCSD");
  EXPECT_EQ(uc.ParentClassId(), HCell::kClassId);
  // Made by id, the abstract class is a bare Cell.
  Cell* bare = Constr<double>::New();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->ClassId(), Cell::kClassId);
  delete bare;
}

TEST(SceneInterfaces, ConstraintBindsNoUcsUnlessItsKindDoes) {
  PlainConstr plain;
  EXPECT_FALSE(plain.IsUcs());
  EXPECT_EQ(plain.GetUcs(), nullptr);

  FakeUcs ucs(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 5}));
  FakeEvent event;
  event.constraint.Set(new FakeConstr(&ucs));
  const Constr<double>* c = event.constraint.Get();
  ASSERT_TRUE(c->IsUcs());
  EXPECT_EQ(c->GetUcs()->GetCSys().origin, (Vec3<double>{0, 0, 5}));
  SObject<Constr<double>> copy(c->Clone());
  EXPECT_NE(copy.Get(), c);
  EXPECT_EQ(copy.Get()->GetUcs(), &ucs);
}

TEST(SceneInterfaces, WeakLinksReadEmptyOnceTheirObjectIsGone) {
  auto* wrap = new FakeWrap(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}));
  const SSlave<Wrap<double>, Cell> link(*wrap->GetMaster());
  ASSERT_EQ(link.Get(), wrap);
  EXPECT_EQ(link.Get()->GetCSys().origin, (Vec3<double>{3, 0, 0}));
  delete wrap;
  EXPECT_EQ(link.Get(), nullptr);

  auto* constr = new PlainConstr;
  const SSlave<Constr<double>, Cell> weak(*constr->GetMaster());
  EXPECT_EQ(weak.Get(), constr);
  delete constr;
  EXPECT_EQ(weak.Get(), nullptr);
}

TEST(SceneInterfaces, EventAnswersThroughItsSlots) {
  RecordingVpt vpt;
  FakeEvent fake;
  fake.viewport = &vpt;
  fake.viewType = 6;
  fake.eye = {1, 2, 3};
  fake.ray = {{4, 5, 6}, {0, 1, 0}};
  fake.planePos = {0.25, -0.5};
  const Event<double>& e = fake;
  EXPECT_EQ(e.GetViewport(), &vpt);
  EXPECT_EQ(e.viewType, 6);
  EXPECT_EQ(e.GetEyePos(), (Vec3<double>{1, 2, 3}));
  EXPECT_EQ(e.GetPickRay().origin, (Vec3<double>{4, 5, 6}));
  EXPECT_EQ(e.GetPickRay().direction, (Vec3<double>{0, 1, 0}));
  EXPECT_EQ(e.GetPlanePos().x, 0.25);
  EXPECT_EQ(e.GetPlanePos().y, -0.5);
  EXPECT_EQ(e.constraint.Get(), nullptr);
  FakeEvent unset;
  EXPECT_EQ(unset.viewType, -1);
}

// Lands every ray on the plane z = 2 straight below its origin; a ray
// without direction is one it cannot take and leaves the point unwritten.
class FloorUcs : public FakeUcs {
 public:
  FloorUcs() : FakeUcs(CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 1, 2})) {}
  void ToPlane(Vec3<double>& out, const BRay3<double>& ray, std::int32_t view) const override {
    lastView = view;
    if (ray.direction == Vec3<double>{0, 0, 0}) return;
    out = {ray.origin.x, ray.origin.y, 2};
  }
  mutable std::int32_t lastView = -9;
};

TEST(SceneInterfaces, OnlyAUcsConstraintProjectsARay) {
  FloorUcs ucs;
  const FakeConstr bound(&ucs);
  const BRay3<double> ray{{4, 3, 9}, {0, 0, -1}};
  Vec3<double> p{7, 7, 7};
  Vec2<double> uv{7, 7};
  ASSERT_TRUE(bound.ProjectRay(p, &uv, ray, 5));
  EXPECT_EQ(p, (Vec3<double>{4, 3, 2}));
  EXPECT_EQ(ucs.lastView, 5);
  // (p - origin) = (3, 2, 0) along X = (0, 1, 0) and Y = (-1, 0, 0).
  EXPECT_EQ(uv.x, 2.0);
  EXPECT_EQ(uv.y, -3.0);
  ASSERT_TRUE(bound.ProjectRay(p, nullptr, ray, 1));

  // A ray the plane cannot take leaves the point at the ray origin.
  p = {7, 7, 7};
  ASSERT_TRUE(bound.ProjectRay(p, &uv, BRay3<double>{{4, 3, 9}, {0, 0, 0}}, 6));
  EXPECT_EQ(p, (Vec3<double>{4, 3, 9}));

  // Other kinds, and a UCS kind without its UCS, answer false and write
  // nothing.
  const PlainConstr plain;
  const FakeConstr unbound(nullptr);
  for (const Constr<double>* c : {static_cast<const Constr<double>*>(&plain),
                                  static_cast<const Constr<double>*>(&unbound)}) {
    p = {7, 7, 7};
    uv = {7, 7};
    EXPECT_FALSE(c->ProjectRay(p, &uv, ray, 5));
    EXPECT_EQ(p, (Vec3<double>{7, 7, 7}));
    EXPECT_EQ(uv.x, 7.0);
  }
}

TEST(SceneInterfaces, WrapsTakeTheNextSerialAndStartUnbound) {
  const std::int32_t next = wrapSerialCounter.load();
  FakeWrap a, b;
  EXPECT_EQ(a.serial, next);
  EXPECT_EQ(b.serial, next + 1);
  {
    FakeWrap gone;
    EXPECT_EQ(gone.serial, next + 2);
  }
  // A serial is never handed out twice, also after its wrap is gone.
  FakeWrap c;
  EXPECT_EQ(c.serial, next + 3);
  EXPECT_EQ(c.kind, -1);
  EXPECT_EQ(c.scene, nullptr);
  EXPECT_EQ(c.lastFullChangeStep, -1);
  EXPECT_EQ(c.selectionList.GetCounter(), nullptr);

  // The slots with a body change nothing.
  Wrap<double>& w = c;
  WrapLink link(*a.GetMaster());
  EXPECT_FALSE(w.Wrap<double>::GetFirstChildWrap(link));
  EXPECT_EQ(w.Wrap<double>::GetFocusNurbs(), nullptr);
  EXPECT_EQ(w.Wrap<double>::GetFocusCache(), nullptr);
  w.Wrap<double>::SetPoints(PointMoves{});
  w.Wrap<double>::SetIntParameter(1, 2);
  w.Wrap<double>::RebuildParamItems(nullptr, 3);
  EXPECT_EQ(w.GetCSys().origin, (Vec3<double>{0, 0, 0}));
}

}  // namespace
