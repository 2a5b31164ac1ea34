/*
 * Turns an outline model whose edges carry levels into stairs: the source is merged into a stage,
 * traced into closed loops, and each usable counter-clockwise loop becomes one StairsPlatf.
 * Options, source and parameter list arrive through ProcessObj; Rebuild drops the old result,
 * prepares the stage and hands over to Build. Build splits all loops before it fills the options'
 * level table, because the table needs the step counts of all flights, and only then creates the
 * steps and adds their surfaces.
 */
#include "arch/StairsNurbs.h"

#include <limits>

#include "arch/ArchFrames.h"
#include "cell/ClassRegistry.h"
#include "model/FSurLoops.h"
#include "model/Loop.h"
#include "model/PlanarLoops.h"
#include "options/OffsetOpt.h"

StairsNurbs::~StairsNurbs() {
  // The flights hold a plain pointer to the option block, so they go before the option link is
  // released.
  flights.Clear();
  stage.Clear();
  param.Clear();
  options.Release();
}

SSlave<Cell> StairsNurbs::ProcessObj(const Cell* input) {
  if (TakeParamCopy(param, input) || BindOptionLink(options, input)) return SSlave<Cell>();
  return EditNurbs::ProcessObj(input);
}

void StairsNurbs::Rebuild() {
  // A second rebuild starts from nothing.
  ClearResult();
  flights.Clear();
  stage.Clear();
  Nurbs* src = source.Get();
  if (options.Get() == nullptr || src == nullptr) return;
  // Every element, merge options 9: shared points merged, marked edges
  // skipped.
  static const std::int32_t kAllKinds = -1;
  static const std::int32_t kMergeFlags = MergeNurbs::kMergePoints | MergeNurbs::kSkipMarked;
  auto* merged = new MergeNurbs(*src, &kAllKinds, &kMergeFlags, tolerance);
  merged->tolerance = tolerance;
  merged->BuildPointTopology();
  stage.Set(merged);
  // Axis and level are taken over only as a pair; with axis -1 or level 0 this builder keeps its
  // own values.
  if (src->axis != -1 && src->level != 0) {
    axis = src->axis;
    level = src->level;
  }
  Build();
}

void StairsNurbs::Build() {
  StairsNurbsOpt* opt = options.Get();
  StairsCacheParam* p = param.Get();
  MergeNurbs* m = stage.Get();
  Nurbs* src = source.Get();
  if (opt == nullptr || p == nullptr || m == nullptr || src == nullptr) return;
  const CSys<double> loopFrame = OffsetAxisFrame(opt->IntValue(StairsNurbsOpt::kAxis));
  // Without an up direction no loop has an orientation: nothing is used.
  if (loopFrame.zAxis == Vec3<double>{0, 0, 0}) return;

  PlanarLoops<CSys<double>> set(m, nullptr, &loopFrame);
  set.BuildGraph();
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();
  // The stored entries key the outline's edges; the stage keeps their ids.
  const StairsPlatf::LevelMap& levels = p->RebuildIdMap(*src);

  NewPntCnt counter;
  for (std::int32_t li : set.counterClockwise) {
    if (li < 0 || li >= set.loops.GetCount() || set.loops[li] == nullptr) continue;
    NurbsCurve* outline = FSurLoops<CSys<double>>::LoopToCurve(m, *set.loops[li], false);
    if (outline == nullptr) continue;
    // The flight takes the segments it needs out of the outline, so deleting the outline
    // afterwards frees only what was left behind.
    auto* flight = new StairsPlatf(opt, this, counter, outline->segments, levels);
    delete outline;
    if (!flights.Add(flight, set.counterClockwise.GetCount())) {
      delete flight;
      break;
    }
  }
  FillLevelTable(*opt, flights);
  for (StairsPlatf* f : flights)
    if (f != nullptr) f->CreateSteps();
  ReserveElements(ElementEstimate(flights));
  for (StairsPlatf* f : flights) {
    if (f == nullptr) continue;
    // Steps are built before the stringers, which measure the steps' topFront and topBack curves;
    // CreateSteps does not set those.
    for (std::int32_t k = 0; k < f->steps.GetCount(); ++k)
      if (StairsStep* step = f->steps[k]) step->Build(this, counter, k + 1 == f->steps.GetCount());
    f->BuildLanding(this, counter);
    f->BuildStringers(this, counter);
  }
  RemapFromSource(2);
}

void StairsNurbs::FillLevelTable(StairsNurbsOpt& opt, const Container<StairsPlatf>& all) {
  constexpr std::int32_t kLevels = StairsNurbsOpt::kLevels;
  std::int32_t entry[kLevels] = {};
  for (const StairsPlatf* f : all) {
    if (f == nullptr || f->minLevel < 0 || f->minLevel >= f->maxLevel || f->maxLevel >= kLevels)
      continue;
    // Whole steps per level gap, the remainder dropped: 11 steps from level 0 to level 2 give 5
    // for each gap. The guard above keeps the divisor positive and j + 1 inside the table.
    const std::int32_t per = f->StepCount() / (f->maxLevel - f->minLevel);
    for (std::int32_t j = f->minLevel; j < f->maxLevel; ++j)
      if (per > entry[j + 1]) entry[j + 1] = per;
  }
  // The counts per gap become running sums: gaps of 7 and 5 steps give 0, 7, 12, and the levels
  // above repeat 12.
  for (std::int32_t k = 1; k < kLevels; ++k) entry[k] += entry[k - 1];
  for (std::int32_t k = 0; k < kLevels; ++k) opt.SetStepCount(k, entry[k]);
}

std::int64_t StairsNurbs::ElementEstimate(const Container<StairsPlatf>& all) {
  std::int64_t sum = 0;
  for (const StairsPlatf* f : all) {
    if (f == nullptr) continue;
    if (f->landingOutline != nullptr) {
      // Body, tread and the floating steps' slab: a prism each.
      sum += 3 * (std::int64_t{f->landingOutline->segments.GetCount()} + 2);
      continue;
    }
    for (const StairsStep* step : f->steps)
      if (step != nullptr) sum += step->CountElements();
  }
  return sum;
}

void StairsNurbs::ReserveElements(std::int64_t estimate) {
  if (estimate >= 1 && estimate <= std::numeric_limits<std::int32_t>::max())
    elements.Reserve(estimate);
}

VaultObj* StairsNurbs::NewVaultObj() const {
  const StairsCacheParam* p = param.Get();
  return NewEditVaultObj(options.Get(), p != nullptr ? CloneCell(p) : nullptr);
}
