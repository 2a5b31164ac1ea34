/*
 * Keeps a list of source edges and, per element, a table leading from an edge's flat position back
 * to its place in that list. The list comes from the constructor, from a selection cell given to
 * ProcessObj, or from Rebuild, which collects edges by kind. InitElemBuffers derives the tables
 * and the optional flags from it; ProcessObj changes only the lists, so the tables describe a new
 * selection once InitElemBuffers has run. Per-edge values stay apart, reached through one interval
 * per listed edge.
 */
#include "model/EtpNurbs.h"

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/EtpsCell.h"
#include "model/EdgeKeys.h"
#include "model/EtpParamSel.h"
#include "model/VaultObj.h"

namespace {

bool SharesKind(const Element* e, std::int32_t mask) {
  return e != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(mask)) != 0;
}

const Element* SourceElement(const Nurbs* src, std::int32_t e) {
  return src != nullptr && e >= 0 && e < src->elements.GetCount() ? src->elements[e] : nullptr;
}

}  // namespace

EtpNurbs::EtpNurbs(Nurbs& model, const std::int32_t* kinds, const DynamicArray<EdgTopo>& edgeList,
                   const std::int32_t* elementMask, bool withFlags)
    : EditNurbs(model) {
  // -1 has every bit set, so without a mask any element with a kind bit passes.
  kindMask = kinds != nullptr ? *kinds : -1;
  // Counting up to the full length and back to zero makes room for the case where every edge
  // passes the filter.
  edges.SetCount(edgeList.GetCount());
  edges.SetCount(0);
  for (const EdgTopo& e : edgeList)
    if (SharesKind(SourceElement(&model, e.elemI), kindMask)) edges.Add(e);
  elemMask = elementMask != nullptr ? *elementMask : 0;
  if (edges.GetCount() != 0) InitElemBuffers(withFlags);
}

// Takes the three indexes from any record type that has them; other fields of the record are not
// carried over.
template <class Records>
void EtpNurbs::AssignEdgesOf(const Records& records) {
  edges.Clear();
  if (!edges.SetCount(records.GetCount())) return;
  for (std::int32_t i = 0; i < records.GetCount(); ++i)
    edges[i] = EdgTopo{records[i].elemI, records[i].loopI, records[i].edgI};
}

SSlave<Cell> EtpNurbs::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  const std::uint64_t id = input->ClassId();
  // Values belong to the edge list a selection brought; any new list drops them.
  if (id == DArEtpCell::kClassId || id == DArSEtpCell::kClassId || id == EtpsCell::kClassId ||
      id == DArElemICell::kClassId) {
    valueRanges.Clear();
    values.Clear();
  }
  if (id == DArEtpCell::kClassId) {
    edges.Assign(static_cast<const DArEtpCell*>(input)->array);
  } else if (id == DArSEtpCell::kClassId) {
    AssignEdgesOf(static_cast<const DArSEtpCell*>(input)->array);
  } else if (id == EtpsCell::kClassId) {
    AssignEdgesOf(static_cast<const EtpsCell*>(input)->array);
  } else if (id == EtpParamSel::kClassId) {
    // Not among the classes tested above, because this call replaces the values and ranges itself.
    AssignParamSel(*static_cast<const EtpParamSel*>(input));
  } else if (id == DArElemICell::kClassId) {
    AssignElemList(static_cast<const DArElemICell*>(input)->array);
  } else {
    return EditNurbs::ProcessObj(input);
  }
  return SSlave<Cell>();
}

void EtpNurbs::AssignParamSel(const EtpParamSel& selection) {
  edges.Assign(selection.edges);
  values.Assign(selection.values);
  valueRanges.Clear();
  if (!valueRanges.SetCount(edges.GetCount())) return;
  // An edge that no valid range names keeps this empty interval. When several name the same edge,
  // the last one stands.
  for (Interval& r : valueRanges) r = Interval{0, 0};
  const std::int64_t valueCount = values.GetCount();
  for (const IntrEtpI& r : selection.ranges) {
    if (r.edge < 0 || r.edge >= edges.GetCount()) continue;
    // Added in 64 bits, so two large numbers cannot wrap and pass. With 5 values, first 3 and
    // count 2 end at 5 and are kept; count 3 would end at 6 and is skipped.
    if (r.first < 0 || r.count < 0 || std::int64_t{r.first} + r.count > valueCount) continue;
    valueRanges[r.edge] = Interval{r.first, r.count};
  }
}

void EtpNurbs::AssignElemList(const DynamicArray<std::int32_t>& elementList) {
  edges.Clear();
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  // Counted before anything is appended, so the list is sized once. An element listed twice is
  // counted twice.
  std::int64_t total = 0;
  for (std::int32_t i : elementList) {
    const Element* e = SourceElement(src, i);
    if (e != nullptr) total += ElementEdgeCount(*e);
  }
  if (total == 0 || total > INT32_MAX || !edges.SetCount(static_cast<std::int32_t>(total))) return;
  edges.SetCount(0);
  // src cannot be null here: without a source no element is found and the total stays 0.
  for (std::int32_t i : elementList) src->AppendElementEdges(edges, i, 0);
}

void EtpNurbs::Rebuild() {
  if (!HasSource()) return;
  edges.Clear();
  GetSource()->CollectEdgTopo(edges, &kindMask);
  if (edges.GetCount() != 0) InitElemBuffers(false);
}

std::int32_t EtpNurbs::FlatEdgeIndex(const EdgTopo& edge) const {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr || !ModelHoldsEdge(*src, edge)) return -1;
  // The leading :: reaches the free function, which this member's name hides.
  return ::FlatEdgeIndex(*src->elements[edge.elemI], edge);
}

// Makes an element's table on first request and hands back the same one afterwards. elemTables
// must already be sized, since an element beyond its end gets null.
EtpNurbs::Table* EtpNurbs::ElemTable(std::int32_t e) {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  const Element* el = SourceElement(src, e);
  if (el == nullptr || e >= elemTables.GetCount()) return nullptr;
  if (elemTables[e] != nullptr) return elemTables[e];
  const std::int64_t n = ElementEdgeCount(*el);
  auto* table = new Table;
  if (n > INT32_MAX || !table->SetCount(static_cast<std::int32_t>(n)) ||
      !elemTables.Set(e, table)) {
    delete table;
    return nullptr;
  }
  // A first field of -1 marks an edge that is not listed; InitElemBuffers overwrites it with the
  // list position.
  for (ShaEtpI& r : *table) r = ShaEtpI{-1, 0, -1, -1};
  // Reached only when a table is made, so an element enters once, in order of its first listed
  // edge. A mask of 0 enters none.
  if (SharesKind(el, elemMask)) sourceElements.Add(e);
  return table;
}

const EtpNurbs::Table* EtpNurbs::GetElemTable(std::int32_t e) const {
  return e >= 0 && e < elemTables.GetCount() ? elemTables[e] : nullptr;
}

void EtpNurbs::InitElemBuffers(bool withFlags) {
  // Cleared together with the source element list: a table left over would keep ElemTable from
  // listing its element again.
  elemTables.Clear();
  sourceElements.Clear();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  elemTables.SetCount(src->elements.GetCount());
  const DynamicArray<PntTopo>& topo = src->points.topo;
  if (withFlags) {
    topoFlags.Clear();
    if (topoFlags.SetCount(topo.GetCount()))
      for (std::uint8_t& f : topoFlags) f = 0;
  }
  // For an element with loops of 4 and 3 edges, edge 1 of loop 1 has flat position 5; standing at
  // list position 6, it puts 6 in slot 5. If an edge is listed twice, the later position replaces
  // the earlier.
  for (std::int32_t b = 0; b < edges.GetCount(); ++b) {
    const EdgTopo& edge = edges[b];
    const std::int32_t f = FlatEdgeIndex(edge);
    if (f < 0) continue;
    Table* table = ElemTable(edge.elemI);
    if (table == nullptr || f >= table->GetCount()) continue;
    (*table)[f] = ShaEtpI{b, 1, -1, -1};
    // The counts differ when the flags could not be sized above; the tables are still filled then.
    if (!withFlags || topoFlags.GetCount() != topo.GetCount()) continue;
    const Element& e = *src->elements[edge.elemI];
    PntTopo at = EdgePointTopo(edge);
    do {
      // Flags belong to incidence entries, not to points, so the lookup needs both the point index
      // and the place on the edge.
      const std::int32_t k = src->points.FindTopoEntry(e.GetPointIndex(at), at);
      if (k >= 0) topoFlags[k] = 1;
    } while (e.NextEdgePoint(at));
  }
}

void EtpNurbs::Destroy() {
  resultEdges.Clear();
  values.Clear();
  valueRanges.Clear();
  intList.Clear();
  topoFlags.Clear();
  elemTables.Clear();
  edges.Clear();
  // Comes last, as it releases the source and then the model itself.
  EditNurbs::Destroy();
}

VaultObj* EtpNurbs::NewSelectionVaultObj(const Cell* options) const {
  auto* selection = new EtpParamSel;
  selection->SetFromOp(edges, valueRanges, values);
  // The record takes the selection over, so it is not deleted here.
  return NewEditVaultObj(options, selection);
}

// Records the edges alone, without their ranges and values.
VaultObj* EtpNurbs::NewEdgeListVaultObj(const Cell* options) const {
  auto* list = new DArEtpCell;
  list->array.Assign(edges);
  return NewEditVaultObj(options, list);
}
