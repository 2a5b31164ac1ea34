// The stairs object: its class and members, description, parameters and
// commands, the parents it takes its outline from, and its presets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "arch/PresetFixture.h"
#include "arch/StairsNObj.h"
#include "arch/StairsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/StreamBytes.h"
#include "model/VaultObj.h"
#include "objects/ObjectsFixture.h"
#include "options/ObjectEnums.h"
#include "support/RecordingControls.h"
#include "support/RecordingLog.h"
#include "support/StairsOutlines.h"

namespace {

using O = StairsNurbsOpt;
using S = StairsNObj;

// The lowest int32 is written as -kMaxInt - 1 below, because negating 2147483648 does not fit the
// type. The value serves both as a choice handed to a setter and as a level index.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Puts an outline parent and a stairs object below it into one scene tree. The tests keep to one
// order: set options or change the parent, call ClearChangedRec, then read the output or the
// caches and compare the model pointer with the one held before.
class StairsObject : public objfix::TreeObjectTest<StairsNObj, StairsNurbs> {
 protected:
  // A plain parent (or one answering kind through a cache of the test's)
  // holding the outlines in the xy plane with their levels.
  ObjWrap& Outline(const std::vector<stairsol::Outline>& outlines,
                   std::int32_t kind = Wrap<double>::kPlainNurbs) {
    // Axis 2 here has to agree with the port axis that Stairs() sets. Otherwise the outline would
    // lie in another plane than the one the object takes its loops in.
    stairsol::Built b = stairsol::Build(outlines, 2);
    if (kind == Wrap<double>::kPlainNurbs || kind == Wrap<double>::kHostPolygon) {
      // release() hands the model over, so b no longer frees it when it goes out of scope. The
      // parameters go the same way on the next line.
      ObjWrap& p = Parent(b.model.release(), kind);
      p.obj->cache.params.Append(b.param.release());
      // The counter tells the stairs that the parent's levels are new. A later test bumps it
      // alone, without touching an entry, and expects a rebuild.
      ++p.obj->cache.paramCounter;
      return p;
    }
    // Parents of the remaining kinds get no object of their own, so they answer through hostCache.
    // All of them in one test point at that same cache, and a later call sets the outline seen
    // through the earlier ones too.
    ObjWrap& p = scene.tree.Add("Outline", 0, nullptr, &scene, kind);
    NObj::SetSourceNurbs(hostCache, b.model.release(), nullptr, nullptr, nullptr);
    hostCache.params.Append(b.param.release());
    p.cache = &hostCache;
    return p;
  }
  // The 2 x 2.7 flight from level 0 to 2.
  ObjWrap& ZeroToTwo() { return Outline({stairsol::Flight(0, 0, 2, 2.7, 0, 2)}); }
  // The object on the outline's plane (axis 2), not following its parent's
  // frame.
  StairsNObj& Stairs(ObjWrap* parent) {
    // Keeps the new wrap in stairsWrap so that a test can move the object to another parent
    // afterwards. Each call overwrites it, so it names the latest stairs object only.
    ObjWrap& w = Object(parent, "Stairs");
    w.obj->SetInt(NObj::kParentFix, 0);
    w.obj->SetInt(NObj::kPortAxis, 2);
    stairsWrap = &w;
    return Of(w);
  }
  // Works only for a parent whose own object holds a parameter block, so not for the host kinds
  // and not after params was cleared. The cast is unchecked and relies on Outline() having put the
  // levels first.
  static StairsCacheParam& LevelsOf(ObjWrap& p) {
    return static_cast<StairsCacheParam&>(*p.obj->cache.params[0]);
  }
  // Count mode with n steps per flight.
  static void Count(StairsNObj& s, std::int32_t n) {
    // The count has an effect only in depth mode 0. In mode 1 the number of steps comes from the
    // step depth instead.
    SetLong(s, S::kIdStepDepthMode, 0);
    SetLong(s, S::kIdStepCount, n);
  }

  // Null until Stairs() has run.
  ObjWrap* stairsWrap = nullptr;
  NurbsCache hostCache;
};

// Checks identity, member layout and defaults on an object that stands outside any tree.
TEST_F(StairsObject, ClassMembersAndDefaults) {
  // The id is the CRC-64/WE of the class name, so a change to that string changes the id as well.
  EXPECT_EQ(StairsNObj::kClassId, TestCrc64We("StairsNObj"));
  EXPECT_EQ(StairsNObj::kParentClassId, TestCrc64We("TreeNObj"));
  const ClassEntry* entry = ClassRegistry::Find(StairsNObj::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "StairsNObj");
  EXPECT_EQ(entry->parentId, TreeNObj::kClassId);
  // The registry walks from both stairs classes to their bases; the host
  // plug-in class makes the object, the registry does not.
  EXPECT_TRUE(ClassRegistry::IsKindOf(StairsNObj::kClassId, TestCrc64We("TreeNObj")));
  // The geometry classes hash their type tag, here EDITNURBD, while the object classes hash the
  // C++ name.
  EXPECT_TRUE(ClassRegistry::IsKindOf(StairsNurbs::kClassId, TestCrc64We("EDITNURBD")));
  EXPECT_EQ(ClassRegistry::Create(StairsNObj::kClassId), nullptr);

  // Constructed on the nine common members it adds only its own; with ten
  // it adds nothing.
  StairsNObj s;
  EXPECT_STREQ(s.GetDisplayName(), "Stairs Object");
  EXPECT_EQ(s.ParamKindMask(), 128);
  EXPECT_FALSE(s.UsesChildren());
  ASSERT_EQ(s.GetMemberCount(), 10);
  EXPECT_STREQ(s.GetMember(NObj::kPortAxis)->GetName().GetText(), "PortAxis");
  EXPECT_STREQ(s.GetMember(StairsNObj::kStairs)->GetName().GetText(), "StairsOpt");
  s.BuildMembers();
  EXPECT_EQ(s.GetMemberCount(), 10);
  StairsNurbsOpt* opt = s.Options();
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->LevelCount(), 10);
  EXPECT_EQ(opt->IntValue(O::kType), 1);
  EXPECT_EQ(opt->IntValue(O::kStepCount), 3);
  // A reset brings the block and the common members back.
  SetLong(s, S::kIdType, 2);
  // Type, step height and port axis are each moved off their defaults first (1 to 2, 0.15 to 0.2,
  // 1 to 4), so the reset has something to undo in the block and in the common members.
  SetReal(s, S::kIdStepHeight, 0.2);
  s.SetInt(NObj::kPortAxis, 4);
  s.ResetDefaults();
  // opt was fetched before the reset and is read again here, so the reset must restore values
  // inside the existing block and not replace it.
  EXPECT_EQ(opt->IntValue(O::kType), 1);
  EXPECT_EQ(opt->RealValue(O::kStepHeight), 0.15);
  EXPECT_EQ(s.GetInt(NObj::kPortAxis), 1);
}

// A choice is stored as the non-negative remainder by its number of items. With three stair types,
// 3 gives 0, -1 and -4 both give 2, and the lowest int32 gives 1. Counts and switches skip this
// step and keep the number as passed.
TEST_F(StairsObject, ChoicesWrapIntoTheirItemsCountsAreStoredAsGiven) {
  struct Row {
    std::int32_t id;
    std::int32_t member;
    std::int32_t in;
    std::int32_t stored;
  };
  const Row rows[] = {
      {S::kIdType, O::kType, 3, 0},
      {S::kIdType, O::kType, -1, 2},
      {S::kIdType, O::kType, -4, 2},
      {S::kIdType, O::kType, 2, 2},
      {S::kIdType, O::kType, -kMaxInt - 1, 1},
      {S::kIdStepDepthMode, O::kStepDepthMode, 2, 0},
      {S::kIdStepDepthMode, O::kStepDepthMode, -1, 1},
      {S::kIdStepHeightMode, O::kStepHeightMode, 3, 1},
      {S::kIdRiserType, O::kRiserType, -2, 0},
      {S::kIdRiserType, O::kRiserType, kMaxInt, 1},
      {S::kIdStepCount, O::kStepCount, 0, 0},
      {S::kIdStepCount, O::kStepCount, -1, -1},
      {S::kIdStepCount, O::kStepCount, kMaxInt, kMaxInt},
      {S::kIdOpenStrCnt, O::kOpenStrCnt, -5, -5},
      {S::kIdMaterials, O::kMaterials, 7, 7},
      {S::kIdTreads, O::kTreads, 0, 0},
      {S::kIdRisers, O::kRisers, 1, 1},
      {S::kIdOpenStringers, O::kOpenStringers, 1, 1},
  };
  StairsNObj s;
  RecordingControls c;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.in));
    s.ClearChangedRec();
    SetLong(s, row.id, row.in);
    // Setting counts as a change even when the stored value stays the same: the type rows for -4
    // and 2 both find 2 already stored and still expect the flag. One object serves all rows,
    // hence the clearing before each.
    EXPECT_TRUE(s.IsChanged());
    EXPECT_TRUE(s.Options()->MemberTag(row.member)->IsChanged());
    EXPECT_EQ(s.Options()->IntValue(row.member), row.stored);
    ASSERT_TRUE(s.GetParameter(c, row.id));
    // Reading back yields the wrapped value, so the control shows the item really in use and not
    // the number that was passed in.
    EXPECT_EQ(c.setLongs[row.id], row.stored);
  }
  // Every length reaches its own member, negative ones as given.
  struct Length {
    std::int32_t id;
    std::int32_t member;
  };
  // The ten level heights have consecutive ids, 4035 to 4044, which map to kStepLevel0 plus 0 to
  // 9. The first, the fifth and the last stand for the run.
  const Length lengths[] = {
      {4025, O::kStepDepth},        {4030, O::kStepHeight},      {4060, O::kTreadThick},
      {4065, O::kTreadExtendFront}, {4070, O::kTreadExtendBack}, {4075, O::kTreadExtendSide},
      {4110, O::kRiserThick},       {4115, O::kRiserExtendSide}, {4135, O::kOpenStrThick},
      {4140, O::kOpenStrSideOffset}, {4035, O::kStepLevel0},     {4039, O::kStepLevel0 + 4},
      {4044, O::kStepLevel0 + 9},
  };
  // Each row gets its own value, from -0.375 up to 1.125, so a length that reached the wrong
  // member would show. Steps of one eighth are exact in binary, which lets the checks below use
  // plain equality.
  double v = -0.5;
  for (const Length& l : lengths) {
    SCOPED_TRACE(l.id);
    v += 0.125;
    s.ClearChangedRec();
    SetReal(s, l.id, v);
    EXPECT_TRUE(s.IsChanged());
    EXPECT_EQ(s.Options()->RealValue(l.member), v);
    ASSERT_TRUE(s.GetParameter(c, l.id));
    EXPECT_EQ(c.setReals[l.id], v);
  }
  // Ids between and beyond are the core object's.
  SetLong(s, NObj::kIdPhong, 0);
  ASSERT_TRUE(s.GetParameter(c, NObj::kIdPhong));
  EXPECT_EQ(c.setLongs[NObj::kIdPhong], 0);
  EXPECT_EQ(s.GetInt(NObj::kPhong), 0);
  // Next to the block's ids, first and last included, no block member.
  for (std::int32_t id : {4002, 4004, 4026, 4104, 4141}) EXPECT_FALSE(s.GetParameter(c, id)) << id;
}

TEST_F(StairsObject, DescriptionOfTheDefaults) {
  StairsNObj s;
  RecordingControls d;
  s.AddDescription(d);
  // Shared tail of the length items. Its range ends at the largest double, so there is no
  // practical upper limit. The lower bound of 0 belongs to the description only, as the setter
  // stores negative lengths unchanged.
  const std::string len = " 666d6574 2 0..1.7976931348623157e+308";
  // The defaults decide which optional items appear. Distance mode shows 4025 and not the count,
  // height mode 0 shows 4030 with its button, treads are on and list their sizes, and risers are
  // off and show only their switch. Type 1 has no back extension.
  EXPECT_EQ(d.LinesFrom(S::kIdGroup, kLibGroup),
            (std::vector<std::string>{
                "group 4000 0 'Stairs' 1",
                "bool 4003 4000 'Enable Materials'",
                "separator 4004 4000 ''",
                "cycle 4005 4000 'Stairs Type' [Solid Box|Solid Slab|Floating Steps] anim",
                "separator 4010 4000 ''",
                "cyclelist 4015 4000 'Step Depth Mode' [Count|Distance]",
                "real 4025 4000 'Step Depth (aprox)'" + len,
                "cyclelist 4027 4000 'Step Height Mode' [Step Height|Steps Levels]",
                "group 4028 4000 '' 2",
                "real 4030 4028 'Step Height'" + len,
                "button 4032 4028 'Convert Heights to Levels'",
                "separator 4050 4000 ''",
                "bool 4055 4000 'Enable Treads' anim",
                "real 4060 4000 'Thickness'" + len,
                "real 4065 4000 'Front Extension'" + len,
                "real 4075 4000 'Side Extension'" + len,
                "separator 4100 4000 ''",
                "bool 4105 4000 'Enable Risers' anim",
            }));
  // The common page first, the presets panel last.
  const std::vector<std::int32_t> ids = d.Ids();
  // The size has to be asserted first, because the next statement forms begin() + 11 and would run
  // past the end of a shorter list.
  ASSERT_GE(ids.size(), 11u);
  EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.begin() + 11),
            (std::vector<std::int32_t>{1001, 1003, 1014, 1015, 1016, 1017, 1018, 1019, 1006, 1030,
                                       1040}));
  ASSERT_NE(d.LineOf(kLibGroup), nullptr);
  EXPECT_EQ(*d.LineOf(kLibGroup), "group 100000 5000 'Lib' 1");
}

TEST_F(StairsObject, DescriptionFollowsTypeModesAndSwitches) {
  struct Row {
    std::int32_t type, depthMode, treads, risers, stringers;
    std::vector<std::int32_t> ids;  // from the depth item on, without the height items
  };
  // Risers depend on treads: with treads off, nothing from 4100 to 4115 appears even where the
  // riser switch is 1. Only type 2 adds the back extension 4070, the riser position 4108 and the
  // stringer items, and 4130 to 4140 need the stringer switch too.
  const Row rows[] = {
      {0, 0, 1, 1, 1, {4020, 4027, 4050, 4055, 4060, 4065, 4075, 4100, 4105, 4110, 4115}},
      {1, 1, 1, 0, 1, {4025, 4027, 4050, 4055, 4060, 4065, 4075, 4100, 4105}},
      {1, 0, 0, 1, 1, {4020, 4027, 4050, 4055}},
      {2, 1, 1, 1, 1, {4025, 4027, 4050, 4055, 4060, 4065, 4070, 4075, 4100, 4105, 4108, 4110,
                       4115, 4120, 4125, 4130, 4135, 4140}},
      {2, 1, 0, 1, 0, {4025, 4027, 4050, 4055, 4120, 4125}},
      {2, 0, 1, 0, 0, {4020, 4027, 4050, 4055, 4060, 4065, 4070, 4075, 4100, 4105, 4120, 4125}},
  };
  for (const Row& row : rows) {
    // The trace reads as one digit per setting: type 2, depth mode 1, no treads, risers, no
    // stringers prints 21010.
    SCOPED_TRACE(row.type * 10000 + row.depthMode * 1000 + row.treads * 100 + row.risers * 10 +
                 row.stringers);
    StairsNObj s;
    SetLong(s, S::kIdType, row.type);
    SetLong(s, S::kIdStepDepthMode, row.depthMode);
    SetLong(s, S::kIdTreads, row.treads);
    SetLong(s, S::kIdRisers, row.risers);
    SetLong(s, S::kIdOpenStringers, row.stringers);
    RecordingControls d;
    s.AddDescription(d);
    std::vector<std::int32_t> ids;
    // Collecting starts at whichever depth item is present, 4020 or 4025, and stops before the
    // presets panel. The three height items are dropped because the height mode keeps its default
    // in every row.
    bool in = false;
    for (std::int32_t id : d.Ids()) {
      if (id == 4020 || id == 4025) in = true;
      if (id == kLibGroup) break;
      if (in && id != 4028 && id != 4030 && id != 4032) ids.push_back(id);
    }
    EXPECT_EQ(ids, row.ids);
    // LineOf has a line to return only for an item that was described, so these texts are compared
    // just in the row that shows both 4108 and 4130.
    if (row.type == 2 && row.risers == 1 && row.treads == 1) {
      EXPECT_EQ(*d.LineOf(4108), "cycle 4108 4000 '' [Front|Back]");
      EXPECT_EQ(*d.LineOf(4130), "long 4130 4000 'Stringers Count' 1..2147483647 step 1");
    }
    // The description offers at least 1 step, though the setter also stores 0 and negative counts.
    if (row.depthMode == 0) {
      EXPECT_EQ(*d.LineOf(4020), "long 4020 4000 'Steps Count' 1..2147483647 step 1");
    }
  }
}

// The number of level items is the highest entry index plus 2, at most 10: index 1 gives 3 items,
// 2 gives 4, and 9 or 12 give 10. An empty block or only negative indices still give one item, and
// without a block there are none. The largest int32 must also end at 10, so adding 2 may not
// overflow.
TEST_F(StairsObject, LevelItemsFollowTheHighestEntryIndex) {
  struct Row {
    const char* name;
    std::int32_t lo, hi;  // the flight's levels; hi -1: no stairs parameters
    std::int32_t extra;   // an entry set in memory on edge 0 with this index, -2 none
    std::int32_t shown;
  };
  const Row rows[] = {
      {"entries 0 and 1", 0, 1, -2, 3},  {"entries 0 and 2", 0, 2, -2, 4},
      {"up to 9", 0, 9, -2, 10},          {"up to 12", 10, 12, -2, 10},
      {"int32 max", 0, 1, kMaxInt, 10},   {"no records", 0, 1, -3, 1},
      {"only negative", 0, 1, -1, 1},     {"no stairs parameters", 0, -1, -2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row with hi of -1 still builds a proper flight from 0 to 1 and then loses its whole
    // parameter block. Its extra is -2, so LevelsOf() is not reached without a block.
    ObjWrap& p = Outline({stairsol::Flight(0, 0, 2, 2, row.lo, row.hi < 0 ? 1 : row.hi)});
    if (row.hi < 0) p.obj->cache.params.Clear();
    // An extra of -3 empties the entries and adds none. An extra of -1 empties them and adds one
    // negative index, so that no valid index can hide its effect.
    if (row.extra == -3 || row.extra == -1) LevelsOf(p).entries.Clear();
    if (row.extra == -1 || row.extra >= 0) LevelsOf(p).entries.Add(IdEtp{0, 0, 0, row.extra});
    StairsNObj& s = Stairs(&p);
    SetLong(s, S::kIdStepHeightMode, 1);
    s.ClearChangedRec();
    RecordingControls d;
    s.AddDescription(d);
    for (std::int32_t k = 0; k < 10; ++k) EXPECT_EQ(d.Has(4035 + k), k < row.shown) << k;
    // In levels mode the single step height and its convert button give way to the level items.
    EXPECT_FALSE(d.Has(S::kIdStepHeight));
    EXPECT_FALSE(d.Has(S::kIdConvertHeights));
    if (row.shown > 2) {
      EXPECT_EQ(*d.LineOf(4037),
                "real 4037 4000 'Steps Level 2' 666d6574 2 0..1.7976931348623157e+308");
    }
  }
}

TEST_F(StairsObject, EnablingAndCommands) {
  StairsNObj s;
  s.SetInt(NObj::kCurSur, 0);
  s.SetInt(NObj::kPhong, 1);
  s.SetInt(NObj::kPhongLimit, 0);
  s.SetInt(NObj::kPortAxisFlat, 1);
  EXPECT_FALSE(s.GetEnabling(NObj::kIdNGon));
  EXPECT_TRUE(s.GetEnabling(NObj::kIdPhongLimit));
  EXPECT_FALSE(s.GetEnabling(NObj::kIdPhongAngle));
  EXPECT_TRUE(s.GetEnabling(NObj::kIdFlatten));
  EXPECT_TRUE(s.GetEnabling(S::kIdStepCount));
  // Flips the three switches so that each dependent control is seen both ways: the n-gon item
  // follows kCurSur, the angle follows the limit switch, and flatten follows the flat axis switch.
  s.SetInt(NObj::kCurSur, 1);
  s.SetInt(NObj::kPhongLimit, 1);
  s.SetInt(NObj::kPortAxisFlat, 0);
  EXPECT_TRUE(s.GetEnabling(NObj::kIdNGon));
  EXPECT_TRUE(s.GetEnabling(NObj::kIdPhongAngle));
  EXPECT_FALSE(s.GetEnabling(NObj::kIdFlatten));
  // The Windows flavour's scene log goes to a recorder, not the current folder.
  RecordingLog log;
  // True means the id was taken as a command. The object has no parent and no output here, and the
  // convert command 4032 still counts as handled.
  for (std::int32_t id : {4032, 1021, 1202, 1203, 1204}) EXPECT_TRUE(s.ButtonCommand(id)) << id;
  for (std::int32_t id : {0, 1, 1020, 1205, 4003, 4031, 4033, 5000, kLibFirstButton + 100000})
    EXPECT_FALSE(s.ButtonCommand(id)) << id;
}

TEST_F(StairsObject, ConvertHeightsToLevelsReadsTheLastBuild) {
  // Before any build the table is all zero.
  StairsNObj fresh;
  fresh.ClearChangedRec();
  ASSERT_TRUE(fresh.ButtonCommand(S::kIdConvertHeights));
  EXPECT_TRUE(fresh.IsChanged());
  // Zero steps times any step height is 0, so all ten heights become 0. The mode still switches to
  // levels.
  for (std::int32_t k = 0; k < 10; ++k) EXPECT_EQ(fresh.Options()->LevelHeight(k), 0.0) << k;
  EXPECT_EQ(fresh.Options()->IntValue(O::kStepHeightMode), 1);

  // The 0 -> 2 flight of nine steps puts 4 steps below level 1 and 8 below
  // level 2 and every level above.
  ObjWrap& p = ZeroToTwo();
  StairsNObj& s = Stairs(&p);
  Count(s, 9);
  SetReal(s, S::kIdStepHeight, 0.15);
  s.ClearChangedRec();
  // The output has to be read before the conversion, because the build is what fills the step
  // table that the command multiplies by the step height.
  const StairsNurbs* out = Out(s);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->flights.GetCount(), 1);
  EXPECT_EQ(out->flights[0]->StepCount(), 9);
  ASSERT_TRUE(s.ButtonCommand(S::kIdConvertHeights));
  EXPECT_TRUE(s.IsChanged());
  EXPECT_EQ(s.Options()->IntValue(O::kStepHeightMode), 1);
  RecordingControls c;
  // Each height is the table's step count times 0.15: 4 steps give 0.6 and 8 give 1.2. Nine steps
  // over two level gaps count as 4 per gap, the remainder being dropped.
  const double want[10] = {0, 0.6, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2};
  for (std::int32_t k = 0; k < 10; ++k) {
    ASSERT_TRUE(s.GetParameter(c, S::kIdStepLevel0 + k));
    EXPECT_DOUBLE_EQ(c.setReals[S::kIdStepLevel0 + k], want[k]) << k;
  }
  // The new heights rebuild the stairs.
  s.ClearChangedRec();
  // The old pointer is only compared, not read, since the rebuild has put another model in its
  // place.
  EXPECT_NE(Out(s), nullptr);
  EXPECT_NE(Out(s), out);
}

TEST_F(StairsObject, BuildsFromUsableParentsOnlyAndOnlyWhenSomethingChanged) {
  // A plain parent hands over its outline, its levels and its detail.
  ObjWrap& p = ZeroToTwo();
  // An unusual value, so that finding 37 on the stairs later shows it was taken from the parent.
  p.obj->SetInt(NObj::kNurbsDiv, 37);
  StairsNObj& s = Stairs(&p);
  Count(s, 9);
  s.ClearChangedRec();
  const StairsNurbs* built = Out(s);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->flights.GetCount(), 1);
  EXPECT_EQ(s.GetInt(NObj::kNurbsDiv), 37);
  // The frame follows the ground axis.
  EXPECT_EQ(s.Options()->IntValue(O::kAxis), 2);
  // Nothing changed: nothing is built.
  s.ClearChangedRec();
  // The same address means the cached model was kept and not built again with equal content.
  EXPECT_EQ(s.cache.model.Get(), built);
  // New options rebuild.
  SetLong(s, S::kIdStepCount, 4);
  s.ClearChangedRec();
  ASSERT_NE(Out(s), nullptr);
  EXPECT_NE(Out(s), built);
  EXPECT_EQ(Out(s)->flights[0]->StepCount(), 4);
  // Moves the reference to the newest model, so the next check isolates the effect of the
  // parameter counter.
  built = Out(s);
  // New levels on the parent rebuild.
  ++p.obj->cache.paramCounter;
  s.ClearChangedRec();
  EXPECT_NE(Out(s), built);

  // A host spline and a host object with a line cache are usable; a host
  // polygon, another parametric object and no parent at all are not.
  for (std::int32_t kind : {Wrap<double>::kHostSpline, Wrap<double>::kLineCache}) {
    SCOPED_TRACE(kind);
    ObjWrap& host = Outline({stairsol::Flight(0, 0, 2, 2.7, 0, 2)}, kind);
    StairsNObj& h = Stairs(&host);
    h.ClearChangedRec();
    ASSERT_NE(Out(h), nullptr);
    EXPECT_EQ(Out(h)->flights.GetCount(), 1);
  }
  // This parent carries a complete outline with levels, so what rules it out is its kind and not
  // missing data.
  ObjWrap& polygon = Outline({stairsol::Flight(0, 0, 2, 2.7, 0, 2)}, Wrap<double>::kHostPolygon);
  ObjWrap& other = Object(nullptr, "Other");
  NObj::SetSourceNurbs(other.obj->cache, stairsol::Build({stairsol::Flight(0, 0, 2, 2, 0, 1)}, 2)
                                             .model.release(),
                       nullptr, nullptr, nullptr);
  // The cast gives all three list elements the type ObjWrap*. A bare nullptr would leave the list
  // without a common type to deduce.
  for (ObjWrap* parent : {&polygon, &other, static_cast<ObjWrap*>(nullptr)}) {
    StairsNObj& h = Stairs(parent);
    h.ClearChangedRec();
    // An unusable parent must leave both caches empty: the copy of its outline and the stairs made
    // from it.
    EXPECT_EQ(h.parentCache.model.Get(), nullptr);
    EXPECT_EQ(h.cache.model.Get(), nullptr);
  }
}

TEST_F(StairsObject, MovedUnderAnUnusableParentTheStairsGo) {
  ObjWrap& p = ZeroToTwo();
  StairsNObj& s = Stairs(&p);
  s.ClearChangedRec();
  ASSERT_NE(Out(s), nullptr);
  ObjWrap& polygon = Outline({stairsol::Flight(0, 0, 2, 2, 0, 1)}, Wrap<double>::kHostPolygon);
  // Only the link changes. stairsWrap still names the stairs, because Outline() does not touch it.
  stairsWrap->parent = WrapLink(*polygon.GetMaster());
  s.ClearChangedRec();
  EXPECT_EQ(s.parentCache.model.Get(), nullptr);
  EXPECT_EQ(s.cache.model.Get(), nullptr);
  // Once emptied, the same unusable parent is no change.
  EXPECT_FALSE(s.UpdateFromParent(stairsWrap->parent));
  // Back under a usable parent it builds again; at the top of the tree it
  // has no parent and no stairs.
  stairsWrap->parent = WrapLink(*p.GetMaster());
  s.ClearChangedRec();
  EXPECT_NE(Out(s), nullptr);
  // A default link names no parent, which is the same as standing at the top of the tree.
  stairsWrap->parent = WrapLink();
  s.ClearChangedRec();
  EXPECT_EQ(s.parentCache.model.Get(), nullptr);
  EXPECT_EQ(s.cache.model.Get(), nullptr);
}

TEST_F(StairsObject, OutputStreamsBackAndItsUndoRecordHoldsClones) {
  ObjWrap& p = ZeroToTwo();
  // A stored key naming element 10^6 beside the flight's is passed over.
  LevelsOf(p).entries.Add(IdEtp{1000000, 0, 0, 1});
  StairsNObj& s = Stairs(&p);
  Count(s, 9);
  s.ClearChangedRec();
  const StairsNurbs* out = Out(s);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->flights.GetCount(), 1);

  const std::vector<std::uint8_t> bytes = WriteCell(*out);
  // Unlike the object class, the output class can be created by the registry from its id, and
  // reading a stream back depends on that.
  std::unique_ptr<Cell> made(ClassRegistry::Create(StairsNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(ReadCell(*made, bytes, 2027.0));
  const auto& back = static_cast<const Nurbs&>(*made);
  EXPECT_EQ(back.points.GetCount(), out->points.GetCount());
  EXPECT_EQ(back.elements.GetCount(), out->elements.GetCount());
  // Writing the cell again and comparing all bytes covers everything in the stream, where the
  // counts above cover only points and elements.
  EXPECT_EQ(WriteCell(back), bytes);

  std::unique_ptr<VaultObj> v(out->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, StairsNurbs::kClassId);
  const Cell* o = v->holders[0].Get();
  ASSERT_NE(o, nullptr);
  // The record must own separate copies, so that later edits of the object's options leave it as
  // it was.
  EXPECT_NE(o, s.Options());
  ASSERT_EQ(o->ClassId(), StairsNurbsOpt::kClassId);
  EXPECT_EQ(static_cast<const StairsNurbsOpt*>(o)->IntValue(O::kStepCount), 9);
  const Cell* levels = v->holders[1].Get();
  ASSERT_NE(levels, nullptr);
  EXPECT_NE(levels, s.Levels());
  ASSERT_EQ(levels->ClassId(), StairsCacheParam::kClassId);
  // Two entries belong to the flight and the third is the stray one. The clone keeps the block
  // whole, although the build passes that entry over.
  EXPECT_EQ(static_cast<const StairsCacheParam*>(levels)->entries.GetCount(), 3);
}

TEST_F(StairsObject, SavedPresetIsOneChunkAndItsButtonLoadsIt) {
  // The library is one shared instance, so what this test saves would stay visible to others. That
  // is why it ends by deleting the file and scanning again.
  Lib<StairsNurbsOpt>& lib = Lib<StairsNurbsOpt>::Get();
  ObjWrap& p = ZeroToTwo();
  StairsNObj& s = Stairs(&p);
  Count(s, 6);
  SetLong(s, S::kIdType, 2);
  SetReal(s, S::kIdTreadThick, 0.04);
  s.ClearChangedRec();
  // The answer has to be queued before the save command asks for a name.
  io->inputs = {"stairs-object-test-preset"};
  EXPECT_TRUE(s.ButtonCommand(kLibSave));
  DynamicString<char> path;
  path.Set(lib.Folder().GetText());
  SysIO::JoinPath(path, "stairs-object-test-preset");
  const std::string file = path.GetText();
  ASSERT_TRUE(std::filesystem::exists(file));
  // Options written now must match those written at save time, so nothing may alter them between
  // the command and this check.
  EXPECT_EQ(ReadFileBytes(file),
            PresetFile(StairsNurbsOpt::kClassId, "2027.0000", WriteCell(*s.Options())));
  // The entry's position is looked up by name, because its load button has the id kLibFirstButton
  // plus that position.
  const std::int32_t entry = EntryOf(lib, "stairs-object-test-preset");
  ASSERT_GE(entry, 0);
  ASSERT_TRUE(lib.Entries()[entry]->IsLoaded());
  // Changed away, then loaded back through the entry's button.
  Count(s, 3);
  SetLong(s, S::kIdType, 0);
  SetReal(s, S::kIdTreadThick, 0.08);
  s.ClearChangedRec();
  // A build with 3 steps in between shows that the 6 steps found later come from the preset and
  // not from an old output.
  const StairsNurbs* three = Out(s);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->flights[0]->StepCount(), 3);
  EXPECT_TRUE(s.ButtonCommand(kLibFirstButton + entry));
  EXPECT_TRUE(s.IsChanged());
  EXPECT_EQ(s.Options()->IntValue(O::kStepCount), 6);
  EXPECT_EQ(s.Options()->IntValue(O::kType), 2);
  EXPECT_EQ(s.Options()->RealValue(O::kTreadThick), 0.04);
  s.ClearChangedRec();
  ASSERT_NE(Out(s), nullptr);
  EXPECT_EQ(Out(s)->flights[0]->StepCount(), 6);
  std::filesystem::remove(file);
  // Scanning after the removal keeps the shared list from holding an entry whose file is gone.
  lib.Scan();
}

}  // namespace
