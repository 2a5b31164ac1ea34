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

}  // namespace objfix
