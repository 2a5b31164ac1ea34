#pragma once
// Fixtures of the scene layer: a test scene that answers the edit mode and
// the active tool as set and logs its full-change records; a wrap of the
// scene's kinds over a test-set frame, liveness, hierarchy and a cache of its
// own (its "host" geometry, converted on request and counted), or over the
// cache of its core object; and stand-ins for the classes named by id that
// live in higher modules.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "scene/BScene.h"
#include "scene/BWrap.h"
#include "scene/Wraps.h"
#include "support/SceneFakes.h"

// A snapshot list of given wraps, as the host scene's selected-wraps list.
// Given the selection it was built from, it is up to date while that
// selection holds the same wraps in the same order.
class TestSelWraps : public Wraps {
 public:
  explicit TestSelWraps(const std::vector<Wrap<double>*>& wraps,
                        const std::vector<Wrap<double>*>* from = nullptr)
      : from(from), taken(wraps) {
    for (Wrap<double>* w : wraps) links.push_back(w != nullptr ? WrapLink(*w->GetMaster()) : WrapLink());
  }
  bool IsUpToDate() const override { return from == nullptr || *from == taken; }
  std::int32_t Count() const override { return static_cast<std::int32_t>(links.size()); }
  Wrap<double>* Get(std::int32_t i) override {
    return i >= 0 && i < Count() ? links[static_cast<std::size_t>(i)].Get() : nullptr;
  }
  const Wrap<double>* Get(std::int32_t i) const override {
    return i >= 0 && i < Count() ? links[static_cast<std::size_t>(i)].Get() : nullptr;
  }
  bool GetLink(WrapLink& link, std::int32_t i) override {
    Wrap<double>* w = Get(i);
    link = w != nullptr ? WrapLink(*w->GetMaster()) : WrapLink();
    return w != nullptr && w->IsAlive();
  }

  std::vector<WrapLink> links;
  const std::vector<Wrap<double>*>* from;  // not owned
  std::vector<Wrap<double>*> taken;
};

class TestScene : public BScene {
 public:
  WrapLink CreateObject(std::uint64_t, const char*, const CSys<double>&, Wrap<double>*,
                        bool) override {
    return WrapLink();
  }
  bool DeleteWrap(const WrapLink&, bool) override { return false; }
  void UpdateUcs() override {}
  void UndoFullChange(Wrap<double>& wrap) override { fullChanges.push_back(&wrap); }
  Event<double>* GetEvent() override { return nullptr; }
  Choice* GetActiveChoice() override { return nullptr; }
  void ReleaseChoice() override {}
  std::int32_t GetEditMode() override { return editMode; }
  std::uint64_t GetActiveToolId() override { return activeTool; }

  // Undo steps as the host joins them: nested starts share one open step.
  bool InCommand() const override { return undoOpen; }
  void UndoBegin(const char* label, const char*) override {
    undoOpen = true;
    undoLog.push_back(std::string("begin ") + (label != nullptr ? label : ""));
  }
  void UndoEnd(const char* label, const char*) override {
    undoOpen = false;
    undoLog.push_back(std::string("end ") + (label != nullptr ? label : ""));
  }
  Wraps* NewSelWraps(std::int32_t) override {
    return hasDocument ? new TestSelWraps(selected, &selected) : nullptr;
  }
  WrapLink GetActiveWrap() override {
    return active != nullptr ? WrapLink(*active->GetMaster()) : WrapLink();
  }

  std::int32_t editMode = 0;
  std::uint64_t activeTool = 0;
  std::vector<const Wrap<double>*> fullChanges;
  bool undoOpen = false;
  std::vector<std::string> undoLog;
  bool hasDocument = true;
  std::vector<Wrap<double>*> selected;  // not owned
  Wrap<double>* active = nullptr;       // not owned
};

// The test scene with the scene's own focus answers in place of the set
// ones: its event, active choice and tool, and the UCS refresh.
class FocusTestScene : public TestScene {
 public:
  void UpdateUcs() override { BScene::UpdateUcs(); }
  Event<double>* GetEvent() override { return BScene::GetEvent(); }
  Choice* GetActiveChoice() override { return BScene::GetActiveChoice(); }
  void ReleaseChoice() override { BScene::ReleaseChoice(); }
  std::uint64_t GetActiveToolId() override { return BScene::GetActiveToolId(); }
};

class TestBWrap : public WrapParts<BWrap> {
 public:
  explicit TestBWrap(BScene* scene, Obj* core = nullptr, const CSys<double>& f = {})
      : WrapParts<BWrap>(scene, core != nullptr ? ObjLink(*core->GetMaster()) : ObjLink()),
        nobj(core != nullptr && ClassRegistry::IsKindOf(core->ClassId(), NObj::kClassId)
                 ? static_cast<NObj*>(core)
                 : nullptr) {
    frame = f;
  }

  bool GetWorldBox(Box3<double>&) override { return false; }
  // The core object's cache for own objects, else the wrap's own.
  NurbsCache* GetNurbsCache() override { return nobj != nullptr ? &nobj->cache : &cache; }
  const NObj* GetNObj() const override { return alive ? nobj : nullptr; }
  NObj* GetNObjForEdit() override { return alive ? nobj : nullptr; }
  NObj* GetNObjOfClass(std::uint64_t id) override {
    return nobj != nullptr && nobj->ClassId() == id ? nobj : nullptr;
  }
  NObj* GetNObjOfClassForEdit(std::uint64_t id) override { return GetNObjOfClass(id); }
  NObj* GetNObjKindOf(std::uint64_t id) override {
    return nobj != nullptr && ClassRegistry::IsKindOf(nobj->ClassId(), id) ? nobj : nullptr;
  }
  // The own cache's model mapped through the frame, counted.
  Nurbs* ConvertNurbs(const CSys<double>* f) override {
    ++conversions;
    const Nurbs* m = cache.model.Get();
    if (m == nullptr) return nullptr;
    return Nurbs::TransformedCopy(*m, f != nullptr ? *f : CSys<double>(), false);
  }
  std::int32_t GetNurbsChangeCount() override {
    if (!alive) return 0;
    return nobj != nullptr ? nobj->cache.changeCounter : hostChanges;
  }
  std::int32_t GetSelectionChangeCount() override {
    if (!alive) return 0;
    return nobj != nullptr ? nobj->cache.selectionCounter : 0;
  }

  NObj* nobj;  // not owned
  NurbsCache cache;
  // The host's dirty count of its geometry.
  std::int32_t hostChanges = 1;
  int conversions = 0;
};

// A wrap that installs a model given to it into its core object's cache as
// a plain NURBS object's host wrap does, recording a full change when asked.
class TestNurbsBWrap : public TestBWrap {
 public:
  using TestBWrap::TestBWrap;
  void SetNurbs(Nurbs* model, Cell* selection, Cell*, bool undo) override {
    ++setNurbsCalls;
    if (!alive || kind != kPlainNurbs || nobj == nullptr) {
      delete model;
      return;
    }
    if (undo && scene != nullptr) scene->UndoFullChange(*this);
    NObj::SetSourceNurbs(nobj->cache, model, selection, nullptr, nullptr);
  }
  int setNurbsCalls = 0;
};

// A parametric object: a core class derived from NObj.
class TestParamNObj : public NObj {
  CELL_CLASS(TestParamNObj, NObj)
  static Cell* New() { return new TestParamNObj; }
};

// A core object that is no NObj.
class TestOtherObj : public Obj {
  CELL_CLASS(TestOtherObj, Obj)
  static Cell* New() { return new TestOtherObj; }
  bool GetBox(Box3<double>&) const override { return false; }
  const char* GetDisplayName() const override { return "TestOtherObj"; }
};

// Stand-ins for the move tool's base class and a tool derived from it.
class ModifyNToolStandIn : public Cell {
  CELL_CLASS_NAMED(ModifyNToolStandIn, "ModifyNTool", Cell::kClassId)
  static Cell* New() { return new ModifyNToolStandIn; }
};
class MoveNToolStandIn : public Cell {
  CELL_CLASS_NAMED(MoveNToolStandIn, "MoveNTool", ModifyNToolStandIn::kClassId)
  static Cell* New() { return new MoveNToolStandIn; }
};

inline bool RegisterSceneTestClasses() {
  bool ok = TestParamNObj::Register();
  ok = TestOtherObj::Register() && ok;
  ok = ModifyNToolStandIn::Register() && ok;
  ok = MoveNToolStandIn::Register() && ok;
  return ok;
}
