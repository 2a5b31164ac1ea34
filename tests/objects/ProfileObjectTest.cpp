// The profile object: its class, description, parameters and enabling, the
// parent and child it takes, the rails it hands the builder, and its
// stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../cell/TestCrc.h"
#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "objects/ObjectsFixture.h"
#include "objects/ProfileNObj.h"
#include "objects/ProfileNurbs.h"
#include "objects/ShapeOptions.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/NurbsObjOpt.h"
#include "support/BlockBytes.h"
#include "support/ProfileRails.h"
#include "support/RecordingControls.h"

namespace {

using V3 = Vec3<double>;

// An open rail of two lines in the ground plane; a second one far off.
Nurbs* Rails(bool two = false) {
  auto* m = new Nurbs;
  railfix::AddPolyline(*m, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false);
  // One line, starting 100 units away, so the extents of a result tell which of the two rails was
  // swept.
  if (two) railfix::AddPolyline(*m, {{100, 0, 0}, {110, 0, 0}}, false);
  return m;
}

// Most tests here set up a parent with rails, put a profile under it, call ClearChangedRec and
// then read the result. That call is what takes in the parent and child and rebuilds the output;
// before it the object shows its earlier state.
class ProfileObject : public objfix::TreeObjectTest<ProfileNObj, ProfileNurbs> {
 protected:
  ObjWrap& Profile(ObjWrap* parent) { return Object(parent, "Profile"); }
  static ProfileNObj& Pr(ObjWrap& w) { return Of(w); }
  // Reads a parameter the way the host's panel does, through GetParameter, and returns what was
  // written to the control. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function
  // that returns a value.
  static std::int32_t GetLong(ProfileNObj& e, std::int32_t id) {
    RecordingControls c;
    EXPECT_TRUE(e.GetParameter(c, id));
    return c.setLongs[id];
  }
  static double GetReal(ProfileNObj& e, std::int32_t id) {
    RecordingControls c;
    EXPECT_TRUE(e.GetParameter(c, id));
    return c.setReals[id];
  }
  // Needs a shape: a new object has none, so ClearChangedRec must have run first.
  static Box3<double> ShapeBox(const ProfileNObj& e) { return shapeopt::Extents(*e.Shape()); }
};

TEST_F(ProfileObject, ClassIdentityAndANewObject) {
  // Class ids are the CRC of the class name, so renaming a class changes its id.
  EXPECT_EQ(ProfileNObj::kClassId, TestCrc64We("ProfileNObj"));
  EXPECT_EQ(ProfileNObj::kParentClassId, TestCrc64We("TreeNObj"));
  const ClassEntry* entry = ClassRegistry::Find(ProfileNObj::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "ProfileNObj");
  EXPECT_EQ(entry->parentId, TreeNObj::kClassId);
  // The class is registered for lookup but the registry does not make it, which is why the fixture
  // creates the object with new.
  EXPECT_EQ(ClassRegistry::Create(ProfileNObj::kClassId), nullptr);

  ProfileNObj e;
  EXPECT_STREQ(e.GetDisplayName(), "Profile Object");
  // Bit 1: the object serves tags of kind 1, the list from which the rail tests pick their edges.
  EXPECT_EQ(e.ParamKindMask(), 2);
  EXPECT_EQ(e.ChildCreateMode(), 1);
  EXPECT_TRUE(e.UsesChildren());
  EXPECT_TRUE(e.Primitive());
  EXPECT_FALSE(e.RailDetail());
  EXPECT_FALSE(e.ChildDetail());
  EXPECT_EQ(e.Shape(), nullptr);
  // Serials are handed out in sequence, so this holds only while the shape cache is made directly
  // after the source cache.
  EXPECT_EQ(e.shapeCache.serial, e.source.serial + 1);
  ASSERT_EQ(e.GetMemberCount(), 10);
  Tag* tag = e.GetPersistentMember(9);
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->GetName().GetText(), "Profile");
  ASSERT_NE(e.Options(), nullptr);
  ASSERT_NE(e.RailOptions(), nullptr);
  ASSERT_NE(e.ShapeOptions(), nullptr);
  ASSERT_NE(e.LoftOptions(), nullptr);
  // Building the members a second time must not append another set; the count stays at 10.
  e.BuildMembers();
  EXPECT_EQ(e.GetMemberCount(), 10);
  // The sub-blocks' changes reach the object.
  e.ClearChangedRec();
  EXPECT_FALSE(e.IsChanged());
  // The end angle is stored in the loft block, not in the object itself, so the change flag has to
  // travel up from there. The flag was cleared just before, so nothing else can have raised it.
  SetReal(e, ProfileNObj::kIdAngleEnd, 0.5);
  EXPECT_TRUE(e.IsChanged());
  // No commands of its own; of the core object's only the scene log and the
  // vault save, which the scene log tests run.
  for (std::int32_t id : {4011, 4012, 5000, 1021, 1203}) EXPECT_FALSE(e.ButtonCommand(id));
}

// Checks the order of the panel's ids with the analysis controls on and off, then the full text of
// the other lines. The seven ids from 1100 to 1106 come between the core object's part and the
// shape group.
TEST_F(ProfileObject, DescriptionWithAndWithoutAnalysis) {
  const std::vector<std::int32_t> head = {1014, 1015, 1016, 1017, 1018, 4010,
                                          4011, 4012, 4020, 4021, 1030, 1040};
  const std::vector<std::int32_t> tail = {5000, 5001, 5003, 5004, 5010, 5011,
                                          5012, 5020, 5021, 5022, 5023, 5024};
  ProfileNObj e;
  // Ends with the option at 0, so the panel recorded after the loop is the one without analysis
  // controls.
  for (int show = 1; show >= 0; --show) {
    SCOPED_TRACE(show);
    auto* store = OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj);
    // Written straight into the option store's cell: the panel reads the option when it is
    // described, so no object has to be rebuilt.
    static_cast<IntCell*>(store->MemberTag(NurbsObjOpt::kShowAnalyze)->GetValue())->Set(show);
    RecordingControls c;
    e.AddDescription(c);
    std::vector<std::int32_t> want = head;
    if (show == 1)
      for (std::int32_t id : {1100, 1101, 1102, 1103, 1104, 1105, 1106}) want.push_back(id);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(c.Ids(), want);
  }
  RecordingControls c;
  e.AddDescription(c);
  // The largest finite double as text, standing for a range without a practical limit.
  const std::string max = "1.7976931348623157e+308";
  // A line gives the control's type, its id, the group it sits in and its label, followed by what
  // that type needs, such as a range or the items of a cycle.
  const std::pair<std::int32_t, std::string> lines[] = {
      {1014, "separator 1014 802 ''"},
      {1015, "group 1015 802 '' 3"},
      {1016, "bool 1016 1015 'Enable Phong'"},
      {1017, "bool 1017 1015 'Angle Limit'"},
      {1018, "real 1018 1015 'Phong Angle' 66646772 1 0..3.1415926535897931"},
      {4010, "separator 4010 802 ''"},
      {4011, "long 4011 802 'Rail Detail' 1..512 step 1 slider"},
      {4012, "cycle 4012 802 'Align Profile To: ' [Rail|Ground]"},
      {4020, "separator 4020 802 ''"},
      {4021, "bool 4021 802 'Cap Ends'"},
      {1030, "separator 1030 802 ''"},
      {1040, "bool 1040 802 'Analyze Nurbs'"},
      {5000, "group 5000 0 'Shape 2D' 1"},
      {5001, "long 5001 5000 'Shape 2D Detail' 1..512 step 1 slider"},
      {5003, "cycle 5003 5000 'Shape 2D ' [Rectangle|Circle]"},
      {5004, "real 5004 5000 'Size' 666d6574 2 0.." + max},
      {5010, "separator 5010 5000 ''"},
      {5011, "real 5011 5000 'Pivot X:' 66706374 3 -1..1"},
      {5012, "real 5012 5000 'Pivot Y:' 66706374 3 -1..1"},
      {5020, "separator 5020 5000 ''"},
      {5021, "real 5021 5000 'Radius Start' 66706374 2 0.." + max},
      {5022, "real 5022 5000 'Radius End' 66706374 2 0.." + max},
      {5023, "real 5023 5000 'Angle Start' 66646772 2 -" + max + ".." + max},
      {5024, "real 5024 5000 'Angle End' 66646772 2 -" + max + ".." + max},
  };
  for (const auto& [id, line] : lines) {
    // Stops before a missing line would be dereferenced, and names the id.
    ASSERT_NE(c.LineOf(id), nullptr) << id;
    EXPECT_EQ(*c.LineOf(id), line);
  }
}

// A parameter is disabled when a source supplies its value. A plain parent brings its own detail
// and a plain child brings its own section, while the pivot stays usable with a child.
TEST_F(ProfileObject, EnablingFollowsTheRailAndShapeSources) {
  // One arrangement of parent and child; want holds just the ids that matter for it.
  struct Case {
    const char* name;
    std::int32_t parentKind;  // -1 none
    std::int32_t child;       // 0 none, 1 plain, 2 line cache
    std::vector<std::pair<std::int32_t, bool>> want;
  };
  const Case cases[] = {
      {"no parent, primitive",
       -1,
       0,
       {{4011, true}, {4012, true}, {4021, true}, {5001, true}, {5003, true}, {5004, true},
        {5011, true}, {5021, true}}},
      {"plain parent", Wrap<double>::kPlainNurbs, 0, {{4011, false}, {5003, true}}},
      {"spline parent", Wrap<double>::kHostSpline, 0, {{4011, true}}},
      {"plain child", -1, 1, {{5001, false}, {5003, false}, {5004, false}, {5011, true}}},
      {"line-cache child", -1, 2, {{5001, true}, {5003, false}, {5004, false}}},
  };
  // The cases share one scene, but each makes its own profile and sources, so nothing carries over
  // from the case before.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ObjWrap* p = k.parentKind >= 0 ? &Parent(Rails(), k.parentKind) : nullptr;
    ObjWrap& w = Profile(p);
    if (k.child == 1) {
      Child(w, objfix::Square());
    } else if (k.child == 2) {
      // This child has no core object, so its curve comes through the wrap's cache pointer. There
      // is no detail setting to read from it, which is why 5001 stays enabled while type and size
      // do not.
      ObjWrap& c = scene.tree.Add("Shape 2D", 0, &w, &scene, Wrap<double>::kLineCache);
      NObj::SetSourceNurbs(lineCache, objfix::Square(), nullptr, nullptr, nullptr);
      c.cache = &lineCache;
    }
    ProfileNObj& e = Pr(w);
    // Enabling depends on the sources found, so they must be taken in before it is asked for.
    e.ClearChangedRec();
    EXPECT_EQ(e.Primitive(), k.child == 0);
    for (const auto& [id, on] : k.want) EXPECT_EQ(e.GetEnabling(id), on) << id;
  }
}

// Sets each parameter through the controls, reads it back the same way, and then checks the block
// it is stored in. The object needs neither a wrap nor a scene for this.
TEST_F(ProfileObject, ParametersReachTheirMembersAndCyclesWrap) {
  ProfileNObj e;
  struct Case {
    std::int32_t id;
    bool real;
    double value;
  };
  // Both sorts of value are held as double; the whole ones are cast back before they are set.
  const Case cases[] = {
      {4011, false, 17}, {4012, false, 1},  {4021, false, 0},   {5001, false, 12},
      {5003, false, 1},  {5004, true, 2.5}, {5011, true, -0.5}, {5012, true, 0.25},
      {5021, true, 1.5}, {5022, true, 0.5}, {5023, true, 0.3},  {5024, true, -0.4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    if (k.real)
      SetReal(e, k.id, k.value);
    else
      SetLong(e, k.id, static_cast<std::int32_t>(k.value));
    if (k.real)
      EXPECT_EQ(GetReal(e, k.id), k.value);
    else
      EXPECT_EQ(GetLong(e, k.id), k.value);
  }
  // Where they land, read from the blocks.
  EXPECT_EQ(e.RailOptions()->IntValue(0), 17);
  EXPECT_EQ(e.RailOptions()->IntValue(1), 1);
  EXPECT_EQ(e.LoftOptions()->IntValue(4), 0);
  EXPECT_EQ(e.ShapeOptions()->IntValue(Shape2dNurbs::kShapeDiv), 12);
  EXPECT_EQ(e.ShapeOptions()->IntValue(Shape2dNurbs::kType), 1);
  EXPECT_EQ(e.ShapeOptions()->RealValue(Shape2dNurbs::kSize), 2.5);
  EXPECT_EQ(e.ShapeOptions()->RealValue(Shape2dNurbs::kPivotX), -0.5);
  EXPECT_EQ(e.LoftOptions()->RealValue(1), 0.5);
  EXPECT_EQ(e.LoftOptions()->RealValue(3), -0.4);
  // The cycles store (v + n) mod n: three items for the alignment although
  // two are shown, two for the primitive.
  const std::pair<std::int32_t, std::int32_t> align[] = {{3, 0}, {-1, 2}};
  // With three items, 3 gives (3 + 3) mod 3 = 0 and -1 gives (-1 + 3) mod 3 = 2, an index beyond
  // the two items on the panel.
  for (const auto& [in, stored] : align) {
    SetLong(e, ProfileNObj::kIdAlign, in);
    EXPECT_EQ(e.RailOptions()->IntValue(1), stored) << in;
  }
  // With two items, 2 gives (2 + 2) mod 2 = 0 and -1 gives (-1 + 2) mod 2 = 1.
  const std::pair<std::int32_t, std::int32_t> type[] = {{2, 0}, {-1, 1}};
  for (const auto& [in, stored] : type) {
    SetLong(e, ProfileNObj::kIdType, in);
    EXPECT_EQ(e.ShapeOptions()->IntValue(Shape2dNurbs::kType), stored) << in;
  }
  // The core object's ids go on.
  RecordingControls c;
  // The profile has no parameter of this id itself, so the call must reach the core object and
  // change its member.
  c.inLong = 0;
  EXPECT_TRUE(e.SetParameter(c, NObj::kIdPhong));
  EXPECT_EQ(e.GetInt(NObj::kPhong), 0);
}

// The six parents hold the same rails and differ only in kind, so the kind alone decides. Where a
// parent is not taken, both the source and the output stay empty.
TEST_F(ProfileObject, OnlySomeParentKindsAreTaken) {
  struct Kind {
    std::int32_t kind;
    bool taken;
  };
  for (const Kind k : {Kind{Wrap<double>::kPolygonCache, false}, Kind{Wrap<double>::kHostPolygon, true},
                       Kind{Wrap<double>::kLineCache, true}, Kind{Wrap<double>::kHostSpline, true},
                       Kind{Wrap<double>::kParametric, false}, Kind{Wrap<double>::kPlainNurbs, true}}) {
    SCOPED_TRACE(k.kind);
    ObjWrap& p = Parent(Rails(), k.kind);
    ObjWrap& w = Profile(&p);
    Pr(w).ClearChangedRec();
    EXPECT_EQ(Pr(w).source.model.Get() != nullptr, k.taken);
    EXPECT_EQ(Out(Pr(w)) != nullptr, k.taken);
  }
}

// With no edge tagged, the whole curve is the rail. The parent's detail of 6 replaces the
// profile's own, which is then shown but cannot be edited.
TEST_F(ProfileObject, APlainParentsCurveIsSweptWholeAndItsDetailShown) {
  ObjWrap& p = Parent(Rails());
  p.obj->SetInt(NObj::kNurbsDiv, 6);
  ObjWrap& w = Profile(&p);
  ProfileNObj& e = Pr(w);
  e.ClearChangedRec();
  ASSERT_TRUE(e.Primitive());
  ASSERT_NE(e.Shape(), nullptr);
  const ProfileNurbs* out = Out(e);
  ASSERT_NE(out, nullptr);
  // This is 1e-5 rounded to float and widened to double. The comparison is exact, so a tolerance
  // given as the double 1e-5 would fail.
  EXPECT_EQ(out->tolerance, 9.999999747378752e-6);
  // Both edges listed, joined into one rail, the square swept with caps.
  EXPECT_EQ(out->edges.GetCount(), 2);
  // The two lines meet at (10, 0, 0) and so form a single rail, swept once.
  ASSERT_EQ(out->lofts.GetCount(), 1);
  std::int32_t caps = 0;
  // The flat faces in the output are the caps, one at either end of the open rail.
  for (const Element* el : out->elements) caps += el->GetTypeId() == kTypeCurSurface ? 1 : 0;
  EXPECT_EQ(caps, 2);
  EXPECT_TRUE(e.RailDetail());
  EXPECT_FALSE(e.GetEnabling(ProfileNObj::kIdRailDiv));
  EXPECT_EQ(GetLong(e, ProfileNObj::kIdRailDiv), 6);
  // An unchanged parent and child, no rebuild.
  const std::int32_t counter = e.cache.changeCounter;
  // The pointers are kept to show that the next refresh leaves the same output and shape in place
  // instead of building equal ones.
  const Shape2dNurbs* shape = e.Shape();
  e.ClearChangedRec();
  EXPECT_EQ(Out(e), out);
  EXPECT_EQ(e.cache.changeCounter, counter);
  EXPECT_EQ(e.Shape(), shape);
}

// Once a tag names an existing edge, the tagged edges alone are swept. If no tag does, the object
// falls back to using every curve.
TEST_F(ProfileObject, TaggedEdgesAloneAreRailsAndKeysNamingNothingAreDropped) {
  ObjWrap& p = Parent(Rails(true));
  CacheParam* tags = NurbsCache::GetCacheParam(p.obj->cache.params, 1);
  ASSERT_NE(tags, nullptr);
  // The first number of a key is the element and the third the edge. This one names the far line;
  // the next two name a missing element and an edge 7 that a single line does not have.
  tags->entries.Add(IdEtp{1, 0, 0, 0});
  tags->entries.Add(IdEtp{1000000, 0, 0, 0});
  tags->entries.Add(IdEtp{1, 0, 7, 0});
  ObjWrap& w = Profile(&p);
  Pr(w).ClearChangedRec();
  const ProfileNurbs* out = Out(Pr(w));
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->edges.GetCount(), 1);
  EXPECT_EQ(out->edges[0].elemI, 1);
  ASSERT_EQ(out->lofts.GetCount(), 1);
  const Box3<double> box = shapeopt::Extents(*out);
  // The far rail starts at x = 100 and the default square reaches 5 to either side, while the near
  // rail lies between 0 and 10. A minimum above 50 therefore means the near one was left out.
  EXPECT_GT(box.min.x, 50);
  // Tags naming nothing at all: every curve is a rail again.
  ObjWrap& q = Parent(Rails(true));
  NurbsCache::GetCacheParam(q.obj->cache.params, 1)->entries.Add(IdEtp{1000000, 0, 0, 0});
  ObjWrap& v = Profile(&q);
  Pr(v).ClearChangedRec();
  ASSERT_NE(Out(Pr(v)), nullptr);
  // One loft for each separate curve.
  EXPECT_EQ(Out(Pr(v))->lofts.GetCount(), 2);
}

// Follows the section through its sources: the built-in primitive, a child's curve, a child that
// is absent for one refresh, and a deleted child. The primitive's settings have to survive while a
// child is in use.
TEST_F(ProfileObject, AChildShapeTakesOverAndGivesWayAgain) {
  ObjWrap& p = Parent(Rails());
  ObjWrap& w = Profile(&p);
  ProfileNObj& e = Pr(w);
  e.ClearChangedRec();
  ASSERT_TRUE(e.Primitive());
  // The default square has side 10 and is centred on the rail, so it reaches 5.
  EXPECT_NEAR(ShapeBox(e).max.x, 5, 1e-12);
  // A plain child with the unit square: its detail becomes the shape's.
  ObjWrap& c = Child(w, objfix::Square());
  c.obj->SetInt(NObj::kNurbsDiv, 9);
  e.ClearChangedRec();
  EXPECT_FALSE(e.Primitive());
  EXPECT_TRUE(e.ChildDetail());
  EXPECT_EQ(GetLong(e, ProfileNObj::kIdShapeDiv), 9);
  EXPECT_FALSE(e.GetEnabling(ProfileNObj::kIdType));
  EXPECT_FALSE(e.GetEnabling(ProfileNObj::kIdSize));
  ASSERT_NE(e.Shape(), nullptr);
  // The child's square spans 0 to 1 in its own model; as a section it is centred by its extents,
  // giving -0.5 to 0.5.
  EXPECT_NEAR(ShapeBox(e).min.x, -0.5, 1e-12);
  EXPECT_NEAR(ShapeBox(e).max.x, 0.5, 1e-12);
  ASSERT_NE(Out(e), nullptr);
  EXPECT_GT(Out(e)->elements.GetCount(), 0);
  // "Pivot X:" moves the child's section too.
  const std::int32_t builtBefore = e.cache.changeCounter;
  SetReal(e, ProfileNObj::kIdPivotX, 1);
  e.ClearChangedRec();
  EXPECT_FALSE(e.Primitive());
  // A pivot of 1 moves the section by half its width: -0.5 - 0.5 = -1 and 0.5 - 0.5 = 0.
  EXPECT_NEAR(ShapeBox(e).min.x, -1, 1e-12);
  EXPECT_NEAR(ShapeBox(e).max.x, 0, 1e-12);
  // Moving the pivot must rebuild the swept output too, not just the section.
  EXPECT_NE(e.cache.changeCounter, builtBefore);
  // The child gone for a refresh: the primitive; back unchanged: the
  // child's again.
  c.alive = false;
  // The wrap is still listed among the children but is not alive, so it counts as missing.
  e.ClearChangedRec();
  EXPECT_TRUE(e.Primitive());
  c.alive = true;
  e.ClearChangedRec();
  EXPECT_FALSE(e.Primitive());
  // Deleting the child brings back the primitive.
  scene.tree.Remove(&c);
  e.ClearChangedRec();
  EXPECT_TRUE(e.Primitive());
  EXPECT_TRUE(e.GetEnabling(ProfileNObj::kIdType));
  // The square of side 10, pivot still on its right side.
  EXPECT_NEAR(ShapeBox(e).min.x, -10, 1e-12);
  EXPECT_NEAR(ShapeBox(e).max.x, 0, 1e-12);
}

// Asking twice must give the same child, or repeated requests would pile up shapes under the
// object.
TEST_F(ProfileObject, NewChildWrapCreatesOnceAndReusesThePlainChild) {
  ObjWrap& w = Profile(nullptr);
  ProfileNObj& e = Pr(w);
  const WrapLink first = e.NewChildWrap();
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_EQ(e.NewChildWrap().Get(), first.Get());
  int named = 0;
  // Counts over the whole tree and not just this object's children, so a second wrap made
  // elsewhere would be noticed.
  for (const auto& made : scene.tree.wraps) named += made->name == "Shape 2D" ? 1 : 0;
  EXPECT_EQ(named, 1);
  ASSERT_EQ(w.children.size(), 1u);
  // The section is drawn in 2D, so the child is created with the flat workplane on.
  EXPECT_EQ(static_cast<ObjWrap*>(first.Get())->obj->GetInt(NObj::kPortAxisFlat), 1);
}

TEST_F(ProfileObject, AParentThatLosesItsModelClearsTheOutput) {
  ObjWrap& p = Parent(Rails());
  ObjWrap& w = Profile(&p);
  ProfileNObj& e = Pr(w);
  e.ClearChangedRec();
  ASSERT_NE(Out(e), nullptr);
  // Installing neither a model nor a selection empties the parent's cache.
  NObj::SetSourceNurbs(p.obj->cache, nullptr, nullptr, nullptr, nullptr);
  e.ClearChangedRec();
  // The source and the output both have to go; otherwise the sweep of the removed rails would stay
  // visible.
  EXPECT_EQ(e.source.model.Get(), nullptr);
  EXPECT_EQ(e.cache.model.Get(), nullptr);
}

// The tree is G with children A and B, A1 under A, and the profile under B. Setting the detail on
// G has to reach both levels of plain objects, and the profile then picks it up from B at its next
// refresh.
TEST_F(ProfileObject, DetailSpreadFromTheTopReachesTheRails) {
  ObjWrap& g = Plain("G");
  ObjWrap& a = Plain("A", &g);
  ObjWrap& b = Plain("B", &g);
  ObjWrap& a1 = Plain("A1", &a);
  NObj::SetSourceNurbs(b.obj->cache, Rails(), nullptr, nullptr, nullptr);
  ObjWrap& w = Profile(&b);
  ProfileNObj& e = Pr(w);
  e.ClearChangedRec();
  Core(g).SetNurbsDiv(7, false, true);
  for (ObjWrap* o : {&a, &a1, &b}) EXPECT_EQ(Core(*o).GetInt(NObj::kNurbsDiv), 7) << o->name;
  e.ClearChangedRec();
  // The profile's own setting was not touched: 7 is the detail of its plain parent B.
  EXPECT_EQ(GetLong(e, ProfileNObj::kIdRailDiv), 7);
  EXPECT_TRUE(e.RailDetail());
}

// Writes the members and the output cache to separate blocks and reads both into a new object that
// has no parent, so what it holds can only come from the stream.
TEST_F(ProfileObject, MembersAndOutputStreamBackEqual) {
  ObjWrap& p = Parent(Rails(true));
  ObjWrap& w = Profile(&p);
  ProfileNObj& e = Pr(w);
  // These settings differ from the defaults, so a member the reader skipped would show up as a
  // default value.
  SetLong(e, ProfileNObj::kIdAlign, 1);
  SetReal(e, ProfileNObj::kIdSize, 4);
  SetReal(e, ProfileNObj::kIdScaleEnd, 0.5);
  SetLong(e, ProfileNObj::kIdCapEnds, 0);
  e.ClearChangedRec();
  ASSERT_NE(e.cache.model.Get(), nullptr);
  MemBlock members;
  MemWriter mw(&members);
  ASSERT_TRUE(e.Write(mw));
  MemBlock output;
  MemWriter ow(&output);
  ASSERT_TRUE(e.cache.Write(ow));

  ProfileNObj back;
  MemReader mr(&members);
  ASSERT_TRUE(back.Read(mr, 2027.0));
  // Reading fills the existing members and must not add to them.
  ASSERT_EQ(back.GetMemberCount(), 10);
  EXPECT_STREQ(back.GetPersistentMember(9)->GetName().GetText(), "Profile");
  EXPECT_EQ(back.RailOptions()->IntValue(1), 1);
  EXPECT_EQ(back.ShapeOptions()->RealValue(Shape2dNurbs::kSize), 4);
  EXPECT_EQ(back.LoftOptions()->RealValue(1), 0.5);
  EXPECT_EQ(back.LoftOptions()->IntValue(4), 0);
  MemBlock again;
  MemWriter aw(&again);
  ASSERT_TRUE(back.Write(aw));
  // Writing the object read back must give the same bytes, which also covers the members not
  // compared one by one above.
  EXPECT_EQ(BlockBytes(again), BlockBytes(members));

  MemReader orr(&output);
  ASSERT_TRUE(back.cache.Read(orr, 2027.0));
  ASSERT_NE(back.cache.model.Get(), nullptr);
  MemBlock m1, m2;
  MemWriter w1(&m1), w2(&m2);
  ASSERT_TRUE(e.cache.model.Get()->Write(w1));
  ASSERT_TRUE(back.cache.model.Get()->Write(w2));
  // The models are compared by the bytes they write, so a difference anywhere in the streamed
  // model shows.
  EXPECT_EQ(BlockBytes(m2), BlockBytes(m1));
}

// Changes a setting in each of the three blocks and expects the reset to bring the defaults back:
// rail detail 4, a rectangle of size 10, start angle 0 and capped ends.
TEST_F(ProfileObject, ResetRestoresTheOptionDefaults) {
  ProfileNObj e;
  SetLong(e, ProfileNObj::kIdRailDiv, 30);
  SetLong(e, ProfileNObj::kIdType, 1);
  SetReal(e, ProfileNObj::kIdSize, 3);
  SetReal(e, ProfileNObj::kIdAngleStart, 1);
  SetLong(e, ProfileNObj::kIdCapEnds, 0);
  e.ResetDefaults();
  EXPECT_EQ(e.RailOptions()->IntValue(0), 4);
  EXPECT_EQ(e.ShapeOptions()->IntValue(Shape2dNurbs::kType), 0);
  EXPECT_EQ(e.ShapeOptions()->RealValue(Shape2dNurbs::kSize), 10.0);
  EXPECT_EQ(e.LoftOptions()->RealValue(2), 0.0);
  EXPECT_EQ(e.LoftOptions()->IntValue(4), 1);
  // A core object's member, not set in this test: after the reset it has to stand at 0.
  EXPECT_EQ(e.GetInt(NObj::kCurSur), 0);
}

}  // namespace
