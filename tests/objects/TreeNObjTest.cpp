// The parametric object: refresh by stamp, child objects, and the flat
// patch object over its parent.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "element/CurSurface.h"
#include "objects/FlatPatchNurbs.h"
#include "objects/FlatPatchNObj.h"
#include "objects/ObjectsFixture.h"
#include "objects/PatchFaces.h"
#include "objects/TreeNObj.h"
#include "options/CacheParams.h"
#include "support/RecordingControls.h"

namespace {

using objfix::ObjectsTest;
using V3 = Vec3<double>;

// A parametric object that takes a plain parent's cache as a full copy and
// builds a copy of it (a unit square without a source), counting builds.
class CountTreeNObj : public TreeNObj {
  CELL_CLASS(CountTreeNObj, TreeNObj)
  static Cell* New() { return new CountTreeNObj; }

  Nurbs* BuildNurbs() override {
    ++builds;
    if (source.model.Get() == nullptr) return objfix::Square();
    auto* m = new Nurbs;
    m->CopyFrom(*source.model.Get());
    return m;
  }
  bool UpdateFromParent(const WrapLink& parent) override {
    Wrap<double>* p = parent.Get();
    if (p == nullptr || p->kind != Wrap<double>::kPlainNurbs) return false;
    const NurbsCache* from = p->GetNurbsCache();
    if (from == nullptr || SameStamp(*from, source)) return false;
    source.Assign(*from, -1);
    return true;
  }

  NurbsCache source;
  int builds = 0;
};

// A parametric object over its children that records the names of the
// children each refresh hands it; with nest set, the first such step runs a
// refresh of the same object inside it and records what it still holds.
class ChildNamesNObj : public CountTreeNObj {
  CELL_CLASS(ChildNamesNObj, CountTreeNObj)
  static Cell* New() { return new ChildNamesNObj; }

  bool UsesChildren() const override { return true; }
  bool UpdateFromChildren(const Container<WrapLink>& children) override {
    const auto names = [&] {
      std::string text;
      for (const WrapLink* link : children) {
        std::string name;
        if (link != nullptr && link->Get() != nullptr && link->Get()->GetNameString(name))
          text += name + ";";
      }
      return text;
    };
    seen.push_back(names());
    if (nest) {
      nest = false;
      ClearChangedRec();
      seen.push_back("after nested: " + names());
    }
    return false;
  }

  std::vector<std::string> seen;
  bool nest = false;
};

class TreeTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CountTreeNObj::Register();
    ChildNamesNObj::Register();
  }
  ObjWrap& Add(const std::string& name, std::uint64_t classId, ObjWrap* parent = nullptr) {
    return scene.tree.Add(name, classId, parent, &scene);
  }
  static CountTreeNObj& Counting(ObjWrap& w) { return static_cast<CountTreeNObj&>(*w.obj); }
};

TEST_F(TreeTest, ANewObjectStartsChangedWithSurfacesFollowingItsParent) {
  ObjWrap& w = Add("T", CountTreeNObj::kClassId);
  const NObj& o = *w.obj;
  EXPECT_EQ(o.GetInt(NObj::kCurSur), 1);
  EXPECT_EQ(o.GetInt(NObj::kParentFix), 1);
  EXPECT_TRUE(o.IsChanged());
  EXPECT_TRUE(ClassRegistry::IsKindOf(CountTreeNObj::kClassId, TreeNObj::kClassId));
  EXPECT_EQ(TreeNObj::kClassId, NObj::kTreeNObjId);
}

TEST_F(TreeTest, ResetTurnsSurfacesAndParentFixOffAndMarksEveryMember) {
  ObjWrap& w = Add("T", CountTreeNObj::kClassId);
  NObj& o = *w.obj;
  o.ClearChangedRec();
  o.ResetDefaults();
  EXPECT_EQ(o.GetInt(NObj::kCurSur), 0);
  EXPECT_EQ(o.GetInt(NObj::kParentFix), 0);
  for (std::int32_t i = 0; i < 9; ++i) EXPECT_TRUE(o.MemberTag(i)->IsChanged()) << i;
  EXPECT_TRUE(o.IsChanged());
}

// Two parents that each built nothing and then a model carry different
// stamps, so a child moved from one to the other takes the new model.
TEST_F(TreeTest, AChildMovedToAnotherParentTakesItsModel) {
  ObjWrap& a = Add("A", NObj::kClassId);
  ObjWrap& b = Add("B", NObj::kClassId);
  for (ObjWrap* p : {&a, &b}) {
    NObj::SetSourceNurbs(p->obj->cache, nullptr, nullptr, nullptr, nullptr);
    NObj::SetSourceNurbs(p->obj->cache, objfix::Square(), nullptr, nullptr, nullptr);
  }
  // B's square is moved, so the two models differ.
  for (Pnt<double>& pt : b.obj->cache.model.Get()->points.points) pt.x += 10;
  ObjWrap& child = Add("C", CountTreeNObj::kClassId, &a);
  CountTreeNObj& c = Counting(child);
  c.ClearChangedRec();
  ASSERT_EQ(c.builds, 1);
  ASSERT_NE(c.source.model.Get(), nullptr);
  EXPECT_LT(c.source.model.Get()->points.points[0].x, 5);

  a.children.clear();
  child.parent = WrapLink(*b.GetMaster());
  b.children.push_back(WrapLink(*child.GetMaster()));
  c.ClearChangedRec();
  EXPECT_EQ(c.builds, 2);
  EXPECT_TRUE(TreeNObj::SameStamp(c.source, b.obj->cache));
  EXPECT_GT(c.source.model.Get()->points.points[0].x, 5);
}

TEST_F(TreeTest, ClassIdsAreTheirNamesCrcAndTheRegistryWalksToChoice) {
  EXPECT_EQ(TreeNObj::kClassId, TestCrc64We("TreeNObj"));
  EXPECT_EQ(FlatPatchNObj::kClassId, TestCrc64We("FlatPatchNObj"));
  EXPECT_EQ(FlatPatchNurbs::kClassId, TestCrc64We("FLATPATCHD"));
  std::vector<std::string> walk;
  for (std::uint64_t id = FlatPatchNObj::kClassId; id != HCell::kClassId;) {
    const ClassEntry* e = ClassRegistry::Find(id);
    ASSERT_NE(e, nullptr);
    walk.push_back(e->name());
    id = e->parentId;
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"FlatPatchNObj", "TreeNObj", "NObj", "Obj", "Choice"}));
  // The core objects are never made by id.
  EXPECT_EQ(ClassRegistry::Create(TreeNObj::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Create(FlatPatchNObj::kClassId), nullptr);
}

TEST_F(TreeTest, RefreshBuildsOnceThenOnlyWhenTheParentsStampMoves) {
  // Without an acceptable parent: one build, for the options.
  ObjWrap& lone = Add("Lone", CountTreeNObj::kClassId);
  CountTreeNObj& a = Counting(lone);
  a.ClearChangedRec();
  EXPECT_EQ(a.builds, 1);
  ASSERT_NE(a.cache.model.Get(), nullptr);
  EXPECT_EQ(lone.touches, 1);
  a.ClearChangedRec();
  EXPECT_EQ(a.builds, 1);
  EXPECT_FALSE(a.IsChanged());

  // Under a plain parent with a model: taken once, then again only when a
  // counter of its stamp moves, the selection counter alone included.
  ObjWrap& parent = Add("P", NObj::kClassId);
  NObj::SetSourceNurbs(parent.obj->cache, objfix::Square(), nullptr, nullptr, nullptr);
  ObjWrap& child = Add("C", CountTreeNObj::kClassId, &parent);
  CountTreeNObj& b = Counting(child);
  b.ClearChangedRec();
  EXPECT_EQ(b.builds, 1);
  EXPECT_TRUE(TreeNObj::SameStamp(b.source, parent.obj->cache));
  const std::int32_t built = b.cache.changeCounter;
  b.ClearChangedRec();
  EXPECT_EQ(b.builds, 1);
  EXPECT_EQ(b.cache.changeCounter, built);
  ++parent.obj->cache.selectionCounter;
  b.ClearChangedRec();
  EXPECT_EQ(b.builds, 2);
  EXPECT_EQ(b.source.selectionCounter, parent.obj->cache.selectionCounter);
  // An option change alone rebuilds from the source kept.
  b.SetInt(NObj::kNGon, 0);
  b.ClearChangedRec();
  EXPECT_EQ(b.builds, 3);
}

// A refresh handed the live wrap follows the parent as one that asks; the
// wrap handed serves that refresh only, so a later refresh of a wrap that
// died since follows nothing.
TEST_F(TreeTest, AWrapHandedToARefreshServesThatRefreshOnly) {
  ObjWrap& parent = Add("P", NObj::kClassId);
  ObjWrap& child = Add("C", CountTreeNObj::kClassId, &parent);
  CountTreeNObj& c = Counting(child);
  const CSys<double> first({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 6, 7});
  const CSys<double> second({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-3, 2, 1});
  const auto same = [](const CSys<double>& a, const CSys<double>& b) {
    return a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis && a.origin == b.origin;
  };
  parent.frame = first;
  c.ClearChangedWithLiveWrap(&child);
  EXPECT_TRUE(same(child.frame, first));
  EXPECT_EQ(c.builds, 1);
  // Dead now: the next refresh may not take the wrap handed before.
  child.alive = false;
  parent.frame = second;
  c.ClearChangedRec();
  EXPECT_TRUE(same(child.frame, first));
  c.ClearChangedWithLiveWrap(nullptr);
  EXPECT_TRUE(same(child.frame, first));
  // Live again, asked as usual without a wrap handed.
  child.alive = true;
  c.ClearChangedWithLiveWrap(nullptr);
  EXPECT_TRUE(same(child.frame, second));
  EXPECT_EQ(c.builds, 1);
}

// Each refresh hands the children as they are then: none kept from the
// refresh before, and a refresh inside that step neither adds to the list
// in hand nor empties it.
TEST_F(TreeTest, EachRefreshHandsTheChildrenAsTheyAreThen) {
  ObjWrap& top = Add("Top", ChildNamesNObj::kClassId);
  auto& o = static_cast<ChildNamesNObj&>(*top.obj);
  Add("A", NObj::kClassId, &top);
  ObjWrap& b = Add("B", NObj::kClassId, &top);
  o.ClearChangedRec();
  ASSERT_TRUE(scene.tree.Remove(&b));
  o.ClearChangedRec();
  Add("C", NObj::kClassId, &top);
  o.nest = true;
  o.ClearChangedRec();
  EXPECT_EQ(o.seen, (std::vector<std::string>{"A;B;", "A;", "A;C;", "A;C;", "after nested: A;C;"}));
}

TEST_F(TreeTest, TagsFollowTheRebuildFromTheFocusCopyOrAreDropped) {
  // The parent's edges carry ids 101 to 104, which every copy keeps.
  ObjWrap& parent = Add("P", NObj::kClassId);
  Nurbs* square = objfix::Square();
  for (std::int32_t j = 0; j < 4; ++j)
    square->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, j})->tag1 = 101 + j;
  NObj::SetSourceNurbs(parent.obj->cache, square, nullptr, nullptr, nullptr);
  ObjWrap& w = Add("T", CountTreeNObj::kClassId, &parent);
  CountTreeNObj& o = Counting(w);
  o.ClearChangedRec();
  ASSERT_NE(o.cache.model.Get(), nullptr);
  // The focus copy of the output, with edges 0 and 2 tagged by their ids.
  NurbsCache focus;
  focus.Assign(o.cache, -1);
  auto* tags = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("PatchCacheParam")));
  ASSERT_NE(tags, nullptr);
  tags->values.Append(new PatchParamVal);
  tags->entries.Add(IdEtp{0, 0, 0, 0});
  tags->entries.Add(IdEtp{0, 0, 2, 0});
  focus.params.Append(tags);
  w.focusCache = &focus;
  o.SetInt(NObj::kNGon, 0);
  o.ClearChangedRec();
  EXPECT_EQ(o.builds, 2);
  ASSERT_EQ(o.cache.params.GetCount(), 1);
  ASSERT_EQ(o.cache.params[0]->entries.GetCount(), 2);
  EXPECT_EQ(o.cache.params[0]->entries[0].edgI, 0);
  EXPECT_EQ(o.cache.params[0]->entries[1].edgI, 2);
  // Without a focus copy the tags go.
  w.focusCache = nullptr;
  o.SetInt(NObj::kNGon, 1);
  o.ClearChangedRec();
  std::int32_t entries = 0;
  for (const CacheParam* p : o.cache.params) entries += p != nullptr ? p->entries.GetCount() : 0;
  EXPECT_EQ(entries, 0);
}

TEST_F(TreeTest, ChildObjectsGoUnderBesideOrFlatAndFixed) {
  ObjWrap& top = Add("Top", NObj::kClassId);
  ObjWrap& w = Add("T", CountTreeNObj::kClassId, &top);
  CountTreeNObj& o = Counting(w);
  struct Row {
    std::int32_t flags;
    const char* log;
    std::int32_t flat, fix;
  };
  const Row rows[] = {
      {0, "CreateObject NObj under T", 1, 0},
      {1, "CreateObject NObj under Top selected", 1, 0},
      {6, "CreateObject NObj under T", 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    // A new plain object starts 2D; the flag keeps it so after a reset.
    scene.log.clear();
    WrapLink made = o.AddChildNObj("Part", objfix::Square(), r.flags, nullptr, r.flags == 1);
    ASSERT_NE(made.Get(), nullptr);
    ASSERT_EQ(scene.log.size(), 1u);
    EXPECT_EQ(scene.log[0], r.log);
    const NObj* child = made.Get()->GetNObj();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->cache.model.Get(), nullptr);
    EXPECT_EQ(child->cache.model.Get()->elements.GetCount(), 1);
    EXPECT_EQ(child->GetInt(NObj::kPortAxisFlat), r.flat);
    EXPECT_EQ(child->GetInt(NObj::kParentFix), r.fix);
  }
  // Without a scene nothing is made, and the model is not leaked.
  o.AttachScene(SceneLink());
  EXPECT_EQ(o.AddChildNObj("None", objfix::Square(), 0, nullptr, false).Get(), nullptr);
}

// ---- the flat patch object

// Points of the output model, all at y = level.
bool AllAtY(const Nurbs& m, double level) {
  for (const Pnt<double>& p : m.points.points)
    if (p.y != level) return false;
  return m.points.points.GetCount() > 0;
}

using objfix::Faces;

// A closed polyline through the points (in the XZ plane, y as given).
Nurbs* Outline(std::vector<V3> pts, Nurbs* into = nullptr) {
  Nurbs* m = into != nullptr ? into : new Nurbs;
  const std::int32_t first = m->points.GetCount();
  for (const V3& p : pts) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  Container<Seg3<double>> segs;
  const auto n = static_cast<std::int32_t>(pts.size());
  for (std::int32_t i = 0; i < n; ++i)
    segs.Append(curvefix::Line(*m, first + i, first + (i + 1) % n));
  m->elements.Append(new NurbsCurve(m, segs, true));
  return m;
}

class FlatPatchObject : public TreeTest {
 protected:
  ObjWrap& Parent(Nurbs* model, std::int32_t kind = Wrap<double>::kPlainNurbs) {
    ObjWrap& p = Add("P", NObj::kClassId);
    p.kind = kind;
    NObj::SetSourceNurbs(p.obj->cache, model, nullptr, nullptr, nullptr);
    return p;
  }
  static FlatPatchNObj& Patch(ObjWrap& w) { return static_cast<FlatPatchNObj&>(*w.obj); }
};

TEST_F(FlatPatchObject, MembersDescriptionAndParameters) {
  ObjWrap& w = Add("F", FlatPatchNObj::kClassId);
  FlatPatchNObj& f = Patch(w);
  EXPECT_EQ(f.GetMemberCount(), 11);
  EXPECT_EQ(f.GetOwnInt(FlatPatchNObj::kAutoFlatten), 1);
  EXPECT_EQ(f.GetOwnInt(FlatPatchNObj::kHoles), 1);
  EXPECT_STREQ(f.GetDisplayName(), "Flat Patch");
  EXPECT_EQ(f.ParamKindMask(), 8);
  f.BuildMembers();
  EXPECT_EQ(f.GetMemberCount(), 11);
  RecordingControls c;
  c.inLong = 0;
  EXPECT_TRUE(f.SetParameter(c, FlatPatchNObj::kIdHoles));
  EXPECT_EQ(f.GetOwnInt(FlatPatchNObj::kHoles), 0);
  EXPECT_TRUE(f.GetParameter(c, FlatPatchNObj::kIdHoles));
  EXPECT_EQ(c.setLongs[FlatPatchNObj::kIdHoles], 0);
  EXPECT_TRUE(f.GetParameter(c, FlatPatchNObj::kIdAutoFlatten));
  EXPECT_EQ(c.setLongs[FlatPatchNObj::kIdAutoFlatten], 1);
  // Other ids are the core object's.
  EXPECT_TRUE(f.GetParameter(c, NObj::kIdPortAxis));
  EXPECT_EQ(c.setLongs[NObj::kIdPortAxis], 1);
  f.ResetDefaults();
  EXPECT_EQ(f.GetOwnInt(FlatPatchNObj::kHoles), 1);
  EXPECT_EQ(f.GetInt(NObj::kCurSur), 0);
  RecordingControls d;
  f.AddDescription(d);
  std::vector<std::int32_t> ids;
  for (const auto& e : d.entries) ids.push_back(e.id);
  // With the store's "ShowAnalyze" on, the analysis entries for curves
  // (the reset gave curves).
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1019, 1006, 4000, 4001, 4002, 1030, 1040, 1100, 1101,
                                            1102, 1103, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
                                            1114}));
  EXPECT_EQ(d.entries[2].parent, 0);
}

TEST_F(FlatPatchObject, ARectangleParentGivesOneFaceAndAnUnchangedStampNoRebuild) {
  // The rectangle in the XZ plane at y = 0; the object's axis is 1 (Top XZ).
  ObjWrap& p = Parent(Outline({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}}));
  ObjWrap& w = Add("F", FlatPatchNObj::kClassId, &p);
  FlatPatchNObj& f = Patch(w);
  ASSERT_EQ(f.GetInt(NObj::kPortAxis), 1);
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  const auto faces = Faces(*f.cache.model.Get());
  ASSERT_EQ(faces.size(), 1u);
  V3 n{0, 0, 0};
  ASSERT_TRUE(faces[0]->GetNormal(n));
  EXPECT_NEAR(n.y, 1, 1e-12);
  const Nurbs* built = f.cache.model.Get();
  const std::int32_t counter = f.cache.changeCounter;
  f.ClearChangedRec();
  EXPECT_EQ(f.cache.model.Get(), built);
  EXPECT_EQ(f.cache.changeCounter, counter);
  // A parent of a kind it does not take: no source, no output.
  ObjWrap& other = Parent(Outline({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}}),
                          Wrap<double>::kPolygonCache);
  ObjWrap& w2 = Add("G", FlatPatchNObj::kClassId, &other);
  Patch(w2).ClearChangedRec();
  EXPECT_EQ(Patch(w2).cache.model.Get(), nullptr);
}

TEST_F(FlatPatchObject, ABentRectangleIsFlattenedToLevelZeroWithAutoFlatten) {
  ObjWrap& p = Parent(Outline({{0, 0.5, 0}, {4, 0.5, 0}, {4, 0.7, 2}, {0, 0.5, 2}}));
  ObjWrap& w = Add("F", FlatPatchNObj::kClassId, &p);
  FlatPatchNObj& f = Patch(w);
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  EXPECT_EQ(Faces(*f.cache.model.Get()).size(), 1u);
  EXPECT_TRUE(AllAtY(*f.cache.model.Get(), 0.0));
  // The parent keeps its bend.
  EXPECT_EQ(p.obj->cache.model.Get()->points.points[2].y, 0.7);
  // Without flattening the face keeps the outline's own points.
  f.SetOwnInt(FlatPatchNObj::kAutoFlatten, 0);
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  EXPECT_FALSE(AllAtY(*f.cache.model.Get(), 0.0));
}

TEST_F(FlatPatchObject, PatchTagsOfTheParentRestrictTheFaces) {
  Nurbs* two = Outline({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}});
  Outline({{10, 0, 0}, {14, 0, 0}, {14, 0, 2}, {10, 0, 2}}, two);
  ObjWrap& p = Parent(two);
  auto* tags = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("PatchCacheParam")));
  ASSERT_NE(tags, nullptr);
  tags->values.Append(new PatchParamVal);
  for (std::int32_t j = 0; j < 4; ++j) tags->entries.Add(IdEtp{1, 0, j, 0});
  // A stored key naming no edge of the parent's model.
  tags->entries.Add(IdEtp{5, 0, 0, 0});
  p.obj->cache.params.Append(tags);
  ObjWrap& w = Add("F", FlatPatchNObj::kClassId, &p);
  FlatPatchNObj& f = Patch(w);
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  const auto faces = Faces(*f.cache.model.Get());
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_DOUBLE_EQ(faces[0]->box.min.x, 10);
}

}  // namespace
