// "#$01 Spline To Nurbs" in process, with the host's call log and drawing
// record off, on 1, 10 and 100 selected splines of 16 points with two
// children each, against C4dNurbs::FromObject of the same splines (the
// conversion alone). An undo after each run gives the splines back; it and
// the selection are not timed. Nor is emptying the host's console, which
// keeps every line: the command's undo trace of thousands of runs would
// otherwise stay among the objects it allocates and spread them over ever
// more memory. Counter: time per spline, which stays flat while no step
// walks the document per source.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "c4d/C4dNurbs.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "headless/Host.h"
#include "support/HostMeshes.h"

namespace {

constexpr std::int32_t kSplineToNurbs = 1057912;
constexpr std::int32_t kPlainNurbs = 1060016;

// A document of n top-level splines, each with two null children; made
// once per count and made active.
cinema::Document* Splines(std::int64_t n) {
  const std::string name = "splines " + std::to_string(n);
  if (cinema::Document* d = BenchHost().FindDocument(name)) {
    BenchHost().UseDocument(d);
    return d;
  }
  cinema::Document* doc = BenchHost().NewDocument(name);
  std::vector<maxon::HVec3> points;
  for (int k = 0; k < 16; ++k) points.push_back({10.0 * k, (k % 2) * 5.0, 0});
  cinema::HostObject* last = nullptr;
  for (std::int64_t i = 0; i < n; ++i) {
    cinema::HostObject* s = hostmesh::Spline(cinema::kSplineLinear, points);
    s->SetName(("Spline " + std::to_string(i)).c_str());
    doc->InsertObject(s, nullptr, last, false);
    for (int c = 0; c < 2; ++c)
      doc->InsertObject(cinema::AllocObject(cinema::kTypeHostNull), s, nullptr, false);
    last = s;
  }
  return doc;
}

void SelectAll(cinema::Document* doc) {
  for (cinema::HostObject* o = doc->GetFirstObject(); o != nullptr; o = o->GetNext())
    doc->SetActiveObject(o, o == doc->GetFirstObject() ? cinema::kSelectOnly : cinema::kSelectAdd);
}

// Top-level objects of the plain NURBS type.
std::int64_t Converted(cinema::Document* doc) {
  std::int64_t n = 0;
  for (cinema::HostObject* o = doc->GetFirstObject(); o != nullptr; o = o->GetNext())
    n += o->GetType() == kPlainNurbs ? 1 : 0;
  return n;
}

void SplineToNurbs(benchmark::State& state) {
  headless::Host& host = BenchHost();
  const std::int64_t n = state.range(0);
  cinema::Document* doc = Splines(n);
  SelectAll(doc);
  host.RunCommand(kSplineToNurbs);
  if (Converted(doc) != n) state.SkipWithError("not every spline was converted");
  doc->DoUndo();
  for (auto _ : state) {
    state.PauseTiming();
    SelectAll(doc);
    state.ResumeTiming();
    host.RunCommand(kSplineToNurbs);
    state.PauseTiming();
    doc->DoUndo();
    host.ClearConsole();
    state.ResumeTiming();
  }
  state.counters["per spline"] = PerItem(static_cast<double>(n));
}

void FromObjectOfTheSplines(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  cinema::Document* doc = Splines(n);
  std::vector<cinema::HostObject*> splines;
  for (cinema::HostObject* o = doc->GetFirstObject(); o != nullptr; o = o->GetNext())
    splines.push_back(o);
  for (auto _ : state) {
    for (cinema::HostObject* s : splines) {
      std::unique_ptr<cinema::C4dNurbs> m(cinema::C4dNurbs::FromObject(s, nullptr, true));
      benchmark::DoNotOptimize(m.get());
    }
  }
  state.counters["per spline"] = PerItem(static_cast<double>(n));
}

}  // namespace

BENCHMARK(SplineToNurbs)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(FromObjectOfTheSplines)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
