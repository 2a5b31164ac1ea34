// The host viewport's label cache, in process with the drawing record off:
// a label's first render (canvas, bitmaps, the quad) against drawing it
// again from the cache, and the memory the cache holds after 10^4 distinct
// labels (entries are never evicted).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../system/AllocCounter.h"
#include "BenchHost.h"
#include "c4d/C4dViewport.h"
#include "c4d/ViewportBitmapCache.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/View.h"

namespace {

using cinema::C4dViewport;
using cinema::ViewportBitmapCache;

cinema::View* BenchView() {
  static cinema::View* view = [] {
    headless::Host& h = BenchHost();
    return h.AddView(h.ActiveDocument(), "bench", cinema::kProjectionFront);
  }();
  return view;
}

std::vector<std::string> Labels(std::int64_t count) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < count; ++i) out.push_back("L " + std::to_string(i));
  return out;
}

// Every label rendered: the cache is emptied (untimed) before each pass.
void LabelFirstRender(benchmark::State& state) {
  C4dViewport vp;
  vp.Update(BenchView(), {0, 0, 0});
  const std::vector<std::string> labels = Labels(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ViewportBitmapCache::FreeAll();
    state.ResumeTiming();
    for (const std::string& l : labels) vp.DrawText2D({400, 300}, 8, l.c_str(), 0, 4);
  }
  state.counters["per_label"] = PerItem(static_cast<double>(labels.size()));
  ViewportBitmapCache::FreeAll();
}

// The same labels from the cache: one lookup and one textured quad each.
void LabelCached(benchmark::State& state) {
  C4dViewport vp;
  vp.Update(BenchView(), {0, 0, 0});
  const std::vector<std::string> labels = Labels(state.range(0));
  ViewportBitmapCache::FreeAll();
  for (const std::string& l : labels) vp.DrawText2D({400, 300}, 8, l.c_str(), 0, 4);
  for (auto _ : state) {
    for (const std::string& l : labels) vp.DrawText2D({400, 300}, 8, l.c_str(), 0, 4);
  }
  state.counters["per_label"] = PerItem(static_cast<double>(labels.size()));
  ViewportBitmapCache::FreeAll();
}

// C heap bytes held after count distinct labels: their bitmaps (RGB and
// alpha planes), keys and map nodes; the pixels alone for comparison.
void BitmapCacheMemory(benchmark::State& state) {
  C4dViewport vp;
  vp.Update(BenchView(), {0, 0, 0});
  const std::vector<std::string> labels = Labels(state.range(0));
  AllocCount held;
  double pixels = 0;
  for (auto _ : state) {
    ViewportBitmapCache::FreeAll();
    StartAllocCount();
    for (const std::string& l : labels) vp.DrawText2D({400, 300}, 8, l.c_str(), 0, 4);
    held = StopAllocCount();
  }
  for (const std::string& l : labels) {
    const std::string key = l + "col_4";
    const cinema::HostBitmap* b = ViewportBitmapCache::Find(key.c_str());
    if (b != nullptr) pixels += static_cast<double>(b->GetWidth()) * b->GetHeight();
  }
  state.counters["entries"] = static_cast<double>(ViewportBitmapCache::Count());
  state.counters["peak_MB"] = static_cast<double>(held.peak) / 1e6;
  state.counters["bytes_per_label"] = static_cast<double>(held.peak) / labels.size();
  state.counters["pixel_bytes_per_label"] = 4 * pixels / labels.size();
  ViewportBitmapCache::FreeAll();
}

}  // namespace

BENCHMARK(LabelFirstRender)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelCached)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BitmapCacheMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
