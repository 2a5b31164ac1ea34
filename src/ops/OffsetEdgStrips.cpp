// MergeStripKnots and its side routines: equal knots across every strip of
// freeform offset records, and the points of shared edges stitched.
#include "ops/OffsetEdgStrips.h"

#include <cstdint>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Element.h"
#include "geom/PRef.h"
#include "ops/CollectQuadStrip.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgTrim.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"
#include "surface/GridKnots.h"
#include "surface/KnotInsert.h"

namespace {

// Knots of neighbouring faces this close are one knot.
constexpr double kKnotSnap = 1e-10;

GSur* PieceAt(const Container<Element>& elements, std::int32_t x) {
  if (x < 0 || x >= elements.GetCount() || elements[x] == nullptr) return nullptr;
  const std::int32_t type = elements[x]->GetTypeId();
  if (type != kTypeBezierSurface && type != kTypeNurbsSurface) return nullptr;
  return static_cast<GSur*>(elements[x]);
}

bool AlongU(std::int32_t s) {
  return s == 0 || s == 2;
}

// Pieces along side s and the number of pieces across it.
void SideExtent(const GOSur& face, std::int32_t s, std::int32_t& along, std::int32_t& across) {
  const std::int32_t rows = face.pieceGrid.GetRowCount(), cols = face.pieceGrid.GetColumnCount();
  along = AlongU(s) ? rows : cols;
  across = AlongU(s) ? cols : rows;
}

// Calls visit(piece) for every present piece crossing the face at the k-th
// position of the strip entered through side s, flipped or not.
template <class Visit>
void ForCrossingPieces(const GOSur& face, const Container<Element>& elements, std::int32_t s,
                       bool flip, std::int32_t k, Visit visit) {
  if (s < 0 || s > 3) return;
  std::int32_t along = 0, across = 0;
  SideExtent(face, s, along, across);
  const std::int32_t t = flip ? along - 1 - k : k;
  if (t < 0 || t >= along) return;
  for (std::int32_t i = 0; i < across; ++i) {
    GSur* piece = PieceAt(elements, AlongU(s) ? face.pieceGrid(t, i) : face.pieceGrid(i, t));
    if (piece != nullptr) visit(*piece);
  }
}

const GOSur* GridRecord(const SrcShaElem<double>* s) {
  return s != nullptr && s->IsGrid() ? static_cast<const GOSur*>(s) : nullptr;
}

const GOSur* RecordOf(const SparseContainer<SrcShaElem<double>>& surfaces, const EdgSide& side) {
  if (side.elemI < 0 || side.elemI >= surfaces.GetCount()) return nullptr;
  return GridRecord(surfaces[side.elemI]);
}

// The piece at position i along the side, walked the side's way.
std::int32_t SidePieceInOrder(const GOSur& face, const EdgSide& side, std::int32_t n,
                              std::int32_t i) {
  return SidePieceIndex(face, side.edgI, side.side != 0 ? i : n - 1 - i);
}

// Merges the knots of the strip's k-th piece position across its faces.
// Every collected vector equal to merged, knot for knot.
bool AllEqual(const Container<BKnot<double>>& knots, const BKnot<double>& merged) {
  for (const BKnot<double>* k : knots) {
    if (k->degree != merged.degree || k->GetCount() != merged.GetCount()) return false;
    for (std::int32_t i = 0; i < merged.GetCount(); ++i)
      if ((*k)[i] != merged[i]) return false;
  }
  return true;
}

// Merges the knots of the strip's k-th piece position across its faces
// (sides: each face's side number and whether it runs against the strip).
void MergeAtPosition(Container<Element>& elements, const DynamicArray<const GOSur*>& faces,
                     const DynamicArray<FwdEdgI>& sides, Container<BKnot<double>>& knots,
                     std::int32_t k) {
  knots.Clear();
  for (std::int32_t f = 0; f < faces.GetCount(); ++f)
    CollectSideKnots(*faces[f], knots, elements, sides[f].edgeI, sides[f].reversed != 0, k);
  const std::int32_t n = knots.GetCount();
  // Pieces that agree already are left alone.
  if (n < 2 || AllEqual(knots, *knots[0])) return;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = i + 1; j < n; ++j) SnapKnots(*knots[j], *knots[i], kKnotSnap);
  KnotInsert<double> added;
  for (std::int32_t j = 1; j < n; ++j) MergeKnots(added, *knots[0], *knots[j]);
  BKnot<double> merged(*knots[0]);
  for (double x : added) merged.Add(x);
  SortRange(merged.GetItems(), 0, merged.GetCount() - 1);
  // Every piece is matched, even when nothing was added: the first vector
  // may hold the union already while a later one lacks some of it, or a
  // later one differed only by a snapped knot.
  for (std::int32_t f = 0; f < faces.GetCount(); ++f)
    InsertSideKnots(*faces[f], elements, merged, sides[f].edgeI, sides[f].reversed != 0, k);
}

// Whether face's own direction along side s runs against the direction
// of the offset edge there (its front side's).
bool AgainstEdge(const GOSur& face, std::int32_t s) {
  const bool reversed = face.edgeLinks[s].reversed == 1;
  return reversed != (s >= 2);
}

// The strip's faces, each with the side it is entered through and whether
// it runs against the strip's first face; false when a face is no grid
// record. A closed strip adds the face after its last entry. The first
// face's direction follows SideFlipped; each next one turns against the
// face before it when the two see their shared edge in opposite senses.
bool StripFaces(DynamicArray<const GOSur*>& faces, DynamicArray<FwdEdgI>& sides,
                const OffsetEdgeNet& net, const DynamicArray<FwdEdgI>& strip, bool closed) {
  faces.Clear();
  sides.Clear();
  const std::int32_t n = strip.GetCount() + (closed ? 1 : 0) - 1;
  for (std::int32_t i = 0; i < n; ++i) {
    const FwdEdgI at = strip[i];
    const QuadStripNet::Face* f = net.FaceOn(at.edgeI, at.reversed);
    const GOSur* face = f != nullptr && f->IsGrid() ? static_cast<const GOSur*>(f) : nullptr;
    const std::int32_t s = net.EdgeNumberOn(at.edgeI, at.reversed);
    if (face == nullptr || s < 0 || s >= face->edgeLinks.GetCount()) return false;
    bool flip = SideFlipped(*face, FwdEdgI{s, at.reversed});
    if (i > 0) {
      const std::int32_t exit = (sides[i - 1].edgeI + 2) % 4;
      const bool turn = AgainstEdge(*faces[i - 1], exit) != AgainstEdge(*face, s);
      flip = (sides[i - 1].reversed != 0) != turn;
    }
    faces.Add(face);
    sides.Add(FwdEdgI{s, flip ? 1 : 0});
  }
  return true;
}

// Equal knots along one strip, when every edge has the same piece count P
// and every face counts P pieces along the side it is entered through.
void MergeStrip(Container<Element>& elements, const OffsetEdgeNet& net,
                const DynamicArray<FwdEdgI>& strip, bool closed) {
  static thread_local ThreadLocal<SMBuff<Container<BKnot<double>>>> knotScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<const GOSur*>>> faceScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<FwdEdgI>>> sideScratch;
  if (strip.GetCount() == 0) return;
  const std::int32_t p = net.Edge(strip[0].edgeI)->pieces.GetCount();
  if (p < 1) return;
  for (const FwdEdgI& at : strip)
    if (net.Edge(at.edgeI)->pieces.GetCount() != p) return;
  SSlave<SMBuff<DynamicArray<const GOSur*>>> faceHold = faceScratch->Take();
  SSlave<SMBuff<DynamicArray<FwdEdgI>>> sideHold = sideScratch->Take();
  DynamicArray<const GOSur*>& faces = faceHold->buffer;
  DynamicArray<FwdEdgI>& sides = sideHold->buffer;
  if (!StripFaces(faces, sides, net, strip, closed)) return;
  // A face of another count along the side would be read outside its grid.
  for (std::int32_t f = 0; f < faces.GetCount(); ++f)
    if (CountSidePieces(*faces[f], elements, sides[f].edgeI) != p) return;
  SSlave<SMBuff<Container<BKnot<double>>>> knotHold = knotScratch->Take();
  for (std::int32_t k = 0; k < p; ++k) MergeAtPosition(elements, faces, sides, knotHold->buffer, k);
  knotHold->buffer.Clear();
}

// Stitches, numbers and collects the sides of one offset edge.
void FinishEdge(NewPntCnt& counter, Container<Element>& elements,
                const SparseContainer<SrcShaElem<double>>& surfaces, OEdge& e) {
  if (e.frontSur == nullptr || e.backSur == nullptr) return;
  const GOSur* front = GridRecord(e.frontSur);
  const GOSur* back = GridRecord(e.backSur);
  if (front != nullptr && back != nullptr)
    StitchSidePoints(counter, elements, surfaces, e.front, e.back);
  else if (front != nullptr)
    NumberSidePoints(*front, counter, elements, e.front);
  else if (back != nullptr)
    NumberSidePoints(*back, counter, elements, e.back);
  if (front != nullptr)
    CollectSideSegments(*front, e.pieces, elements, e.front);
  else if (back != nullptr)
    CollectSideSegments(*back, e.pieces, elements, e.back);
}

}  // namespace

std::int32_t SidePieceIndex(const GOSur& face, std::int32_t s, std::int32_t p) {
  const std::int32_t rows = face.pieceGrid.GetRowCount(), cols = face.pieceGrid.GetColumnCount();
  std::int32_t along = 0, across = 0;
  if (s < 0 || s > 3) return -1;
  SideExtent(face, s, along, across);
  if (p < 0 || p >= along || across < 1) return -1;
  switch (s) {
    case 0:
      return face.pieceGrid(p, 0);
    case 1:
      return face.pieceGrid(rows - 1, p);
    case 2:
      return face.pieceGrid(rows - 1 - p, cols - 1);
    default:
      return face.pieceGrid(0, cols - 1 - p);
  }
}

std::int32_t CountSidePieces(const GOSur& face, const Container<Element>& elements,
                             std::int32_t s) {
  if (s < 0 || s > 3) return 0;
  std::int32_t along = 0, across = 0;
  SideExtent(face, s, along, across);
  for (std::int32_t p = 0; p < along; ++p)
    if (PieceAt(elements, SidePieceIndex(face, s, p)) == nullptr) return 0;
  return along;
}

bool SideFlipped(const GOSur& face, FwdEdgI side) {
  const std::int32_t s = side.edgeI;
  bool flip = s >= 0 && s < face.edgeLinks.GetCount() && face.edgeLinks[s].reversed == 1;
  if (side.reversed != 0) flip = !flip;
  if (s == 2 || s == 3) flip = !flip;
  return flip;
}

void CollectSideKnots(const GOSur& face, Container<BKnot<double>>& knots,
                      const Container<Element>& elements, std::int32_t s, bool flip,
                      std::int32_t k) {
  const bool alongU = AlongU(s);
  ForCrossingPieces(face, elements, s, flip, k, [&](GSur& piece) {
    auto* copy = new BKnot<double>(alongU ? piece.knotU : piece.knotV, flip);
    if (!knots.Append(copy)) delete copy;
  });
}

void InsertSideKnots(const GOSur& face, Container<Element>& elements, const BKnot<double>& merged,
                     std::int32_t s, bool flip, std::int32_t k) {
  const bool alongU = AlongU(s);
  ForCrossingPieces(face, elements, s, flip, k, [&](GSur& piece) {
    const BKnot<double> target(merged, flip);
    if (alongU)
      piece.MatchKnotsU(target);
    else
      piece.MatchKnotsV(target);
  });
}

bool StitchSidePoints(NewPntCnt& counter, Container<Element>& elements,
                      const SparseContainer<SrcShaElem<double>>& surfaces, const EdgSide& a,
                      const EdgSide& b) {
  const GOSur* fa = RecordOf(surfaces, a);
  const GOSur* fb = RecordOf(surfaces, b);
  if (fa == nullptr || fb == nullptr) return false;
  const std::int32_t n = CountSidePieces(*fa, elements, a.edgI);
  if (n != CountSidePieces(*fb, elements, b.edgI)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t xa = SidePieceInOrder(*fa, a, n, i);
    const std::int32_t xb = SidePieceInOrder(*fb, b, n, i);
    GSur* pa = PieceAt(elements, xa);
    GSur* pb = PieceAt(elements, xb);
    if (pa == nullptr || pb == nullptr) continue;
    // Each side's points run from its end unless its orientation is 1; the
    // linker walks them together when both run the same way.
    const auto walkSide = [](const Element& piece, const EdgSide& side) {
      const std::int32_t w = piece.GetWinding();
      return side.side == 1 ? w : (w == 1 ? 0 : 1);
    };
    LinkElementEdges(counter, *pa, *pb, EdgSide{{xa, 0, a.edgI}, walkSide(*pa, a)},
                     EdgSide{{xb, 0, b.edgI}, walkSide(*pb, b)});
  }
  return true;
}

void NumberSidePoints(const GOSur& face, NewPntCnt& counter, Container<Element>& elements,
                      const EdgSide& side) {
  const std::int32_t n = CountSidePieces(face, elements, side.edgI);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t x = SidePieceInOrder(face, side, n, i);
    GSur* piece = PieceAt(elements, x);
    if (piece == nullptr) continue;
    const EdgTopo edge{x, 0, side.edgI};
    const std::int32_t m = piece->EdgePointCount(edge);
    if (m <= 0) continue;
    PntTopo at;
    at.elemI = x;
    at.loopI = 0;
    at.edgI = side.edgI;
    at.pntI = side.side == 1 ? 0 : m - 1;
    for (std::int32_t j = 0; j < m; ++j) {
      PRefPair<PRef<double>> refs = piece->GetPointRefsMut(at);
      if (refs.ref != nullptr && refs.ref->index == -1) {
        refs.ref->index = counter.Take();
        refs.ref->kind = 3;
        if (refs.twin != nullptr) refs.twin->CopyFrom(*refs.ref);
      }
      if (side.side == 1)
        piece->NextEdgePoint(at);
      else
        piece->PrevEdgePoint(at);
    }
  }
}

void CollectSideSegments(const GOSur& face, Container<Seg3<double>>& pieces,
                         const Container<Element>& elements, const EdgSide& side) {
  pieces.Clear();
  const std::int32_t n = CountSidePieces(face, elements, side.edgI);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t x = SidePieceInOrder(face, side, n, i);
    const GSur* piece = PieceAt(elements, x);
    if (piece == nullptr) continue;
    Seg3<double>* s = piece->NewEdgeSeg(EdgTopo{x, 0, side.edgI});
    if (s == nullptr) continue;
    if (side.side != piece->GetWinding()) s->Reverse();
    if (!pieces.Append(s)) delete s;
  }
}

void MergeStripKnots(GrpNewPntCnt& counter, Container<Element>& elements, OffsetEdges& edges,
                     SparseContainer<SrcShaElem<double>>& surfaces, double) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<FwdEdgI>>> stripScratch;
  SSlave<SMBuff<DynamicArray<FwdEdgI>>> hold = stripScratch->Take();
  DynamicArray<FwdEdgI>& strip = hold->buffer;
  const OffsetEdgeNet net(edges);
  for (std::int32_t i = 0; i < edges.GetCount(); ++i) {
    OEdge* e = static_cast<OEdge*>(edges[i]);
    if (e == nullptr || e->done != 0) continue;
    const bool closed = CollectQuadStrip(strip, net, FwdEdgI{i, 0});
    MergeStrip(elements, net, strip, closed);
    for (const FwdEdgI& at : strip) {
      OEdge* s = static_cast<OEdge*>(edges[at.edgeI]);
      FinishEdge(counter, elements, surfaces, *s);
    }
    for (const FwdEdgI& at : strip) static_cast<OEdge*>(edges[at.edgeI])->done = 1;
  }
  for (ShaEdg<double>* s : edges) {
    if (s == nullptr) continue;
    for (Seg3<double>* piece : static_cast<OEdge*>(s)->pieces)
      if (piece != nullptr) piece->NumberFreePoints(counter);
  }
}
