// The transform tools through the stand-in host, call log and drawing
// record off, in polygon (element) mode of a front view:
// - one drag event of the drag tool: a press, 100 drag steps and the
//   release through the product's tool plug-in (MouseInput) on a plain
//   NURBS object (a 317 x 317 quad grid, 101124 points) and on a host
//   polygon object of the same grid, for (a) one quad selected and (c) no
//   selection with "DragTouch" off (every point moves); against a plain
//   copy of the model's point positions. Each step records the scene's
//   undo (one full change per target and press) and writes the moved
//   points back; the write-back of the plain object's cache (WriteCache,
//   which serialises the whole model into the object) is timed alone for
//   its share;
// - the drag cycle: the drag tool's release and re-activation after a drag
//   (new snapshot, option tree saved) on the same target, against
//   Nurbs::CopyFrom of the model;
// - object clones: 10 selected plain NURBS objects, "CloneCount" 5, cloning
//   on, 100 drag steps in object mode, time per step and undo entries per
//   drag, against 50 plain InsertCopy calls of the same objects.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchHost.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "c4d/EditNurbsData.h"
#include "c4d/ToolPlugins.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "element/Nurbs.h"
#include "model/NurbsCache.h"
#include "support/HostMeshes.h"
#include "support/QuadGrids.h"

namespace {

constexpr int kSide = 317;
constexpr std::int64_t kSteps = 100;
constexpr std::int32_t kEditElements = 1;

std::int32_t ToolId(const char* name) {
  return BenchHost().FindPluginId(name, cinema::kPluginTypeTool);
}

cinema::EditNurbsData* PlainData(cinema::HostObject* object) {
  return dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData());
}

// A plain NURBS object holding model, inserted at the top level.
cinema::HostObject* AddPlain(cinema::Document* doc, Nurbs* model) {
  const std::int32_t type = BenchHost().FindPluginId("#$00 Nurbs", cinema::kPluginTypeObject);
  cinema::HostObject* object = cinema::AllocObject(type);
  doc->InsertObject(object, nullptr, nullptr, false);
  if (cinema::EditNurbsData* data = PlainData(object)) {
    NurbsCache& cache = data->core.cache;
    cache.SetModel(model, cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
    data->WriteCache(object);
  }
  return object;
}

// The document's front view (every document has one), sized and zoomed,
// made the active view.
cinema::View* FrontView(cinema::Document* doc) {
  headless::Host& host = BenchHost();
  cinema::View* view = host.FindView(doc, "Front");
  if (view == nullptr) view = host.AddView(doc, "Front", cinema::kProjectionFront);
  host.SetActiveView(doc, view);
  host.SetViewSize(view, 800, 600);
  host.SetViewScale(view, 50, 0);
  return view;
}

struct DragDoc {
  cinema::Document* doc = nullptr;
  cinema::View* view = nullptr;
  cinema::HostObject* object = nullptr;
};

// A document with a front view over the grid's corner at the origin, the
// grid as a plain NURBS or a host polygon object, polygon mode, the quad
// at the origin selected for (a), and the drag tool active.
DragDoc PrepareDrag(bool polygon, bool oneQuad) {
  headless::Host& host = BenchHost();
  DragDoc g;
  g.doc = host.NewDocument(std::string("drag ") + (polygon ? "p" : "n") + (oneQuad ? "a" : "c"));
  g.view = FrontView(g.doc);
  if (polygon) {
    cinema::PolygonHostObject* grid = hostmesh::QuadGrid(kSide, kSide, 0);
    g.object = grid;
    g.doc->InsertObject(g.object, nullptr, nullptr, false);
    if (oneQuad) grid->GetPolygonSelection()->Select(0);
  } else {
    g.object = AddPlain(g.doc, quadgrids::Grid(kSide, kSide).model.release());
    if (cinema::EditNurbsData* data = PlainData(g.object); data != nullptr && oneQuad)
      data->core.cache.elementSelection.array.Add(0);
  }
  g.doc->SetActiveObject(g.object, cinema::kSelectOnly);
  g.doc->SetParameter(cinema::ElemId(cinema::kDocMode),
                      cinema::ParamValue::Int32(cinema::kModePolygons));
  g.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                      cinema::ParamValue::Int32(ToolId("#$50 Drag Alt-W")));
  host.SetToolParameter(ToolId("#$50 Drag Alt-W"), 3001, cinema::ParamValue::Int32(oneQuad));
  return g;
}

// Hover near the origin (the grid's corner, where snapping grabs), then a
// press, the drag steps of one pixel each and the release.
headless::MouseGesture DragGesture(double x, double y) {
  headless::MouseGesture press;
  press.x = x;
  press.y = y;
  press.steps.assign(static_cast<std::size_t>(kSteps), std::make_pair(1.0, 0.0));
  return press;
}

void DragEvent(benchmark::State& state) {
  const bool polygon = state.range(0) != 0;
  const bool oneQuad = state.range(1) == 0;
  headless::Host& host = BenchHost();
  const DragDoc g = PrepareDrag(polygon, oneQuad);
  const double x = 400 + 2, y = 300 - 2;
  const headless::MouseGesture press = DragGesture(x, y);
  std::int64_t unused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool answer = false;
    host.Hover(g.view, x, y, 0, false, &answer);
    state.ResumeTiming();
    unused += static_cast<std::int64_t>(host.Press(g.view, press).unusedSteps);
  }
  state.counters["per event"] = PerItem(static_cast<double>(kSteps));
  state.counters["unused steps"] = static_cast<double>(unused);
  host.CloseDocument(g.doc);
}

// The baseline: the positions of the grid's 101124 points copied plainly.
void CopyPositions(benchmark::State& state) {
  const quadgrids::Mesh mesh = quadgrids::Grid(kSide, kSide);
  const Nurbs& m = *mesh.model;
  std::vector<std::array<double, 3>> out;
  for (auto _ : state) {
    out.resize(static_cast<std::size_t>(m.points.GetCount()));
    for (std::int32_t i = 0; i < m.points.GetCount(); ++i) {
      const Pnt<double>& p = m.points.points[i];
      out[static_cast<std::size_t>(i)] = {p.x, p.y, p.z};
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points"] = static_cast<double>(m.points.GetCount());
}

// The write-back of one event alone: the plain object's whole cache
// serialised into its block.
void WriteBack(benchmark::State& state) {
  const DragDoc g = PrepareDrag(false, true);
  cinema::EditNurbsData* data = PlainData(g.object);
  for (auto _ : state) data->WriteCache(g.object);
  BenchHost().CloseDocument(g.doc);
}

// The drag tool's release and re-activation, as its plug-in runs them
// after every drag.
void DragCycle(benchmark::State& state) {
  const DragDoc g = PrepareDrag(false, false);
  cinema::C4dScene* scene = cinema::GetScene(g.doc);
  auto* tool = dynamic_cast<cinema::DragNToolData*>(BenchHost().FindTool(ToolId("#$50 Drag Alt-W")));
  if (scene == nullptr || tool == nullptr) {
    state.SkipWithError("no drag tool");
    return;
  }
  scene->Refresh();
  scene->focus.SetChoice(&tool->core);
  for (auto _ : state) {
    scene->focus.ReleaseChoice();
    scene->Refresh();
    scene->focus.SetChoice(&tool->core);
  }
  scene->focus.ReleaseChoice();
  BenchHost().CloseDocument(g.doc);
}

void CopyModel(benchmark::State& state) {
  const quadgrids::Mesh mesh = quadgrids::Grid(kSide, kSide);
  for (auto _ : state) {
    Nurbs copy;
    copy.CopyFrom(*mesh.model);
    benchmark::DoNotOptimize(copy.points.GetCount());
  }
}

constexpr int kCloneTargets = 10;
constexpr std::int32_t kCloneCount = 5;

// Ten selected plain NURBS objects of one quad each, object mode, the
// move... the drag tool active with cloning on and a count of 5.
DragDoc PrepareClones() {
  headless::Host& host = BenchHost();
  DragDoc g;
  g.doc = host.NewDocument("clones");
  g.view = FrontView(g.doc);
  for (int i = 0; i < kCloneTargets; ++i) {
    cinema::HostObject* o = AddPlain(g.doc, quadgrids::Grid(1, 1).model.release());
    g.doc->SetActiveObject(o, i == 0 ? cinema::kSelectOnly : cinema::kSelectAdd);
    if (i == 0) g.object = o;
  }
  g.doc->SetParameter(cinema::ElemId(cinema::kDocMode),
                      cinema::ParamValue::Int32(cinema::kModeObjects));
  const std::int32_t drag = ToolId("#$50 Drag Alt-W");
  g.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(drag));
  host.SetToolParameter(drag, 3014, cinema::ParamValue::Int32(1));
  host.SetToolParameter(drag, 3015, cinema::ParamValue::Int32(kCloneCount));
  return g;
}

// The entries of the undo list's last step.
std::int64_t LastStepEntries(cinema::Document* doc) {
  std::istringstream lines(BenchHost().UndoText(doc));
  std::string line;
  std::int64_t entries = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("undo step", 0) == 0) entries = 0;
    if (line.find("entry") != std::string::npos) ++entries;
  }
  return entries;
}

void ObjectClones(benchmark::State& state) {
  headless::Host& host = BenchHost();
  const DragDoc g = PrepareClones();
  const double x = 400 + 2, y = 300 - 2;
  const headless::MouseGesture press = DragGesture(x, y);
  std::int64_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool answer = false;
    host.Hover(g.view, x, y, 0, false, &answer);
    state.ResumeTiming();
    host.Press(g.view, press);
    state.PauseTiming();
    entries += LastStepEntries(g.doc);
    state.ResumeTiming();
  }
  state.counters["per event"] = PerItem(static_cast<double>(kSteps));
  state.counters["undo entries/drag"] =
      static_cast<double>(entries) / static_cast<double>(state.iterations());
  host.CloseDocument(g.doc);
}

// The baseline: 50 plain copies of the ten objects, five each.
void InsertCopies(benchmark::State& state) {
  const DragDoc g = PrepareClones();
  cinema::C4dScene* scene = cinema::GetScene(g.doc);
  if (scene == nullptr) {
    state.SkipWithError("no scene");
    return;
  }
  scene->Refresh();
  std::vector<Wrap<double>*> sources;
  for (std::int32_t i = 0; i < scene->wraps.GetCount() && i < kCloneTargets; ++i)
    sources.push_back(scene->wraps[i]);
  for (auto _ : state) {
    for (Wrap<double>* s : sources)
      for (std::int32_t k = 0; k < kCloneCount; ++k)
        benchmark::DoNotOptimize(scene->InsertCopy(s, nullptr, false).Get());
  }
  state.counters["per copy"] = PerItem(static_cast<double>(sources.size()) * kCloneCount);
  BenchHost().CloseDocument(g.doc);
}

}  // namespace

BENCHMARK(DragEvent)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"polygon", "empty"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK(DragCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyModel)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectClones)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertCopies)->Unit(benchmark::kMillisecond);
