// The divide tool and its executor: identity, the description and its
// conditional row, parameters and enabling, the viewport button group, and
// the operation each edit mode builds from the snapshot of a curve object,
// a surface object and a host polygon object. Activation and changes run
// inside an open undo step, as the host plug-in drives them.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "ops/DivEdgNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/ButKinds.h"
#include "support/EditToolRigOf.h"
#include "support/TestViewport.h"
#include "tools/DivideNTool.h"
#include "tools/DivideWraps.h"
#include "tools/HndTool.h"

namespace {

using V3 = curvefix::V3;
// Upper bound expected of the "Count" value button. The panel row in the description test spells
// the same number out as 2147483647, so a change of the range must be made in both places.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Looked up in the shared option store on each call, so what a test writes here is what the tool
// under test reads. A store must be set up first, which the tests do through a SnapStore or a Rig.
DivEdgOpt& Options() {
  return *OptHolder().Get()->MemberValue<DivEdgOpt>(Opt::kDivEdg);
}
// Writes the option's tag directly and goes round the tool's SetParameter. Tests use it to set a
// mode before Activate and to flip a condition afterwards, without the folding that SetParameter
// applies to the mode.
void SetOption(std::int32_t member, std::int32_t v) {
  EditTagInt(*Options().MemberTag(member), v);
}

// Curve 0: three segments through points 0 to 3 along y = 0; curve 1: one
// segment between points 4 and 5 along y = 2.
Nurbs* CurveModel() {
  // Handed out as a raw pointer that no test deletes: it goes straight to AddObject or AddPolygon.
  // The edges made here are 0,0,0 to 0,0,2 for the first curve and 1,0,0 for the second, the names
  // the case tables use.
  auto* m = new Nurbs;
  opsfix::Polyline(*m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  opsfix::Polyline(*m, {{0, 2, 0}, {4, 2, 0}}, false);
  return m;
}

// Quads 0 (points 0 1 2 3) and 1 (1 4 5 2) sharing edge 1 of quad 0 and
// edge 3 of quad 1.
Nurbs* QuadModel() {
  // The fixture returns an owning pointer. Releasing it gives this builder the same raw return
  // type as CurveModel, so the table test can choose between the two in one conditional
  // expression.
  return opsfix::TwoQuads().release();
}

using Rig = editrig::ToolRigOf<DivideNTool>;

// Turns each edge into "element,loop,edge" and keeps the order, so comparing two of these lists
// checks the sequence as well as the contents, and a mismatch prints readably.
std::vector<std::string> EdgeTexts(const DynamicArray<EdgTopo>& edges) {
  std::vector<std::string> out;
  for (const EdgTopo& e : edges)
    out.push_back(std::to_string(e.elemI) + "," + std::to_string(e.loopI) + "," +
                  std::to_string(e.edgI));
  return out;
}

std::vector<std::int32_t> Ints(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.end());
}

}  // namespace

// Ids are computed here from the class names, so the registered ids and parent links are checked
// without relying on the classes' own constants. The tool and the executor are also created
// through the registry, each held by a unique_ptr while the dynamic_cast result merely borrows.
TEST(DivideNTool, IdentityMemberAndAnEmptyExecutorWithItsButtonGroup) {
  // Declared before the created cells, so it is destroyed after them: locals go in reverse order,
  // and the tool and executor never outlive the option store.
  SnapStore store;
  const ClassEntry* tool = ClassRegistry::Find(TestCrc64We("DivideNTool"));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->parentId, TestCrc64We("EditNTool"));
  const ClassEntry* exec = ClassRegistry::Find(TestCrc64We("DivideWraps"));
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(exec->parentId, TestCrc64We("EditWraps"));

  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("DivideNTool")));
  auto* t = dynamic_cast<DivideNTool*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetDisplayName(), "Divide Nurbs");
  ASSERT_EQ(t->GetMemberCount(), 1);
  EXPECT_STREQ(t->GetMember(0)->GetName().GetText(), "Div");
  EXPECT_TRUE(t->HasTool());
  EXPECT_EQ(t->GetTool(), t->Executor()->GetHndTool());
  // No activation has happened yet. After Activate this holds the scene's edit mode, 0 to 3, as
  // the enabling test shows.
  EXPECT_EQ(t->GetRunEditMode(), -1);
  // A second build must find "Div" in place and add nothing, otherwise the member count would grow
  // to 2.
  t->BuildMembers();
  EXPECT_EQ(t->GetMemberCount(), 1);

  std::unique_ptr<Cell> e(ClassRegistry::Create(TestCrc64We("DivideWraps")));
  auto* w = dynamic_cast<DivideWraps*>(e.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->runEditMode, -1);
  EXPECT_EQ(w->runSelectionCount, 0);
  EXPECT_EQ(w->records.GetCount(), 0);
  EXPECT_FALSE(w->bounds.IsValid());
  ASSERT_EQ(w->GetMemberCount(), 1);
  EXPECT_STREQ(w->GetMember(0)->GetName().GetText(), "Tool");
  ASSERT_NE(w->GetHndTool(), nullptr);
  EXPECT_EQ(w->GetHndTool()->buttons.groups.GetCount(), 1);
  EXPECT_EQ(w->GetHndTool()->buttons.groups[0]->GetCount(), 7);
}

TEST(DivideNTool, DescriptionHasTheConnectRowOnlyInCountMode) {
  Rig r;
  r.tool.AddDescription(r.controls);
  const std::vector<std::string> count = {
      "group 4000 0 'Divide' 1",
      "separator 4001 4000 ''",
      "cycle 4002 4000 'Mode' [Count|Distance]",
      "bool 4003 4000 'Connect mode '",
      "long 4004 4000 'Count ' 1..2147483647 step 1",
      "real 4005 4000 'Distance (aprox)' 666d6574 0 0..1.7976931348623157e+308",
      "separator 4006 4000 ''",
      "bool 4007 4000 'Show Count '",
      "bool 4008 4000 'Show Distance '",
      "bool 4009 4000 'Show Buttons'",
  };
  EXPECT_EQ(r.controls.LinesFrom(4000, -1), count);
  // Rebuilt after the mode changed: the connect row is gone.
  EXPECT_TRUE(r.Set(DivideNTool::kModeId, 1));
  // The recorded lines of the first description are dropped, so the second comparison sees nothing
  // but the rebuilt rows.
  r.controls.Clear();
  r.tool.AddDescription(r.controls);
  std::vector<std::string> distance = count;
  // Index 3 is the 'Connect mode ' row, after the group, the separator and the mode cycle. The
  // remaining rows keep their ids, so 4004 directly follows 4002 and nothing is renumbered.
  distance.erase(distance.begin() + 3);
  EXPECT_EQ(r.controls.LinesFrom(4000, -1), distance);
}

// The cases share one rig and run in order, so each starts from the values the previous ones left.
// The mode has two items and wraps round: -1 becomes 1 and 2 becomes 0. The count is stored as
// given, so 0 stays 0 even though the panel row starts at 1.
TEST(DivideNTool, ParametersReadAndWriteTheStoresDivideOptions) {
  Rig r;
  const struct {
    std::int32_t id;
    std::int32_t member;
    std::int32_t written;
    std::int32_t stored;
  } cases[] = {
      {DivideNTool::kModeId, DivEdgOpt::kMode, 1, 1},
      // Folded into range by the item count.
      {DivideNTool::kModeId, DivEdgOpt::kMode, -1, 1},
      {DivideNTool::kModeId, DivEdgOpt::kMode, 2, 0},
      {DivideNTool::kConModeId, DivEdgOpt::kConMode, 0, 0},
      // Not clamped to the panel's range.
      {DivideNTool::kCountId, DivEdgOpt::kCount, 0, 0},
      {DivideNTool::kCountId, DivEdgOpt::kCount, 7, 7},
      {DivideNTool::kShowCountId, DivEdgOpt::kShowCount, 0, 0},
      {DivideNTool::kShowDistId, DivEdgOpt::kShowDist, 1, 1},
      {DivideNTool::kShowButtonsId, DivEdgOpt::kShowButtons, 0, 0},
  };
  for (const auto& c : cases) {
    // Cleared before every write, so the executor's changed mark checked further down can come
    // only from this case's SetParameter.
    r.tool.Executor()->ClearChangedRec();
    ASSERT_FALSE(r.tool.Executor()->IsChanged());
    r.controls.inLong = c.written;
    EXPECT_TRUE(r.tool.SetParameter(r.controls, c.id)) << c.id;
    EXPECT_EQ(Options().IntValue(c.member), c.stored) << c.id << " " << c.written;
    EXPECT_TRUE(Options().MemberTag(c.member)->IsChanged()) << c.id;
    EXPECT_TRUE(r.tool.Executor()->IsChanged()) << c.id;
    EXPECT_TRUE(r.tool.GetParameter(r.controls, c.id));
    EXPECT_EQ(r.controls.setLongs[c.id], c.stored) << c.id;
  }
  // The distance is a real and travels through inReal and setReals, so it can't share the integer
  // table above.
  r.controls.inReal = 2.5;
  EXPECT_TRUE(r.tool.SetParameter(r.controls, DivideNTool::kDistanceId));
  EXPECT_EQ(Options().RealValue(DivEdgOpt::kDistance), 2.5);
  EXPECT_TRUE(r.tool.GetParameter(r.controls, DivideNTool::kDistanceId));
  EXPECT_EQ(r.controls.setReals[DivideNTool::kDistanceId], 2.5);
  // The base's ids; separators, groups and strangers are not handled.
  EXPECT_TRUE(r.tool.GetParameter(r.controls, 3020));
  EXPECT_EQ(r.controls.setLongs[3020], 8);
  // These are the group, its two separators, the first id past the last row (4009) and an id
  // outside the range. Both calls must answer false for them.
  for (std::int32_t id : {4000, 4001, 4006, 4010, 3000}) {
    EXPECT_FALSE(r.tool.GetParameter(r.controls, id)) << id;
    EXPECT_FALSE(r.tool.SetParameter(r.controls, id)) << id;
  }
}

TEST(DivideNTool, WithoutASceneOnlyTheBaseIdsAnswerAndEverythingIsEnabled) {
  SnapStore store;
  DivideNTool tool;
  RecordingControls c;
  c.inLong = 9;
  for (std::int32_t id = 4000; id <= 4009; ++id) {
    EXPECT_FALSE(tool.GetParameter(c, id)) << id;
    EXPECT_FALSE(tool.SetParameter(c, id)) << id;
    EXPECT_TRUE(tool.GetEnabling(id)) << id;
  }
  // The value offered was 9 for every id, so a count still at its default shows that the refused
  // SetParameter calls stored nothing.
  EXPECT_EQ(Options().IntValue(DivEdgOpt::kCount), DivEdgOpt::kDefaultCount);
  for (std::int32_t id : {3010, 3020, 100006}) {
    EXPECT_TRUE(tool.GetParameter(c, id)) << id;
    EXPECT_TRUE(tool.SetParameter(c, id)) << id;
  }
  // "Surface Mode" stores "Polygons" whatever was chosen.
  EXPECT_EQ(GetTagInt(*OptHolder().Get()->MemberTag(Opt::kCreatePolysNurbs)), 0);
  // Unlike the polygon setting, this one takes the offered 9 unchanged.
  EXPECT_EQ(GetTagInt(*OptHolder().Get()->MemberTag(Opt::kNurbsDiv)), 9);
}

// Two independent rules meet in the table. "Connect mode" is enabled when the run edit mode is 2,
// the edge mode, whatever the divide mode. Count and distance depend on the divide mode alone: 0
// enables the count, 1 the distance. The last row, edit mode 2 with divide mode 1, gives connect
// and distance without count.
TEST(DivideNTool, EnablingFollowsTheRunEditModeAndTheDivideMode) {
  const struct {
    std::int32_t editMode;
    std::int32_t mode;
    bool connect, count, distance;
  } cases[] = {
      {0, 0, false, true, false}, {1, 0, false, true, false}, {2, 0, true, true, false},
      {3, 0, false, true, false}, {2, 1, true, false, true},
  };
  for (const auto& c : cases) {
    Rig r;
    // Must be set before Activate, because that is when the tool takes over the edit mode it will
    // run with, which the assertion below confirms.
    r.scene.editMode = c.editMode;
    r.AddObject(CurveModel());
    SetOption(DivEdgOpt::kMode, c.mode);
    r.tool.Activate();
    ASSERT_EQ(r.tool.GetRunEditMode(), c.editMode);
    EXPECT_EQ(r.tool.GetEnabling(DivideNTool::kConModeId), c.connect) << c.editMode;
    EXPECT_EQ(r.tool.GetEnabling(DivideNTool::kCountId), c.count) << c.mode;
    EXPECT_EQ(r.tool.GetEnabling(DivideNTool::kDistanceId), c.distance) << c.mode;
    for (std::int32_t id : {4002, 4007, 4008, 4009, 3010})
      EXPECT_TRUE(r.tool.GetEnabling(id)) << id;
  }
}

// Rows 1 and 2 occupy the same cells, as do rows 3 and 4. That works because their conditions
// exclude each other: one of each pair asks for count mode, the other for distance mode, so the
// two are never visible together. A condition of 0 means the button has none, as with the two mode
// choices.
TEST(DivideNTool, ButtonGroupCellsBindingsAndConditions) {
  Rig r;
  HndTool<double>& hnd = *r.tool.Executor()->GetHndTool();
  ASSERT_EQ(hnd.buttons.groups.GetCount(), 1);
  ButGroup<double>& g = *hnd.buttons.groups[0];
  ASSERT_EQ(g.visibility.Get(), Options().MemberTag(DivEdgOpt::kShowButtons));
  ASSERT_EQ(g.GetCount(), 7);
  const std::uint64_t count = DivEdgOpt_IsCountMode_msg::kClassId;
  const std::uint64_t dist = DivEdgOpt_IsDistMode_msg::kClassId;
  const struct {
    const char* label;
    std::int32_t x, y, w;
    std::int32_t member;
    std::uint64_t condition;
  } rows[] = {
      {"Connect", 2, 2, 2, DivEdgOpt::kConMode, count}, {"", 0, 1, 3, DivEdgOpt::kCount, count},
      {"", 0, 1, 3, DivEdgOpt::kDistance, dist},        {"Clr", 3, 1, 1, DivEdgOpt::kCount, count},
      {"Clr", 3, 1, 1, DivEdgOpt::kDistance, dist},     {"Count", 0, 0, 2, DivEdgOpt::kMode, 0},
      {"Distance", 2, 0, 2, DivEdgOpt::kMode, 0},
  };
  for (std::int32_t i = 0; i < 7; ++i) {
    const auto& row = rows[i];
    But<double>& b = *g[i];
    EXPECT_STREQ(b.label.GetText(), row.label) << i;
    EXPECT_EQ(b.cells.min.x, row.x) << i;
    EXPECT_EQ(b.cells.min.y, row.y) << i;
    // The cell box is open at its maximum, so the width is the plain difference: "Connect" spans
    // from 2 to 4 and is 2 wide.
    EXPECT_EQ(b.cells.max.x - b.cells.min.x, row.w) << i;
    EXPECT_EQ(b.cells.max.y - b.cells.min.y, 1) << i;
    EXPECT_EQ(b.visibleClassId, row.condition) << i;
    if (row.condition != 0) EXPECT_EQ(b.visibleQuery.Get(), &Options()) << i;
    const BTag* bound = Options().MemberTag(row.member);
    // Each button class keeps its bound tag in its own field, so the casts below try them in turn.
    // If none matches, this stays null and the final comparison with the bound tag fails.
    const BTag* got = nullptr;
    if (auto* v = dynamic_cast<BoolBut<double>*>(&b)) got = v->option.Get();
    if (auto* v = dynamic_cast<ValueBut<double, int>*>(&b)) got = v->valueLink.Get();
    if (auto* v = dynamic_cast<ValueBut<double, double>*>(&b)) got = v->valueLink.Get();
    if (auto* v = dynamic_cast<ResetValueBut<double, int>*>(&b)) {
      got = v->option.Get();
      EXPECT_EQ(v->reset, 1);
    }
    if (auto* v = dynamic_cast<ResetValueBut<double, double>*>(&b)) {
      got = v->option.Get();
      EXPECT_EQ(v->reset, 0.0);
    }
    if (auto* v = dynamic_cast<ChoiceBut<double>*>(&b)) {
      got = v->option.Get();
      // The choices sit at positions 5 and 6, so they must carry 0 and 1, the stored values for
      // count and distance mode.
      EXPECT_EQ(v->value, i - 5);
    }
    EXPECT_EQ(got, bound) << i;
  }
  auto* countValue = dynamic_cast<ValueBut<double, int>*>(g[1]);
  ASSERT_NE(countValue, nullptr);
  EXPECT_EQ(countValue->minimum, 1);
  EXPECT_EQ(countValue->maximum, kMaxInt);
  auto* distValue = dynamic_cast<ValueBut<double, double>*>(g[2]);
  ASSERT_NE(distValue, nullptr);
  EXPECT_EQ(distValue->minimum, 0.0);
  EXPECT_EQ(distValue->maximum, std::numeric_limits<double>::max());
  EXPECT_EQ(distValue->stepMode.Get(), r.store.Snap().MemberTag(SnapOpt::kGridMode));
  EXPECT_EQ(distValue->stepPixels.Get(), r.store.Snap().MemberTag(SnapOpt::kGridAutoPix));
  EXPECT_EQ(distValue->fixedStep.Get(), r.store.Snap().MemberTag(SnapOpt::kGridFixDist));
  // Both value buttons are registered with the set.
  ASSERT_EQ(hnd.buttons.buttonLinks.GetCount(), 2);
  EXPECT_EQ(hnd.buttons.buttonLinks[0]->Get(), g[1]);
  EXPECT_EQ(hnd.buttons.buttonLinks[1]->Get(), g[2]);

  // Switching to distance hides the count buttons and shows the distance
  // ones; the choice buttons stay.
  const bool countShown[] = {true, true, false, true, false, true, true};
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(g[i]->IsVisible(), countShown[i]) << i;
  SetOption(DivEdgOpt::kMode, 1);
  // After the switch the expected row is the inverse of the first one for buttons 0 to 4, which
  // leaves 2 and 4 shown, while 5 and 6 stay visible in either mode.
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(g[i]->IsVisible(), i >= 5 || !countShown[i]) << i;
  // "Show Buttons" off hides the whole group.
  EXPECT_TRUE(g.Allows(1));
  SetOption(DivEdgOpt::kShowButtons, 0);
  EXPECT_FALSE(g.Allows(1));
}

TEST(DivideNTool, APressThroughTheHandleToolRebuildsAtTheNextStep) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(CurveModel());
  r.tool.Activate();
  ASSERT_NE(r.Operation<DivEdgNurbs>(), nullptr);
  EXPECT_EQ(r.Operation<DivEdgNurbs>()->PieceCountOf(EdgTopo{1, 0, 0}), 4u);
  // Kept so that the press can be checked to cause exactly one further write to the object,
  // however many the activation made.
  const int writes = w.setNurbsCalls;

  // "Clr" in count mode: its cell is (3, 1) of the group laid out in the
  // scene's 800 x 600 view.
  HndTool<double>& hnd = *r.tool.Executor()->GetHndTool();
  ButGroup<double>& g = *hnd.buttons.groups[0];
  Box2<double> box;
  ASSERT_TRUE(g.Layout(*r.scene.vpt, kButPitch, box));
  // The position is derived from the group's own layout instead of fixed pixels, and the event is
  // aimed at the middle of the cell, clear of its borders.
  const Box2<double> cell = g[3]->PixelCell(box, kButPitch);
  r.scene.At(0, (cell.min.x + cell.max.x) / 2, (cell.min.y + cell.max.y) / 2);
  r.tool.Executor()->ClearChangedRec();
  ASSERT_FALSE(r.tool.Executor()->IsChanged());
  EXPECT_EQ(r.tool.ProcessEvent(), 1);
  // "Clr" sets the count to 1, not 0, and the listener link marked the
  // executor.
  EXPECT_EQ(Options().IntValue(DivEdgOpt::kCount), 1);
  EXPECT_TRUE(r.tool.Executor()->IsChanged());
  // The press has left the executor marked as changed. The write count is compared after this step
  // and must have grown by one, with the second curve's single segment going from 4 pieces to 1.
  r.tool.ClearChangedRec();
  EXPECT_EQ(w.setNurbsCalls, writes + 1);
  ASSERT_NE(r.Operation<DivEdgNurbs>(), nullptr);
  EXPECT_EQ(r.Operation<DivEdgNurbs>()->PieceCountOf(EdgTopo{1, 0, 0}), 1u);

  // The choice buttons write the mode and mark the executor the same way.
  r.tool.Executor()->ClearChangedRec();
  // Button 6 is "Distance", so the mode becomes 1. Here the changed mark alone is checked, without
  // a further step to rebuild.
  static_cast<ChoiceBut<double>*>(g[6])->Press();
  EXPECT_EQ(Options().IntValue(DivEdgOpt::kMode), 1);
  EXPECT_TRUE(r.tool.Executor()->IsChanged());
}

// The edit mode picks which of the object's three selections counts. When that one is empty or
// holds nothing but stale entries, the whole model is divided and no selection is written back. A
// valid selection that yields no edge is different: point 1 alone divides nothing, yet a point
// selection, here an empty one, is still written.
TEST(DivideNTool, EachEditModeDividesItsListFromTheFilteredSnapshotSelection) {
  // Count 2; the edge lists are the operation's, in order; "sel" is the
  // selection written back (its class and entries).
  enum Object { kCurves, kSurfaceNurbs, kPolygon };
  const struct {
    const char* what;
    Object object;
    std::int32_t mode;
    // Several cases also fill selections belonging to other modes, to show that they are ignored.
    // Object mode on the curves has an element, an edge and a point selected and still divides all
    // four segments.
    std::vector<std::int32_t> elements;
    // In the stale case four entries drop out: edge 9 and loop 1 don't exist in the first curve,
    // and elements 5 and -1 don't exist at all. Only 0,0,1 remains.
    std::vector<EdgTopo> edges;
    std::vector<std::int32_t> points;
    // Selected edges keep the order of the selection, so 2 then 1 stays that way. In point mode an
    // edge counts when both its ends are selected: points 0, 1 and 2 give edges 0,0,0 and 0,0,1,
    // and with one division point each that makes 5 points. A coincident edge of a neighbour
    // follows its partner directly, as 1,0,3 does after 0,0,1.
    std::vector<std::string> divided;
    const char* sel;  // "none", "elements", "edges", "points"
    // The points written back: the ends and division points of the divided
    // edges, a point shared by coincident edges once.
    std::int32_t selPoints = 0;
    // The elements written back: the result elements all of whose edges
    // were divided (the result's elements come first).
    std::vector<std::int32_t> selElements = {};
  } cases[] = {
      {"curves, object mode",
       kCurves,
       0,
       {1},
       {{0, 0, 1}},
       {0},
       {"0,0,0", "0,0,1", "0,0,2", "1,0,0"},
       "none"},
      {"curves, elements", kCurves, 1, {1}, {}, {}, {"1,0,0"}, "elements", 0, {0}},
      {"curves, no element",
       kCurves,
       1,
       {},
       {{0, 0, 1}},
       {0},
       {"0,0,0", "0,0,1", "0,0,2", "1,0,0"},
       "none"},
      {"curves, edges", kCurves, 2, {}, {{0, 0, 2}, {0, 0, 1}}, {}, {"0,0,2", "0,0,1"}, "edges"},
      {"curves, no edge",
       kCurves,
       2,
       {1},
       {},
       {0, 1},
       {"0,0,0", "0,0,1", "0,0,2", "1,0,0"},
       "none"},
      {"curves, points", kCurves, 3, {}, {}, {0, 1, 2}, {"0,0,0", "0,0,1"}, "points", 5},
      {"curves, an inner point alone", kCurves, 3, {}, {}, {1}, {}, "points"},
      {"curves, no point", kCurves, 3, {0}, {}, {}, {"0,0,0", "0,0,1", "0,0,2", "1,0,0"}, "none"},
      // Entries naming nothing of the snapshot model are dropped.
      {"curves, stale elements", kCurves, 1, {-1, 7, 1}, {}, {}, {"1,0,0"}, "elements", 0, {0}},
      {"curves, stale edges",
       kCurves,
       2,
       {},
       {{0, 0, 9}, {5, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {},
       {"0,0,1"},
       "edges"},
      {"curves, stale points", kCurves, 3, {}, {}, {-3, 99, 4, 5}, {"1,0,0"}, "points", 3},
      {"curves, only stale points",
       kCurves,
       3,
       {},
       {},
       {-3, 99},
       {"0,0,0", "0,0,1", "0,0,2", "1,0,0"},
       "none"},
      {"surface output, object mode",
       kSurfaceNurbs,
       0,
       {},
       {},
       {},
       {"0,0,0", "0,0,1", "0,0,2", "0,0,3", "1,0,0", "1,0,1", "1,0,2", "1,0,3"},
       "none"},
      // The shared edge of the unselected quad is divided too; the four faces
      // the selected quad became stay selected, the neighbour does not.
      {"surface output, elements",
       kSurfaceNurbs,
       1,
       {0},
       {},
       {},
       {"0,0,0", "0,0,1", "1,0,3", "0,0,2", "0,0,3"},
       "elements",
       0,
       {0, 1, 2, 3}},
      {"surface output, edges", kSurfaceNurbs, 2, {}, {{1, 0, 1}}, {}, {"1,0,1"}, "edges"},
      {"surface output, points", kSurfaceNurbs, 3, {}, {}, {1, 2}, {"0,0,1", "1,0,3"}, "points", 3},
      {"polygon, object mode",
       kPolygon,
       0,
       {},
       {},
       {},
       {"0,0,0", "0,0,1", "0,0,2", "0,0,3", "1,0,0", "1,0,1", "1,0,2", "1,0,3"},
       "none"},
      {"polygon, edges", kPolygon, 2, {}, {{0, 0, 0}}, {}, {"0,0,0"}, "edges"},
      {"polygon, no point",
       kPolygon,
       3,
       {},
       {},
       {},
       {"0,0,0", "0,0,1", "0,0,2", "0,0,3", "1,0,0", "1,0,1", "1,0,2", "1,0,3"},
       "none"},
  };
  for (const auto& c : cases) {
    Rig r;
    SetOption(DivEdgOpt::kCount, 2);
    r.scene.editMode = c.mode;
    Nurbs* model = c.object == kCurves ? CurveModel() : QuadModel();
    CreateTargetWrap& w =
        c.object == kPolygon ? r.AddPolygon(model) : r.AddObject(model, c.object == kSurfaceNurbs);
    NurbsCache& cache = *w.GetNurbsCache();
    // Entries go straight into the arrays, so indices that name nothing can be stored as well.
    // This has to happen before Activate, whose snapshot the division reads.
    for (std::int32_t e : c.elements) cache.elementSelection.array.Add(e);
    for (const EdgTopo& e : c.edges) cache.edgeSelection.array.Add(e);
    for (std::int32_t p : c.points) cache.pointSelection.array.Add(p);

    r.tool.Activate();
    ASSERT_EQ(r.Executor().records.GetCount(), 1) << c.what;
    const DivEdgNurbs* op = r.Operation<DivEdgNurbs>();
    ASSERT_NE(op, nullptr) << c.what;
    // The masks have no bit in common: 3 is bits 0 and 1, 252 is bits 2 to 7. Surface and polygon
    // objects expect the same one.
    EXPECT_EQ(op->kindMask, c.object == kCurves ? 3 : 252) << c.what;
    EXPECT_EQ(EdgeTexts(op->edges), c.divided) << c.what;
    for (const EdgTopo& e : op->edges) EXPECT_EQ(op->PieceCountOf(e), 2u) << c.what;

    const Cell* sel = r.Executor().records[0]->GetSelection();
    // A null selection on the record stands for "none". The order of these tests doesn't matter,
    // since each compares the class id exactly.
    const std::string kind = sel == nullptr                             ? "none"
                             : sel->ClassId() == DArElemICell::kClassId ? "elements"
                             : sel->ClassId() == DArEtpCell::kClassId   ? "edges"
                             : sel->ClassId() == DArPntICell::kClassId  ? "points"
                                                                        : "other";
    EXPECT_EQ(kind, c.sel) << c.what;
    // One write per activation is expected in every case, including the one that divides no edge
    // and those that write no selection back.
    ASSERT_EQ(w.calls.size(), 1u) << c.what;
    EXPECT_EQ(w.calls[0], "SetNurbs") << c.what;
    // For a polygon object the checks end with the operation, the record's selection and the
    // single write.
    if (c.object == kPolygon) continue;
    // The object holds the selection written back, in the result's terms.
    const NurbsCache& out = *w.GetNurbsCache();
    const std::vector<std::int32_t> none;
    if (kind == "elements") {
      // Indices are those of the result, not of the source model: curve 1, divided alone, comes
      // back as element 0.
      EXPECT_EQ(Ints(out.elementSelection.array), c.selElements) << c.what;
    } else if (kind == "edges") {
      EXPECT_EQ(EdgeTexts(out.edgeSelection.array), EdgeTexts(op->resultEdges)) << c.what;
      // With a count of 2 every divided edge yields two result edges, so the two selected curve
      // edges come back as four.
      EXPECT_EQ(out.edgeSelection.array.GetCount(), 2 * op->edges.GetCount()) << c.what;
    } else if (kind == "points") {
      EXPECT_EQ(out.pointSelection.array.GetCount(), c.selPoints) << c.what;
    } else {
      // The entries put in before activation must be gone too, since they were numbered for the
      // undivided model.
      EXPECT_EQ(out.elementSelection.array.GetCount(), 0) << c.what;
      EXPECT_EQ(out.edgeSelection.array.GetCount(), 0) << c.what;
      EXPECT_EQ(out.pointSelection.array.GetCount(), 0) << c.what;
    }
  }
}

TEST(DivideNTool, EveryChangeRebuildsFromTheSnapshotWithOneRecordedChange) {
  Rig r;
  // Unconnected: the curves stay two elements.
  SetOption(DivEdgOpt::kConMode, 0);
  CreateTargetWrap& w = r.AddObject(CurveModel());
  r.tool.Activate();
  ASSERT_EQ(w.Model()->elements.GetCount(), 2);
  EXPECT_EQ(r.scene.fullChanges.size(), 1u);
  // Each change divides the snapshot again: 3 pieces per segment, not 3
  // pieces of each of the 4 the first step made.
  for (std::int32_t count : {3, 5, 3}) {
    // Opened anew for every change, so that each rebuild is recorded in its own undo step.
    r.scene.UndoBegin("change", "");
    ASSERT_TRUE(r.Set(DivideNTool::kCountId, count));
    ASSERT_NE(r.Operation<DivEdgNurbs>(), nullptr);
    // The snapshot has 3 + 1 segments, so the operation lists 4 edges every time. Working on the
    // activated result, with its 4 pieces per segment, would list 16.
    EXPECT_EQ(r.Operation<DivEdgNurbs>()->edges.GetCount(), 4) << count;
    EXPECT_EQ(r.Operation<DivEdgNurbs>()->PieceCountOf(EdgTopo{0, 0, 1}),
              static_cast<std::uint32_t>(count));
  }
  // One write for the activation and one for each of the three changes. The full changes recorded
  // by the scene match that number.
  EXPECT_EQ(w.setNurbsCalls, 4);
  EXPECT_EQ(r.scene.fullChanges.size(), 4u);
  // The last result: each of the four segments in three pieces.
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  std::int32_t pieces = 0;
  for (const Element* e : m->elements) pieces += e->EdgeCount(0);
  EXPECT_EQ(pieces, 12);
}
