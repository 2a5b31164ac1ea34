#include "arch/RoofSurf.h"

#include <utility>

#include "arch/RoofEdge.h"
#include "arch/RoofEndPnt.h"
#include "arch/RoofSlope.h"
#include "base/Sort.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "objects/Shape1dNurbs.h"
#include "surface/GSur.h"

namespace {

bool SamePoint(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

const PRef<double>* LastRef(const Seg3<double>& s) { return s.GetPoint(s.GetPointCount() - 1); }

// The faces of two coplanar edges that met at e's point (recorded there when
// the run passed through) get one group before the faces are joined.
void JoinRecordedGroups(const RoofSlope& s) {
  const RoofEndPnt* e = s.end.Get();
  if (e == nullptr || e->recordedA == nullptr || e->recordedB == nullptr) return;
  SetRef a = e->recordedA->edgeA;
  a.TakeGroupOf(e->recordedB->edgeB);
}

// The straight skeleton segment of s from its start to its end point.
Seg3<double>* LineOf(const RoofSlope& s, std::int32_t bit) {
  const RoofEndPnt* e = s.end.Get();
  auto* seg = new LSeg3<double>(s.start.Pos(), e->point.Pos());
  PRef<double>* a = seg->GetPointRef(0);
  PRef<double>* b = seg->GetPointRef(1);
  a->CopyIds(s.start);
  a->SetPos(s.start.Pos());
  b->CopyIds(e->point);
  b->SetPos(e->point.Pos());
  seg->UpdateBounds();
  seg->tag0 |= bit;
  return seg;
}

// Degree above 1: more than the two control points of a line.
bool IsCurvedSeg(const Seg3<double>& s) { return s.GetPointCount() > 2; }

}  // namespace

RoofSurf::RoofSurf(const Container<RoofEdge>& edges, std::int32_t i, const Shape1dNurbs* prof,
                   const CSys<double>* fr)
    : profile(prof), frame(fr) {
  const RoofEdge* e = i >= 0 && i < edges.GetCount() ? edges[i] : nullptr;
  if (e == nullptr || e->segment.Get() == nullptr) return;
  slopes.Add(e->startSlope);
  slopes.Add(e->endSlope);
  groups.Add(e->group);
  Seg3<double>* eave = e->segment.Get()->Clone();
  if (eave == nullptr) return;
  eave->tag0 |= kRoofEaveBit;
  segments.Append(eave);
  const std::uint32_t g = e->group.Group();
  // Each walk ends where the plane of the face stops bounding the lines.
  std::int32_t guard = 0;
  const std::int32_t limit = 4 * (edges.GetCount() + 1);
  for (const RoofSlope* s = e->startSlope;
       s != nullptr && s->end.Get() != nullptr && s->edgeB.Group() == g && guard < limit;
       s = s->successorLast, ++guard) {
    segments.Append(LineOf(*s, kRoofStartSideBit));
    JoinRecordedGroups(*s);
  }
  guard = 0;
  for (const RoofSlope* s = e->endSlope;
       s != nullptr && s->end.Get() != nullptr && s->edgeA.Group() == g && guard < limit;
       s = s->successorFirst, ++guard) {
    segments.Append(LineOf(*s, kRoofEndSideBit));
    JoinRecordedGroups(*s);
  }
  curved = profile != nullptr && profile->straight != 1 ? 1 : 0;
  if (HasCurvedSegment()) curved = 1;
  ChainSegments(segments);
}

bool RoofSurf::ChainSegments(Container<Seg3<double>>& list) {
  const std::int32_t n = list.GetCount();
  if (n == 0) return false;
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const Seg3<double>* a = list[i];
    const PRef<double>* tail = a != nullptr ? LastRef(*a) : nullptr;
    std::int32_t taken = -1;
    for (std::int32_t j = i + 1; j < n && taken < 0; ++j) {
      Seg3<double>* b = list[j];
      if (b == nullptr) continue;
      if (SamePoint(LastRef(*b), tail)) {
        b->Reverse();
        taken = j;
      } else if (SamePoint(b->GetPoint(0), tail)) {
        taken = j;
      }
    }
    if (taken < 0) return false;
    std::swap(list[i + 1], list[taken]);
  }
  return SamePoint(list[0]->GetPoint(0), LastRef(*list[n - 1]));
}

std::int32_t RoofSurf::EaveRuns() const {
  const std::int32_t n = segments.GetCount();
  const auto eave = [&](std::int32_t i) {
    const Seg3<double>* s = segments[i];
    return s != nullptr && (s->tag0 & kRoofEaveBit) != 0;
  };
  std::int32_t runs = 0;
  for (std::int32_t i = 0; i < n; ++i) runs += eave(i) && !eave((i + n - 1) % n) ? 1 : 0;
  return runs;
}

bool RoofSurf::HasCurvedSegment() const {
  for (const Seg3<double>* s : segments)
    if (s != nullptr && IsCurvedSeg(*s)) return true;
  return false;
}

void RoofSurf::CollectSides(const Container<RoofSlope>& slopes) {
  const auto holds = [this](const SetRef& r) {
    for (const SetRef& g : groups)
      if (g.SameEdge(r)) return true;
    return false;
  };
  // The eaves stay; every side line is gathered again from the slopes.
  Container<Seg3<double>> kept;
  for (std::int32_t k = 0; k < segments.GetCount(); ++k) {
    Seg3<double>* seg = segments[k];
    if (seg != nullptr && (seg->tag0 & kRoofEaveBit) != 0 && kept.Append(seg))
      segments.Take(k);
  }
  segments.Clear();
  for (std::int32_t k = 0; k < kept.GetCount(); ++k) {
    Seg3<double>* seg = kept.Take(k);
    if (!segments.Append(seg)) delete seg;
  }
  for (const RoofSlope* sl : slopes) {
    if (sl == nullptr || sl->end.Get() == nullptr) continue;
    const bool startSide = holds(sl->edgeB);
    const bool endSide = holds(sl->edgeA);
    // A line between two edges of this face lies inside it.
    if (startSide == endSide) continue;
    Seg3<double>* seg = LineOf(*sl, startSide ? kRoofStartSideBit : kRoofEndSideBit);
    if (!segments.Append(seg)) delete seg;
  }
}

void RoofSurf::MakeAll(Container<RoofSurf>& faces, const Container<RoofEdge>& edges,
                       const Shape1dNurbs* profile, const CSys<double>* frame,
                       const Container<RoofSlope>* slopes, NewPntCnt* counter) {
  const std::int32_t n = edges.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    auto* f = new RoofSurf(edges, i, profile, frame);
    if (!faces.Add(f, n)) {
      delete f;
      return;
    }
  }
  for (std::int32_t j = 0; j < n; ++j) {
    const RoofEdge* e = edges[j];
    if (e == nullptr) continue;
    const std::uint32_t g = e->group.Group();
    if (g == static_cast<std::uint32_t>(j) || g >= static_cast<std::uint32_t>(n)) continue;
    RoofSurf* to = faces[static_cast<std::int32_t>(g)];
    RoofSurf* from = faces[j];
    for (std::int32_t k = 0; k < from->segments.GetCount(); ++k)
      if (Seg3<double>* s = from->segments.Take(k); s != nullptr && !to->segments.Append(s))
        delete s;
    from->segments.Clear();
    for (const SetRef& r : from->groups) to->groups.Add(r);
    from->groups.SetCount(0);
    for (RoofSlope* s : from->slopes) to->slopes.Add(s);
    from->slopes.SetCount(0);
    if (from->curved == 1) to->curved = 1;
    ChainSegments(to->segments);
  }
  // A split leaves side chains that no walk from the face's vertices
  // reaches: such a face gathers its sides from all the slopes.
  if (slopes != nullptr) {
    for (RoofSurf* f : faces) {
      if (f == nullptr || f->segments.GetCount() == 0 || ChainSegments(f->segments)) continue;
      f->CollectSides(*slopes);
      ChainSegments(f->segments);
    }
  }
  PrepareCurved(faces, counter);
}

void RoofSurf::PrepareCurved(Container<RoofSurf>& faces, NewPntCnt* counter) {
  for (RoofSurf* f : faces)
    if (f != nullptr) f->MergeEaves();
  RoofPointTable table;
  for (RoofSurf* f : faces)
    if (f != nullptr && f->curved == 1) f->topHeight = f->TopHeight(table);
  if (table.GetCount() == 0) return;
  // The lower faces come first and build the edge curves they share with
  // higher ones; the surfaces are appended in this order.
  if (faces.GetCount() > 1) SortRange(faces.begin(), 0, faces.GetCount() - 1);
  for (std::int32_t i = faces.GetCount() - 1; i >= 0; --i)
    if (faces[i] != nullptr && faces[i]->curved == 1) faces[i]->CollectTopPoints();
  NewPntCnt own;
  NewPntCnt& numbers = counter != nullptr ? *counter : own;
  for (RoofSurf* f : faces)
    if (f != nullptr && f->curved == 1) f->BuildBoundaryCurves(numbers, table);
}

Element* RoofSurf::ToSurface(RoofSurf& face, Nurbs* owner) {
  Container<Seg3<double>>& segs = face.segments;
  const std::int32_t n = segs.GetCount();
  // A face joined across the roof (its coplanar edges apart) has two eave
  // runs and no four-sided patch; with straight sides it becomes the flat
  // face the straight profile gives, so the roof stays closed in plan.
  if (face.curved == 1 && face.EaveRuns() > 1 && !face.HasCurvedSegment()) {
    face.bottom.Clear();
    face.top.Clear();
    face.left.Clear();
    face.right.Clear();
    face.curved = 0;
  }
  if (face.curved == 1 && face.bottom.Get() != nullptr && face.top.Get() != nullptr)
    return BuildPatch(face, owner);
  if (face.curved != 0 || n < 3) return nullptr;
  for (const Seg3<double>* s : segs)
    if (s == nullptr) return nullptr;
  if (!SamePoint(segs[0]->GetPoint(0), LastRef(*segs[n - 1]))) return nullptr;
  auto* boundary = new NurbsCurve(owner, segs, true);
  segs.Clear();
  auto* surface = new CurSurface(owner, -1, boundary, 0);
  FSur::UpdateOrientation(*surface);
  surface->Update();
  return surface;
}
