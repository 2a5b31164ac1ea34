// The scene's wraps in process, with the host's call log and drawing
// record off:
// - Refresh over 10^3 and 10^4 host objects (groups of one object with
//   nine children), against walking the same tree with a
//   std::unordered_map lookup by stable id;
// - a second GetNurbsCache on an unchanged 10^6-polygon object, against
//   the first (a conversion after every host change).
// Counters: time per object (Refresh) and the heap calls of one call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "BenchHost.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "model/NurbsCache.h"
#include "support/HostMeshes.h"

namespace {

// A document of n objects: every tenth a top-level object, the nine after
// it its children.
cinema::Document* Tree(std::int64_t n) {
  const std::string name = "wraps " + std::to_string(n);
  if (cinema::Document* d = BenchHost().FindDocument(name)) return d;
  cinema::Document* doc = BenchHost().NewDocument(name);
  cinema::HostObject* top = nullptr;
  for (std::int64_t i = 0; i < n; ++i) {
    cinema::HostObject* o = cinema::AllocObject(cinema::kTypeHostNull);
    if (i % 10 == 0) {
      doc->InsertObject(o, nullptr, nullptr, false);
      top = o;
    } else {
      doc->InsertObject(o, top, nullptr, false);
    }
  }
  return doc;
}

void Refresh(benchmark::State& state) {
  cinema::C4dScene* scene = cinema::GetScene(Tree(state.range(0)));
  for (auto _ : state) scene->Refresh();
  state.counters["wraps"] = scene->wraps.GetCount();
  state.counters["per object"] = PerItem(static_cast<double>(state.range(0)));
}

// The same walk, each object looked up by stable id and entered when new.
void RefreshUnorderedMap(benchmark::State& state) {
  cinema::Document* doc = Tree(state.range(0));
  std::unordered_map<std::uint64_t, std::int32_t> index;
  for (auto _ : state) {
    index.clear();
    cinema::HostObject* o = doc->GetFirstObject();
    while (o != nullptr) {
      index.emplace(o->GetStableId(), static_cast<std::int32_t>(index.size()));
      if (cinema::HostObject* down = o->GetDown()) {
        o = down;
        continue;
      }
      while (o != nullptr && o->GetNext() == nullptr) o = o->GetUp();
      if (o != nullptr) o = o->GetNext();
    }
    benchmark::DoNotOptimize(index.size());
  }
  state.counters["per object"] = PerItem(static_cast<double>(state.range(0)));
}

// One document holding a 10^6-quad polygon object.
cinema::HostObject* Million() {
  static cinema::HostObject* object = [] {
    cinema::Document* doc = BenchHost().NewDocument("caches");
    cinema::HostObject* o = hostmesh::QuadGrid(1000, 1000, 8);
    doc->InsertObject(o, nullptr, nullptr, false);
    return o;
  }();
  return object;
}

cinema::C4dWrap* MillionWrap() {
  cinema::HostObject* o = Million();
  return static_cast<cinema::C4dWrap*>(cinema::GetScene(o->GetDocument())->GetWrap(o).Get());
}

void FirstNurbsCache(benchmark::State& state) {
  cinema::C4dWrap* w = MillionWrap();
  for (auto _ : state) {
    Million()->SetDirty(cinema::kDirtyData);
    benchmark::DoNotOptimize(w->GetNurbsCache());
  }
}

void SecondNurbsCache(benchmark::State& state) {
  cinema::C4dWrap* w = MillionWrap();
  const std::int32_t serial = w->GetNurbsCache()->serial;
  const std::uint64_t c = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) benchmark::DoNotOptimize(w->GetNurbsCache());
  state.counters["heap"] = static_cast<double>(AllocCalls() - c);
  state.counters["news"] = static_cast<double>(OperatorNewCalls() - news);
  state.counters["same"] = w->GetNurbsCache()->serial == serial ? 1 : 0;
}

}  // namespace

BENCHMARK(Refresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshUnorderedMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstNurbsCache)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondNurbsCache)->Unit(benchmark::kNanosecond);
