// The peer of the skeleton benchmark: CGAL's interior straight skeleton
// (Epick kernel) of the same orthogonal outlines, in the frame's 2D
// coordinates, counter-clockwise. CGAL throws and its skeleton package is
// GPL: it is linked into this benchmark program only.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_straight_skeleton_2.h>

#include "support/RoofOutlines.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

void BM_CgalSkeleton(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool grid = state.range(1) != 0;
  // The same outline as BM_Skeleton's for these arguments.
  const roofol::Loop2 loop = roofol::Orthogonal(2027, n / 4, grid);
  CGAL::Polygon_2<Kernel> polygon;
  for (const roofol::P2& p : loop) polygon.push_back(Kernel::Point_2(p.x, p.y));
  std::size_t vertices = 0;
  for (auto _ : state) {
    auto skeleton =
        CGAL::create_interior_straight_skeleton_2(polygon.vertices_begin(), polygon.vertices_end(), Kernel());
    vertices = skeleton ? skeleton->size_of_vertices() : 0;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(loop.size());
  state.counters["nodes"] = static_cast<double>(vertices);
}

BENCHMARK(BM_CgalSkeleton)
    ->ArgsProduct({{52, 100, 200, 500, 1000, 2000}, {0, 1}})
    ->ArgNames({"n", "grid"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
