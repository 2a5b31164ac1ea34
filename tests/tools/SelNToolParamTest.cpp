/*
 * Drives the edge-parameter panel of the selection tool end to end and compares the outcome as
 * text. A typical test builds a fresh Rig, adds polyline objects, stores tags and a selection in
 * their caches, starts the tool in a selection mode, then sends a button or parameter id as the
 * panel would. The results are read from four places: the tags in the object's cache, the classes
 * of its child objects, the scene's undo log and its list of recorded changes. RecordingControls
 * stands on the panel side, supplying the values of a write and catching those of a read or a
 * description.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arch/PresetLib.h"
#include "cell/LabelTables.h"
#include "cell/SceneMessages.h"
#include "options/ParamCmds.h"
#include "options/ParamVals.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "support/ParamEdgeRig.h"
#include "support/PresetButtons.h"
#include "support/RecordingControls.h"
#include "tools/SingleFltControl.h"

namespace {

using paramrig::Rig;
using paramrig::TagEdges;
using paramrig::Tags;
using Lines = std::vector<std::string>;

// The control ignores the id it is asked for: its own id, zero, a negative one and ids of other
// panels all give 2.75. GetLong gives 0 rather than the value cut to 2.
TEST(SingleFltControlTest, AnswersItsValueForEveryIdAndDropsTheRest) {
  SingleFltControl c(4050, 2.75);
  for (std::int32_t id : {4050, 0, -1, 5008, 100006}) {
    EXPECT_EQ(c.GetReal(id), 2.75) << id;
    EXPECT_EQ(c.GetLong(id), 0) << id;
  }
  // Writes and declarations leave the value as it was.
  c.SetReal(4050, 9.0);
  c.SetLong(4050, 9);
  static constexpr const char* kItems[] = {"a"};
  c.AddCycle(4050, 0, "x", LabelTable{kItems, 1}, false);
  c.AddReal(4050, 0, "x", 0, 0, 0.0, 1.0);
  EXPECT_EQ(c.GetReal(4050), 2.75);
  EXPECT_EQ(c.id, 4050);
}

// Two open polylines of three edges: 0.0.0-0.0.2 and 1.0.0-1.0.2.
constexpr int kCurves = 2;
constexpr int kEdges = 3;
// Must stay in step with kCurves and kEdges: 2 curves of 3 edges make these six entries. The first
// number is the curve and the last the edge along it.
const std::vector<EdgTopo> kAllEdges = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2},
                                        {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};

// Passed to Rig::Start. In object mode the cases below store no selection and the command reaches
// every edge of the object; the other two modes limit it to the stored elements or edges.
enum Mode : std::int32_t { kObjects = 0, kElements = 1, kEdgeMode = 2 };

// One panel command on one fresh object of two polylines. The order of edges and elements matters,
// because the stepping stairs buttons count along it.
struct PanelCase {
  const char* what;
  std::int32_t mode;
  std::vector<EdgTopo> edges;          // stored edge selection, in order
  std::vector<std::int32_t> elements;  // stored element selection, in order
  // Puts tags on the edges before the command runs; null starts the object without tags.
  std::function<void(NurbsCache&)> before;
  std::int32_t id;
  bool parameter;  // a SetParameter of value, else a button
  // Sent both as a real and, cut to an integer, as a long, so one field serves parameters of
  // either type.
  double value;
  // The complete tag list afterwards, sorted by edge and not by selection, so edges that must stay
  // untouched are checked too.
  Lines tags;
  const char* child;  // the class of the one child found or made; none
};

// The classes of the wrap's children's core objects.
Lines ChildClasses(const CreateTargetWrap& w) {
  Lines out;
  // A link that no longer resolves is skipped, while a child wrap without a core object shows up
  // as "?" and fails the comparison instead of vanishing.
  for (const WrapLink& link : w.children)
    if (const Wrap<double>* c = link.Get())
      out.push_back(c->GetNObj() != nullptr ? c->GetNObj()->ClassName() : "?");
  return out;
}

TEST(SelNToolParamTest, PanelCommandsSetClearAndChangeTheSelectedEdgesTags) {
  // Builds a setup step that tags all six edges. make() is called when the case runs, not when the
  // table is built, so the value is created only for the cache that takes it.
  auto all = [](ParamVal* (*make)()) {
    return [make](NurbsCache& c) { TagEdges(c, kAllEdges, make()); };
  };
  // Setting or editing a kind leaves the object with one child of the matching class, while the
  // clearing commands leave it with none.
  const std::vector<PanelCase> cases = {
      {"Set 3+ steps by edge selection order",
       kEdgeMode,
       {{1, 0, 1}, {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 0, 1}},
       {},
       nullptr,
       5166,
       false,
       0,
       {"0.0.0 stairs 4", "0.0.1 stairs 7", "0.0.2 stairs 5", "1.0.0 stairs 6", "1.0.1 stairs 3"},
       "StairsNObj"},
      {"Set 3 gives every selected edge 3",
       kEdgeMode,
       {{1, 0, 1}, {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 0, 1}},
       {},
       nullptr,
       5156,
       false,
       0,
       {"0.0.0 stairs 3", "0.0.1 stairs 3", "0.0.2 stairs 3", "1.0.0 stairs 3", "1.0.1 stairs 3"},
       "StairsNObj"},
      {"Set 3+ steps by element in element mode",
       kElements,
       {},
       {1, 0},
       nullptr,
       5166,
       false,
       0,
       {"0.0.0 stairs 4", "0.0.1 stairs 4", "0.0.2 stairs 4", "1.0.0 stairs 3", "1.0.1 stairs 3",
        "1.0.2 stairs 3"},
       "StairsNObj"},
      {"Clear Walls sets a wall of no side and width",
       kEdgeMode,
       {{0, 0, 0}, {1, 0, 2}},
       {},
       all([]() -> ParamVal* { return new WallParamVal(0, 0.2); }),
       5003,
       false,
       0,
       {"0.0.0 wall - 0", "0.0.1 wall L 0.2", "0.0.2 wall L 0.2", "1.0.0 wall L 0.2",
        "1.0.1 wall L 0.2", "1.0.2 wall - 0"},
       nullptr},
      {"Clear Floor removes the floor tags",
       kEdgeMode,
       {{0, 0, 1}},
       {},
       all([]() -> ParamVal* { return new FloorParamVal; }),
       5053,
       false,
       0,
       {"0.0.0 floor", "0.0.2 floor", "1.0.0 floor", "1.0.1 floor", "1.0.2 floor"},
       nullptr},
      {"Clear All Params removes every kind",
       kEdgeMode,
       {{0, 0, 1}},
       {},
       [](NurbsCache& c) {
         // Edge 0.0.1 carries a wall and a roof, so losing both proves that the command covers
         // more than one kind. The wall on 0.0.2 survives because that edge is not selected.
         TagEdges(c, {{0, 0, 1}, {0, 0, 2}}, new WallParamVal(1, 0.3));
         TagEdges(c, {{0, 0, 1}}, new RoofParamVal(0.5));
       },
       4001,
       false,
       0,
       {"0.0.2 wall R 0.3"},
       nullptr},
      {"Clear Floor in object mode empties the floor list",
       kObjects,
       {},
       {},
       [](NurbsCache& c) {
         // Nothing is selected, yet the floor goes from all six edges. The wall on 1.0.1 shows
         // that only the floor kind is emptied.
         TagEdges(c, kAllEdges, new FloorParamVal);
         TagEdges(c, {{1, 0, 1}}, new WallParamVal(2, 0.4));
       },
       5053,
       false,
       0,
       {"1.0.1 wall C 0.4"},
       nullptr},
      {"Clear All Params in object mode empties every list",
       kObjects,
       {},
       {},
       [](NurbsCache& c) {
         // The same start as the case before, but this command must take the wall as well and
         // leave no tag at all.
         TagEdges(c, kAllEdges, new FloorParamVal);
         TagEdges(c, {{1, 0, 1}}, new WallParamVal(2, 0.4));
       },
       4001,
       false,
       0,
       {},
       nullptr},
      {"Set Patch in object mode tags every edge",
       kObjects,
       {},
       {},
       nullptr,
       6002,
       false,
       0,
       {"0.0.0 patch", "0.0.1 patch", "0.0.2 patch", "1.0.0 patch", "1.0.1 patch", "1.0.2 patch"},
       "FlatPatchNObj"},
      {"a width edit changes only walled edges, keeping their side",
       kEdgeMode,
       {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
       {},
       [](NurbsCache& c) {
         // Three edges are selected but only two have walls: 1.0.0 must not gain one. Edge 0.0.2
         // has a wall but is not selected, so it keeps 0.2.
         TagEdges(c, {{0, 0, 0}}, new WallParamVal(1, 0.2));
         TagEdges(c, {{0, 0, 1}, {0, 0, 2}}, new WallParamVal(2, 0.2));
       },
       5005,
       true,
       0.5,
       {"0.0.0 wall R 0.5", "0.0.1 wall C 0.5", "0.0.2 wall C 0.2"},
       "WallsNObj"},
      {"a side edit wraps -1 to the centre and keeps the width",
       kEdgeMode,
       {{0, 0, 0}},
       {},
       [](NurbsCache& c) {
         // Sides count 0 left, 1 right, 2 centre, so one step below 0 wraps round to 2. The
         // unselected 0.0.1 stays left.
         TagEdges(c, {{0, 0, 0}, {0, 0, 1}}, new WallParamVal(0, 0.3));
       },
       5007,
       true,
       -1,
       {"0.0.0 wall C 0.3", "0.0.1 wall L 0.3"},
       "WallsNObj"},
      {"Top below the bottom gives no height",
       kEdgeMode,
       {{0, 0, 0}},
       {},
       [](NurbsCache& c) {
         // The tag holds a bottom and a height. A top of 1.0 over a bottom of 1.5 would make the
         // height -0.5, which is held at 0. FromValues returns a reference, hence the address-of
         // to get the pointer back.
         TagEdges(c, {{0, 0, 0}}, &(new WinLineParamVal)->FromValues(1.5, 0.3));
       },
       7006,
       true,
       1.0,
       {"0.0.0 winline 1.5 0"},
       "WindowsNObj"},
      {"Flip keeps a centre and turns left to right",
       kEdgeMode,
       {{0, 0, 0}, {0, 0, 1}},
       {},
       [](NurbsCache& c) {
         // Left 0 and right 1 swap, whereas centre 2 has no opposite side and stays.
         TagEdges(c, {{0, 0, 0}}, new WallParamVal(2, 0.2));
         TagEdges(c, {{0, 0, 1}}, new WallParamVal(0, 0.2));
       },
       5006,
       false,
       0,
       {"0.0.0 wall C 0.2", "0.0.1 wall R 0.2"},
       "WallsNObj"},
      {"Set Slope tags the selection with the tool's slope",
       kEdgeMode,
       {{1, 0, 2}},
       {},
       nullptr,
       5102,
       false,
       0,
       {"1.0.2 roof 0.78539816339744828"},
       "RoofNObj"},
      {"Slope Angle changes only edges with a roof",
       kEdgeMode,
       {{0, 0, 0}, {0, 0, 1}},
       {},
       [](NurbsCache& c) {
         // Both edges are selected, but 0.0.1 has no roof and must not be given one. Set Slope
         // differs in this: it tags edges that had none.
         TagEdges(c, {{0, 0, 0}}, new RoofParamVal(0.5));
       },
       5105,
       true,
       0.25,
       {"0.0.0 roof 0.25"},
       "RoofNObj"},
      {"Clear Lines removes the window lines",
       kEdgeMode,
       {{0, 0, 0}},
       {},
       [](NurbsCache& c) {
         // Both curves start with window lines, so the one left on 1.0.0 shows that the command
         // stops at the selection.
         TagEdges(c, {{0, 0, 0}, {1, 0, 0}}, &(new WinLineParamVal)->FromValues(0.2, 1.8));
       },
       7003,
       false,
       0,
       {"1.0.0 winline 0.2 1.8"},
       nullptr},
  };
  // Each case gets its own Rig, so no tag, tool option or undo entry carries over to the next.
  for (const PanelCase& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.AddObject(paramrig::Polylines(kCurves, kEdges));
    NurbsCache& cache = w.nobj->cache;
    // Tags and selections are in the cache before the tool starts, and Tags later reads the same
    // cache.
    if (c.before) c.before(cache);
    paramrig::SelectEdges(cache, c.edges);
    paramrig::SelectElements(cache, c.elements);
    r.Start(c.mode);
    // Without an attached tool the remaining checks mean nothing, so a failure here ends the whole
    // test and the later cases do not run.
    ASSERT_TRUE(r.tool.HasTool()) << c.what;
    if (c.parameter) {
      RecordingControls in;
      in.inReal = c.value;
      // The cast drops the fraction: 0.5 arrives as 0 here, while the side edit's -1 arrives
      // intact.
      in.inLong = static_cast<std::int32_t>(c.value);
      EXPECT_TRUE(r.tool.SetParameter(in, c.id)) << c.what;
    } else {
      EXPECT_TRUE(r.tool.ButtonCommand(c.id)) << c.what;
    }
    EXPECT_EQ(Tags(cache), c.tags) << c.what;
    EXPECT_EQ(ChildClasses(w), c.child != nullptr ? Lines{c.child} : Lines{}) << c.what;
    // The tool opened the step and the object's change is recorded in it.
    EXPECT_EQ(r.scene.undoLog, Lines{"begin SelNTool::WriteParamCmd()"}) << c.what;
    // Guards the index in the next check. Only the first record is compared, so a child recorded
    // after the object does not fail the case.
    ASSERT_FALSE(r.scene.fullChanges.empty()) << c.what;
    EXPECT_EQ(r.scene.fullChanges[0], &w) << c.what;
  }
}

// Four objects are selected, but just the first and the last may receive the command: one of the
// others dies and one is of another kind.
TEST(SelNToolParamTest, WriteParamCmdReachesLivePlainNurbsObjectsInOneStep) {
  Rig r;
  CreateTargetWrap& first = r.AddObject(paramrig::Polylines(1, 2));
  CreateTargetWrap& gone = r.AddObject(paramrig::Polylines(1, 2));
  CreateTargetWrap& polygon = r.scene.AddPolygonTarget(paramrig::Polylines(1, 2));
  // Put into the selection by hand, so the polygon is passed over for its kind and not for being
  // unselected.
  r.scene.selected.push_back(&polygon);
  CreateTargetWrap& last = r.AddObject(paramrig::Polylines(1, 2));
  r.Start(kObjects);
  // Marked dead only after Start, so the tool has to notice it at the time of the write.
  gone.alive = false;

  // The command carries the value to store; a patch has no numbers, which keeps the expected tags
  // short.
  CmdSel set;
  set.payload.Set(new PatchParamVal);
  r.tool.WriteParamCmd(set);
  for (CreateTargetWrap* w : {&first, &last})
    EXPECT_EQ(w->calls, Lines{"command CmdSel 0"}) << w->name;
  EXPECT_TRUE(gone.calls.empty());
  EXPECT_TRUE(polygon.calls.empty());
  EXPECT_EQ(Tags(last.nobj->cache), (Lines{"0.0.0 patch", "0.0.1 patch"}));

  // Inside an open step the tool opens none.
  r.tool.WriteParamCmd(set);
  // Two writes have run by now, yet the log holds one begin and each object is recorded once, not
  // once per write.
  EXPECT_EQ(r.scene.undoLog, Lines{"begin SelNTool::WriteParamCmd()"});
  EXPECT_EQ(r.scene.fullChanges, (std::vector<const Wrap<double>*>{&first, &last}));
}

// The ids below cover clearing everything and setting or clearing several kinds, so no single
// button slips past the check for an attached kind.
TEST(SelNToolParamTest, WithoutAnAttachedKindNothingIsWritten) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(paramrig::Polylines(1, 2));
  // Attached but never activated: no lists, no kind.
  CmdSel set;
  set.payload.Set(new PatchParamVal);
  r.tool.WriteParamCmd(set);
  for (std::int32_t id : {4001, 5002, 5003, 5156, 5166, 6002, 7002, 7053}) {
    EXPECT_FALSE(r.tool.ButtonCommand(id)) << id;
  }
  EXPECT_TRUE(w.calls.empty());
  EXPECT_TRUE(r.scene.undoLog.empty());
  EXPECT_TRUE(r.scene.created.empty());
}

// The child wrap of the object's first child; null without one.
Wrap<double>* FirstChild(const CreateTargetWrap& w) {
  return w.children.empty() ? nullptr : w.children.front().Get();
}

// Asks the child's core object, not the tool, so the id must be one of the child's own, such as
// 4050, and not the panel's 5008 or 5054.
double ChildReal(Wrap<double>& child, std::int32_t id) {
  RecordingControls out;
  EXPECT_TRUE(child.GetNObjForEdit()->GetParameter(out, id));
  return out.lastReal;
}

// Both values are sent before Set Walls. The selected edge has no wall yet, so the width edit
// finds no tag to change. The final 0.3 on the edge therefore shows that the tool kept the width
// and the button used it.
TEST(SelNToolParamTest, SetWallsMakesTheWallsChildAndGivesItTheToolsHeight) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(paramrig::Polylines(1, 2));
  paramrig::SelectEdges(w.nobj->cache, {{0, 0, 1}});
  r.Start(kEdgeMode);
  RecordingControls in;
  in.inReal = 0.3;
  ASSERT_TRUE(r.tool.SetParameter(in, 5005));
  in.inReal = 3.25;
  ASSERT_TRUE(r.tool.SetParameter(in, 5008));
  ASSERT_TRUE(r.tool.ButtonCommand(5002));
  EXPECT_EQ(Tags(w.nobj->cache), Lines{"0.0.1 wall L 0.3"});
  ASSERT_EQ(ChildClasses(w), Lines{"WallsNObj"});
  // The height is no part of the edge's tag; it has to reach the child, where it is read under the
  // child's id.
  EXPECT_EQ(ChildReal(*FirstChild(w), 4050), 3.25);
}

// A change forwarded to a child is recorded for the child in the open step
// before the child's own handler changes it, so that undo takes it back.
TEST(SelNToolParamTest, ForwardedChangesRecordTheChildFirst) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t id;
    bool parameter;
  };
  // Two parameters and one button, since the two take different routes through the tool to the
  // child.
  const Case cases[] = {
      {"Walls Height", kWallKind, 5008, true},
      {"Floor Depth", kFloorKind, 5054, true},
      {"a stairs preset button", kStairsKind, 100005, false},
  };
  for (const Case& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.AddObject(paramrig::Polylines(1, 2));
    r.Start(kEdgeMode);
    // The child is made in an earlier step.
    r.scene.UndoBegin("setup", "");
    // Making the child would itself leave records, so it gets a step of its own and the records
    // are cleared afterwards. What remains is the forwarded change alone.
    NObj::FindParamWrap(*w.nobj, c.mode);
    r.scene.UndoEnd("setup", "");
    Wrap<double>* child = FirstChild(w);
    ASSERT_NE(child, nullptr) << c.what;
    r.scene.fullChanges.clear();
    // Stands for the step the host holds open around an edit; the tool must join it.
    r.scene.UndoBegin("host", "");
    r.tool.paramEditMode = c.mode;
    RecordingControls in;
    in.inReal = 1.75;
    EXPECT_TRUE(c.parameter ? r.tool.SetParameter(in, c.id) : r.tool.ButtonCommand(c.id)) << c.what;
    // Exactly one record, the child's: the owning object is not recorded, because its tags do not
    // change.
    EXPECT_EQ(r.scene.fullChanges, std::vector<const Wrap<double>*>{child}) << c.what;
    if (c.parameter) {
      EXPECT_EQ(ChildReal(*child, 4050), 1.75) << c.what;
    }
  }
}

// Both objects start without children, so the call has to make a stairs child for each before it
// can offer the button.
TEST(SelNToolParamTest, AForwardedButtonReachesChildrenUntilOneTakesIt) {
  Rig r;
  CreateTargetWrap& a = r.AddObject(paramrig::Polylines(1, 2));
  CreateTargetWrap& b = r.AddObject(paramrig::Polylines(1, 2));
  r.Start(kObjects);
  // The stairs children answer their presets panel's "Refresh". The host
  // opens a button's step only after the button: the tool opens one.
  EXPECT_TRUE(r.tool.ForwardCommand(100005, kStairsKind));
  EXPECT_EQ(r.scene.undoLog, Lines{"begin SelNTool::ForwardCommand()"});
  ASSERT_EQ(ChildClasses(a), Lines{"StairsNObj"});
  ASSERT_EQ(ChildClasses(b), Lines{"StairsNObj"});
  // Only the child that took it changed; the second was still made.
  std::vector<const Wrap<double>*> children;
  // The list may also hold the objects that gained a child, so it is narrowed to the two children
  // before comparing.
  for (const Wrap<double>* w : r.scene.fullChanges)
    if (w == FirstChild(a) || w == FirstChild(b)) children.push_back(w);
  EXPECT_EQ(children, std::vector<const Wrap<double>*>{FirstChild(a)});
  // An id no child takes.
  EXPECT_FALSE(r.tool.ForwardCommand(1, kStairsKind));
}

// Start is never called here. ForwardSetParameter gives no result to check, so the missing child
// and the empty undo log are the evidence.
TEST(SelNToolParamTest, ForwardingDoesNothingWhileTheToolIsNotActive) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(paramrig::Polylines(1, 2));
  RecordingControls in;
  r.tool.ForwardSetParameter(in, 4050, kWallKind);
  EXPECT_FALSE(r.tool.ForwardCommand(100005, kStairsKind));
  EXPECT_TRUE(w.children.empty());
  EXPECT_TRUE(r.scene.undoLog.empty());
}

// Each value of the panel: what a write stores, read back through the panel.
TEST(SelNToolParamTest, ParametersWriteAndReadTheToolOptions) {
  struct Case {
    std::int32_t id;
    double in;
    double stored;
  };
  // The side index wraps over three values in both directions: -1 becomes 2 and 4 becomes 1. The
  // other rows come back unchanged.
  const Case cases[] = {
      {5005, 0.35, 0.35}, {5007, -1, 2},    {5007, 4, 1},     {5008, 2.9, 2.9}, {5054, 0.12, 0.12},
      {5105, 0.6, 0.6},   {7005, 0.4, 0.4}, {7006, 2.2, 2.2}, {7007, 1.1, 1.1}, {100006, 3, 3},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Start(kObjects);
    RecordingControls in;
    in.inReal = c.in;
    in.inLong = static_cast<std::int32_t>(c.in);
    EXPECT_TRUE(r.tool.SetParameter(in, c.id)) << c.id;
    RecordingControls out;
    EXPECT_TRUE(r.tool.GetParameter(out, c.id)) << c.id;
    // These two ids are read back as integers. The conditional below turns either result into a
    // double, so one expected column is enough.
    const bool integer = c.id == 5007 || c.id == 100006;
    EXPECT_EQ(integer ? out.lastLong : out.lastReal, c.stored) << c.id;
  }
  // This Rig has a scene but is not started. 5006 and 4001 belong to buttons, so they are refused
  // as parameters.
  Rig r;
  RecordingControls c;
  EXPECT_FALSE(r.tool.GetParameter(c, 5006));
  EXPECT_FALSE(r.tool.SetParameter(c, 4001));
  // Without a scene only the presets panels' rows are answered.
  PntSelNTool loose;
  EXPECT_FALSE(loose.GetParameter(c, 5005));
  EXPECT_FALSE(loose.SetParameter(c, 7007));
  EXPECT_TRUE(loose.GetParameter(c, 100006));
}

TEST(SelNToolParamTest, ModeButtonsChooseTheSubPanel) {
  Rig r;
  r.Start(kObjects);
  // The values do not rise with the button ids, so they need a table: 4003 gives 4 for walls, but
  // 4007 gives 3 for patches and 4008 gives 1 for profiles.
  const std::int32_t modes[] = {4, 5, 6, 7, 3, 1, 8, 9};
  for (std::int32_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(r.tool.ButtonCommand(4003 + i)) << i;
    EXPECT_EQ(r.tool.paramEditMode, modes[i]) << i;
  }
}

// The expected rows of the stairs panel, twenty in all. Plain and stepping buttons alternate:
// 5153, 5163, 5154, 5164 and so on up to 5162, 5172.
Lines StairsButtons() {
  Lines out;
  for (int k = 0; k < 10; ++k) {
    out.push_back("button " + std::to_string(5153 + k) + " 5152 'Set " + std::to_string(k) + "'");
    out.push_back("button " + std::to_string(5163 + k) + " 5152 'Set " + std::to_string(k) + "+'");
  }
  return out;
}

// The scene is asked two questions, one for parameter objects and one for windows. Each answer
// adds its own mode buttons, and a sub-panel appears only if the question behind its mode was
// answered.
TEST(SelNToolParamTest, DescriptionFollowsTheModeAndTheSceneQueries) {
  const Lines head = {"group 4000 0 'ParamEdge' 1", "button 4001 4000 'Clear All Params'",
                      "group 4002 4000 '' 4"};
  const Lines paramButtons = {
      "button 4003 4002 'Walls Params'", "button 4004 4002 'Floor Params'",
      "button 4005 4002 'Roof Params'",  "button 4006 4002 'Stairs Params'",
      "button 4007 4002 'Patch Params'", "button 4008 4002 'Profile Params'"};
  const Lines windowButtons = {"button 4009 4002 'Window Lines'",
                               "button 4010 4002 'Window Frames'"};
  // The common tail of the length rows: zero at the bottom and the largest double at the top,
  // which is no practical limit.
  const std::string length = " 666d6574 0 0..1.7976931348623157e+308";
  struct Case {
    std::int32_t mode;
    bool param;
    bool windows;
    Lines group;      // after the mode buttons, up to the presets panel
    const char* lib;  // the presets panel's label; none
  };
  // The first three rows expect no sub-panel: no mode is chosen, walls are chosen with only
  // windows allowed, or window lines with only parameter objects allowed.
  const std::vector<Case> cases = {
      {0, false, false, {}, nullptr},
      {4, false, true, {}, nullptr},
      {8, true, false, {}, nullptr},
      {4,
       true,
       false,
       {"group 5000 4000 'Walls Param' 1", "group 5001 5000 '' 3", "button 5002 5001 'Set   Walls'",
        "button 5003 5001 'Clear Walls'", "group 5004 5000 '' 3",
        "cycle 5007 5004 'Wall' [Left|Right|Center]", "real 5005 5004 ''" + length,
        "button 5006 5004 'Flip'", "real 5008 5000 'Walls Height'" + length},
       "Width Lib"},
      {5,
       true,
       true,
       {"group 5050 4000 'Floor Param' 1", "group 5051 5050 '' 3", "button 5052 5051 'Set   Floor'",
        "button 5053 5051 'Clear Floor'", "real 5054 5050 'Floor Depth'" + length},
       "Depth Lib"},
      {6,
       true,
       false,
       {"group 5100 4000 'Roof Param' 1", "group 5101 5100 '' 3", "button 5102 5101 'Set Slope'",
        "button 5103 5101 'Set Slope 90'", "button 5104 5101 'Clear Roof'",
        "real 5105 5100 'Slope Angle' 66646772 0 "
        "0.017453292519943295..1.5533430342749532"},
       "Slope Lib"},
      {7, true, false, {}, "Stairs Lib"},
      {3,
       true,
       false,
       {"group 6000 4000 'Patch Param' 1", "group 6001 6000 '' 3", "button 6002 6001 'Set   Patch'",
        "button 6003 6001 'Clear Patch'"},
       nullptr},
      {1,
       true,
       false,
       {"group 6050 4000 'Profile Param' 1", "group 6051 6050 '' 3",
        "button 6052 6051 'Set   Profile'", "button 6053 6051 'Clear Profile'"},
       nullptr},
      {8,
       false,
       true,
       {"group 7000 4000 'Window Lines' 1", "group 7001 7000 '' 2",
        "button 7002 7001 'Set   Lines'", "button 7003 7001 'Clear Lines'", "group 7004 7000 '' 2",
        "real 7005 7004 'Bottom'" + length, "real 7006 7004 'Top'" + length,
        "real 7007 7000 'Window Height'" + length},
       "Windows Lib"},
      {9,
       false,
       true,
       {"group 7050 4000 'Window Frames' 1", "group 7051 7050 '' 2",
        "button 7052 7051 'Set   Frames'", "button 7053 7051 'Clear Frames'"},
       "Windows Lib"},
  };
  for (const Case& c : cases) {
    // Each query class is entered as answered or refused, so the scene has a definite reply to
    // both. The tool is not started; describing the panel needs only the scene and the mode.
    Rig r;
    (c.param ? r.scene.answers : r.scene.refused).insert(Scene_IsCreatingParamObj::kClassId);
    (c.windows ? r.scene.answers : r.scene.refused).insert(Scene_IsCreatingWindows::kClassId);
    r.tool.paramEditMode = c.mode;
    RecordingControls d;
    r.tool.AddDescription(d);
    Lines want = head;
    if (c.param) want.insert(want.end(), paramButtons.begin(), paramButtons.end());
    if (c.windows) want.insert(want.end(), windowButtons.begin(), windowButtons.end());
    want.insert(want.end(), c.group.begin(), c.group.end());
    // The stairs rows are generated instead of listed in the table, which is why the group of mode
    // 7 is empty there.
    if (c.mode == 7 && c.param) {
      want.push_back("group 5150 4000 'Stairs Param' 1");
      want.push_back("button 5151 5150 'Clear Stairs'");
      want.push_back("group 5152 5150 '' 2");
      const Lines stairs = StairsButtons();
      want.insert(want.end(), stairs.begin(), stairs.end());
    }
    // Compares ids from 4000 up to, but not including, 100000, where the presets panel begins.
    // That panel is checked separately by its heading, as its further rows are not compared here.
    EXPECT_EQ(d.LinesFrom(4000, 100000), want) << c.mode;
    const std::string* panel = d.LineOf(100000);
    if (c.lib == nullptr) {
      EXPECT_EQ(panel, nullptr) << c.mode;
    } else {
      // The pointer is dereferenced next, so a missing panel has to stop the test here.
      ASSERT_NE(panel, nullptr) << c.mode;
      EXPECT_EQ(*panel, std::string("group 100000 4000 '") + c.lib + "' 1") << c.mode;
    }
  }
  // Without a scene the panel is not shown.
  PntSelNTool loose;
  RecordingControls d;
  loose.AddDescription(d);
  EXPECT_FALSE(d.Has(4000));
}

// The presets panel of the sub-panel: a handled button applies the option
// it loaded (or the current one) to the selected edges or the children.
TEST(SelNToolParamTest, PresetButtonsApplyTheOptionOfTheirMode) {
  // A width that differs from the tool's own 0.2 and from the 0.5 on the edge, so the resulting
  // tag tells where the value came from.
  WidthDistCell preset(0.37);
  const SavedPreset<WidthDistCell> saved = SavePreset(preset);
  const std::int32_t presetButton = saved.button;
  // Saved presets get their button ids from this value upwards; a lower id would mean that the
  // preset was not listed as a button.
  ASSERT_GE(presetButton, kLibFirstButton);

  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t id;
    bool handled;
    Lines tags;
    const char* child;
  };
  const std::string slope = "roof 0.78539816339744828";
  // Every case starts with a left wall of 0.5 on 0.0.0 and with both edges selected. Width presets
  // change only the edge that has a wall, the slope adds a roof to both beside the wall, and the
  // depth leaves the tags alone and goes to the floor child.
  const Case cases[] = {
      {"a width preset", kWallKind, presetButton, true, {"0.0.0 wall L 0.37"}, "WallsNObj"},
      {"Refresh re-applies the width",
       kWallKind,
       kLibRefresh,
       true,
       {"0.0.0 wall L 0.2"},
       "WallsNObj"},
      {"Refresh of the slopes sets the slope",
       kRoofKind,
       kLibRefresh,
       true,
       {"0.0.0 " + slope, "0.0.0 wall L 0.5", "0.0.1 " + slope},
       "RoofNObj"},
      {"Refresh of the depths reaches the floor child",
       kFloorKind,
       kLibRefresh,
       true,
       {"0.0.0 wall L 0.5"},
       "FloorNObj"},
      {"no presets without a sub-panel", 0, kLibRefresh, false, {"0.0.0 wall L 0.5"}, nullptr},
  };

  for (const Case& c : cases) {
    // A new tool has its own width again, so the 0.37 loaded in the first case does not leak into
    // the second, which expects 0.2.
    Rig r;
    CreateTargetWrap& w = r.AddObject(paramrig::Polylines(1, 2));
    TagEdges(w.nobj->cache, {{0, 0, 0}}, new WallParamVal(0, 0.5));
    paramrig::SelectEdges(w.nobj->cache, {{0, 0, 1}, {0, 0, 0}});
    r.Start(kEdgeMode);
    // Set directly instead of through a mode button, which also allows mode 0, where no sub-panel
    // and so no presets exist.
    r.tool.paramEditMode = c.mode;
    EXPECT_EQ(r.tool.ButtonCommand(c.id), c.handled) << c.what;
    EXPECT_EQ(Tags(w.nobj->cache), c.tags) << c.what;
    EXPECT_EQ(ChildClasses(w), c.child != nullptr ? Lines{c.child} : Lines{}) << c.what;
  }
  // The preset is a real file and its library is shared, so the file is deleted and the library
  // scanned again, or later tests would still find the button. The loop checks with EXPECT only,
  // so a failed case still gets here.
  std::filesystem::remove(saved.file);
  Lib<WidthDistCell>::Get().Scan();
}

}  // namespace
