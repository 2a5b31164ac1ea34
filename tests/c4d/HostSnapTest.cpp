// Snapping over the stand-in host in process: a host polygon cube under a
// null in the front view, the cursor dispatched through the scene, then a
// hover snap. The cube's model converts once per host change: not on a
// second hover, once after a point write, once after its parent moved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "c4d/C4dEvent.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/C4dWrap.h"
#include "c4d/DispatchSceneEvent.h"
#include "cell/IntCell.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/View.h"
#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "scene/BWrap.h"
#include "scene/NurbsSnapBuff.h"
#include "support/SnapStore.h"

namespace {

using V3 = Vec3<double>;

// A cube of side 2 from (1, 1, 1): corner 7 is (3, 3, 3).
constexpr const char* kCube =
    "v 1 1 1\nv 3 1 1\nv 3 3 1\nv 1 3 1\nv 1 1 3\nv 3 1 3\nv 3 3 3\nv 1 3 3\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
constexpr std::int32_t kSnapPix = 8;
// A planar surface's point pick.
constexpr std::int32_t kSurfacePointKind = 0x10000;

class HostSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.started);
    store.Member<IntCell>(SnapOpt::kSnapPix).value = kSnapPix;
    store.Member<IntCell>(SnapOpt::kPnt).value = 1;
    store.Member<IntCell>(SnapOpt::kEdg).value = 1;
    view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(t.host.SetActiveView(t.doc, view));
    ASSERT_TRUE(t.host.SetViewScale(view, 40, 0));
    scene = cinema::GetScene(t.doc);
    ASSERT_NE(scene, nullptr);
    parent = cinema::AllocObject(cinema::kTypeHostNull);
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(t.doc->InsertObject(parent, nullptr, nullptr, false));
    cube = cinema::AllocPolygonObject(0, 0);
    ASSERT_NE(cube, nullptr);
    std::string error;
    ASSERT_TRUE(t.host.MeshFromObj(cube, kCube, &error)) << error;
    ASSERT_TRUE(t.doc->InsertObject(cube, parent, nullptr, false));
    // The document changed: the scene wraps its objects again.
    scene->Refresh();
    cinema::LastDispatchedPosition() = {-1e9, -1e9};
  }

  // Hovers at the screen position of world point at, a few pixels off, and
  // snaps without a handle.
  void HoverNear(const V3& at) {
    const maxon::HVec3 s = view->WorldToScreen({at.x, at.y, at.z});
    const std::int32_t move = 3;
    cursor = {s.x + 2, s.y - 1};
    cinema::DispatchSceneEvent(*scene, view, 0, 0, &move, cursor.x, cursor.y);
    scene->Snap(nullptr, false);
  }

  // The cube's wrap in the scene.
  BWrap* CubeWrap() {
    BWrap* w = scene->GetWrap(cube).Get();
    EXPECT_NE(w, nullptr);
    return w;
  }

  // Whether the cube's world model was made again since the last call: the
  // link to the model seen last empties when the model is replaced.
  bool Converted() {
    NurbsSnapBuff* buff = CubeWrap()->GetSnapBuff();
    Nurbs* now = buff != nullptr ? buff->worldModel.Get() : nullptr;
    const bool made = seen.Get() != now;
    seen = now != nullptr ? NurbsLink(*now->GetMaster()) : NurbsLink();
    return made;
  }

  // The best pick is a planar-surface point at corner, within the snap
  // radius of the cursor, and the snap position is that point.
  void ExpectCorner(const V3& corner) {
    cinema::C4dEvent* event = scene->GetC4dEvent();
    ASSERT_NE(event, nullptr);
    EventSnaps<double>* snaps = event->snaps.Get();
    ASSERT_NE(snaps, nullptr);
    const EventPick* best = snaps->Best().Get();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->flags & 0xFFFFFF, kSurfacePointKind) << std::hex << best->flags;
    EXPECT_LT(Length(best->pos - corner), 1e-9);
    const maxon::HVec3 s = view->WorldToScreen({best->pos.x, best->pos.y, best->pos.z});
    EXPECT_LE(std::hypot(s.x - cursor.x, s.y - cursor.y), kSnapPix);
    const V3 p = event->GetSnapPos();
    EXPECT_LT(Length(p - corner), 1e-9) << p.x << " " << p.y << " " << p.z;
  }

  c4dtest::TestHost t;
  SnapStore store;
  cinema::View* view = nullptr;
  cinema::C4dScene* scene = nullptr;
  cinema::HostObject* parent = nullptr;
  cinema::PolygonHostObject* cube = nullptr;
  NurbsLink seen;
  Vec2<double> cursor{0, 0};
};

TEST_F(HostSnap, CubeCornerConvertsOncePerHostChange) {
  const V3 corner{3, 3, 1};
  HoverNear(corner);
  EXPECT_TRUE(Converted());
  ExpectCorner(corner);

  HoverNear(corner);
  EXPECT_FALSE(Converted()) << "a second hover over an unchanged cube";
  ExpectCorner(corner);

  // A point write moves the data count.
  const std::uint32_t before = cube->GetDirty(cinema::kDirtyData);
  ASSERT_TRUE(cube->SetPoint(2, {3.5, 3.25, 1}));
  EXPECT_NE(cube->GetDirty(cinema::kDirtyData), before);
  const V3 written{3.5, 3.25, 1};
  HoverNear(written);
  EXPECT_TRUE(Converted()) << "after a point write";
  ExpectCorner(written);
  HoverNear(written);
  EXPECT_FALSE(Converted());

  // Moving the parent (a quarter turn about Z and a shift) moves the cube's
  // world frame and its data count; the host says where the corner went.
  maxon::HMatrix m;
  m.v1 = {0, 1, 0};
  m.v2 = {-1, 0, 0};
  m.off = {10, -4, 0};
  parent->SetMg(m);
  const maxon::HMatrix w = cube->GetMg();
  const V3 moved{w.off.x + w.v1.x * written.x + w.v2.x * written.y + w.v3.x * written.z,
                 w.off.y + w.v1.y * written.x + w.v2.y * written.y + w.v3.y * written.z,
                 w.off.z + w.v1.z * written.x + w.v2.z * written.y + w.v3.z * written.z};
  ASSERT_LT(Length(moved - V3{6.75, -0.5, 1}), 1e-12);
  HoverNear(moved);
  EXPECT_TRUE(Converted()) << "after the parent moved";
  ExpectCorner(moved);
  HoverNear(moved);
  EXPECT_FALSE(Converted());
}

}  // namespace
