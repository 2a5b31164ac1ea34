/*
 * Inverts the source's point incidences: from "where is this point used" to "which incidence fills
 * this slot of the element". Rebuild completes an empty selection, then Build follows each
 * selected point's run of incidence entries. SlotBase turns an entry into a flat position, and
 * SlotCount sizes the element's table on first contact. The two must count edges alike, or
 * positions would not fit the table.
 */
#include "ops/PntNurbs.h"

#include <algorithm>

#include "cell/DArPntICell.h"

PntNurbs::~PntNurbs() {
  touched.Clear();
  elemTables.Clear();
  selectedPoints.Clear();
}

SSlave<Cell> PntNurbs::ProcessObj(const Cell* input) {
  if (input != nullptr && input->ClassId() == DArPntICell::kClassId) {
    selectedPoints.Assign(static_cast<const DArPntICell*>(input)->array);
    return SSlave<Cell>();
  }
  return EditNurbs::ProcessObj(input);
}

void PntNurbs::Rebuild() {
  if (!HasSource()) return;
  SelectAllWhenEmpty();
  Build();
}

void PntNurbs::SelectAllWhenEmpty() {
  if (selectedPoints.GetCount() != 0 || !HasSource()) return;
  const std::int32_t n = GetSource()->points.GetCount();
  if (!selectedPoints.SetCount(n)) return;
  // The indices are stored in the selection itself, so a later call finds it non-empty and leaves
  // it as it is.
  for (std::int32_t i = 0; i < n; ++i) selectedPoints[i] = i;
}

namespace {

// The distinct control points of every edge of loops [0, loopI) and of
// edges [0, edgI) of loop loopI; -1 when the element lacks the edge.
std::int64_t SlotBase(const Element& e, std::int32_t loopI, std::int32_t edgI) {
  if (loopI < 0 || loopI >= e.LoopCount() || edgI < 0 || edgI >= e.EdgeCount(loopI)) return -1;
  // For example, with loop 0 holding edges of 4 and 3 points and edge 0 of loop 1 holding 2, edge
  // 1 of loop 1 starts at 4 + 3 + 2 = 9.
  std::int64_t base = 0;
  for (std::int32_t l = 0; l <= loopI; ++l) {
    const std::int32_t edges = l < loopI ? e.EdgeCount(l) : edgI;
    for (std::int32_t k = 0; k < edges; ++k)
      base += std::max<std::int32_t>(e.EdgeUniquePointCount(EdgTopo{0, l, k}), 0);
  }
  return base;
}

std::int64_t SlotCount(const Element& e) {
  std::int64_t n = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k)
      n += std::max<std::int32_t>(e.EdgeUniquePointCount(EdgTopo{0, l, k}), 0);
  return n;
}

}  // namespace

void PntNurbs::Build() {
  elemTables.Clear();
  touched.Clear();
  if (!HasSource()) return;
  const Nurbs& src = *GetSource();
  const std::int32_t elementCount = src.elements.GetCount();
  // One null per element up front, so a table's index is its element's index.
  for (std::int32_t i = 0; i < elementCount; ++i) elemTables.Add(nullptr, elementCount);
  const std::int32_t step = std::max(1, std::min(elementCount, selectedPoints.GetCount()));
  const std::int32_t pointCount = src.points.GetCount();
  const DynamicArray<PntTopo>& topo = src.points.topo;
  for (std::int32_t p : selectedPoints) {
    // A stale selection may name points the source no longer has.
    if (p < 0 || p >= pointCount) continue;
    const Pnt<double>& point = src.points.points[p];
    const std::int32_t first = std::max(point.firstTopo, 0);
    // Summed in 64 bits so that a large stored count cannot overflow, then cut to the list: first
    // 8 with count 5 in a list of 10 ends at 10.
    const std::int32_t end = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{first} + point.topoCount, topo.GetCount()));
    for (std::int32_t t = first; t < end; ++t) {
      const PntTopo& a = topo[t];
      if (a.elemI < 0 || a.elemI >= elementCount || src.elements[a.elemI] == nullptr) continue;
      const Element& e = *src.elements[a.elemI];
      const std::int64_t base = SlotBase(e, a.loopI, a.edgI);
      // A point index beyond its own edge would land in the slots of the next edge.
      if (base < 0 || a.pntI < 0 ||
          a.pntI >= e.EdgeUniquePointCount(EdgTopo{a.elemI, a.loopI, a.edgI}))
        continue;
      DynamicArray<std::int32_t>* table = elemTables[a.elemI];
      if (table == nullptr) {
        const std::int64_t slots = SlotCount(e);
        if (slots <= 0 || slots > INT32_MAX) continue;
        table = new DynamicArray<std::int32_t>;
        if (!table->SetCount(static_cast<std::int32_t>(slots))) {
          delete table;
          continue;
        }
        // Zero is a valid incidence index, so -1 marks a slot no selected point uses.
        for (std::int32_t& s : *table) s = -1;
        elemTables[a.elemI] = table;
        // Reached only when the table is first made, which keeps each element in the list once.
        touched.Add(a.elemI, step);
      }
      const std::int64_t slot = base + a.pntI;
      if (slot < table->GetCount()) (*table)[static_cast<std::int32_t>(slot)] = t;
    }
  }
}
