// The array sub-tool: 10^4 drag steps of the turn handle (each clear lays
// the side handles on the turned axes) against the floor of the same run
// (DragSteps.h).
#include <benchmark/benchmark.h>

#include <utility>

#include "DragSteps.h"
#include "cell/DblCell.h"
#include "support/TestCsTool.h"
#include "tools/ArrayTool.h"

namespace {

using topview::Plane;

// The turn handle's path: round (1, 1) at radius 2.
const auto StepPoint = dragsteps::Circle(1, 1, 2);

// Extents 4 by 2 at the corner (1, 1), the turn handle pressed.
struct TurnRig : CsToolRigOf<ArrayTool> {
  TurnRig() {
    Press(Plane(1, 1));
    for (auto [m, v] : {std::pair{ArrayTool::kSizeX, 4.0}, std::pair{ArrayTool::kSizeY, 2.0}}) {
      static_cast<DblCell*>(tool.MemberTagAt(m)->EditValue())->value = v;
      tool.ClearChangedRec();
    }
    Press(Plane(3, 1));
  }
};

void BM_ArrayTurnDrag(benchmark::State& state) {
  TurnRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_ArrayTurnSnapFloor(benchmark::State& state) {
  TurnRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

}  // namespace

BENCHMARK(BM_ArrayTurnDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayTurnSnapFloor)->Unit(benchmark::kMillisecond);
