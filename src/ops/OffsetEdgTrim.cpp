// OffsetEdgNurbs::TrimOffsetEdges: offsets the edges of every flat face in
// its plane, gathers on every offset edge the points where its curve must
// split (so that both faces of an edge split it at the same numbered
// points), splits the curves, and hands the faces to their rebuilding.
#include "ops/OffsetEdgTrim.h"

#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetLoop.h"
#include "surface/GOSur.h"

namespace {

// Tolerance of the split of an offset edge at its foot points (parameter
// units): only a stretch of no length at all is left out.
constexpr double kSplitSlack = 1e-10;
// Seg3::CutAtParams mode that keeps every stretch.
constexpr int kCutEveryStretch = 2;

void OffsetFlatRecord(FOSur& sur, GrpNewPntCnt& counter, const OffsetEdges& edges,
                      double splitAngle, double tol, std::int32_t cornerMode) {
  if (!FlatRecordTakesPart(sur, edges)) {
    // An edge without an offset edge or a curve (a face or neighbour of no
    // defined winding): the face cannot be offset whole, so it stays.
    sur.failed = true;
    return;
  }
  BuildFlatOffsetLoops(sur, edges, splitAngle, tol);
  for (OffsetLoop* loop : *sur.offsetLoops.Get()) {
    loop->JoinCorners(counter, cornerMode, tol);
    loop->CutAndTrim(counter, tol);
  }
  CollectLoopChains(sur, counter);
  SnapFlatCorners(sur, edges, counter, tol);
}

// The edge's curve cut at its foot points into its pieces.
void SplitAtFeet(OEdge& e) {
  e.pieces.Clear();
  if (e.feet.GetCount() == 0 || e.curve.Get() == nullptr) return;
  Seg3<double>::CutAtParams(e.pieces, *e.curve.Get(), e.feet, kCutEveryStretch, kSplitSlack);
}

// The cut iso curves of a freeform record split into pieces, the division
// curves through the cuts, their pieces and the piece elements.
void BuildGridPieces(GOSur& sur, GrpNewPntCnt& counter, Container<Element>& elements, double tol) {
  CutSegChains(sur.uIsoPieces, sur.uCuts);
  CutSegChains(sur.vIsoPieces, sur.vCuts);
  sur.BuildEdges();
  sur.BuildPieces(counter, tol);
  BuildFreeformPieceElements(sur, counter, elements, tol);
}

}  // namespace

void OffsetEdgNurbs::TrimOffsetEdges(GrpNewPntCnt& counter, Points<double>& points,
                                     Container<Element>& elements,
                                     const Container<Element>& sourceElements, Surfaces& surfaces,
                                     Edges& edges, double splitAngle, double tol,
                                     std::int32_t cornerMode, bool buildBands) {
  (void)sourceElements;
  for (SrcShaElem<double>* s : surfaces) {
    if (s == nullptr) continue;
    if (s->IsFlat()) {
      OffsetFlatRecord(static_cast<FOSur&>(*s), counter, edges, splitAngle, tol, cornerMode);
    } else if (s->IsGrid()) {
      GOSur& grid = static_cast<GOSur&>(*s);
      PlaceIsoFootPoints(grid, counter, edges, tol);
      CollectIsoCutRefs(grid, edges);
    }
  }
  ResolveEdgeEnds(edges, tol);
  for (ShaEdg<double>* e : edges)
    if (e != nullptr) SplitAtFeet(static_cast<OEdge&>(*e));
  for (SrcShaElem<double>* s : surfaces) {
    if (s == nullptr || !s->IsGrid()) continue;
    GOSur& grid = static_cast<GOSur&>(*s);
    PairSeamCuts(grid, counter, tol);
    BuildGridPieces(grid, counter, elements, tol);
  }
  MergeStripKnots(counter, elements, edges, surfaces, tol);
  for (SrcShaElem<double>* s : surfaces) {
    if (s == nullptr) continue;
    if (s->IsFlat()) {
      FOSur& sur = static_cast<FOSur&>(*s);
      if (!sur.failed) RebuildFlatRecord(sur, counter, points, elements, edges, tol, buildBands);
    } else if (s->IsGrid()) {
      static_cast<GOSur&>(*s).LinkPieces(counter, elements);
    }
  }
}
