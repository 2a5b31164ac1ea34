// Two-stage picking on one thread against all: a point pick (stage 1 over every
// element, few candidates) and a rectangle over about half the model (stage 2
// on about n/2 candidates), in the front and the perspective view. The baseline
// is a plain loop over the same boxes in a std::vector; two ceilings stand
// beside it, both through the same workers: work that reads no memory, and the
// writing and reading back of as many bytes as the rectangle pick's records
// take. Each pick reports its phases (stage 1, stage 2, the release of the
// picks), and the heap calls per pick and the page faults of an untimed run.
// Beside the wall times, the CPU time of every thread of the process per phase:
// on a shared machine the wall time of a threaded run shows the load as much as
// the code, while the CPU time summed over the workers against the one-thread
// run's shows what threading adds (memory traffic, wake-ups, merges); "cores"
// is that CPU time over the wall time, and "own" the calling thread's share. A
// threaded case first checks that it finds what the inline run finds.
// BM_PickScattered picks in a line model whose elements lie at uneven distances
// in memory, as a model read from a file of mixed kinds does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Quad.h"
#include "geom/LSeg3.h"
#include "scene/PickRun.h"
#include "scene/PickThreads.h"
#include "support/TestEvent.h"
#include "../system/AllocCounter.h"

namespace {

using V3 = Vec3<double>;

// Milliseconds of CPU used by all threads of the process (POSIX clock()).
double ProcessCpuMs() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Milliseconds of CPU used by the calling thread alone: in a threaded run it
// sleeps while the workers run, so this is the serial work a phase keeps on
// it (merging, releasing, handing out chunks), whatever the machine's load.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

// Page faults taken so far by every thread of the process: memory the heap
// gave back and takes again costs a fault per page, which the kernel serves
// one thread at a time.
std::int64_t PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// What a run found, for checking a threaded run against the inline one:
// the candidates, then each pick's kind, element and position.
std::vector<double> Found(const PickRun& r) {
  std::vector<double> out;
  for (std::int32_t i = 0; i < r.candidates.GetCount(); ++i) out.push_back(r.candidates[i]);
  for (const EventPick* p : r.picks) {
    const GeomPick* g = p->GetGeomPick();
    out.insert(out.end(), {static_cast<double>(p->flags),
                           g != nullptr ? static_cast<double>(g->GetElementIndex()) : -1.0,
                           p->pos.x, p->pos.y, p->pos.z});
  }
  return out;
}

// FNV-1a over the bytes of what a run found: a figure to compare between
// builds (exact in a counter, which holds a double).
double FoundHash(const std::vector<double>& found) {
  std::uint32_t h = 2166136261u;
  for (const double v : found) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (const unsigned char b : bytes) h = (h ^ b) * 16777619u;
  }
  return static_cast<double>(h);
}

// Heap blocks of uneven sizes made between a model's elements, so that the
// elements lie at uneven distances as in a model read from a file of many
// kinds, where the hardware's stride prefetch finds no pattern.
struct Scatter {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::uint32_t seed = 12345;
  void Next() {
    seed = seed * 1103515245u + 12345u;
    blocks.emplace_back(new char[16 + (seed >> 16) % 400]);
  }
};

// n elements on a grid 1000 wide, one unit apart: one-segment lines
// (kind 0) or quads (kind 1), 0.5 units across; with scatter, at uneven
// distances in memory.
std::unique_ptr<Nurbs> Grid(std::int32_t n, int kind, Scatter* scatter = nullptr) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < n; ++i) {
    if (scatter != nullptr) scatter->Next();
    const double x = i % 1000, y = i / 1000;
    const std::int32_t a = m->points.points.GetCount();
    m->points.points.Add(Pnt<double>::New(x, y, 0));
    m->points.points.Add(Pnt<double>::New(x + 0.5, y, 0));
    if (kind == 0) {
      Container<Seg3<double>> segs;
      auto* l = new LSeg3<double>();
      l->InitFromPoints(m->points, a, a + 1);
      segs.Append(l);
      m->elements.Append(new NurbsCurve(m.get(), segs, false));
    } else {
      m->points.points.Add(Pnt<double>::New(x + 0.5, y + 0.5, 0));
      m->points.points.Add(Pnt<double>::New(x, y + 0.5, 0));
      const auto at = [&](std::int32_t k) {
        const Pnt<double>& p = m->points.points[k];
        PntPos<double> r;
        r.SetAt(V3{p.x, p.y, p.z}, k);
        return r;
      };
      m->elements.Append(new Quad(m.get(), at(a), at(a + 1), at(a + 2), at(a + 3)));
    }
  }
  for (Element* e : m->elements) {
    e->UpdateBox();
    e->UpdateBubble(6);
  }
  return m;
}

struct Setup {
  Scatter scatter;
  std::unique_ptr<Nurbs> model;
  TestViewport vpt;
  TestEvent event;
};

// args: element count, kind (0 lines, 1 quads), view (0 front, 1
// perspective), pick (0 point, 1 rectangle), threads (1 or -1).
void PickCase(benchmark::State& state, bool scattered) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Setup s;
  s.model = Grid(n, static_cast<int>(state.range(1)), scattered ? &s.scatter : nullptr);
  const bool perspective = state.range(2) != 0, rect = state.range(3) != 0;
  const auto threads = static_cast<std::int32_t>(state.range(4));
  const double rows = n / 1000.0;
  V3 eye{500, rows / 2, -100};
  if (perspective) {
    s.vpt.SetPerspective();
    eye = {500, rows / 2, -2000};
  }
  const auto at = [&](std::int32_t type, double x, double y, std::int32_t mode) {
    const V3 to{x, y, 0};
    const V3 from = perspective ? eye : V3{x, y, -100};
    const V3 d = perspective ? (to - from) / Length(to - from) : V3{0, 0, 1};
    s.event.At(type, s.vpt, from, d, mode);
  };
  if (rect) {
    at(0, -1, -1, 1);
    at(2, 499.9, rows + 1, 1);
  } else {
    at(3, 250.1, rows / 2 + 0.01, 0);
  }
  const auto run = [&](double* phase, std::int32_t count, std::vector<double>* found) {
    using Clock = std::chrono::steady_clock;
    const double c0 = ProcessCpuMs(), s0 = ThreadCpuMs();
    const auto t0 = Clock::now();
    PickRun r;
    r.model = s.model.get();
    r.event = &s.event;
    r.kinds = 0x1c00 | 0xe0;
    r.radius = 0.2;
    FilterElementsParallel(r, count);
    const auto t1 = Clock::now();
    const double c1 = ProcessCpuMs(), s1 = ThreadCpuMs();
    PickCandidatesParallel(r, count);
    const auto t2 = Clock::now();
    const double c2 = ProcessCpuMs(), s2 = ThreadCpuMs();
    const std::int64_t picked = r.picks.GetCount();
    if (found != nullptr) *found = Found(r);
    ReleasePickBuffers(r);
    const auto t3 = Clock::now();
    const double c3 = ProcessCpuMs(), s3 = ThreadCpuMs();
    if (phase != nullptr) {
      phase[0] += std::chrono::duration<double, std::milli>(t1 - t0).count();
      phase[1] += std::chrono::duration<double, std::milli>(t2 - t1).count();
      phase[2] += std::chrono::duration<double, std::milli>(t3 - t2).count();
      phase[3] += c1 - c0;
      phase[4] += c2 - c1;
      phase[5] += c3 - c2;
      phase[6] += s1 - s0;
      phase[7] += s2 - s1;
      phase[8] += s3 - s2;
    }
    return picked;
  };
  // The first run builds the elements' edge caches; a snap buffer's world
  // model keeps them from one hover to the next. A threaded run must find
  // what the inline run finds, in order.
  std::vector<double> found;
  std::int64_t picks = run(nullptr, threads, &found);
  if (threads != 1) {
    std::vector<double> inlineFound;
    run(nullptr, 1, &inlineFound);
    if (found != inlineFound) {
      state.SkipWithError("the threaded run differs from the inline run");
      return;
    }
  }
  const std::uint64_t calls = AllocCalls();
  const std::int64_t faults = PageFaults();
  run(nullptr, threads, nullptr);
  const auto heapCalls = static_cast<double>(AllocCalls() - calls);
  const auto runFaults = static_cast<double>(PageFaults() - faults);
  double phase[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (auto _ : state) picks = run(phase, threads, nullptr);
  const double iters = static_cast<double>(state.iterations());
  state.counters["stage1_ms"] = phase[0] / iters;
  state.counters["stage2_ms"] = phase[1] / iters;
  state.counters["release_ms"] = phase[2] / iters;
  state.counters["cpu1_ms"] = phase[3] / iters;
  state.counters["cpu2_ms"] = phase[4] / iters;
  state.counters["cpuRel_ms"] = phase[5] / iters;
  // The calling thread's own CPU per phase: the serial part of a threaded
  // run.
  state.counters["own1_ms"] = phase[6] / iters;
  state.counters["own2_ms"] = phase[7] / iters;
  state.counters["ownRel_ms"] = phase[8] / iters;
  // The cores the run got: on a shared machine a threaded run's ratio to
  // the one-thread run is capped near this, whatever the code.
  const double wall = phase[0] + phase[1] + phase[2];
  state.counters["cores"] = wall > 0 ? (phase[3] + phase[4] + phase[5]) / wall : 0;
  state.counters["heap/run"] = heapCalls;
  state.counters["faults/run"] = runFaults;
  state.counters["heap/pick"] = picks > 0 ? heapCalls / static_cast<double>(picks) : 0;
  state.counters["picks"] = static_cast<double>(picks);
  state.counters["found_hash"] = FoundHash(found);
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Pick(benchmark::State& state) {
  PickCase(state, false);
}
// The same on a model whose elements lie at uneven distances.
void BM_PickScattered(benchmark::State& state) {
  PickCase(state, true);
}

// One result per chunk, each on a cache line of its own (the inline run,
// chunk -1, writes the first).
template <class T>
struct ChunkResults {
  struct alignas(64) Slot {
    T v;
  } slots[1024];
  T& operator[](std::int32_t k) { return slots[k < 0 ? 0 : k].v; }
};

// The two-range test of the front-view point pick on every box of a source
// (box(i), i below n), counting the hits per chunk on a line of its own.
template <class Boxes>
struct BoxScan {
  const Boxes* boxes;
  double x, y, r;
  ChunkResults<std::int64_t> hits;

  static void Chunk(void* context, std::int32_t k, std::int32_t start, std::int32_t count) {
    auto& s = *static_cast<BoxScan*>(context);
    std::int64_t hits = 0;
    for (std::int32_t i = start; i < start + count; ++i) {
      const Box3<double>& b = s.boxes->box(i);
      if (s.x >= b.min.x - s.r && s.x <= b.max.x + s.r && s.y >= b.min.y - s.r &&
          s.y <= b.max.y + s.r)
        ++hits;
    }
    s.hits[k] = hits;
  }
};

// One thread, or one chunk per hardware thread.
std::int32_t ScanThreads(bool oneThread) {
  return oneThread ? 1 : std::min<std::int32_t>(PickHardwareThreads(), 1024);
}

// Chunk over [0, n) inline on one thread, else in chunks on the workers.
void RunScan(std::int32_t threads, std::int32_t n, PickChunkFn chunk, void* context) {
  if (threads < 2)
    chunk(context, -1, 0, n);
  else
    RunPickChunks(threads, n, chunk, context);
}

// Times the scan at the point pick's cursor, on one thread or one chunk per
// hardware thread.
template <class Boxes>
void TimeBoxScan(benchmark::State& state, const Boxes& boxes, std::int32_t n, bool oneThread) {
  auto scan = std::make_unique<BoxScan<Boxes>>();
  scan->boxes = &boxes;
  scan->x = 250.1;
  scan->y = n / 2000.0 + 0.01;
  scan->r = 0.2;
  const std::int32_t threads = ScanThreads(oneThread);
  for (auto _ : state) {
    RunScan(threads, n, BoxScan<Boxes>::Chunk, scan.get());
    benchmark::DoNotOptimize(scan->hits[0]);
  }
  state.counters["threads"] = threads;
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor of stage 1 in the front view: the same boxes in a vector, the
// same two-range test, on one thread (the baseline) or one chunk per
// hardware thread (what a compact box layout would scale to).
void BM_BoxLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Grid(n, static_cast<int>(state.range(1)));
  struct Vector {
    std::vector<Box3<double>> boxes;
    const Box3<double>& box(std::int32_t i) const { return boxes[static_cast<std::size_t>(i)]; }
  } boxes;
  for (const Element* e : m->elements) boxes.boxes.push_back(e->box);
  TimeBoxScan(state, boxes, n, state.range(2) == 1);
}

// What the machine gives a stage-1 pass at this moment: the same two-range
// test on each element's own box, through the model's element table, on one
// thread or one chunk per hardware thread. Its thread ratio beside the
// front-view point pick's tells the layout and the load from the stage's
// own costs.
void BM_ElementBoxLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Grid(n, 0);
  struct Table {
    const Container<Element>* elements;
    const Box3<double>& box(std::int32_t i) const { return (*elements)[i]->box; }
  } table{&m->elements};
  TimeBoxScan(state, table, n, state.range(1) == 1);
}

// The most any threaded stage can gain on this machine at this moment: work
// that reads no memory (eight independent multiply-add chains per item),
// in one chunk per hardware thread through the pick workers, against the
// same on one thread. Where hardware threads share cores, or the host
// shares them with others, its ratio stays well below the thread count, and
// a stage's ratio can be read against it.
struct ComputeScan {
  ChunkResults<double> sums;

  static void Chunk(void* context, std::int32_t k, std::int32_t start, std::int32_t count) {
    auto& s = *static_cast<ComputeScan*>(context);
    double a[8];
    for (int j = 0; j < 8; ++j) a[j] = 1.0 + start + j;
    for (std::int32_t i = 0; i < count; ++i)
      for (int step = 0; step < 8; ++step)
        for (int j = 0; j < 8; ++j) a[j] = a[j] * 0.9999999 + 1e-9;
    double sum = 0;
    for (double v : a) sum += v;
    s.sums[k] = sum;
  }
};

void BM_ComputeLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto scan = std::make_unique<ComputeScan>();
  const std::int32_t threads = ScanThreads(state.range(1) == 1);
  for (auto _ : state) {
    RunScan(threads, n, ComputeScan::Chunk, scan.get());
    benchmark::DoNotOptimize(scan->sums[0]);
  }
  state.counters["threads"] = threads;
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// The least time the machine needs to move the bytes a rectangle pick over
// half the quad model writes and reads back, whatever the code: a buffer of
// as many bytes as its picks take (five picks of about 232 bytes for each
// of n/2 quads) written with plain stores, then read back, in one chunk per
// hardware thread or on one thread. A stage that must move these bytes
// gains at most this ratio from threads.
struct StreamScan {
  std::vector<std::uint64_t> words;
  ChunkResults<std::uint64_t> sums;

  static void Write(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
    auto& s = *static_cast<StreamScan*>(context);
    std::uint64_t* w = s.words.data() + static_cast<std::size_t>(start) * kWordsPerItem;
    const std::size_t n = static_cast<std::size_t>(count) * kWordsPerItem;
    for (std::size_t i = 0; i < n; ++i) w[i] = i;
  }
  static void Read(void* context, std::int32_t k, std::int32_t start, std::int32_t count) {
    auto& s = *static_cast<StreamScan*>(context);
    const std::uint64_t* w = s.words.data() + static_cast<std::size_t>(start) * kWordsPerItem;
    const std::size_t n = static_cast<std::size_t>(count) * kWordsPerItem;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; i += 8) sum += w[i];
    s.sums[k] = sum;
  }
  // The picks of one element: 5 * 232 / 2 bytes, in whole words.
  static constexpr std::size_t kWordsPerItem = 5 * 232 / 2 / 8;
};

void BM_StreamLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto scan = std::make_unique<StreamScan>();
  scan->words.assign(static_cast<std::size_t>(n) * StreamScan::kWordsPerItem, 1);
  const std::int32_t threads = ScanThreads(state.range(1) == 1);
  for (auto _ : state) {
    RunScan(threads, n, StreamScan::Write, scan.get());
    RunScan(threads, n, StreamScan::Read, scan.get());
    benchmark::DoNotOptimize(scan->sums[0]);
  }
  state.counters["threads"] = threads;
  state.counters["bytes/s"] =
      benchmark::Counter(2.0 * static_cast<double>(scan->words.size() * sizeof(std::uint64_t)),
                         benchmark::Counter::kIsIterationInvariantRate);
}

// What a threaded stage costs before any work: handing every kept worker an
// empty chunk and waiting for them all (the first run starts the workers).
void BM_ThreadStart(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  const PickChunkFn nothing = [](void*, std::int32_t, std::int32_t, std::int32_t) {};
  for (auto _ : state) benchmark::DoNotOptimize(RunPickChunks(threads, threads, nothing, nullptr));
}

// The same after the workers have slept: what the first stage of a pick
// pays when nothing has picked for a while.
void BM_ThreadWake(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  const PickChunkFn nothing = [](void*, std::int32_t, std::int32_t, std::int32_t) {};
  RunPickChunks(threads, threads, nothing, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunPickChunks(threads, threads, nothing, nullptr));
  }
}

void PickArgs(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100000, 1000000})
    for (std::int64_t kind : {0, 1})
      for (std::int64_t view : {0, 1})
        for (std::int64_t pick : {0, 1})
          for (std::int64_t threads : {1, -1}) b->Args({n, kind, view, pick, threads});
  b->ArgNames({"n", "quads", "persp", "rect", "threads"});
  b->Unit(benchmark::kMillisecond);
}

// Where the threaded stages stop gaining: explicit counts on the largest
// line model in the front view.
void ScalingArgs(benchmark::internal::Benchmark* b) {
  for (std::int64_t pick : {0, 1})
    for (std::int64_t threads : {2, 4, 8, 16}) b->Args({1000000, 0, 0, pick, threads});
  b->ArgNames({"n", "quads", "persp", "rect", "threads"});
  b->Unit(benchmark::kMillisecond);
}

// The line model of 10^6 elements at uneven distances, in both views.
void ScatteredArgs(benchmark::internal::Benchmark* b) {
  for (std::int64_t view : {0, 1})
    for (std::int64_t pick : {0, 1})
      for (std::int64_t threads : {1, -1}) b->Args({1000000, 0, view, pick, threads});
  b->ArgNames({"n", "quads", "persp", "rect", "threads"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Pick)->Apply(PickArgs)->UseRealTime();
BENCHMARK(BM_Pick)->Name("BM_PickScaling")->Apply(ScalingArgs)->UseRealTime();
BENCHMARK(BM_PickScattered)->Apply(ScatteredArgs)->UseRealTime();
BENCHMARK(BM_ThreadStart)->Arg(2)->Arg(8)->Arg(16)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreadWake)
    ->Arg(2)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementBoxLoop)
    ->ArgsProduct({{100000, 1000000}, {1, -1}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeLoop)
    ->ArgsProduct({{1000000, 10000000}, {1, -1}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamLoop)
    ->ArgsProduct({{1000000}, {1, -1}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxLoop)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {1, -1}})
    ->ArgNames({"n", "quads", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
