// The point sub-tool: 10^4 drag steps of the point against the floor of the
// same run (DragSteps.h).
#include <benchmark/benchmark.h>

#include "DragSteps.h"
#include "support/TestCsTool.h"
#include "tools/PointCsTool.h"

namespace {

using topview::Plane;

// The point's path: round (1, 1) at radius 0.25.
const auto StepPoint = dragsteps::Circle(1, 1, 0.25);

struct PointRig : CsToolRigOf<PointCsTool> {
  PointRig() { Press(Plane(1.25, 1)); }
};

void BM_PointDrag(benchmark::State& state) {
  PointRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_PointSnapFloor(benchmark::State& state) {
  PointRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

}  // namespace

BENCHMARK(BM_PointDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointSnapFloor)->Unit(benchmark::kMillisecond);
