#pragma once
// A rig for a real edit tool over the store's option blocks: a default
// store, a creating scene with an open undo step, the tool attached to it,
// a recording Controls, and selected objects (plain NURBS objects with
// curve or surface output, host polygon objects) holding a given model.
#include <cstdint>

#include "cell/TagInt.h"
#include "objects/NObj.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/EditWraps.h"

namespace editrig {

template <class Tool>
struct ToolRigOf {
  ToolRigOf() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  ~ToolRigOf() { tool.Deactivate(); }

  EditWraps& Executor() { return *tool.GetExecutor(); }
  // A listed plain NURBS object holding model, selected; surface output
  // when asked.
  CreateTargetWrap& AddObject(Nurbs* model, bool surfaceOutput = false) {
    CreateTargetWrap& w = scene.AddListedTarget(model);
    if (surfaceOutput) EditTagInt(*w.nobj->GetMember(NObj::kCurSur), 1);
    scene.selected.push_back(&w);
    return w;
  }
  CreateTargetWrap& AddPolygon(Nurbs* model) {
    CreateTargetWrap& w = scene.AddPolygonTarget(model);
    scene.selected.push_back(&w);
    return w;
  }
  // The first record's operation as Op; null without one.
  template <class Op>
  const Op* Operation() {
    const auto& records = Executor().records;
    if (records.GetCount() == 0 || records[0] == nullptr) return nullptr;
    return dynamic_cast<const Op*>(records[0]->GetResult());
  }
  // Parameter changes as the host plug-in makes them: set, then the step.
  bool Set(std::int32_t id, std::int32_t v) {
    controls.inLong = v;
    const bool handled = tool.SetParameter(controls, id);
    tool.ClearChangedRec();
    return handled;
  }
  bool SetReal(std::int32_t id, double v) {
    controls.inReal = v;
    const bool handled = tool.SetParameter(controls, id);
    tool.ClearChangedRec();
    return handled;
  }

  SnapStore store;
  CreateScene scene;
  Tool tool;
  RecordingControls controls;
};

}  // namespace editrig
