// Element bodies read into a small model of a few points, at the file
// version before the header's attribute and at a current one. The first
// byte picks the element kind (1 a curve). What reads must write back into
// bytes that read again to the same bytes, pass the model's checks without
// reading outside its tables, and walk, evaluate and tessellate within the
// counts it gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../element/SceneFakes.h"
#include "../geom/RecordingVpt.h"
#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"

namespace {

std::unique_ptr<Element> NewOfType(std::uint8_t kind, Nurbs* model) {
  if (kind == kTypeNurbsCurve) return std::make_unique<NurbsCurve>(model);
  return nullptr;
}

void Fill(MemBlock& block, const std::uint8_t* data, std::size_t size) {
  MemWriter writer(&block);
  if (size > 0) Check(writer.Write(data, size));
}

std::vector<std::uint8_t> Written(const Element& e) {
  MemBlock block(256);
  MemWriter writer(&block);
  Check(e.Write(writer));
  return Bytes(block);
}

// Every walk ends, and every place it visits can be read and evaluated.
void Exercise(const Element& e) {
  e.CheckPointRefs();
  PntTopo at;
  std::int64_t visits = 0;
  const std::int64_t limit = std::int64_t{e.PointCount()} + 1;
  if (e.HasPoints()) {
    do {
      Check(e.GetPointRef(at) != nullptr);
      Vec3<double> p{0, 0, 0};
      e.GetPointPos(p, at);
      e.GetPointRefs(at);
      Check(++visits <= limit);
    } while (e.NextLoopPoint(at));
  }
  std::int32_t points = 0, pairs = 0;
  e.CountPolyline(points, pairs, 2);
  DynamicArray<Vec3<float>> pts;
  DynamicArray<std::int32_t> prs;
  e.AppendPolyline(pts, prs, 2);
  Check(pts.GetCount() == points && prs.GetCount() == pairs);
  for (std::int32_t i = 0; i < prs.GetCount(); ++i) Check(prs[i] >= 0 && prs[i] < pts.GetCount());
  // Picks in the top view and in perspective append only their own records.
  for (int view : {1, 6}) {
    RecordingVpt vpt;
    vpt.viewType = view;
    FakeEvent event;
    event.viewport = &vpt;
    event.viewType = view;
    event.planePos = {1, 0.5};
    event.eye = {1, 20, 0.5};
    event.ray = {{1, view == 6 ? 0.0 : 20.0, 0.5}, {0, -1, 0}};
    Container<EventPick> picks;
    std::uint32_t kinds = 0x20000 | 0x1000;
    const Interval got = e.Pick(picks, event, &kinds, 0, 0.5);
    Check(got.first == 0 && got.count == picks.GetCount());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t kind = data[0];
  Nurbs model;
  for (int i = 0; i < 5; ++i) model.points.points.Add(Pnt<double>::New(i, (i * 7) % 3, i % 2));
  model.points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  model.points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  for (double version : {2018.493, 2027.0}) {
    std::unique_ptr<Element> e = NewOfType(kind, &model);
    if (e == nullptr) return 0;
    MemBlock block(64);
    Fill(block, data + 1, size - 1);
    MemReader reader(&block);
    if (!e->Read(reader, version)) continue;
    Exercise(*e);
    const std::vector<std::uint8_t> once = Written(*e);
    std::unique_ptr<Element> again = NewOfType(kind, &model);
    MemBlock back(64);
    Fill(back, once.data(), once.size());
    MemReader backReader(&back);
    Check(again->Read(backReader, 2027));
    Check(Written(*again) == once);
    Check(again->IsClosed() == e->IsClosed());
  }
  return 0;
}
