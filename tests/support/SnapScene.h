#pragma once
// A scene for the snapping tests: the scene's own focus answers, owning a
// test event and viewport (front view), a default option store, and wraps of
// the host polygon kind over models the test gives, whose world box is the
// box of their snap buffer's world model. Cursor helpers aim the event's ray
// at a point of the current view.
#include <cstdint>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "geom/Box3.h"

#include "element/ScreenPick.h"
#include "geom/Solvers.h"
#include "scene/Hnd.h"
#include "scene/NurbsSnapBuff.h"
#include "scene/RayConstrEventPick.h"
#include "scene/UcsConstr.h"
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
  Vec3<double> GetPos() const override { return {0, 0, 0}; }
  bool point;
};

// The constraint of a drawing anchored at a base point, as the drawing
// tools' angle constraint: its base pick (a model point's kind) and the
// angle ray from the base towards the cursor, its angle from the working
// plane's X axis brought to a multiple of stepDeg.
class DrawingConstr : public UcsConstr<double> {
 public:
  DrawingConstr(BUcs* ucs, const Vec3<double>& base, double stepDeg = 45)
      : UcsConstr<double>(ucs), ucs(ucs), base(base), stepDeg(stepDeg) {}
  UcsConstr* Clone() const override { return new DrawingConstr(ucs, base, stepDeg); }
  EventPick* PickAngle(const Event<double>& e) const override {
    auto* p = new EventPick(0x40000, base, {0, 0, 0}, 0, 0);
    PickMeasures(e, base, p->scrDist, p->depth);
    return p;
  }
  RayConstrEventPick* PickAngleRay(const Event<double>& e) const override {
    const EventSnaps<double>* s = e.snaps.Get();
    if (s == nullptr) return nullptr;
    const CSys<double>& f = s->plane;
    const Vec2<double> b = f.PlanePoint(base);
    const double step = stepDeg * std::numbers::pi / 180;
    const double a = std::round(std::atan2(s->cursorV - b.y, s->cursorU - b.x) / step) * step;
    const Vec2<double> d2{std::cos(a), std::sin(a)};
    const Vec3<double> d3 = f.xAxis * d2.x + f.yAxis * d2.y;
    Vec3<double> q = base;
    LineLineClosest(BRay3<double>{base, d3}, q, e.GetPickRay(),
                    std::numeric_limits<double>::infinity());
    auto* ray = new RayConstrEventPick(0x100000, q, f.zAxis, 0, 0);
    ray->rayOrigin = base;
    ray->rayDir = d3;
    ray->planeOrigin = b;
    ray->planeDir = d2;
    PickMeasures(e, q, ray->scrDist, ray->depth);
    return ray;
  }
  bool HasBasePoint() const override { return true; }
  bool GetBasePoint(Vec3<double>& out) const override {
    out = base;
    return true;
  }

  BUcs* ucs;
  Vec3<double> base;
  double stepDeg;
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

// The kind words of a list's live picks, in order.
inline std::vector<std::int32_t> KindsOf(const Container<PickHandle>& list) {
  std::vector<std::int32_t> out;
  for (const PickHandle* h : list)
    if (h != nullptr && h->Get() != nullptr) out.push_back(h->Get()->flags);
  return out;
}

// The first live pick of exactly that kind word, or null.
inline const EventPick* FirstOfKind(const Container<PickHandle>& list, std::int32_t kind) {
  for (const PickHandle* h : list)
    if (h != nullptr && h->Get() != nullptr && h->Get()->flags == kind) return h->Get();
  return nullptr;
}
