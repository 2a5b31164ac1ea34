#pragma once
// The edge-topology builder base: an edit that works on a list of source
// edges. It filters the list by element kind, takes it from its input cells
// (edge lists, surface-edge lists, parameter selections, element lists) and
// keeps, for every source element a listed edge touches, a table with one
// record per edge of that element telling whether and where the edge is
// listed.
//
// Input cells are stored selections: edge keys and element indexes that name
// nothing in the source are never indexed with. The tables, the flag bytes
// and the source element list are rebuilt by InitElemBuffers, which every
// builder calls after setting its edge list and before walking it.
//
// Class tree: EditNurbs <- EtpNurbs ("ETPNURBD", since 2020) <- builders.
// Used by one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SparseContainer.h"
#include "cell/EdgTopo.h"
#include "element/ShaEtpI.h"
#include "model/EditNurbs.h"

class EtpParamSel;

class EtpNurbs : public EditNurbs {
  CELL_CLASS_NAMED(EtpNurbs, "ETPNURBD", EditNurbs::kClassId)
  static Cell* New() { return new EtpNurbs; }

  using Table = DynamicArray<ShaEtpI>;

  EtpNurbs() = default;
  // Over source: the given edges whose element's kind bits share a bit with
  // *kindMask (every edge without a mask), in their order; element mask
  // (none: 0) as for ElemTable. A non-empty list builds the tables.
  EtpNurbs(Nurbs& source, const std::int32_t* kindMask, const DynamicArray<EdgTopo>& edgeList,
           const std::int32_t* elementMask, bool withFlags);
  ~EtpNurbs() override { Destroy(); }

  double SinceVersion() const override { return kSinceVersion; }
  // By class: an edge list, a surface-edge list (its edges) or a parameter
  // selection replaces the edge list, an element list lists its elements'
  // edges, anything else goes to the edit (a model becomes the source).
  // Neither the kind mask nor the tables are applied here. Answers an empty
  // link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The edges of the source elements the kind mask selects, and their
  // tables.
  void Rebuild() override;

  // Edge list, value ranges (one per edge) and values from the selection;
  // range records naming no listed edge, or whose run leaves the values, are
  // ignored and leave their edge an empty run.
  void AssignParamSel(const EtpParamSel& selection);
  // The edge list becomes every edge of each listed source element, in list
  // order; indexes naming no element are passed over.
  void AssignElemList(const DynamicArray<std::int32_t>& elementList);

  // Where FromSelection takes its edges from: every edge of the listed
  // elements, or those edges and the coincident edges of other surfaces.
  enum class SelectionSource : std::int32_t { kElementEdges = 0, kWithCoincident = 1 };
  // Sets up this (fresh) builder over source with its edge list taken from
  // an element selection, the kind mask and the element mask as the
  // edge-list constructor takes them. A non-empty list builds the tables.
  void FromSelection(Nurbs& source, const std::int32_t* kindMask,
                     const DynamicArray<std::int32_t>& selection, SelectionSource from,
                     const std::int32_t* elementMask, bool withFlags);
  // out becomes the elements of result every edge of which is named by a
  // record of resultEdges, in order of first record, each removed one
  // replaced by the last entry. Elements without loops stay once named.
  static void CollectCoveredElements(const Nurbs& result, DynamicArray<std::int32_t>& out,
                                     const DynamicArray<EdgTopo>& resultEdges);
  // out becomes every point on the result edges, end and inner ones, once
  // each, in order of first appearance. Records naming nothing are passed
  // over.
  static void CollectEdgePoints(const Nurbs& result, DynamicArray<std::int32_t>& out,
                                const DynamicArray<EdgTopo>& resultEdges);

  // One fresh table per touched source element and, with flags, one byte per
  // source incidence entry set for the positions of the listed edges. Edges
  // the source does not hold are passed over. The source element list
  // restarts from the touched elements.
  void InitElemBuffers(bool withFlags);
  // The table of source element e, made on first use ({-1, 0, -1, -1} per
  // edge; e joins the source element list when its kind bits share a bit
  // with the element mask). Null for an index naming no source element.
  Table* ElemTable(std::int32_t e);
  // The table of e, or null when e is untouched or names nothing.
  const Table* GetElemTable(std::int32_t e) const;
  // Flat position of the edge among its element's edges (the edge counts of
  // the loops before it, plus its index); -1 when the source lacks it.
  std::int32_t FlatEdgeIndex(const EdgTopo& edge) const;

  // Numbers the listed surface edges (after InitElemBuffers) so that edges
  // of adjacent surfaces through the same model points share one group
  // (from groupCount on), the reversed flag set on those that run against
  // the group's first edge. Curves, and surfaces of undecided winding that
  // no neighbour reaches, keep group -1; unlisted records stay as they are.
  // Needs the source's point incidence (Nurbs::BuildPointTopology).
  void GroupSharedEdges();
  // Appends to out, in edge-list order, every listed edge outside a
  // shared-edge group and the first listed edge of each group (after
  // GroupSharedEdges): one edge per place in the model. Edges the source
  // lacks are passed over. True when out is not empty.
  bool CollectGroupEdges(DynamicArray<EdgTopo>& out) const;

  // Labels the listed edges by connected chain (edges sharing a point
  // through the flagged incidence entries, after InitElemBuffers with
  // flags): intList gets one label per list position (-1 for an edge the
  // source lacks), counter2 the number of labels.
  void LabelEdgeChains();
  // One distance d per segment of every listed edge: valueRanges gets one
  // run per list position, values the distances.
  void SetUniformOffset(double d);

  // The edit's undo record with a clone of the options (holder 0, when
  // given) and the edge list with its per-edge values (holder 1).
  VaultObj* NewSelectionVaultObj(const Cell* options) const;
  // The same with the plain edge list (a DArEtpCell) in holder 1: the form
  // of the operations that take edges without values.
  VaultObj* NewEdgeListVaultObj(const Cell* options) const;

  // The builder's own arrays, then the edit.
  void Destroy();

  // Kind bits an edge's element must share to enter the list (-1: any).
  std::int32_t kindMask = -1;
  DynamicArray<EdgTopo> edges;
  // Kind bits of the touched elements that join the source element list.
  std::int32_t elemMask = 0;
  // One slot per source element, null until touched; only touched ones
  // are stored, so the tables cost what the edge list touches.
  SparseContainer<Table> elemTables;
  // One per source incidence entry, when asked for.
  DynamicArray<std::uint8_t> topoFlags;
  // Numbers the shared-edge groups.
  std::int32_t groupCount = 0;
  // For the builders' use.
  DynamicArray<std::int32_t> intList;
  std::int32_t counter2 = 0;
  // Per edge list position, its run in values.
  DynamicArray<Interval> valueRanges;
  DynamicArray<double> values;
  // For the builders' use: the listed edges as they reappear in the result.
  DynamicArray<EdgTopo> resultEdges;

 private:
  // Surface-edge records: their element, loop and edge.
  template <class Records>
  void AssignEdgesOf(const Records& records);
};
