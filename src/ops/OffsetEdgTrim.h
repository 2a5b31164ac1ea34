#pragma once
// The stages of OffsetEdgNurbs::TrimOffsetEdges on flat faces: the offset
// loops of a face's edges in its plane, the chains of 3D segments left after
// trimming, and the trim points snapped onto the offset edges that split the
// face edges. The offset edges are the OEdges of the operation's container;
// a record's edge map indexes them.
#include <cstdint>

#include "base/Container.h"
#include "base/SparseContainer.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "ops/FOSur.h"
#include "surface/ShaElem.h"

class Element;
class GOSur;
class GrpNewPntCnt;
class NewPntCnt;
class OEdge;
class OSeg;
class OffsetLoop;
template <class T>
class Points;
template <class T>
class PRef;

using OffsetEdges = Container<ShaEdg<double>>;

// The offset edge of a map entry: null for a -1 entry or an index outside
// edges.
OEdge* MappedEdge(const OffsetEdges& edges, const FwdEdgI& entry);

// Whether every edge map entry of the record names an offset edge with a
// curve. A record that fails this cannot be offset whole and takes no part.
bool FlatRecordTakesPart(const FOSur& sur, const OffsetEdges& edges);

// One closed OffsetLoop per loop of the record's face, in the record's new
// offset loops, each filled by FillFlatOffsetLoop.
void BuildFlatOffsetLoops(FOSur& sur, const OffsetEdges& edges, double splitAngle, double tol);

// One offset segment per edge of run (the face loop's entries of map): a
// copy of the offset edge's curve (id the flat edge number, tag 16), turned
// by the entry's reversed flag, with the distances of the edge's positive
// or negative run as winding (1: the face lies left of the loop's run in
// the loop's frame; BuildFlatOffsetLoops reads it from the loop) and that
// flag choose. Where an offset fails the segment gives way to its valid
// stretches (OffsetLoop's rule).
// False when an entry names no offset edge with a curve.
bool FillFlatOffsetLoop(OffsetLoop& loop, const DynamicArray<FwdEdgI>& map, Interval run,
                        std::int32_t winding, const OffsetEdges& edges, double splitAngle,
                        double tol);

// Per offset loop of the record its chains; then every chain segment's free
// points take new numbers, chain by chain.
void CollectLoopChains(FOSur& sur, NewPntCnt& counter);

// The loop's surviving pieces (a segment's split pieces, else its offset)
// as world segments, each with the index of its producer entry as id and
// tag 32, gathered into chains of segments that continue through one model
// point. A closed or periodic piece joins the chain being built and ends it.
void CollectOffsetChains(const OffsetLoop& loop, DynamicArray<const OSeg*>& producers,
                         Container<SegChain>& chains);

// Ends of the chain segments that copy a face edge (an offset of zero
// distance) and were trimmed there become foot points of that edge's offset
// edge, so that the edge splits where the neighbouring offsets cut it, and
// the neighbouring segment's end follows.
void SnapFlatCorners(FOSur& sur, const OffsetEdges& edges, GrpNewPntCnt& counter, double tol);

// --- rebuilding the flat faces (OffsetEdgFaces.cpp)

class Surface;

// Copies of the edge's pieces (its whole curve without pieces) appended to
// out, last to first and each reversed when reversed is not 0; a copied
// model point with a UV range takes the source face's range for it.
void CopyEdgePieces(const OEdge& edge, SegChain& out, const Surface& face, std::int32_t reversed);
// The trimmed faces of the record's offset loops (loop 0's chains outer
// faces, the others holes of the single outer face), appended to elements
// and recorded. False when a boundary cannot be built whole: an edge run
// that is not there, a boundary that does not close, or a hole without its
// one outer face.
bool BuildFlatFaces(FOSur& sur, Container<Element>& elements, std::int32_t growth);
// The bands between the face's edges and their offsets from the pieces the
// trimmed faces left. False when a run of pieces closes no band.
bool BuildBandFaces(FOSur& sur, Container<Element>& elements, std::int32_t growth);
// The run of present pieces within range from the last one starting at
// start to the last one ending at end; false when there is none.
bool FindPieceRun(const SegChain& pieces, Interval range, const PRef<double>& start,
                  const PRef<double>& end, Interval& out);
// Consecutive ends of one new point that differ move to their midpoint.
void JoinChainEnds(SegChain& segs);
// Consecutive segments (up to count - skip) meet at one model point within
// 1e-10 in every coordinate; true for at most one segment.
bool IsClosedChain(SegChain& segs, std::int32_t skip);
// The runs of present entries of segs, taken cyclically.
void FindGapRuns(DynamicArray<Interval>& runs, const SegChain& segs);
// Indices of the present chain segments from the last starting at start to
// the last ending at end, wrapping past the chain's end; false without
// either.
bool FindChainRun(DynamicArray<std::int32_t>& indices, const SegChain& chain,
                  const PRef<double>& start, const PRef<double>& end);

// --- hand-offs of TrimOffsetEdges to the stages built in their own files

// A flat record's faces from its chains and its edges' pieces: the trimmed
// face of every offset loop and, with bands, the bands between the edges
// and their offsets. A record that cannot be rebuilt whole is marked failed.
void RebuildFlatRecord(FOSur& sur, GrpNewPntCnt& counter, Points<double>& points,
                       Container<Element>& elements, OffsetEdges& edges, double tol,
                       bool buildBands);

// Freeform records: the foot points of the iso curves that cross the
// selected edges and the cut references of the edges they reach.
void PlaceIsoFootPoints(GOSur& sur, GrpNewPntCnt& counter, OffsetEdges& edges, double tol);
void CollectIsoCutRefs(GOSur& sur, OffsetEdges& edges);
// Every offset edge's ends from its cut references.
void ResolveEdgeEnds(OffsetEdges& edges, double tol);
// Cuts of the two sides of a periodic seam made one.
void PairSeamCuts(GOSur& sur, GrpNewPntCnt& counter, double tol);
// The piece elements of a cut freeform record, appended to elements, their
// indices in its grids.
void BuildFreeformPieceElements(GOSur& sur, GrpNewPntCnt& counter, Container<Element>& elements,
                                double tol);
// Equal knots along the shared sides of the pieces of each strip.
void MergeStripKnots(GrpNewPntCnt& counter, Container<Element>& elements, OffsetEdges& edges,
                     SparseContainer<SrcShaElem<double>>& surfaces, double tol);
