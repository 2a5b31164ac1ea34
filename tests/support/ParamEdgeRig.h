#pragma once
// The parameter-edge panel of the selection tools on the creating scene: a
// point selection tool over plain NURBS objects whose models are open
// polylines, numbered as loaded objects are, with a stored edge or element
// selection; the tagging of edges through the cache; and a reading of an
// object's edge tags as one line of text per tagged edge, so that
// expectations are typed out.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cell/EdgTopo.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "model/CacheParam.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/ParamCmds.h"
#include "options/ParamVals.h"
#include "support/CreateToolRig.h"
#include "support/SnapStore.h"
#include "tools/PntSelNTool.h"

namespace paramrig {

// curves open polylines of edges line segments each, curve c at height c.
inline Nurbs* Polylines(int curves, int edges) {
  auto* m = new Nurbs;
  for (int c = 0; c < curves; ++c) {
    VectorArray<Vec3<double>> pts;
    for (int i = 0; i <= edges; ++i) pts.Add(Vec3<double>{double(i), double(c), 0});
    auto* curve = new NurbsCurve(m);
    curve->SetPolyline(pts, false);
    m->elements.Add(curve, 1);
  }
  return m;
}

// Installs the model into the object's cache as a loaded object's.
inline void Install(NObj& obj, Nurbs* model) {
  NObj::SetSourceNurbs(obj.cache, model, nullptr, nullptr, nullptr);
}

// Tags the edges with value (owned from here on), the stored selections
// left as they were.
inline void TagEdges(NurbsCache& cache, const std::vector<EdgTopo>& edges, ParamVal* value) {
  DynamicArray<EdgTopo> kept;
  kept.Assign(cache.edgeSelection.array);
  cache.edgeSelection.array.Clear();
  for (const EdgTopo& e : edges) cache.edgeSelection.array.Add(e);
  CmdSel command;
  command.payload.Set(value);
  cache.ApplyParamCmd(command, 2);
  cache.edgeSelection.array.Assign(kept);
}

inline void SelectEdges(NurbsCache& cache, const std::vector<EdgTopo>& edges) {
  cache.edgeSelection.array.Clear();
  for (const EdgTopo& e : edges) cache.edgeSelection.array.Add(e);
}

inline void SelectElements(NurbsCache& cache, const std::vector<std::int32_t>& elements) {
  cache.elementSelection.array.Clear();
  for (std::int32_t e : elements) cache.elementSelection.array.Add(e);
}

// A value as its kind's fields: "wall L 0.2", "roof 45", "stairs 3",
// "winline 1.5 0", or the key of a value without data.
inline std::string Describe(const ParamVal& v) {
  char text[96];
  if (const auto* w = AsParamVal<WallParamVal>(v)) {
    const std::int32_t s = w->side.Get();
    std::snprintf(text, sizeof text, "wall %s %g",
                  s == 0   ? "L"
                  : s == 1 ? "R"
                  : s == 2 ? "C"
                           : "-",
                  w->width);
  } else if (const auto* r = AsParamVal<RoofParamVal>(v)) {
    std::snprintf(text, sizeof text, "roof %.17g", r->slope);
  } else if (const auto* st = AsParamVal<StairsParamVal>(v)) {
    std::snprintf(text, sizeof text, "stairs %d", static_cast<int>(st->level));
  } else if (const auto* l = AsParamVal<WinLineParamVal>(v)) {
    std::snprintf(text, sizeof text, "winline %g %g", l->low, l->height);
  } else {
    std::snprintf(text, sizeof text, "%s", v.key.GetText() != nullptr ? v.key.GetText() : "");
  }
  return text;
}

// "e.l.k <value>" for every entry of every kind, sorted.
inline std::vector<std::string> Tags(const NurbsCache& cache) {
  std::vector<std::string> out;
  for (const CacheParam* p : cache.params) {
    if (p == nullptr) continue;
    for (std::int32_t i = 0; i < p->entries.GetCount(); ++i) {
      const IdEtp& e = p->entries[i];
      const ParamVal* v =
          e.value >= 0 && e.value < p->values.GetCount() ? p->values[e.value] : nullptr;
      out.push_back(std::to_string(e.elemI) + "." + std::to_string(e.loopI) + "." +
                    std::to_string(e.edgI) + " " + (v != nullptr ? Describe(*v) : "?"));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A default store, the creating scene in the given edit mode and a point
// selection tool attached to it; objects are added, then Start activates.
struct Rig {
  Rig() { tool.AttachScene(SceneLink(*scene.GetMaster())); }
  ~Rig() { tool.Deactivate(); }

  // A selected plain NURBS object holding model.
  CreateTargetWrap& AddObject(Nurbs* model) {
    CreateTargetWrap& w = scene.AddNurbsTarget();
    w.name = "o" + std::to_string(scene.selected.size());
    Install(*w.nobj, model);
    scene.selected.push_back(&w);
    return w;
  }
  // Activation runs inside the host's tool-start step, closed here; the
  // undo logs start after it.
  void Start(std::int32_t editMode) {
    scene.editMode = editMode;
    scene.UndoBegin("NurbsToolData InitTool", nullptr);
    tool.Activate();
    scene.UndoEnd("NurbsToolData InitTool", nullptr);
    scene.undoLog.clear();
    scene.fullChanges.clear();
    scene.recordedModels.clear();
  }

  SnapStore store;
  CreateScene scene;
  PntSelNTool tool;
};

}  // namespace paramrig
