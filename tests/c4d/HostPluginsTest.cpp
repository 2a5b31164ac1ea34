// The product's plug-in table as the host lists it after the registrations:
// rows in table order with their ids, names, info words, icons and help
// texts; each tool object is made once and serves every document.
#include <gtest/gtest.h>

#include <string>

#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/ToolData.h"
#include "element/Nurbs.h"
#include "headless/Host.h"
#include "model/NurbsCache.h"
#include "options/Opt.h"

namespace {

// Compares the whole listing as one text, so an added, dropped, moved or altered row fails the
// test. The ids do not ascend, for example 1060016 in row 3 stands before 1059950 in row 5, so
// registrations must not be sorted by id.
TEST(HostPluginsTest, TheTableInItsOrder) {
  c4dtest::TestHost t(&c4dtest::ProductStart);
  ASSERT_TRUE(t.started);
  // Long rows are split over several literals that the compiler joins, and only the last piece of
  // a row ends in a newline. The pieces before it need their trailing space, as in "priority - "
  // followed by "disk -". A new row also changes the total in the first line and the number of
  // every row after it. Note that help - and help "" are different results: object rows show the
  // first and command rows the second.
  const std::string expected =
      "plug-ins: 39\n"
      "1 message 1039000 \"\" info 0x0 icon - help - priority - disk -\n"
      "2 scene-hook 1057872 \"QuarnSceneHook\" info 0x30000001 icon - help - priority 1000 disk 0\n"
      "3 object 1060016 \"#$00 Nurbs\" info 0x484 icon none help - priority - disk 0\n"
      "4 object 1061133 \"Flat Patch\" info 0x10000404 icon none help - priority - disk 0\n"
      "5 object 1059950 \"Profile\" info 0x10000404 icon none help - priority - disk 0\n"
      "6 object 1059951 \"Engraver\" info 0x10000404 icon none help - priority - disk 0\n"
      "7 command 1057912 \"#$01 Spline To Nurbs\" info 0x0 icon none help \"\" priority - "
      "disk -\n"
      "8 command 1061155 \"#$02 Add Flat Patch\" info 0x0 icon none help \"\" priority - disk -\n"
      "9 command 1060320 \"#$02 Add Profile\" info 0x0 icon none help \"\" priority - disk -\n"
      "10 command 1060321 \"#$03 Add Engraver\" info 0x0 icon none help \"\" priority - disk -\n"
      "11 object 1060426 \"Floor\" info 0x1000040c icon none help - priority - disk 0\n"
      "12 object 1060424 \"Walls\" info 0x1000048c icon none help - priority - disk 0\n"
      "13 object 1060425 \"Windows\" info 0x1000040c icon none help - priority - disk 0\n"
      "14 object 1060427 \"Roof\" info 0x1000040c icon none help - priority - disk 0\n"
      "15 object 1060430 \"Stairs\" info 0x1000040c icon none help - priority - disk 0\n"
      "16 command 1060560 \"#$04 Add Floor\" info 0x0 icon none help \"\" priority - disk -\n"
      "17 command 1060558 \"#$05 Add Walls\" info 0x0 icon none help \"\" priority - disk -\n"
      "18 command 1060559 \"#$06 Add Windows\" info 0x0 icon none help \"\" priority - disk -\n"
      "19 command 1060561 \"#$07 Add Roof\" info 0x0 icon none help \"\" priority - disk -\n"
      "20 command 1060564 \"#$08 Add Stairs\" info 0x0 icon none help \"\" priority - disk -\n"
      "21 tool 1056589 \"#$20 Point\" info 0x0 icon none help \"Create Point 2027.00 c4d BETA\" "
      "priority - disk -\n"
      "22 tool 1056290 \"#$21 Line\" info 0x0 icon none help \"Create Line 2027.00 c4d BETA\" "
      "priority - disk -\n"
      "23 tool 1056590 \"#$22 Rectangle\" info 0x0 icon none help \"Create Rectangle 2027.00 c4d "
      "BETA\" "
      "priority - disk -\n"
      "24 tool 1056591 \"#$23 Circle\" info 0x0 icon none help \"Create Circle 2027.00 c4d BETA\" "
      "priority - disk -\n"
      "25 tool 1056592 \"#$24 Arc\" info 0x0 icon none help \"Create Arc 2027.00 c4d BETA\" "
      "priority - disk -\n"
      "26 tool 1060349 \"#$30 Point Select NURBS\" info 0x0 icon none "
      "help \"Point Select NURBS 2027.00 c4d BETA\" priority - disk -\n"
      "27 tool 1060350 \"#$31 Rectangle Select NURBS\" info 0x0 icon none "
      "help \"Rectangle Select NURBS 2027.00 c4d BETA\" priority - disk -\n"
      "28 tool 1060351 \"#$32 Lasso Select NURBS\" info 0x0 icon none "
      "help \"Lasso Select NURBS 2027.00 c4d BETA\" priority - disk -\n"
      "29 tool 1058789 \"#$41 Connect\" info 0x0 icon none "
      "help \"Connect Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "30 tool 1058790 \"#$42 Separate\" info 0x0 icon none "
      "help \"Separate Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "31 tool 1058783 \"#$43 Divide\" info 0x0 icon none "
      "help \"Divide Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "32 tool 1058785 \"#$44 Minimize\" info 0x0 icon none "
      "help \"Minimize Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "33 tool 1058786 \"#$45 Refine\" info 0x0 icon none "
      "help \"Refine Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "34 tool 1058784 \"#$46 Offset\" info 0x0 icon none "
      "help \"Offset Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "35 tool 1058787 \"#$47 Round\" info 0x0 icon none "
      "help \"Round Nurbs 2027.00 c4d BETA\" priority - disk -\n"
      "36 tool 1057629 \"#$50 Drag Alt-W\" info 0x0 icon none "
      "help \"Drag Tool 2027.00 c4d BETA\" priority - disk -\n"
      "37 tool 1057630 \"#$51 Move Alt-E\" info 0x0 icon none "
      "help \"Move Tool 2027.00 c4d BETA\" priority - disk -\n"
      "38 tool 1057631 \"#$52 Rotate Alt-R\" info 0x0 icon none "
      "help \"Rotate Tool 2027.00 c4d BETA\" priority - disk -\n"
      "39 tool 1057632 \"#$53 Scale Alt-T\" info 0x0 icon none "
      "help \"Scale Tool 2027.00 c4d BETA\" priority - disk -\n";
  EXPECT_EQ(t.host.ListText(), expected);
  // The options holder is reached through a free function and not through the host, so it is
  // emptied here to keep its contents from the next test. The check above is an EXPECT, so this
  // line runs even if the listing differs.
  OptHolder().Clear();
}

}  // namespace

namespace {

// The element count of a plain NURBS object's model; -1 without one.
std::int32_t ElementCount(cinema::HostObject* object) {
  // Null passes through each step: no object, node data of another class and a missing model all
  // end in -1. That keeps them apart from an empty model, which counts 0, and lets callers pass
  // GetActiveObject() unchecked.
  auto* data =
      object != nullptr ? dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData()) : nullptr;
  const Nurbs* model = data != nullptr ? data->core.cache.model.Get() : nullptr;
  return model != nullptr ? model->elements.GetCount() : -1;
}

// The tool refresh message after another object became active releases the
// rectangle tool; its next press draws into that object.
TEST(HostPluginsTest, ToolRefreshAfterAnotherSelectionRetargets) {
  // Draws one rectangle, makes another object active, sends the refresh message and draws again.
  // The two element counts then tell which object the second rectangle went to.
  c4dtest::TestHost t(&c4dtest::ProductStart);
  ASSERT_TRUE(t.started);
  cinema::View* top = t.host.FindView(t.doc, "Top");
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(t.host.SetViewScale(top, 50, 0));
  ASSERT_TRUE(t.host.SetActiveView(t.doc, top));
  // The id is that of the Rectangle tool in the table above. The same number is used further down
  // to fetch the tool object itself.
  ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(1056590)));
  headless::MouseGesture g;
  g.x = 400;
  g.y = 300;
  g.channel = cinema::kChannelLeft;
  g.steps = {{100, -50}};
  ASSERT_TRUE(t.host.Press(top, g).answer);
  // The test has inserted no object so far, so the active one must have come from the press. The
  // assertion also covers null, which would count as -1.
  cinema::HostObject* first = t.doc->GetActiveObject();
  ASSERT_EQ(ElementCount(first), 1);

  cinema::HostObject* second = cinema::AllocObject(cinema::kPlainNurbsType);
  ASSERT_TRUE(t.doc->InsertObject(second, nullptr, nullptr, false));
  // Selecting only the second object takes the first out of the selection, so the tool is left
  // holding an object that is no longer active.
  t.doc->SetActiveObject(second, cinema::kSelectOnly);
  cinema::ToolData* tool = t.host.FindTool(1056590);
  ASSERT_NE(tool, nullptr);
  cinema::ParamSet settings;
  // The message is answered with false even though it takes effect, so the result says nothing
  // about the release. The focus checked next does.
  EXPECT_FALSE(tool->Message(t.doc, settings, cinema::kMsgToolRefresh, nullptr));
  // With no active choice left in the scene's focus, the next press has to look for its target
  // again and finds the second object.
  EXPECT_EQ(cinema::GetScene(t.doc)->focus.GetActiveChoice(), nullptr);

  // Only the start point moves, 200 to the right of the first press; height, button and drag step
  // stay as they were.
  g.x = 600;
  ASSERT_TRUE(t.host.Press(top, g).answer);
  // A count of 2 here would mean that the tool had gone on drawing into its former object.
  EXPECT_EQ(ElementCount(first), 1);
  EXPECT_EQ(ElementCount(second), 1);
  // Needed here as well, since this test starts the full product too. A failed ASSERT above
  // returns early and skips it.
  OptHolder().Clear();
}

}  // namespace
