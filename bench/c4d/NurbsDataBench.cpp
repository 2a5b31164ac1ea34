// The object plug-in base in process, with the host's call log and drawing
// record off:
// - the document block: NurbsData::Write and Read of a plain NURBS object
//   whose model holds 10^4 or 10^5 points, against Nurbs::Write and Read of
//   the same model into a MemBlock (the base adds one copy into the host
//   block);
// - the object draw: NurbsData::Draw of a selected object in point mode
//   with every overlay on, over 10^3 or 10^4 line curves, against the
//   handler-table function DrawOverlays alone with the same state (the
//   excess is the adapter and the switch reads, constant per call).
// Counters: time per point or per element.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchHost.h"
#include "base/MemBlock.h"
#include "c4d/C4dViewport.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostVec.h"
#include "c4d/NurbsData.h"
#include "cell/DArPntICell.h"
#include "cell/IntCell.h"
#include "cinema/Document.h"
#include "cinema/HostFile.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/View.h"
#include "element/CurveFixture.h"
#include "maxon/HostHeap.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"

namespace {

using cinema::HostObject;

// One block kept: written blocks replace it, reads hand out host copies.
class OneBlockFile : public cinema::HostFile {
 public:
  bool WriteMemory(const void* data, cinema::BlockCount count) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.assign(p, p + count);
    return true;
  }
  bool ReadMemory(void** data, cinema::BlockCount* count) override {
    *count = static_cast<cinema::BlockCount>(bytes.size());
    *data = maxon::HostAlloc(static_cast<std::int64_t>(bytes.size()));
    if (*data == nullptr) return false;
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(*data));
    return true;
  }
  std::vector<std::uint8_t> bytes;
};

// A model of n points on a slope.
Nurbs* PointModel(std::int64_t n) {
  auto* m = new Nurbs;
  for (std::int64_t i = 0; i < n; ++i) {
    const auto x = static_cast<double>(i);
    m->points.points.Add(Pnt<double>::New(x, 0.5 * x, 0.25 * x));
  }
  return m;
}

// n open line curves of one segment each, side by side.
Nurbs* LineCurves(std::int64_t n) {
  auto* m = new Nurbs;
  for (std::int64_t i = 0; i < n; ++i) {
    const auto x = static_cast<double>(i);
    m->points.points.Add(Pnt<double>::New(x, 0, 0));
    m->points.points.Add(Pnt<double>::New(x, 1, 0));
  }
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(n); ++i)
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2 * i, 2 * i + 1)}, false).release());
  return m;
}

// The document these cases work in: another case may have closed the
// active one.
cinema::Document* BenchDocument() {
  headless::Host& h = BenchHost();
  if (cinema::Document* active = h.ActiveDocument()) return active;
  if (cinema::Document* kept = h.FindDocument("object base")) return kept;
  return h.NewDocument("object base");
}

// A plain NURBS object of the bench document holding model.
HostObject* PlainObject(Nurbs* model) {
  cinema::Document* doc = BenchDocument();
  if (doc == nullptr) return nullptr;
  HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
  if (object == nullptr || !doc->InsertObject(object, nullptr, nullptr, false)) return nullptr;
  auto* data = static_cast<cinema::EditNurbsData*>(cinema::NurbsData::Of(object));
  DArPntICell selected;
  for (std::int32_t i = 0; i < model->points.points.GetCount(); i += 10) selected.array.Add(i);
  data->core.cache.SetModel(model, 1, &selected, nullptr, nullptr, 1, nullptr);
  return object;
}

void Remove(HostObject* object) {
  object->Remove();
  cinema::FreeObject(object);
}

void ObjectBlockWrite(benchmark::State& state) {
  HostObject* object = PlainObject(PointModel(state.range(0)));
  cinema::NurbsData* data = cinema::NurbsData::Of(object);
  OneBlockFile file;
  for (auto _ : state) benchmark::DoNotOptimize(data->Write(object, &file));
  state.counters["bytes"] = static_cast<double>(file.bytes.size());
  state.counters["per_point"] = PerItem(static_cast<double>(state.range(0)));
  Remove(object);
}

void ModelWrite(benchmark::State& state) {
  std::unique_ptr<Nurbs> model(PointModel(state.range(0)));
  std::uint64_t size = 0;
  for (auto _ : state) {
    MemBlock mem(1024);
    MemWriter writer(&mem);
    benchmark::DoNotOptimize(model->Write(writer));
    size = mem.GetSize();
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["per_point"] = PerItem(static_cast<double>(state.range(0)));
}

void ObjectBlockRead(benchmark::State& state) {
  HostObject* object = PlainObject(PointModel(state.range(0)));
  cinema::NurbsData* data = cinema::NurbsData::Of(object);
  OneBlockFile file;
  data->Write(object, &file);
  for (auto _ : state) benchmark::DoNotOptimize(data->Read(object, &file, 0));
  state.counters["per_point"] = PerItem(static_cast<double>(state.range(0)));
  Remove(object);
}

void ModelRead(benchmark::State& state) {
  std::unique_ptr<Nurbs> model(PointModel(state.range(0)));
  MemBlock mem(1024);
  {
    MemWriter writer(&mem);
    model->Write(writer);
  }
  for (auto _ : state) {
    Nurbs back;
    MemReader reader(&mem);
    benchmark::DoNotOptimize(back.Read(reader, 2027.0));
  }
  state.counters["per_point"] = PerItem(static_cast<double>(state.range(0)));
}

BENCHMARK(ObjectBlockWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModelWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ObjectBlockRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModelRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The object draw's setting: a front view, point mode, the object selected,
// curves output, "ShowAnalyze" and every analysis switch on.
struct DrawSetting {
  explicit DrawSetting(std::int64_t elements) {
    headless::Host& h = BenchHost();
    doc = BenchDocument();
    view = h.FindView(doc, "draw");
    if (view == nullptr) view = h.AddView(doc, "draw", cinema::kProjectionFront);
    object = PlainObject(LineCurves(elements));
    doc->SetActiveObject(object, cinema::kSelectOnly);
    doc->SetParameter(cinema::ElemId(cinema::kDocMode), cinema::ParamValue::Int32(5));
    auto* block = OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj);
    block->MemberValue<IntCell>(NurbsObjOpt::kShowAnalyze)->value = 1;
    cinema::ParamSet& params = object->GetParams();
    for (std::int32_t id = 1101; id <= 1114; ++id) params.SetInt32(id, 1);
  }
  ~DrawSetting() {
    Remove(object);
  }
  cinema::Document* doc = nullptr;
  cinema::View* view = nullptr;
  HostObject* object = nullptr;
};

void ObjectDraw(benchmark::State& state) {
  DrawSetting s(state.range(0));
  cinema::NurbsData* data = cinema::NurbsData::Of(s.object);
  for (auto _ : state)
    benchmark::DoNotOptimize(data->Draw(s.object, cinema::kDrawPassObject, s.view, nullptr));
  state.counters["per_element"] = PerItem(static_cast<double>(state.range(0)));
}

void OverlaysAlone(benchmark::State& state) {
  DrawSetting s(state.range(0));
  auto* data = static_cast<cinema::EditNurbsData*>(cinema::NurbsData::Of(s.object));
  NurbsCache& cache = data->core.cache;
  cinema::NurbsData::OverlayState overlay;
  overlay.model = cache.model.Get();
  overlay.frame = cinema::FromHost(s.object->GetMg());
  overlay.pointSelection = &cache.pointSelection.array;
  overlay.edgeSelection = &cache.edgeSelection.array;
  overlay.elementSelection = &cache.elementSelection.array;
  overlay.params = &cache.params;
  overlay.selected = true;
  overlay.documentMode = 5;
  overlay.analyze = true;
  for (std::int32_t id = 1101; id <= 1114; ++id) overlay.SetSwitch(id, true);
  cinema::C4dViewport vp;
  vp.Update(s.view, overlay.frame.origin);
  for (auto _ : state) cinema::NurbsData::DrawOverlays(vp, overlay);
  state.counters["per_element"] = PerItem(static_cast<double>(state.range(0)));
}

BENCHMARK(ObjectDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlaysAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
