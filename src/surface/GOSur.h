#pragma once
// The grid division of a freeform surface: its iso curves are cut at
// parameters blended between division points of opposite boundary edges,
// division curves are fitted through the i-th cuts of each family and cut
// at their crossings, and neighbouring piece elements share the points of
// their common edges. The record owns every curve and list it makes; the
// source surface and the shared-edge list stay their owners'.
//
// Order of use: construction, CutIso (or cuts of the caller's own through
// CutIsoU / CutIsoV), CutSegChains for both iso families, BuildEdges,
// BuildPieces; the owner then builds the piece elements, fills the grids
// and calls LinkPieces.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "geom/SegCutEdg.h"
#include "surface/GSur.h"
#include "surface/OSur.h"

using CutEdges = Container<SegCutEdg<double>>;
using SegLists = Container<Container<Seg3<double>>>;

class GOSur : public OSur<double> {
 public:
  using Seg = Seg3<double>;
  using FootList = Seg::FootList;
  using Counts = DynamicArray<std::uint32_t>;
  struct Range {
    double min;
    double max;
  };

  // The iso curves of source with every model point marked copied (kind
  // 0), and an empty cut list on each.
  GOSur(const GSur& source, Container<ShaEdg<double>>* shared);
  ~GOSur() override;

  bool IsGrid() const override { return true; }
  // Each cut iso curve's stretch before its first cut (when that enters)
  // and after its last (when that leaves); a family stops at the first
  // curve without cuts.
  void Draw(Vpt<double>& vpt) const override;
  // One copy per distinct control point of edgeSeg: the family's curve
  // through it, when the iso table samples the edge at its control points
  // (the table's samples a apart, or one curve per point); none otherwise.
  Interval IsosFromEdge(Container<Seg>& out, const EdgSide& edge,
                        const Seg& edgeSeg) const override;
  Interval IsosToEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg) const override;
  // Over pieceGrid; false when the grid is too narrow across the edge.
  bool CollectEdgeElements(Container<Seg>& segs, DynamicArray<EdgRail<double>>& rails,
                           const Container<Element>& elements, const EdgSide& edge) const override;

  // Division points on the boundary edges by the counts (edge order), then
  // the iso curves cut between them; cut lists sorted. True; no cuts when
  // either list holds fewer than four entries or the surface fewer than
  // four edge segments.
  bool CutIso(NewPntCnt& counter, const Counts& counts);
  // The iso cuts of one family between the first and second edge's cuts
  // (equal counts), mirrored where the flags are 1; inner curves get
  // numbered cuts at blended parameters. Nothing for an empty family.
  static void CutIsoU(NewPntCnt& counter, CutEdges& lists, const FootList& first,
                      const FootList& second, int firstReversed, int secondReversed);
  static void CutIsoV(NewPntCnt& counter, CutEdges& lists, const FootList& first,
                      const FootList& second, int firstReversed, int secondReversed);
  // One division curve per cut index of each family.
  void BuildEdges();
  // The division curves cut at their crossings (at most one per pair),
  // coincident crossings merged, then cut into pieces. True.
  bool BuildPieces(NewPntCnt& counter, double tol);
  // Joins the points of neighbouring cells of linkGrid. True.
  bool LinkPieces(NewPntCnt& counter, Container<Element>& elements);

  const GSur* source;
  Container<Seg> uIsos;
  Container<Seg> vIsos;
  CutEdges uCuts;
  CutEdges vCuts;
  SegLists uIsoPieces;
  SegLists vIsoPieces;
  DynamicArray<Range> vCutRanges;
  DynamicArray<Range> uCutRanges;
  Container<Seg> vDivCurves;
  Container<Seg> uDivCurves;
  SegLists vDivPieces;
  SegLists uDivPieces;
  DynamicGrid<std::int32_t> pieceGrid;
  DynamicGrid<std::int32_t> linkGrid;

 private:
  // The family's division curves through the cuts (template family and
  // its iso table, the parameters of the cut curves).
  void BuildFamily(const CutEdges& cuts, DynamicArray<Range>& ranges, Container<Seg>& out,
                   const Container<Seg>& templates, const KnotIso<double>& templateTable,
                   const KnotIso<double>& params);
  Interval IsosAtEdge(Container<Seg>& out, const EdgSide& edge, const Seg& edgeSeg,
                      bool from) const;
};

// One piece list per cut edge, when all hold the same number of cuts.
void CutSegChains(SegLists& out, const CutEdges& edges);
// Cuts at exactly the same position that name different points come to
// name the earlier cut's point, in every list of both containers.
void MergeCoincidentCuts(CutEdges& first, CutEdges& second);
// Joins the points of edge ea of a with those of edge eb of b, walked the
// same way or against each other by the sides; the number of pairs joined,
// 0 when the edges' point counts differ.
std::int32_t LinkElementEdges(NewPntCnt& counter, Element& a, Element& b, const EdgSide& ea,
                              const EdgSide& eb);
