// The skeleton of one ring of orthogonal building outlines, on a coarse grid
// and at random reals, from 52 to 2000 vertices; the ring is made outside
// the timed region. The loop re-finds every end of the ring after each
// event, so its time grows about with the cube of the vertex count.
#include <benchmark/benchmark.h>

#include <memory>

#include "arch/RoofEdge.h"
#include "arch/RoofPool.h"
#include "arch/RoofSkeleton.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "support/RoofOutlines.h"

namespace {

struct Ring {
  std::unique_ptr<RoofPool> pool = std::make_unique<RoofPool>();
  Container<RoofEdge> edges;
};

// The ring of an outline in the frame of Axis 2, every edge at 40 degrees.
void MakeRing(Ring& ring, const roofol::Loop2& loop) {
  const int n = static_cast<int>(loop.size());
  Container<Seg3<double>> segs;
  DynamicArray<double> slopes;
  for (int i = 0; i < n; ++i) {
    const roofol::P2 a = loop[i], b = loop[(i + 1) % n];
    auto* s = new LSeg3<double>(Vec3<double>{-a.x, a.y, 0}, Vec3<double>{-b.x, b.y, 0});
    s->GetPointRef(0)->index = i;
    s->GetPointRef(1)->index = (i + 1) % n;
    segs.Append(s);
    slopes.Add(0.6981317007977318);
  }
  MakeRoofEdges(*ring.pool, ring.edges, segs, slopes);
}

void BM_Skeleton(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool grid = state.range(1) != 0;
  const roofol::Loop2 loop = roofol::Orthogonal(2027, n / 4, grid);
  const CSys<double> frame(Vec3<double>{-1, 0, 0}, Vec3<double>{0, 1, 0}, Vec3<double>{0, 0, 1},
                           Vec3<double>{0, 0, 0});
  for (auto _ : state) {
    state.PauseTiming();
    auto ring = std::make_unique<Ring>();
    MakeRing(*ring, loop);
    NewPntCnt counter;
    state.ResumeTiming();
    RoofSkeletonResult r = BuildSkeleton(*ring->pool, counter, ring->edges, frame, kDefaultTolerance);
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    ring.reset();
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(loop.size());
}

BENCHMARK(BM_Skeleton)
    ->ArgsProduct({{52, 100, 200, 500, 1000, 2000}, {0, 1}})
    ->ArgNames({"n", "grid"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
