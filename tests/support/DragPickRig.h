#pragma once
// Candidate picks on a curve model for the drag handle and the drag tool: a
// snap result on a move event whose candidates the test adds one by one, on
// two live wraps in one wrap list whose focus model is the fixture's.
#include <cfloat>
#include <memory>

#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "scene/Wraps.h"
#include "support/SceneFakes.h"
#include "support/TestEvent.h"

class EmptyWraps : public Wraps {
 public:
  bool IsUpToDate() const override { return true; }
  std::int32_t Count() const override { return 0; }
  Wrap<double>* Get(std::int32_t) override { return nullptr; }
  const Wrap<double>* Get(std::int32_t) const override { return nullptr; }
  bool GetLink(WrapLink&, std::int32_t) override { return false; }
};

// A live wrap in a wrap list whose focus model is model: curve 0, a cubic
// Bezier over points 0 to 3 (segment 0) and a quadratic over 3 to 5
// (segment 1).
struct PickRig {
  PickRig() {
    model = curvefix::Model({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 2, 0}, {5, 0, 0}});
    Container<Seg3<double>> segs;
    segs.Append(curvefix::Cubic(*model, 0, 1, 2, 3));
    segs.Append(curvefix::Spline(*model, 2, {3, 4, 5}, {0, 0, 0, 1, 1, 1}));
    model->elements.Append(new NurbsCurve(model.get(), segs, false));
    for (auto* w : {&a, &b}) {
      w->selectionList = WrapsLink(*list.GetMaster());
      w->focus = model.get();
    }
    e.At(3, vpt, {0, 0, -100}, vpt.viewDir);
    e.snaps.Set(new EventSnaps<double>(CSys<double>(), e));
  }
  struct FocusWrap : FakeWrap {
    Nurbs* GetFocusNurbs() override { return focus; }
    Nurbs* focus = nullptr;
  };
  // A candidate on wrap w: flags, point, the curve pick.
  EventPick* Add(FocusWrap& w, std::int32_t flags, const Vec3<double>& at, CurPick* geom) {
    auto* p = new GeomEventPick(flags, at, {}, 0, 0);
    p->wrap = WrapLink(*w.GetMaster());
    p->nurbs = NurbsLink(*model->GetMaster());
    p->geomPick.Set(geom);
    e.snaps.Get()->AddCandidate(EventSnaps<double>::Hold(p));
    return p;
  }
  std::unique_ptr<Nurbs> model;
  EmptyWraps list;
  FocusWrap a, b;
  TestViewport vpt;
  TestEvent e;
};
