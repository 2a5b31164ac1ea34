// The arc sub-tool: 10^4 drag steps of the "Tan" forward end tangent (OnDrag
// and the host's clear), against the floor of the same run, the scene's snap
// with the same hot handle and the snapped point for the same events; and
// the preview plus dimensions of arcs of pi/3, 2 pi and 10^6 rad into a
// viewport that draws nothing, against a plain loop computing the same
// control points with std::cos and std::sin into a reserved vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "DragSteps.h"
#include "cell/DblCell.h"
#include "options/ArcToolSize.h"
#include "support/NullViewport.h"
#include "support/TestArcTool.h"
#include "support/TestCsTool.h"
#include "tools/ArcTool.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

using topview::kTop;
using topview::Plane;

// The tangent handle's path: round (1, 1) at radius 0.25.
const auto StepPoint = dragsteps::Circle(1, 1, 0.25);

// Start (1, 0), end (0, 1), the forward end tangent hot at (1, 1).
struct TanRig : CsToolRigOf<ArcTool> {
  TanRig() {
    vpt->pixelSize = 1.0 / 64;
    SetArcMode(tool, ArcTool::kTan);
    Gesture({Plane(1, 0), Plane(0, 1)});
    Press(Plane(1, 1));
  }
};

void BM_ArcTanDrag(benchmark::State& state) {
  TanRig rig;
  dragsteps::Drag(state, rig, StepPoint);
}

void BM_ArcTanSnapFloor(benchmark::State& state) {
  TanRig rig;
  dragsteps::SnapFloor(state, rig, StepPoint);
}

// The sweeps by argument: pi/3, 2 pi, 10^6 rad.
double Sweep(std::int64_t k) {
  return k == 0 ? kPi / 3 : k == 1 ? 2 * kPi : 1e6;
}

// An "Angl" arc of radius 2 about (1, 1), its angle then written as typed.
struct SweepRig : CsToolRigOf<ArcTool> {
  explicit SweepRig(double sweep) {
    Gesture({Plane(1, 1), Plane(3, 1)});
    auto* s = static_cast<ArcToolSize*>(tool.MemberTagAt(ArcTool::kSize)->GetValue());
    static_cast<DblCell*>(s->MemberTag(ArcToolSize::kAngle)->EditValue())->value = sweep;
    tool.ClearChangedRec();
    silent.SetAxisView(1);
  }
  NullViewport silent;
};

void BM_ArcPreviewDims(benchmark::State& state) {
  SweepRig rig(Sweep(state.range(0)));
  for (auto _ : state) {
    rig.tool.DrawPreview(rig.silent, 2, true);
    rig.tool.DrawDims(rig.silent, true, true);
  }
}

// The rational pieces' control points (start, corner, end, each with its
// weight) of the drawn sweep, mapped into the frame.
void BM_PlainArcCosSinLoop(benchmark::State& state) {
  const double s = std::clamp(Sweep(state.range(0)), -2 * kPi, 2 * kPi), r = 2;
  const int n = static_cast<int>(std::ceil(std::fabs(s) / (kPi / 2)));
  const double d = s / n, w = std::cos(d / 2);
  const CSys<double> f{kTop.xAxis, kTop.yAxis, kTop.zAxis, Plane(1, 1)};
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(n) * 3 * 4);
  for (auto _ : state) {
    out.clear();
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) {
        const double a = (i + 0.5 * k) * d;
        const double l = k == 1 ? r / w : r;
        const V3 p = f.origin + f.xAxis * (l * std::cos(a)) + f.yAxis * (l * std::sin(a));
        out.push_back(p.x);
        out.push_back(p.y);
        out.push_back(p.z);
        out.push_back(k == 1 ? w : 1.0);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_ArcTanDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcTanSnapFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcPreviewDims)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PlainArcCosSinLoop)->Arg(0)->Arg(1)->Arg(2);
