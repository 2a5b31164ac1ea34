// The buffers a wrap owns: the focus snapshot with its model copy, the snap
// buffer's world model and when it is remade, and the walks over the object
// hierarchy that make and drop them. Also the records registered by name.
#include <gtest/gtest.h>

#include <memory>

#include "cell/TestCrc.h"
#include "element/CurveFixture.h"
#include "scene/BScene.h"
#include "scene/Clipboard.h"
#include "scene/Focus.h"
#include "scene/WrapNurbsFocusBuff.h"
#include "support/SceneFixtures.h"

namespace {

using curvefix::Line;
using curvefix::V3;

// A line from (0, 0, 0) to (1, 0, 0) and a point (0, 2, 0) no element uses.
Nurbs* LineAndLoosePoint() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1)}, false).release());
  return m.release();
}

// Moved to (10, 0, 0).
const CSys<double> kMoved({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});

TEST(SceneRecords, AreRegisteredUnderTheirNames) {
  struct Case {
    std::uint64_t id;
    const char* name;
    const char* parent;
    std::uint64_t madeAs;
  };
  const Case cases[] = {
      {BScene::kClassId, "BScene", "SCENED", HCell::kClassId},
      {Clipboard::kClassId, "Clipboard", "HCell", HCell::kClassId},
      {Focus::kClassId, "Focus", "Cell", Cell::kClassId},
      {WrapFocusBuff::kClassId, "WrapFocusBuff", "Cell", Cell::kClassId},
      {WrapNurbsFocusBuff::kClassId, "WrapNurbsFocusBuff", "WrapFocusBuff", Cell::kClassId},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, TestCrc64We(c.name)) << c.name;
    const ClassEntry* entry = ClassRegistry::Find(c.id);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->parentId, TestCrc64We(c.parent)) << c.name;
    EXPECT_STREQ(entry->name(), c.name);
    // Made by id, each is a plain cell of its factory's class.
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->ClassId(), c.madeAs) << c.name;
  }
  EXPECT_TRUE(ClassRegistry::IsKindOf(WrapNurbsFocusBuff::kClassId, WrapFocusBuff::kClassId));
}

TEST(SceneRecords, AClipboardStartsEmptyAndEmptiesItsItems) {
  Clipboard c;
  EXPECT_EQ(c.contentMode, -1);
  EXPECT_EQ(c.items.GetCount(), 0);
  auto* item = new ClipboardItem;
  item->model.Set(new Nurbs);
  c.items.Append(item);
  c.contentMode = 1;
  c.Empty();
  EXPECT_EQ(c.contentMode, -1);
  EXPECT_EQ(c.items.GetCount(), 0);
}

TEST(WrapKinds, ComeFromTheCoreObjectsClass) {
  std::unique_ptr<Cell> plain(new NObj);
  std::unique_ptr<Cell> param(ClassRegistry::Create(TestParamNObj::kClassId));
  std::unique_ptr<Cell> other(ClassRegistry::Create(TestOtherObj::kClassId));
  struct Case {
    const char* what;
    Obj* core;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"no core object", nullptr, 0},
      {"exactly NObj", static_cast<Obj*>(plain.get()), 7},
      {"derived from NObj", static_cast<Obj*>(param.get()), 6},
      {"another core object", static_cast<Obj*>(other.get()), -1},
  };
  TestScene scene;
  for (const Case& c : cases) {
    TestBWrap w(&scene, c.core);
    EXPECT_EQ(w.kind, c.kind) << c.what;
    EXPECT_EQ(w.scene, &scene) << c.what;
    if (c.core != nullptr) {
      EXPECT_EQ(c.core->GetLiveWrap(), &w) << c.what;
    }
  }
  // A second wrap replaces the core object's link.
  TestBWrap first(&scene, static_cast<Obj*>(plain.get()));
  TestBWrap second(&scene, static_cast<Obj*>(plain.get()));
  EXPECT_EQ(static_cast<Obj*>(plain.get())->GetLiveWrap(), &second);
}

TEST(FocusBuff, KeepsAModelCopyForTheNurbsKinds) {
  for (std::int32_t kind = -1; kind <= 7; ++kind) {
    TestBWrap w(nullptr, nullptr, kMoved);
    w.kind = kind;
    w.cache.model.Set(LineAndLoosePoint());
    w.cache.changeCounter = 4;
    std::unique_ptr<WrapFocusBuff> f(BWrap::NewFocusBuff(w));
    const bool nurbs = kind == 3 || kind == 5 || kind == 6 || kind == 7;
    EXPECT_EQ(f->ClassId() == WrapNurbsFocusBuff::kClassId, nurbs) << kind;
    EXPECT_EQ(f->wrap, &w) << kind;
    EXPECT_EQ(f->frame.Get()->origin, (V3{10, 0, 0})) << kind;
    EXPECT_EQ(f->swappedFrame.Get()->yAxis, (V3{0, 0, 1})) << kind;
    EXPECT_EQ(f->HasModel(), nurbs) << kind;
    if (!nurbs) continue;
    // A private copy with the cache's stamp.
    ASSERT_NE(f->GetModel(), nullptr);
    EXPECT_NE(f->GetModel(), w.cache.model.Get());
    EXPECT_EQ(f->GetModel()->points.GetCount(), 3);
    EXPECT_EQ(f->GetCache()->changeCounter, 4);
    EXPECT_EQ(f->GetCache()->serial, w.cache.serial);
  }
  // Without a model the NURBS kind keeps no copy.
  TestBWrap empty(nullptr);
  empty.kind = 3;
  std::unique_ptr<WrapFocusBuff> f(BWrap::NewFocusBuff(empty));
  EXPECT_EQ(f->ClassId(), WrapNurbsFocusBuff::kClassId);
  EXPECT_FALSE(f->HasCache());
  EXPECT_EQ(f->GetModel(), nullptr);
}

TEST(FocusBuff, TheWrapAnswersThroughIt) {
  TestBWrap w(nullptr, nullptr, kMoved);
  w.kind = 5;
  w.cache.model.Set(LineAndLoosePoint());
  EXPECT_FALSE(w.HasFocusBuff());
  EXPECT_FALSE(w.HasNurbsFocusBuff());
  EXPECT_EQ(w.GetFocusCache(), nullptr);
  EXPECT_EQ(w.GetFocusCSys(), nullptr);
  w.MakeFocusBuff();
  EXPECT_TRUE(w.HasFocusBuff());
  EXPECT_TRUE(w.HasNurbsFocusBuff());
  EXPECT_TRUE(w.HasFocusNurbs());
  ASSERT_NE(w.GetFocusCache(), nullptr);
  EXPECT_EQ(w.GetFocusNurbs(), w.GetFocusCache()->model.Get());
  EXPECT_EQ(w.GetFocusCSys()->origin, (V3{10, 0, 0}));
  // The frame is the one taken then.
  w.frame.origin = {0, 0, 0};
  EXPECT_EQ(w.GetFocusCSys()->origin, (V3{10, 0, 0}));

  TestBWrap other(nullptr);
  other.kind = 0;
  other.MakeFocusBuff();
  EXPECT_TRUE(other.HasFocusBuff());
  EXPECT_FALSE(other.HasNurbsFocusBuff());
  EXPECT_FALSE(other.HasFocusNurbs());
  EXPECT_EQ(other.GetFocusNurbs(), nullptr);
}

// Parent P with children A and B; A with child C. Every wrap kind 0.
struct Family {
  TestBWrap p{nullptr}, a{nullptr}, b{nullptr}, c{nullptr};
  Family() {
    TestBWrap::Adopt(p, a);
    TestBWrap::Adopt(p, b);
    TestBWrap::Adopt(a, c);
  }
  int WithFocus() const {
    return p.HasFocusBuff() + a.HasFocusBuff() + b.HasFocusBuff() + c.HasFocusBuff();
  }
};

TEST(FocusBuff, OneCallReachesTheWholeHierarchy) {
  Family f;
  f.c.MakeFocusBuff();
  EXPECT_EQ(f.WithFocus(), 4);
  f.c.ClearBuffers();
  EXPECT_EQ(f.WithFocus(), 0);

  // A dead child is not visited.
  f.b.alive = false;
  f.a.MakeFocusBuff();
  EXPECT_FALSE(f.b.HasFocusBuff());
  EXPECT_EQ(f.WithFocus(), 3);
}

TEST(FocusBuff, AWrapThatHasOneOrNoneEndsTheWalk) {
  Family f;
  f.a.MakeFocusBuff();
  ASSERT_EQ(f.WithFocus(), 4);
  f.p.focusBuff.Clear();
  f.c.focusBuff.Clear();
  // a has one: its parent and child are not visited.
  f.a.MakeFocusBuff();
  EXPECT_FALSE(f.p.HasFocusBuff());
  EXPECT_FALSE(f.c.HasFocusBuff());

  // p has none: clearing from p leaves its children's.
  f.p.ClearBuffers();
  EXPECT_TRUE(f.a.HasFocusBuff());
  EXPECT_TRUE(f.b.HasFocusBuff());
}

TEST(SnapBuff, ExistsForKindsTwoAndUp) {
  for (std::int32_t kind = -1; kind <= 7; ++kind) {
    TestBWrap w(nullptr);
    w.kind = kind;
    NurbsSnapBuff* s = w.GetSnapBuff();
    EXPECT_EQ(s != nullptr, kind >= 2) << kind;
    EXPECT_EQ(w.HasSnapBuff(), kind >= 2) << kind;
    if (s == nullptr) continue;
    EXPECT_EQ(s->wrap, &w);
    EXPECT_EQ(s->counter, 0);
    EXPECT_FALSE(s->HasModel());
    EXPECT_EQ(w.GetSnapBuff(), s) << "made once";
  }
  TestBWrap none(nullptr);
  none.kind = 1;
  NurbsLink link;
  EXPECT_EQ(none.GetWorldNurbs(link).Get(), nullptr);
  EXPECT_FALSE(none.HasSnapNurbs());
}

TEST(SnapBuff, AnOwnObjectsWorldModelFollowsItsChangeCounter) {
  std::unique_ptr<Cell> made(new NObj);
  auto* obj = static_cast<NObj*>(made.get());
  obj->cache.model.Set(LineAndLoosePoint());
  obj->cache.changeCounter = 3;
  TestBWrap w(nullptr, obj, kMoved);
  ASSERT_EQ(w.kind, 7);
  NurbsLink link;
  Nurbs* world = w.GetWorldNurbs(link).Get();
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(w.HasSnapNurbs());
  EXPECT_EQ(curvefix::PosOf(*world, 1), (V3{11, 0, 0}));
  // The loose point comes last, placed too.
  ASSERT_EQ(world->points.GetCount(), 3);
  EXPECT_EQ(curvefix::PosOf(*world, 2), (V3{10, 2, 0}));
  EXPECT_EQ(world->elements[0]->bubble.kind, 6);
  EXPECT_EQ(static_cast<NurbsSnapBuff*>(w.snapBuff.Get())->counter, 3);

  // Unchanged counter: the same world model, even after the frame moved.
  w.frame.origin = {20, 0, 0};
  EXPECT_EQ(w.GetWorldNurbs(link).Get(), world);
  ++obj->cache.changeCounter;
  Nurbs* again = w.GetWorldNurbs(link).Get();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(curvefix::PosOf(*again, 1), (V3{21, 0, 0}));

  // Dropped with the buffers: the link reads empty.
  w.ClearBuffers();
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_FALSE(w.HasSnapBuff());
}

TEST(SnapBuff, InFocusTheCopyIsSnappedTo) {
  std::unique_ptr<Cell> made(new NObj);
  auto* obj = static_cast<NObj*>(made.get());
  obj->cache.model.Set(LineAndLoosePoint());
  obj->cache.changeCounter = 2;
  TestBWrap w(nullptr, obj, kMoved);
  w.MakeFocusBuff();
  // The object's own model changes; the focus copy does not.
  obj->cache.model.Set(new Nurbs);
  ++obj->cache.changeCounter;
  NurbsLink link;
  Nurbs* world = w.GetWorldNurbs(link).Get();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->points.GetCount(), 3);
  EXPECT_EQ(static_cast<NurbsSnapBuff*>(w.snapBuff.Get())->counter, 2);
}

TEST(SnapBuff, HostGeometryIsConvertedOncePerChange) {
  TestBWrap w(nullptr, nullptr, kMoved);
  w.kind = 3;
  w.cache.model.Set(LineAndLoosePoint());
  w.hostChanges = 5;
  NurbsLink link;
  Nurbs* world = w.GetWorldNurbs(link).Get();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(curvefix::PosOf(*world, 1), (V3{11, 0, 0}));
  EXPECT_EQ(w.GetWorldNurbs(link).Get(), world);
  EXPECT_EQ(w.conversions, 1);
  w.hostChanges = 6;
  w.GetWorldNurbs(link);
  EXPECT_EQ(w.conversions, 2);

  // Generated geometry keeps its copy while the object is in focus.
  TestBWrap gen(nullptr);
  gen.kind = 2;
  gen.cache.model.Set(LineAndLoosePoint());
  ASSERT_NE(gen.GetWorldNurbs(link).Get(), nullptr);
  gen.focusBuff.Set(BWrap::NewFocusBuff(gen));
  gen.hostChanges = 9;
  gen.GetWorldNurbs(link);
  EXPECT_EQ(gen.conversions, 1);

  // Nothing to convert: no world model.
  TestBWrap bare(nullptr);
  bare.kind = 4;
  EXPECT_EQ(bare.GetWorldNurbs(link).Get(), nullptr);
  EXPECT_EQ(bare.conversions, 1);
}

TEST(SnapBuff, ACounterOfZeroLeavesTheSpheresUnset) {
  TestBWrap w(nullptr);
  w.kind = 5;
  w.cache.model.Set(LineAndLoosePoint());
  w.hostChanges = 0;
  NurbsLink link;
  Nurbs* world = w.GetWorldNurbs(link).Get();
  ASSERT_NE(world, nullptr);
  EXPECT_NE(world->elements[0]->bubble.kind, 6);
}

// A conversion that fails the model check is no world model: picking would
// read its references unchecked.
class BrokenConversion : public TestBWrap {
 public:
  BrokenConversion() : TestBWrap(nullptr) { kind = 3; }
  Nurbs* ConvertNurbs(const CSys<double>*) override {
    Nurbs* m = LineAndLoosePoint();
    m->points.points.SetCount(1);  // the line's end names no point now
    return m;
  }
};

TEST(SnapBuff, ABrokenWorldModelIsNotKept) {
  BrokenConversion w;
  NurbsLink link;
  EXPECT_EQ(w.GetWorldNurbs(link).Get(), nullptr);
  EXPECT_FALSE(w.HasSnapNurbs());
}

}  // namespace
