/*
 * Checks what a press, a drag or a draw of a single button does to the option behind it and to the
 * recorded viewport calls. Option pairs a tag holding a value cell with a listening cell, so a
 * test can read both the value and the listener's changed flag afterwards. Most buttons are driven
 * directly; DrawAlone lends one to a temporary BarButtons to see how it is drawn. For value
 * buttons, Dragged builds the tags and the button together and plays a press followed by two
 * drags. Several tests walk a table of cases and build new options and buttons for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"
#include "scene/ButKinds.h"
#include "support/ButtonRig.h"

namespace {

using Strings = std::vector<std::string>;

// An enumeration offering no items, as a damaged class table could.
class NoItemsEnum : public EnumICell {
  CELL_CLASS(NoItemsEnum, EnumICell)
  static Cell* New() { return new NoItemsEnum; }
  using EnumICell::EnumICell;
  // With zero items a cycling button has no divisor, yet the inherited constructor still lets the
  // cell hold a value such as 3.
  std::int32_t ItemCount() const override { return 0; }
};

// An option tag, silent as the option store's are, with one listener that
// starts unchanged: the buttons' own listener walk must reach it.
struct Option {
  // The flag is cleared last, so that a later IsChanged reports the button's write and not
  // anything left over from linking the listener.
  explicit Option(Cell* value) : tag(NewOptionTag(value)) {
    Tag::SetSilentRec(*tag);
    tag->Listeners().AddLink(SSlave<Cell>(*listener.GetMaster()));
    listener.ClearChangedRec();
  }
  // Anything that is not exactly an IntCell is cast to EnumICell unchecked, so a tag holding a
  // number cell must be read with Number instead.
  std::int32_t Int() const {
    const Cell* v = tag->GetValue();
    if (v->ClassId() == IntCell::kClassId) return static_cast<const IntCell*>(v)->value;
    return static_cast<const EnumICell*>(v)->Get();
  }
  // The cast is unchecked; the tests also use it on DistCell values, which therefore have to be
  // DblCells.
  double Number() const { return static_cast<const DblCell*>(tag->GetValue())->value; }
  // Writes straight into the cell without a call on the tag, so a test can plant values that no
  // button would store, such as -4.
  void SetEnum(std::int32_t v) { *static_cast<EnumICell*>(tag->GetValue())->ValuePtr() = v; }
  BTagLink Link() const { return BTagLink(*tag->GetMaster()); }

  std::unique_ptr<Tag> tag;
  HCell listener;
};

// Draws one button alone in a bottom-right group: outline (768, 548) to
// (798, 578), label centre (783, 563).
Strings DrawAlone(ButtonRig& rig, But<double>* b) {
  // The set lives for this call only, and the recorder is cleared after the button is added, so
  // the result holds the calls of one draw.
  BarButtons set;
  set.AddGroup(TagLink())->AddButton(b);
  rig.vpt.calls.clear();
  set.Draw(rig.vpt);
  Strings out = rig.vpt.calls;
  // Takes the button back out before the set is destroyed. The callers keep it in a unique_ptr and
  // draw it again, so it must not go down with the group.
  set.groups[0]->Take(0);
  return out;
}

int ColourOf(const std::string& line) {
  // Reads the first integer after the last '|' of a recorded call: a line ending in "| 8" gives 8,
  // since stoi skips the blank.
  return std::stoi(line.substr(line.rfind('|') + 1));
}

// With first 0 and count 3 the range is 0 to 2: 0 and 1 step up, 2 wraps to 0, and 5 and -1 lie
// outside and go to the first value.
TEST(ButKinds, AChoiceMenuButtonStepsThroughItsRangeAndStartsAgainOutsideIt) {
  struct Case {
    int from, to;
  } const cases[] = {{0, 1}, {1, 2}, {2, 0}, {5, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Option o(new ec_CurBoolMode(c.from));
    ChoiceMenuBut<double> b("Mode", 0, 0);
    b.option = o.tag.get();
    b.first = 0;
    b.count = 3;
    b.Press();
    EXPECT_EQ(o.Int(), c.to);
    EXPECT_EQ(b.held, 1);
    EXPECT_TRUE(o.listener.IsChanged());
  }
}

TEST(ButKinds, AChoiceMenuButtonShowsTheItemInItsRangeAndItsLabelOutside) {
  ButtonRig rig;
  Option o(new ec_CurBoolMode(1));
  auto* b = new ChoiceMenuBut<double>("Mode", 0, 0);
  std::unique_ptr<ChoiceMenuBut<double>> own(b);
  b->option = o.tag.get();
  b->count = 3;
  Strings drawn = DrawAlone(rig, b);
  EXPECT_EQ(ColourOf(drawn[0]), 1);
  EXPECT_EQ(drawn.back(), CallLine("Text2D Add", {783, 563}, {8, 12, 4}));
  // 4 is a valid cell value but outside the button's three, so the button falls back to its own
  // label and the colour changes from 1 to 8.
  o.SetEnum(4);
  drawn = DrawAlone(rig, b);
  EXPECT_EQ(ColourOf(drawn[0]), 8);
  EXPECT_EQ(drawn.back(), CallLine("Text2D Mode", {783, 563}, {8, 12, 4}));
}

TEST(ButKinds, ChoiceButtonsWithoutItemsOnlyCountThePress) {
  // A menu of no values, and an enumeration of no items: nothing to divide
  // by, the option stays.
  for (int count : {0, -2}) {
    Option o(new ec_CurBoolMode(4));
    ChoiceMenuBut<double> b("Mode", 0, 0);
    b.option = o.tag.get();
    b.count = count;
    b.Press();
    EXPECT_EQ(b.held, 1);
    EXPECT_EQ(o.Int(), 4) << count;
    // A range without values contains nothing, so even the stored 4 does not turn the button on.
    EXPECT_FALSE(b.IsOn());
  }
  // The class has to be known to the registry before a cell of it is put to use; without that the
  // rest would prove nothing, hence ASSERT.
  ASSERT_TRUE(NoItemsEnum::Register());
  Option o(new NoItemsEnum(3));
  PopChoiceBut<double> p(*o.tag, 0, 0);
  p.Press();
  EXPECT_EQ(p.held, 1);
  EXPECT_EQ(o.Int(), 3);
}

TEST(ButKinds, APopChoiceButtonCyclesTheItemsAndShowsTheirArrows) {
  ButtonRig rig;
  Option o(new ec_HV(0));
  auto* b = new PopChoiceBut<double>(*o.tag, 0, 0);
  std::unique_ptr<PopChoiceBut<double>> own(b);
  // Outline plus ten glyph lines, no text.
  Strings drawn = DrawAlone(rig, b);
  // Four outline lines come first, then the ten glyph lines, so index 4 is the first line of the
  // arrow.
  ASSERT_EQ(drawn.size(), 14u);
  // The horizontal arrow's first edge: (1/7, 3/7) to (1/7, 2/7) of 30 x 30.
  EXPECT_EQ(drawn[4], CallLine("Line2D", {768 + 30.0 / 7, 548 + 90.0 / 7, 768 + 30.0 / 7,
                                          548 + 60.0 / 7},
                               {8}));
  b->Press();
  b->Release();
  EXPECT_EQ(o.Int(), 1);
  EXPECT_TRUE(o.listener.IsChanged());
  drawn = DrawAlone(rig, b);
  ASSERT_EQ(drawn.size(), 14u);
  // The vertical arrow's first edge: (4/7, 6/7) to (5/7, 6/7).
  EXPECT_EQ(drawn[4], CallLine("Line2D", {768 + 120.0 / 7, 548 + 180.0 / 7, 768 + 150.0 / 7,
                                          548 + 180.0 / 7},
                               {8}));
  b->Press();
  EXPECT_EQ(o.Int(), 0);
  // A stored value below -1 still lands on an item.
  o.SetEnum(-4);
  // A plain remainder would fail here: -4 + 1 = -3, and -3 % 2 is -1 in C++, which is no item.
  // Brought into range it is 1. For -5 the sum is -4 and the result 0.
  b->Press();
  EXPECT_EQ(o.Int(), 1);
  o.SetEnum(-5);
  b->Press();
  EXPECT_EQ(o.Int(), 0);
  // No option: no label, no write.
  o.tag.reset();
  // The button's link outlives the tag, so both the label and the press have to cope with an
  // option that has gone.
  EXPECT_STREQ(b->Label(), "");
  b->Press();
}

TEST(ButKinds, BoolChoiceFlipAndResetButtonsWriteTheirOption) {
  struct Case {
    // One row gives the starting cell, a maker for the button, the value expected after one press,
    // and whether the option's listener must be told. Flip and reset buttons write their value
    // without telling it.
    const char* name;
    Cell* value;
    std::function<But<double>*(const BTagLink&)> make;
    double after;
    bool notified;
  };
  auto boolBut = [](const BTagLink& l) {
    auto* b = new BoolBut<double>("B", 0, 0);
    b->option = l;
    return b;
  };
  auto choice2 = [](const BTagLink& l) {
    auto* b = new ChoiceBut<double>("C", 0, 0, 2);
    b->option = l;
    return b;
  };
  auto flip = [](const BTagLink& l) {
    auto* b = new FlipDistBut<double>("F", 0, 0);
    b->option = l;
    return b;
  };
  auto reset27 = [](const BTagLink& l) {
    auto* b = new ResetValueBut<double, double>("R", 0, 0, 2.7);
    b->option = l;
    return b;
  };
  auto reset4 = [](const BTagLink& l) {
    auto* b = new ResetValueBut<double, int>("R", 0, 0, 4);
    b->option = l;
    return b;
  };
  // A bool button turns any non-zero integer into 0 and leaves a number cell alone. Choosing the
  // value already stored notifies nobody. Resetting an integer cell to 2.7 truncates to 2.
  const Case cases[] = {
      {"bool int 7", new IntCell(7), boolBut, 0, true},
      {"bool int 0", new IntCell(0), boolBut, 1, true},
      {"bool enum 1", new ec_HV(1), boolBut, 0, true},
      {"bool number", new DblCell(3), boolBut, 3, false},
      {"choice", new ec_CurBoolMode(0), choice2, 2, true},
      {"choice same", new ec_CurBoolMode(2), choice2, 2, false},
      {"flip length", new DistCell(1.5), flip, -1.5, false},
      {"flip int", new IntCell(3), flip, -3, false},
      {"reset int", new IntCell(9), reset27, 2, false},
      {"reset number", new DblCell(9), reset27, 2.7, false},
      {"reset length by int", new DistCell(9), reset4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Option o(c.value);
    // Declared after the option, so the button is destroyed before the tag it links to.
    std::unique_ptr<But<double>> b(c.make(o.Link()));
    b->Press();
    EXPECT_EQ(b->held, 1);
    const Cell* v = o.tag->GetValue();
    // The reader has to match the cell, as both readers cast unchecked. Enumerations are found by
    // kind, because ec_HV and the like have class ids of their own.
    const double now = v->ClassId() == IntCell::kClassId || ClassRegistry::IsKindOf(
                                                                 v->ClassId(), EnumICell::kClassId)
                           ? o.Int()
                           : o.Number();
    EXPECT_EQ(now, c.after);
    EXPECT_EQ(o.listener.IsChanged(), c.notified);
  }
}

TEST(ButKinds, BoolButtonsInvertABoolAndAreOnWithIt) {
  Option o(new BoolCell(false));
  BoolBut<double> b("B", 0, 0);
  b.option = o.Link();
  EXPECT_FALSE(b.IsOn());
  b.Press();
  EXPECT_TRUE(static_cast<const BoolCell*>(o.tag->GetValue())->value);
  EXPECT_TRUE(b.IsOn());
  EXPECT_TRUE(o.tag->IsChanged());
  // Flipping the most negative integer keeps it; a zero length gets its sign.
  Option i(new IntCell(std::numeric_limits<std::int32_t>::min()));
  FlipDistBut<double> f("F", 0, 0);
  f.option = i.Link();
  f.Press();
  // The negation, 2147483648, does not fit in 32 bits, so the value stays as it was.
  EXPECT_EQ(i.Int(), std::numeric_limits<std::int32_t>::min());
  Option z(new DistCell(0.0));
  f.option = z.Link();
  f.Press();
  // -0.0 compares equal to 0.0, so the sign bit is the one way to see the flip.
  EXPECT_TRUE(std::signbit(z.Number()));
}

// A value button on the rig's front view, dragged from plane x 0 to d.
struct Dragged {
  // In the button's arguments this->value means the Option member; the bare name would be the Cell
  // pointer passed in.
  Dragged(Cell* value, Cell* stepMode, Cell* fixedStep, double lo, double hi)
      : value(value), mode(NewOptionTag(stepMode)), fixed(NewOptionTag(fixedStep)),
        button("", *this->value.tag, 0, 0, mode.get(), nullptr, fixed.get(), lo, hi) {}
  void Drag(double d) {
    button.Press();
    button.Drag(rig.Press(0, 0, 0));
    button.Drag(rig.Drag(0, 0, d));
  }
  // Declaration order matters: members are built from top to bottom, so the tags exist before the
  // button that links to them, and the button is destroyed first.
  ButtonRig rig;
  Option value;
  std::unique_ptr<Tag> mode;
  std::unique_ptr<Tag> fixed;
  ValueBut<double, double> button;
};

TEST(ButKinds, AValueButtonStepsByRoundedDragLengthsAndStaysInItsBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The count of steps is the drag length over the step, rounded. For the number row, 10 + 3 x 0.5
  // = 11.5. The integer row ends three lower, 5 - 3 = 2, and not 0.6 lower. Bounds are -100 to 100
  // throughout.
  struct Case {
    const char* name;
    bool integer;
    double start, step, d, after;
  } const cases[] = {
      // 1.26 / 0.5 = 2.52 rounds to 3.
      {"number", false, 10, 0.5, 1.26, 11.5},
      // -0.5 / 0.2 = -2.5 rounds away from zero: three steps down.
      {"integer", true, 5, 0.2, -0.5, 2},
      {"clamped above", false, 10, 0.5, 1000, 100},
      {"clamped below", true, 5, 1, -1000, -100},
      // A tiny step counts beyond any integer: the bound, never a wrap.
      {"tiny step up", true, 5, 1e-300, 1, 100},
      {"tiny step down", true, 5, 1e-300, -1, -100},
      // An infinite or undefined count of steps changes nothing.
      {"infinite quotient", false, 10, 5e-324, 1, 10},
      {"step NaN", false, 10, nan, 1, 10},
      {"step 0", true, 5, 0, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell* v = c.integer ? static_cast<Cell*>(new IntCell(static_cast<std::int32_t>(c.start)))
                        : new DblCell(c.start);
    // Mode 1 makes the button use the fixed step tag; no step-pixels tag is needed then.
    Dragged g(v, new IntCell(1), new DblCell(c.step), -100, 100);
    g.Drag(c.d);
    EXPECT_EQ(c.integer ? g.value.Int() : g.value.Number(), c.after);
    // A drag that leaves the value as it was must not mark the listener, which covers the rows
    // with an unusable step.
    EXPECT_EQ(g.value.listener.IsChanged(), c.after != c.start);
  }
}

TEST(ButKinds, TheAutomaticStepIsOneTwoOrFiveTimesAPowerOfTenOfThePixelsLength) {
  struct Case {
    int pixels;  // 0: no step-pixels tag (5 pixels)
    double scale, step;
  } const cases[] = {
      {3, 2, 2},   // x = 1.5: r = 1.5 is not below 1.5
      {7, 2, 5},   // 3.5
      {24, 2, 10}, // 12
      {50, 2, 20}, // 25
      {4, 10, 0.5},
      {0, 5, 1},   // unbound: 5 pixels
      {3, 0, 0},   // no scale
      {3, -2, 0},
      {-3, 2, 0},  // x <= 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " px at " + std::to_string(c.scale));
    ButtonRig rig;
    rig.vpt.SetAxisView(5, {1, 2, 3});
    rig.vpt.pixelScale = c.scale;
    Option value(new DblCell(10));
    // Mode 2 selects the automatic step, so the fixed step tag can be null below.
    std::unique_ptr<Tag> mode(NewOptionTag(new IntCell(2)));
    std::unique_ptr<Tag> pixels(NewOptionTag(new IntCell(c.pixels)));
    ValueBut<double, double> b("", *value.tag, 0, 0, mode.get(),
                               c.pixels != 0 ? pixels.get() : nullptr, nullptr, -1e9, 1e9);
    EXPECT_EQ(b.Step(rig.Press(0, 0, 0)), c.step);
    // Asked where the camera ray meets the reference plane: its origin.
    EXPECT_EQ(rig.vpt.scaleAskedAt, (Vec3<double>{1, 2, 3}));
    // Just over one step: one step on; no step, no change.
    b.Press();
    // 1.2 steps round to one, so the value moves by exactly the step; with step 0 a drag of 1 must
    // leave 10. The wide bounds keep clamping out of the result.
    b.Drag(rig.Drag(0, 0, c.step != 0 ? 1.2 * c.step : 1));
    EXPECT_EQ(value.Number(), 10 + c.step);
  }
}

TEST(ButKinds, AValueButtonShowsItsValue) {
  ButtonRig rig;
  Option number(new DistCell(11.5));
  auto* b = new ValueBut<double, double>("x", *number.tag, 0, 0, nullptr, nullptr, nullptr, 0, 20);
  std::unique_ptr<But<double>> own(b);
  EXPECT_EQ(DrawAlone(rig, b).back(), CallLine("Text2D 11.5", {783, 563}, {8, 12, 4}));
  Option count(new IntCell(-7));
  // -7 lies outside the bounds 1 to 9 and is still shown as stored: drawing does not clamp.
  auto* n = new ValueBut<double, int>("x", *count.tag, 0, 0, nullptr, nullptr, nullptr, 1, 9);
  std::unique_ptr<But<double>> ownN(n);
  EXPECT_EQ(DrawAlone(rig, n).back(), CallLine("Text2D -7", {783, 563}, {8, 12, 4}));
  // A gone value: nothing moves, the press still counts.
  number.tag.reset();
  b->Press();
  b->Drag(rig.Drag(0, 0, 5));
  EXPECT_EQ(b->held, 1);
}

}  // namespace
