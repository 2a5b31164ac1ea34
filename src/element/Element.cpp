/*
 * Supplies the behaviour an element kind inherits unless it overrides it, and the check of
 * references read from a stream. Many defaults do nothing or answer null, false or zero. Others
 * are built on the virtual cursors and accessors, so moving points out of a frame, finding
 * collapsed edges and checking references need no knowledge of the kind. Point references index
 * the owner model's tables and are therefore tested against its counts, one by one when read and
 * again over a whole element.
 */
#include "element/Element.h"

#include "base/MemBlock.h"
#include "cell/GridPntTopo.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"

Element::~Element() = default;

Element* Element::New(Nurbs*) const {
  return nullptr;
}
Element* Element::NewCopy(Nurbs*) const {
  return nullptr;
}
Element* Element::NumberPoints(NewPntCnt&) {
  return this;
}
void Element::BuildKnotIso(std::int32_t) {}
Element* Element::NewToLocal(Nurbs*, const Frame&, int) const {
  return nullptr;
}

void Element::ResetBounds() {
  box.Invalidate();
  bubble.kind = -1;
}
void Element::UpdateFlags() {}
void Element::UpdateBubble(int kind) {
  // Derived from the box alone, so the box has to be current before this call.
  bubble.SetFromBox(box, kind);
}
Element::Ref* Element::EditPointRef(const PntTopo& at) {
  return GetPointRefMut(at);
}
void Element::LinkPoints() {}
void Element::SnapIsoToKnots() {}
void Element::ToLocal(const Frame&) {}
void Element::Transform(const Frame&) {}

void Element::FromCSys(const Frame& frame, bool refresh) {
  bool any = false;
  // The once-only walk matters because the mapping is not repeatable: with a frame at (5, 0, 0)
  // and world axes, (1, 0, 0) goes to (6, 0, 0), but a second visit would take it on to (11, 0,
  // 0).
  ForEachPointRefOnce(*this, [&](Ref& r) {
    r.SetPos(frame.ToGlobal(r.Pos()));
    any = true;
  });
  // Without a visited reference no geometry changed, so the bounds are left as they are.
  if (any && refresh) Update();
}

bool Element::NextUniquePoint(PntTopo& at) const {
  // Treats every point the cursor meets as unique; a kind whose cursor meets a point twice needs
  // its own version.
  return NextPoint(at);
}
bool Element::StepEdgePoint(PntTopo& at, int direction) const {
  return direction != 0 ? PrevEdgePoint(at) : NextEdgePoint(at);
}
bool Element::StepBoundaryPoint(PntTopo& at, int side) const {
  // A kind without a winding steps backwards whatever side is, and its GetWinding is not asked.
  return HasWinding() && side == GetWinding() ? NextBoundaryPoint(at) : PrevBoundaryPoint(at);
}
bool Element::StepEdge(EdgTopo& edge) const {
  return GetWinding() == 1 ? NextEdge(edge) : PrevEdge(edge);
}
bool Element::NextLoopEdge(EdgTopo& edge) const {
  return NextEdge(edge);
}
bool Element::PrevLoopEdge(EdgTopo& edge) const {
  return PrevEdge(edge);
}

bool Element::EvalEdgeDir(Vec&, Vec&, const EdgSide&, double) const {
  return false;
}
bool Element::PointInwardDir(Vec&, Vec&, Vec*, const PntTopo&) const {
  return false;
}

double Element::EdgeLength(const EdgTopo& edge) const {
  const Seg* seg = GetEdgeSeg(edge);
  return seg != nullptr ? seg->Length() : 0.0;
}
double Element::EdgeLengthEstimate(const EdgTopo& edge) const {
  const Seg* seg = GetEdgeSeg(edge);
  return seg != nullptr ? seg->LengthEstimate() : 0.0;
}

bool Element::FindCollapsedEdges(Flags& perEdge) const {
  const std::int32_t loops = LoopCount();
  std::int32_t at = 0;  // edges numbered across the loops
  for (std::int32_t i = 0; i < loops; ++i) {
    const std::int32_t edges = EdgeCount(i);
    for (std::int32_t k = 0; k < edges; ++k, ++at) {
      if (!IsEdgeCollapsed(EdgTopo{-1, i, k})) continue;
      // The array is sized at the first collapsed edge, so an element with none allocates nothing.
      // A count of 0 doubles as the mark for none found yet, which is why the array must come in
      // empty.
      if (perEdge.GetCount() == 0) {
        std::int64_t total = 0;
        for (std::int32_t j = 0; j < loops; ++j) total += EdgeCount(j);
        // The 64-bit total is tested before the cast. Failing to get storage gives the same answer
        // as finding no collapsed edge.
        if (total > INT32_MAX || !perEdge.SetCount(static_cast<std::int32_t>(total))) return false;
        // Edges already passed were not collapsed, so 0 is right for them too.
        for (std::int32_t j = 0; j < perEdge.GetCount(); ++j) perEdge[j] = 0;
      }
      // With loops of 4 and 3 edges, edge 1 of loop 1 is byte 5.
      if (at < perEdge.GetCount()) perEdge[at] = 1;
    }
  }
  return perEdge.GetCount() > 0;
}

ElemRemapUv* Element::NewRemapUv(std::int32_t) const {
  return nullptr;
}

Interval Element::Pick(Container<EventPick>& picks, const Event<double>&, std::uint32_t*,
                       std::int32_t, double) const {
  // An empty interval placed at the current end of the list, as nothing is appended.
  return Interval{picks.GetCount(), 0};
}

bool Element::HasValidAttribute() const {
  // The cast turns negative values into large ones, so one comparison checks both ends: -1 becomes
  // 4294967295 and fails.
  return static_cast<std::uint32_t>(attr) < 13u;
}
bool Element::QueryFlag() const {
  return false;
}

bool Element::HasPoints() const {
  // The loop count is tested first, so that loop 0 is not asked for edges when there is none.
  if (LoopCount() < 1 || EdgeCount(0) < 1) return false;
  return EdgePointCount(EdgTopo{-1, 0, 0}) != 0;
}

bool Element::IsSharedEndPoint(const PntTopo&) const {
  return false;
}

bool Element::IsEdgeCollapsed(const EdgTopo& edge) const {
  if (EdgeUniquePointCount(edge) <= 1) return true;
  PntTopo at = EdgePointTopo(edge);
  const Ref* first = GetPointRef(at);
  if (!NextEdgeUniquePoint(at)) return true;
  // Free references all carry a negative index, so equal indices would not prove they are one
  // point.
  if (first == nullptr || first->index < 0) return false;
  do {
    const Ref* r = GetPointRef(at);
    // Kind is compared along with index because numbers given to new points (kind 3) are counted
    // apart from model table indices: 5 of kind 3 is not model point 5.
    if (r == nullptr || r->kind != first->kind || r->index != first->index) return false;
  } while (NextEdgeUniquePoint(at));
  return true;
}

bool Element::IsEdgeWrapped(const EdgTopo&) const {
  return false;
}
bool Element::IsClosed() const {
  return true;
}
bool Element::IsPlanar() const {
  return false;
}
bool Element::IsEqual(const Element& other) const {
  return matI == other.matI;
}

bool RefFitsModel(const PRef<double>& ref, const Nurbs* model) {
  const std::int32_t points = model != nullptr ? model->points.GetCount() : 0;
  const std::int32_t uvs = model != nullptr ? model->points.uvs.GetCount() : 0;
  // A null model counts as empty tables, leaving -1 as the only index that passes.
  return ref.index >= -1 && ref.index < points && UvRangeFits(ref.uvFirst, ref.uvCount, uvs);
}

bool ReadModelRef(MemReader& reader, PRef<double>& ref, const Nurbs* model) {
  std::int32_t index = 0;
  std::int32_t uv[2] = {0, 0};
  // Both reads go to locals, so a short read leaves ref untouched. A reference that fails the
  // final test has already been filled in, and the caller must act on the answer.
  if (!reader.Read(&index, 4) || !ReadIntPair(reader, uv)) return false;
  ref.index = index;
  ref.uvFirst = uv[0];
  ref.uvCount = uv[1];
  ref.kind = -1;
  return RefFitsModel(ref, model);
}

bool Element::CheckPointRefs() const {
  // The walk starts on the default cursor's point: without one there is
  // nothing to visit (and nothing to read there).
  if (!HasPoints()) return true;
  // Without a model the count is 0, so a model point reference is refused below before the null
  // entry list could be read.
  const std::int32_t pointCount = nurbs != nullptr ? nurbs->points.GetCount() : 0;
  const DynamicArray<PntUv<double>>* uvs = nurbs != nullptr ? &nurbs->points.uvs : nullptr;
  const std::int32_t uvCount = uvs != nullptr ? uvs->GetCount() : 0;
  GridPntTopo at;
  do {
    const Ref* r = GetPointRefs(at).ref;
    // Free references and points new to the model are not in its tables yet.
    if (r == nullptr || r->index < 0 || r->kind != -1) continue;
    if (r->index >= pointCount) return false;
    if (!UvRangeFits(r->uvFirst, r->uvCount, uvCount)) return false;
    // No UV map may occur twice in a reference's own range, since a lookup by map stops at the
    // first. Maps 0, 1, 0 fail at i = 0, j = 2.
    for (std::int32_t i = 0; i < r->uvCount; ++i)
      for (std::int32_t j = i + 1; j < r->uvCount; ++j)
        if ((*uvs)[r->uvFirst + i].map == (*uvs)[r->uvFirst + j].map) return false;
  } while (NextUniquePoint(at));
  return true;
}

bool Element::IsLinked() const {
  return true;
}

bool Element::Read(MemReader& reader, double version) {
  if (!reader.Read(&matI, sizeof matI)) return false;
  // Older streams hold no attribute; attr keeps its value, -1 in a new element.
  if (version < kAttrSinceVersion) return true;
  return reader.Read(&attr, sizeof attr);
}

bool Element::Write(MemWriter& writer) const {
  // Same order and sizes as Read expects; the second write is skipped if the first fails.
  return writer.Write(&matI, sizeof matI) && writer.Write(&attr, sizeof attr);
}

void Element::Draw(Viewport&, int, const Frame*) const {}
void Element::DrawIsoPoints(Viewport&, int, int, const Frame*) const {}
void Element::DrawHull(Viewport&, int, int) const {}
void Element::DrawHullLines(Viewport&, int, int, int, const Frame*) const {}
void Element::DrawEdgeHull(Viewport&, const EdgTopo&, int) const {}
void Element::DrawEdgeKnots(Viewport&, const EdgTopo&, int, double, const Frame*) const {}
void Element::DrawEdgeKnotValues(Viewport&, const EdgTopo&, int, int, const Frame*) const {}
void Element::DrawIsoCurves(Viewport&, double, int) const {}
void Element::AppendPolyline(DynamicArray<Vec3<float>>&, DynamicArray<std::int32_t>&,
                             std::int32_t) const {}
// Adds nothing, in step with AppendPolyline; a kind that overrides one has to override the other,
// as lists are reserved from these counts.
void Element::CountPolyline(std::int32_t&, std::int32_t&, std::int32_t) const {}

std::int32_t Element::GetAttribute() const {
  return attr;
}

PRefPair<const Element::Ref> Element::GetPointRefs(const PntTopo& at) const {
  // No twin by default; a kind that stores a point twice overrides this and the mutable form
  // together.
  return {GetPointRef(at), nullptr};
}
PRefPair<Element::Ref> Element::GetPointRefsMut(const PntTopo& at) {
  return {GetPointRefMut(at), nullptr};
}

Element::Seg* Element::GetEdgeSegMut(const EdgTopo&) {
  return nullptr;
}
