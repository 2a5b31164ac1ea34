#pragma once
// A transform tool for the tests of the transform tool base: member 1
// "TestTool" is a sub-tool whose content, picks and translation the test
// sets (a translation set as pending is placed only by the sub-tool's own
// refresh, as a typed distance places a vector's tip), with a button set of
// its own. The tool translates by the sub-tool's vector in world space: its
// results are MoveNurbs, its clone sets the translated clones, and an
// object (or its clone k) moves to its activation frame plus (k + 1) times
// the vector; a zero vector builds nothing.
//
// The rig: a default store, the creation tools' scene with its undo checks
// and an open undo step, the tool attached; selected plain NURBS and host
// polygon objects; Press, Drag and Release as the scene's dispatcher steps
// them (one undo step from press to release, a change step per drag).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/DArPntICell.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "objects/Tool.h"
#include "options/ModifyOpt.h"
#include "scene/Buttons.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "support/TransformFixtures.h"
#include "tools/ModifyNTool.h"
#include "tools/ModifyNurbs.h"
#include "tools/MoveNurbs.h"

namespace xformrig {

class TestTransformSubTool : public Tool<double> {
  CELL_CLASS_NAMED(TestTransformSubTool, "TestTransformSubTool", Tool<double>::kClassId)
  static Cell* New() { return new TestTransformSubTool; }

  bool HasContent() const override { return content; }
  void Deactivate() override { ++deactivations; }
  // The points set for the wrap as a new point selection; null for none.
  Cell* GetPickedSelection(Wrap<double>& wrap) override {
    ++pickedCalls;
    for (const auto& [w, points] : picks) {
      if (w != &wrap) continue;
      auto* cell = new DArPntICell;
      for (std::int32_t p : points) cell->array.Add(p);
      return cell;
    }
    return nullptr;
  }
  // The refresh places a pending translation.
  void ClearChangedRec() override {
    ++refreshes;
    if (hasPending) {
      move = pending;
      hasPending = false;
    }
    Tool<double>::ClearChangedRec();
  }

  bool content = false;
  Vec3<double> move{0, 0, 0};
  Vec3<double> pending{0, 0, 0};
  bool hasPending = false;
  std::vector<std::pair<const Wrap<double>*, std::vector<std::int32_t>>> picks;
  int pickedCalls = 0;
  int deactivations = 0;
  int refreshes = 0;
  BarButtons buttons;
};

class TestTransformTool : public ModifyNTool {
  CELL_CLASS_NAMED(TestTransformTool, "TestTransformNTool", ModifyNTool::kClassId)
  static Cell* New() { return nullptr; }

  // With the clone buttons on the sub-tool's set unless told.
  explicit TestTransformTool(bool cloneButtons = true) {
    Register();
    TestTransformSubTool::Register();
    BuildMembers();
    if (cloneButtons) AddCloneButtons(*this, Sub().buttons);
  }
  void BuildMembers() override {
    ModifyNTool::BuildMembers();
    if (GetMemberCount() == kToolMember) AddMember(toolTag, "TestTool", new TestTransformSubTool);
  }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &Sub(); }
  Tool<double>* GetToolForEdit() override { return &Sub(); }
  const char* GetDisplayName() const override { return "Test Transform"; }

  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override {
    ++frameCalls;
    CSys<double> f;
    if (IsZero() || !ActivationFrame(target, f)) return nullptr;
    f.origin = f.origin + Sub().move * static_cast<double>(copy + 1);
    return new CSys<double>(f);
  }
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override {
    ++opCalls;
    if (IsZero()) return nullptr;
    return new MoveNurbs(model, selection, ModifyNurbs::LocalVector(Sub().move, frame));
  }
  Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                     std::int32_t count) override {
    ++cloneCalls;
    return ModifyNurbs::BuildTranslatedClones(model, selection, frame, count, Sub().move);
  }
  bool HasTarget() const override { return ownTargets; }

  bool IsZero() const {
    const Vec3<double>& v = Sub().move;
    return v.x == 0 && v.y == 0 && v.z == 0;
  }
  TestTransformSubTool& Sub() const {
    return *static_cast<TestTransformSubTool*>(toolTag->GetValue());
  }

  Tag* toolTag = nullptr;
  bool ownTargets = false;
  int frameCalls = 0;
  int opCalls = 0;
  int cloneCalls = 0;
};

// A model of n lines, line i from model point 2i at (i, 0, 0) to 2i + 1 at
// (i, 1, 0).
inline Nurbs* Lines(int n) {
  auto* m = new Nurbs;
  for (int i = 0; i < n; ++i)
    for (double y : {0.0, 1.0})
      m->points.points.Add(Pnt<double>::New(static_cast<double>(i), y, 0));
  for (int i = 0; i < n; ++i)
    m->elements.Append(
        curvefix::Curve(*m, {curvefix::Line(*m, 2 * i, 2 * i + 1)}, false).release());
  return m;
}

// The point positions of a model in order; empty for none.
inline std::vector<Vec3<double>> Points(const Nurbs* m) {
  std::vector<Vec3<double>> out;
  if (m == nullptr) return out;
  for (std::int32_t i = 0; i < m->points.GetCount(); ++i) {
    const Pnt<double>& p = m->points.points[i];
    out.push_back({p.x, p.y, p.z});
  }
  return out;
}

// The scene half of a rig over any transform tool, built from args.
template <class Tool>
struct SceneRigOf {
  template <class... Args>
  explicit SceneRigOf(Args&&... args) : tool(std::forward<Args>(args)...) {
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  ~SceneRigOf() {
    tool.Deactivate();
    if (scene.undoOpen) scene.UndoEnd("test", "");
  }

  // A listed plain NURBS object holding model, selected.
  CreateTargetWrap& AddNurbs(Nurbs* model, const std::string& name) {
    CreateTargetWrap& w = scene.AddListedTarget(model);
    w.name = name;
    scene.selected.push_back(&w);
    return w;
  }
  // A host polygon object holding model, selected.
  CreateTargetWrap& AddPolygon(Nurbs* model, const std::string& name) {
    CreateTargetWrap& w = scene.AddPolygonTarget(model);
    w.name = name;
    scene.selected.push_back(&w);
    return w;
  }
  // Activation in the edit mode inside a step of its own, as the host
  // plug-in starts a tool.
  std::int32_t Start(std::int32_t editMode) {
    scene.editMode = editMode;
    scene.UndoBegin("start", "");
    const std::int32_t answer = tool.Activate();
    scene.UndoEnd("start", "");
    return answer;
  }
  // A press opens the step the drags share; the release closes it.
  void Press() { scene.UndoBegin("press", ""); }
  void Release() { scene.UndoEnd("release", ""); }
  // A panel write in a step of its own, then the change step, as the host
  // plug-in runs a parameter change.
  bool SetLong(std::int32_t id, std::int32_t v) {
    RecordingControls c;
    c.inLong = v;
    return Set(c, id);
  }
  bool SetReal(std::int32_t id, double v) {
    RecordingControls c;
    c.inReal = v;
    return Set(c, id);
  }
  std::int32_t GetLong(std::int32_t id) {
    RecordingControls c;
    tool.GetParameter(c, id);
    return c.setLongs[id];
  }
  double GetReal(std::int32_t id) {
    RecordingControls c;
    tool.GetParameter(c, id);
    return c.setReals[id];
  }
  // The tool's "Modify" member, written through its edit access.
  Tag& Modify(std::int32_t member) { return *tool.EditModifyOpt()->MemberTag(member); }
  void SetCloneBool(bool on) {
    static_cast<BoolCell*>(Modify(ModifyOpt::kCloneBool).EditValue())->value = on;
  }

  SnapStore store;
  CreateScene scene;
  Tool tool;

 private:
  bool Set(RecordingControls& c, std::int32_t id) {
    scene.UndoBegin("set", "");
    const bool handled = tool.SetParameter(c, id);
    if (handled) tool.ClearChangedRec();
    scene.UndoEnd("set", "");
    return handled;
  }
};

struct Rig : SceneRigOf<TestTransformTool> {
  explicit Rig(bool cloneButtons = true) : SceneRigOf(cloneButtons) {}

  // Each drag places the vector and runs the change step.
  void Drag(const Vec3<double>& move) {
    tool.Sub().content = true;
    tool.Sub().move = move;
    tool.SetChangedRec();
    tool.ClearChangedRec();
  }
  void Gesture(const Vec3<double>& move) {
    Press();
    Drag(move);
    Release();
  }
};

}  // namespace xformrig
