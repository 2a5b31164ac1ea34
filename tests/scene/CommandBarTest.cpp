// The command bar the focus builds per tool kind, its own three button
// kinds, and the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "cell/FocusMessages.h"
#include "cell/ProjPnt.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "options/CreateNToolOpt.h"
#include "scene/BarButKinds.h"
#include "support/FocusScene.h"

namespace {

using Strings = std::vector<std::string>;

// Returns the tag the options themselves hold at `pos`, not a copy, so an edit through it changes
// what the focus and its buttons read. Every test here builds a `SnapStore` before its first call.
Tag* SnapTag(std::int32_t pos) {
  return OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap)->MemberTag(pos);
}
Tag* CreateTag(std::int32_t pos) {
  return OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt)->MemberTag(pos);
}
// `ASSERT_TRUE` returns only from the function it stands in. If an edit is refused, the failure is
// reported but the calling test goes on with the old value.
void SetSnap(std::int32_t pos, std::int32_t v) {
  ASSERT_TRUE(EditTagInt(*SnapTag(pos), v));
}
std::int32_t CreateInt(std::int32_t pos) {
  return GetTagInt(*CreateTag(pos));
}

// Every group as one line per button: label, cell, width when wider than
// one, and the parent's label.
std::vector<Strings> Layout(const BarButtons& bar) {
  std::vector<Strings> out;
  for (const ButGroup<double>* g : bar.groups) {
    Strings lines;
    for (const But<double>* b : *g) {
      // A button without label text gives an empty string before the "@", because building a
      // `std::string` from null is undefined. The value button at cell 1,1, two cells wide and
      // under "Fixed", therefore reads "@1,1x2<Fixed".
      std::string s = std::string(b->label.GetText() != nullptr ? b->label.GetText() : "") + "@" +
                      std::to_string(b->cells.min.x) + "," + std::to_string(b->cells.min.y);
      if (b->cells.max.x - b->cells.min.x != 1)
        s += "x" + std::to_string(b->cells.max.x - b->cells.min.x);
      // The parent's text is used without a null check, so a button that has children must have a
      // label.
      if (const But<double>* p = b->parent.Get()) s += "<" + std::string(p->label.GetText());
      lines.push_back(s);
    }
    out.push_back(lines);
  }
  return out;
}

const Strings kPlaneGroup = {"Off@0,0", "Auto@1,0", "Fix@2,0"};
// The order counts as well as the content: the vectors are compared element by element, and a
// later test fetches value buttons by their index here, 2 for the one under "Fixed" and 13 for the
// one under "User".
const Strings kSnapMenu = {
    "Grid@0,0",    "Fixed@0,1<Grid",  "@1,1x2<Fixed",   "Auto@0,2<Grid", "Rul@1,0",
    "Div@1,1<Rul", "@2,1x2<Div",      "Dist@1,2<Rul",   "Ang@2,0",       "Surf@3,0",
    "90@2,3<Ang",  "45@2,2<Ang",      "User@2,1<Ang",   "@3,1x2<User",   "Edg@4,0",
    "Pnt@5,0",     "Perp@6,0",        "Tan@7,0",        "Int@8,0",       "Piv@9,0",
    "Proj@10,0",   "Ortho@10,3<Proj", "Perp@10,2<Proj", "Tan@10,1<Proj", "Clr@10,4<Proj"};
// Two menus labelled "Bool" share cell 0,0 and differ in the query that makes them visible.
// `FindBut` gets the second one with an extra argument of 1.
const Strings kBoolMenus = {"Reco@0,3",      "Bool@0,0",      "Add@-4,0<Bool",
                            "Sub@-3,0<Bool", "Int@-2,0<Bool", "Cut@-1,0<Bool",
                            "Bool@0,0",      "Add@-2,0<Bool", "Sub@-1,0<Bool"};
const Strings kModeMenus = {"Prim@0,2",           "Curve@-4,2x2<Prim", "Surface@-2,2x2<Prim",
                            "Param@0,1",          "Wall@-4,1<Param",   "Floor@-3,1<Param",
                            "Roof@-2,1<Param",    "Stairs@-1,1<Param", "Patch@-4,0<Param",
                            "Profile@-3,0<Param", "Win@0,1",           "Lines@-2,1<Win",
                            "Frame@-1,1<Win"};

// Takes `a` by value, so the shared constants stay as they are when the menus are joined for one
// case.
Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CommandBar, EachToolKindGetsItsGroupsAndButtons) {
  struct Case {
    std::uint64_t id;
    std::vector<Strings> groups;
  };
  const Strings edit = {"Connect@0,5x2",  "Separate@0,4x2", "Divide@0,3x2",
                        "Minimize@0,2x2", "Offset@0,1x2",   "Round@0,0x2"};
  // The rectangle and arc tools get the mode menus appended to the same third group as the bool
  // menus, not as a fourth group. The last two tools expect no groups at all, yet must still
  // become the active class.
  const Case cases[] = {
      {standins::kRectNTool, {kPlaneGroup, kSnapMenu, Join(kBoolMenus, kModeMenus)}},
      {standins::kArcNTool, {kPlaneGroup, kSnapMenu, Join(kBoolMenus, kModeMenus)}},
      {standins::kCreateNTool, {kPlaneGroup, kSnapMenu, kBoolMenus}},
      {standins::kPointNTool, {kPlaneGroup, kSnapMenu, {"Add@0,1", "Cut@0,0"}}},
      {standins::kDragNTool, {kPlaneGroup, kSnapMenu}},
      {standins::kSelNTool, {{"Copy@0,0", "Cut@1,0", "Paste@2,0", "Del@3,0"}, edit}},
      {standins::kEditNTool, {}},
      {standins::kNTool, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ClassRegistry::GetName(c.id));
    // A new store and scene for each case keep options and groups of one tool from showing up in
    // the next.
    SnapStore store;
    CountingFocusScene s;
    s.focus.BuildCommandBar(c.id);
    EXPECT_EQ(s.focus.activeClassId, c.id);
    EXPECT_EQ(Layout(s.focus.bar), c.groups);
  }
}

TEST(CommandBar, GroupsSitWhereTheyShouldAndAskTheirTargets) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kRectNTool);
  BarButtons& bar = s.focus.bar;
  // Stops the test here if the count is wrong, since the code below indexes groups 0 to 2
  // directly.
  ASSERT_EQ(bar.groups.GetCount(), 3);
  const ButGroup<double>* plane = bar.groupLinks[BarButtons::kPlaneGroup].Get();
  // The named link must lead to the very object in the list, so pointers are compared and not
  // contents.
  ASSERT_EQ(plane, bar.groups[0]);
  EXPECT_EQ(plane->anchor, 0);
  EXPECT_EQ(plane->alignment, 0);
  EXPECT_EQ(plane->yOffset, 20);
  EXPECT_EQ(plane->visibility.Get(), SnapTag(SnapOpt::kUcsButtons));
  EXPECT_EQ(bar.groupLinks[BarButtons::kMenuGroup].Get(), bar.groups[1]);
  EXPECT_EQ(bar.groups[1]->visibility.Get(), SnapTag(SnapOpt::kSnapButtons));
  EXPECT_EQ(bar.groupLinks[BarButtons::kBarGroup].Get(), bar.groups[2]);
  // This group takes its visibility from a tag of the outer options, while the two before it take
  // theirs from the snap options.
  EXPECT_EQ(bar.groups[2]->visibility.Get(), OptHolder().Get()->MemberTag(Opt::kCreateButtons));

  // The plane buttons ask the scene to refresh the working planes.
  But<double>* fix = FindBut(bar, "Fix");
  EXPECT_EQ(fix->messageTarget.Get(), &s);
  // The message is a shared instance, so its address identifies it.
  EXPECT_EQ(fix->message.Get(), &Scene_ReAllocUcs::Instance());
  // Highlights and visibilities ask the focus or the scene.
  But<double>* grid = FindBut(bar, "Grid");
  EXPECT_EQ(grid->highlightQuery.Get(), &s.focus);
  EXPECT_EQ(grid->highlightClassId, Focus_IsGridSnap::kClassId);
  EXPECT_EQ(grid->openRule, 1);
  EXPECT_EQ(FindBut(bar, "Proj")->hint.GetText(), std::string("Alt-A"));
  But<double>* curBool = FindBut(bar, "Bool");
  EXPECT_EQ(curBool->visibleQuery.Get(), &s);
  EXPECT_EQ(curBool->visibleClassId, Scene_IsCreatingCurParamObj::kClassId);
  EXPECT_EQ(curBool->openRule, 0);
  // The second "Bool" asks a different question from the first, which is how two menus can sit in
  // one cell.
  EXPECT_EQ(FindBut(bar, "Bool", 1)->visibleClassId, Scene_IsCreatingSurObj::kClassId);
  // The value buttons' limits.
  auto* fixDist = dynamic_cast<ValueBut<double, double>*>((*bar.groups[1])[2]);
  // The cast yields null if index 2 of the snap menu is no longer a value button over doubles, so
  // a reordered menu fails here and not in the reads below.
  ASSERT_NE(fixDist, nullptr);
  EXPECT_EQ(fixDist->valueLink.Get(), SnapTag(SnapOpt::kGridFixDist));
  EXPECT_EQ(fixDist->stepPixels.Get(), SnapTag(SnapOpt::kGridAutoPix));
  EXPECT_EQ(fixDist->stepMode.Get(), nullptr);
  // This is the largest finite double, so the fixed distance has no upper limit in practice.
  EXPECT_EQ(fixDist->maximum, 1.7976931348623157e308);
  EXPECT_EQ(fixDist->visibleClassId, Focus_IsGridFixMode::kClassId);
  // Index 13 is the button under "User". It edits an int, hence the other template argument, and
  // its range runs from 1 to 180.
  auto* angle = dynamic_cast<ValueBut<double, int>*>((*bar.groups[1])[13]);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->valueLink.Get(), SnapTag(SnapOpt::kAngleIntVal));
  EXPECT_EQ(angle->minimum, 1);
  EXPECT_EQ(angle->maximum, 180);
  // The focus listens to the modes it shows, once however often it builds.
  s.focus.BuildCommandBar(standins::kRectNTool);
  for (std::int32_t pos :
       {CreateNToolOpt::kCurBoolMode, CreateNToolOpt::kSurBoolMode, CreateNToolOpt::kCreateMode}) {
    const Synapser* l = CreateTag(pos)->GetListeners();
    ASSERT_NE(l, nullptr) << pos;
    int seen = 0;
    // The comparison adds 0 or 1, so `seen` counts how often the focus is registered. After two
    // builds it must be 1; a second registration would make it 2.
    for (std::int32_t i = 0; i < l->GetCount(); ++i) seen += l->GetListener(i) == &s.focus;
    EXPECT_EQ(seen, 1) << pos;
  }
}

TEST(CommandBar, ClassZeroLeavesTheFocusInert) {
  SnapStore store;
  CountingFocusScene s;
  CoreTool tool(standins::kRectNTool);
  // A result other than 0 makes the tool's answer recognisable: the sends below must return 0, not
  // 6.
  tool.eventResult = 6;
  s.focus.BuildCommandBar(standins::kRectNTool);
  s.focus.SetChoice(&tool);
  // The tool is chosen before the bar is rebuilt for class 0, so the test covers a focus that
  // already had both groups and a choice.
  s.focus.BuildCommandBar(0);
  EXPECT_EQ(s.focus.bar.groups.GetCount(), 0);
  EXPECT_EQ(s.Send(3), 0);
  EXPECT_EQ(s.Send(0), 0);
  s.focus.Draw(*s.vpt);
  EXPECT_TRUE(s.vpt->calls.empty());
  // The log must end as exactly "A", which shows that neither the two sends nor the draw left an
  // entry of their own.
  EXPECT_EQ(tool.log, "A");
}

TEST(CommandBar, PointToolsAddAndCutSwitchOffOnASecondPress) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kPointNTool);
  But<double>* add = FindBut(s.focus.bar, "Add");
  But<double>* cut = FindBut(s.focus.bar, "Cut");
  add->Press();
  EXPECT_EQ(CreateInt(CreateNToolOpt::kPntBoolMode), 1);
  EXPECT_TRUE(add->IsOn());
  cut->Press();
  EXPECT_EQ(CreateInt(CreateNToolOpt::kPntBoolMode), 2);
  // "Add" was not pressed again, yet it is off: its state follows the shared mode, which "Cut" has
  // moved from 1 to 2.
  EXPECT_FALSE(add->IsOn());
  // Pressing the button whose value is already set gives 0, so the mode goes 1, 2, 0 over these
  // three presses.
  cut->Press();
  EXPECT_EQ(CreateInt(CreateNToolOpt::kPntBoolMode), 0);
  add->Press();
  add->Press();
  EXPECT_EQ(CreateInt(CreateNToolOpt::kPntBoolMode), 0);
  // `held` reads 1 although the mode is back at 0, so it must not be taken for a copy of the mode.
  EXPECT_EQ(add->held, 1);
}

TEST(CommandBar, TheBoolMenuSwitchesItsModeOffAndBack) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kRectNTool);
  // Without an index `FindBut` returns the first "Bool", the menu with four entries that stands
  // for `kCurBoolMode`.
  But<double>* menu = FindBut(s.focus.bar, "Bool");
  Tag* mode = CreateTag(CreateNToolOpt::kCurBoolMode);
  // Off with nothing remembered: a press changes nothing.
  menu->Press();
  EXPECT_EQ(GetTagInt(*mode), 0);
  EXPECT_FALSE(menu->IsOn());
  EXPECT_STREQ(menu->Label(), "Bool");
  ASSERT_TRUE(EditTagInt(*mode, 3));
  EXPECT_TRUE(menu->IsOn());
  // When on, the menu shows the label of the entry for its mode. Mode 3 gives "Int", the third
  // entry after "Add" and "Sub"; mode 0 falls back to "Bool".
  EXPECT_STREQ(menu->Label(), "Int");
  menu->Press();
  EXPECT_EQ(GetTagInt(*mode), 0);
  // Switching off stores the old mode in the button, and the next press reads it back, so the mode
  // goes 3, 0, 3. The static cast is unchecked and relies on this button being an `OnOffMenuBut`.
  EXPECT_EQ(static_cast<OnOffMenuBut<double>*>(menu)->remembered, 3);
  menu->Press();
  EXPECT_EQ(GetTagInt(*mode), 3);
  // The surface menu stands for 1 and 2 only.
  But<double>* sur = FindBut(s.focus.bar, "Bool", 1);
  ASSERT_TRUE(EditTagInt(*CreateTag(CreateNToolOpt::kSurBoolMode), 2));
  EXPECT_STREQ(sur->Label(), "Sub");
  // A mode outside the range is neither switched off nor remembered.
  ASSERT_TRUE(EditTagInt(*mode, 7));
  menu->Press();
  EXPECT_EQ(GetTagInt(*mode), 7);
}

TEST(CommandBar, ShiftTurnsTheAngleButtonOverWithoutTheOption) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kRectNTool);
  But<double>* ang = FindBut(s.focus.bar, "Ang");
  struct Case {
    std::int32_t ctrl, qualifiers;
    bool on;
  } const cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, false}};
  // The button is on when exactly one of option and Shift is set. With option 1 and qualifier 1
  // the two cancel out and it is off.
  for (const Case& c : cases) {
    SetSnap(SnapOpt::kAngleCtrl, c.ctrl);
    s.event->qualifiers = c.qualifiers;
    EXPECT_EQ(ang->IsOn(), c.on) << c.ctrl << " " << c.qualifiers;
    // Shift changes only what the button reports; the stored option must come through untouched.
    EXPECT_EQ(GetTagInt(*SnapTag(SnapOpt::kAngleCtrl)), c.ctrl);
  }
}

TEST(CommandBar, ClrShowsOnlyWithProjectionPointsAndProjOn) {
  SnapStore store;
  CountingFocusScene s;
  // The list of projection points is reached through a global function and outlives the test, so
  // points left by an earlier test would spoil the empty case.
  ProjPnts().Clear();
  s.focus.BuildCommandBar(standins::kRectNTool);
  But<double>* proj = FindBut(s.focus.bar, "Proj");
  But<double>* clr = FindBut(s.focus.bar, "Clr");
  proj->open = 1;  // the menu opened over "Proj"
  s.event->snaps.Set(new EventSnaps<double>(CSys<double>(), *s.event));
  SetSnap(SnapOpt::kProj, 1);
  EXPECT_FALSE(clr->IsVisible()) << "empty list";
  ProjPnts().Append(new ProjPnt);
  // One point is enough once "Proj" is on. The checks around this one take away one condition at a
  // time.
  EXPECT_TRUE(clr->IsVisible());
  SetSnap(SnapOpt::kProj, 0);
  EXPECT_FALSE(clr->IsVisible()) << "Proj off";
  // Pressed, it empties the list and switches "Proj" off.
  SetSnap(SnapOpt::kProj, 1);
  clr->Press();
  // The test delivers the button's message to the focus by hand, then reads the effect on both the
  // list and the option.
  s.focus.ProcessObj(clr->message.Get());
  EXPECT_EQ(ProjPnts().GetCount(), 0);
  EXPECT_EQ(GetTagInt(*SnapTag(SnapOpt::kProj)), 0);
  // Failed `EXPECT` checks don't leave the test, so this still empties the shared list for the
  // tests that follow.
  ProjPnts().Clear();
}

// ---- status line ----

// The status line's text records.
Strings Texts(CountingFocusScene& s) {
  // Drops earlier records, so a test can call this repeatedly and see only the text of the latest
  // drawing.
  s.vpt->calls.clear();
  s.focus.DrawStatusLine(*s.vpt);
  Strings out;
  for (const std::string& c : s.vpt->calls)
    if (c.compare(0, 6, "Text2D") == 0) out.push_back(c);
  return out;
}
void Best(CountingFocusScene& s, const Vec3<double>& p) {
  // A new result replaces the former one, which leaves `p` as the sole candidate and therefore the
  // best snap.
  s.event->snaps.Set(new EventSnaps<double>(CSys<double>(), *s.event));
  s.event->snaps.Get()->AddCandidate(EventSnaps<double>::Hold(new EventPick(0x100, p, {}, 0, 0)));
}

TEST(StatusLine, TheAutomaticStepFollowsTheScaleOneTwoFive) {
  // A smaller scale gives a larger step, taken from the series 1, 2, 5 times a power of ten: 0.07
  // gives 50, 0.37 gives 10 and 1.6 gives 2. A scale of 0 must print 0, not the outcome of a
  // division by zero.
  struct Case {
    double scale;
    const char* text;
  } const cases[] = {
      {0.37, "Grid Snap: 10"}, {0.07, "Grid Snap: 50"}, {1.6, "Grid Snap: 2"}, {0, "Grid Snap: 0"}};
  for (const Case& c : cases) {
    SnapStore store;
    CountingFocusScene s;
    s.focus.BuildCommandBar(standins::kRectNTool);
    SetSnap(SnapOpt::kGrid, 1);
    s.vpt->pixelScale = c.scale;
    EXPECT_EQ(Texts(s), Strings{CallLine(std::string("Text2D ") + c.text, {400, 590}, {8, 0, 4})})
        << c.scale;
  }
}

TEST(StatusLine, TheStepTextNamesGridRulerOrValueSnap) {
  // The ruler counts only while its mode is 1, and grid and ruler together share one text. The
  // selection tool shows none even with both on, the edit tool shows "Value Snap: " with both off,
  // and `show` at 0 hides the text.
  struct Case {
    std::uint64_t tool;
    std::int32_t grid, rul, rulMode, show;
    const char* text;  // null: none
  } const cases[] = {
      {standins::kRectNTool, 0, 0, 1, 1, nullptr},
      {standins::kRectNTool, 1, 0, 1, 1, "Grid Snap: "},
      {standins::kRectNTool, 0, 1, 1, 1, "Ruler Snap: "},
      {standins::kRectNTool, 0, 1, 0, 1, nullptr},
      {standins::kDragNTool, 1, 1, 1, 1, "Grid-Ruler Snap: "},
      {standins::kSelNTool, 1, 1, 1, 1, nullptr},
      {standins::kEditNTool, 0, 0, 0, 1, "Value Snap: "},
      {standins::kRectNTool, 1, 0, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SnapStore store;
    CountingFocusScene s;
    s.focus.BuildCommandBar(c.tool);
    SetSnap(SnapOpt::kGrid, c.grid);
    SetSnap(SnapOpt::kRul, c.rul);
    SetSnap(SnapOpt::kRulMode, c.rulMode);
    SetSnap(SnapOpt::kShowGridHud, c.show);
    // A fixed step of 0.25.
    SetSnap(SnapOpt::kGridMode, 1);
    // The step is a double, so it is written straight into the cell and not through `EditTagInt`.
    // The cast is unchecked and needs a `DblCell` at this position.
    static_cast<DblCell*>(SnapTag(SnapOpt::kGridFixDist)->GetValue())->value = 0.25;
    const Strings expected =
        c.text != nullptr
            ? Strings{CallLine(std::string("Text2D ") + c.text + "0.25", {400, 590}, {8, 0, 4})}
            : Strings{};
    EXPECT_EQ(Texts(s), expected) << ClassRegistry::GetName(c.tool) << " " << c.grid << c.rul
                                  << c.rulMode << c.show;
  }
}

TEST(StatusLine, CoordinatesShowThePlanesOwnValuesInEveryView) {
  // The best snap at p; the focus plane the ground plane through o.
  const Vec3<double> p{3, 4, 5}, o{1, 1, 1};
  const auto line = [](int y, const std::string& text, int colour) {
    return CallLine("Text2D " + text, {5, static_cast<double>(y)}, {0, 12, colour});
  };
  struct Case {
    const char* what;
    int view;
    std::int32_t mode;
    Strings lines;
  } const cases[] = {
      // Axis views: the view's axes on its plane, u red and v green.
      {"front", 5, 0, {line(524, "U:   2", 7), line(540, "V:   3", 3)}},
      {"right", 0, 0, {line(524, "U:   4", 7), line(540, "V:   3", 3)}},
      {"top", 1, 0, {line(524, "U:   2", 7), line(540, "V:   4", 3)}},
      {"bottom", 4, 0, {line(524, "U:   2", 7), line(540, "V:   -4", 3)}},
      // Perspective: the focus plane's axes, v blue.
      {"perspective", 6, 0, {line(524, "U:   2", 7), line(540, "V:   4", 11)}},
      {"world", 5, 1, {line(508, "X: 3", 7), line(524, "Y: 4", 3), line(540, "Z: 5", 11)}},
      {"other mode", 5, 2, {}},
  };
  for (const Case& c : cases) {
    SnapStore store;
    CountingFocusScene s;
    s.focus.BuildCommandBar(standins::kRectNTool);
    // With the step text off, the coordinate lines are the only text, so whole lists can be
    // compared.
    SetSnap(SnapOpt::kShowGridHud, 0);
    SetSnap(SnapOpt::kUcsHudMode, c.mode);
    s.focus.ucs.frame.origin = o;
    if (c.view == 6)
      s.vpt->SetPerspective();
    else
      s.vpt->SetAxisView(c.view);
    s.At(3, 400, 300);
    Best(s, p);
    EXPECT_EQ(Texts(s), c.lines) << c.what;
  }
}

TEST(StatusLine, NoCoordinatesWithoutABestSnapOverAButtonOrSwitchedOff) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kRectNTool);
  SetSnap(SnapOpt::kShowGridHud, 0);
  EXPECT_TRUE(Texts(s).empty()) << "no snap result";
  Best(s, {1, 2, 3});
  // The plane mode writes two lines, U and V. This check proves that the lines do appear, so the
  // empty results below come from the switch each one tests.
  EXPECT_EQ(Texts(s).size(), 2u);
  s.focus.bar.flags = 1;
  EXPECT_TRUE(Texts(s).empty()) << "over a button";
  // Cleared again, so that the next empty result can't be caused by the button flag.
  s.focus.bar.flags = 0;
  SetSnap(SnapOpt::kUcsHudPos, 0);
  EXPECT_TRUE(Texts(s).empty()) << "switched off";
}

TEST(StatusLine, DrawnOnlyInTheEventsView) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(standins::kRectNTool);
  SetSnap(SnapOpt::kGrid, 1);
  Best(s, {1, 2, 3});
  // Counts only text containing "Snap", because the best snap set above can also bring coordinate
  // lines into the records.
  const auto texts = [](const TestViewport& v) {
    int n = 0;
    for (const std::string& c : v.calls)
      n += c.compare(0, 6, "Text2D") == 0 && c.find("Snap") != std::string::npos;
    return n;
  };
  s.focus.Draw(*s.vpt);
  EXPECT_EQ(texts(*s.vpt), 1);
  TestViewport other;
  other.SetAxisView(1);
  // The second viewport is not the one the scene's event belongs to, so the same focus state must
  // give no step text there.
  s.focus.Draw(other);
  EXPECT_EQ(texts(other), 0);
}

}  // namespace
