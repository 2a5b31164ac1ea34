// The stand-in host's own costs, each against a plain baseline in the same
// run: the drag loop, document save and load, the translation map,
// world-to-screen conversion of a large polygon object, evaluation with its
// drawing record after every line of a long script, and settling a chain of
// generators beside many host cubes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

#include "c4d/HostCompat.h"
#include "cinema/CommandData.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostFile.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PluginEntry.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "cinema/ToolData.h"
#include "cinema/View.h"
#include "headless/Host.h"
#include "maxon/HostHeap.h"

namespace {

// These ids tie PluginStart's registrations to the benchmarks that allocate, run or activate by
// id, so each must stay distinct.
constexpr std::int32_t kTool = 3000001;
constexpr std::int32_t kBlockObject = 3000002;
constexpr std::int32_t kDrawnObject = 3000003;
constexpr std::int32_t kAddCommand = 3000004;
constexpr std::int32_t kChainLink = 3000005;
// Parameters a chain link reads and writes.
constexpr std::int32_t kChainInput = 10;
// Each link writes this parameter and its child reads it; the input parameter is read just from a
// link without a parent.
constexpr std::int32_t kChainOutput = 11;
// Deltas() builds this many steps and both drag benchmarks report it as their item count, which
// keeps their rates comparable.
constexpr int kDragSteps = 10000;

// The work a tool does per drag step.
struct Track {
  double x = 0.0;
  double y = 0.0;
  // Holds the sum of squared step lengths, with no square root taken: a step of (-3, -2) adds 13.
  double length = 0.0;
};

// Shared by the tool and the plain loop, so the two drag benchmarks differ in the host's delivery
// of the steps and not in the arithmetic.
void Step(Track& t, double dx, double dy) {
  t.x += dx;
  t.y += dy;
  t.length += dx * dx + dy * dy;
}

class DragTool final : public cinema::ToolData {
 public:
  bool MouseInput(cinema::Document*, cinema::ParamSet&, cinema::View*, cinema::ViewWindow* window,
                  const cinema::ParamSet& input) override {
    // A press resets the position but not the length, which keeps adding up from one press to the
    // next.
    track.x = input.GetReal(cinema::kInputX);
    track.y = input.GetReal(cinema::kInputY);
    // The drag has to be started before the first MouseDragStep, and EndMouseDrag closes it once
    // the loop has seen a result other than kDragContinue.
    cinema::StartMouseDrag(window, cinema::kDragButtonLeft, track.x, track.y,
                           cinema::kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    while (cinema::MouseDragStep(window, &dx, &dy) == cinema::kDragContinue) Step(track, dx, dy);
    cinema::EndMouseDrag(window);
    return true;
  }
  Track track;
};

// Keeps a memory block of the size its first parameter gives.
class BlockObject final : public cinema::ObjectData {
 public:
  // Writes the block as one counted memory chunk, the form Read expects back. The two must change
  // together.
  bool Write(cinema::HostNode*, cinema::HostFile* file) override {
    return file->WriteMemory(bytes.data(), static_cast<cinema::BlockCount>(bytes.size()));
  }
  // ReadMemory hands over a buffer that the caller owns: its content is copied into bytes and the
  // buffer goes back through HostFree. If the read fails, bytes keeps its old content.
  bool Read(cinema::HostNode*, cinema::HostFile* file, std::int32_t) override {
    void* data = nullptr;
    cinema::BlockCount count = 0;
    if (!file->ReadMemory(&data, &count)) return false;
    const auto* b = static_cast<const unsigned char*>(data);
    bytes.assign(b, b + count);
    maxon::HostFree(data);
    return true;
  }
  std::vector<unsigned char> bytes;
};

// A generator that also draws: a small polygon result, a pen, two lines and
// a marker in the object pass.
class DrawnObject final : public cinema::ObjectData {
 public:
  // Each call allocates a new one-quad object and passes it to the caller, who has to free it. A
  // failed allocation is returned as null.
  cinema::HostObject* GetVirtualObjects(cinema::HostObject*, cinema::HierarchyHelp*) override {
    cinema::PolygonHostObject* p = cinema::AllocPolygonObject(4, 1);
    if (p) *p->GetPolygonsW() = {0, 1, 2, 3};
    return p;
  }
  std::int32_t Draw(cinema::HostObject*, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo*) override {
    // Other passes return 1 without drawing, while the object pass returns 2 after its four calls.
    // The baseline's handle pass therefore costs little more than the virtual call.
    if (pass != cinema::kDrawPassObject) return 1;
    view->SetPen({1, 0, 0}, 0);
    view->DrawLine2D({0, 0, 0}, {10, 10, 0});
    view->DrawLine2D({10, 10, 0}, {20, 0, 0});
    view->DrawMarker2D({5, 5, 0}, 2);
    return 2;
  }
};

// Adds one drawn object, as a user's command would.
class AddCommand final : public cinema::CommandData {
 public:
  // Returns false before touching the document if the object can't be allocated. Otherwise the
  // object is inserted first and the event is posted after it.
  bool Execute(cinema::Document* d, cinema::GeModalDialog*) override {
    cinema::HostObject* o = cinema::AllocObject(kDrawnObject);
    if (!o) return false;
    d->InsertObject(o, nullptr, nullptr, false);
    cinema::EventAdd(0);
    return true;
  }
};

// A generator reading its parent: output = the parent's output + 1 (the
// root's own input + 1). A changed output moves its count, as a changed
// result would.
class ChainLink final : public cinema::ObjectData {
 public:
  // With a root input of 5, the root puts out 6, its child 7, and the tenth link 15. A link must
  // run after its parent to see the new value in the same pass; otherwise it lags a pass behind.
  // It has no geometry, so it returns null.
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    cinema::HostObject* up = o->GetUp();
    const std::int32_t value =
        (up ? up->GetParams().GetInt32(kChainOutput) : o->GetParams().GetInt32(kChainInput)) + 1;
    // Writing and marking dirty just on a change lets the chain come to rest: a repeated call with
    // the same parent value leaves the dirty count alone, and the full-pass baseline stops on
    // that.
    if (o->GetParams().GetInt32(kChainOutput) != value) {
      o->GetParams().SetInt32(kChainOutput, value);
      o->SetDirty(cinema::kDirtyData);
    }
    return nullptr;
  }
};

// Points to the tool made by the latest PluginStart call. The drag benchmark reads its track, so a
// host must have been started first.
DragTool* g_tool = nullptr;

cinema::NodeData* AllocBlockObject() {
  return cinema::HostNew<BlockObject>();
}

cinema::NodeData* AllocDrawnObject() {
  return cinema::HostNew<DrawnObject>();
}

cinema::NodeData* AllocChainLink() {
  return cinema::HostNew<ChainLink>();
}

}  // namespace

// The tool and the command are registered as single instances, the object types as allocators, so
// each object gets node data of its own. The && chain stops at the first refused registration and
// reports false, without creating what comes later.
bool PluginStart() {
  g_tool = cinema::HostNew<DragTool>();
  return cinema::RegisterToolPlugin(kTool, "Drag", 0, nullptr, "", g_tool) &&
         cinema::RegisterObjectPlugin(kBlockObject, "Block", 0, &AllocBlockObject, "", nullptr,
                                      0) &&
         cinema::RegisterObjectPlugin(kDrawnObject, "Drawn", cinema::kInfoGenerator,
                                      &AllocDrawnObject, "", nullptr, 0) &&
         cinema::RegisterCommandPlugin(kAddCommand, "Add", 0, nullptr, "",
                                       cinema::HostNew<AddCommand>()) &&
         cinema::RegisterObjectPlugin(kChainLink, "Link", cinema::kInfoGenerator,
                                      &AllocChainLink, "", nullptr, 0);
}

bool PluginMessage(std::int32_t, void*) {
  return true;
}

void PluginEnd() {}

namespace {

// A started host with one document and the logs off.
struct BenchHost {
  // Both logs are turned off so that recording doesn't count in the timings; the drawing record
  // benchmark sets its own mode again afterwards.
  BenchHost() {
    host.Attach(&c4d_main, "");
    host.Start();
    host.SetCallLogEnabled(false);
    host.SetDrawLogMode(headless::DrawLogMode::kOff);
    doc = host.NewDocument("bench");
  }
  headless::Host host;
  cinema::Document* doc = nullptr;
};

std::vector<std::pair<double, double>> Deltas() {
  std::vector<std::pair<double, double>> steps;
  for (int i = 0; i < kDragSteps; ++i) steps.emplace_back(i % 7 - 3.0, i % 5 - 2.0);
  return steps;
}

void BM_DragLoopThroughTheTool(benchmark::State& state) {
  BenchHost b;
  // The press reaches DragTool through the document's active tool, so this must be set before the
  // first gesture.
  b.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(kTool));
  headless::MouseGesture gesture;
  gesture.x = 400;
  gesture.y = 300;
  gesture.steps = Deltas();
  cinema::View* view = b.doc->GetView(0);
  for (auto _ : state) {
    const headless::GestureResult r = b.host.Press(view, gesture);
    benchmark::DoNotOptimize(r);
    // Reading the tool's own result keeps the work done inside the drag loop observable.
    benchmark::DoNotOptimize(g_tool->track.length);
  }
  state.SetItemsProcessed(state.iterations() * kDragSteps);
}
BENCHMARK(BM_DragLoopThroughTheTool);

void BM_DragLoopBaseline(benchmark::State& state) {
  const std::vector<std::pair<double, double>> steps = Deltas();
  for (auto _ : state) {
    // Starts at the same point as the gesture in the tool's benchmark.
    Track t{400, 300, 0};
    for (const auto& [dx, dy] : steps) Step(t, dx, dy);
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(state.iterations() * kDragSteps);
}
BENCHMARK(BM_DragLoopBaseline);

// Document shapes: (objects, block bytes per object).
void DocumentArgs(benchmark::internal::Benchmark* b) {
  // The first shape is a few large blocks, 1000 x 64 KiB or 62.5 MiB of payload; the second is
  // many objects without blocks, where the cost per object dominates.
  b->Args({1000, 64 * 1024})->Args({10000, 0})->Unit(benchmark::kMillisecond);
}

// Appends the objects as top-level siblings in order, each after the one before. Zero bytes
// selects plain null objects, which carry no block.
void Fill(BenchHost& b, std::int64_t objects, std::int64_t bytes) {
  cinema::HostObject* pred = nullptr;
  for (std::int64_t i = 0; i < objects; ++i) {
    cinema::HostObject* o = cinema::AllocObject(bytes > 0 ? kBlockObject : cinema::kTypeHostNull);
    if (bytes > 0) {
      // The cast holds because bytes > 0 also chose kBlockObject above, whose allocator makes a
      // BlockObject. The fill byte is the index modulo 256, so object 256 is filled with 0 again.
      static_cast<BlockObject*>(o->GetNodeData())
          ->bytes.assign(static_cast<std::size_t>(bytes), static_cast<unsigned char>(i));
    }
    // The index is stored as a parameter, so the objects' saved data isn't all alike.
    o->GetParams().SetInt32(1, static_cast<std::int32_t>(i));
    b.doc->InsertObject(o, nullptr, pred, false);
    pred = o;
  }
}

void BM_DocumentSave(benchmark::State& state) {
  BenchHost b;
  Fill(b, state.range(0), state.range(1));
  std::FILE* file = std::tmpfile();
  std::size_t size = 0;
  for (auto _ : state) {
    // Rewinding makes each save overwrite the last one, so the file doesn't grow with the
    // iteration count.
    std::rewind(file);
    const std::vector<std::uint8_t> bytes = b.host.SaveDocument(b.doc);
    size = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Pushes the stdio buffer to the system within the timed part. It doesn't wait for the disk,
    // and the write baseline does the same.
    std::fflush(file);
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_DocumentSave)->Apply(DocumentArgs);

void BM_DocumentLoad(benchmark::State& state) {
  BenchHost b;
  Fill(b, state.range(0), state.range(1));
  // The document is saved once, outside the timing; the iterations then read the same bytes from
  // the file into a buffer already at full size.
  const std::vector<std::uint8_t> saved = b.host.SaveDocument(b.doc);
  std::FILE* file = std::tmpfile();
  std::fwrite(saved.data(), 1, saved.size(), file);
  std::vector<std::uint8_t> bytes(saved.size());
  for (auto _ : state) {
    std::rewind(file);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    std::string error;
    cinema::Document* loaded = b.host.OpenDocument("loaded", bytes.data(), n, &error);
    benchmark::DoNotOptimize(loaded);
    // Closing is left out of the timing but done each round, so loaded documents don't pile up in
    // the host.
    state.PauseTiming();
    b.host.CloseDocument(loaded);
    state.ResumeTiming();
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(saved.size()));
}
BENCHMARK(BM_DocumentLoad)->Apply(DocumentArgs);

// fwrite and fread of as many bytes as the saved document has.
std::size_t SavedSize(std::int64_t objects, std::int64_t bytes) {
  // Builds and saves the same document as the timed benchmark just to learn its size. This host is
  // gone before the baseline's loop starts.
  BenchHost b;
  Fill(b, objects, bytes);
  return b.host.SaveDocument(b.doc).size();
}

void BM_FileWriteBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(SavedSize(state.range(0), state.range(1)), 7);
  std::FILE* file = std::tmpfile();
  for (auto _ : state) {
    std::rewind(file);
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
    std::fflush(file);
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FileWriteBaseline)->Apply(DocumentArgs);

void BM_FileReadBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(SavedSize(state.range(0), state.range(1)), 7);
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  for (auto _ : state) {
    std::rewind(file);
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FileReadBaseline)->Apply(DocumentArgs);

// A 1000 x 1000 grid of points: about 10^6 quads, 10^4 n-gons of two quads.
constexpr std::int32_t kSide = 1000;
constexpr std::int32_t kNgons = 10000;

cinema::PolygonHostObject* Grid(cinema::Document* doc) {
  // Quads wrap around in i but not in j, so there are 1000 columns and 999 rows: 999000 quads.
  const std::int32_t quads = kSide * (kSide - 1);
  cinema::PolygonHostObject* o = cinema::AllocPolygonObject(kSide * kSide, quads);
  maxon::HVec3* p = o->GetPointsW();
  for (std::int32_t j = 0; j < kSide; ++j) {
    for (std::int32_t i = 0; i < kSide; ++i)
      p[j * kSide + i] = {i * 1.0, j * 1.0, ((i + j) % 3) * 1.0};
  }
  cinema::HostPolygon* q = o->GetPolygonsW();
  // Columns wrap around: a cylinder of quads.
  for (std::int32_t j = 0; j + 1 < kSide; ++j) {
    for (std::int32_t i = 0; i < kSide; ++i) {
      // The last column joins back to the first: for j = 0 and i = 999, the quad is {999, 0, 1000,
      // 1999}.
      const std::int32_t next = (i + 1) % kSide;
      q[j * kSide + i] = {j * kSide + i, j * kSide + next, (j + 1) * kSide + next,
                          (j + 1) * kSide + i};
    }
  }
  cinema::NgonStore* store = o->GetNgonStore();
  for (std::int32_t k = 0; k < kNgons; ++k) {
    // N-gon k takes quads 2k and 2k + 1, so no quad belongs to two n-gons. A row has an even 1000
    // quads, so a pair never straddles two rows; 10000 pairs fill the first 20 rows.
    const std::int32_t first = 2 * k;
    // An edge is numbered 4 * quad + side, and both sides of the shared edge are listed. For k = 0
    // these are 1 and 7: side 1 of quad 0 joins points 1 and 1001, and side 3 of quad 1 joins 1001
    // and 1. Changing the corner order of the quads would break this.
    const std::int32_t inner[2] = {4 * first + 1, 4 * (first + 1) + 3};
    store->BuildNgon(inner, 2, nullptr, 0, o->GetPolygonsR(), o->GetPointsR());
  }
  // Comes after the last BuildNgon and before the object enters the document.
  store->Finish();
  doc->InsertObject(o, nullptr, nullptr, false);
  return o;
}

// Each iteration asks for a map, reads one entry for each polygon and releases the map, so the
// time covers allocation, filling and a full walk.
void BM_TranslationMap(benchmark::State& state) {
  BenchHost b;
  cinema::PolygonHostObject* grid = Grid(b.doc);
  for (auto _ : state) {
    std::int32_t ngons = 0;
    std::int32_t* map = grid->GetPolygonTranslationMap(&ngons);
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < grid->GetPolygonCount(); ++i) sum += map[i];
    // The map belongs to the caller and has its own release function.
    cinema::FreeTranslationMap(map);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * grid->GetPolygonCount());
}
BENCHMARK(BM_TranslationMap)->Unit(benchmark::kMillisecond);

// The least such a map could cost: allocate as many entries, number them and sum them, with no
// n-gons to look up.
void BM_TranslationMapBaseline(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(kSide) * (kSide - 1);
  for (auto _ : state) {
    std::vector<std::int32_t> map(count);
    std::iota(map.begin(), map.end(), 0);
    std::int64_t sum = 0;
    for (std::int32_t v : map) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_TranslationMapBaseline)->Unit(benchmark::kMillisecond);

void BM_WorldToScreen(benchmark::State& state) {
  BenchHost b;
  cinema::PolygonHostObject* grid = Grid(b.doc);
  cinema::View* view = b.doc->GetView(0);
  // Pointer and count are fetched once, so the loop times the conversion rather than the object's
  // accessors.
  const maxon::HVec3* points = grid->GetPointsR();
  const std::int32_t count = grid->GetPointCount();
  for (auto _ : state) {
    double sum = 0.0;
    for (std::int32_t i = 0; i < count; ++i) sum += view->WorldToScreen(points[i]).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldToScreen)->Unit(benchmark::kMillisecond);

void BM_WorldToScreenBaseline(benchmark::State& state) {
  std::vector<maxon::HVec3> points(static_cast<std::size_t>(kSide) * kSide);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Unrolls the index into column and row, the same x and y as Grid gives. The depth is a
    // constant 1 here, where the grid varies it from 0 to 2.
    points[i] = {static_cast<double>(i % kSide), static_cast<double>(i / kSide), 1.0};
  }
  // The same camera model, written out over a plain vector.
  const maxon::HMatrix m{{0, 0, -1000}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Screen x is 400 + 1000 * side / depth. With the camera at z = -1000, these points have depth
  // 1001, so x = 999 lands at about 1398.
  const double f = 1000.0;
  auto dot = [](const maxon::HVec3& a, const maxon::HVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  };
  for (auto _ : state) {
    double sum = 0.0;
    for (const maxon::HVec3& p : points) {
      const maxon::HVec3 d{p.x - m.off.x, p.y - m.off.y, p.z - m.off.z};
      const double a3 = dot(d, m.v3);
      // A point in the camera's plane would divide by zero, so it gets the centre, 400.
      sum += a3 == 0.0 ? 400.0 : 400.0 + f * dot(d, m.v1) / a3;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_WorldToScreenBaseline)->Unit(benchmark::kMillisecond);

// N lines that each add a drawn object and evaluate (every generator asked,
// four views drawn), with the drawing record under "last" (0) or "all" (1).
void BM_CommandLinesWithDrawingRecord(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const auto mode =
      state.range(1) == 0 ? headless::DrawLogMode::kLast : headless::DrawLogMode::kAll;
  std::size_t peak = 0;
  for (auto _ : state) {
    // A new host for each iteration starts the script from an empty document. Its setup is part of
    // the measured time, as it is in the baseline.
    BenchHost b;
    // Has to follow the constructor, which switched the record off.
    b.host.SetDrawLogMode(mode);
    for (int i = 0; i < lines; ++i) {
      b.host.RunCommand(kAddCommand);
      b.host.Evaluate();
      // Sampled after each line, since the largest size is wanted and not the final one. The peak
      // is kept over all iterations.
      peak = std::max(peak, b.host.DrawLogBytes());
    }
    state.PauseTiming();
    b.host.CloseDocument(b.doc);
    state.ResumeTiming();
  }
  state.counters["record_bytes"] = static_cast<double>(peak);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CommandLinesWithDrawingRecord)
    ->ArgsProduct({{100, 200, 400}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same plug-in calls on the same objects in a plain loop: each
// generator's request (freeing its previous result), Draw passes 0 and 2 in
// four views, with nothing recorded.
void BM_CommandLinesBaseline(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BenchHost b;
    std::vector<cinema::HostObject*> objects;
    // Runs parallel to objects: results[k] is the latest result of objects[k], null until its
    // first request.
    std::vector<cinema::HostObject*> results;
    for (int i = 0; i < lines; ++i) {
      cinema::HostObject* o = cinema::AllocObject(kDrawnObject);
      b.doc->InsertObject(o, nullptr, nullptr, false);
      objects.push_back(o);
      results.push_back(nullptr);
      // Line i asks all i + 1 objects so far, so the work grows with the square of the script: 100
      // lines make 5050 requests and 400 make 80200.
      for (std::size_t k = 0; k < objects.size(); ++k) {
        // The previous result is freed before its replacement is requested, so each object has at
        // most one alive. On a new object's first round the pointer is null.
        cinema::FreeObject(results[k]);
        results[k] = objects[k]->GetNodeData()
                         ? static_cast<cinema::ObjectData*>(objects[k]->GetNodeData())
                               ->GetVirtualObjects(objects[k], nullptr)
                         : nullptr;
      }
      for (std::int32_t v = 0; v < 4; ++v) {
        cinema::View* view = b.doc->GetView(v);
        for (std::int32_t pass : {cinema::kDrawPassObject, cinema::kDrawPassHandles}) {
          for (cinema::HostObject* o : objects) {
            benchmark::DoNotOptimize(
                static_cast<cinema::ObjectData*>(o->GetNodeData())->Draw(o, pass, view, nullptr));
          }
        }
      }
    }
    // The results were never inserted into the document, so closing it can't release them; the
    // loop has to.
    for (cinema::HostObject*& r : results) cinema::FreeObject(r);
    state.PauseTiming();
    b.host.CloseDocument(b.doc);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CommandLinesBaseline)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// A chain of generators, each under the one before, then host cubes.
constexpr int kChainLength = 10;
constexpr int kCubes = 1000;

// Holds bare pointers to objects inserted into the host's document, so it must not be used after
// that document is closed. The chain vector is ordered from root to last link.
struct ChainDocument {
  explicit ChainDocument(BenchHost& b) {
    // A null parent puts the first link at the top level; each later one becomes the child of the
    // link before.
    cinema::HostObject* parent = nullptr;
    for (int i = 0; i < kChainLength; ++i) {
      cinema::HostObject* link = cinema::AllocObject(kChainLink);
      b.doc->InsertObject(link, parent, nullptr, false);
      chain.push_back(link);
      parent = link;
    }
    // The cubes follow the chain's root as its siblings, outside the chain, so an edit of the root
    // doesn't feed into them.
    cinema::HostObject* pred = chain.front();
    for (int i = 0; i < kCubes; ++i) {
      cinema::HostObject* cube = cinema::AllocObject(cinema::kTypeHostCube);
      b.doc->InsertObject(cube, nullptr, pred, false);
      cubes.push_back(cube);
      pred = cube;
    }
  }
  // The user's edit of the chain's root.
  void Edit(std::int32_t value) const {
    chain.front()->SetParameter(cinema::ElemId(kChainInput), cinema::ParamValue::Int32(value));
  }
  // The last link holds the root's input + the chain's length.
  bool Settled(std::int32_t value) const {
    // Each link adds 1, so a root input of 5 must arrive as 15 at the end of ten links.
    return chain.back()->GetParams().GetInt32(kChainOutput) == value + kChainLength;
  }
  // Records which cache each cube holds, with 0 for none. Comparing two such lists shows which
  // cubes got another cache object in between.
  std::vector<std::uint64_t> CubeCacheIds() const {
    std::vector<std::uint64_t> ids;
    for (cinema::HostObject* c : cubes) {
      cinema::HostObject* cache = c->GetCache(nullptr);
      ids.push_back(cache ? cache->GetStableId() : 0);
    }
    return ids;
  }
  std::vector<cinema::HostObject*> chain;
  std::vector<cinema::HostObject*> cubes;
};

// One edit of the chain's root per line, then the host's evaluation; range 1
// selects the plain rule (every plug-in generator in every pass).
void BM_ChainEvaluation(benchmark::State& state) {
  BenchHost b;
  b.host.SetFullEvaluation(state.range(0) == 1);
  ChainDocument d(b);
  // The first evaluation builds the caches before the ids and the call count are taken, so the
  // setup doesn't show in the counters.
  b.host.Evaluate();
  const std::vector<std::uint64_t> built = d.CubeCacheIds();
  const std::uint64_t calls = b.host.GeneratorCalls();
  std::int32_t value = 0;
  for (auto _ : state) {
    // Counting up from 1 gives the root a new input each time, so no iteration is an edit without
    // effect.
    d.Edit(++value);
    b.host.Evaluate();
  }
  const std::vector<std::uint64_t> after = d.CubeCacheIds();
  std::size_t rebuilt = 0;
  // Compares the state before the first edit with that after the last, so a cube counts once
  // however often it was rebuilt; the most is 1000.
  for (std::size_t i = 0; i < after.size(); ++i) rebuilt += after[i] != built[i] ? 1 : 0;
  if (!d.Settled(value)) state.SkipWithError("the chain did not settle");
  const auto lines = static_cast<double>(state.iterations());
  state.counters["calls_per_line"] = static_cast<double>(b.host.GeneratorCalls() - calls) / lines;
  state.counters["cubes_rebuilt"] = static_cast<double>(rebuilt);
}
BENCHMARK(BM_ChainEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A host cube's cache as the host builds it.
cinema::HostObject* CubeResult() {
  // Corner i takes its signs from its bits, bit 0 for x, bit 1 for y and bit 2 for z: corner 5 is
  // (100, -100, 100).
  cinema::PolygonHostObject* cube = cinema::AllocPolygonObject(8, 6);
  maxon::HVec3* p = cube->GetPointsW();
  for (int i = 0; i < 8; ++i) {
    p[i] = {(i & 1) ? 100.0 : -100.0, (i & 2) ? 100.0 : -100.0, (i & 4) ? 100.0 : -100.0};
  }
  // The four corners of a face share one bit. The first face, {0, 2, 3, 1}, has bit 2 clear and is
  // the side at z = -100; the order of the others is z+, x-, x+, y- and y+.
  const cinema::HostPolygon faces[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                        {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  std::copy(faces, faces + 6, cube->GetPolygonsW());
  cube->SetName("Cube");
  return cube;
}

// The full pass in a plain loop: every generator in every pass, the chain's
// links and every cube rebuilt, while a link's count moves; no tree walks,
// drawing or messages.
void BM_ChainFullPassBaseline(benchmark::State& state) {
  BenchHost b;
  ChainDocument d(b);
  std::vector<cinema::HostObject*> results(d.cubes.size(), nullptr);
  std::uint64_t calls = 0;
  std::int32_t value = 0;
  for (auto _ : state) {
    d.Edit(++value);
    // Links are visited root first, so one pass carries an edit to the end and a second finds
    // nothing moved and stops. That makes 20 link calls and 2000 cube builds for an edit; 16 is
    // just the upper bound.
    for (int pass = 0; pass < 16; ++pass) {
      bool moved = false;
      for (cinema::HostObject* link : d.chain) {
        // The count is taken before the call and compared after it, because ChainLink reports a
        // change through its dirty count and not through its null result.
        const std::uint32_t before = link->GetDirty(cinema::kDirtyData);
        cinema::HostObject* r =
            static_cast<cinema::ObjectData*>(link->GetNodeData())->GetVirtualObjects(link, nullptr);
        cinema::FreeObject(r);
        moved = moved || link->GetDirty(cinema::kDirtyData) != before;
        ++calls;
      }
      for (cinema::HostObject*& r : results) {
        // Releases the cube from the pass before, or null in the very first pass.
        cinema::FreeObject(r);
        r = CubeResult();
      }
      if (!moved) break;
    }
  }
  // The last pass leaves one cube in each slot; these are freed after the timed loop.
  for (cinema::HostObject*& r : results) cinema::FreeObject(r);
  if (!d.Settled(value)) state.SkipWithError("the chain did not settle");
  state.counters["calls_per_line"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChainFullPassBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
