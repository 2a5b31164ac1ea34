#pragma once
// A scene for the snapping tests: the scene's own focus answers, owning a
// test event and viewport (front view), a default option store, and wraps of
// the host polygon kind over models the test gives, whose world box is the
// box of their snap buffer's world model. Cursor helpers aim the event's ray
// at a point of the current view.
#include <cstdint>

#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "geom/Box3.h"
#include "scene/Hnd.h"
#include "scene/NurbsSnapBuff.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"

class SnapBWrap : public TestBWrap {
 public:
  using TestBWrap::TestBWrap;
  bool GetWorldBox(Box3<double>& out) override {
    NurbsSnapBuff* buff = GetSnapBuff();
    if (buff == nullptr) return false;
    buff->Update();
    const Nurbs* m = buff->worldModel.Get();
    if (m == nullptr) return false;
    Box3<double> box;
    for (const Element* e : m->elements)
      if (e != nullptr && e->box.IsValid()) {
        box.Add(e->box.min);
        box.Add(e->box.max);
      }
    if (!box.IsValid()) return false;
    out = box;
    return true;
  }
};

// A handle of the drawing tools: a point handle snaps on the working plane.
class TestHnd : public Hnd<double> {
 public:
  explicit TestHnd(bool point = false) : point(point) {}
  bool IsPoint() const override { return point; }
  bool point;
};

struct SnapRig {
  SnapRig() : event(new TestEvent), vpt(new TestViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
  }
  // A wrap over model, mapped to the world by frame; the scene owns it.
  SnapBWrap& Add(Nurbs* model, const CSys<double>& frame = {}) {
    auto* w = new SnapBWrap(&scene, nullptr, frame);
    w->kind = 3;
    w->cache.model.Set(model);
    scene.wraps.Append(w);
    return *w;
  }
  // The cursor over world point p: along the view's Z from 100 units off in
  // a parallel view, from the eye through p in perspective.
  void Aim(const Vec3<double>& p, std::int32_t type = 3, std::int32_t hostBits = 0) {
    if (vpt->viewType == 6) {
      const Vec3<double> d = p - vpt->eyePoint;
      event->At(type, *vpt, vpt->eyePoint, d / Length(d), 0, hostBits);
    } else {
      const Vec3<double> z = vpt->viewPlane.zAxis;
      event->At(type, *vpt, p + z * 100.0, z * -1.0, 0, hostBits);
    }
  }
  EventSnaps<double>& Snaps() { return *event->snaps.Get(); }
  const EventPick* Best() { return Snaps().Best().Get(); }
  // Every option that adds picks off, so that a test turns on its own.
  void AllOff() {
    for (std::int32_t m : {SnapOpt::kSurf, SnapOpt::kEdg, SnapOpt::kPnt})
      store.Member<IntCell>(m).value = 0;
  }
  void Set(std::int32_t member, std::int32_t value) { store.Member<IntCell>(member).value = value; }

  SnapStore store;
  FocusTestScene scene;
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
};

// The line a-b as a one-segment curve model.
inline Nurbs* LineModel(const Vec3<double>& a, const Vec3<double>& b) {
  auto m = curvefix::Model({a, b});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  return m.release();
}
