#pragma once
// The selection tools over the snapping scene, for their tests and
// benchmarks. SelWrap takes selections as the host wraps do: a plain NURBS
// object's into its core object's cache only when it differs (the host
// wrap compares it), any other kind's into the wrap's own cache; each
// write records a full change when asked and is counted, and focus
// buffers, host selection calls and integer parameters are logged. The
// scene logs host tool switches and, when told, copies the object's model
// for each full change as the host's undo snapshot does. The rig holds the
// wraps side by side behind a selection tool attached to the scene. Two
// small models: a curve beside a quad, and a row of line curves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "support/SnapScene.h"
#include "support/SnapStore.h"
#include "support/TestEvent.h"
#include "support/TestViewport.h"
#include "tools/EditTool.h"

// Three points on X, a line curve 0-1 and a square quad 3-6 beside them.
inline Nurbs* CurveAndQuad() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(quadfix::MakeQuad(*m, 3, 4, 5, 6).release());
  for (Element* e : m->elements) e->UpdateBox();
  return m.release();
}

// A model of n points on X and n - 1 line curves between neighbours.
inline Nurbs* Lines(std::int32_t n) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < n; ++i) m->points.points.Add(Pnt<double>::New(4 * i, 0, 0));
  for (std::int32_t i = 0; i + 1 < n; ++i)
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, i, i + 1)}, false).release());
  for (Element* e : m->elements) e->UpdateBox();
  return m.release();
}

class SelWrap : public SnapBWrap {
 public:
  using SnapBWrap::SnapBWrap;
  void SetNurbs(Nurbs* model, Cell* selection, Cell*, bool undo) override {
    delete model;
    NurbsCache& stored = *GetNurbsCache();
    if (selection == nullptr) return;
    // A plain NURBS object takes only a selection that differs.
    if (kind == kPlainNurbs && stored.SelectionEquals(*selection)) return;
    ++writes;
    if (undo && scene != nullptr) scene->UndoFullChange(*this);
    if (auto* e = dynamic_cast<DArElemICell*>(selection)) stored.elementSelection.Set(e->array);
    if (auto* e = dynamic_cast<DArEtpCell*>(selection)) stored.edgeSelection.Set(e->array);
    if (auto* p = dynamic_cast<DArPntICell*>(selection)) stored.pointSelection.Set(p->array);
  }
  void MakeFocusBuff() override {
    ++focusBuffs;
    SnapBWrap::MakeFocusBuff();
  }
  void ClearBuffers() override {
    ++releases;
    SnapBWrap::ClearBuffers();
  }
  void SetIntParameter(std::int32_t id, std::int32_t value) override {
    params.push_back({id, value});
  }
  void Select() override { log += 'S'; }
  void AddToSelection() override { log += 'A'; }
  void RemoveFromSelection() override { log += 'R'; }
  std::string log;
  std::vector<std::vector<std::int32_t>> params;
  int writes = 0;
  int focusBuffs = 0;
  int releases = 0;
};

class SelScene : public FocusTestScene {
 public:
  void SetActiveTool(std::uint64_t id) override { switches.push_back(id); }
  void UndoFullChange(Wrap<double>& wrap) override {
    FocusTestScene::UndoFullChange(wrap);
    if (!copyModels) return;
    NurbsCache* cache = wrap.GetNurbsCache();
    snapshot.reset(cache != nullptr ? cache->CopyModel() : nullptr);
  }
  std::vector<std::uint64_t> switches;
  bool copyModels = false;
  std::unique_ptr<Nurbs> snapshot;
};

// Wraps side by side (wrap i 100 units right of wrap i - 1) behind a
// selection tool of class T attached to the scene; front view, rays along
// -z.
template <class T>
struct SelToolRig {
  SelToolRig() : event(new TestEvent), vpt(new TestViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  // A wrap of the kind, a plain NURBS one over a core object of its own;
  // selected unless told.
  SelWrap& Add(Nurbs* model, std::int32_t kind = Wrap<double>::kPlainNurbs,
               bool selected = true) {
    const double x = 100.0 * static_cast<double>(scene.wraps.GetCount());
    NObj* obj = nullptr;
    if (kind == Wrap<double>::kPlainNurbs) objs.push_back(std::make_unique<NObj>());
    if (kind == Wrap<double>::kPlainNurbs) obj = objs.back().get();
    auto* w = new SelWrap(&scene, obj, CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, 0, 0}));
    w->kind = kind;
    w->GetNurbsCache()->model.Set(model);
    scene.wraps.Append(w);
    if (selected) scene.selected.push_back(w);
    return *w;
  }
  void Mode(std::int32_t mode) {
    scene.editMode = mode;
    tool.Activate();
  }
  EditTool& Attached() { return *tool.Attached(); }
  // A press and a release at (x, y), each followed by the clear, as the
  // host loop runs them.
  void Click(double x, double y, std::int32_t hostBits = 0) {
    for (std::int32_t type : {0, 1}) {
      event->At(type, *vpt, {x, y, 100}, {0, 0, -1}, 0, hostBits);
      tool.ProcessEvent();
      tool.ClearChangedRec();
    }
  }
  std::vector<std::int32_t> ZoneCounts() {
    std::vector<std::int32_t> out;
    for (const Container<Zone>* list : Attached().zones) out.push_back(list->GetCount());
    return out;
  }

  SnapStore store;
  SelScene scene;
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  std::vector<std::unique_ptr<NObj>> objs;
  T tool;
};
