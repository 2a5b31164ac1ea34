#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arch/WindowsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "support/WindowFixture.h"

namespace {

using V3 = Vec3<double>;

// The two-window fixture with the casing on.
struct TwoWindows : winfix::TwoWindowFrames {
  WindowsNurbsOpt opt;

  TwoWindows() {
    opt.MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin)
        ->MemberValue<IntCell>(ParamWinOpt::kOutFrame)
        ->value = 1;
  }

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

std::vector<unsigned char> StreamOf(const Nurbs& m) {
  MemBlock block;
  {
    MemWriter writer(&block);
    EXPECT_TRUE(m.Nurbs::Write(writer));
  }
  return curvefix::BlockBytes(block);
}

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
      const Element* got = b->elements[k++];
      EXPECT_EQ(got->GetTypeId(), e->GetTypeId());
      EXPECT_EQ(got->box.min.x, e->box.min.x);
      EXPECT_EQ(got->box.max.z, e->box.max.z);
    }
  }
  EXPECT_EQ(k, b->elements.GetCount());
  EXPECT_TRUE(b->CheckTopology());
  // The windows follow their frames along the wall.
  EXPECT_EQ(b->windows[0]->frame, t.frames->groups[0]->frames[0]);
  EXPECT_EQ(b->windows[1]->frame, t.frames->groups[1]->frames[0]);

  // A second rebuild gives the same model.
  const auto first = StreamOf(*b);
  b->Rebuild();
  EXPECT_EQ(b->windows.GetCount(), 2);
  EXPECT_EQ(StreamOf(*b), first);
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
  b->Rebuild();
  EXPECT_EQ(b->axis, 2);
  EXPECT_EQ(b->level, 12.5);
}

TEST(WindowsNurbs, PartThirteenIsTheFramesWhileTheyLive) {
  TwoWindows t;
  auto b = t.Build();
  std::unique_ptr<Nurbs> part(b->NewPart(13));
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

}  // namespace
