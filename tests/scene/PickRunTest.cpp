// Two-stage picking: how the stages split their work over threads, the
// region picks and their kind rules, the lasso test and the list helpers.
// Every threaded run must give the inline run's candidates and picks, in
// order, on a fresh model whose element caches are still cold.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/CurveFixture.h"
#include "element/GeomPick.h"
#include "element/IslandFixture.h"
#include "element/QuadFixture.h"
#include "scene/PickRun.h"
#include "surface/BezierSurface.h"
#include "scene/PickThreadSeam.h"
#include "scene/PickThreads.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;

// The chunks a stage started, and the threads that ran the workers.
struct ChunkLog {
  std::vector<std::pair<std::int32_t, std::int32_t>> chunks;
};

void LogChunk(void* context, std::int32_t, std::int32_t start, std::int32_t count) {
  static_cast<ChunkLog*>(context)->chunks.push_back({start, count});
}

// Injects the hardware count and start failures for one test.
class SeamGuard {
 public:
  explicit SeamGuard(std::int32_t hardware, std::uint64_t fail = 0) {
    PickThreadSeam& s = PickThreadSeamRef();
    s.hardwareThreads = hardware;
    s.failStart = fail;
    s.onChunk = LogChunk;
    s.context = &log;
  }
  ~SeamGuard() { PickThreadSeamRef() = PickThreadSeam(); }
  ChunkLog log;
};

// A viewport that fails the test when a host-bound query comes from a
// thread other than the one that made it.
class ThreadCheckedViewport : public TestViewport {
 public:
  bool GetPixelSizeAt(double& out, const V3& p) const override {
    Check("GetPixelSizeAt");
    return TestViewport::GetPixelSizeAt(out, p);
  }
  double GetPixelScaleAt(const V3& p) const override {
    Check("GetPixelScaleAt");
    return TestViewport::GetPixelScaleAt(p);
  }
  Box2<double> GetScreenBox() const override {
    Check("GetScreenBox");
    return TestViewport::GetScreenBox();
  }
  Box2<double> GetPlaneBox() const override {
    Check("GetPlaneBox");
    return TestViewport::GetPlaneBox();
  }
  double GetSnapRadius() const override {
    Check("GetSnapRadius");
    return TestViewport::GetSnapRadius();
  }

 private:
  void Check(const char* slot) const {
    EXPECT_EQ(std::this_thread::get_id(), owner) << slot << " called off the calling thread";
  }
  std::thread::id owner = std::this_thread::get_id();
};

// A model of n empty element slots: stage 1 skips them, which is enough to
// see how it splits.
std::unique_ptr<Nurbs> Slots(std::int32_t n) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < n; ++i) m->elements.Append(nullptr);
  return m;
}

TEST(PickRun, StageOneSplitsByTheHardwareCount) {
  TestViewport vpt;
  TestEvent e;
  e.At(3, vpt, {0, 0, -100}, {0, 0, 1});
  struct Case {
    std::int32_t hardware, n;
    std::vector<std::pair<std::int32_t, std::int32_t>> chunks;
    std::int32_t count;
  };
  const std::vector<Case> cases = {
      {8, 99999, {}, 1},
      {8, 100000, {{0, 12500}, {12500, 12500}, {25000, 12500}, {37500, 12500},
                   {50000, 12500}, {62500, 12500}, {75000, 12500}, {87500, 12500}}, 8},
      {8, 100001, {{0, 12501}, {12501, 12501}, {25002, 12501}, {37503, 12501},
                   {50004, 12501}, {62505, 12501}, {75006, 12501}, {87507, 12494}}, 8},
      {0, 100000, {}, 0},
      {1, 100000, {}, 1},
  };
  for (const Case& c : cases) {
    SeamGuard seam(c.hardware);
    auto m = Slots(c.n);
    PickRun run;
    run.model = m.get();
    run.event = &e;
    FilterElementsParallel(run, -1);
    EXPECT_EQ(seam.log.chunks, c.chunks) << c.hardware << " " << c.n;
    EXPECT_EQ(PickThreadCount, c.count) << c.hardware << " " << c.n;
    EXPECT_EQ(run.candidates.GetCount(), 0);
    EXPECT_EQ(run.threadCandidates.GetCount(), 0);
  }
}

TEST(PickRun, StageTwoSplitsTheCandidates) {
  TestViewport vpt;
  TestEvent e;
  e.At(3, vpt, {0, 0, -100}, {0, 0, 1});
  struct Case {
    std::int32_t n;
    std::vector<std::int32_t> counts;
  };
  const std::vector<Case> cases = {
      {15, {}}, {16, {2, 2, 2, 2, 2, 2, 2, 2}}, {17, {3, 3, 3, 3, 3, 2}}};
  for (const Case& c : cases) {
    SeamGuard seam(8);
    auto m = Slots(c.n);
    PickRun run;
    run.model = m.get();
    run.event = &e;
    for (std::int32_t i = 0; i < c.n; ++i) run.candidates.Add(i);
    PickCandidatesParallel(run, -1);
    std::vector<std::int32_t> counts;
    for (const auto& chunk : seam.log.chunks) counts.push_back(chunk.second);
    EXPECT_EQ(counts, c.counts) << c.n;
  }
}

// A bicubic patch over 4 x 4 new model points, wavy, from (x, y) to
// (x + 1.5, y + 1.5).
Element* Patch(Nurbs& m, double x, double y) {
  auto* s = new BezierSurface(&m);
  for (BKnot<double>* k : {&s->knotU, &s->knotV}) {
    k->degree = 3;
    for (double v : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) k->Add(v, 0);
  }
  s->grid.SetSize(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const V3 p{x + 0.5 * i, y + 0.5 * j, 0.1 * ((i + 2 * j) % 3)};
      m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
      s->grid(i, j).SetPosIndex(p, m.points.points.GetCount() - 1);
    }
  return s;
}

// Curves (lines and a cubic), quads, a polygon island, a planar surface with
// curved edges and freeform patches, spread over a grid so that every kind
// meets the cursor and the regions.
std::unique_ptr<Nurbs> Mixed() {
  auto m = csurfix::FaceModel();
  m->elements.Append(new CurSurface(m.get(), 7, csurfix::Island(*m), 0));
  const auto add = [&](const V3& p) -> std::int32_t {
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    return m->points.points.GetCount() - 1;
  };
  for (int gx = 0; gx < 4; ++gx)
    for (int gy = 0; gy < 4; ++gy) {
      const double x = -8 + 4 * gx, y = -8 + 4 * gy;
      const std::int32_t a = add(V3{x, y, 0}), b = add(V3{x + 1, y, 0}), c = add(V3{x + 1, y + 1, 1}),
                         d = add(V3{x, y + 1, 0}), f = add(V3{x + 2, y + 2, 0}),
                         g = add(V3{x + 3, y + 2, 0});
      m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, f, g)}, false).release());
      m->elements.Append(quadfix::MakeQuad(*m, a, b, c, d).release());
      const std::int32_t h = add(V3{x + 2, y, 0}), i = add(V3{x + 3, y, 0}), j = add(V3{x + 3, y + 1, 0}),
                         k = add(V3{x + 2, y + 1, 0});
      m->elements.Append(islandfix::Island(*m, {{h, i, j, k}}).release());
      const std::int32_t p0 = add(V3{x, y + 2, 0}), p1 = add(V3{x + 0.5, y + 3, 0}),
                         p2 = add(V3{x + 1, y + 3, 0}), p3 = add(V3{x + 1.5, y + 2, 0});
      m->elements.Append(
          curvefix::Curve(*m, {curvefix::Cubic(*m, p0, p1, p2, p3)}, false).release());
      if ((gx + gy) % 2 == 0) m->elements.Append(Patch(*m, x + 2, y + 2));
    }
  for (Element* el : m->elements) {
    el->UpdateBox();
    el->UpdateBubble(6);
  }
  return m;
}

using PickKey = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, double, double,
                           double>;

struct Result {
  std::vector<std::int32_t> candidates;
  std::vector<PickKey> picks;
};

Result RunPicks(const TestEvent& e, std::uint32_t kinds, double radius, std::int32_t threads) {
  auto m = Mixed();  // fresh: cold caches for every run
  PickRun run;
  run.model = m.get();
  run.event = &e;
  run.kinds = kinds;
  run.radius = radius;
  FilterElementsParallel(run, threads);
  Result r;
  for (std::int32_t i = 0; i < run.candidates.GetCount(); ++i) r.candidates.push_back(run.candidates[i]);
  PickCandidatesParallel(run, threads);
  if ((kinds & 0x78000) != 0) PickPointsInRegion(m->points, run.picks, e);
  for (const EventPick* p : run.picks) {
    const GeomPick* g = p->GetGeomPick();
    r.picks.push_back({p->flags, g != nullptr ? g->GetElementIndex() : -2,
                       g != nullptr ? g->GetLoopIndex() : -2, g != nullptr ? g->GetEdgeIndex() : -2,
                       p->pos.x, p->pos.y, p->pos.z});
  }
  ReleasePickBuffers(run);
  EXPECT_EQ(run.picks.GetCount(), 0);
  return r;
}

struct View {
  const char* name;
  bool perspective;
};

// Point picks near one corner and region selections over about half the
// model, in the front and the perspective view; the inline run is the
// reference for every explicit count.
TEST(PickRun, EveryThreadCountGivesTheInlineResult) {
  const std::uint32_t point = 0x78000, edge = 0x1c00, element = 0xe0;
  const std::vector<std::uint32_t> kindSets = {point | edge | element, edge | element, point};
  // Picks of each family: curve, linear surface, freeform surface.
  std::vector<std::int32_t> families;
  for (const View& view : {View{"front", false}, View{"perspective", true}}) {
    ThreadCheckedViewport vpt;
    if (view.perspective) vpt.SetPerspective();
    for (std::int32_t mode : {0, 1, 2}) {
      TestEvent e;
      const V3 dir = view.perspective ? V3{0, 0, 1} : V3{0, 0, 1};
      const V3 eye = view.perspective ? V3{0, 0, -10} : V3{0, 0, -100};
      if (mode == 0) {
        // Near the corner (x + 1, y) of the quad at (-4, -4).
        const V3 at{-3.02, -4.01, 0};
        const V3 d = view.perspective ? (at - eye) / Length(at - eye) : dir;
        e.At(3, vpt, view.perspective ? eye : V3{at.x, at.y, -100}, d, 0);
      } else {
        // Press at one corner of the region, drags around it.
        const std::vector<std::pair<double, double>> path =
            mode == 1 ? std::vector<std::pair<double, double>>{{-9, -9}, {0.5, 9}}
                      : std::vector<std::pair<double, double>>{{-9, -9}, {0.5, -9}, {0.5, 9}, {-9, 9}};
        for (std::size_t i = 0; i < path.size(); ++i) {
          const V3 at{path[i].first, path[i].second, 0};
          const V3 d = view.perspective ? (at - eye) / Length(at - eye) : dir;
          e.At(i == 0 ? 0 : 2, vpt, view.perspective ? eye : V3{at.x, at.y, -100}, d, mode);
        }
      }
      for (std::uint32_t kinds : kindSets) {
        const double radius = 0.1;
        Result inlineRun;
        {
          SeamGuard seam(8);
          inlineRun = RunPicks(e, kinds, radius, 1);
          EXPECT_TRUE(seam.log.chunks.empty());
        }
        ASSERT_FALSE(inlineRun.candidates.empty()) << view.name << " mode " << mode;
        for (const PickKey& k : inlineRun.picks) families.push_back(std::get<0>(k));
        EXPECT_FALSE(inlineRun.picks.empty()) << view.name << " mode " << mode << " kinds " << kinds;
        for (std::int32_t t = 2; t <= 16; ++t) {
          SeamGuard seam(8);
          const Result r = RunPicks(e, kinds, radius, t);
          EXPECT_EQ(r.candidates, inlineRun.candidates) << view.name << " mode " << mode << " t " << t;
          EXPECT_EQ(r.picks, inlineRun.picks) << view.name << " mode " << mode << " t " << t;
        }
        // Threads that fail to start leave their chunks to the calling thread.
        SeamGuard failing(8, 0x5);
        const Result r = RunPicks(e, kinds, radius, 4);
        EXPECT_EQ(r.candidates, inlineRun.candidates);
        EXPECT_EQ(r.picks, inlineRun.picks);
      }
    }
  }
  for (std::int32_t kind : {0x80, 0x1000, 0x20000, 0x40, 0x800, 0x10000, 0x20, 0x400, 0x8000, 0x40000})
    EXPECT_NE(std::count(families.begin(), families.end(), kind), 0) << "no pick of kind " << kind;
}

// Every region pick hands over the item its record names: the element of an
// element record, with the loop and edge of an edge record, the model point
// of a point record; -1 for the rest. Rectangle and lasso over every family,
// with and without the point kinds (points inside take an element's place).
TEST(PickRun, RegionPicksHandOverTheItemTheirRecordNames) {
  TestViewport vpt;
  std::vector<std::int32_t> seen;
  for (const std::uint32_t kinds : {0x78000u | 0x1c00u | 0xe0u, 0x1c00u | 0xe0u})
    for (std::int32_t mode : {1, 2}) {
      TestEvent e;
      const std::vector<std::pair<double, double>> path =
          mode == 1
              ? std::vector<std::pair<double, double>>{{-9, -9}, {0.5, 9}}
              : std::vector<std::pair<double, double>>{{-9, -9}, {0.5, -9}, {0.5, 9}, {-9, 9}};
      for (std::size_t i = 0; i < path.size(); ++i)
        e.At(i == 0 ? 0 : 2, vpt, {path[i].first, path[i].second, -100}, {0, 0, 1}, mode);
      auto m = Mixed();
      PickRun run;
      run.model = m.get();
      run.event = &e;
      run.kinds = kinds;
      run.radius = 0.1;
      FilterElementsParallel(run, -1);
      PickCandidatesParallel(run, -1);
      PickPointsInRegion(m->points, run.picks, e);
      ASSERT_GT(run.picks.GetCount(), 0);
      for (const EventPick* p : run.picks) {
        const GeomPick* g = p->GetGeomPick();
        ASSERT_NE(g, nullptr);
        const PickItem& item = p->item;
        std::vector<std::int32_t> want = {g->GetElementIndex(), -1, -1, -1};
        if (g->IsPntPick()) {
          want = {-1, -1, -1, static_cast<const PntPick*>(g)->pntI};
        } else if ((p->flags & 0x1c00) != 0) {
          want = {g->GetElementIndex(), g->GetLoopIndex(), g->GetEdgeIndex(), -1};
        }
        EXPECT_EQ((std::vector<std::int32_t>{item.element, item.loop, item.edge, item.point}), want)
            << "mode " << mode << " kinds " << kinds << " flags " << p->flags;
        seen.push_back(p->flags);
      }
      ReleasePickBuffers(run);
    }
  for (std::int32_t kind :
       {0x80, 0x1000, 0x20000, 0x40, 0x800, 0x10000, 0x20, 0x400, 0x8000, 0x40000})
    EXPECT_NE(std::count(seen.begin(), seen.end(), kind), 0) << "no pick of kind " << kind;
}

TEST(PickRun, AFailedStartRunsTheChunkOnTheCallingThread) {
  static std::vector<std::thread::id> ran;
  ran.clear();
  static std::vector<std::int32_t> index;
  index.clear();
  SeamGuard seam(4, 0x2);
  // Only chunk 1's thread fails; the others may run in any order, so each
  // records into its own slot.
  ran.resize(4);
  index.resize(4, -9);
  const std::int32_t chunks = RunPickChunks(4, 8,
      [](void*, std::int32_t k, std::int32_t, std::int32_t) {
        ran[static_cast<std::size_t>(k)] = std::this_thread::get_id();
        index[static_cast<std::size_t>(k)] = PickThreadIndex;
      },
      nullptr);
  EXPECT_EQ(chunks, 4);
  EXPECT_EQ(ran[1], std::this_thread::get_id());
  EXPECT_EQ(index, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(PickThreadIndex, -1);
}

// The chunks each thread has run so far, counted on that thread.
thread_local std::int32_t chunksOnThisThread = 0;

TEST(PickRun, WorkersAreKeptFromOneStageToTheNext) {
  SeamGuard seam(4);
  static std::vector<std::int32_t> seen;
  static std::vector<char> onCaller;
  static std::thread::id caller;
  caller = std::this_thread::get_id();
  // A chunk the caller takes lasts long enough that the workers, however
  // slow to wake on a loaded machine, take theirs meanwhile.
  const PickChunkFn count = [](void*, std::int32_t k, std::int32_t, std::int32_t) {
    seen[static_cast<std::size_t>(k)] = ++chunksOnThisThread;
    const bool here = std::this_thread::get_id() == caller;
    onCaller[static_cast<std::size_t>(k)] = here;
    std::this_thread::sleep_for(std::chrono::microseconds(here ? 5000 : 200));
  };
  // A chunk runs on the caller only when its worker has not taken it yet;
  // over many stages the workers run some chunks again, never new threads.
  std::int32_t again = 0, onWorker = 0;
  for (std::int32_t round = 0; round < 20; ++round) {
    seen.assign(4, 0);
    onCaller.assign(4, 0);
    ASSERT_EQ(RunPickChunks(4, 4, count, nullptr), 4);
    for (std::size_t k = 0; k < 4; ++k) {
      ASSERT_GE(seen[k], 1) << k;
      if (onCaller[k]) continue;
      ++onWorker;
      if (seen[k] > 1) ++again;
    }
  }
  // Each of the four workers runs its first chunk once.
  ASSERT_GT(onWorker, 4);
  EXPECT_GE(again, onWorker - 4);
  // Stopped, as the plug-in's end does: the next stage runs on new workers.
  StopPickWorkers();
  seen.assign(4, 0);
  onCaller.assign(4, 0);
  ASSERT_EQ(RunPickChunks(4, 4, count, nullptr), 4);
  for (std::size_t k = 0; k < 4; ++k) {
    if (!onCaller[k]) {
      EXPECT_EQ(seen[k], 1) << k;
    }
  }
  chunksOnThisThread = 0;
}

// Stages right after the last (the workers still watch their slots) and
// after a pause (they have gone to sleep), with chunks of uneven length:
// each stage returns only once every chunk has run, each chunk once. A
// hand-off lost on the way to a worker hangs the test.
TEST(PickRun, StagesAtOnceAndAfterAPauseRunEveryChunkBeforeReturning) {
  SeamGuard seam(8);
  static std::atomic<std::int32_t> runs[8];
  for (auto& r : runs) r = 0;
  const PickChunkFn count = [](void*, std::int32_t k, std::int32_t, std::int32_t) {
    std::this_thread::sleep_for(std::chrono::microseconds(30 * k));
    runs[k].fetch_add(1);
  };
  for (std::int32_t round = 1; round <= 30; ++round) {
    if (round % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(RunPickChunks(8, 8, count, nullptr), 8);
    for (std::int32_t k = 0; k < 8; ++k) ASSERT_EQ(runs[k].load(), round) << k;
  }
}

// A stage started while the workers are held, from inside a chunk or from
// another thread at the same time, runs to the end with every chunk.
TEST(PickRun, AStageWhileAnotherHoldsTheWorkersStillRunsEveryChunk) {
  struct Sums {
    std::int64_t items[4] = {0, 0, 0, 0};
  };
  const PickChunkFn add = [](void* context, std::int32_t k, std::int32_t start, std::int32_t n) {
    static_cast<Sums*>(context)->items[k] += std::int64_t{start} * 1000 + n;
  };
  struct Outer {
    PickChunkFn add;
    Sums inner[4];
  };
  const PickChunkFn nested = [](void* context, std::int32_t k, std::int32_t, std::int32_t) {
    auto& o = *static_cast<Outer*>(context);
    RunPickChunks(4, 10, o.add, &o.inner[k]);
  };
  const Sums expected{{3, 3003, 6003, 9001}};
  Outer outer{add, {}};
  std::thread other([&] {
    for (int i = 0; i < 50; ++i) {
      Sums s;
      RunPickChunks(4, 10, add, &s);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(s.items[k], expected.items[k]);
    }
  });
  for (int i = 0; i < 50; ++i) RunPickChunks(4, 4, nested, &outer);
  other.join();
  for (const Sums& s : outer.inner)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.items[k], 50 * expected.items[k]);
}

// Over a large table the model points are taken on the workers; the picks
// are those of a plain pass, in table order, and their threaded release
// leaves nothing behind (the sanitizers check).
TEST(PickRun, ModelPointsOfALargeTableInTableOrder) {
  TestViewport vpt;
  TestEvent e;
  e.At(0, vpt, {-0.5, -0.5, -100}, {0, 0, 1}, 1);
  e.At(2, vpt, {700.25, 0.5, -100}, {0, 0, 1}, 1);
  Points<double> points;
  const std::int32_t n = 150001;
  for (std::int32_t i = 0; i < n; ++i)
    points.points.Add(Pnt<double>::New((i * 7919) % 1000 + 0.5 * (i % 2), 0, 0));
  std::vector<std::int32_t> expected;
  for (std::int32_t i = 0; i < n; ++i)
    if (points.points[i].x <= 700.25) expected.push_back(i);
  SeamGuard seam(8);
  Nurbs empty;
  PickRun run;
  run.model = &empty;
  run.event = &e;
  FilterElementsParallel(run, 8);  // no elements: only the stages' thread count
  PickPointsInRegion(points, run.picks, e);
  EXPECT_EQ(seam.log.chunks.size(), 8u);
  std::vector<std::int32_t> got;
  for (const EventPick* p : run.picks) {
    EXPECT_EQ(p->flags, 0x40000);
    got.push_back(p->GetGeomPick()->GetElementIndex());
  }
  EXPECT_EQ(got, expected);
  ReleasePickBuffers(run);
  EXPECT_EQ(run.picks.GetCount(), 0);
}

// A rectangle in the front view around parts of one curve of two segments
// (0,0)-(2,0)-(2,2) at z = 0.
struct RectCase {
  const char* what;
  double x0, y0, x1, y1;
  std::uint32_t kinds;
  std::vector<std::int32_t> flags;
};

TEST(PickRun, RectangleKindRules) {
  const std::vector<RectCase> cases = {
      {"one control point: points only", 1.5, -0.5, 2.5, 0.5, 0x20000 | 0x1000 | 0x80, {0x20000, 0x20000}},
      {"whole curve: each edge and the element", -1, -1, 3, 3, 0x1000 | 0x80, {0x1000, 0x1000, 0x80}},
      {"whole curve, element kinds only", -1, -1, 3, 3, 0x80, {0x80}},
      {"whole curve, edge kinds only", -1, -1, 3, 3, 0x1000, {0x1000, 0x1000}},
      {"one edge inside: that edge, no element", -1, -1, 3, 1, 0x1000 | 0x80, {0x1000}},
      {"nothing inside", 5, 5, 6, 6, 0x20000 | 0x1000 | 0x80, {}},
  };
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2)}, false).release());
  for (Element* el : m->elements) el->UpdateBox();
  TestViewport vpt;
  for (const RectCase& c : cases) {
    TestEvent e;
    e.At(0, vpt, {c.x0, c.y0, -100}, {0, 0, 1}, 1);
    e.At(2, vpt, {c.x1, c.y1, -100}, {0, 0, 1}, 1);
    Container<EventPick> list;
    std::uint32_t kinds = c.kinds;
    PickElementInRect(*m->elements[0], list, e, &kinds, 0);
    std::vector<std::int32_t> flags;
    for (const EventPick* p : list) flags.push_back(p->flags);
    EXPECT_EQ(flags, c.flags) << c.what;
  }
  // Without a region nothing is picked.
  TestEvent none;
  none.At(3, vpt, {0, 0, -100}, {0, 0, 1}, 1);
  Container<EventPick> list;
  std::uint32_t kinds = 0x20000 | 0x1000 | 0x80;
  PickElementInRect(*m->elements[0], list, none, &kinds, 0);
  PickElementInLasso(*m->elements[0], list, none, &kinds, 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PickRun, LassoTestOnASquare) {
  DynamicArray<Vec2<double>> square;
  for (const Vec2<double>& p : {Vec2<double>{0, 0}, {10, 0}, {10, 10}, {0, 10}}) square.Add(p);
  struct Case {
    Vec2<double> p;
    std::int32_t result, edge;
  };
  for (const Case& c : {Case{{5, 5}, 0, -1}, Case{{15, 5}, 1, -1}, Case{{10, 5}, 2, 1},
                        Case{{-5, 10}, 1, -1}, Case{{-5, 0}, 1, -1}, Case{{5, 12}, 1, -1}}) {
    std::int32_t edge = -1;
    EXPECT_EQ(LassoTest(c.p, square, 0, edge), c.result) << c.p.x << "," << c.p.y;
    EXPECT_EQ(edge, c.edge) << c.p.x << "," << c.p.y;
  }
  // A tolerance reaches the edge from outside; two corners are no polygon.
  std::int32_t edge = -1;
  EXPECT_EQ(LassoTest({10.5, 5}, square, 1, edge), 2);
  EXPECT_EQ(edge, 1);
  DynamicArray<Vec2<double>> two;
  two.Add({0, 0});
  two.Add({1, 1});
  EXPECT_EQ(LassoTest({0.5, 0.5}, two, 0, edge), 1);
}

struct Named {
  explicit Named(std::string n) : name(std::move(n)) {}
  std::string name;
};

std::string Names(const Container<Named>& list) {
  std::string out;
  for (const Named* n : list) out += n->name;
  return out;
}

TEST(PickRun, RemoveCircularRangeAndMerge) {
  const auto five = [] {
    Container<Named> list;
    for (const char* n : {"A", "B", "C", "D", "E"}) list.Append(new Named(n));
    return list;
  };
  Container<Named> wrap = five();
  RemoveCircularRange(wrap, 3, 1);
  EXPECT_EQ(Names(wrap), "C");
  Container<Named> plain = five();
  RemoveCircularRange(plain, 1, 3);
  EXPECT_EQ(Names(plain), "AE");
  Container<Named> outside = five();
  RemoveCircularRange(outside, 1, 5);
  EXPECT_EQ(Names(outside), "ABCDE");

  Container<EventPick> target, source;
  target.Append(new EventPick);
  for (int i = 0; i < 3; ++i) source.Append(new EventPick);
  EventPick* first = source[0];
  EXPECT_TRUE(MergePickLists(target, source));
  EXPECT_EQ(target.GetCount(), 4);
  EXPECT_EQ(target.GetCapacity(), 4);
  EXPECT_EQ(target[1], first);
  EXPECT_EQ(source.GetCount(), 0);
}

}  // namespace
