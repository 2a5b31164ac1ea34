#pragma once
// A scene and targets for the creation tools: a focus test scene whose
// CreateObject makes a plain NURBS wrap over a real core object (made by
// class id), selected ones becoming the active object, whose undo steps
// nest as the host's do and whose full-change records keep at most one per
// wrap and open step (none outside a step); its questions answer the ids a
// test sets. Targets derive from BWrap, so their focus buffers are real.
// Fixtures: an empty target, a 3-segment polyline, a rectangle, a host
// polygon wrap, and targets whose frame is scaled by 2, sheared, or has a
// zero axis; stand-ins of the parametric objects the "Primitive" group hands
// its forwarded ids and buttons to. Every rig keeps the presets libraries
// under a temporary folder of its own.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arch/PresetLib.h"
#include "cell/ClassRegistry.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/ViewAxis.h"
#include "objects/NObj.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "support/FocusScene.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"
#include "system/TempFolder.h"
#include "tools/CreateNTool.h"
#include "tools/CsTool.h"
#include "tools/DrawingToolOps.h"
#include "tools/RectTool.h"

// A target wrap logging its parameter writes and model installs in order.
class CreateTargetWrap : public TestNurbsBWrap {
 public:
  using TestNurbsBWrap::TestNurbsBWrap;
  void SetIntParameter(std::int32_t id, std::int32_t value) override {
    calls.push_back("param " + std::to_string(id) + " " + std::to_string(value));
  }
  void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) override {
    calls.push_back("SetNurbs");
    delete param;
    TestNurbsBWrap::SetNurbs(model, selection, nullptr, undo);
  }
  // The installed model; null without one.
  const Nurbs* Model() {
    return GetNurbsCache() != nullptr ? GetNurbsCache()->model.Get() : nullptr;
  }

  std::vector<std::string> calls;
};

class CreateScene : public CountingFocusScene {
 public:
  WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                        Wrap<double>*, bool select) override {
    created.push_back(name != nullptr ? name : "");
    if (failCreate) return WrapLink();
    Cell* made = ClassRegistry::Create(classId);
    if (made == nullptr || !ClassRegistry::IsKindOf(made->ClassId(), NObj::kClassId)) {
      delete made;
      return WrapLink();
    }
    CreateTargetWrap& w = Own(static_cast<NObj*>(made), frame);
    w.name = name != nullptr ? name : "";
    if (select) active = &w;
    return WrapLink(*w.GetMaster());
  }
  // One record per wrap and open step; nothing outside a step.
  void UndoFullChange(Wrap<double>& wrap) override {
    if (!undoOpen || wrap.lastFullChangeStep == step) return;
    wrap.lastFullChangeStep = step;
    fullChanges.push_back(&wrap);
  }
  void UndoBegin(const char* label, const char* detail) override {
    ++step;
    TestScene::UndoBegin(label, detail);
  }
  bool Query(std::uint64_t classId) const override {
    if (refused.count(classId) > 0) return false;
    return answers.count(classId) > 0 || BScene::Query(classId);
  }
  bool IsActivePolygon() override {
    return active != nullptr && active->kind == Wrap<double>::kHostPolygon;
  }

  // A plain NURBS target over a new core object, owned by the scene.
  CreateTargetWrap& AddNurbsTarget(const CSys<double>& frame = {}) {
    auto* obj = static_cast<NObj*>(ClassRegistry::Create(NObj::kClassId));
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

  std::vector<std::unique_ptr<NObj>> objects;
  std::vector<std::unique_ptr<CreateTargetWrap>> wraps;
  std::vector<std::string> created;
  // Questions answered true, and false, whatever the scene would say.
  std::set<std::uint64_t> answers;
  std::set<std::uint64_t> refused;
  bool failCreate = false;
  std::int32_t step = 0;

 private:
  CreateTargetWrap& Own(NObj* obj, const CSys<double>& frame) {
    objects.emplace_back(obj);
    wraps.push_back(std::make_unique<CreateTargetWrap>(this, obj, frame));
    CreateTargetWrap& w = *wraps.back();
    obj->BindWrap(WrapLink(*w.GetMaster()));
    obj->AttachScene(SceneLink(*GetMaster()));
    return w;
  }
};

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

// The presets libraries made or used while it lives lie under its own
// temporary folder; then where they were.
struct PresetsInTemp {
  PresetsInTemp() : before(GetPresetRoot()) { SetPresetRoot(temp.Text().c_str()); }
  ~PresetsInTemp() { SetPresetRoot(before.c_str()); }
  PresetsInTemp(const PresetsInTemp&) = delete;
  PresetsInTemp& operator=(const PresetsInTemp&) = delete;
  // The folder of the library of class name className.
  std::string Folder(const char* className) const {
    return temp / (std::string("Presets/") + className);
  }

  TempFolder temp;
  std::string before;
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

// Registers the stand-ins once (the binary holds no real parametric class).
inline bool RegisterParamStandIns() {
  static const bool ok = WallsStandIn::Register() && FloorStandIn::Register() &&
                         StairsStandIn::Register() && WindowsStandIn::Register();
  return ok;
}

// The top view (its working plane y = 0) in the scene's viewport and focus,
// handed to the tool's construction sub-tool as the focus hands it over;
// 20 pixels a unit, so that points a unit apart lie beyond the grip radius.
inline void UseTopView(CreateScene& scene, CreateNTool& tool) {
  scene.vpt->pixelSize = 0.05;
  scene.vpt->SetAxisView(1);
  scene.focus.ucs.SetFrame(AxisViewPlane(1), 1);
  if (CsTool* sub = tool.GetCsToolForEdit()) sub->WorkUcs().CopyFrom(scene.focus.ucs);
}
// An input event of the type (0 press, 1 release, 2 drag) at world point p
// of the scene's view, handed to the tool's mouse path, then its change
// step, as the host plug-in runs them.
inline std::int32_t Send(CreateScene& scene, CreateNTool& tool, std::int32_t type,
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
inline void Click(CreateScene& scene, CreateNTool& tool, const Vec3<double>& p) {
  Send(scene, tool, 0, p);
  Send(scene, tool, 1, p);
}
// A press at the first point, drags through the others, the release at the
// last.
inline void Gesture(CreateScene& scene, CreateNTool& tool, const std::vector<Vec3<double>>& path) {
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
