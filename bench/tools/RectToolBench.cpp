// The rectangle sub-tool's drag step and drawing. A step is OnDrag plus the
// host loop's refresh, dragging the "Corn" corner H1 in a scene without
// geometry, grid snapping off; its floor in the same run is the scene's snap
// with the same hot handle and the snapped point, on the same events. Heap
// calls per step are counted: a step should need none beyond the floor's.
// The drawing is the preview and the dimensions into a viewport that draws
// nothing, against a plain loop placing the same corners, edge midpoints and
// arrow points into a reserved std::vector.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "DragSteps.h"
#include "cell/IntCell.h"
#include "support/TestCsTool.h"
#include "support/TestRectTool.h"

namespace {

using V3 = Vec3<double>;

// Drag positions on the top view's plane, every one apart from the last.
V3 StepPoint(int i) {
  const double t = i * 0.001;
  return {5 + 3 * std::cos(t), 0, 4 + 2 * std::sin(3 * t)};
}

struct DragRig : CsToolRigOf<RectTool, TestRectNTool> {
  DragRig() {
    store.Member<IntCell>(SnapOpt::kGrid).value = 0;
    Press({0, 0, 0});
  }
  void Step(int i) { Aim(StepPoint(i), 2); }
};

void BM_RectDragStep(benchmark::State& state) {
  DragRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_RectDragFloor(benchmark::State& state) {
  DragRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

// A viewport that only counts its drawing calls.
class QuietVpt : public TestViewport {
 public:
  void SetColour(int) override { ++drawn; }
  void DrawLine3D(const V3&, const V3&, int) override { ++drawn; }
  void DrawLine2D(const V2&, const V2&, int) override { ++drawn; }
  void DrawLine2DPlain(const V2&, const V2&) override { ++drawn; }
  void DrawDashedLine2D(int, int, int, const V2&, const V2&) override { ++drawn; }
  void DrawText2D(const V2&, int, const char*, int, int) override { ++drawn; }
  std::int64_t drawn = 0;
};

void BM_RectPreviewDims(benchmark::State& state) {
  DragRig rig;
  rig.Drag({8, 0, 4});
  QuietVpt vpt;
  vpt.SetAxisView(1);
  for (auto _ : state) {
    rig.tool.DrawPreview(vpt, 2, true);
    rig.tool.DrawDims(vpt, true);
  }
  benchmark::DoNotOptimize(vpt.drawn);
}

// The same points by hand: four corners from the centre, half sizes and
// the frame turned by an angle, the four edge midpoints and the arrow ends.
void BM_RectPlainPoints(benchmark::State& state) {
  std::vector<double> out;
  out.reserve(3 * 16);
  const double cx = 4, cz = 2, h = 4, k = 2, angle = 0, s = 0.1;
  for (auto _ : state) {
    out.clear();
    const double c = std::cos(angle), sn = std::sin(angle);
    const double corner[4][2] = {{-h, -k}, {h, -k}, {h, k}, {-h, k}};
    for (const auto& q : corner) {
      out.push_back(cx + q[0] * c - q[1] * sn);
      out.push_back(0);
      out.push_back(cz + q[0] * sn + q[1] * c);
    }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) out.push_back((out[3 * i + j] + out[3 * ((i + 1) % 4) + j]) / 2);
    for (const double d : {80 * s, 100 * s}) {
      out.push_back(out[12 + 3] + d * c);
      out.push_back(0);
      out.push_back(out[12 + 5] + d * sn);
    }
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_RectDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectDragFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectPreviewDims);
BENCHMARK(BM_RectPlainPoints);
