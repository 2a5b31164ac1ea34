// The point sub-tool: 10^4 drag steps of the point against the floor of the
// same run (DragSteps.h).
#include <benchmark/benchmark.h>

#include <cmath>

#include "DragSteps.h"
#include "support/TestCsTool.h"
#include "tools/PointCsTool.h"

namespace {

using V3 = Vec3<double>;

const CSys<double> kTop = AxisViewPlane(1);

V3 Plane(double u, double v) {
  return kTop.xAxis * u + kTop.yAxis * v;
}

// The point's path: a small circle about (1, 1), never repeating a step's
// point.
V3 StepPoint(int i) {
  const double a = 0.001 * i;
  return Plane(1 + 0.25 * std::cos(a), 1 + 0.25 * std::sin(a));
}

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
