#pragma once
// A scene and targets for the creation tools: a focus test scene whose
// CreateObject makes a wrap over a real core object (made by class id, or
// as the host makes those it alone makes) as a child of the given parent
// wrap, selected ones becoming the active object, whose undo steps nest as
// the host's do and whose full-change records keep at most one per wrap and
// open step (none outside a step); its questions answer the ids a test
// sets. Targets derive from BWrap, so their focus buffers are real, and
// apply tagging commands as the host wrap does. Fixtures: an empty target,
// a 3-segment polyline, a rectangle, a host polygon wrap, and targets whose
// frame is scaled by 2, sheared, or has a zero axis; stand-ins of the
// parametric objects the "Primitive" group hands its forwarded ids and
// buttons to. Every rig keeps the presets libraries under a temporary
// folder of its own.
//
// For the transform tools: wraps take moved points (SetPoints) as the host
// wrap does, a host polygon wrap takes whole models too, and the scene
// inserts copies and instances of objects and deletes objects, logging each
// ("copy <name>", "instance <name>", "delete <name>") as a record of the
// open undo step (a fault with none open).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arch/PresetLib.h"
#include "arch/FloorNObj.h"
#include "arch/RoofNObj.h"
#include "arch/StairsNObj.h"
#include "arch/WallsNObj.h"
#include "arch/WindowsNObj.h"
#include "cell/ClassRegistry.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PointMoves.h"
#include "geom/ViewAxis.h"
#include "objects/EngraverNObj.h"
#include "objects/FlatPatchNObj.h"
#include "objects/NObj.h"
#include "objects/ProfileNObj.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "support/FocusScene.h"
#include "support/PresetsInTemp.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "system/TempFolder.h"
#include "tools/CreateNTool.h"
#include "tools/CsTool.h"
#include "tools/DrawingToolOps.h"
#include "tools/RectTool.h"

class CreateScene;

// A target wrap logging its parameter writes, model installs and tagging
// commands in order; each of them is a change of the object the scene
// checks for its undo record. It counts the snapshots (focus buffers) made
// of it, and selecting it writes the scene's selection.
class CreateTargetWrap : public TestNurbsBWrap {
 public:
  CreateTargetWrap(CreateScene* owner, NObj* core, const CSys<double>& f);
  // As the host wrap: a live plain NURBS object records a full change, then
  // its cache applies the command in the edit mode.
  void RebuildParamItems(Cell* command, std::int32_t mode) override;
  void SetIntParameter(std::int32_t id, std::int32_t value) override;
  void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) override;
  // As the host wrap: a live plain NURBS, polygon or spline object records a
  // full change and applies the moves to its model.
  void SetPoints(const PointMoves& moves) override;
  void MakeFocusBuff() override {
    if (!HasFocusBuff()) ++snapshots;
    TestNurbsBWrap::MakeFocusBuff();
  }
  // As the host: the object alone selected, or added to the selection.
  void Select() override;
  void AddToSelection() override;
  // The installed model; null without one.
  const Nurbs* Model() {
    return GetNurbsCache() != nullptr ? GetNurbsCache()->model.Get() : nullptr;
  }

  CreateScene* checker;  // not owned
  std::vector<std::string> calls;
  int snapshots = 0;
};

// The core objects, which only the host plug-in classes make (none by id);
// null for any other class.
inline Cell* NewHostMadeObject(std::uint64_t classId) {
  if (classId == NObj::kClassId) return new NObj;
  if (classId == FlatPatchNObj::kClassId) return new FlatPatchNObj;
  if (classId == ProfileNObj::kClassId) return new ProfileNObj;
  if (classId == EngraverNObj::kClassId) return new EngraverNObj;
  if (classId == WallsNObj::kClassId) return new WallsNObj;
  if (classId == FloorNObj::kClassId) return new FloorNObj;
  if (classId == RoofNObj::kClassId) return new RoofNObj;
  if (classId == StairsNObj::kClassId) return new StairsNObj;
  if (classId == WindowsNObj::kClassId) return new WindowsNObj;
  return nullptr;
}

// The undo rules every change of an object obeys: a full change is
// recorded only inside an open step, and an object whose model, selections
// or options change has a full change recorded in the same step. A broken
// rule is handed to the reporter (the test binaries fail the running test
// with it; a benchmark has none).
using UndoFaultReporter = void (*)(const std::string& fault);
inline UndoFaultReporter& UndoFaultReport() {
  static UndoFaultReporter reporter = nullptr;
  return reporter;
}

class CreateScene : public CountingFocusScene {
 public:
  ~CreateScene() override { CheckStep(); }

  WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                        Wrap<double>* parent, bool select) override {
    created.push_back(name != nullptr ? name : "");
    if (failCreate) return WrapLink();
    Cell* made = ClassRegistry::Create(classId);
    if (made == nullptr) made = NewHostMadeObject(classId);
    if (made == nullptr || !ClassRegistry::IsKindOf(made->ClassId(), NObj::kClassId)) {
      delete made;
      return WrapLink();
    }
    CreateTargetWrap& w = Own(static_cast<NObj*>(made), frame);
    w.name = name != nullptr ? name : "";
    // Parents are this scene's wraps.
    if (auto* p = dynamic_cast<CreateTargetWrap*>(parent)) CreateTargetWrap::Adopt(*p, w);
    if (select) active = &w;
    return WrapLink(*w.GetMaster());
  }
  // One record per wrap and open step, keeping a copy of the object's
  // model as the host's record does; a record with no step open is a
  // fault.
  void UndoFullChange(Wrap<double>& wrap) override {
    if (!undoOpen) {
      Fault("a full change recorded with no undo step open");
      return;
    }
    if (wrap.lastFullChangeStep == step) return;
    wrap.lastFullChangeStep = step;
    fullChanges.push_back(&wrap);
    const NurbsCache* cache = wrap.GetNurbsCache();
    const Nurbs* model = cache != nullptr ? cache->model.Get() : nullptr;
    recordedModels.emplace_back(model != nullptr ? cache->CopyModel() : nullptr);
  }
  void UndoBegin(const char* label, const char* detail) override {
    CheckStep();
    ++step;
    TestScene::UndoBegin(label, detail);
  }
  void UndoEnd(const char* label, const char* detail) override {
    CheckStep();
    TestScene::UndoEnd(label, detail);
  }
  // An object changed now: it needs a record in this step.
  void NoteChange(Wrap<double>& wrap) {
    if (!undoOpen) {
      Fault("an object changed with no undo step open");
      return;
    }
    changed.insert(&wrap);
  }
  // Every object changed in the step has its record there.
  void CheckStep() {
    for (const Wrap<double>* w : changed)
      if (w->lastFullChangeStep != step) Fault("an object changed with no full change recorded");
    changed.clear();
  }
  void Fault(const std::string& what) {
    undoFaults.push_back(what);
    if (checkUndo && UndoFaultReport() != nullptr) UndoFaultReport()(what);
  }
  bool Query(std::uint64_t classId) const override {
    if (refused.count(classId) > 0) return false;
    return answers.count(classId) > 0 || BScene::Query(classId);
  }
  // An object copy: the source's kind, frame, core object class and model,
  // named "<source>.<n>"; an instance: a wrap of no model kind named
  // "<source>_inst". Each under parent (at the top without one).
  WrapLink InsertCopy(Wrap<double>* source, Wrap<double>* parent, bool select) override {
    return InsertClone(source, parent, select, false);
  }
  WrapLink InsertInstance(Wrap<double>* source, Wrap<double>* parent, bool select) override {
    return InsertClone(source, parent, select, true);
  }
  // The object dies; its wrap stays owned by the scene.
  void DeleteObject(Wrap<double>& wrap) override {
    auto* w = dynamic_cast<CreateTargetWrap*>(&wrap);
    if (w == nullptr || !w->alive) return;
    RecordObject("delete " + w->name);
    w->alive = false;
  }
  void RecordObject(const std::string& entry) {
    if (!undoOpen) Fault("an object inserted or deleted with no undo step open");
    objectLog.push_back(entry);
  }
  bool IsActivePolygon() override {
    return active != nullptr && active->kind == Wrap<double>::kHostPolygon;
  }

  // A plain NURBS target over a new core object, owned by the scene.
  CreateTargetWrap& AddNurbsTarget(const CSys<double>& frame = {}) {
    auto* obj = new NObj;
    return Own(obj, frame);
  }
  // A wrap over obj, kind 6 when obj's class derives from NObj; the scene
  // owns both.
  CreateTargetWrap& AddParamObject(NObj* obj) { return Own(obj, CSys<double>()); }
  // A host polygon wrap (no core object) holding model as its geometry.
  CreateTargetWrap& AddPolygonTarget(Nurbs* model) {
    wraps.push_back(std::make_unique<CreateTargetWrap>(this, nullptr, CSys<double>()));
    CreateTargetWrap& w = *wraps.back();
    w.kind = Wrap<double>::kHostPolygon;
    w.cache.model.Set(model);
    return w;
  }

  // A plain NURBS object holding model, listed in the scene's own wrap
  // list (which owns it), as the host scene lists its objects.
  CreateTargetWrap& AddListedTarget(Nurbs* model) {
    auto* obj = new NObj;
    objects.emplace_back(obj);
    auto* w = new CreateTargetWrap(this, obj, CSys<double>());
    BScene::wraps.Append(w);
    obj->BindWrap(WrapLink(*w->GetMaster()));
    obj->AttachScene(SceneLink(*GetMaster()));
    obj->cache.model.Set(model);
    return *w;
  }

  std::vector<std::unique_ptr<NObj>> objects;
  std::vector<std::unique_ptr<CreateTargetWrap>> wraps;
  // The model of each full change, in record order (null for none).
  std::vector<std::unique_ptr<Nurbs>> recordedModels;
  // Broken undo rules, reported or not.
  std::vector<std::string> undoFaults;
  bool checkUndo = true;
  std::vector<std::string> created;
  // Object copies, instances and deletions in order.
  std::vector<std::string> objectLog;
  bool failInsert = false;
  // Questions answered true, and false, whatever the scene would say.
  std::set<std::uint64_t> answers;
  std::set<std::uint64_t> refused;
  bool failCreate = false;
  std::int32_t step = 0;
  // Object copies made so far, for their names.
  int copies = 0;

 private:
  std::set<const Wrap<double>*> changed;

  WrapLink InsertClone(Wrap<double>* source, Wrap<double>* parent, bool select, bool instance);

  CreateTargetWrap& Own(NObj* obj, const CSys<double>& frame) {
    objects.emplace_back(obj);
    wraps.push_back(std::make_unique<CreateTargetWrap>(this, obj, frame));
    CreateTargetWrap& w = *wraps.back();
    obj->BindWrap(WrapLink(*w.GetMaster()));
    obj->AttachScene(SceneLink(*GetMaster()));
    return w;
  }
};

inline CreateTargetWrap::CreateTargetWrap(CreateScene* owner, NObj* core, const CSys<double>& f)
    : TestNurbsBWrap(owner, core, f), checker(owner) {}

inline void CreateTargetWrap::RebuildParamItems(Cell* command, std::int32_t mode) {
  if (command == nullptr || !alive || kind != kPlainNurbs || nobj == nullptr) return;
  calls.push_back(std::string("command ") + command->ClassName() + " " + std::to_string(mode));
  if (scene != nullptr) scene->UndoFullChange(*this);
  nobj->cache.ApplyParamCmd(*command, mode);
  if (checker != nullptr) checker->NoteChange(*this);
}

inline void CreateTargetWrap::Select() {
  if (checker != nullptr) checker->selected.assign(1, this);
}

inline void CreateTargetWrap::AddToSelection() {
  if (checker == nullptr) return;
  for (const Wrap<double>* w : checker->selected)
    if (w == this) return;
  checker->selected.push_back(this);
}

inline void CreateTargetWrap::SetIntParameter(std::int32_t id, std::int32_t value) {
  calls.push_back("param " + std::to_string(id) + " " + std::to_string(value));
  if (checker != nullptr) checker->NoteChange(*this);
}

inline void CreateTargetWrap::SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) {
  calls.push_back("SetNurbs");
  delete param;
  // A live host polygon object takes the model as its geometry.
  if (alive && kind == kHostPolygon && nobj == nullptr) {
    if (model == nullptr) return;
    if (undo && scene != nullptr) scene->UndoFullChange(*this);
    cache.model.Set(model);
    if (checker != nullptr) checker->NoteChange(*this);
    return;
  }
  // Otherwise only a live plain NURBS object takes the model.
  const bool takes = alive && kind == kPlainNurbs && nobj != nullptr;
  TestNurbsBWrap::SetNurbs(model, selection, nullptr, undo);
  if (takes && checker != nullptr) checker->NoteChange(*this);
}

inline void CreateTargetWrap::SetPoints(const PointMoves& moves) {
  calls.push_back("SetPoints");
  if (!alive || (kind != kPlainNurbs && kind != kHostPolygon && kind != kHostSpline)) return;
  NurbsCache* c = GetNurbsCache();
  Nurbs* model = c != nullptr ? c->model.Get() : nullptr;
  if (model == nullptr) return;
  if (scene != nullptr) scene->UndoFullChange(*this);
  if (!ApplyPointMoves(moves, *model)) return;
  ++c->changeCounter;
  if (checker != nullptr) checker->NoteChange(*this);
}

inline WrapLink CreateScene::InsertClone(Wrap<double>* source, Wrap<double>* parent, bool select,
                                         bool instance) {
  auto* from = dynamic_cast<CreateTargetWrap*>(source);
  if (failInsert || from == nullptr || !from->alive) return WrapLink();
  CreateTargetWrap* w = nullptr;
  if (instance) {
    wraps.push_back(std::make_unique<CreateTargetWrap>(this, nullptr, from->frame));
    w = wraps.back().get();
    w->name = from->name + "_inst";
  } else {
    NObj* obj = from->nobj != nullptr
                    ? static_cast<NObj*>(NewHostMadeObject(from->nobj->ClassId()))
                    : nullptr;
    if (obj != nullptr) {
      w = &Own(obj, from->frame);
      w->kind = from->kind;
      if (const Nurbs* m = from->nobj->cache.model.Get()) {
        auto* copy = new Nurbs;
        copy->CopyFrom(*m);
        obj->cache.model.Set(copy);
      }
    } else {
      wraps.push_back(std::make_unique<CreateTargetWrap>(this, nullptr, from->frame));
      w = wraps.back().get();
      w->kind = from->kind;
      if (const Nurbs* m = from->cache.model.Get()) {
        auto* copy = new Nurbs;
        copy->CopyFrom(*m);
        w->cache.model.Set(copy);
      }
    }
    w->name = from->name + "." + std::to_string(++copies);
  }
  RecordObject((instance ? "instance " : "copy ") + from->name);
  if (auto* p = dynamic_cast<CreateTargetWrap*>(parent)) CreateTargetWrap::Adopt(*p, *w);
  if (select) active = w;
  return WrapLink(*w->GetMaster());
}

namespace createrig {

inline CSys<double> Identity() {
  return CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
}
// A frame scaled by 2 about (1, 2, 3).
inline CSys<double> Scaled() {
  return CSys<double>({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 2, 3});
}
// A sheared frame: the second axis leans on the first.
inline CSys<double> Sheared() {
  return CSys<double>({1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0});
}
// A frame with a zero axis: nothing maps into it.
inline CSys<double> ZeroAxis() {
  return CSys<double>({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
}

// An open polyline of three segments (0,0,0), (1,0,0), (1,1,0), (2,1,0).
inline NurbsCurve* ThreeSegmentPolyline(Nurbs* owner) {
  VectorArray<Vec3<double>> pts;
  for (const Vec3<double>& p : {Vec3<double>{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}) pts.Add(p);
  auto* c = new NurbsCurve(owner);
  c->SetPolyline(pts, false);
  return c;
}

// A model holding one centred 2 x 1 rectangle curve.
inline Nurbs* RectangleModel() {
  auto* m = new Nurbs;
  if (NurbsCurve* c = MakeCenteredRectCurve(m, 2, 2, 1)) m->elements.Add(c, 1);
  return m;
}

// A drawing tool over the rectangle sub-tool with the rectangle's thickness
// row, whose commit builds one centred width x 1 rectangle curve (nothing
// when empty) after the base's prologue.
class TestDrawingTool : public DrawingNTool<RectTool> {
 public:
  TestDrawingTool() : DrawingNTool<RectTool>("Rect") {}
  void ResetTool() override { ResetDrawingTool(*this, DrawingToolRow::kRect); }
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs*) override {
    ++commits;
    CommitFrames frames;
    if (!BeginCommit(holder, frames)) return nullptr;
    if (empty) return nullptr;
    Nurbs* m = holder.Get();
    if (NurbsCurve* c = MakeCenteredRectCurve(m, 2, width, 1)) m->elements.Add(c, 1);
    return nullptr;
  }

  bool empty = false;
  double width = 2;
  int commits = 0;
};

// A parametric object standing in for one of the parametric classes: logs
// the parameter reads, writes and buttons it is handed ("get 4050", "set
// 4050", "button 100100") with the controls they came with, and answers
// answer.
class ParamStandIn : public NObj {
 public:
  bool GetParameter(Controls& c, std::int32_t id) override { return Log("get", c, id); }
  bool SetParameter(Controls& c, std::int32_t id) override { return Log("set", c, id); }
  bool ButtonCommand(std::int32_t id) override {
    calls.push_back("button " + std::to_string(id));
    return answer;
  }

  std::vector<std::string> calls;
  const Controls* controls = nullptr;
  bool answer = true;

 private:
  bool Log(const char* what, Controls& c, std::int32_t id) {
    calls.push_back(std::string(what) + " " + std::to_string(id));
    controls = &c;
    return answer;
  }
};
#define VALDO_PARAM_STAND_IN(Self, name)                   \
  class Self : public ParamStandIn {                       \
    CELL_CLASS_NAMED(Self, name, NObj::kClassId)           \
    static Cell* New() { return new Self; }                \
  };
VALDO_PARAM_STAND_IN(WallsStandIn, "WallsNObj")
VALDO_PARAM_STAND_IN(FloorStandIn, "FloorNObj")
VALDO_PARAM_STAND_IN(StairsStandIn, "StairsNObj")
VALDO_PARAM_STAND_IN(WindowsStandIn, "WindowsNObj")
#undef VALDO_PARAM_STAND_IN

// Registers each stand-in once under its class's name where the binary
// holds no real class of that name (a real one, registered first, serves
// the kind tests the same way); whether all four names are known.
inline bool RegisterParamStandIns() {
  static const bool ok = [] {
    bool all = true;
    const auto one = [&all](std::uint64_t id, bool (*enter)()) {
      if (ClassRegistry::Find(id) == nullptr) enter();
      all = ClassRegistry::IsKindOf(id, NObj::kClassId) && all;
    };
    one(WallsStandIn::kClassId, &WallsStandIn::Register);
    one(FloorStandIn::kClassId, &FloorStandIn::Register);
    one(StairsStandIn::kClassId, &StairsStandIn::Register);
    one(WindowsStandIn::kClassId, &WindowsStandIn::Register);
    return all;
  }();
  return ok;
}

// The top view (its working plane y = 0) in the scene's viewport and focus,
// handed to the tool's construction sub-tool as the focus hands it over;
// 20 pixels a unit, so that points a unit apart lie beyond the grip radius.
inline void UseTopView(CreateScene& scene, CsTool* sub) {
  scene.vpt->pixelSize = 0.05;
  scene.vpt->SetAxisView(1);
  scene.focus.ucs.SetFrame(AxisViewPlane(1), 1);
  if (sub != nullptr) sub->WorkUcs().CopyFrom(scene.focus.ucs);
}
inline void UseTopView(CreateScene& scene, CreateNTool& tool) {
  UseTopView(scene, tool.GetCsToolForEdit());
}
// An input event of the type (0 press, 1 release, 2 drag) at world point p
// of the scene's view, handed to the tool's mouse path, then its change
// step, as the host plug-in runs them.
inline std::int32_t Send(CreateScene& scene, Choice& tool, std::int32_t type,
                         const Vec3<double>& p) {
  const Vec3<double> z = scene.vpt->viewPlane.zAxis;
  // At p's pixel, clear of the viewport buttons in the corner.
  const Vec2<double> pixel = scene.vpt->WorldToScreen(p);
  scene.event->At(type, *scene.vpt, p + z * 100.0, z * -1.0, 0, 0, pixel.x, pixel.y);
  const std::int32_t handled = tool.ProcessEvent();
  tool.ClearChangedRec();
  return handled;
}
// A press and its release at p.
inline void Click(CreateScene& scene, Choice& tool, const Vec3<double>& p) {
  Send(scene, tool, 0, p);
  Send(scene, tool, 1, p);
}
// A press at the first point, drags through the others, the release at the
// last.
inline void Gesture(CreateScene& scene, Choice& tool, const std::vector<Vec3<double>>& path) {
  Send(scene, tool, 0, path.front());
  for (std::size_t i = 1; i < path.size(); ++i) Send(scene, tool, 2, path[i]);
  Send(scene, tool, 1, path.back());
}

// A default store, a creating scene with an open undo step, and a tool of
// kind Tool attached to it; the presets libraries under the rig's own
// temporary folder.
template <class Tool = TestDrawingTool>
struct ToolRigOf {
  ToolRigOf() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  ~ToolRigOf() { tool.Deactivate(); }
  CreateNToolOpt& Opt() {
    return *OptHolder().Get()->MemberValue<CreateNToolOpt>(::Opt::kCreateOpt);
  }
  // A change step after marking the tool changed.
  void Step() {
    tool.SetChanged();
    tool.ClearChangedRec();
  }

  PresetsInTemp presets;
  SnapStore store;
  CreateScene scene;
  Tool tool;
};
using ToolRig = ToolRigOf<>;

inline std::int32_t CreateModeOf(const CreateNToolOpt& opt) {
  return opt.IntValue(CreateNToolOpt::kCreateMode);
}

}  // namespace createrig
