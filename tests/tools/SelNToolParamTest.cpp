#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cell/LabelTables.h"
#include "options/ParamCmds.h"
#include "options/ParamVals.h"
#include "options/WallsToolOpt.h"
#include "support/ParamEdgeRig.h"
#include "support/RecordingControls.h"
#include "tools/SingleFltControl.h"

namespace {

using paramrig::Rig;
using paramrig::TagEdges;
using paramrig::Tags;
using Lines = std::vector<std::string>;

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
const std::vector<EdgTopo> kAllEdges = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2},
                                        {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};

enum Mode : std::int32_t { kObjects = 0, kElements = 1, kEdgeMode = 2 };

struct PanelCase {
  const char* what;
  std::int32_t mode;
  std::vector<EdgTopo> edges;          // stored edge selection, in order
  std::vector<std::int32_t> elements;  // stored element selection, in order
  std::function<void(NurbsCache&)> before;
  std::int32_t id;
  bool parameter;  // a SetParameter of value, else a button
  double value;
  Lines tags;
  const char* child;  // the class of the one child found or made; none
};

// The classes of the wrap's children's core objects.
Lines ChildClasses(const CreateTargetWrap& w) {
  Lines out;
  for (const WrapLink& link : w.children)
    if (const Wrap<double>* c = link.Get())
      out.push_back(c->GetNObj() != nullptr ? c->GetNObj()->ClassName() : "?");
  return out;
}

TEST(SelNToolParamTest, PanelCommandsSetClearAndChangeTheSelectedEdgesTags) {
  auto all = [](ParamVal* (*make)()) {
    return [make](NurbsCache& c) { TagEdges(c, kAllEdges, make()); };
  };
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
         TagEdges(c, {{0, 0, 0}}, new WallParamVal(1, 0.2));
         TagEdges(c, {{0, 0, 1}, {0, 0, 2}}, new WallParamVal(2, 0.2));
       },
       5005,
       true,
       0.5,
       {"0.0.0 wall R 0.5", "0.0.1 wall C 0.5", "0.0.2 wall C 0.2"},
       "WallsNObj"},
      {"Top below the bottom gives no height",
       kEdgeMode,
       {{0, 0, 0}},
       {},
       [](NurbsCache& c) {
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
         TagEdges(c, {{0, 0, 0}, {1, 0, 0}}, &(new WinLineParamVal)->FromValues(0.2, 1.8));
       },
       7003,
       false,
       0,
       {"1.0.0 winline 0.2 1.8"},
       nullptr},
  };
  for (const PanelCase& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.AddObject(paramrig::Polylines(kCurves, kEdges));
    NurbsCache& cache = w.nobj->cache;
    if (c.before) c.before(cache);
    paramrig::SelectEdges(cache, c.edges);
    paramrig::SelectElements(cache, c.elements);
    r.Start(c.mode);
    ASSERT_TRUE(r.tool.HasTool()) << c.what;
    if (c.parameter) {
      RecordingControls in;
      in.inReal = c.value;
      EXPECT_TRUE(r.tool.SetParameter(in, c.id)) << c.what;
    } else {
      EXPECT_TRUE(r.tool.ButtonCommand(c.id)) << c.what;
    }
    EXPECT_EQ(Tags(cache), c.tags) << c.what;
    EXPECT_EQ(ChildClasses(w), c.child != nullptr ? Lines{c.child} : Lines{}) << c.what;
    // The tool opened the step and the object's change is recorded in it.
    EXPECT_EQ(r.scene.undoLog, Lines{"begin SelNTool::WriteParamCmd()"}) << c.what;
    ASSERT_FALSE(r.scene.fullChanges.empty()) << c.what;
    EXPECT_EQ(r.scene.fullChanges[0], &w) << c.what;
  }
}

TEST(SelNToolParamTest, WriteParamCmdReachesLivePlainNurbsObjectsInOneStep) {
  Rig r;
  CreateTargetWrap& first = r.AddObject(paramrig::Polylines(1, 2));
  CreateTargetWrap& gone = r.AddObject(paramrig::Polylines(1, 2));
  CreateTargetWrap& polygon = r.scene.AddPolygonTarget(paramrig::Polylines(1, 2));
  r.scene.selected.push_back(&polygon);
  CreateTargetWrap& last = r.AddObject(paramrig::Polylines(1, 2));
  r.Start(kObjects);
  gone.alive = false;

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
  EXPECT_EQ(r.scene.undoLog, Lines{"begin SelNTool::WriteParamCmd()"});
  EXPECT_EQ(r.scene.fullChanges, (std::vector<const Wrap<double>*>{&first, &last}));
}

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

}  // namespace
