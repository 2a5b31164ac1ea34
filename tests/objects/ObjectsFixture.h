#pragma once
// The objects tests' fixture: a default option store and a queued-answer
// SysIO installed for the test, a recording scene with its tree of wraps,
// and small models.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "support/FakeScene.h"
#include "support/FakeSysIO.h"
#include "support/RecordingControls.h"
#include "system/SysIO.h"

namespace objfix {

// A closed curve of four lines around the unit square in the XY plane.
inline Nurbs* Square() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  using curvefix::Line;
  m->elements.Append(
      curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3), Line(*m, 3, 0)}, true)
          .release());
  return m.release();
}

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptHolder().Set(new Opt);
    io = new FakeSysIO;
    SysIOHolder().Set(io);
  }
  void TearDown() override {
    SysIOHolder().Clear();
    OptHolder().Clear();
  }

  // A plain object named name under parent.
  ObjWrap& Plain(const std::string& name, ObjWrap* parent = nullptr) {
    return scene.tree.Add(name, NObj::kClassId, parent, &scene);
  }
  static NObj& Core(ObjWrap& w) { return *w.obj; }
  // A parametric object's wrap named name under parent, holding obj (a
  // class the registry does not make), bound to the wrap and the scene.
  ObjWrap& Parametric(const std::string& name, NObj* obj, ObjWrap* parent) {
    ObjWrap& w = scene.tree.Add(name, 0, parent, &scene, Wrap<double>::kParametric);
    w.obj.reset(obj);
    w.obj->BindWrap(WrapLink(*w.GetMaster()));
    w.obj->AttachScene(SceneLink(*scene.GetMaster()));
    return w;
  }

  RecordingScene scene;
  FakeSysIO* io = nullptr;  // owned by the holder
};

// The tests of a parametric object class Obj whose output is a Builder:
// a plain parent holding a model, the object under it (not made by id: the
// wrap gets one made here), a plain child holding a model, and the
// parameters written as the host writes them.
template <class Obj, class Builder>
class TreeObjectTest : public ObjectsTest {
 protected:
  ObjWrap& Parent(Nurbs* model, std::int32_t kind = Wrap<double>::kPlainNurbs) {
    ObjWrap& p = Plain("P");
    p.kind = kind;
    NObj::SetSourceNurbs(p.obj->cache, model, nullptr, nullptr, nullptr);
    return p;
  }
  ObjWrap& Object(ObjWrap* parent, const std::string& name) {
    return this->Parametric(name, new Obj, parent);
  }
  ObjWrap& Child(ObjWrap& under, Nurbs* model, const std::string& name = Obj::kChildName) {
    ObjWrap& c = Plain(name, &under);
    NObj::SetSourceNurbs(c.obj->cache, model, nullptr, nullptr, nullptr);
    return c;
  }
  // The cache of a child without a core object (a host line object).
  NurbsCache lineCache;

  static Obj& Of(ObjWrap& w) { return static_cast<Obj&>(*w.obj); }
  static const Builder* Out(const Obj& e) {
    const Nurbs* m = e.cache.model.Get();
    return m != nullptr && m->ClassId() == Builder::kClassId ? static_cast<const Builder*>(m)
                                                             : nullptr;
  }
  static void SetLong(Obj& e, std::int32_t id, std::int32_t v) {
    RecordingControls c;
    c.inLong = v;
    ASSERT_TRUE(e.SetParameter(c, id));
  }
  static void SetReal(Obj& e, std::int32_t id, double v) {
    RecordingControls c;
    c.inReal = v;
    ASSERT_TRUE(e.SetParameter(c, id));
  }
};

}  // namespace objfix
