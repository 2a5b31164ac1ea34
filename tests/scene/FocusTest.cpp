// The scene's focus: its start state, the snap-state and option questions,
// the projection-point commands, the least choice routing and the command
// bar's button answer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "support/SnapStore.h"
#include "cell/FocusMessages.h"
#include "cell/IntCell.h"
#include "cell/ProjPnt.h"
#include "cell/Tag.h"
#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "objects/Choice.h"
#include "options/OptionEnums.h"
#include "scene/BWrap.h"
#include "scene/Focus.h"
#include "support/SceneFakes.h"
#include "support/TestEvent.h"

namespace {

using curvefix::V3;

// Answers one question, counts its activation and change calls.
class TestChoice : public Choice {
  CELL_CLASS_NAMED(TestChoice, "FocusTestChoice", Choice::kClassId)
  std::int32_t Activate() override {
    ++activations;
    // Neither the 3 of ProcessEvent nor the 0 of a focus without a choice, so a 7 from SetChoice
    // shows that the result of this call was passed on.
    return 7;
  }
  void Deactivate() override { ++deactivations; }
  const char* GetDisplayName() const override { return "test choice"; }
  // answered starts at 0, so until a test sets it every real class id gets a no.
  bool Query(std::uint64_t id) const override { return id == answered; }
  std::int32_t ProcessEvent() override { return 3; }
  void SetChanged() override { ++changes; }
  // Counted because AddProjPnt is expected to end in this call on the live choice.
  void ClearChangedRec() override { ++clears; }

  std::uint64_t answered = 0;
  int activations = 0, deactivations = 0, changes = 0, clears = 0;
};

// A focus over a test event and viewport, with an empty projection list
// before and after.
struct FocusRig {
  // The focus takes ownership of the event and the viewport, so the rig has no delete for them.
  // Members are initialised in the order of declaration: focus must stay declared after the two
  // pointers it is built from.
  FocusRig() : event(new TestEvent), viewport(new TestViewport), focus(event, viewport) {
    // The projection list is shared by the whole program. A point left by another test would upset
    // the counts and the "no points" cases.
    ProjPnts().Clear();
    event->At(3, *viewport, {0, 0, 0}, {0, 0, -1});
  }
  ~FocusRig() { ProjPnts().Clear(); }

  // A snap result whose only candidate is pick (owned from here on).
  EventSnaps<double>& Snapped(EventPick* pick) {
    // Set puts a new result in place of the former one, so a test can call this again and only the
    // latest pick counts.
    event->snaps.Set(new EventSnaps<double>(CSys<double>(), *event));
    // A null pick leaves a result without candidates, which is a different state from having no
    // result at all.
    if (pick != nullptr) event->snaps.Get()->AddCandidate(EventSnaps<double>::Hold(pick));
    return *event->snaps.Get();
  }

  // Plain pointers to what the focus owns, valid only as long as focus lives.
  TestEvent* event;
  TestViewport* viewport;
  Focus focus;
};

// Every direction slot is optional. Slots 0 to 2 take the axes, 4 the direction along a picked
// curve and 3 the one across it.
bool Has(const ProjPnt& p, int i) {
  return p.directions[i].Get() != nullptr;
}
// The slot must be filled, as the pointer is dereferenced unchecked; ask Has first where that is
// in doubt.
V3 Dir(const ProjPnt& p, int i) {
  return *p.directions[i].Get();
}
// For comparing directions whose length does not matter. A zero vector gives NaN components, which
// fail every EXPECT_NEAR.
V3 Unit(const V3& v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
// For values that went through a square root or a division; axes that are merely copied are
// compared exactly instead.
void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
  EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

// Member 32 of the snap block is the "Proj" switch, which both projection-point commands write.
std::int32_t Proj(const SnapStore& store) {
  return store.Member<IntCell>(32).value;
}

TEST(Focus, StartsOnTheGroundPlaneWithNothingActive) {
  FocusRig rig;
  Focus& f = rig.focus;
  EXPECT_EQ(f.activeClassId, 0u);
  EXPECT_EQ(f.GetActiveChoice(), nullptr);
  EXPECT_EQ(f.patterns.Get(), nullptr);
  EXPECT_EQ(f.seenActiveWrap.Get(), nullptr);
  EXPECT_EQ(f.activePattern.Get(), nullptr);
  EXPECT_EQ(f.event.Get(), rig.event);
  EXPECT_EQ(f.viewport.Get(), rig.viewport);
  EXPECT_EQ(f.lastResult, 0);
  EXPECT_EQ(f.bar.groups.GetCount(), 0);
  EXPECT_EQ(f.bar.buttonLinks.GetCount(), 0);
  for (const auto& link : f.bar.groupLinks) EXPECT_EQ(link.Get(), nullptr);
  EXPECT_EQ(f.bar.pressed, 0);
  EXPECT_EQ(f.barWrap.Get(), nullptr);
  EXPECT_EQ(f.barButton.Get(), nullptr);
  // The top view's plane, Z = Y x X in components.
  EXPECT_EQ(f.ucs.GetViewIndex(), 1);
  const CSys<double> frame = f.ucs.GetCSys();
  EXPECT_EQ(frame.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(frame.yAxis, (V3{0, 0, 1}));
  EXPECT_EQ(frame.origin, (V3{0, 0, 0}));
  const V3& x = frame.xAxis;
  const V3& y = frame.yAxis;
  // With X = (1, 0, 0) and Y = (0, 0, 1) this gives (0, 1, 0). The order Y x X matters: X x Y
  // would be (0, -1, 0).
  EXPECT_EQ(frame.zAxis, (V3{y.y * x.z - y.z * x.y, y.z * x.x - y.x * x.z, y.x * x.y - y.y * x.x}));
  // The UCS has its stored members.
  EXPECT_NE(f.ucs.UcsPolTag(), nullptr);
  EXPECT_EQ(f.GetMaster()->Get(), &f);
}

TEST(Focus, OwnsItsEventViewportAndPatternsAndDropsLinksOnItself) {
  // Declared outside the block so that it outlives the focus and can show that the link was
  // emptied.
  SSlave<Cell> link;
  {
    Focus f(new TestEvent, new TestViewport);
    f.patterns.Set(new Container<BasePattern<double>>);
    f.patterns.Get()->Append(new BasePattern<double>);
    // This link and the ones below point at objects the same focus owns, so tearing the focus down
    // has to cope with targets and links dying in either order.
    f.activePattern = SSlave<BasePattern<double>>(f.patterns.Get()->operator[](0)->GetMaster());
    f.bar.groups.Append(new ButGroup<double>);
    f.bar.groups[0]->Append(new But<double>);
    f.bar.groupLinks[4] = SSlave<ButGroup<double>>(f.bar.groups[0]->GetMaster());
    f.bar.buttonLinks.Append(new ButLink(*(*f.bar.groups[0])[0]->GetMaster()));
    f.barButton = *f.bar.buttonLinks[0];
    link = SSlave<Cell>(*f.GetMaster());
    EXPECT_EQ(link.Get(), &f);
  }
  // ASan reports a leak or a use after free of any of these.
  EXPECT_EQ(link.Get(), nullptr);
}

TEST(Focus, SnapQueriesReadTheBestPicksFlags) {
  struct Case {
    std::uint64_t query;
    // A query with two rows is tried at both ends of its range: the point query takes 0x8000 and
    // 0x40000 but refuses 0x4000 and 0x80000, the bits just outside.
    std::int32_t hit, miss;  // a flag inside the mask, one outside
  } const cases[] = {
      {Focus_IsSurfSnap::kClassId, 0x40, 0x80},
      {Focus_IsSurfSnap::kClassId, 0x8, 0x4},
      {Focus_IsGridSnap::kClassId, 0x100, 0x200},
      {Focus_IsProjSnap::kClassId, 0x200, 0x100},
      {Focus_IsEdgSnap::kClassId, 0x400, 0x2000},
      {Focus_IsEdgSnap::kClassId, 0x1000, 0x200},
      {Focus_IsRulSnap::kClassId, 0x2000, 0x1000},
      {Focus_IsPntSnap::kClassId, 0x40000, 0x80000},
      {Focus_IsPntSnap::kClassId, 0x8000, 0x4000},
      {Focus_IsPivSnap::kClassId, 0x80000, 0x40000},
      {Focus_IsAngleSnap::kClassId, 0x100000, 0x80000},
      {Focus_IsAngleSnap::kClassId, 0x200000, 0x400000},
      {Focus_IsPerpSnap::kClassId, 0x400000, 0x200000},
      {Focus_IsTanSnap::kClassId, 0x800000, 0x1000000},
      {Focus_IsIntSnap::kClassId, 0x1000000, 0x800000},
  };
  for (const Case& c : cases) {
    // A new rig for each case, since the first check needs an event that has no snap result yet.
    FocusRig rig;
    EXPECT_FALSE(rig.focus.Query(c.query)) << "no snap result " << c.hit;
    rig.Snapped(nullptr);
    EXPECT_FALSE(rig.focus.Query(c.query)) << "no best pick " << c.hit;
    rig.Snapped(new EventPick(c.hit, {1, 2, 3}, {}, 0, 0));
    EXPECT_TRUE(rig.focus.Query(c.query)) << c.hit;
    // This replaces the result holding the hit. Were the picks to pile up in one result, the
    // earlier one could still be the best and hide a wrong mask.
    rig.Snapped(new EventPick(c.miss, {1, 2, 3}, {}, 0, 0));
    EXPECT_FALSE(rig.focus.Query(c.query)) << c.miss;
  }
}

TEST(Focus, OptionQueriesReadTheSnapBlock) {
  SnapStore store;
  FocusRig rig;
  const Focus& f = rig.focus;
  // The block's defaults: automatic grid, ruler divisions, 45 degrees.
  EXPECT_FALSE(f.Query(Focus_IsGridFixMode::kClassId));
  // The ruler question runs the other way round from its two neighbours: it is true for the
  // default, and setting the mode to 1 turns it off.
  EXPECT_TRUE(f.Query(Focus_IsRulDivMode::kClassId));
  EXPECT_FALSE(f.Query(Focus_IsAnglUserMode::kClassId));
  store.Member<ec_GridMode>(SnapOpt::kGridMode).Set(1);
  store.Member<ec_RulMode>(19).Set(1);
  store.Member<ec_SnapAngle>(SnapOpt::kAngleMode).Set(SnapOpt::kAngleUser);
  EXPECT_TRUE(f.Query(Focus_IsGridFixMode::kClassId));
  EXPECT_FALSE(f.Query(Focus_IsRulDivMode::kClassId));
  EXPECT_TRUE(f.Query(Focus_IsAnglUserMode::kClassId));

  // "Proj", a snap result and a projection point, all three.
  store.Member<IntCell>(32).Set(1);
  EXPECT_FALSE(f.Query(Focus_IsProjPntCnt::kClassId)) << "no snap result";
  // The pick carries a point flag, not the projection flag 0x200, so the answer cannot hang on the
  // kind of snap.
  rig.Snapped(new EventPick(0x40000, {1, 2, 3}, {}, 0, 0));
  EXPECT_FALSE(f.Query(Focus_IsProjPntCnt::kClassId)) << "no points";
  // The list owns the point; the rig's destructor frees it with the rest.
  ProjPnts().Append(new ProjPnt);
  EXPECT_TRUE(f.Query(Focus_IsProjPntCnt::kClassId));
  store.Member<IntCell>(32).Set(0);
  EXPECT_FALSE(f.Query(Focus_IsProjPntCnt::kClassId)) << "Proj off";
}

TEST(Focus, OtherQueriesGoToALiveChoiceOnly) {
  FocusRig rig;
  Focus& f = rig.focus;
  // An id that is none of the focus's own questions, so the answer can only come from the choice.
  const std::uint64_t asked = ClassIdOf("SomeToolQuestion");
  EXPECT_FALSE(f.Query(asked));
  EXPECT_FALSE(f.Query(Focus_IsChoicObj::kClassId));
  EXPECT_TRUE(f.Query(Focus_IsNotChoicObj::kClassId));
  {
    // Lives in an inner block so that it dies while the focus still links to it.
    TestChoice choice;
    choice.answered = asked;
    // SetChoice activates the choice and hands back what Activate returned.
    EXPECT_EQ(f.SetChoice(&choice), 7);
    EXPECT_EQ(choice.activations, 1);
    EXPECT_TRUE(f.Query(asked));
    EXPECT_FALSE(f.Query(ClassIdOf("AnotherQuestion")));
    EXPECT_TRUE(f.Query(Focus_IsChoicObj::kClassId));
    EXPECT_FALSE(f.Query(Focus_IsNotChoicObj::kClassId));
    f.SetChanged();
    f.ClearChangedRec();
    EXPECT_EQ(choice.changes, 1);
    EXPECT_EQ(choice.clears, 1);
  }
  // The choice is gone: its link reads empty.
  EXPECT_FALSE(f.Query(asked));
  EXPECT_TRUE(f.Query(Focus_IsNotChoicObj::kClassId));
  // Without a choice these have nobody to pass the call to; the test is that they return without
  // touching the dead object.
  f.SetChanged();
  f.ClearChangedRec();
}

TEST(Focus, EventsReachAChoiceOnlyUnderABarToolClass) {
  FocusRig rig;
  Focus& f = rig.focus;
  TestChoice choice;
  f.SetChoice(&choice);
  // The empty container serves as a marker: an event that does not reach the choice leaves it, the
  // first one the choice takes drops it.
  f.patterns.Set(new Container<BasePattern<double>>);
  // No bar was built, so activeClassId is still 0 and the choice is not asked: the result is 0,
  // not its 3.
  EXPECT_EQ(f.ProcessEvent(), 0);
  EXPECT_NE(f.patterns.Get(), nullptr);
  f.BuildCommandBar(ClassIdOf("PntNTool"));
  EXPECT_EQ(f.activeClassId, ClassIdOf("PntNTool"));
  EXPECT_EQ(f.ProcessEvent(), 3);
  EXPECT_EQ(f.lastResult, 3);
  EXPECT_EQ(f.patterns.Get(), nullptr);

  f.ReleaseChoice();
  EXPECT_EQ(choice.deactivations, 1);
  EXPECT_EQ(f.GetActiveChoice(), nullptr);
  EXPECT_EQ(f.ProcessEvent(), 0);
  // The first release emptied the link, so a second finds nothing to deactivate and the count
  // stays at 1.
  f.ReleaseChoice();
  EXPECT_EQ(choice.deactivations, 1);

  f.SetChoice(&choice);
  // Unlike ReleaseChoice, this drops the link without calling Deactivate, and it resets the tool
  // class as well.
  f.ClearChoice();
  EXPECT_EQ(f.activeClassId, 0u);
  EXPECT_EQ(f.GetActiveChoice(), nullptr);
  EXPECT_EQ(choice.deactivations, 1);
}

TEST(Focus, AddProjPntTakesTheBestPickWithTheWorldAxes) {
  SnapStore store;
  FocusRig rig;
  // Without a snap result nothing is added, "Proj" still goes on.
  rig.focus.ProcessObj(&Focus_AddProjPnt::Instance());
  EXPECT_EQ(ProjPnts().GetCount(), 0);
  EXPECT_EQ(Proj(store), 1);
  // The switch is also marked as changed, not just given its new value.
  EXPECT_TRUE(store.Snap().MemberTag(32)->IsChanged());

  rig.Snapped(new EventPick(0x40000, {1, 2, 3}, {}, 0, 0));
  TestChoice choice;
  rig.focus.SetChoice(&choice);
  rig.focus.ProcessObj(&Focus_AddProjPnt::Instance());
  // The same pick again adds a second point: equal positions are not merged.
  rig.focus.ProcessObj(&Focus_AddProjPnt::Instance());
  // Two, not three: the first command ran before the choice was set.
  EXPECT_EQ(choice.clears, 2);
  ASSERT_EQ(ProjPnts().GetCount(), 2);
  for (int k = 0; k < 2; ++k) {
    const ProjPnt& p = *ProjPnts()[k];
    EXPECT_EQ(p.position, (V3{1, 2, 3}));
    ASSERT_TRUE(Has(p, 0) && Has(p, 1) && Has(p, 2));
    EXPECT_EQ(Dir(p, 0), (V3{1, 0, 0}));
    EXPECT_EQ(Dir(p, 1), (V3{0, 1, 0}));
    EXPECT_EQ(Dir(p, 2), (V3{0, 0, 1}));
    // Slots 3 and 4 need a curve under the pick, and a plain EventPick names none.
    EXPECT_FALSE(Has(p, 3));
    EXPECT_FALSE(Has(p, 4));
  }
  // A constraint that is no UCS counts as none.
  rig.event->constraint.Set(new PlainConstr);
  rig.focus.ProcessObj(&Focus_AddProjPnt::Instance());
  ASSERT_EQ(ProjPnts().GetCount(), 3);
  // Slot 2 is the telling one: the world axes fill all three slots, while a UCS leaves this one
  // empty.
  EXPECT_TRUE(Has(*ProjPnts()[2], 2));
}

TEST(Focus, ClrProjPntsEmptiesTheListOnlyWithASnapResult) {
  SnapStore store;
  FocusRig rig;
  ProjPnts().Append(new ProjPnt);
  store.Member<IntCell>(32).Set(1);
  // Without a snap result the points stay, yet "Proj" is switched off all the same.
  rig.focus.ProcessObj(&Focus_ClrProjPnts::Instance());
  EXPECT_EQ(ProjPnts().GetCount(), 1);
  EXPECT_EQ(Proj(store), 0);
  store.Member<IntCell>(32).Set(1);
  // A result without a pick is enough; clearing needs no position.
  rig.Snapped(nullptr);
  rig.focus.ProcessObj(&Focus_ClrProjPnts::Instance());
  EXPECT_EQ(ProjPnts().GetCount(), 0);
  EXPECT_EQ(Proj(store), 0);
  // Other messages change nothing.
  ProjPnts().Append(new ProjPnt);
  // A question sent as a command gives an empty answer and leaves the list alone.
  EXPECT_EQ(rig.focus.ProcessObj(&Focus_IsPntSnap::Instance()).Get(), nullptr);
  EXPECT_EQ(rig.focus.ProcessObj(nullptr).Get(), nullptr);
  EXPECT_EQ(ProjPnts().GetCount(), 1);
}

// A curve pick on model m's curve 0 under a UCS constraint of frame plane.
struct CurvePickRig {
  explicit CurvePickRig(std::unique_ptr<Nurbs> model, std::unique_ptr<NurbsCurve> curve)
      : model(std::move(model)) {
    // The parameter hides the member and is null after the move, so this-> is needed. The model
    // takes over the curve.
    this->model->elements.Append(curve.release());
  }
  ProjPnt& Add(CurPick* geom, const CSys<double>& plane) {
    // (7, 8, 9) lies on none of the curves used, so a stored position equal to it must come from
    // the pick and not from the geometry.
    auto* pick = new GeomEventPick(0x80, {7, 8, 9}, {}, 0, 0);
    pick->nurbs = NurbsLink(*model->GetMaster());
    pick->geomPick.Set(geom);
    rig.Snapped(pick);
    FakeUcs ucs(plane);
    rig.event->constraint.Set(new FakeConstr(&ucs));
    rig.focus.ProcessObj(&Focus_AddProjPnt::Instance());
    // The constraint refers to the local ucs and has to go before this function returns.
    rig.event->constraint.Clear();
    return *ProjPnts()[ProjPnts().GetCount() - 1];
  }
  // Declared before rig and so destroyed after it: the model outlives the pick that links to it.
  std::unique_ptr<Nurbs> model;
  FocusRig rig;
};

TEST(Focus, AProjectionPointOnACurveCarriesItsDirectionAndTheOneAcross) {
  SnapStore store;
  const CSys<double> plane({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0});
  {
    // The last point of the cubic 1-2-3-4: its end tangent runs from its
    // third control point to its last, (1, -1, 0).
    auto m = curvefix::TenPoints();
    // The curve is built on the model before ownership moves on. Moving the unique_ptr leaves the
    // Nurbs itself where it is.
    auto curve = curvefix::OpenChain(*m);
    CurvePickRig c(std::move(m), std::move(curve));
    const ProjPnt& p = c.Add(new CurPick(0, 1, 3, DBL_MAX), plane);
    EXPECT_EQ(p.position, (V3{7, 8, 9}));
    EXPECT_EQ(Dir(p, 0), plane.xAxis);
    EXPECT_EQ(Dir(p, 1), plane.yAxis);
    // Under a UCS only its X and Y axes are stored.
    EXPECT_FALSE(Has(p, 2));
    ASSERT_TRUE(Has(p, 4));
    ExpectNear(Unit(Dir(p, 4)), Unit({1, -1, 0}), "d4");
    // z x t, normalised.
    ASSERT_TRUE(Has(p, 3));
    // z = (0, 0, -1) and t = (1, -1, 0) give z x t = (-1, -1, 0). The slot is compared without
    // Unit because it must already have length 1, which slot 4 need not.
    ExpectNear(Dir(p, 3), Unit({-1, -1, 0}), "d3");

    // Its first point: the start tangent, (1, 1, 0); a middle point none.
    const ProjPnt& q = c.Add(new CurPick(0, 1, 0, DBL_MAX), plane);
    ASSERT_TRUE(Has(q, 4));
    ExpectNear(Unit(Dir(q, 4)), Unit({1, 1, 0}), "first point");
    const ProjPnt& r = c.Add(new CurPick(0, 1, 1, DBL_MAX), plane);
    EXPECT_FALSE(Has(r, 4));
    EXPECT_FALSE(Has(r, 3));
    // An element index the model does not hold.
    const ProjPnt& s = c.Add(new CurPick(5, 0, -1, 0.5), plane);
    // The model holds only curve 0, so index 5 yields no direction; the point is still added with
    // its axes.
    EXPECT_FALSE(Has(s, 4));
    EXPECT_TRUE(Has(s, 0));
  }
  {
    // A line along the plane's normal: its direction, nothing across.
    auto m = curvefix::Model({{0, 0, 0}, {0, 0, 2}});
    auto curve = curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false);
    CurvePickRig c(std::move(m), std::move(curve));
    // This pick is on the segment at 0.5, not on a control point, and does get a direction. As t
    // is parallel to z, z x t is zero and cannot be normalised, so slot 3 stays empty.
    const ProjPnt& p = c.Add(new CurPick(0, 0, -1, 0.5), plane);
    ASSERT_TRUE(Has(p, 4));
    ExpectNear(Unit(Dir(p, 4)), (V3{0, 0, 1}), "along the normal");
    EXPECT_FALSE(Has(p, 3));
  }
}

TEST(Buttons, AnswerACellOnlyWhenItIsOneOfTheirButtons) {
  BarButtons bar;
  bar.groups.Append(new ButGroup<double>);
  auto* inList = new But<double>;
  auto* other = new But<double>;
  bar.groups[0]->Append(inList);
  bar.groups[0]->Append(other);
  // Both buttons sit in the group, but only the first is linked: the answer follows buttonLinks,
  // not membership of a group.
  bar.buttonLinks.Append(new ButLink(*inList->GetMaster()));
  EXPECT_EQ(bar.ProcessObj(inList).Get(), inList);
  EXPECT_EQ(bar.ProcessObj(other).Get(), nullptr);
  EXPECT_EQ(bar.ProcessObj(nullptr).Get(), nullptr);
  bar.groups.Clear();
  // The linked button is gone; its link answers for nothing.
  EXPECT_EQ(bar.ProcessObj(inList).Get(), nullptr);
}

}  // namespace
