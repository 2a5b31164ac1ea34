#pragma once
// A recording scene over a tree of wraps. The tree owns its wraps; a wrap
// holds a core object (made by class id, owned by the wrap) or a cache of
// its own, and answers its kind, frame, name, links and focus cache as the
// test sets them. The scene creates objects into the tree and logs
// "CreateObject <class> under <parent>", "DeleteWrap <name> record=<0|1>",
// "UndoFullChange <name>", "ReleaseChoice", and counts UCS refreshes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "model/NurbsCache.h"
#include "objects/Choice.h"
#include "objects/EngraverNObj.h"
#include "objects/FlatPatchNObj.h"
#include "objects/NObj.h"
#include "objects/ProfileNObj.h"
#include "objects/Scene.h"
#include "support/SceneFakes.h"

class ObjWrap : public FakeWrap {
 public:
  NurbsCache* GetNurbsCache() override { return obj != nullptr ? &obj->cache : cache; }
  const NObj* GetNObj() const override { return obj.get(); }
  NObj* GetNObjForEdit() override { return obj.get(); }
  NObj* GetNObjOfClass(std::uint64_t classId) override {
    return obj != nullptr && obj->ClassId() == classId ? obj.get() : nullptr;
  }
  NObj* GetNObjOfClassForEdit(std::uint64_t classId) override { return GetNObjOfClass(classId); }
  NObj* GetNObjKindOf(std::uint64_t classId) override {
    return obj != nullptr && ClassRegistry::IsKindOf(obj->ClassId(), classId) ? obj.get() : nullptr;
  }
  void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo) override {
    ++setNurbsCalls;
    if (kind != kPlainNurbs || obj == nullptr) {
      Wrap<double>::SetNurbs(model, selection, param, undo);
      return;
    }
    NObj::SetSourceNurbs(obj->cache, model, selection, focusCache,
                         static_cast<const CacheParam*>(nullptr));
  }

  std::unique_ptr<NObj> obj;
  int setNurbsCalls = 0;
};

class RecordingScene;

// Wraps in creation order; a deleted wrap (and its subtree) is destroyed.
class ObjTree {
 public:
  // A wrap named name under parent (null: the top); with a core object of
  // the class, when given (one of this layer's core objects, or a test kind
  // the registry makes), bound to the wrap and to scene. Its kind is 7 for a
  // plain NObj, 6 for another core object, else the given one.
  ObjWrap& Add(const std::string& name, std::uint64_t classId, ObjWrap* parent,
               Scene<double>* scene, std::int32_t kind = -1) {
    return AddObject(name, NewObject(classId), parent, scene, kind);
  }
  // The same with the core object given (owned from here on).
  ObjWrap& AddObject(const std::string& name, Cell* made, ObjWrap* parent, Scene<double>* scene,
                     std::int32_t kind = -1) {
    auto w = std::make_unique<ObjWrap>();
    w->name = name;
    w->kind = kind;
    if (made != nullptr) {
      if (ClassRegistry::IsKindOf(made->ClassId(), NObj::kClassId)) {
        w->obj.reset(static_cast<NObj*>(made));
        w->kind = made->ClassId() == NObj::kClassId ? Wrap<double>::kPlainNurbs
                                                    : Wrap<double>::kParametric;
        w->obj->BindWrap(WrapLink(*w->GetMaster()));
        if (scene != nullptr) w->obj->AttachScene(SceneLink(*scene->GetMaster()));
      } else {
        delete made;
      }
    }
    if (parent != nullptr) {
      w->parent = WrapLink(*parent->GetMaster());
      parent->children.push_back(WrapLink(*w->GetMaster()));
    }
    wraps.push_back(std::move(w));
    return *wraps.back();
  }

  // The core objects are never made by id.
  static Cell* NewObject(std::uint64_t classId) {
    if (classId == 0) return nullptr;
    if (classId == NObj::kClassId) return new NObj;
    if (classId == FlatPatchNObj::kClassId) return new FlatPatchNObj;
    if (classId == ProfileNObj::kClassId) return new ProfileNObj;
    if (classId == EngraverNObj::kClassId) return new EngraverNObj;
    return ClassRegistry::Create(classId);
  }

  ObjWrap* Find(const std::string& name) const {
    for (const auto& w : wraps)
      if (w->name == name) return w.get();
    return nullptr;
  }

  // Removes the wrap and its subtree; false when it is not in the tree.
  bool Remove(const Wrap<double>* target) {
    for (std::size_t i = 0; i < wraps.size(); ++i) {
      if (wraps[i].get() != target) continue;
      std::unique_ptr<ObjWrap> gone = std::move(wraps[i]);
      wraps.erase(wraps.begin() + static_cast<std::ptrdiff_t>(i));
      if (auto* p = static_cast<ObjWrap*>(gone->parent.Get())) {
        auto& kids = p->children;
        for (std::size_t k = 0; k < kids.size(); ++k)
          if (kids[k].Get() == gone.get()) {
            kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(k));
            break;
          }
      }
      for (const WrapLink& child : std::vector<WrapLink>(gone->children)) Remove(child.Get());
      return true;
    }
    return false;
  }

  std::vector<std::unique_ptr<ObjWrap>> wraps;
};

class RecordingScene : public Scene<double> {
 public:
  bool Query(std::uint64_t classId) const override { return classId == answered; }
  WrapLink CreateObject(std::uint64_t classId, const char* name, const CSys<double>& frame,
                        Wrap<double>* parent, bool select) override {
    const char* className = ClassRegistry::GetName(classId);
    std::string parentName = "top";
    if (parent != nullptr) {
      DynamicString<char> text;
      parent->GetName(text);
      parentName = text.GetText();
    }
    log.push_back(std::string("CreateObject ") + (className != nullptr ? className : "?") +
                  " under " + parentName + (select ? " selected" : ""));
    if (className == nullptr) return WrapLink();
    ObjWrap& w =
        tree.Add(name != nullptr ? name : className, classId, static_cast<ObjWrap*>(parent), this);
    w.frame = frame;
    return WrapLink(*w.GetMaster());
  }
  bool DeleteWrap(const WrapLink& wrap, bool record) override {
    Wrap<double>* w = wrap.Get();
    if (w == nullptr) return false;
    log.push_back("DeleteWrap " + static_cast<ObjWrap*>(w)->name +
                  " record=" + (record ? "1" : "0"));
    return tree.Remove(w);
  }
  void UpdateUcs() override { ++ucsUpdates; }
  void UndoFullChange(Wrap<double>& wrap) override {
    log.push_back("UndoFullChange " + static_cast<ObjWrap&>(wrap).name);
  }
  Event<double>* GetEvent() override { return event; }
  Choice* GetActiveChoice() override { return active; }
  void ReleaseChoice() override {
    log.push_back("ReleaseChoice");
    active = nullptr;
  }

  ObjTree tree;
  std::vector<std::string> log;
  int ucsUpdates = 0;
  std::uint64_t answered = 0;
  Event<double>* event = nullptr;  // not owned
  Choice* active = nullptr;        // not owned
};
