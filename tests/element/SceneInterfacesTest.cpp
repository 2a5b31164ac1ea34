// The scene interfaces element code reads: the event, the constraint, the
// user coordinate system and the wrap, through their fakes.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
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
  EXPECT_EQ(Constr<double>::New(), nullptr) << "an abstract class is not made by id";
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

}  // namespace
