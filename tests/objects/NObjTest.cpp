/*
 * These tests drive NObj, an object with nine stored members and a NurbsCache, through its stream,
 * its description, its parameters and its buttons. Starting values come from the option store
 * reached through OptHolder, and some parameters write back to that store instead of to the
 * object. RecordingControls plays the dialog: inLong and inReal are what SetParameter reads,
 * setLongs and setReals are what GetParameter leaves behind. Objects made with Plain sit in a wrap
 * whose counters show which notices reached the host, while a bare NObj has no wrap. The tests
 * change the global store and still expect the defaults at their start, so each relies on the
 * fixture giving it a fresh one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "cell/DArPntICell.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/CurveFixture.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "objects/ObjectsFixture.h"
#include "objects/ObjectsTestClasses.h"
#include "options/NurbsObjOpt.h"
#include "support/RecordingControls.h"
#include "support/RecordingLog.h"

namespace {

using objfix::ObjectsTest;

// Indexed by member position, so the order here has to match the NObj member constants and the
// value lists in the tests below.
constexpr const char* kNames[] = {"CurSur",    "NurbsDiv",     "NGon",
                                  "Phong",     "PhongLimit",   "PhongAngle",
                                  "ParentFix", "PortAxisFlat", "PortAxis"};

// Widens the integers to double so that one vector comparison covers all members. PhongAngle is
// the only real among them and needs GetReal; the vector index is the member position.
std::vector<double> Values(const NObj& o) {
  std::vector<double> v;
  for (std::int32_t i = 0; i < NObj::kMemberCount; ++i)
    v.push_back(i == NObj::kPhongAngle ? o.GetReal(i) : o.GetInt(i));
  return v;
}

// The OptHolder is a temporary that is gone when this returns, so callers depend on the store and
// its tags outliving the holder.
Tag* GlobalTag(std::int32_t pos) {
  return OptHolder().Get()->MemberTag(pos);
}
Tag* NurbsObjTag(std::int32_t pos) {
  return OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj)->MemberTag(pos);
}
// The cast is unchecked: pass only tags whose value is an IntCell. The store's PhongAngle holds a
// DblCell and must not come through here.
std::int32_t IntAt(Tag* t) {
  return static_cast<IntCell*>(t->GetValue())->value;
}

TEST_F(ObjectsTest, ANewObjectTakesTheStoresValuesInMemberOrder) {
  NObj o;
  ASSERT_EQ(o.GetMemberCount(), 9);
  for (std::int32_t i = 0; i < 9; ++i)
    EXPECT_STREQ(o.GetPersistentMember(i)->GetName().GetText(), kNames[i]);
  // The angle is pi/12, or 15 degrees, in radians.
  EXPECT_EQ(Values(o), (std::vector<double>{0, 8, 1, 1, 1, 0.2617993877991494, 0, 1, 1}));
  EXPECT_STREQ(o.GetDisplayName(), "Nurbs Object");
  // A second build adds nothing.
  o.BuildMembers();
  EXPECT_EQ(o.GetMemberCount(), 9);

  // Changed globals are what the next object starts with.
  static_cast<IntCell*>(GlobalTag(Opt::kNurbsDiv)->GetValue())->Set(20);
  // With NurbsDiv set to 20 above, Axis to 4 here and PhongAngle to 0.5 below, only positions 1, 8
  // and 5 of the next object's values differ from the first list.
  static_cast<IntCell*>(NurbsObjTag(NurbsObjOpt::kAxis)->GetValue())->Set(4);
  static_cast<DblCell*>(NurbsObjTag(NurbsObjOpt::kPhongAngle)->GetValue())->Set(0.5);
  NObj later;
  EXPECT_EQ(Values(later), (std::vector<double>{0, 20, 1, 1, 1, 0.5, 0, 1, 4}));
}

TEST_F(ObjectsTest, ResetGivesTheResetValuesAndMarksEachMember) {
  NObj o;
  for (std::int32_t i = 0; i < 9; ++i)
    if (i != NObj::kPhongAngle) o.SetInt(i, 5);
  o.SetReal(NObj::kPhongAngle, 2.0);
  // The setters above raise change flags too. Clearing them first means the flags checked below
  // can only come from ResetDefaults.
  o.ClearChangedRec();
  o.ResetDefaults();
  EXPECT_EQ(Values(o), (std::vector<double>{0, 8, 1, 1, 1, 0.2617993877991494, 0, 1, 1}));
  for (std::int32_t i = 0; i < 9; ++i) EXPECT_TRUE(o.MemberTag(i)->IsChanged()) << kNames[i];
  EXPECT_TRUE(o.IsChanged());
}

TEST_F(ObjectsTest, TheNineMembersStreamAndReadBack) {
  NObj o;
  // Every value except the one for PhongLimit differs from a new object's default, so a member
  // lost in the stream would show up as its default in the comparison.
  const std::vector<double> set = {1, 33, 0, 0, 1, 1.25, 1, 0, 5};
  for (std::int32_t i = 0; i < 9; ++i) {
    if (i == NObj::kPhongAngle)
      o.SetReal(i, set[i]);
    else
      o.SetInt(i, static_cast<std::int32_t>(set[i]));
  }
  MemBlock bytes;
  MemWriter writer(&bytes);
  ASSERT_TRUE(o.Write(writer));
  NObj back;
  MemReader reader(&bytes);
  ASSERT_TRUE(back.Read(reader, 2027.0));
  EXPECT_EQ(Values(back), set);
}

// The stream of o's members alone, and of its cache alone.
std::vector<unsigned char> MemberBytes(const NObj& o) {
  MemBlock block;
  MemWriter writer(&block);
  // The qualified call bypasses NObj's own Write, which would append the cache. An empty result
  // means the write failed.
  if (!o.HCell::Write(writer)) return {};
  return curvefix::BlockBytes(block);
}
std::vector<unsigned char> CacheBytes(const NurbsCache& cache) {
  MemBlock block;
  MemWriter writer(&block);
  if (!cache.Write(writer)) return {};
  return curvefix::BlockBytes(block);
}

// An object with members off their defaults and, when asked, a model of
// four points with points 1 and 3 selected.
void Prepare(NObj& o, bool withModel) {
  // Both values differ from the defaults 8 and 1, so a comparison after reading cannot pass on an
  // untouched object.
  o.SetInt(NObj::kNurbsDiv, 33);
  o.SetInt(NObj::kPortAxis, 5);
  if (!withModel) return;
  DArPntICell points;
  points.array.Add(1);
  points.array.Add(3);
  // release() gives up ownership, so nothing in this function frees the model after the call.
  o.cache.SetModel(curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}).release(), 1,
                   &points, nullptr, nullptr, 1, nullptr);
}

TEST_F(ObjectsTest, TheObjectStreamHoldsTheMembersThenTheCacheOfAModel) {
  NObj o;
  Prepare(o, true);
  std::vector<unsigned char> expected = MemberBytes(o);
  const std::vector<unsigned char> cache = CacheBytes(o.cache);
  // CacheBytes returns nothing when writing fails, and the expected stream would then shrink to
  // the members and hide a missing cache.
  ASSERT_FALSE(cache.empty());
  // The two parts are joined directly: any marker or length written between them would break the
  // byte comparison.
  expected.insert(expected.end(), cache.begin(), cache.end());
  MemBlock bytes;
  MemWriter writer(&bytes);
  ASSERT_TRUE(o.Write(writer));
  EXPECT_EQ(curvefix::BlockBytes(bytes), expected);

  NObj back;
  MemReader reader(&bytes);
  ASSERT_TRUE(back.Read(reader, 2027.0));
  EXPECT_EQ(Values(back), Values(o));
  ASSERT_NE(back.cache.model.Get(), nullptr);
  EXPECT_EQ(back.cache.model.Get()->points.points.GetCount(), 4);
  EXPECT_EQ(back.cache.pointSelection.array.GetCount(), 2);
  EXPECT_EQ(back.cache.pointSelection.array[1], 3);
}

TEST_F(ObjectsTest, WithoutAModelOrWithABadCachePartTheMembersStillRead) {
  NObj o;
  Prepare(o, false);
  const std::vector<unsigned char> members = MemberBytes(o);
  MemBlock written;
  MemWriter writer(&written);
  ASSERT_TRUE(o.Write(writer));
  // Without a model the object writes no cache part at all, not even an empty one, so the stream
  // ends with the members.
  EXPECT_EQ(curvefix::BlockBytes(written), members);

  NObj full;
  Prepare(full, true);
  std::vector<unsigned char> cut = CacheBytes(full.cache);
  // Dropping the last five bytes leaves a cache that starts correctly and then runs out during the
  // read.
  cut.resize(cut.size() - 5);
  struct Case {
    const char* what;
    std::vector<unsigned char> tail;
  };
  const Case cases[] = {
      {"members only", {}},
      {"a cache cut short", cut},
      {"bytes that are no cache", {0xff, 0xff, 0xff, 0x7f, 1}},
  };
  for (const Case& c : cases) {
    // Each case starts with the same intact members, so only the tail decides what happens to the
    // cache.
    std::vector<unsigned char> stream = members;
    stream.insert(stream.end(), c.tail.begin(), c.tail.end());
    MemBlock block;
    curvefix::Fill(block, stream);
    NObj back;
    MemReader reader(&block);
    EXPECT_TRUE(back.Read(reader, 2027.0)) << c.what;
    EXPECT_EQ(Values(back), Values(o)) << c.what;
    // A tail that fails partway must leave no half-read cache: the model, the selection and the
    // parameters are all empty, while Read still reports success.
    EXPECT_EQ(back.cache.model.Get(), nullptr) << c.what;
    EXPECT_EQ(back.cache.pointSelection.array.GetCount(), 0) << c.what;
    EXPECT_EQ(back.cache.params.GetCount(), 0) << c.what;
  }
  // Members that do not read fail the stream.
  MemBlock shortBlock;
  // Ten bytes end inside the members. Unlike a damaged cache, this makes Read itself return false.
  curvefix::Fill(shortBlock, std::vector<unsigned char>(members.begin(), members.begin() + 10));
  NObj broken;
  MemReader reader(&shortBlock);
  EXPECT_FALSE(broken.Read(reader, 2027.0));
}

// The description ids for each "CurSur" x "ParentFix".
TEST_F(ObjectsTest, DescriptionFollowsOutputGeometryAndFixToParent) {
  const std::vector<std::int32_t> head = {1001, 1002, 1003};
  const std::vector<std::int32_t> phong = {1014, 1015, 1016, 1017, 1018, 1008};
  const std::vector<std::int32_t> plane = {1019, 1009, 1020, 1021};
  const std::vector<std::int32_t> tail = {1004, 1010, 1011, 1012, 1013, 1030, 1040, 1050};
  for (int curSur = 0; curSur < 2; ++curSur) {
    for (int fix = 0; fix < 2; ++fix) {
      SCOPED_TRACE(std::to_string(curSur) + std::to_string(fix));
      NObj o;
      o.SetInt(NObj::kCurSur, curSur);
      o.SetInt(NObj::kParentFix, fix);
      RecordingControls c;
      o.AddDescription(c);
      // The list is built in display order. CurSur 1 with ParentFix 0 gives 3 + 6 + 4 + 1 + 8 + 7
      // = 29 ids; CurSur 0 with ParentFix 1 drops the phong block and 1006 but has the longer
      // analysis list, 3 + 4 + 8 + 12 = 27.
      std::vector<std::int32_t> want = head;
      if (curSur == 1) want.insert(want.end(), phong.begin(), phong.end());
      want.insert(want.end(), plane.begin(), plane.end());
      if (fix == 0) want.push_back(1006);
      want.insert(want.end(), tail.begin(), tail.end());
      // The analysis entries follow behind the store's "ShowAnalyze" (on).
      const std::vector<std::int32_t> analysis =
          curSur == 1 ? std::vector<std::int32_t>{1100, 1101, 1102, 1103, 1104, 1105, 1106}
                      : std::vector<std::int32_t>{1100, 1101, 1102, 1103, 1107, 1108, 1109, 1110,
                                                  1111, 1112, 1113, 1114};
      want.insert(want.end(), analysis.begin(), analysis.end());
      EXPECT_EQ(c.Ids(), want);
    }
  }
  NObj o;
  // Surfaces output, with ParentFix left at its default 0, is the combination that shows both the
  // phong entries and the axis list 1006, so every line in the table can be found.
  o.SetInt(NObj::kCurSur, 1);
  RecordingControls c;
  o.AddDescription(c);
  const std::pair<std::int32_t, const char*> lines[] = {
      {1001, "separator 1001 802 ''"},
      {1002, "cycle 1002 802 'Output Geometry : ' [Curves|Surfaces]"},
      {1003, "long 1003 802 'Nurbs Detail' 1..512 step 1 slider"},
      {1015, "group 1015 802 '' 3"},
      {1016, "bool 1016 1015 'Enable Phong'"},
      {1017, "bool 1017 1015 'Angle Limit'"},
      {1018, "real 1018 1015 'Phong Angle' 66646772 1 0..3.1415926535897931"},
      {1008, "bool 1008 802 'NGons'"},
      {1009, "group 1009 802 '' 2"},
      {1020, "cycle 1020 1009 'Object Workplane' [Automatic|2D]"},
      {1021, "button 1021 1009 'Flatten 2D Object'"},
      {1006,
       "cyclelist 1006 802 'Object Workplane Axis' [Right ZY|Top XZ|Back -XY|Left -ZY|Bottom "
       "X-Z|Front XY]"},
      {1004, "bool 1004 802 'Fix to Parent '"},
      {1011, "group 1011 802 '' 2"},
      {1012, "button 1012 1011 'Import Nurbs'"},
      {1013, "button 1013 1011 'Export Nurbs'"},
      {1040, "bool 1040 802 'Analyze Nurbs'"},
      {1050, "bool 1050 802 'Debug Nurbs'"},
  };
  for (const auto& [id, line] : lines) {
    // LineOf gives null for an id that was not recorded, so this has to stop the test before the
    // dereference below.
    ASSERT_NE(c.LineOf(id), nullptr) << id;
    EXPECT_EQ(*c.LineOf(id), line);
  }
}

TEST_F(ObjectsTest, EnablingFollowsTheSwitches) {
  struct Row {
    int curSur, phong, limit, flat;
    bool e1008, e1017, e1018, e1021;
  };
  // 1018 needs the limit on top of what enables 1017: the second row has 1017 on and 1018 off, the
  // third has both on, and in the last row the limit alone enables neither. 1021 follows the flat
  // column by itself.
  const Row rows[] = {
      {0, 0, 0, 0, false, false, false, false},
      {1, 1, 0, 1, true, true, false, true},
      {1, 1, 1, 0, true, true, true, false},
      {0, 0, 1, 1, false, false, false, true},
  };
  for (const Row& r : rows) {
    NObj o;
    o.SetInt(NObj::kCurSur, r.curSur);
    o.SetInt(NObj::kPhong, r.phong);
    o.SetInt(NObj::kPhongLimit, r.limit);
    o.SetInt(NObj::kPortAxisFlat, r.flat);
    EXPECT_EQ(o.GetEnabling(1008), r.e1008);
    EXPECT_EQ(o.GetEnabling(1017), r.e1017);
    EXPECT_EQ(o.GetEnabling(1018), r.e1018);
    EXPECT_EQ(o.GetEnabling(1021), r.e1021);
    // Ids without a rule count as enabled, including 99, which the description never lists.
    for (std::int32_t other : {1002, 1003, 1006, 1016, 1020, 1040, 99})
      EXPECT_TRUE(o.GetEnabling(other));
  }
}

TEST_F(ObjectsTest, StoredParametersReadAndWriteTheirMember) {
  const std::pair<std::int32_t, std::int32_t> ids[] = {
      {1002, NObj::kCurSur}, {1004, NObj::kParentFix},  {1008, NObj::kNGon},
      {1016, NObj::kPhong},  {1017, NObj::kPhongLimit},
  };
  for (const auto& [id, member] : ids) {
    SCOPED_TRACE(id);
    ObjWrap& w = Plain("o");
    NObj& o = Core(w);
    o.ClearChangedRec();
    // Creating the object may already have touched the wrap, so the count is compared with this
    // snapshot. The check below asks only for an increase, not for an exact number.
    const int touches = w.touches;
    RecordingControls c;
    // 3 is neither 0 nor 1, so the checks show the number is stored and returned unchanged even
    // for members shown as switches.
    c.inLong = 3;
    EXPECT_TRUE(o.SetParameter(c, id));
    EXPECT_EQ(o.GetInt(member), 3);
    EXPECT_TRUE(o.MemberTag(member)->IsChanged());
    EXPECT_TRUE(o.IsChanged());
    EXPECT_GT(w.touches, touches);
    EXPECT_TRUE(o.GetParameter(c, id));
    EXPECT_EQ(c.setLongs[id], 3);
  }
  NObj o;
  RecordingControls c;
  c.inReal = 0.75;
  EXPECT_TRUE(o.SetParameter(c, 1018));
  EXPECT_EQ(o.GetReal(NObj::kPhongAngle), 0.75);
  EXPECT_TRUE(o.GetParameter(c, 1018));
  EXPECT_EQ(c.setReals[1018], 0.75);
  // The switches live in the store.
  c.inLong = 0;
  // Ids 1040 and 1050 change the shared store, not this object, so the result is read through the
  // store's tags.
  EXPECT_TRUE(o.SetParameter(c, 1040));
  EXPECT_EQ(IntAt(NurbsObjTag(NurbsObjOpt::kShowAnalyze)), 0);
  c.inLong = 1;
  EXPECT_TRUE(o.SetParameter(c, 1050));
  EXPECT_EQ(IntAt(NurbsObjTag(NurbsObjOpt::kShowDebug)), 1);
  EXPECT_TRUE(o.GetParameter(c, 1050));
  EXPECT_EQ(c.setLongs[1050], 1);
  // Nobody's id.
  EXPECT_FALSE(o.SetParameter(c, 1999));
  EXPECT_FALSE(o.GetParameter(c, 1999));
  EXPECT_FALSE(o.ButtonCommand(1999));
  // The Windows flavour's scene log goes to a recorder, not the current folder.
  RecordingLog log;
  // The commands report that they were handled even though this object has neither a wrap nor a
  // model to work on.
  for (std::int32_t cmd : {1021, 1202, 1203, 1204}) EXPECT_TRUE(o.ButtonCommand(cmd)) << cmd;
}

// root - a - a1 - a1x
//          - a2 - a2x
//          - walls (parametric)
//      - b
struct Tree {
  // Parents are added before their children because Add takes the parent's pointer. The nodes
  // belong to the scene's tree; this struct only keeps pointers to them.
  explicit Tree(ObjectsTest& t, RecordingScene& s) {
    root = &s.tree.Add("root", NObj::kClassId, nullptr, &s);
    a = &s.tree.Add("a", NObj::kClassId, root, &s);
    b = &s.tree.Add("b", NObj::kClassId, root, &s);
    a1 = &s.tree.Add("a1", NObj::kClassId, a, &s);
    a2 = &s.tree.Add("a2", NObj::kClassId, a, &s);
    a1x = &s.tree.Add("a1x", NObj::kClassId, a1, &s);
    a2x = &s.tree.Add("a2x", NObj::kClassId, a2, &s);
    walls = &s.tree.Add("walls", TestWallsNObj::kClassId, a, &s);
    (void)t;
  }
  ObjWrap *root, *a, *b, *a1, *a2, *a1x, *a2x, *walls;
};

TEST_F(ObjectsTest, DetailSpreadsUpThePlainParentsAndDownToEveryPlainDescendant) {
  Tree t(*this, scene);
  RecordingControls c;
  c.inLong = 20;
  EXPECT_TRUE(t.a->obj->SetParameter(c, 1003));
  for (ObjWrap* w : {t.root, t.a, t.a1, t.a2, t.a1x, t.a2x})
    EXPECT_EQ(w->obj->GetInt(NObj::kNurbsDiv), 20) << w->name;
  // The upward walk changes root itself but does not descend into its other children, so the
  // sibling b keeps 8.
  EXPECT_EQ(t.b->obj->GetInt(NObj::kNurbsDiv), 8);
  EXPECT_EQ(t.walls->obj->GetInt(NObj::kNurbsDiv), 8);
  // A count of 1 shows that the spread reached this grandchild exactly once.
  EXPECT_EQ(t.a2x->obj->cache.changeCounter, 1);
  EXPECT_EQ(IntAt(GlobalTag(Opt::kNurbsDiv)), 20);
  EXPECT_TRUE(t.a->obj->GetParameter(c, 1003));
  EXPECT_EQ(c.setLongs[1003], 20);

  // Without a wrap nothing changes: the global takes the object's own value.
  NObj loose;
  // The new object starts at 20 because the spread above also wrote the global value.
  EXPECT_EQ(loose.GetInt(NObj::kNurbsDiv), 20);
  c.inLong = 30;
  EXPECT_TRUE(loose.SetParameter(c, 1003));
  EXPECT_EQ(loose.GetInt(NObj::kNurbsDiv), 20);
  EXPECT_EQ(IntAt(GlobalTag(Opt::kNurbsDiv)), 20);
}

TEST_F(ObjectsTest, AxisOfA2dObjectStaysWhileACreationToolIsActive) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  RecordingControls c;
  c.inLong = 4;
  TestCreateTool tool;
  scene.active = &tool;
  // A new object is 2D with axis 1. The request for axis 4 is reported as handled and still
  // updates the UCS and the change counter, but the axis itself stays.
  EXPECT_TRUE(o.SetParameter(c, 1006));
  EXPECT_EQ(o.GetInt(NObj::kPortAxis), 1);
  EXPECT_EQ(scene.ucsUpdates, 1);
  EXPECT_EQ(o.cache.changeCounter, 1);
  // Automatic workplane, or another active choice: the axis changes.
  ToolChoice other;
  scene.active = &other;
  EXPECT_TRUE(o.SetParameter(c, 1006));
  EXPECT_EQ(o.GetInt(NObj::kPortAxis), 4);
  EXPECT_EQ(scene.ucsUpdates, 2);
  // The same axis again: nothing, not even the UCS.
  o.SetPortAxis(4);
  EXPECT_EQ(scene.ucsUpdates, 2);
  EXPECT_EQ(o.cache.changeCounter, 2);
}

TEST_F(ObjectsTest, WorkplaneParameterMovesTheModelCounterWhateverTheAnswer) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  RecordingControls c;
  // 2D already: no switch, the counter still moves.
  c.inLong = 3;  // (3 + 2) mod 2 = 1
  EXPECT_TRUE(o.SetParameter(c, 1020));
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 1);
  EXPECT_EQ(o.cache.changeCounter, 1);
  // (-2 + 2) mod 2 = 0, which switches the object from 2D to automatic.
  c.inLong = -2;  // a non-negative remainder: 0
  EXPECT_TRUE(o.SetParameter(c, 1020));
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 0);
  EXPECT_EQ(o.cache.changeCounter, 2);
  EXPECT_TRUE(o.GetParameter(c, 1020));
  EXPECT_EQ(c.setLongs[1020], 0);
  // Neither call, with or without a switch, put a question into the record kept by io.
  EXPECT_TRUE(io->questions.empty());
}

TEST_F(ObjectsTest, FixToParentTakesTheParentsFrameAndAxisSilently) {
  ObjWrap& parent = Plain("p");
  ObjWrap& child = Plain("c", &parent);
  parent.frame.origin = {1, 2, 3};
  // The parent's stored axis is deliberately not one of the listed planes, so the child's answer
  // shows how such a value is converted.
  Core(parent).SetInt(NObj::kPortAxis, -11);
  NObj& o = Core(child);
  o.SetInt(NObj::kParentFix, 1);
  // Cleared before the axis is read, so the last two checks show that reading it raises no change
  // flag.
  o.ClearChangedRec();
  EXPECT_EQ(child.frame.origin.z, 3.0);
  // A stored -11 names no plane.
  EXPECT_EQ(o.GetInt(NObj::kPortAxis), 6);
  EXPECT_FALSE(o.MemberTag(NObj::kPortAxis)->IsChanged());
  EXPECT_FALSE(o.IsChanged());
}

TEST_F(ObjectsTest, AxisModeOfAHostWrapComesFromItsModelsExtent) {
  struct Row {
    std::vector<Vec3<double>> points;
    bool answers;
    std::int32_t axis;
  };
  // The axis is the coordinate in which the points have no extent: y is 0 throughout the first
  // row, giving 1; x in the second, giving 0; z in the third, giving 2. The last row extends in
  // all three, so there is no answer and the axis is not compared.
  const Row rows[] = {
      {{{0, 0, 0}, {2, 0, 1}, {1, 0, 3}}, true, 1},
      {{{0, 0, 0}, {0, 2, 1}, {0, 1, 3}}, true, 0},
      {{{0, 0, 0}, {2, 1, 0}}, true, 2},
      {{{0, 0, 0}, {2, 1, 1}}, false, -1},
  };
  for (const Row& r : rows) {
    FakeWrap w;
    w.kind = Wrap<double>::kHostSpline;
    NurbsCache c;
    auto* m = new Nurbs;
    for (const auto& p : r.points) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    c.model.Set(m);
    w.cache = &c;
    std::int32_t axis = -1;
    EXPECT_EQ(w.GetAxisMode(axis), r.answers);
    if (r.answers) {
      EXPECT_EQ(axis, r.axis);
    }
  }
  // With neither a kind nor a cache assigned, the wrap has no model to measure and declines.
  FakeWrap bare;
  std::int32_t axis = -1;
  EXPECT_FALSE(bare.GetAxisMode(axis));
}

TEST_F(ObjectsTest, ActivationMakesAndDropsFocusBuffersAndChangesReachTheHost) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  EXPECT_EQ(o.Activate(), 0);
  o.Deactivate();
  EXPECT_EQ(w.focusMade, 1);
  EXPECT_EQ(w.focusCleared, 1);
  // Every change notice reaches the host, also while the flag is up.
  const int touches = w.touches;
  // The second call arrives with the flag already raised and must still be passed on, hence two
  // touches.
  o.SetChanged();
  o.SetChanged();
  EXPECT_EQ(w.touches, touches + 2);
  // A dead wrap hears nothing.
  w.alive = false;
  o.SetChanged();
  o.Activate();
  EXPECT_EQ(w.touches, touches + 2);
  EXPECT_EQ(w.focusMade, 1);
}

TEST_F(ObjectsTest, BoxAndFlattenNeedAnOutputModel) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  Box3<double> box;
  // Filled with a non-zero corner to show that GetBox overwrites the box even when it returns
  // false, leaving a valid one at the origin.
  box.min = {5, 5, 5};
  EXPECT_FALSE(o.GetBox(box));
  EXPECT_TRUE(box.IsValid());
  EXPECT_EQ(box.min.x, 0.0);
  EXPECT_EQ(box.max.z, 0.0);
  EXPECT_TRUE(o.Flatten());
  // Flatten answers true without a model, but hands nothing to the wrap.
  EXPECT_EQ(w.setNurbsCalls, 0);

  Nurbs* square = objfix::Square();
  // Lifting one point gives the box a z extent that can be recognised, the 4.0 checked below.
  square->points.points[2].z = 4;
  NObj::SetSourceNurbs(o.cache, square, nullptr, nullptr, nullptr);
  EXPECT_TRUE(o.GetBox(box));
  EXPECT_EQ(box.max.z, 4.0);
  // Flattened onto the workplane (axis 1, y = 0), handed to the wrap.
  EXPECT_TRUE(o.ButtonCommand(1021));
  EXPECT_EQ(w.setNurbsCalls, 1);
  // Fetched from the cache again, because the model there after flattening need not be the one set
  // above.
  const Nurbs* flat = o.cache.model.Get();
  ASSERT_NE(flat, nullptr);
  for (const Pnt<double>& p : flat->points.points) EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(flat->axis, 1);
}

}  // namespace
