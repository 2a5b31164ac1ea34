/*
 * Checks how a BarButtons set lays out, draws and hit-tests its groups of buttons, and how mouse
 * events travel from the set to one button. The set's handlers answer with a code: 4 for a move
 * over a button, 1 for a press, 3 for a drag, 2 for a release and 0 when nothing was done. Drags
 * and releases count only after a press that was taken. Drawing is compared as text lines recorded
 * by the rig's 800 x 600 viewport. The open menu is a single link shared by all sets, so the menu
 * tests end with a move elsewhere that closes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "scene/ButKinds.h"
#include "scene/Buttons.h"
#include "support/ButtonRig.h"

namespace {

using Strings = std::vector<std::string>;

// A receiver that counts the messages it gets and answers one query id.
class Receiver : public Cell {
 public:
  // Releases the master as the receiver dies, so that links held by buttons no longer find it. The
  // message test depends on this when its target goes out of scope.
  ~Receiver() override { master.Release(); }
  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }
  // A null input is not counted, so a count of 1 shows that a real message cell arrived.
  SSlave<Cell> ProcessObj(const Cell* input) override {
    if (input != nullptr) ++messages;
    return SSlave<Cell>();
  }
  // Tests use 42 for a query answered yes and another id, such as 7, for one answered no.
  bool Query(std::uint64_t id) const override { return id == 42; }
  int messages = 0;

 private:
  SMaster<Cell> master{SelfOwned, this};
};

// The four outline lines of a drawn rectangle in a colour.
Strings Outline(double l, double t, double r, double b, int colour) {
  auto line = [&](double x0, double y0, double x1, double y1) {
    return CallLine("Line2D", {x0, y0, x1, y1}, {colour});
  };
  return {line(l, t, r, t), line(r, t, r, b), line(r, b, l, b), line(l, b, l, t)};
}

// The pointer returned is for inspection only; the tests leave the button to the group and never
// delete it.
But<double>* AddBut(ButGroup<double>& g, const char* label, int x, int y) {
  auto* b = new But<double>(label, x, y);
  g.AddButton(b);
  return b;
}

TEST(Buttons, ShowAndTakeEventsOnlyInAViewOfAtLeast646By340) {
  // The two failing sizes each miss a single limit by one pixel, so width and height are proved
  // separately.
  struct Case {
    double w, h;
    bool works;
  } const cases[] = {{645, 400, false}, {800, 339, false}, {646, 340, true}, {800, 600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    ButtonRig rig;
    rig.vpt.screenWidth = c.w;
    rig.vpt.screenHeight = c.h;
    BarButtons set;
    But<double>* b = AddBut(*set.AddGroup(TagLink()), "Go", 0, 0);
    // The centre of the bottom-right cell, 20 pixels up.
    const double x = c.w - 17, y = c.h - 20 - 17;
    // The events are sent in the order of a real click, since the drag and the release depend on
    // the press before them. In a view that is too small every step gives 0.
    EXPECT_EQ(set.OnMove(rig.Move(x, y)), c.works ? 4 : 0);
    EXPECT_EQ(set.OnPress(rig.Press(x, y)), c.works ? 1 : 0);
    EXPECT_EQ(b->held, c.works ? 1 : 0);
    EXPECT_EQ(set.OnDrag(rig.Drag(x + 5, y, 1)), c.works ? 3 : 0);
    EXPECT_EQ(set.OnRelease(), c.works ? 2 : 0);
    set.Draw(rig.vpt);
    EXPECT_EQ(rig.vpt.calls.empty(), !c.works);
  }
}

TEST(Buttons, GroupsStandAtTheirAnchorsWithTheirAlignment) {
  // Cells are 34 pixels wide and high. For "row" the right edge is 800 and the bottom 600 - 20 =
  // 580, so the box starts at 766 and 546. For "centre" two cells are 68 wide, giving 400 - 34 =
  // 366 to 434.
  struct Case {
    const char* name;
    int anchor, alignment, dx, dy, w, h;
    double l, t, r, b;
  } const cases[] = {
      // The builders' places: bottom-right 20 up, middle of the right edge,
      // middle of the bottom edge 20 up.
      {"row", 1, 1, 0, 20, 1, 1, 766, 546, 800, 580},
      {"bar", 5, 5, 0, 0, 1, 1, 766, 283, 800, 317},
      {"menu", 4, 4, 0, 20, 1, 1, 383, 546, 417, 580},
      // Alignment 8 centres the box on the anchor.
      {"centre", 8, 8, 0, 0, 2, 1, 366, 283, 434, 317},
      // Top-left; a positive y offset moves the group up.
      {"top-left", 3, 3, 10, 5, 1, 2, 10, -5, 44, 63},
  };
  ButtonRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButGroup<double> g(TagLink(), c.anchor, c.alignment, c.dx, c.dy, 1);
    // The button stands at cell (3, 4), yet the box is no larger than the button: the group's
    // extent runs over the cells in use and not from cell (0, 0).
    AddBut(g, "", 3, 4)->SetCellSize(c.w, c.h);
    Box2<double> box;
    ASSERT_TRUE(g.Layout(rig.vpt, kButPitch, box));
    EXPECT_EQ(box.min.x, c.l);
    EXPECT_EQ(box.min.y, c.t);
    EXPECT_EQ(box.max.x, c.r);
    EXPECT_EQ(box.max.y, c.b);
  }
  // The builders give those places.
  BarButtons set;
  EXPECT_EQ(set.AddGroup(TagLink())->anchor, 1);
  EXPECT_EQ(set.AddBarGroup(TagLink())->anchor, 5);
  EXPECT_EQ(set.AddMenuGroup(TagLink())->yOffset, 20);
  // Each builder also records its group in a named link, so code can reach the row, bar or menu
  // group without knowing its index.
  EXPECT_EQ(set.groupLinks[BarButtons::kRowGroup].Get(), set.groups[0]);
  EXPECT_EQ(set.groupLinks[BarButtons::kBarGroup].Get(), set.groups[1]);
  EXPECT_EQ(set.groupLinks[BarButtons::kMenuGroup].Get(), set.groups[2]);
}

TEST(Buttons, DrawTheOutlineInsideTheGapAndTheLabelCentred) {
  ButtonRig rig;
  BarButtons set;
  ButGroup<double>& g = *set.AddGroup(TagLink());
  AddBut(g, "Go", 0, 0);
  AddBut(g, "Up", 0, 1);
  set.Draw(rig.vpt);
  // The group is 34 x 68 at the bottom-right; row 1 stands above row 0.
  Strings want = Outline(768, 548, 798, 578, 8);
  want.push_back(CallLine("Text2D Go", {783, 563}, {8, 12, 4}));
  for (const std::string& s : Outline(768, 514, 798, 544, 8)) want.push_back(s);
  want.push_back(CallLine("Text2D Up", {783, 529}, {8, 12, 4}));
  // Comparing the whole list also fixes the order: a button's outline before its label, and
  // buttons in the order they were added.
  EXPECT_EQ(rig.vpt.calls, want);
}

TEST(Buttons, APointOnACommonEdgeGoesToTheEarlierButton) {
  // Cells (0, 0) and (1, 0) of a bottom-right group share x = 766.
  struct Case {
    bool leftFirst;
    double x;
    const char* hit;
  } const cases[] = {
      {true, 766, "L"},  {false, 766, "R"},
      // Inside a cell's 2-pixel gap: still that cell's button.
      {true, 767, "R"},  {false, 765, "L"},
      {true, 732, "L"},  {true, 800, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x));
    ButtonRig rig;
    BarButtons set;
    ButGroup<double>& g = *set.AddGroup(TagLink());
    But<double>* left = nullptr;
    But<double>* right = nullptr;
    if (c.leftFirst) {
      left = AddBut(g, "L", 0, 0);
      right = AddBut(g, "R", 1, 0);
    } else {
      right = AddBut(g, "R", 1, 0);
      left = AddBut(g, "L", 0, 0);
    }
    ASSERT_EQ(set.OnPress(rig.Press(c.x, 563)), 1);
    EXPECT_EQ(left->held, std::string(c.hit) == "L" ? 1 : 0);
    EXPECT_EQ(right->held, std::string(c.hit) == "R" ? 1 : 0);
  }
}

TEST(Buttons, AGroupsVisibilityTagGatesDrawingAndHitting) {
  struct Case {
    const char* name;
    // Zero switches the group off, -1 shows it without letting it be hit, and 1 does both. A tag
    // that has gone counts as no tag at all.
    int value;  // the tag's integer; 99: the tag is gone
    bool drawn, hit;
  } const cases[] = {
      {"0", 0, false, false}, {"-1", -1, true, false}, {"1", 1, true, true}, {"dead", 99, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRig rig;
    std::unique_ptr<Tag> tag(NewOptionTag(new IntCell(c.value)));
    BarButtons set;
    But<double>* b = AddBut(*set.AddGroup(TagLink(*tag->GetMaster())), "Go", 0, 0);
    // The tag dies after the group took its link, which tests a dead link and not an empty one.
    if (c.value == 99) tag.reset();
    set.Draw(rig.vpt);
    EXPECT_EQ(!rig.vpt.calls.empty(), c.drawn);
    EXPECT_EQ(set.OnMove(rig.Move(783, 563)), c.hit ? 4 : 0);
    EXPECT_EQ(b->hovered, c.hit ? 1 : 0);
    EXPECT_EQ(set.OnPress(rig.Press(783, 563)), c.hit ? 1 : 0);
  }
}

TEST(Buttons, AGroupWhoseButtonsAreAllHiddenIsNeitherDrawnNorHit) {
  ButtonRig rig;
  BarButtons set;
  ButGroup<double>& g = *set.AddGroup(TagLink());
  AddBut(g, "A", 0, 0)->enabled = 0;
  AddBut(g, "B", 1, 0)->enabled = 0;
  Box2<double> box;
  // With no visible button there is no box to compute, and Layout reports this by returning false.
  EXPECT_FALSE(g.Layout(rig.vpt, kButPitch, box));
  set.Draw(rig.vpt);
  EXPECT_TRUE(rig.vpt.calls.empty());
  EXPECT_EQ(set.OnMove(rig.Move(783, 563)), 0);
  EXPECT_EQ(set.OnPress(rig.Press(783, 563)), 0);
  // The visibility query decides for a button whose target lives.
  Receiver r;
  But<double>* c = AddBut(g, "C", 2, 0);
  c->visibleQuery = SSlave<Cell>(*r.GetMaster());
  // The id is what the button asks its target: the receiver answers no to 7 and yes to 42, and the
  // answer decides visibility.
  c->visibleClassId = 7;
  EXPECT_FALSE(c->IsVisible());
  c->visibleClassId = 42;
  EXPECT_TRUE(c->IsVisible());
  // One visible button is enough for the group to have a layout again, although A and B stay
  // hidden.
  EXPECT_TRUE(g.Layout(rig.vpt, kButPitch, box));
}

// A menu: top button T at (0, 0) in the bottom-middle group, child C above
// it.
struct Menu {
  // The parent link is what makes C a menu entry: it is visible only while the chain of T is open.
  // Row 1 puts it directly above T.
  explicit Menu(BarButtons& set, int openRule = 0) {
    ButGroup<double>& g = *set.AddMenuGroup(TagLink());
    top = AddBut(g, "T", 0, 0);
    top->openRule = openRule;
    child = AddBut(g, "C", 0, 1);
    child->parent = ButLink(*top->GetMaster());
  }
  But<double>* top;
  But<double>* child;
};

TEST(Buttons, AMenuOpensOnHoverStaysOpenOnItsChildrenAndClosesOnTheNextMoveElsewhere) {
  ButtonRig rig;
  BarButtons set;
  Menu m(set);
  EXPECT_FALSE(m.child->IsVisible());
  // T covers 383 to 417 by 546 to 580. When C appears the group grows upwards to 512, because its
  // bottom edge is anchored, so T stays under the mouse.
  EXPECT_EQ(set.OnMove(rig.Move(400, 563)), 4);
  EXPECT_EQ(set.flags, 1);
  EXPECT_EQ(But<double>::OpenButton().Get(), m.top);
  EXPECT_TRUE(m.child->IsVisible());
  // The child's cell stands above the top button's.
  EXPECT_EQ(set.OnMove(rig.Move(400, 529)), 4);
  EXPECT_EQ(m.child->hovered, 1);
  // The child is hovered now, but its parent remains the open button; otherwise C would vanish as
  // soon as the mouse reached it.
  EXPECT_EQ(m.top->open, 1);
  EXPECT_EQ(But<double>::OpenButton().Get(), m.top);
  EXPECT_EQ(set.OnMove(rig.Move(100, 100)), 0);
  EXPECT_EQ(set.flags, 0);
  EXPECT_EQ(But<double>::OpenButton().Get(), nullptr);
  EXPECT_FALSE(m.child->IsVisible());
}

// Both menus occupy the same screen place, so the sets can differ only in which of them received
// the event.
TEST(Buttons, TwoSetsShareOneOpenMenuChain) {
  ButtonRig rig;
  BarButtons a, b;
  Menu ma(a), mb(b);
  a.OnMove(rig.Move(400, 563));
  EXPECT_TRUE(ma.child->IsVisible());
  EXPECT_FALSE(mb.child->IsVisible());
  // Hovering the other scene's menu takes the one open chain.
  b.OnMove(rig.Move(400, 563));
  EXPECT_EQ(But<double>::OpenButton().Get(), mb.top);
  // The first scene's next move closes its own menu, not the other's.
  a.OnMove(rig.Move(100, 100));
  EXPECT_FALSE(ma.child->IsVisible());
  // Closing must check that the open button belongs to the set; clearing the shared link blindly
  // would shut the other scene's menu.
  EXPECT_EQ(But<double>::OpenButton().Get(), mb.top);
  EXPECT_TRUE(mb.child->IsVisible());
  // Leaves the shared link empty, as it would otherwise carry over into later tests.
  b.OnMove(rig.Move(100, 100));
  EXPECT_EQ(But<double>::OpenButton().Get(), nullptr);
}

TEST(Buttons, ATopButtonWithAnotherOpenRuleOpensOnlyWhileOn) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    ButtonRig rig;
    std::unique_ptr<Tag> tag(NewOptionTag(new IntCell(on)));
    BarButtons set;
    ButGroup<double>& g = *set.AddMenuGroup(TagLink());
    // openRule keeps its default here, unlike in Menu, which sets it to 0. Under this rule the
    // button's option decides whether hovering opens the menu.
    auto* top = new BoolBut<double>("T", 0, 0);
    top->option = BTagLink(*tag->GetMaster());
    g.AddButton(top);
    But<double>* child = AddBut(g, "C", 0, 1);
    child->parent = ButLink(*top->GetMaster());
    // The hover itself is reported in both passes; only the opening depends on the option.
    EXPECT_EQ(set.OnMove(rig.Move(400, 563)), 4);
    EXPECT_EQ(child->IsVisible(), on == 1);
    // Hovering the top button alone never holds a chain open.
    EXPECT_EQ(But<double>::OpenButton().Get(), on == 1 ? top : nullptr);
    // Closes the chain before the button is destroyed and the next pass starts.
    set.OnMove(rig.Move(100, 100));
  }
}

// A value button pressed from anywhere: a fixed step of 0.5 on a number
// starting at 10, in the set's press-through group.
struct PressThrough {
  // The button is both placed in the group, for layout and drawing, and registered with the set,
  // to be pressed from empty space. The group goes into the press-through link so that its
  // visibility tag can gate such presses.
  explicit PressThrough(Tag* visibility = nullptr) {
    group = set.AddGroup(visibility != nullptr ? TagLink(*visibility->GetMaster()) : TagLink());
    set.groupLinks[BarButtons::kPressThroughGroup] = SSlave<ButGroup<double>>(group->GetMaster());
    button = new ValueBut<double, double>("", *value, 0, 0, mode.get(), nullptr, fixed.get(), -100,
                                          100);
    group->AddButton(button);
    set.AddPressThrough(*button);
  }
  // The tags are declared before the set, so they exist when the button is built and outlive it at
  // destruction.
  std::unique_ptr<Tag> value{NewOptionTag(new DblCell(10))};
  std::unique_ptr<Tag> mode{NewOptionTag(new IntCell(1))};
  std::unique_ptr<Tag> fixed{NewOptionTag(new DblCell(0.5))};
  BarButtons set;
  ButGroup<double>* group;
  ValueBut<double, double>* button;
};

double Number(const Tag& t) {
  return static_cast<const DblCell*>(t.GetValue())->value;
}

TEST(Buttons, APressOnEmptySpacePressesThePressThroughButtons) {
  ButtonRig rig;
  PressThrough p;
  // Light blue while not held, red while held.
  p.set.Draw(rig.vpt);
  EXPECT_EQ(rig.Calls("Line2D")[0], CallLine("Line2D", {768, 548, 798, 548}, {11}));
  // (100, 100) is far from the button's cell, so the press can only arrive by way of the
  // press-through list.
  EXPECT_EQ(p.set.OnPress(rig.Press(100, 100, 0)), 1);
  EXPECT_EQ(p.button->held, 1);
  EXPECT_EQ(p.group->pressed, 1);
  rig.vpt.calls.clear();
  p.set.Draw(rig.vpt);
  EXPECT_EQ(rig.Calls("Line2D")[0], CallLine("Line2D", {768, 548, 798, 548}, {7}));
  // A hover during the press reports nothing.
  EXPECT_EQ(p.set.OnMove(rig.Move(783, 563)), 0);
  // 1.26 / 0.5 = 2.52 rounds to three steps, so 10 becomes 11.5. The pointer is still away from
  // the button: the drag goes to what was pressed and not to what lies under it.
  EXPECT_EQ(p.set.OnDrag(rig.Drag(300, 100, 1.26)), 3);
  EXPECT_EQ(Number(*p.value), 11.5);
  EXPECT_EQ(p.set.OnRelease(), 2);
  EXPECT_EQ(p.button->held, 0);
  EXPECT_EQ(p.group->pressed, 0);
  // The release ended the press, so a second release and a further drag find nothing to act on.
  EXPECT_EQ(p.set.OnRelease(), 0);
  EXPECT_EQ(p.set.OnDrag(rig.Drag(300, 100, 5)), 0);
}

TEST(Buttons, PressThroughStopsWithItsGroupSwitchedOff) {
  ButtonRig rig;
  std::unique_ptr<Tag> off(NewOptionTag(new IntCell(0)));
  // The tag holds 0, which switches the group off. The button is still registered for
  // press-through, yet the press is not taken.
  PressThrough p(off.get());
  EXPECT_EQ(p.set.OnPress(rig.Press(100, 100, 0)), 0);
  EXPECT_EQ(p.button->held, 0);
  EXPECT_EQ(p.set.pressed, 0);
}

TEST(Buttons, AHoveredButtonShowsItsHintBelowItUntilTheHoverGoes) {
  ButtonRig rig;
  BarButtons set;
  AddBut(*set.AddGroup(TagLink()), "P", 0, 0)->hint.Set("Alt-A");
  set.OnMove(rig.Move(783, 563));
  set.Draw(rig.vpt);
  // Hovered: the gap shrinks to 1 pixel; the hint's bottom middle is 17
  // pixels below the drawn bottom edge.
  EXPECT_EQ(rig.Calls("Line2D")[0], CallLine("Line2D", {767, 547, 799, 547}, {8}));
  // The shrunken cell ends at y = 579, and 579 + 17 = 596.
  EXPECT_EQ(rig.Calls("Text2D Alt-A"), (Strings{CallLine("Text2D Alt-A", {783, 596}, {4, 0, 4})}));
  rig.vpt.calls.clear();
  // The hover state lives in the set until the next move, so this move has to come before the
  // draw.
  set.OnMove(rig.Move(100, 100));
  set.Draw(rig.vpt);
  EXPECT_TRUE(rig.Calls("Text2D Alt-A").empty());
}

TEST(Buttons, APressSendsTheMessageToALiveTargetAndCountsWithoutOne) {
  ButtonRig rig;
  BarButtons set;
  But<double>* b = AddBut(*set.AddGroup(TagLink()), "M", 0, 0);
  Receiver message;
  b->message = SSlave<Cell>(*message.GetMaster());
  {
    Receiver target;
    b->messageTarget = SSlave<Cell>(*target.GetMaster());
    EXPECT_EQ(set.OnPress(rig.Press(783, 563)), 1);
    EXPECT_EQ(target.messages, 1);
    // The release ends the first press, so the second one below starts afresh.
    EXPECT_EQ(set.OnRelease(), 2);
  }
  // The target's scope has closed and the link is dead: the message goes nowhere, but the press is
  // still taken and counted.
  EXPECT_EQ(set.OnPress(rig.Press(783, 563)), 1);
  EXPECT_EQ(b->held, 1);
}

// Each button stands for one rank: on through its option, highlighted by a yes to 42, off after a
// no to 7, and held. The last would also be highlighted, which shows that held comes first.
TEST(Buttons, TheColourIsHeldThenHighlightThenOnOrOff) {
  ButtonRig rig;
  Receiver target;
  std::unique_ptr<Tag> tag(NewOptionTag(new IntCell(1)));
  BarButtons set;
  ButGroup<double>& g = *set.AddGroup(TagLink());
  auto* on = new BoolBut<double>("", 0, 0);
  on->option = BTagLink(*tag->GetMaster());
  g.AddButton(on);
  auto* lit = new BoolBut<double>("", 1, 0);
  lit->highlightClassId = 42;
  g.AddButton(lit);
  auto* off = new BoolBut<double>("", 2, 0);
  off->highlightClassId = 7;  // answered no
  g.AddButton(off);
  auto* held = new BoolBut<double>("", 3, 0);
  held->highlightClassId = 42;
  held->held = 1;
  g.AddButton(held);
  for (But<double>* b : {static_cast<But<double>*>(lit), static_cast<But<double>*>(off),
                         static_cast<But<double>*>(held)})
    b->highlightQuery = SSlave<Cell>(*target.GetMaster());
  set.Draw(rig.vpt);
  const Strings lines = rig.Calls("Line2D");
  // Four buttons with four outline lines each, so line i * 4 is the first line of button i.
  ASSERT_EQ(lines.size(), 16u);
  const int want[] = {1, 11, 8, 7};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(lines[i * 4].substr(lines[i * 4].rfind('|')), "| " + std::to_string(want[i])) << i;
}

}  // namespace

// A registered value button asks this set for its highlight with class id
// 0, whatever it held before, and the list grows by its count when full.
TEST(Buttons, AddValueButtonLinksTheButtonAndGrowsTheListByItsSize) {
  BarButtons set, other;
  std::vector<std::unique_ptr<But<double>>> buttons;
  const std::int32_t capacities[] = {1, 2, 4, 4, 8};
  for (std::int32_t expected : capacities) {
    buttons.push_back(std::make_unique<But<double>>("v", 0, 0));
    But<double>& b = *buttons.back();
    // Links the button to another set with another id first, so the checks show that registering
    // overwrites both.
    b.highlightQuery = SSlave<Cell>(*other.GetMaster());
    b.highlightClassId = 77;
    set.AddValueButton(b);
    EXPECT_EQ(b.highlightQuery.Get(), &set);
    EXPECT_EQ(b.highlightClassId, 0u);
    EXPECT_EQ(set.buttonLinks.GetCapacity(), expected);
    EXPECT_EQ(set.buttonLinks[set.buttonLinks.GetCount() - 1]->Get(), &b);
  }
  EXPECT_EQ(set.buttonLinks.GetCount(), 5);
  // A registered button is one of the set's press-through buttons.
  EXPECT_EQ(set.ProcessObj(buttons[2].get()).Get(), buttons[2].get());
}
