/*
 * Tests walls objects built over a floor plan, from their option members and dialog lines to the
 * models they produce. The fixture puts a plan into the cache of a parent wrap, hangs a WallsNObj
 * below it and changes options mostly through SetParameter. ClearChangedRec then carries the plan
 * into the walls' outline and on, with openings cut for windows children, into the output cache
 * that the tests inspect. A changed parent is updated before its child, because the child reads
 * the parent's result. Change counters and model addresses tell a rebuilt result from a kept one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/FloorNObj.h"
#include "arch/FloorNurbs.h"
#include "arch/PresetLib.h"
#include "arch/WallsNObj.h"
#include "arch/WallsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "objects/ObjectsFixture.h"
#include "options/CreateNToolOpt.h"
#include "options/FloorDepthDistCell.h"
#include "options/ParamVals.h"
#include "options/ToolEnums.h"
#include "support/Plans.h"
#include "support/RecordingControls.h"
#include "support/WallsBuild.h"

namespace {

// Stands in for the windows object, whose class lives with the windows: it
// answers that class id and holds a frames model in its output cache.
class TestWindowsNObj : public TreeNObj {
  CELL_CLASS_NAMED(TestWindowsNObj, "WindowsNObj", TreeNObj::kClassId)
  static Cell* New() { return new TestWindowsNObj; }
  // The fixture puts the frames straight into the output cache, so the object reports that it
  // takes nothing from its parent.
  bool UsesParent() const override { return false; }
};

// A creation tool's choice: its class derives from "CreateNTool".
class TestCreateChoice : public Choice {
  CELL_CLASS_NAMED(TestCreateChoice, "TestCreateChoice", NObj::kCreateNToolId)
  static Cell* New() { return new TestCreateChoice; }
  std::int32_t Activate() override { return 0; }
  void Deactivate() override {}
  const char* GetDisplayName() const override { return "Create"; }
};

class WallsObject : public objfix::ObjectsTest {
 protected:
  ObjWrap& Parent(plans::Plan plan = plans::Rectangle(4, 3), double level = 0) {
    // Moves the plan into the plane z = level. A nonzero level lets a test tell the plan's own
    // height from the height of the walls.
    if (level != 0) plan.model->FlattenToAxis(2, level);
    ObjWrap& p = Plain("Plan");
    // release() ends the plan's ownership, and the raw pointer is handed on to the cache.
    NObj::SetSourceNurbs(p.obj->cache, plan.model.release(), nullptr, nullptr, nullptr);
    return p;
  }
  // Walls under parent on the plan's plane (axis 2), not following the
  // parent's frame.
  WallsNObj& Walls(ObjWrap* parent, const char* name = "W") {
    ObjWrap& w = scene.tree.AddObject(name, new WallsNObj, parent, &scene);
    auto& o = static_cast<WallsNObj&>(*w.obj);
    o.SetInt(NObj::kParentFix, 0);
    o.SetInt(NObj::kPortAxis, 2);
    return o;
  }
  // A windows object named name under parent holding frames.
  ObjWrap& Windows(ObjWrap* parent, FramesNurbs* frames) {
    ObjWrap& w = scene.tree.Add("Windows", 0, parent, &scene, Wrap<double>::kParametric);
    // The wrap is created first and its object is then swapped for the test class, so the new
    // object has to be linked to the wrap's master again before it is used in the tree.
    w.obj.reset(new TestWindowsNObj);
    w.obj->BindWrap(WrapLink(*w.GetMaster()));
    NObj::SetSourceNurbs(w.obj->cache, frames, nullptr, nullptr, nullptr);
    return w;
  }
  // Fills both the integer and the real input with v, so one helper serves cycles and lengths
  // alike. For 0.3 the integer input is 0 and the real one 0.3; the parameter's own type decides
  // which of them counts.
  static void Set(NObj& o, std::int32_t id, double v) {
    RecordingControls c;
    c.inLong = static_cast<std::int32_t>(v);
    c.inReal = v;
    EXPECT_TRUE(o.SetParameter(c, id)) << id;
  }
  // Adds one wall value and the keys of the plan parts it applies to, which takes walls below p
  // out of auto mode. The tests call it before the walls are first updated. A failing ASSERT
  // leaves only this helper, and the calling test runs on.
  static void TagWalls(ObjWrap& p, const std::vector<IdEtp>& keys) {
    auto* tags = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("WallCacheParam")));
    ASSERT_NE(tags, nullptr);
    tags->values.Append(new WallParamVal(2, 0.3));
    for (const IdEtp& k : keys) tags->entries.Add(k);
    p.obj->cache.params.Append(tags);
    ++p.obj->cache.paramCounter;
  }
  // The lookup goes by name alone, so a test that uses it keeps a single wrap of that name in the
  // tree.
  ObjWrap* Made(const std::string& name) { return scene.tree.Find(name); }
  // Writes to the option store and not to the walls object, so the mode stays in force for later
  // calls until it is set again.
  static std::int32_t Mode(std::int32_t m) {
    Opt* store = OptHolder().Get();
    store->MemberValue<CreateNToolOpt>(Opt::kCreateOpt)
        ->MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)
        ->Set(m);
    return m;
  }
};

// Takes the highest z of the control points. A model without points gives -1e300, which fails a
// comparison with a real height instead of passing as 0.
double TopZ(const Nurbs& m) {
  double hi = -1e300;
  for (const Pnt<double>& q : m.points.points) hi = std::max(hi, q.z);
  return hi;
}
// The counterpart of TopZ; without points the result stays 1e300.
double BottomZ(const Nurbs& m) {
  double lo = 1e300;
  for (const Pnt<double>& q : m.points.points) lo = std::min(lo, q.z);
  return lo;
}

TEST_F(WallsObject, ClassMembersAndDefaults) {
  // CRC-64/WE of "WallsNObj" and "TreeNObj", computed outside the code.
  EXPECT_EQ(WallsNObj::kClassId, 0xF11F76EE65068FE5ull);
  EXPECT_EQ(WallsNObj::kParentClassId, 0x7C3E730553ECA455ull);
  // The registry creates nothing for this class id, so the tests make walls objects with new.
  EXPECT_EQ(ClassRegistry::Create(ClassIdOf("WallsNObj")), nullptr);
  std::unique_ptr<Cell> made(new WallsNObj);
  auto& w = static_cast<WallsNObj&>(*made);
  EXPECT_STREQ(w.GetDisplayName(), "Walls Object");
  EXPECT_EQ(w.ParamKindMask(), 16);
  EXPECT_EQ(w.ChildCreateMode(), 2);
  EXPECT_TRUE(w.UsesChildren());
  ASSERT_EQ(w.GetMemberCount(), 10);
  EXPECT_STREQ(w.GetMember(9)->GetName().GetText(), "Walls");
  // A second call must not append the members again, hence the same count of 10.
  w.BuildMembers();
  EXPECT_EQ(w.GetMemberCount(), 10);
  WallsOpt* opt = w.Options();
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->MemberValue<ec_WallParentType>(WallsOpt::kParentFloor)->Get(), 1);
  EXPECT_EQ(opt->MemberValue<ec_WallsType>(WallsOpt::kType)->Get(), 2);
  EXPECT_EQ(opt->MemberValue<DistCell>(WallsOpt::kHeight)->value, 2.6);
  // The two caches take ids of their own.
  EXPECT_NE(w.source.serial, w.outline.serial);
  EXPECT_NE(w.source.serial, w.cache.serial);
  // Moves the type away from its default 2 first, since the reset would otherwise have nothing
  // visible to restore.
  opt->MemberValue<ec_WallsType>(WallsOpt::kType)->Set(0);
  w.ResetDefaults();
  EXPECT_EQ(opt->MemberValue<ec_WallsType>(WallsOpt::kType)->Get(), 2);
}

TEST_F(WallsObject, ParametersAndEnabling) {
  WallsNObj& w = Walls(nullptr);
  RecordingControls c;
  struct Row {
    std::int32_t id, in, stored;
  };
  // (v + n) mod n: two parent choices, three types.
  for (const Row& r : {Row{WallsNObj::kIdParentFloor, -1, 1}, Row{WallsNObj::kIdParentFloor, 2, 0},
                       Row{WallsNObj::kIdType, -1, 2}, Row{WallsNObj::kIdType, 3, 0},
                       Row{WallsNObj::kIdType, 4, 1}}) {
    // Joins id and input in one number, so a failure shows which row it came from.
    SCOPED_TRACE(r.id * 100 + r.in);
    Set(w, r.id, r.in);
    ASSERT_TRUE(w.GetParameter(c, r.id));
    EXPECT_EQ(c.setLongs[r.id], r.stored);
  }
  for (const std::int32_t id :
       {WallsNObj::kIdOutWidth, WallsNObj::kIdInWidth, WallsNObj::kIdHeight}) {
    // Adding the id gives each of the three lengths its own value, so a mix-up between them shows.
    // A quarter is exact in binary, which allows the comparison without a tolerance.
    Set(w, id, 0.25 + id);
    ASSERT_TRUE(w.GetParameter(c, id));
    EXPECT_EQ(c.setReals[id], 0.25 + id);
  }
  ASSERT_TRUE(w.GetParameter(c, WallsNObj::kIdHeightValue));
  EXPECT_EQ(c.setReals[WallsNObj::kIdHeightValue], 0.25 + WallsNObj::kIdHeight);
  // The height value can be read but not written: after an attempt to set 9 the height must still
  // hold the value from the loop.
  c.inReal = 9;
  w.SetParameter(c, WallsNObj::kIdHeightValue);
  EXPECT_EQ(w.Options()->MemberValue<DistCell>(WallsOpt::kHeight)->value,
            0.25 + WallsNObj::kIdHeight);
  // "Out Width" for Out and Out+In, "In Width" for In and Out+In.
  for (const std::int32_t type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    Set(w, WallsNObj::kIdType, type);
    // The types are 0 for Out, 1 for In and 2 for Out+In, so each width is switched off by exactly
    // one of them.
    EXPECT_EQ(w.GetEnabling(WallsNObj::kIdOutWidth), type != 1);
    EXPECT_EQ(w.GetEnabling(WallsNObj::kIdInWidth), type != 0);
    EXPECT_TRUE(w.GetEnabling(WallsNObj::kIdHeight));
  }
  w.SetInt(NObj::kPhong, 0);
  EXPECT_FALSE(w.GetEnabling(NObj::kIdPhongLimit));
}

// The lines of the "Walls" group, up to the panel.
std::vector<std::string> GroupLines(WallsNObj& w) {
  RecordingControls d;
  w.AddDescription(d);
  std::vector<std::string> group;
  bool in = false;
  for (const auto& e : d.entries) {
    // The flag is raised before the line is stored, so the group's own line comes first in the
    // result. The panel test leaves the loop before storing, so its line is left out; without a
    // panel the lines run to the end of the description.
    if (e.id == WallsNObj::kIdGroup) in = true;
    if (e.id == kLibGroup) break;
    if (in) group.push_back(e.line);
  }
  return group;
}

TEST_F(WallsObject, DescriptionInAutoModeWithWallTagsAndForCurves) {
  const std::vector<std::string> buttons = {
      "separator 4060 4000 ''",         "group 4070 4000 'New Floor-plan' 2",
      "button 4080 4070 'Outline Top'", "button 4110 4070 'Outline Bottom'",
      "button 4090 4070 'Inline Top'",  "button 4120 4070 'Inline Bottom'"};
  const std::string height = "real 4050 4000 'Height' 666d6574 2 0..1.7976931348623157e+308";
  ObjWrap& p = Parent();
  WallsNObj& w = Walls(&p);
  w.ClearChangedRec();
  ASSERT_TRUE(w.IsAutoMode());
  std::vector<std::string> want = {
      "group 4000 0 'Walls' 1",
      "cyclelist 4005 4000 'Parent Floor-plan: ' [Outline Top|Source Top]",
      "separator 4010 4000 ''",
      "cycle 4020 4000 'Outline Type: ' [Out|In|Out+In]",
      "real 4030 4000 'Out Width' 666d6574 2 0..1.7976931348623157e+308",
      "real 4040 4000 'In Width' 666d6574 2 0..1.7976931348623157e+308",
      height};
  want.insert(want.end(), buttons.begin(), buttons.end());
  want.push_back("button 4100 4070 'Source Top'");
  want.push_back("button 4130 4070 'Source Bottom'");
  EXPECT_EQ(GroupLines(w), want);
  RecordingControls d;
  w.AddDescription(d);
  ASSERT_NE(d.LineOf(kLibGroup), nullptr);
  EXPECT_EQ(*d.LineOf(kLibGroup), "group 100000 5000 'Lib' 1");
  EXPECT_TRUE(d.Has(NObj::kIdCurSur));
  // Type "Out": no source buttons.
  Set(w, WallsNObj::kIdType, 0);
  // The two source buttons were added last, so cutting two lines from the end removes just these.
  want.resize(want.size() - 2);
  EXPECT_EQ(GroupLines(w), want);
  // Curves: no height.
  w.SetInt(NObj::kCurSur, 0);
  // Index 6 is the height line, after the group, the parent list, the separator, the type and the
  // two widths. The type is still Out, so the source buttons stay away too.
  want.erase(want.begin() + 6);
  EXPECT_EQ(GroupLines(w), want);

  // Wall tags: the height and the buttons only, no panel.
  ObjWrap& q = Parent();
  // The four keys differ only in their third number, 0 to 3, matching the four sides of the
  // rectangle.
  TagWalls(q, {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}});
  // A new object starts with type Out+In again, which is why the source buttons are back in the
  // expected lines.
  WallsNObj& t = Walls(&q, "T");
  t.ClearChangedRec();
  EXPECT_FALSE(t.IsAutoMode());
  std::vector<std::string> tagged = {"group 4000 0 'Walls' 1", height};
  tagged.insert(tagged.end(), buttons.begin(), buttons.end());
  tagged.push_back("button 4100 4070 'Source Top'");
  tagged.push_back("button 4130 4070 'Source Bottom'");
  EXPECT_EQ(GroupLines(t), tagged);
  RecordingControls e;
  t.AddDescription(e);
  EXPECT_EQ(e.LineOf(kLibGroup), nullptr);
}

TEST_F(WallsObject, BuildsTheWallsAndRebuildsOnlyThemForAHeightChange) {
  ObjWrap& p = Parent();
  WallsNObj& w = Walls(&p);
  w.ClearChangedRec();
  // The address is kept to see later whether the model was replaced, not just whether it looks the
  // same.
  const Nurbs* built = w.cache.model.Get();
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->ClassId(), WallsNurbs::kClassId);
  EXPECT_EQ(archcheck::UnpairedEdges(*built), 0);
  EXPECT_NEAR(TopZ(*built), 2.6, 1e-12);
  // Both the counter and the address of the outline are noted after the first build, as the height
  // change below must leave both alone.
  const std::int32_t outlineChanges = w.outline.changeCounter;
  const Nurbs* outline = w.outline.model.Get();
  // Nothing changed: nothing rebuilt.
  w.ClearChangedRec();
  EXPECT_EQ(w.cache.model.Get(), built);
  // The height alone: new walls over the same outline.
  Set(w, WallsNObj::kIdHeight, 3.1);
  w.ClearChangedRec();
  ASSERT_NE(w.cache.model.Get(), nullptr);
  EXPECT_NEAR(TopZ(*w.cache.model.Get()), 3.1, 1e-12);
  EXPECT_EQ(w.outline.changeCounter, outlineChanges);
  EXPECT_EQ(w.outline.model.Get(), outline);
  // A width takes the parent again, and so does the ground axis, which is
  // the outline's plane.
  Set(w, WallsNObj::kIdOutWidth, 0.3);
  w.ClearChangedRec();
  EXPECT_NE(w.outline.changeCounter, outlineChanges);
  const std::int32_t widthChanges = w.outline.changeCounter;
  // Axis 5 faces the opposite way to axis 2. The height is still 3.1 from the step above, so the
  // walls now reach down to z = -3.1.
  w.SetInt(NObj::kPortAxis, 5);
  w.ClearChangedRec();
  EXPECT_NE(w.outline.changeCounter, widthChanges);
  EXPECT_NEAR(BottomZ(*w.cache.model.Get()), -3.1, 1e-12);
  // Curves: a copy of the 2D outline.
  w.SetInt(NObj::kCurSur, 0);
  w.ClearChangedRec();
  const Nurbs* curves = w.cache.model.Get();
  ASSERT_NE(curves, nullptr);
  // The output must be a plain Nurbs and not a WallsNurbs, and its points must not rise above z =
  // 0 because no height is applied.
  EXPECT_EQ(curves->ClassId(), Nurbs::kClassId);
  EXPECT_EQ(curves->elements.GetCount(), 2);
  EXPECT_EQ(TopZ(*curves), 0);
}

TEST_F(WallsObject, WindowsChildrenCutTheirOpeningsAlsoBelowAPlainChild) {
  for (const bool deeper : {false, true}) {
    SCOPED_TRACE(deeper);
    // Drops the tree of the previous pass, so that the name "W" finds the walls of this one.
    scene.tree.wraps.clear();
    ObjWrap& p = Parent();
    WallsNObj& w = Walls(&p);
    w.ClearChangedRec();
    // The element count without openings is the measure for the cut walls below. This first update
    // also has to come before the windows are made, because their frames are computed from the
    // finished outline.
    const std::int32_t plain = w.cache.model.Get()->elements.GetCount();
    ASSERT_NE(w.outline.model.Get(), nullptr);
    const auto& outline = static_cast<const Walls2dNurbs&>(*w.outline.model.Get());
    ObjWrap* wallsWrap = Made("W");
    // In the second pass a plain child stands between the walls and the windows, so the search for
    // windows has to go below direct children.
    ObjWrap* holder = deeper ? &Plain("Lines", wallsWrap) : wallsWrap;
    Windows(holder, wallsfix::AutoWindows(outline, 2).release());
    w.ClearChangedRec();
    ASSERT_EQ(w.windows.GetCount(), 1);
    ASSERT_EQ(w.windows[0]->model.Get()->ClassId(), FramesNurbs::kClassId);
    const Nurbs* cut = w.cache.model.Get();
    ASSERT_NE(cut, nullptr);
    // Openings add elements, and the edges must still pair up, so the cut walls stay closed around
    // them.
    EXPECT_GT(cut->elements.GetCount(), plain);
    EXPECT_EQ(archcheck::UnpairedEdges(*cut), 0);
    // The same windows again: the cache is kept, nothing rebuilt.
    const NurbsCache* kept = w.windows[0];
    w.ClearChangedRec();
    EXPECT_EQ(w.windows[0], kept);
    EXPECT_EQ(w.cache.model.Get(), cut);
  }
}

TEST_F(WallsObject, ButtonsMakeFloorPlansAtTheWallBottomAndTop) {
  const double L = 1.5;
  ObjWrap& p = Parent(plans::Rectangle(4, 3), L);
  WallsNObj& w = Walls(&p);
  ObjWrap* ww = Made("W");
  // The vectors of this frame are turned, yet the level is expected on the origin's z. That is why
  // the expected values below start from 30.
  ww->frame = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {10, 20, 30});
  // Nothing built yet: children without a model, at level 0 (mend).
  for (const std::int32_t id :
       {WallsNObj::kIdOutlineTop, WallsNObj::kIdInlineBottom, WallsNObj::kIdSourceTop}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(w.ButtonCommand(id));
    // The child is created even without a model. The plan's level of 1.5 is not known before the
    // first update, so a top lands at 30 + 2.6 = 32.6 and a bottom at 30.
    EXPECT_EQ(scene.tree.wraps.back()->obj->cache.model.Get(), nullptr);
    EXPECT_EQ(scene.tree.wraps.back()->frame.origin.z,
              30 + (id == WallsNObj::kIdInlineBottom ? 0 : 2.6));
  }
  w.ClearChangedRec();
  ASSERT_EQ(w.cache.model.Get()->level, L);
  // One button with the expected child name, the distance along z from the walls' origin and the
  // largest x of its model. The plan reaches x = 4; the outline lies 0.2 outside it and the inline
  // 0.1 inside. With the level now known, tops land at 30 + 1.5 + 2.6 = 34.1 and bottoms at 31.5.
  struct Row {
    std::int32_t id;
    const char* name;
    double along;
    double maxX;
  };
  for (const Row& r : {Row{WallsNObj::kIdOutlineTop, "Walls Top", L + 2.6, 4.2},
                       Row{WallsNObj::kIdInlineTop, "Walls Top", L + 2.6, 3.9},
                       Row{WallsNObj::kIdSourceTop, "Walls Top", L + 2.6, 4},
                       Row{WallsNObj::kIdOutlineBottom, "Walls Bottom", L, 4.2},
                       Row{WallsNObj::kIdInlineBottom, "Walls Bottom", L, 3.9},
                       Row{WallsNObj::kIdSourceBottom, "Walls Bottom", L, 4}}) {
    SCOPED_TRACE(r.id);
    // Emptied for each button, so that the single entry checked next belongs to this command.
    scene.log.clear();
    ASSERT_TRUE(w.ButtonCommand(r.id));
    ASSERT_EQ(scene.log.size(), 1u);
    // The new floor plan goes under the walls' parent, beside the walls and not below them.
    EXPECT_EQ(scene.log[0], "CreateObject NObj under Plan selected");
    ObjWrap* child = scene.tree.wraps.back().get();
    EXPECT_EQ(child->name, r.name);
    EXPECT_EQ(child->frame.origin.z, 30 + r.along);
    EXPECT_EQ(child->obj->GetInt(NObj::kPortAxisFlat), 1);
    const Nurbs* m = child->obj->cache.model.Get();
    ASSERT_NE(m, nullptr);
    double maxX = -1e300;
    for (const Pnt<double>& q : m->points.points) {
      // The level is carried by the child's frame alone. Points that kept it as well would place
      // the plan at twice its level.
      EXPECT_EQ(q.z, 0);
      maxX = std::max(maxX, q.x);
    }
    EXPECT_NEAR(maxX, r.maxX, 1e-9);
  }
  // An axis without a plane: the source buttons give no model.
  w.Options()->MemberValue<IntCell>(WallsOpt::kAxis)->value = 6;
  ASSERT_TRUE(w.ButtonCommand(WallsNObj::kIdSourceBottom));
  EXPECT_EQ(scene.tree.wraps.back()->obj->cache.model.Get(), nullptr);
  // An object that belongs to no wrap has no place in a tree for a child, so the command is
  // refused.
  WallsNObj lone;
  EXPECT_FALSE(lone.ButtonCommand(WallsNObj::kIdOutlineTop));
  // An id that belongs to no button is refused as well.
  EXPECT_FALSE(w.ButtonCommand(4999));
}

TEST_F(WallsObject, WindowChildrenByCreateModeAndTheWorkplaneWhileCreating) {
  ObjWrap& p = Parent();
  WallsNObj& w = Walls(&p);
  // The create mode, the expected child name and the expected flat setting, where -1 means that
  // the setting is not checked.
  struct Row {
    std::int32_t mode;
    const char* name;
    std::int32_t flat;
  };
  // Window lines are drawn flat; frames keep the new object's own mode.
  for (const Row& r : {Row{8, "Window Lines", 1}, Row{9, "Window Frames", -1}}) {
    SCOPED_TRACE(r.mode);
    Mode(r.mode);
    scene.log.clear();
    WrapLink made = w.NewChildWrap();
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_EQ(scene.log[0], "CreateObject NObj under W selected");
    ObjWrap* child = scene.tree.wraps.back().get();
    EXPECT_EQ(child->name, r.name);
    if (r.flat >= 0) {
      EXPECT_EQ(child->obj->GetInt(NObj::kPortAxisFlat), r.flat);
    }
    // Unlike the walls in these tests, the new child follows its parent's frame.
    EXPECT_EQ(child->obj->GetInt(NObj::kParentFix), 1);
    EXPECT_EQ(child->obj->cache.model.Get(), nullptr);
  }
  // A mode that is neither window lines nor window frames gives an empty link.
  Mode(3);
  EXPECT_EQ(w.NewChildWrap().Get(), nullptr);
  // A creation tool active: "Lines" makes the walls 2D, anything else not.
  ASSERT_TRUE(TestCreateChoice::Register());
  TestCreateChoice tool;
  scene.active = &tool;
  Mode(8);
  EXPECT_TRUE(w.Is2D());
  Mode(9);
  EXPECT_FALSE(w.Is2D());
  // The scene holds a pointer to a local object, so it is cleared before the test ends. Without a
  // tool the walls' own flat setting decides, even though the create mode is still 9.
  scene.active = nullptr;
  w.SetInt(NObj::kPortAxisFlat, 1);
  EXPECT_TRUE(w.Is2D());
}

TEST_F(WallsObject, StackedOnAFloorAndUnderACeiling) {
  // Walls on the top of a 0.3 slab; a "Ceiling" floor over the walls.
  ObjWrap& p = Parent();
  ObjWrap& fw = scene.tree.AddObject("F", new FloorNObj, &p, &scene);
  auto& floor = static_cast<FloorNObj&>(*fw.obj);
  floor.SetInt(NObj::kParentFix, 0);
  floor.SetInt(NObj::kPortAxis, 2);
  Set(floor, FloorNObj::kIdDepth, 0.3);
  // The floor is built first, because the walls take their ground from its cache.
  floor.ClearChangedRec();
  WallsNObj& w = Walls(&fw);
  // Choice 0 is "Outline Top", so the walls start on top of the slab at 0.3 and end at 0.3 + 2.6 =
  // 2.9.
  Set(w, WallsNObj::kIdParentFloor, 0);
  w.ClearChangedRec();
  ASSERT_NE(w.cache.model.Get(), nullptr);
  EXPECT_NEAR(BottomZ(*w.cache.model.Get()), 0.3, 1e-12);
  EXPECT_NEAR(TopZ(*w.cache.model.Get()), 2.9, 1e-12);
  ObjWrap& cw = scene.tree.AddObject("C", new FloorNObj, Made("W"), &scene);
  auto& ceiling = static_cast<FloorNObj&>(*cw.obj);
  ceiling.SetInt(NObj::kParentFix, 0);
  ceiling.SetInt(NObj::kPortAxis, 2);
  Set(ceiling, FloorNObj::kIdLevel, 1);
  // Without depth the ceiling is a flat sheet, so its bottom and top must both lie at 2.9, the top
  // of the walls.
  Set(ceiling, FloorNObj::kIdDepth, 0);
  ceiling.ClearChangedRec();
  ASSERT_EQ(ceiling.SourcePartKind(), 7);
  ASSERT_NE(ceiling.cache.model.Get(), nullptr);
  EXPECT_NEAR(BottomZ(*ceiling.cache.model.Get()), 2.9, 1e-12);
  EXPECT_NEAR(TopZ(*ceiling.cache.model.Get()), 2.9, 1e-12);

  // "Source Top": the floor's "Depth" empties its source; the walls then
  // change "Type" before the floor rebuilds.
  Set(w, WallsNObj::kIdParentFloor, 1);
  w.ClearChangedRec();
  Set(floor, FloorNObj::kIdDepth, 0.5);
  ASSERT_EQ(floor.source.model.Get(), nullptr);
  Set(w, WallsNObj::kIdType, 0);
  w.ClearChangedRec();
  // The walls are updated while the floor's source is empty, and must still come out with an
  // outline.
  EXPECT_NE(w.outline.model.Get(), nullptr);
  // Floor first, then walls: only now is the new source there, and the walls move up from 0.3 to
  // the new slab top at 0.5.
  floor.ClearChangedRec();
  w.ClearChangedRec();
  ASSERT_NE(w.cache.model.Get(), nullptr);
  EXPECT_NEAR(BottomZ(*w.cache.model.Get()), 0.5, 1e-12);
}

TEST_F(WallsObject, WallTagsNamingNoEdgeOfThePlanBuildNothing) {
  ObjWrap& p = Parent();
  // Each key differs from {0, 0, 0, 0} in a single number that is too large or negative, so the
  // lookup is tested at every position of the key.
  TagWalls(p,
           {{7, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 9, 0}, {-1, 0, 0, 0}, {0, 0, -2, 0}, {0, 0, 0, 5}});
  WallsNObj& w = Walls(&p);
  w.ClearChangedRec();
  EXPECT_FALSE(w.IsAutoMode());
  ASSERT_NE(w.outline.model.Get(), nullptr);
  // Keys without a match lead to models that exist but hold no elements, not to null models, and
  // the button still works on them.
  EXPECT_EQ(w.outline.model.Get()->elements.GetCount(), 0);
  const Nurbs* m = w.cache.model.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->elements.GetCount(), 0);
  EXPECT_TRUE(w.ButtonCommand(WallsNObj::kIdOutlineTop));
}

}  // namespace
