/*
 * Checks the builder that turns a set of wall frames into window models and joins their elements
 * into one model. A fixture owns the walls, the frames and the options; a builder is fed these
 * through ProcessObj and does its work in Rebuild, so a test can change a source and rebuild. The
 * tests then compare the joined model with its windows, ask for parts by number, and feed in
 * missing or extreme input. Rebuilt models are compared by their bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arch/WindowsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "options/WallWindowEnums.h"
#include "support/WindowFixture.h"

namespace {

using V3 = Vec3<double>;

// The two-window fixture with the casing on.
struct TwoWindows : winfix::TwoWindowFrames {
  WindowsNurbsOpt opt;

  // The casing switch sits one level down: opt holds a ParamWinOpt, whose kOutFrame is an integer
  // cell. Tests that reach for the same nested options later therefore start with the casing at 1.
  TwoWindows() {
    opt.MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin)
        ->MemberValue<IntCell>(ParamWinOpt::kOutFrame)
        ->value = 1;
  }

  // Passes the fixture's own objects by address, so the fixture has to outlive the builder's use
  // of them. With withOptions false the frames and walls still go in, which leaves the options as
  // the one thing lacking.
  std::unique_ptr<WindowsNurbs> Build(bool withOptions = true) {
    auto b = std::make_unique<WindowsNurbs>();
    b->tolerance = static_cast<float>(1e-5);
    if (withOptions) b->ProcessObj(&opt);
    b->ProcessObj(frames.get());
    b->ProcessObj(&walls.walls);
    b->Rebuild();
    return b;
  }
};

TEST(WindowsNurbs, OneWindowPerFrameInFrameOrder) {
  TwoWindows t;
  ASSERT_EQ(t.frames->groups.GetCount(), 2);
  auto b = t.Build();
  ASSERT_EQ(b->windows.GetCount(), 2);
  std::int32_t k = 0;
  for (const ParamWinNurbs* w : b->windows) {
    ASSERT_GT(w->elements.GetCount(), 0);
    for (const Element* e : w->elements) {
      ASSERT_LT(k, b->elements.GetCount());
      // k runs on across both windows, so the joined list must be the windows' elements end to
      // end: if the first window has 5, the second starts at index 5. The bound is asserted first
      // because this line indexes with k.
      const Element* got = b->elements[k++];
      EXPECT_EQ(got->GetTypeId(), e->GetTypeId());
      EXPECT_EQ(got->box.min.x, e->box.min.x);
      EXPECT_EQ(got->box.max.z, e->box.max.z);
    }
  }
  // Equality here rules out extra elements after the last window's.
  EXPECT_EQ(k, b->elements.GetCount());
  EXPECT_TRUE(b->CheckTopology());
  // The windows follow their frames along the wall.
  EXPECT_EQ(b->windows[0]->frame, t.frames->groups[0]->frames[0]);
  EXPECT_EQ(b->windows[1]->frame, t.frames->groups[1]->frames[0]);

  // A second rebuild gives the same model.
  const auto first = winfix::ModelBytes(*b);
  b->Rebuild();
  EXPECT_EQ(b->windows.GetCount(), 2);
  EXPECT_EQ(winfix::ModelBytes(*b), first);
}

TEST(WindowsNurbs, GroundAxisFromASourceWithALevel) {
  TwoWindows t;
  // The walls record axis 2 at level 0: the windows keep -1.
  t.walls.walls.axis = 2;
  t.walls.walls.level = 0;
  auto b = t.Build();
  EXPECT_EQ(b->axis, -1);
  EXPECT_EQ(b->level, 0);
  t.walls.walls.level = 12.5;
  // The walls are not passed in again, so the new level has to be picked up by Rebuild from the
  // source given earlier.
  b->Rebuild();
  EXPECT_EQ(b->axis, 2);
  EXPECT_EQ(b->level, 12.5);
}

TEST(WindowsNurbs, PartThirteenIsTheFramesWhileTheyLive) {
  TwoWindows t;
  auto b = t.Build();
  std::unique_ptr<Nurbs> part(b->NewPart(13));
  // Asserted before the static_cast below, which does no check of its own.
  ASSERT_EQ(part->ClassId(), FramesNurbs::kClassId);
  const auto& copy = static_cast<const FramesNurbs&>(*part);
  ASSERT_EQ(copy.groups.GetCount(), t.frames->groups.GetCount());
  for (std::int32_t g = 0; g < copy.groups.GetCount(); ++g) {
    ASSERT_EQ(copy.groups[g]->frames.GetCount(), t.frames->groups[g]->frames.GetCount());
    const Frame& a = *t.frames->groups[g]->frames[0];
    const Frame& c = *copy.groups[g]->frames[0];
    EXPECT_EQ(c.wallEdge.elemI, a.wallEdge.elemI);
    EXPECT_EQ(c.wallEdge.edgI, a.wallEdge.edgI);
    EXPECT_EQ(c.outline.GetCount(), a.outline.GetCount());
  }
  std::unique_ptr<Nurbs> other(b->NewPart(12));
  EXPECT_EQ(other->ClassId(), Nurbs::kClassId);
  EXPECT_EQ(other->elements.GetCount(), b->elements.GetCount());
  // The windows keep their frames' results; the frames go.
  b->windows.Clear();
  t.frames.reset();
  std::unique_ptr<Nurbs> plain(b->NewPart(13));
  EXPECT_EQ(plain->ClassId(), Nurbs::kClassId);
  EXPECT_EQ(plain->elements.GetCount(), b->elements.GetCount());
}

TEST(WindowsNurbs, NoOptionsOrNoFramesBuildNothing) {
  TwoWindows t;
  EXPECT_EQ(t.Build(false)->elements.GetCount(), 0);
  // The opposite case to Build(false): options are given, but neither frames nor walls.
  auto b = std::make_unique<WindowsNurbs>();
  b->ProcessObj(&t.opt);
  b->Rebuild();
  EXPECT_EQ(b->elements.GetCount(), 0);
  EXPECT_EQ(b->windows.GetCount(), 0);
}

TEST(WindowsNurbs, ClassIdsAndFactory) {
  EXPECT_EQ(WindowsNurbs::kClassId, TestCrc64We("WINNURBD"));
  EXPECT_EQ(WindowsNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("WINNURBD")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), WindowsNurbs::kClassId);
}

// Stored values the description never offers: a "FrameLoftDiv" of
// 2147483647, -1 or 0 sweeps the openings' lines with one strip per segment
// and edge, as any count does (the cap itself is the sweep's test); sizes
// that are not finite build nothing for their parts. Every coordinate stays
// finite.
TEST(WindowsNurbs, StoredValuesGiveBoundedFiniteWindows) {
  TwoWindows t;
  const Frame& f0 = *t.frames->groups[0]->frames[0];
  ParamWinOpt& p = *t.opt.MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin);
  for (std::int32_t i : {ParamWinOpt::kGlassFrame, ParamWinOpt::kSill})
    p.MemberValue<IntCell>(i)->value = 1;
  winfix::SetProfileModes(p, 1);
  winfix::DefaultProfiles profiles(p, f0.plane.axis, f0.plane.width);
  NurbsCache* caches = profiles.caches;
  // Builds from the current state of p, captured by reference, so later edits to the options reach
  // later calls. The four profiles are assigned by hand in the order outer, inner, glass, sill,
  // and no walls are passed. The finiteness and topology checks run on each call, even when the
  // result is dropped.
  const auto build = [&](std::int32_t loftDiv) {
    p.MemberValue<IntCell>(ParamWinOpt::kFrameLoftDiv)->value = loftDiv;
    auto b = std::make_unique<WindowsNurbs>();
    b->ProcessObj(&t.opt);
    b->ProcessObj(t.frames.get());
    b->outerProfile.Assign(*caches[0].GetMaster());
    b->innerProfile.Assign(*caches[1].GetMaster());
    b->glassProfile.Assign(*caches[2].GetMaster());
    b->sillProfile.Assign(*caches[3].GetMaster());
    b->Rebuild();
    EXPECT_TRUE(winfix::AllFinite(*b)) << loftDiv;
    EXPECT_TRUE(b->CheckTopology()) << loftDiv;
    return b;
  };
  const auto automatic = build(0);
  ASSERT_GT(automatic->elements.GetCount(), 0);
  // Zero, -1 and 1 must agree to the byte, so counts below one behave as one.
  EXPECT_EQ(winfix::ModelBytes(*build(-1)), winfix::ModelBytes(*automatic));
  const auto one = build(1);
  EXPECT_EQ(winfix::ModelBytes(*one), winfix::ModelBytes(*automatic));
  const auto most = build(2147483647);
  const auto capped = build(512);
  // The largest 32-bit count must give the same bytes as 512; without a bound it would ask for
  // about two billion divisions.
  EXPECT_EQ(winfix::ModelBytes(*most), winfix::ModelBytes(*capped));
  EXPECT_EQ(most->elements.GetCount(), automatic->elements.GetCount());

  // Sizes that are not finite.
  p.MemberValue<IntCell>(ParamWinOpt::kFrameLoftDiv)->value = 4;
  for (std::int32_t i : {ParamWinOpt::kOutFrameSizeOut, ParamWinOpt::kInFrameSize,
                         ParamWinOpt::kGlassFrameSize, ParamWinOpt::kSillHeightUp})
    p.MemberValue<DblCell>(i)->value = std::nan("");
  winfix::SetProfileModes(p, 0);
  // The returned model is not needed: the checks inside the lambda are the test, showing that no
  // NaN size reaches a coordinate.
  build(4);
}

}  // namespace
