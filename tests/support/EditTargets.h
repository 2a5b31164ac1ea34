#pragma once
// Selected objects for the edit tool tests over the creation tools' scene:
// a plain NURBS object in the scene's own list (its "CurSur" set, its
// working plane the xy plane), selected and active; and a model of two
// half discs sharing their diameter, each face a cubic arc and a line
// between the same corners (2, 0) and (-2, 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "objects/NObj.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"

namespace edittargets {

inline CreateTargetWrap& AddSelected(CreateScene& scene, Nurbs* model, std::int32_t curSur = 0) {
  auto* obj = new NObj;
  scene.objects.emplace_back(obj);
  auto* w = new CreateTargetWrap(&scene, obj, CSys<double>());
  scene.BScene::wraps.Append(w);
  obj->BindWrap(WrapLink(*w->GetMaster()));
  obj->AttachScene(SceneLink(*scene.GetMaster()));
  obj->cache.model.Set(model);
  EditTagInt(*obj->GetMember(NObj::kCurSur), curSur);
  // The working plane of normal +z.
  EditTagInt(*obj->GetMember(NObj::kPortAxis), 2);
  scene.selected.push_back(w);
  scene.active = w;
  return *w;
}

inline Nurbs* TwoHalfDiscFaces() {
  auto m = curvefix::Model(
      {{2, 0, 0}, {2, 2.7, 0}, {-2, 2.7, 0}, {-2, 0, 0}, {-2, -2.7, 0}, {2, -2.7, 0}});
  Nurbs& n = *m;
  for (auto segs : {std::initializer_list<Seg3<double>*>{curvefix::Cubic(n, 0, 1, 2, 3),
                                                          curvefix::Line(n, 3, 0)},
                    std::initializer_list<Seg3<double>*>{curvefix::Cubic(n, 3, 4, 5, 0),
                                                          curvefix::Line(n, 0, 3)}})
    n.elements.Append(new CurSurface(&n, 5, curvefix::Curve(n, segs, true).release(), 0));
  return m.release();
}

// The install calls a target logged.
inline int SetNurbsCalls(const CreateTargetWrap& w) {
  int n = 0;
  for (const std::string& c : w.calls) n += c == "SetNurbs" ? 1 : 0;
  return n;
}

// A parameter change as the host makes it: a new undo step, the value
// handed in, then the change step.
template <class Rig>
void SetParam(Rig& r, std::int32_t id, double real, std::int32_t integer = 0) {
  RecordingControls c;
  c.inReal = real;
  c.inLong = integer;
  r.scene.UndoBegin("change", "");
  ASSERT_TRUE(r.tool.SetParameter(c, id)) << id;
  r.tool.ClearChangedRec();
}

}  // namespace edittargets
