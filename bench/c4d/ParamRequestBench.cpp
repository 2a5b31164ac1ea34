// Geometry requests of the parametric objects in process, with the host's
// call log and drawing record off. The scene is made with the add commands
// as a user makes it: a 1000 x 800 rectangle outline (a plain NURBS object)
// with a floor, walls under it and windows under the walls; beside it a
// stairs outline of one flight with a stairs object of 12 steps. Settled
// once by the host's evaluation before any case.
// - UnchangedRequest: GetVirtualObjects without a change since the last
//   build, against CloneOfCache, one host clone of the cached polygon
//   object (the request's own work; the goal is a ratio near 1).
// - RequestAfterChange: an option change (walls "Height", stairs tread
//   "Thickness", alternating between two values, through the host's
//   parameter call, not timed), then GetVirtualObjects; counters: the
//   refresh of the core object and the conversion into the polygon object,
//   each per request. Against BuilderRebuild: the object's builder made,
//   fed and rebuilt on the same options in a plain loop (BuildNurbs, no
//   tree refresh around it, no conversion).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "BenchHost.h"
#include "arch/StairsNObj.h"
#include "arch/StairsNurbs.h"
#include "arch/WallsNObj.h"
#include "c4d/EditNurbsData.h"
#include "c4d/ParamNurbsData.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "element/CurveFixture.h"
#include "headless/Host.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "support/PlainNurbs.h"
#include "support/StairsOutlines.h"

namespace {

using cinema::HostObject;
using cinema::NurbsData;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kAddFloor = 1060560;
constexpr std::int32_t kAddWalls = 1060558;
constexpr std::int32_t kAddWindows = 1060559;
constexpr std::int32_t kAddStairs = 1060564;
constexpr std::int32_t kWallsType = 1060424;
constexpr std::int32_t kWindowsType = 1060425;
constexpr std::int32_t kStairsType = 1060430;
// A host tool without a plug-in object: the add commands select their new
// objects.
constexpr std::int32_t kHostTool = 200000083;

enum Which { kWalls, kWindows, kStairs };

struct ParamScene {
  cinema::Document* doc = nullptr;
  HostObject* objects[3] = {};
  const char* error = nullptr;
};

// Runs an add command on active; the object it made under active.
HostObject* AddUnder(cinema::Document* doc, HostObject* active, std::int32_t command,
                     std::int32_t type) {
  doc->SetActiveObject(active, cinema::kSelectOnly);
  if (!BenchHost().RunCommand(command)) return nullptr;
  HostObject* made = active->GetDown();
  return made != nullptr && made->GetType() == type ? made : nullptr;
}

bool SetInt(HostObject* object, std::int32_t id, std::int32_t v) {
  return object->SetParameter(cinema::ElemId(id), cinema::ParamValue::Int32(v));
}

ParamScene MakeScene() {
  ParamScene s;
  headless::Host& host = BenchHost();
  s.doc = host.NewDocument("param requests");
  s.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(kHostTool));
  HostObject* outline = AddPlainNurbs(
      s.doc, curvefix::LineLoop({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 800}, {0, 0, 800}}).release());
  HostObject* floor = outline != nullptr ? AddUnder(s.doc, outline, kAddFloor, 1060426) : nullptr;
  HostObject* walls = floor != nullptr ? AddUnder(s.doc, floor, kAddWalls, kWallsType) : nullptr;
  HostObject* windows =
      walls != nullptr ? AddUnder(s.doc, walls, kAddWindows, kWindowsType) : nullptr;
  // One flight of 12 steps of 30 from level 0 to level 2, in the ground
  // plane.
  stairsol::Built b = stairsol::Build({stairsol::Flight(1200, 0, 200, 360, 0, 2)}, 1);
  HostObject* flight = AddPlainNurbs(s.doc, b.model.release(), b.param.release());
  HostObject* stairs =
      flight != nullptr ? AddUnder(s.doc, flight, kAddStairs, kStairsType) : nullptr;
  if (windows == nullptr || stairs == nullptr) {
    s.error = "the add commands did not make the objects";
    return s;
  }
  if (!SetInt(stairs, StairsNObj::kIdStepDepthMode, 0) ||
      !SetInt(stairs, StairsNObj::kIdStepCount, 12)) {
    s.error = "the stairs options were refused";
    return s;
  }
  host.MarkChange();
  if (!host.Evaluate()) {
    s.error = "the scene did not settle";
    return s;
  }
  const auto* built =
      dynamic_cast<const StairsNurbs*>(NurbsData::Of(stairs)->GetNObj()->cache.model.Get());
  if (built == nullptr || built->flights.GetCount() != 1 || built->flights[0]->StepCount() != 12) {
    s.error = "the stairs are not one flight of 12 steps";
    return s;
  }
  s.objects[kWalls] = walls;
  s.objects[kWindows] = windows;
  s.objects[kStairs] = stairs;
  for (HostObject* o : s.objects) {
    if (NurbsData::Of(o)->polygonCache == nullptr) s.error = "an object has no polygon cache";
  }
  return s;
}

// The scene, made once; its document made active for the case.
const ParamScene& Scene() {
  static const ParamScene scene = MakeScene();
  if (scene.doc != nullptr) BenchHost().UseDocument(scene.doc);
  return scene;
}

HostObject* ObjectFor(benchmark::State& state, Which which) {
  const ParamScene& s = Scene();
  if (s.error != nullptr) {
    state.SkipWithError(s.error);
    return nullptr;
  }
  return s.objects[which];
}

void UnchangedRequest(benchmark::State& state, Which which) {
  HostObject* object = ObjectFor(state, which);
  if (object == nullptr) return;
  NurbsData* data = NurbsData::Of(object);
  HostObject* cached = data->polygonCache;
  for (auto _ : state) {
    HostObject* g = data->GetVirtualObjects(object, nullptr);
    benchmark::DoNotOptimize(g);
    cinema::FreeObject(g);
  }
  if (data->polygonCache != cached) state.SkipWithError("an unchanged request rebuilt");
}

void CloneOfCache(benchmark::State& state, Which which) {
  HostObject* object = ObjectFor(state, which);
  if (object == nullptr) return;
  const HostObject* cached = NurbsData::Of(object)->polygonCache;
  for (auto _ : state) {
    HostObject* g = cinema::CloneObject(cached, cinema::kCloneDefault, nullptr);
    benchmark::DoNotOptimize(g);
    cinema::FreeObject(g);
  }
}

// The option each case changes, and its two values: as found and a little
// more.
struct Change {
  HostObject* object = nullptr;
  std::int32_t id = 0;
  double values[2] = {};
  std::int64_t turn = 0;

  Change(HostObject* o, Which which)
      : object(o), id(which == kWalls ? WallsNObj::kIdHeight : StairsNObj::kIdTreadThick) {
    cinema::ParamValue v;
    object->GetParameter(cinema::ElemId(id), v);
    values[0] = v.GetReal();
    values[1] = values[0] * 1.25;
  }
  // Sets the other value; false when the object refused it.
  bool Next() {
    ++turn;
    return object->SetParameter(cinema::ElemId(id), cinema::ParamValue::Real(values[turn & 1]));
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void RequestAfterChange(benchmark::State& state, Which which) {
  HostObject* object = ObjectFor(state, which);
  if (object == nullptr) return;
  NurbsData* data = NurbsData::Of(object);
  Change change(object, which);
  double refresh = 0;
  double conversion = 0;
  std::int64_t rebuilds = 0;
  for (auto _ : state) {
    if (!change.Next()) {
      state.SkipWithError("the option change was refused");
      break;
    }
    const std::int32_t before = data->GetNObj()->cache.changeCounter;
    const Clock::time_point t0 = Clock::now();
    const bool asked = data->PrepareRequest(object, true);
    const Clock::time_point t1 = Clock::now();
    // The base's request: the conversion of the refreshed model and the
    // clone handed out (the parametric request is exactly these two).
    HostObject* g = asked ? data->NurbsData::GetVirtualObjects(object, nullptr) : nullptr;
    const Clock::time_point t2 = Clock::now();
    cinema::FreeObject(g);
    rebuilds += data->GetNObj()->cache.changeCounter != before ? 1 : 0;
    refresh += Seconds(t0, t1);
    conversion += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t2));
  }
  if (rebuilds != state.iterations()) state.SkipWithError("not every change rebuilt");
  const double n = static_cast<double>(state.iterations());
  state.counters["refresh us"] = 1e6 * refresh / n;
  state.counters["conversion us"] = 1e6 * conversion / n;
}

void BuilderRebuild(benchmark::State& state, Which which) {
  HostObject* object = ObjectFor(state, which);
  if (object == nullptr) return;
  NObj* core = NurbsData::Of(object)->EditNObj();
  Change change(object, which);
  for (auto _ : state) {
    if (!change.Next()) {
      state.SkipWithError("the option change was refused");
      break;
    }
    const Clock::time_point t0 = Clock::now();
    std::unique_ptr<Nurbs> built(core->BuildNurbs());
    benchmark::DoNotOptimize(built.get());
    built.reset();
    state.SetIterationTime(Seconds(t0, Clock::now()));
  }
}

}  // namespace

BENCHMARK_CAPTURE(UnchangedRequest, Walls, kWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CloneOfCache, Walls, kWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UnchangedRequest, Windows, kWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CloneOfCache, Windows, kWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UnchangedRequest, Stairs, kStairs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CloneOfCache, Stairs, kStairs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RequestAfterChange, Walls, kWalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuilderRebuild, Walls, kWalls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RequestAfterChange, Stairs, kStairs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuilderRebuild, Stairs, kStairs)->UseManualTime()->Unit(benchmark::kMicrosecond);
