// The circle sub-tool: 10^4 drag steps of the "3pnt" third point (OnDrag and
// the host's clear), against the floor of the same run, the scene's snap
// with the same hot handle and the snapped point for the same events; and
// the preview plus dimensions of a circle and an ellipse into a viewport
// that draws nothing, against a plain loop computing the same control
// points with std::cos and std::sin into a reserved vector.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "DragSteps.h"
#include "support/NullViewport.h"
#include "support/TestCircTool.h"
#include "support/TestCsTool.h"
#include "tools/CircTool.h"

namespace {

using V3 = Vec3<double>;

using topview::kTop;
using topview::Plane;

// The third point's path: round (-1, 0) at radius 0.25.
const auto StepPoint = dragsteps::Circle(-1, 0, 0.25);

struct ThreePointRig : CsToolRigOf<CircTool> {
  ThreePointRig() {
    SetCircMode(tool, CircTool::kThreePoints);
    Gesture({Plane(1, 0)});
    Gesture({Plane(0, 1)});
    Press(Plane(-1, 0));
  }
};

void BM_CircThreePointDrag(benchmark::State& state) {
  ThreePointRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_CircThreePointSnapFloor(benchmark::State& state) {
  ThreePointRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

// A circle of radius 2 about (1, 1), or an ellipse with second radius 1.
struct ShapeRig : CsToolRigOf<CircTool> {
  explicit ShapeRig(bool ellipse) {
    if (ellipse) SetCircMode(tool, CircTool::kEllipse);
    Gesture({Plane(1, 1), Plane(3, 1)});
    if (ellipse) Gesture({Plane(1.2, 2.5), Plane(1, 2)});
    silent.SetAxisView(1);
  }
  NullViewport silent;
};

void BM_CircPreviewDims(benchmark::State& state) {
  ShapeRig rig(state.range(0) != 0);
  for (auto _ : state) {
    rig.tool.DrawPreview(rig.silent, 2, true);
    rig.tool.DrawDims(rig.silent, true);
  }
}

// The same nine control points (four quarters, corners on the bounding
// box) mapped into the frame, with their weights.
void BM_PlainCosSinLoop(benchmark::State& state) {
  const bool ellipse = state.range(0) != 0;
  const double a = 2, b = ellipse ? 1 : 2;
  CSys<double> f{kTop.xAxis, kTop.yAxis, kTop.zAxis, Plane(1, 1)};
  std::vector<double> out;
  out.reserve(9 * 4);
  for (auto _ : state) {
    out.clear();
    for (int k = 0; k <= 8; ++k) {
      const double t = -std::numbers::pi / 2 + k * std::numbers::pi / 4;
      const bool corner = (k % 2) != 0;
      const double s = corner ? std::numbers::sqrt2 : 1.0;
      const V3 p = f.origin + f.xAxis * (a * s * std::cos(t)) + f.yAxis * (b * s * std::sin(t));
      out.push_back(p.x);
      out.push_back(p.y);
      out.push_back(p.z);
      out.push_back(corner ? std::numbers::sqrt2 / 2 : 1.0);
    }
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_CircThreePointDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircThreePointSnapFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircPreviewDims)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainCosSinLoop)->Arg(0)->Arg(1);
