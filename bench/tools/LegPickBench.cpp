// Leg picking on the tests' sub-tool: k legs, the front or the perspective
// view, one leg in the grip radius (the first pass answers) or none (the
// nearest pass runs too). Its peer is a plain loop over a std::vector of
// points making the same tests, so the time per leg of the two compares.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/SnapStore.h"
#include "support/TestSubTool.h"

namespace {

using V3 = Vec3<double>;

struct Setup {
  explicit Setup(bool perspective) {
    if (perspective) vpt.SetPerspective();
    ucs.SetFrame(vpt.viewPlane, -1);
    origin = perspective ? V3{0, 0, -10} : V3{0, 0, -100};
    dir = perspective ? V3{0, 0, 1} : vpt.viewDir;
    e.At(3, vpt, origin, dir);
  }
  SnapStore store;
  TestViewport vpt;
  BUcs ucs;
  TestEvent e;
  V3 origin, dir;
};

// Leg i off the cursor, and leg k / 2 on it when one lies in the radius.
V3 LegAt(std::int64_t i, std::int64_t k, bool inRadius) {
  if (inRadius && i == k / 2) return {0.1, 0, 5};
  return {5.0 + static_cast<double>(i % 37), 3.0 + static_cast<double>(i % 11), 5};
}

void BM_LegPick(benchmark::State& state) {
  const std::int64_t k = state.range(0);
  const bool perspective = state.range(1) != 0, inRadius = state.range(2) != 0;
  Setup s(perspective);
  TestSubTool tool;
  for (std::int64_t i = 0; i < k; ++i)
    tool.Add(std::make_unique<TestLeg>(LegAt(i, k, inRadius), static_cast<std::int32_t>(i % 3)));
  for (auto _ : state) benchmark::DoNotOptimize(HndLeg::Pick(tool, s.e, s.ucs).Get());
  state.SetItemsProcessed(state.iterations() * k);
}

// The same two passes over plain points: the axis box or the ray's hit on
// the plane across the camera axis within the radius, by priority; else the
// nearest to the ray's line with the near-tie rule.
void BM_PlainLoop(benchmark::State& state) {
  const std::int64_t k = state.range(0);
  const bool perspective = state.range(1) != 0, inRadius = state.range(2) != 0;
  Setup s(perspective);
  struct Leg {
    V3 p;
    std::int32_t priority;
  };
  std::vector<Leg> legs;
  for (std::int64_t i = 0; i < k; ++i)
    legs.push_back({LegAt(i, k, inRadius), static_cast<std::int32_t>(i % 3)});
  const double r = s.vpt.GetGripRadius();
  const BRay3<double> ray = s.e.GetPickRay();
  const V3 camZ = s.e.GetViewFrame().zAxis;
  const std::int32_t view = s.e.viewType;
  for (auto _ : state) {
    const Leg* best = nullptr;
    for (const Leg& l : legs) {
      bool in;
      if (view >= 0 && view <= 5) {
        const int axis = view % 3;
        in = true;
        for (int c = 0; c < 3; ++c)
          if (c != axis && !(l.p[c] >= ray.origin[c] - r && l.p[c] <= ray.origin[c] + r)) in = false;
      } else {
        const double dz = Dot(ray.direction, camZ);
        if (dz == 0) continue;
        const V3 hit = ray.origin + ray.direction * (Dot(l.p - ray.origin, camZ) / dz);
        in = Length(hit - l.p) < r;
      }
      if (in && (best == nullptr || l.priority > best->priority)) best = &l;
    }
    if (best == nullptr) {
      double bestDist = 0;
      const double dd = Dot(ray.direction, ray.direction);
      for (const Leg& l : legs) {
        const V3 w = l.p - ray.origin;
        const double d = Length(w - ray.direction * (Dot(w, ray.direction) / dd));
        if (best == nullptr || d < bestDist - kSameHandleTol ||
            (std::fabs(d - bestDist) < kSameHandleTol && best->priority < l.priority)) {
          best = &l;
          bestDist = d;
        }
      }
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * k);
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"k", "persp", "inRadius"});
  for (const int k : {10, 100, 1000})
    for (const int p : {0, 1})
      for (const int in : {1, 0}) b->Args({k, p, in});
}

}  // namespace

BENCHMARK(BM_LegPick)->Apply(Args);
BENCHMARK(BM_PlainLoop)->Apply(Args);
