#pragma once
// The strips of freeform offset records: along every strip of four-sided
// faces joined across their offset edges, the pieces that cross the strip
// get equal knots along its edges, the pieces on both sides of a shared
// edge share its points, and each offset edge takes the pieces' boundary
// curves as its own pieces. MergeStripKnots (OffsetEdgTrim.h) runs it.
//
// A side s of a record's piece grid: 0 the first column (rows in order),
// 1 the last row (columns in order), 2 the last column (rows last to
// first), 3 the first row (columns last to first). Sides 0 and 2 run along
// the pieces' U knots, sides 1 and 3 along their V knots.
#include <cstdint>

#include "base/Container.h"
#include "base/SparseContainer.h"
#include "cell/EdgSide.h"
#include "geom/BKnot.h"
#include "geom/Seg3.h"
#include "surface/ShaElem.h"

class Element;
class GOSur;
class GSur;
class NewPntCnt;

// The pieces along side s: rows for sides 0 and 2, columns for 1 and 3; 0
// when any of them is missing or is no freeform surface.
std::int32_t CountSidePieces(const GOSur& face, const Container<Element>& elements, std::int32_t s);
// The element index of the piece at position p along side s; -1 outside
// the grid.
std::int32_t SidePieceIndex(const GOSur& face, std::int32_t s, std::int32_t p);

// Whether the record's pieces along side (s, d) run against the strip
// entered with d: the edge map's reversed flag, turned once for d != 0 and
// once for the sides 2 and 3. It sets the direction of a strip's first
// face; the others follow it across their shared edges.
bool SideFlipped(const GOSur& face, FwdEdgI side);
// For the k-th piece position of the strip: copies of the knots along side
// s of every piece that crosses the face there (position k counted from
// the side's far end when flip is set, the copies then mirrored), appended
// to knots.
void CollectSideKnots(const GOSur& face, Container<BKnot<double>>& knots,
                      const Container<Element>& elements, std::int32_t s, bool flip,
                      std::int32_t k);
// The same pieces refined to merged (its mirror where flip is set).
void InsertSideKnots(const GOSur& face, Container<Element>& elements, const BKnot<double>& merged,
                     std::int32_t s, bool flip, std::int32_t k);

// Joins the points along the shared edge of the pieces on sides a and b.
// False when the sides count different pieces.
bool StitchSidePoints(NewPntCnt& counter, Container<Element>& elements,
                      const SparseContainer<SrcShaElem<double>>& surfaces, const EdgSide& a,
                      const EdgSide& b);
// Every point along the side's pieces without a model point takes a new
// number (kind 3).
void NumberSidePoints(const GOSur& face, NewPntCnt& counter, Container<Element>& elements,
                      const EdgSide& side);
// The edge's pieces become the boundary curves of the pieces along the
// side, in the side's direction.
void CollectSideSegments(const GOSur& face, Container<Seg3<double>>& pieces,
                         const Container<Element>& elements, const EdgSide& side);
