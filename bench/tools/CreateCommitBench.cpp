// The rectangle tool's commit per drag step: 100 change steps of the tool
// (reset, commit of a flat 2 x 1 face in surface mode, the creation boolean with
// its modes off, the complete model, the write into a test target) into a
// target whose snapshot holds n one-segment curves. Its floor in the same
// run is one copy of the snapshot (Nurbs::CopyFrom): every commit starts
// from scratch, so one copy is what it cannot go below; the ratio should
// stay flat in n. Counted: element-tree builds over the 100 commits (one,
// the snapshot's tree is kept) and heap calls per commit.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../system/AllocCounter.h"
#include "RegisterOnce.h"
#include "cell/DblCell.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "options/RectToolSize.h"
#include "support/CreateToolRig.h"
#include "support/LineModels.h"
#include "tools/RectNTool.h"

namespace {

constexpr int kCommitsPerIteration = 100;

struct CommitRig : createrig::ToolRigOf<RectNTool> {
  explicit CommitRig(std::int64_t n) : target(scene.AddNurbsTarget()) {
    NObj::SetSourceNurbs(target.nobj->cache, UnitLinesModel(n), nullptr, nullptr, nullptr);
    scene.active = &target;
    EditTagInt(*Opt().MemberTag(CreateNToolOpt::kCreateMode), 1);
    auto* size = OptHolder().Get()->MemberValue<RectToolSize>(::Opt::kRectSize);
    static_cast<DblCell*>(size->MemberTag(RectToolSize::kX)->GetValue())->value = 2;
    static_cast<DblCell*>(size->MemberTag(RectToolSize::kY)->GetValue())->value = 1;
    tool.Activate();
    EditTagInt(*tool.SubTool()->MemberTagAt(CsTool::kPhase), 1);
  }
  CreateTargetWrap& target;
};

void BM_RectCommit(benchmark::State& state) {
  if (!RegisterOnce()) {
    state.SkipWithError("registry");
    return;
  }
  CommitRig rig(state.range(0));
  Nurbs* snapshot = rig.target.GetFocusNurbs();
  std::int64_t treeBuilds = 0;
  std::uint64_t heapCalls = 0;
  std::int64_t commits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCommitsPerIteration; ++i) {
      const bool hadTree = snapshot != nullptr && snapshot->elementTree.Get() != nullptr;
      const std::uint64_t before = AllocCalls();
      rig.Step();
      heapCalls += AllocCalls() - before;
      if (!hadTree && snapshot != nullptr && snapshot->elementTree.Get() != nullptr) ++treeBuilds;
    }
    commits += kCommitsPerIteration;
  }
  const Nurbs* m = rig.target.Model();
  if (m == nullptr || m->elements.GetCount() != state.range(0) + 1) state.SkipWithError("no face");
  state.counters["tree builds"] = static_cast<double>(treeBuilds);
  state.counters["heap/commit"] = commits > 0 ? static_cast<double>(heapCalls) / commits : 0;
}
BENCHMARK(BM_RectCommit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: one snapshot copy per commit, 100 per iteration.
void BM_SnapshotCopy(benchmark::State& state) {
  Nurbs* snapshot = UnitLinesModel(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < kCommitsPerIteration; ++i) {
      Nurbs copy;
      copy.CopyFrom(*snapshot);
      benchmark::DoNotOptimize(copy.elements.GetCount());
    }
  }
  delete snapshot;
}
BENCHMARK(BM_SnapshotCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
