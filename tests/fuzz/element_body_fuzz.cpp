// Element bodies read into a small model of a few points, at the file
// version before the header's attribute and at a current one. The first
// byte picks the element kind (1 curve, 2 triangle, 3 quad, 4 island, 5
// curve-bounded face). What reads must write back into bytes that read again
// to the same bytes, pass the model's checks without reading outside its
// tables, and walk, evaluate and tessellate within the counts it gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../geom/RecordingVpt.h"
#include "../support/SceneFakes.h"
#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "element/CurSurface.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/SurFootPnt.h"
#include "element/Triangle.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"

namespace {

std::unique_ptr<Element> NewOfType(std::uint8_t kind, Nurbs* model) {
  if (kind == kTypeNurbsCurve) return std::make_unique<NurbsCurve>(model);
  if (kind == kTypeTriangle) return std::make_unique<Triangle>(model);
  if (kind == kTypeQuad) return std::make_unique<Quad>(model);
  if (kind == kTypePolygonIsland) return std::make_unique<PolygonIsland>(model);
  if (kind == kTypeCurSurface) return std::make_unique<CurSurface>(model);
  return nullptr;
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
    std::uint32_t kinds = 0x20000 | 0x1000 | 0x10000 | 0x800 | 0x40;
    const Interval got = e.Pick(picks, event, &kinds, 0, 0.5);
    Check(got.first == 0 && got.count == picks.GetCount());
  }
}

// The surface routines over what reads: the edge list in running order, the
// plane, the start ray, and a linear face cut into halves along every edge.
void ExerciseSurface(const Surface& s) {
  const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(s);
  std::int64_t edges = 0;
  for (std::int32_t l = 0; l < s.LoopCount(); ++l) edges += s.EdgeCount(l);
  Check(segs.GetCount() == edges);
  EdgTopo e{-1, 0, 0};
  std::int64_t visits = 0;
  do {
    if (s.EdgePointCount(e) == 0) continue;
    Check(s.GetEdgeSeg(e) != nullptr);
    s.EdgeLength(e);
    Check(++visits <= edges);
  } while (s.NextEdge(e));
  Check(visits == edges);
  CSys<double> plane;
  Surface::GetPlane(s, plane);
  Vec3<double> p{0, 0, 0}, d{0, 0, 0};
  s.GetStartRay(p, d);
  Surface::CheckLoops(s);
  // The position queries stay within the face's edges.
  SurFootPnt foot;
  s.ClosestPoint(foot, {1, 0.5, 0.5}, 0.5);
  double rayParam = 0;
  s.IntersectRay(foot, rayParam, BRay3<double>{{1, 20, 0.5}, {0, -1, 0}}, 0.5);
  for (std::int32_t k = 0; k < s.EdgeCount(0) && k < 8; ++k) {
    s.GetEdgeEnd(foot, EdgTopo{-1, 0, k}, 1);
    s.EdgeParamPoint(foot, EdgTopo{-1, 0, k}, 0.5);
  }
  // A random point without retry takes one draw; collapsed edges flagged by
  // the face are what its point deletion takes.
  s.RandomPoint(foot, {0, 0, 0}, false);
  Element::Flags collapsed;
  if (s.FindCollapsedEdges(collapsed)) {
    std::unique_ptr<Element> kept(s.DeletePoints(s.nurbs, collapsed, nullptr));
    if (kept != nullptr) kept->CheckPointRefs();
  }
  if (s.GetTypeId() == kTypeCurSurface || !s.IsLinear() || edges > 4096) return;
  Surface::DivCounts counts;
  Surface::EdgeGroups groups;
  Surface::PieceLists pieces;
  pieces.Append(new Container<Seg3<double>>());
  counts.SetCount(static_cast<std::int32_t>(edges));
  groups.SetCount(static_cast<std::int32_t>(edges));
  for (std::int32_t i = 0; i < counts.GetCount(); ++i) {
    counts[i] = 2;
    groups[i] = ShaEtpI{0, 0, i == 0 ? 0 : -1, 0};
  }
  NewPntCnt counter;
  std::unique_ptr<PolygonIsland> cut(LinearSurface::CutByEdges(
      s.nurbs, counter, pieces, groups, static_cast<const LinearSurface&>(s), counts));
  Check(cut->PointCount() == 2 * edges);
  // One number per free point of the grouped edge: its middle, and its ends
  // when they are free.
  Check(counter.count <= (edges > 0 ? 3 : 0));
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
    if (e->GetTypeId() >= kTypeTriangle && e->GetTypeId() <= kTypeCurSurface)
      ExerciseSurface(static_cast<const Surface&>(*e));
    const std::vector<std::uint8_t> once = WrittenBy(*e);
    std::unique_ptr<Element> again = NewOfType(kind, &model);
    MemBlock back(64);
    Fill(back, once.data(), once.size());
    MemReader backReader(&back);
    Check(again->Read(backReader, 2027));
    Check(WrittenBy(*again) == once);
    Check(again->IsClosed() == e->IsClosed());
  }
  return 0;
}
