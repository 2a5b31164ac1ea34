// The selection sub-tool: click, Shift and Ctrl rules with their labels,
// rectangles over a saved selection, the front pick of a perspective click,
// the selection commands, the selection's extent and the buttons.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/SceneMessages.h"
#include "cell/ToolMessages.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "scene/AllWrapsRef.h"
#include "scene/ButKinds.h"
#include "support/SnapScene.h"
#include "support/TestEditTool.h"
#include "tools/ElemZone.h"
#include "tools/PntZone.h"

namespace {

using Ints = std::vector<std::int32_t>;
using PntEdit = TestEditTool<PntZone>;

// Four model points on the front view's X axis, one unit apart, picked by
// a points kind on one wrap.
struct ClickRig {
  ClickRig() {
    rig.Add(curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}).release());
    all = std::make_unique<AllWrapsRef>(rig.scene);
    tool.Bind(*all);
  }
  // The cursor over (x, y) in the front view; Shift 1, Ctrl 2 as the host
  // gives them.
  void At(std::int32_t type, double x, double y, std::int32_t mode = 0, std::int32_t bits = 0) {
    rig.event->At(type, *rig.vpt, {x, y, 100}, {0, 0, -1}, mode, bits);
  }
  std::int32_t Press(double x, std::int32_t bits = 0, std::int32_t mode = 0) {
    At(0, x, 0, mode, bits);
    return tool.OnPress(*rig.event, rig.scene);
  }
  std::int32_t Drag(double x, double y, std::int32_t bits = 0, std::int32_t mode = 0) {
    At(2, x, y, mode, bits);
    return tool.OnDrag(*rig.event, rig.scene);
  }
  void Release() {
    At(1, 0, 0);
    tool.OnRelease(*rig.event, rig.scene);
  }
  void Click(double x, std::int32_t bits = 0) {
    Press(x, bits);
    Release();
  }
  // The labels the tool draws into a view of the given type.
  std::vector<std::string> Labels(std::int32_t viewType = 5) {
    TestViewport v;
    v.SetAxisView(viewType);
    tool.Draw(v, 0);
    std::vector<std::string> out;
    // "Text2D <text> x y | ...": the text without the two coordinates.
    for (const std::string& c : v.calls) {
      if (c.rfind("Text2D ", 0) != 0) continue;
      std::string t = c.substr(7, c.find(" |") - 7);
      t = t.substr(0, t.rfind(' '));
      out.push_back(t.substr(0, t.rfind(' ')));
    }
    return out;
  }

  SnapRig rig;
  std::unique_ptr<AllWrapsRef> all;
  PntEdit tool{0x40000};
};

std::string Text(const std::vector<std::string>& labels) {
  return labels.empty() ? std::string("<none>") : labels[0];
}

TEST(EditToolTest, ClicksReplaceAddAndRemoveWithTheirLabels) {
  ClickRig r;
  struct Step {
    double x;
    std::int32_t bits;
    Ints after;
    const char* label;
  };
  const Step steps[] = {
      {2, 0, {2}, " + 1"},          // plain click replaces
      {3, 1, {2, 3}, " + 1"},       // Shift adds
      {0, 1, {2, 3, 0}, " + 1"},    // Shift adds
      {3, 2, {2, 0}, " - 1"},       // Ctrl removes a selected point
      {1, 2, {2, 0}, " -"},         // Ctrl on an unselected one: nothing
      {0, 0, {0}, " + 1"},          // a plain click on a selected point keeps only it
      {5, 0, {}, " +"},             // a plain click on nothing clears
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    EXPECT_EQ(r.Press(s.x, s.bits), 6);
    EXPECT_EQ(r.tool.Items(), s.after);
    EXPECT_EQ(Text(r.Labels()), s.label);
    r.Release();
    EXPECT_TRUE(r.Labels().empty());
  }
}

TEST(EditToolTest, ShiftAndCtrlTogetherReplaceThroughTheHostAndAddOnABuiltEvent) {
  ClickRig r;
  r.Click(0);
  r.Press(1, 3);  // the host's bits for both keys carry no qualifier
  EXPECT_EQ(r.tool.Items(), (Ints{1}));
  r.Release();
  r.At(0, 2, 0);
  r.rig.event->qualifiers = 3;
  r.tool.OnPress(*r.rig.event, r.rig.scene);
  EXPECT_EQ(r.tool.Items(), (Ints{1, 2}));
}

TEST(EditToolTest, HoverAsksInViewsOfTheSameTypeOnly) {
  ClickRig r;
  r.At(3, 1, 0);
  EXPECT_EQ(r.tool.OnMove(*r.rig.event, r.rig.scene), 0);
  EXPECT_EQ(Text(r.Labels(5)), " ?");
  EXPECT_TRUE(r.Labels(1).empty());
  r.Release();
  EXPECT_TRUE(r.Labels(5).empty());
}

TEST(EditToolTest, DraggedClicksPaintAndCountTheGesture) {
  ClickRig r;
  r.Press(0);
  EXPECT_EQ(r.Drag(1, 0), 8);
  EXPECT_EQ(r.Drag(2, 0), 8);
  EXPECT_EQ(r.tool.Items(), (Ints{0, 1, 2}));
  EXPECT_EQ(Text(r.Labels()), " + 3");
}

// Shift rectangle from (-0.5, -0.5) over a saved selection of points 0 and
// 1: each step shows the saved ones plus those inside.
TEST(EditToolTest, ShiftRectangleCombinesTheSavedSelectionAtEveryStep) {
  ClickRig r;
  r.Click(0);
  r.Click(1, 1);
  r.At(0, 1.5, -0.5, 1, 1);
  EXPECT_EQ(r.tool.OnPress(*r.rig.event, r.rig.scene), 6);
  struct Step {
    double x, y;
    Ints after;
  } steps[] = {{2.5, 0.5, {0, 1, 2}}, {3.5, 0.5, {0, 1, 2, 3}}, {3.5, 0.5, {0, 1, 2, 3}},
               {1.6, -0.4, {0, 1}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    EXPECT_EQ(r.Drag(s.x, s.y, 1, 1), 8);
    EXPECT_EQ(r.tool.Items(), s.after);
  }
  r.Release();
  // A replacing rectangle shows exactly what lies inside.
  r.At(0, -0.5, -0.5, 1, 0);
  r.tool.OnPress(*r.rig.event, r.rig.scene);
  r.Drag(1.5, 0.5, 0, 1);
  EXPECT_EQ(r.tool.Items(), (Ints{0, 1}));
  r.Drag(0.5, 0.5, 0, 1);
  EXPECT_EQ(r.tool.Items(), (Ints{0}));
}

// A Shift lasso round points 2 and 3 over a saved selection of point 0:
// the saved point stays at every step; the triangle of the second step
// holds point 3 only, the quad of the third both.
TEST(EditToolTest, ShiftLassoCombinesTheSavedSelection) {
  ClickRig r;
  r.Click(0);
  r.At(0, 1.5, -0.5, 2, 1);
  EXPECT_EQ(r.tool.OnPress(*r.rig.event, r.rig.scene), 6);
  struct Step {
    double x, y;
    Ints after;
  } steps[] = {{3.5, -0.5, {0}}, {3.5, 0.5, {0, 3}}, {1.5, 0.5, {0, 2, 3}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.y);
    EXPECT_EQ(r.Drag(s.x, s.y, 1, 2), 8);
    EXPECT_EQ(r.tool.Items(), s.after);
  }
  EXPECT_EQ(Text(r.Labels()), " + 2");
}

// Picks of a perspective click: normal, depth; the ray runs along +Z.
TEST(EditToolTest, FrontPickKeepsTheNearestFacingPickAndItsDepthTies) {
  struct Row {
    const char* what;
    std::vector<std::pair<Vec3<double>, double>> picks;
    Ints kept;  // original positions, in the kept order
  };
  const Row rows[] = {
      {"nearer facing wins", {{{0, 0, -1}, 5}, {{0, 0, -1}, 3}}, {1}},
      {"facing away skipped", {{{0, 0, -1}, 5}, {{0, 0, 1}, 3}}, {0}},
      {"no normal is eligible", {{{0, 0, -1}, 5}, {{0, 0, 0}, 3}}, {1}},
      {"ties within 1e-10 follow", {{{0, 0, 1}, 1}, {{0, 0, -1}, 3}, {{0, 0, -1}, 3 + 5e-11},
                                    {{0, 0, -1}, 3 + 1e-9}}, {1, 2}},
      {"none eligible: none", {{{0, 0, 1}, 1}, {{1, 0, 0}, 2}}, {}},
  };
  ClickRig r;
  r.rig.vpt->SetPerspective();
  r.rig.event->At(0, *r.rig.vpt, {0, 0, -10}, {0, 0, 1});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Container<EventPick> picks;
    for (std::size_t i = 0; i < row.picks.size(); ++i)
      picks.Append(new EventPick(static_cast<std::int32_t>(i), {0, 0, 0}, row.picks[i].first, 0,
                                 row.picks[i].second));
    EditTool::KeepFrontPick(picks, *r.rig.event, EditTool::kFrontDepthTol);
    Ints kept;
    for (const EventPick* p : picks) kept.push_back(p->flags);
    EXPECT_EQ(kept, row.kept);
  }
}

// Four squares round the Z axis, the perspective eye at z = -10 looking
// along +Z: face 0 at z = 0 turned away, faces 1 and 2 at z = 1 facing the
// eye (the same depth), face 3 at z = 3 facing it but farther.
TEST(EditToolTest, PerspectiveClickTakesTheNearestFacingFacesAndAnAxisViewAll) {
  auto square = [](Nurbs* model, double z, bool facing) {
    const std::int32_t i = model->points.points.GetCount();
    for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      model->points.points.Add(Pnt<double>::New(x, y, z));
    model->elements.Append((facing ? quadfix::MakeQuad(*model, i, i + 3, i + 2, i + 1)
                                   : quadfix::MakeQuad(*model, i, i + 1, i + 2, i + 3))
                               .release());
  };
  auto squares = [&] {
    auto* m = new Nurbs;
    square(m, 0, false);
    square(m, 1, true);
    square(m, 1, true);
    square(m, 3, true);
    for (Element* e : m->elements) e->UpdateBox();
    return m;
  };
  const struct {
    bool perspective;
    Ints taken;
  } rows[] = {{true, {1, 2}}, {false, {0, 1, 2, 3}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.perspective);
    SnapRig rig;
    rig.Add(squares());
    AllWrapsRef all(rig.scene);
    TestEditTool<ElemZone> tool(0x48);
    tool.Bind(all);
    if (row.perspective) {
      rig.vpt->SetPerspective();
      rig.event->At(0, *rig.vpt, {0, 0, -10}, {0, 0, 1});
    } else {
      rig.event->At(0, *rig.vpt, {0, 0, 100}, {0, 0, -1});
    }
    tool.OnPress(*rig.event, rig.scene);
    EXPECT_EQ(tool.Items(), row.taken);
  }
}

TEST(EditToolTest, IsSelAnswersTheToolOnlyWhileAZoneHoldsItems) {
  ClickRig r;
  EXPECT_EQ(r.tool.ProcessObj(&EditTool_IsSel::Instance()).Get(), nullptr);
  r.Click(1);
  EXPECT_EQ(r.tool.ProcessObj(&EditTool_IsSel::Instance()).Get(), &r.tool);
  // An emptied zone still exists but holds nothing.
  static_cast<PntZone*>((*r.tool.zones[0])[0])->items.array.Clear();
  EXPECT_EQ(r.tool.zones[0]->GetCount(), 1);
  EXPECT_EQ(r.tool.ProcessObj(&EditTool_IsSel::Instance()).Get(), nullptr);
}

TEST(EditToolTest, SelectAllAddsOnlyOnPlainNurbsWraps) {
  SnapRig rig;
  rig.Add(curvefix::Model({{0, 0, 0}, {1, 0, 0}}).release());
  rig.Add(curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).release()).kind = Wrap<double>::kPlainNurbs;
  AllWrapsRef all(rig.scene);
  PntEdit tool(0x40000);
  tool.Bind(all);
  tool.ProcessObj(&EditTool_Sel_All::Instance());
  EXPECT_TRUE(tool.Items(0).empty());
  EXPECT_EQ(tool.Items(1), (Ints{0, 1, 2}));
  EXPECT_EQ(tool.GetChangeCount(), 3u);
  // Again: nothing new, the selection stays.
  tool.ProcessObj(&EditTool_Sel_All::Instance());
  EXPECT_EQ(tool.Items(1), (Ints{0, 1, 2}));
}

// Under a wraps link no zone supplies positions: no extent then.
TEST(EditToolTest, PickAtAnswersFalseWithoutAnyPositionInTheBox) {
  ClickRig r;
  TestViewport top;
  top.SetAxisView(1);
  Box2<double> out;
  EXPECT_FALSE(r.tool.PickAt(out, top));
  r.Click(1);
  EXPECT_FALSE(r.tool.GetBox().IsValid());
  EXPECT_FALSE(r.tool.PickAt(out, top));
}

TEST(EditToolTest, PickAtGivesTheBoundModelsExtentInAnAxisViewOnly) {
  auto model = curvefix::Model({{1, 2, 3}, {-1, 5, 0}});
  PntEdit tool(0x40000);
  tool.boundModel = NurbsLink(*model->GetMaster());
  TestViewport top;
  top.SetAxisView(1);  // top: u = x, v = z
  Box2<double> out;
  ASSERT_TRUE(tool.PickAt(out, top));
  EXPECT_EQ(out.min.x, -1);
  EXPECT_EQ(out.max.x, 1);
  EXPECT_EQ(out.min.y, 0);
  EXPECT_EQ(out.max.y, 3);
  top.SetPerspective();
  EXPECT_FALSE(tool.PickAt(out, top));
  // A bound model without points leaves no box.
  auto empty = std::make_unique<Nurbs>();
  PntEdit bare(0x40000);
  bare.boundModel = NurbsLink(*empty->GetMaster());
  top.SetAxisView(1);
  EXPECT_FALSE(bare.PickAt(out, top));
}

TEST(EditToolTest, SelectionButtonsAndModeButtons) {
  PntEdit tool(0x40000);
  tool.BuildButtons();
  FocusTestScene scene;
  AddModeButtons(tool, scene);
  ButGroup<double>* g = tool.buttons.groupLinks[BarButtons::kMenuGroup].Get();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->GetCount(), 7);
  const char* names[] = {"Select All", "Invert", "Connected", "Expand", "Contract"};
  const std::uint64_t ids[] = {EditTool_Sel_All::kClassId, EditTool_Sel_Inv::kClassId,
                               EditTool_Sel_Connect::kClassId, EditTool_Sel_Grow::kClassId,
                               EditTool_Sel_Shrink::kClassId};
  for (std::int32_t i = 0; i < 5; ++i) {
    const But<double>& b = *(*g)[i];
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(b.Label(), names[i]);
    EXPECT_EQ(b.cells.min.x, 0);
    EXPECT_EQ(b.cells.min.y, i);
    EXPECT_EQ(b.cells.max.x - b.cells.min.x, 2);
    EXPECT_EQ(b.cells.max.y - b.cells.min.y, 1);
    EXPECT_EQ(b.messageTarget.Get(), &tool);
    EXPECT_EQ(b.message.Get()->ClassId(), ids[i]);
    EXPECT_EQ(b.parent.Get(), i == 0 ? nullptr : (*g)[0]);
  }
  EXPECT_EQ((*g)[0]->openRule, 0);
  const struct {
    const char* label;
    std::uint64_t sends, shows;
  } modes[] = {{"Curves", Scene_SetSelNObjSur::kClassId, Scene_IsSelNObjCur::kClassId},
               {"Surfaces", Scene_SetSelNObjCur::kClassId, Scene_IsSelNObjSur::kClassId}};
  for (std::int32_t i = 0; i < 2; ++i) {
    const But<double>& b = *(*g)[5 + i];
    EXPECT_STREQ(b.Label(), modes[i].label);
    EXPECT_EQ(b.cells.min.x, 2);
    EXPECT_EQ(b.cells.min.y, 0);
    EXPECT_EQ(b.message.Get()->ClassId(), modes[i].sends);
    EXPECT_EQ(b.messageTarget.Get(), &scene);
    EXPECT_EQ(b.visibleQuery.Get(), &scene);
    EXPECT_EQ(b.visibleClassId, modes[i].shows);
  }
}

TEST(EditToolTest, RegistryNamesTheToolUnderBTool) {
  EXPECT_STREQ(ClassRegistry::GetName(EditTool::kClassId), "EditTool");
  EXPECT_TRUE(ClassRegistry::IsKindOf(EditTool::kClassId, BTool::kClassId));
  EXPECT_TRUE(ClassRegistry::IsKindOf(EditTool::kClassId, Tool<double>::kClassId));
  Cell* made = ClassRegistry::Create(EditTool::kClassId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), HCell::kClassId);
  delete made;
  PntEdit tool(0);
  ASSERT_EQ(tool.GetMemberCount(), 6);
  EXPECT_STREQ(tool.GetMember(5)->GetName().GetText(), "ShowHndVal");
}

}  // namespace
