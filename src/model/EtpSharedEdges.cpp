// Shared-edge groups of a builder's listed surface edges.
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "model/EtpNurbs.h"

namespace {

SMBuff<DynamicArray<bool>>& VisitedScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<bool>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<SurfEtp>>& FoundScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratch;
  return *scratch;
}

}  // namespace

void EtpNurbs::GroupSharedEdges() {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  const std::int32_t n = edges.GetCount();
  SSlave<SMBuff<DynamicArray<bool>>> visitedHold = VisitedScratch().Take();
  SSlave<SMBuff<DynamicArray<SurfEtp>>> foundHold = FoundScratch().Take();
  DynamicArray<bool>& visited = visitedHold.Get()->buffer;
  DynamicArray<SurfEtp>& found = foundHold.Get()->buffer;
  if (!visited.SetCount(n)) return;
  for (bool& v : visited) v = false;

  // The listed record of an edge, or null.
  auto record = [this](const EdgTopo& edge) -> ShaEtpI* {
    // A record counts only when its element has a table and its listI is not negative; edges found
    // on a neighbour but not listed thus come back null and stay untouched.
    const std::int32_t f = FlatEdgeIndex(edge);
    Table* table = f >= 0 && edge.elemI < elemTables.GetCount() ? elemTables[edge.elemI] : nullptr;
    if (table == nullptr || f >= table->GetCount() || (*table)[f].listI < 0) return nullptr;
    return &(*table)[f];
  };

  for (std::int32_t i = 0; i < n; ++i) {
    if (visited[i]) continue;
    const EdgTopo& edge = edges[i];
    ShaEtpI* own = record(edge);
    if (own == nullptr) continue;
    const Element* e = src->elements[edge.elemI];
    // Such an edge is passed over without being marked visited, so a later edge of a neighbour can
    // still pull it into a group.
    if (!e->HasWinding() || (e->GetKindBit() & kSurfaceKindBits) == 0) continue;
    // The number is used up before the search, so an edge with no coincident partner still ends up
    // in a group of its own.
    const std::int32_t g = groupCount++;
    own->group = g;
    own->reversed = 0;
    visited[i] = true;
    const std::int32_t winding = e->GetWinding();
    const SurfEtp walk{edge.elemI, edge.loopI, edge.edgI, winding};
    if (!static_cast<const Surface*>(e)->FindCoincidentEdges(found, src->elements, walk)) continue;
    for (const SurfEtp& f : found) {
      ShaEtpI* other = record(EdgTopo{f.elemI, f.loopI, f.edgI});
      if (other == nullptr) continue;
      other->group = g;
      // The flag compares the direction found for the edge with its own surface's winding: orient
      // 1 on a surface of winding 0 gives 1, equal values give 0.
      other->reversed = f.orient != src->elements[f.elemI]->GetWinding() ? 1 : 0;
      // Marking the partner keeps the outer loop from opening a second group for the same place.
      if (other->listI < n) visited[other->listI] = true;
    }
  }
}

bool EtpNurbs::CollectGroupEdges(DynamicArray<EdgTopo>& out) const {
  SSlave<SMBuff<DynamicArray<bool>>> seenHold = VisitedScratch().Take();
  DynamicArray<bool>& seen = seenHold.Get()->buffer;
  seen.Clear();
  // The scratch is shared with GroupSharedEdges and may hold old marks, hence the reset.
  if (groupCount > 0 && seen.SetCount(groupCount))
    for (bool& v : seen) v = false;
  for (const EdgTopo& edge : edges) {
    const std::int32_t f = FlatEdgeIndex(edge);
    const Table* table = f >= 0 ? GetElemTable(edge.elemI) : nullptr;
    if (table == nullptr || f >= table->GetCount()) continue;
    const std::int32_t g = (*table)[f].group;
    if (g >= 0) {
      // A group number GroupSharedEdges did not give counts as its own.
      if (g < seen.GetCount()) {
        // Only the first edge of a group passes. Edges with groups 0, -1, 0, 1 yield the first,
        // second and fourth.
        if (seen[g]) continue;
        seen[g] = true;
      }
    }
    if (!out.Add(edge)) break;
  }
  // The list is appended to and not cleared, so entries it held on entry also make the answer
  // true.
  return out.GetCount() > 0;
}
