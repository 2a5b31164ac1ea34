/*
 * The fakes hand out stored fields without computing anything. An event's constraint can lead to a
 * UCS, and the UCS gives its frame, but nothing keeps these values consistent with each other. The
 * raw pointers are borrowed: no fake here deletes what they point to, so a test must keep those
 * objects alive.
 */
#pragma once
// Stand-ins for the scene's event, constraint, UCS and wrap: plain values
// that a test sets, answered as they are.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "element/Constr.h"
#include "element/Event.h"
#include "element/Ucs.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"

class FakeUcs : public Ucs<double> {
 public:
  explicit FakeUcs(const CSys<double>& frame = {}) : frame(frame) {}
  // No projection takes place: frame, direction and view are ignored. With the frame at z = 5, a
  // ray from (4, 3, 9) still yields (4, 3, 9), so a test that needs a point on the plane must
  // override this.
  void ToPlane(Vec3<double>& out, const BRay3<double>& ray, std::int32_t) const override {
    out = ray.origin;
  }
  void ToPlane2D(Vec2<double>& out, const BRay3<double>&, std::int32_t) const override {
    out = {0, 0};
  }
  Vec2<std::int32_t> ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray, std::int32_t,
                                 double) const override {
    out = ray.origin;
    return {0, 0};
  }
  Vec2<std::int32_t> ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>&, std::int32_t,
                                   double) const override {
    out = {0, 0};
    return {0, 0};
  }
  std::int32_t GetViewIndex() const override { return viewIndex; }
  CSys<double> GetCSys() const override { return frame; }

  std::int32_t viewIndex = 0;

  CSys<double> frame;
};

// Bound to a UCS when one is given, else a constraint of no particular kind.
class FakeConstr : public Constr<double> {
 public:
  explicit FakeConstr(Ucs<double>* ucs = nullptr) : ucs(ucs) {}
  // The caller owns the new object, but both share one UCS, which must outlive them. Only that
  // pointer is carried over.
  Constr* Clone() const override { return new FakeConstr(ucs); }
  bool IsUcs() const override { return ucs != nullptr; }
  Ucs<double>* GetUcs() const override { return ucs; }

  Ucs<double>* ucs;
};

// Answers only the base's defaults apart from the abstract clone.
class PlainConstr : public Constr<double> {
 public:
  Constr* Clone() const override { return new PlainConstr; }
};

class FakeWrap : public Wrap<double> {
 public:
  explicit FakeWrap(const CSys<double>& frame = {}) : frame(frame) {}
  CSys<double> GetCSys() const override { return frame; }

  CSys<double> frame;
};

class FakeEvent : public Event<double> {
 public:
  Vpt<double>* GetViewport() const override { return viewport; }
  Vec3<double> GetEyePos() const override { return eye; }
  BRay3<double> GetPickRay() const override { return ray; }
  Vec2<double> GetPlanePos() const override { return planePos; }

  Vpt<double>* viewport = nullptr;
  Vec3<double> eye{0, 0, 100};
  // Independent of eye: by default the ray starts 100 below it, and moving one leaves the other in
  // place.
  BRay3<double> ray{{0, 0, 0}, {0, 0, -1}};
  Vec2<double> planePos{0, 0};
};
