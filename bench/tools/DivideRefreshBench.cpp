// The divide tool's refresh per option change, in object mode on n selected
// plain NURBS objects of 64 closed curves of 16 line segments: each
// iteration sets "Count" through the tool's SetParameter (3 and 4 in turn)
// and runs the change step, in an undo step of its own, so every object is
// rebuilt from its snapshot and written with one full-change record, which
// copies the object's model as the host's does. Its floor in the same run
// is, per object, the whole-model divide on the snapshot, the complete
// model of the result and one model copy, in a plain loop: the ratio
// should stay near 1 and flat in n. Figure: time per object and change.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterOnce.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "model/CloneWrapNurbs.h"
#include "ops/DivEdgNurbs.h"
#include "options/DivEdgOpt.h"
#include "support/CreateToolRig.h"
#include "support/LineModels.h"
#include "support/RecordingControls.h"
#include "tools/DivideNTool.h"
#include "tools/EditWraps.h"

namespace {

constexpr std::int64_t kCurves = 64;
constexpr std::int32_t kSegments = 16;

// A full-change record that copies the object's model, once per object and
// step, as the host's undo does.
class CopyingScene : public CreateScene {
 public:
  void UndoFullChange(Wrap<double>& wrap) override {
    if (!undoOpen || wrap.lastFullChangeStep == step) return;
    wrap.lastFullChangeStep = step;
    const NurbsCache* cache = wrap.GetNurbsCache();
    if (cache != nullptr && cache->model.Get() != nullptr) undoCopy.CopyFrom(*cache->model.Get());
    ++records;
  }
  Nurbs undoCopy;
  std::int64_t records = 0;
};

struct RefreshRig {
  explicit RefreshRig(std::int64_t n) {
    scene.UndoBegin("activate", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
    for (std::int64_t i = 0; i < n; ++i) {
      CreateTargetWrap& w = scene.AddNurbsTarget();
      NObj::SetSourceNurbs(w.nobj->cache, ClosedPolygonsModel(kCurves, kSegments), nullptr, nullptr,
                           nullptr);
      scene.selected.push_back(&w);
    }
    tool.Activate();
  }
  ~RefreshRig() { tool.Deactivate(); }

  SnapStore store;
  CopyingScene scene;
  DivideNTool tool;
  RecordingControls controls;
};

void BM_DivideRefresh(benchmark::State& state) {
  if (!RegisterOnce()) {
    state.SkipWithError("registry");
    return;
  }
  const std::int64_t n = state.range(0);
  RefreshRig rig(n);
  std::int32_t count = 3;
  for (auto _ : state) {
    rig.scene.UndoBegin("change", "");
    rig.controls.inLong = count;
    rig.tool.SetParameter(rig.controls, DivideNTool::kCountId);
    rig.tool.ClearChangedRec();
    count = count == 3 ? 4 : 3;
  }
  const EditWraps* executor = rig.tool.GetExecutor();
  if (executor == nullptr || executor->records.GetCount() != n) state.SkipWithError("records");
  if (!rig.scene.undoFaults.empty()) state.SkipWithError("undo");
  state.counters["per object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["undo records"] = static_cast<double>(rig.scene.records);
}
BENCHMARK(BM_DivideRefresh)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// The floor: per object, the whole-model divide on the snapshot, its
// complete model and one copy of the object's model.
void BM_DivideRefreshFloor(benchmark::State& state) {
  if (!RegisterOnce()) {
    state.SkipWithError("registry");
    return;
  }
  const std::int64_t n = state.range(0);
  std::vector<std::unique_ptr<Nurbs>> snapshots;
  std::vector<std::unique_ptr<Nurbs>> current;
  for (std::int64_t i = 0; i < n; ++i) {
    snapshots.emplace_back(ClosedPolygonsModel(kCurves, kSegments));
    current.emplace_back(ClosedPolygonsModel(kCurves, kSegments));
  }
  DivEdgOpt opt;
  std::int32_t count = 3;
  Nurbs undoCopy;
  for (auto _ : state) {
    EditTagInt(*opt.MemberTag(DivEdgOpt::kCount), count);
    for (std::int64_t i = 0; i < n; ++i) {
      DivEdgNurbs op(*snapshots[i], EditWraps::kCurveMask, opt, EditWraps::kTolerance);
      undoCopy.CopyFrom(*current[i]);
      current[i].reset(CloneWrapNurbs(op));
    }
    count = count == 3 ? 4 : 3;
  }
  state.counters["per object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_DivideRefreshFloor)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
