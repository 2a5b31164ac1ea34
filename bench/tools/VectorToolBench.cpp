// The vector sub-tool: 10^4 drag steps of the scale vector's scale point
// (OnDrag and the host's clear), grid snapping off, against the floor of
// the same run, the scene's snap with the same hot handle and the snapped
// point for the same events; each with its heap calls per step.
#include <benchmark/benchmark.h>

#include "DragSteps.h"
#include "cell/IntCell.h"
#include "options/SnapOpt.h"
#include "support/TestCsTool.h"
#include "support/TestVectorTool.h"
#include "tools/VectorTool.h"

namespace {

using topview::Plane;

// The scale point's path: round (3, 1) at radius 0.25.
const auto StepPoint = dragsteps::Circle(3, 1, 0.25);

// Base (0, 0), tip (2, 0), the scale point pressed and held.
struct ScalePointRig : CsToolRigOf<VectorTool, TestScaleNTool> {
  ScalePointRig() {
    store.Member<IntCell>(SnapOpt::kGrid).value = 0;
    Gesture({Plane(0, 0)});
    Gesture({Plane(2, 0)});
    Press(Plane(3, 1));
  }
};

void BM_VectorScalePointDrag(benchmark::State& state) {
  ScalePointRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_VectorScalePointSnapFloor(benchmark::State& state) {
  ScalePointRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

}  // namespace

BENCHMARK(BM_VectorScalePointDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorScalePointSnapFloor)->Unit(benchmark::kMillisecond);
