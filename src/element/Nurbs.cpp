/*
 * Keeps a model's points, elements and names consistent and finds which elements meet at a point
 * or along an edge. Those searches rest on the incidence table, points.topo, which lists for each
 * model point the element positions that use it; BuildPointTopology fills it from the elements'
 * boundary cursors, and it has to be there before neighbour, border or connection queries. Adding
 * islands empties the table, and Update builds it again on request. Points, elements and names
 * refer to each other by index, so Write and Read keep them in one fixed order.
 */
#include "element/Nurbs.h"

#include <algorithm>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/ElementMakers.h"
#include "element/PolygonIsland.h"
#include "element/TopoScratch.h"

namespace {

// The cursor on an element's first position: point 0 of the first edge of
// the first loop that has edges. False when the element has no edge or that
// edge no point: such an element has no position at all.
bool FirstPosition(const Element& e, PntTopo& at) {
  const std::int32_t loops = e.LoopCount();
  for (std::int32_t l = 0; l < loops; ++l) {
    if (e.EdgeCount(l) <= 0) continue;
    at.loopI = l;
    at.edgI = 0;
    at.pntI = 0;
    return e.EdgePointCount(EdgTopo{at.elemI, l, 0}) > 0;
  }
  return false;
}

// Calls visit(cursor, point) for each element position, edge by edge (a
// corner once for each edge it bounds), whose reference names a point below
// pointCount.
template <class Visit>
void ForEachPosition(const Container<Element>& elements, std::int32_t pointCount, Visit visit) {
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    if (e == nullptr) continue;
    PntTopo at;
    at.elemI = i;
    if (!FirstPosition(*e, at)) continue;
    // FirstPosition has already found a valid position, so the visit comes before the step. A
    // triangle on three model points gives six visits, two per edge.
    do {
      const std::int32_t p = e->GetPointIndex(at);
      if (p >= 0 && p < pointCount) visit(at, p);
    } while (e->NextBoundaryPoint(at));
  }
}

// One flag per name, set by use; false when an index falls outside the names
// or a name stays unused. Indexes below 0 are skipped when skipNegative.
template <class Indexes>
bool AllNamesUsed(std::int32_t names, bool skipNegative, Indexes forEachIndex) {
  // With two names and the indexes 0, 0 the flags end as 1, 0 and the answer is false: each name
  // needs at least one use.
  ScratchHold<std::uint8_t> hold = TakeScratch<std::uint8_t>();
  DynamicArray<std::uint8_t>& used = hold->buffer;
  if (!used.SetCount(names)) return false;
  for (std::uint8_t& u : used) u = 0;
  bool inside = true;
  forEachIndex([&](std::int32_t k) {
    if (k < 0 && skipNegative) return;
    if (k < 0 || k >= names) {
      inside = false;
      return;
    }
    used[k] = 1;
  });
  if (!inside) return false;
  for (std::uint8_t u : used)
    if (u == 0) return false;
  return true;
}

}  // namespace

void BaseNurbs::Rebuild() {}
void BaseNurbs::DrawAnnotations(Vpt<double>&) {}

template <>
bool Points<double>::CheckUvRanges(const Container<Element>& elements) const {
  const std::int32_t uvTotal = uvs.GetCount();
  const std::int32_t topoTotal = topo.GetCount();
  for (const Pnt<double>& p : points) {
    if (!UvRangeFits(p.firstUv, p.uvCount, uvTotal)) return false;
    // Two UV entries of one point may not belong to the same map: maps 0, 1, 0 fail at i = 0, j =
    // 2.
    for (std::int32_t i = 0; i < p.uvCount; ++i)
      for (std::int32_t j = i + 1; j < p.uvCount; ++j)
        if (uvs[p.firstUv + i].map == uvs[p.firstUv + j].map) return false;
    if (!UvRangeFits(p.firstTopo, p.topoCount, topoTotal)) return false;
  }
  // An empty incidence table counts as not built and passes. A filled one must have as many
  // entries as there are element positions now, the same total that BuildPointTopology counts.
  if (topoTotal == 0) return true;
  std::int64_t positions = 0;
  ForEachPosition(elements, points.GetCount(), [&](const PntTopo&, std::int32_t) { ++positions; });
  return positions == topoTotal;
}

void Nurbs::CopyFrom(const Cell& source) {
  const Nurbs* other = KindCast<Nurbs>(&source, kClassId);
  if (other != nullptr) CopyFrom(*other);
}

void Nurbs::CopyFrom(const Nurbs& source) {
  // Copying from itself would clear the names before they are read.
  if (&source == this) return;
  if (source.axis != -1) {
    axis = source.axis;
    level = source.level;
  }
  uvMapNames.Clear();
  uvMapNames.AppendCopies(source.uvMapNames);
  materialNames.Clear();
  materialNames.AppendCopies(source.materialNames);
  points.CopyFrom(source.points);
  for (const Element* e : source.elements) elements.Append(e != nullptr ? e->Clone(this) : nullptr);
}

Nurbs* Nurbs::NewPart(std::uint32_t) const {
  auto* part = new Nurbs;
  part->CopyFrom(*this);
  return part;
}

VaultObj* Nurbs::NewVaultObj() const {
  return nullptr;
}

bool Nurbs::CheckTopology() const {
  if (!points.CheckUvRanges(elements)) return false;
  for (const Element* e : elements)
    if (e != nullptr && !e->CheckPointRefs()) return false;
  return CheckUvMaps() && CheckMaterials();
}

bool Nurbs::CheckUvMaps() const {
  return AllNamesUsed(uvMapNames.GetCount(), false, [this](auto use) {
    for (const PntUv<double>& e : points.uvs) use(e.map);
  });
}

bool Nurbs::CheckMaterials() const {
  // A matI below 0 means no material and is skipped; for the UV maps above, a negative index fails
  // the check.
  return AllNamesUsed(materialNames.GetCount(), true, [this](auto use) {
    for (const Element* e : elements)
      if (e != nullptr) use(e->matI);
  });
}

// A counting sort in three steps: count the positions at each point, turn the counts into start
// offsets, then file each position in its point's run. Both walks must see the same elements and
// points, or a run would spill into the next.
void Nurbs::BuildPointTopology() {
  DynamicArray<Pnt<double>>& pts = points.points;
  const std::int32_t n = pts.GetCount();
  for (Pnt<double>& p : pts) {
    p.firstTopo = -1;
    p.topoCount = 0;
  }
  std::int64_t total = 0;
  ForEachPosition(elements, n, [&](const PntTopo&, std::int32_t p) {
    ++pts[p].topoCount;
    ++total;
  });
  if (total > INT32_MAX || !points.topo.SetCount(static_cast<std::int32_t>(total))) {
    // With too many positions or no storage, the table stays empty and the counts return to 0, so
    // no point refers to a missing entry.
    points.topo.Clear();
    for (Pnt<double>& p : pts) p.topoCount = 0;
    return;
  }
  std::int32_t sum = 0;
  for (Pnt<double>& p : pts) {
    // Counts 2, 0, 3 give offsets 0, 2, 2. topoCount goes back to 0 because the next pass uses it
    // as the fill position, and it ends at the full count again.
    p.firstTopo = sum;
    sum += p.topoCount;
    p.topoCount = 0;
  }
  ForEachPosition(elements, n, [&](const PntTopo& at, std::int32_t p) {
    PntTopo& entry = points.topo[pts[p].firstTopo + pts[p].topoCount++];
    entry = at;
    entry.auxI = p;
  });
}

void Nurbs::CollectEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask) const {
  // An upper bound: what out already holds plus the edges of all elements, including kinds the
  // mask will leave out.
  std::int64_t total = out.GetCount();
  for (const Element* e : elements) {
    if (e == nullptr) continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      if (e->EdgeCount(l) > 0) total += e->EdgeCount(l);
  }
  if (total <= INT32_MAX) {
    // Room for all at once; the count stays.
    const std::int32_t had = out.GetCount();
    if (out.SetCount(static_cast<std::int32_t>(total))) out.SetCount(had);
  }
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    if (e == nullptr) continue;
    if (mask != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(*mask)) == 0) continue;
    AppendElementEdges(out, i, 0);
  }
}

void Nurbs::AppendElementEdges(DynamicArray<EdgTopo>& out, std::int32_t i,
                               std::int32_t step) const {
  const Element* e = i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
  if (e == nullptr) return;
  // The loop below adds an edge before it steps, so the cursor must first stand on a real one:
  // leading loops without edges are passed over.
  EdgTopo edge{i, 0, 0};
  while (edge.loopI < e->LoopCount() && e->EdgeCount(edge.loopI) <= 0) ++edge.loopI;
  if (edge.loopI >= e->LoopCount()) return;
  do {
    out.Add(edge, step);
  } while (e->NextEdge(edge));
}

bool Nurbs::Write(MemWriter& writer) const {
  if (!points.Write(writer)) return false;
  const std::int32_t n = elements.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const Element* e : elements) {
    // A null slot has no type id to store, so the whole write fails; what was written before it is
    // not taken back here.
    if (e == nullptr) return false;
    const std::int32_t type = e->GetTypeId();
    if (!writer.Write(&type, sizeof type) || !e->Write(writer)) return false;
  }
  return WriteStringList(uvMapNames, writer) && WriteStringList(materialNames, writer);
}

bool Nurbs::Read(MemReader& reader, double version) {
  // Only an empty model can be read into. A failure further down does not undo the points and
  // elements added so far.
  if (points.GetCount() != 0 || points.uvs.GetCount() != 0 || elements.GetCount() != 0 ||
      uvMapNames.GetCount() != 0 || materialNames.GetCount() != 0)
    return false;
  points.topo.Clear();
  if (!points.Read(reader, version)) return false;
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  // Each element takes at least its type id and material index.
  constexpr std::uint64_t kLeastElementBytes = 8;
  // The count is checked against the bytes left before any element is made: with 80 bytes
  // remaining, n = 11 is refused.
  if (n < 0 || static_cast<std::uint64_t>(n) * kLeastElementBytes > reader.Remaining())
    return false;
  std::int32_t largestMaterial = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t type = 0;
    if (!reader.Read(&type, sizeof type)) return false;
    Element* e = NewElementOfType(type, this);
    if (e == nullptr) return false;
    if (!e->Read(reader, version)) {
      delete e;
      return false;
    }
    e->srcI = i;
    if (e->matI < -1) e->matI = -1;
    // The material names follow the elements in the stream, so the largest index is kept until
    // their number is known.
    if (e->matI > largestMaterial) largestMaterial = e->matI;
    if (!elements.Append(e)) {
      delete e;
      return false;
    }
  }
  if (!ReadStringList(uvMapNames, reader, version) ||
      !ReadStringList(materialNames, reader, version))
    return false;
  // Indexes past the names drop the whole model's materials.
  if (largestMaterial >= materialNames.GetCount())
    for (Element* e : elements) e->matI = -1;
  return true;
}

void Nurbs::AddPolygonIslands(Container<PolygonIsland>& islands, bool emptyArray) {
  const std::int32_t had = elements.GetCount();
  const std::int32_t step = std::max(had > 0 ? 2 * had : 1, islands.GetCount());
  for (PolygonIsland*& island : islands) {
    if (island == nullptr) continue;
    if (!elements.Add(island, step)) continue;
    // The model holds the island now; the null keeps the caller's container from deleting it too.
    island = nullptr;
  }
  // Only taken entries are null: clearing deletes what could not be added.
  if (emptyArray) islands.Clear();
  // The new elements have no entries in the incidence table, so it is dropped; Update with flag 1
  // builds it again.
  points.topo.Clear();
}

namespace {

const Element* ElementAt(const Container<Element>& elements, std::int32_t i) {
  return i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
}

}  // namespace

bool Nurbs::IsSamePointLoop(const EdgTopo& a, const EdgTopo& b) const {
  // Within one element only the very same edge matches, even if two of its edges run over the same
  // points.
  if (a.elemI == b.elemI) return a.loopI == b.loopI && a.edgI == b.edgI;
  const Element* ea = ElementAt(elements, a.elemI);
  const Element* eb = ElementAt(elements, b.elemI);
  if (ea == nullptr || eb == nullptr) return false;
  const std::int32_t n = ea->EdgePointCount(a);
  if (n <= 0 || eb->EdgePointCount(b) != n) return false;
  PntTopo ca;
  ca.elemI = a.elemI;
  ca.loopI = a.loopI;
  ca.edgI = a.edgI;
  ca.pntI = 0;
  PntTopo cb = ca;
  cb.elemI = b.elemI;
  cb.loopI = b.loopI;
  cb.edgI = b.edgI;
  // The first points decide the direction. Edges 4, 7 and 7, 4 differ there, so b is walked back
  // from its last point and the pairs are 4-4 and 7-7.
  const bool forwards = ea->GetPointIndex(ca) == eb->GetPointIndex(cb);
  if (!forwards) cb.pntI = n - 1;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t pa = ea->GetPointIndex(ca);
    // A free point has a negative index and matches nothing, not even another free point.
    if (pa < 0 || pa != eb->GetPointIndex(cb)) return false;
    if (k + 1 == n) break;
    ea->NextEdgePoint(ca);
    if (forwards) {
      eb->NextEdgePoint(cb);
    } else {
      eb->PrevEdgePoint(cb);
    }
  }
  return true;
}

bool Nurbs::FindNeighbourEdge(EdgSide& out, const EdgSide& ref) const {
  const Element* e = ElementAt(elements, ref.elemI);
  if (e == nullptr) return false;
  PntTopo start;
  start.elemI = ref.elemI;
  start.loopI = ref.loopI;
  start.edgI = ref.edgI;
  start.pntI = 0;
  const std::int32_t p = e->GetPointIndex(start);
  // An edge over the same points must also use the start point, so this point's run holds every
  // candidate. The first match in table order is returned.
  const Interval run = points.TopoRun(p);
  for (std::int32_t k = 0; k < run.count; ++k) {
    const PntTopo& entry = points.topo[run.first + k];
    const Element* n = ElementAt(elements, entry.elemI);
    if (n == nullptr || (n->GetKindBit() & kSurfaceKindBits) == 0) continue;
    if (entry.elemI == ref.elemI && entry.loopI == ref.loopI && entry.edgI == ref.edgI) continue;
    const EdgTopo edge{entry.elemI, entry.loopI, entry.edgI};
    if (!IsSamePointLoop(edge, ref)) continue;
    out.elemI = edge.elemI;
    out.loopI = edge.loopI;
    out.edgI = edge.edgI;
    out.side = -1;
    // A reference without a side gets -1 back. Otherwise the side is the neighbour's winding,
    // swapped when it runs along the shared edge the other way: winding 0 gives side 1 if
    // reversed, else 0.
    if (ref.side != -1) {
      PntTopo first = entry;
      first.pntI = 0;
      const bool reversed = n->GetPointIndex(first) != p;
      const std::int32_t g = n->GetWinding();
      out.side = reversed ? (g == 0 ? 1 : 0) : g;
    }
    return true;
  }
  return false;
}

// Each edge that meets the start point is looked up at the further points of this edge and counted
// if it is present at all of them. The edge finds itself, so a count of 1 is a border, and one
// neighbour along the same points makes it 2. Unlike in FindNeighbourEdge, the kind of element
// does not matter.
bool Nurbs::IsBorderEdge(std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) const {
  const Element* e = ElementAt(elements, elemI);
  if (e == nullptr) return false;
  PntTopo start;
  start.elemI = elemI;
  start.loopI = loopI;
  start.edgI = edgI;
  start.pntI = 0;
  // The incidence run of a model point; empty for one the table cannot
  // serve.
  const Interval first = points.TopoRun(e->GetPointIndex(start));
  if (first.count == 0) return false;
  const std::int32_t n = e->EdgePointCount(EdgTopo{elemI, loopI, edgI});
  std::int32_t counted = 0;
  for (std::int32_t k = 0; k < first.count; ++k) {
    const PntTopo& entry = points.topo[first.first + k];
    if (n < 2) {
      counted += entry.pntI == 0;
      continue;
    }
    if (entry.pntI != 0 && entry.pntI != n - 1) continue;
    PntTopo at = start;
    bool along = true;
    for (std::int32_t step = 1; step < n && along; ++step) {
      e->NextEdgePoint(at);
      const Interval run = points.TopoRun(e->GetPointIndex(at));
      along = false;
      for (std::int32_t j = 0; j < run.count && !along; ++j) {
        const PntTopo& other = points.topo[run.first + j];
        along =
            other.elemI == entry.elemI && other.loopI == entry.loopI && other.edgI == entry.edgI;
      }
    }
    counted += along;
  }
  return counted == 1;
}

void Nurbs::Destroy() {
  // Only this model's hold goes: a tree still held elsewhere lives on. The
  // plain link release keeps the master from detaching the tree.
  elementTree.SSlave<BBtree<double>>::Release();
  elementNames.Clear();
  materialNames.Clear();
  uvMapNames.Clear();
  // Newest first: freed in the reverse of the order it was taken, a large
  // model's storage stays with the C heap for the next build instead of
  // being trimmed and faulted in again page by page.
  elements.ClearNewestFirst();
  points.uvs.Clear();
  points.topo.Clear();
  points.points.Clear();
}

void Nurbs::Update(Nurbs& model, std::uint32_t flags) {
  // Flags 1 and 4 do their work only if the result is missing, so code that changes elements or
  // points has to drop the table or the box first. Flag 2 runs on each call.
  if ((flags & 1) != 0 && model.points.topo.GetCount() == 0) model.BuildPointTopology();
  if ((flags & 2) != 0)
    for (Element* e : model.elements)
      if (e != nullptr) e->BuildKnotIso(1);
  if ((flags & 4) != 0 && !model.bounds.IsValid()) {
    for (const Pnt<double>& p : model.points.points) model.bounds.Add({p.x, p.y, p.z});
    // A model without points gets an empty but valid box.
    model.bounds.valid = 1;
  }
}

// An unvisited element starts a group, which grows by the elements that share a model point with a
// member. If 0 and 1 share a point, 1 and 2 another, and 3 stands apart, the groups are {0, 1, 2}
// and {3}. The mask tests only elements reached through a point, so one outside it can still start
// a group.
void Nurbs::GroupConnected(const Nurbs& model, Container<DynamicArray<std::int32_t>>& groups,
                           std::uint32_t mask) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& visited = hold->buffer;
  groups.Clear();
  const std::int32_t n = model.elements.GetCount();
  if (!visited.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) visited[i] = 0;
  const Points<double>& pts = model.points;
  const std::int32_t pointCount = pts.points.GetCount();
  for (std::int32_t first = 0; first < n; ++first) {
    if (visited[first] != 0 || model.elements[first] == nullptr) continue;
    auto* group = new DynamicArray<std::int32_t>;
    if (!groups.Append(group)) {
      delete group;
      return;
    }
    visited[first] = 1;
    group->Add(first);
    // The group is its own work list: Add extends it while this loop runs, so the count is read
    // anew each time.
    for (std::int32_t k = 0; k < group->GetCount(); ++k) {
      const std::int32_t ei = (*group)[k];
      const Element& e = *model.elements[ei];
      PntTopo at;
      at.elemI = ei;
      if (!FirstPosition(e, at)) continue;
      do {
        const std::int32_t p = e.GetPointIndex(at);
        if (p < 0 || p >= pointCount) continue;
        const Pnt<double>& pt = pts.points[p];
        for (std::int32_t t = 0; t < pt.topoCount; ++t) {
          const std::int32_t at2 = pt.firstTopo + t;
          // A point can keep its run after the table was emptied; the range check ends such a run,
          // and with an empty table each element stays alone.
          if (at2 < 0 || at2 >= pts.topo.GetCount()) break;
          const std::int32_t other = pts.topo[at2].elemI;
          if (other < 0 || other >= n || visited[other] != 0 || model.elements[other] == nullptr)
            continue;
          if ((model.elements[other]->GetKindBit() & mask) == 0) continue;
          // Marked when added, not when its turn comes, so an element reached through several
          // points is listed once.
          visited[other] = 1;
          group->Add(other);
        }
      } while (e.NextBoundaryPoint(at));
    }
  }
}
