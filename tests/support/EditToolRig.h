#pragma once
// A minimal edit tool over the creation tools' scene: a test executor whose
// operation adds one line of a set length (or a curve-bounded face) to the
// snapshot, logging every build with the source it saw, and whose value can
// be set to 0, NaN or infinity; plain NURBS objects of n unit lines listed
// in the scene; a rig with a default store, an open undo step and the tool
// attached.
#include <cstdint>
#include <string>
#include <vector>

#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "model/EditNurbs.h"
#include "support/CreateToolRig.h"
#include "tools/EditNTool.h"
#include "tools/EditWraps.h"

namespace editrig {

// Over source: a result of one open line (0, y, 0) to (length, y, 0), or a
// curve-bounded length x 1 face; it replaces no source element. A staged
// one keeps its result in a stage of its own, as the join does, and its
// own model stays empty.
class TestEditOp : public EditNurbs {
 public:
  TestEditOp(Nurbs& source, double length, bool face, double y, bool staged)
      : EditNurbs(source), staged(staged) {
    Nurbs& into = staged ? stage : *this;
    if (face) {
      if (NurbsCurve* c = MakeCenteredRectCurve(&into, 2, length, 1))
        into.elements.Append(new CurSurface(&into, 5, c, 0));
      return;
    }
    VectorArray<Vec3<double>> pts;
    pts.Add({0, y, 0});
    pts.Add({length, y, 0});
    auto* c = new NurbsCurve(&into);
    c->SetPolyline(pts, false);
    into.elements.Append(c);
  }
  Nurbs* GetResultStage() override { return staged ? &stage : this; }

  bool staged;
  Nurbs stage;
};

// What one build saw.
struct Build {
  std::string hook;
  std::int32_t index;
  std::int32_t mode;
  std::int32_t kindMask;
  std::vector<std::int32_t> points, elements;
  std::vector<EdgTopo> edges;
};

class TestEditWraps : public EditWraps {
  CELL_CLASS_NAMED(TestEditWraps, "TestEditWraps", EditWraps::kClassId)
  static Cell* New() { return new TestEditWraps; }

  bool GetEditValue(double& v) const override {
    v = value;
    return hasValue;
  }
  EditBuild BuildWhole(EditSource& s) override { return Make(s, "whole"); }
  EditBuild BuildElements(EditSource& s) override { return Make(s, "elements"); }
  EditBuild BuildEdges(EditSource& s) override { return Make(s, "edges"); }
  EditBuild BuildPoints(EditSource& s) override { return Make(s, "points"); }

  EditBuild Make(EditSource& s, const char* hook) {
    Build b{hook, s.index, s.mode, s.kindMask, {}, {}, {}};
    for (std::int32_t p : s.selection.points.array) b.points.push_back(p);
    for (std::int32_t e : s.selection.elements.array) b.elements.push_back(e);
    for (const EdgTopo& e : s.selection.edges.array) b.edges.push_back(e);
    builds.push_back(b);
    auto* op = new TestEditOp(*s.model, length, face, y, staged);
    if (refuse) op->SetStatus(EditStatus::kNoAnswer);
    // Element mode hands back every result element.
    return EditBuild::Record(op, s.mode == 1 && b.hook == "elements" ? NewAllElements(*op) : nullptr);
  }

  // The executor's value: answered only with hasValue.
  bool hasValue = false;
  double value = 1;
  double length = 1;
  double y = 5;
  bool face = false;
  bool staged = false;
  bool refuse = false;
  std::vector<Build> builds;
};

class TestEditTool : public EditNTool {
  CELL_CLASS_NAMED(TestEditTool, "TestEditNTool", EditNTool::kClassId)
  static Cell* New() { return nullptr; }

  // The executor's class must be known before it becomes a member: its
  // link back to the tag is made for structured classes only.
  TestEditTool() {
    Register();
    TestEditWraps::Register();
    BuildMembers();
  }
  void BuildMembers() override { AddExecutor("Test", new TestEditWraps); }
  const char* GetDisplayName() const override { return "Test Edit"; }

  TestEditWraps& Exec() { return *static_cast<TestEditWraps*>(GetExecutor()); }
};

// A model of n unit lines (i, 0, 0) to (i, 1, 0).
inline Nurbs* Lines(int n) {
  auto* m = new Nurbs;
  for (int i = 0; i < n; ++i) {
    VectorArray<Vec3<double>> pts;
    pts.Add({static_cast<double>(i), 0, 0});
    pts.Add({static_cast<double>(i), 1, 0});
    auto* c = new NurbsCurve(m);
    c->SetPolyline(pts, false);
    m->elements.Append(c);
  }
  return m;
}

// A default store, a creating scene with an open undo step, and the test
// edit tool attached to it.
struct Rig {
  Rig() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  ~Rig() { tool.Deactivate(); }

  // A listed plain NURBS object of n lines, selected.
  CreateTargetWrap& AddSelected(int n) {
    CreateTargetWrap& w = scene.AddListedTarget(Lines(n));
    scene.selected.push_back(&w);
    return w;
  }
  // A new undo step with the executor marked changed and the change step
  // run, as the host does after a parameter change.
  void Change() {
    scene.UndoBegin("change", "");
    tool.Exec().SetChangedRec();
    tool.ClearChangedRec();
  }

  SnapStore store;
  CreateScene scene;
  TestEditTool tool;
};

inline std::int32_t ElementCount(const Nurbs* m) {
  return m != nullptr ? m->elements.GetCount() : -1;
}

}  // namespace editrig
