// The focus routes each event: the command bar first, then a live choice,
// else the hover preview; the working plane handed from one drawing tool to
// the next; the recognised shapes kept or rebuilt; the overlay drawing; the
// scene's bar reset.
#include <gtest/gtest.h>

#include <string>

#include "cell/IntCell.h"
#include "options/CreateNToolOpt.h"
#include "scene/BasePattern.h"
#include "support/FocusScene.h"

namespace {

using standins::kDragNTool;
using standins::kRectNTool;
using standins::kSelNTool;

// The centre of the button's drawn box, after drawing the bar once.
Vec2<double> Centre(CountingFocusScene& s, But<double>& b) {
  s.focus.bar.Draw(*s.vpt);
  return {(b.drawn.min.x + b.drawn.max.x) / 2, (b.drawn.min.y + b.drawn.max.y) / 2};
}

CSys<double> Frame(const Vec3<double>& o) {
  return CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, o);
}

TEST(FocusRouting, TheBarTakesPressesAndDragsAHoverReachesTheChoice) {
  SnapStore store;
  CountingFocusScene s;
  CoreTool tool(kRectNTool);
  tool.eventResult = 6;
  s.focus.BuildCommandBar(kRectNTool);
  s.focus.SetChoice(&tool);
  But<double>* grid = FindBut(s.focus.bar, "Grid");
  ASSERT_NE(grid, nullptr);
  const Vec2<double> c = Centre(s, *grid);

  // A hover over a button (4) goes on; the choice's result replaces it.
  EXPECT_EQ(s.Send(3, c.x, c.y), 6);
  EXPECT_EQ(s.focus.bar.flags, 1);
  EXPECT_EQ(tool.log, "AE");
  // The press and the drag of the held button stay with the bar.
  EXPECT_EQ(s.Send(0, c.x, c.y), 1);
  EXPECT_EQ(s.focus.lastResult, 1);
  EXPECT_EQ(store.Member<IntCell>(SnapOpt::kGrid).value, 1);
  EXPECT_EQ(s.Send(2, c.x + 5, c.y), 3);
  EXPECT_EQ(tool.log, "AE");
  // The release lowers the bar's press (2) and goes on to the choice.
  EXPECT_EQ(s.Send(1, c.x, c.y), 6);
  EXPECT_EQ(s.focus.bar.pressed, 0);
  EXPECT_EQ(grid->held, 0);
  EXPECT_EQ(tool.log, "AEE");
  // A release without a bar press: last result 0 before the choice's.
  tool.eventResult = 0;
  EXPECT_EQ(s.Send(1), 0);
  EXPECT_EQ(tool.log, "AEEE");
  // Press and drag on empty space reach the choice too.
  tool.eventResult = 7;
  EXPECT_EQ(s.Send(0), 7);
  EXPECT_EQ(s.Send(2, 410, 300), 7);
  EXPECT_EQ(tool.log, "AEEEEE");
  EXPECT_TRUE(s.snaps.empty());
}

TEST(FocusRouting, WithoutAChoiceOnlyAMoveRunsThePreview) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(kRectNTool);
  EXPECT_EQ(s.Send(0), 0);
  EXPECT_EQ(s.Send(2, 410, 300), 0);
  EXPECT_EQ(s.Send(1), 0);
  EXPECT_EQ(s.ucsUpdates, 0);
  EXPECT_TRUE(s.snaps.empty());
  EXPECT_EQ(s.focus.patterns.Get(), nullptr);

  EXPECT_EQ(s.Send(3), 0);
  EXPECT_EQ(s.ucsUpdates, 1);
  // "Recognize" is on by default: the per-object snap kind is asked for.
  ASSERT_EQ(s.snaps.size(), 1u);
  EXPECT_TRUE(s.snaps[0]);
  EXPECT_NE(s.focus.patterns.Get(), nullptr);

  OptHolder()
      .Get()
      ->MemberValue<CreateNToolOpt>(Opt::kCreateOpt)
      ->MemberValue<IntCell>(CreateNToolOpt::kRecognize)
      ->value = 0;
  EXPECT_EQ(s.Send(3), 0);
  ASSERT_EQ(s.snaps.size(), 2u);
  EXPECT_FALSE(s.snaps[1]);
  EXPECT_EQ(s.focus.patterns.Get(), nullptr);
}

TEST(FocusRouting, SnappingRunsOnlyUnderACreationOrModifyingTool) {
  struct Case {
    std::uint64_t id;
    bool snaps;
  } const cases[] = {
      {kRectNTool, true}, {kDragNTool, true}, {kSelNTool, false}, {standins::kEditNTool, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ClassRegistry::GetName(c.id));
    SnapStore store;
    CountingFocusScene s;
    s.focus.BuildCommandBar(c.id);
    s.Send(3);
    EXPECT_EQ(s.snaps.size(), c.snaps ? 1u : 0u);
    EXPECT_EQ(s.ucsUpdates, 1);
  }
}

// A marker pattern added to the built container tells a kept container
// from a rebuilt one.
void Mark(Focus& f) {
  ASSERT_NE(f.patterns.Get(), nullptr);
  f.patterns.Get()->Append(new BasePattern<double>);
}
bool Kept(const Focus& f) {
  return f.patterns.Get() != nullptr && f.patterns.Get()->GetCount() == 1;
}

TEST(FocusRouting, PatternsStayUntilThePlaneTheActiveObjectOrRecognitionChanges) {
  SnapStore store;
  CountingFocusScene s;
  s.focus.BuildCommandBar(kRectNTool);
  s.Send(3);
  Mark(s.focus);
  // A move alone keeps them, the empty result included.
  s.Send(3, 420, 310);
  EXPECT_TRUE(Kept(s.focus));
  // A moved plane rebuilds.
  s.focus.ucs.frame.origin = {0, 0, 1};
  s.Send(3);
  EXPECT_FALSE(Kept(s.focus));
  EXPECT_EQ(s.focus.frameCache[11], 1);
  Mark(s.focus);
  // Another active object rebuilds.
  TestBWrap wrap(&s);
  s.active = &wrap;
  s.Send(3);
  EXPECT_FALSE(Kept(s.focus));
  EXPECT_EQ(s.focus.seenActiveWrap.Get(), &wrap);
  Mark(s.focus);
  s.Send(3);
  EXPECT_TRUE(Kept(s.focus));
  // The first event a choice takes drops them.
  CoreTool tool(kRectNTool);
  s.focus.SetChoice(&tool);
  s.Send(3);
  EXPECT_EQ(s.focus.patterns.Get(), nullptr);
  EXPECT_EQ(s.focus.seenActiveWrap.Get(), nullptr);
}

TEST(FocusRouting, EachFocusKeepsItsOwnFrameForThePatterns) {
  SnapStore store;
  CountingFocusScene a, b;
  a.focus.BuildCommandBar(kRectNTool);
  b.focus.BuildCommandBar(kRectNTool);
  a.Send(3);
  Mark(a.focus);
  // A's plane moves; B, already on that plane, builds before A moves again.
  const CSys<double> moved = Frame({0, 0, 7});
  a.focus.ucs.frame = moved;
  b.focus.ucs.frame = moved;
  b.Send(3);
  a.Send(3);
  EXPECT_FALSE(Kept(a.focus)) << "A kept the patterns of its old plane";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(a.focus.frameCache[i], b.focus.frameCache[i]) << i;
}

TEST(FocusRouting, ThePlaneCarriesFromOneDrawingToolToTheNext) {
  SnapStore store;
  CountingFocusScene s;
  CoreTool first(kRectNTool, true), second(standins::kLineNTool, true);
  BUcs* secondWork = &second.sub.Work();
  const CSys<double> moved({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {4, 5, 6});

  EXPECT_EQ(s.focus.SetChoice(&first), 0);
  // The saved plane (view index 1, the ground plane) went to the tool.
  EXPECT_EQ(first.sub.Work().viewIndex, 1);
  EXPECT_EQ(first.sub.Work().frame.yAxis, (Vec3<double>{0, 0, 1}));
  first.sub.Work().SetFrame(moved, 3);
  s.focus.ReleaseChoice();
  EXPECT_EQ(first.log, "AD");
  EXPECT_EQ(s.focus.GetActiveChoice(), nullptr);
  EXPECT_EQ(s.focus.ucs.frame.origin, moved.origin);
  EXPECT_EQ(s.focus.ucs.viewIndex, 3);

  s.focus.SetChoice(&second);
  // In place: handle constraints keep pointing at the same plane.
  EXPECT_EQ(&second.sub.Work(), secondWork);
  EXPECT_EQ(second.sub.Work().frame.xAxis, moved.xAxis);
  EXPECT_EQ(second.sub.Work().frame.origin, moved.origin);
  EXPECT_EQ(second.sub.Work().viewIndex, 3);
}

TEST(FocusRouting, AnUnsetPlaneOrAToolWithoutOneIsLeftAlone) {
  SnapStore store;
  CountingFocusScene s;
  const CSys<double> own = Frame({1, 2, 3});
  // The focus plane never set: the tool keeps its own.
  CoreTool tool(kRectNTool, true);
  tool.sub.Work().SetFrame(own, 5);
  s.focus.ucs.viewIndex = -1;
  s.focus.SetChoice(&tool);
  EXPECT_EQ(tool.sub.Work().frame.origin, own.origin);
  EXPECT_EQ(tool.sub.Work().viewIndex, 5);
  // A sub-tool that is no kind of construction tool neither takes nor gives
  // one.
  CoreTool plain(kRectNTool, true);
  plain.sub.csKind = false;
  plain.sub.Work().SetFrame(own, 5);
  s.focus.ucs.viewIndex = 1;
  s.focus.SetChoice(&plain);
  EXPECT_EQ(plain.sub.Work().viewIndex, 5);
  plain.sub.Work().SetFrame(Frame({9, 9, 9}), 2);
  s.focus.ReleaseChoice();
  EXPECT_EQ(s.focus.ucs.viewIndex, 1);
  // A dead choice: ReleaseChoice does nothing.
  {
    CoreTool gone(kRectNTool, true);
    s.focus.SetChoice(&gone);
  }
  s.focus.ReleaseChoice();
  EXPECT_EQ(s.focus.ucs.viewIndex, 1);
}

TEST(FocusRouting, DrawsTheOverlayInOrderAndTheBarOnlyInTheEventsView) {
  SnapStore store;
  CountingFocusScene s;
  CoreTool tool(kRectNTool);
  // Inert without a bar class, and before the first event.
  s.focus.SetChoice(&tool);
  s.focus.Draw(*s.vpt);
  EXPECT_TRUE(s.vpt->calls.empty());
  EXPECT_EQ(tool.log, "A");
  s.focus.BuildCommandBar(kRectNTool);
  s.event->type = -1;
  s.focus.Draw(*s.vpt);
  EXPECT_TRUE(s.vpt->calls.empty());

  s.At(3, 400, 300);
  s.focus.Draw(*s.vpt);
  EXPECT_EQ(tool.log, "AW");
  EXPECT_EQ(tool.drawContext, 1);
  const auto lines = s.vpt->calls.size();
  EXPECT_GT(lines, 0u) << "the bar is drawn in the event's view";

  // Another view: the choice draws, the bar does not.
  TestViewport other;
  other.SetAxisView(1);
  s.focus.Draw(other);
  EXPECT_EQ(tool.log, "AWW");
  for (const std::string& c : other.calls) EXPECT_EQ(c.find("Line2D"), std::string::npos) << c;
}

TEST(FocusRouting, ResetCommandBarReactivatesOnlyAToolThatCreatesNothing) {
  struct Case {
    std::uint64_t id;
    const char* log;
    int refreshes;
    bool active;
  } const cases[] = {{kSelNTool, "ADA", 2, true}, {kRectNTool, "AD", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ClassRegistry::GetName(c.id));
    SnapStore store;
    CountingFocusScene s;
    CoreTool tool(c.id);
    s.focus.BuildCommandBar(c.id);
    s.focus.SetChoice(&tool);
    s.ResetCommandBar(&tool);
    EXPECT_EQ(tool.log, c.log);
    EXPECT_EQ(s.refreshes, c.refreshes);
    EXPECT_EQ(s.focus.GetActiveChoice() == &tool, c.active);
    EXPECT_EQ(s.focus.activeClassId, c.id);
    EXPECT_GT(s.focus.bar.groups.GetCount(), 0);
  }
  // A tool the bar was not built for changes nothing.
  SnapStore store;
  CountingFocusScene s;
  CoreTool bar(kSelNTool), other(kRectNTool);
  s.focus.BuildCommandBar(kSelNTool);
  s.focus.SetChoice(&bar);
  s.ResetCommandBar(&other);
  EXPECT_EQ(bar.log, "A");
  EXPECT_EQ(other.log, "");
  EXPECT_EQ(s.refreshes, 0);
}

}  // namespace
