// The piece elements of a cut freeform offset record: one four-sided patch
// per cell of the division grid, bounded by the pieces of the face's own
// edges at the grid border and by the division-curve pieces inside, built
// as a surface of the source's kind from its four boundaries.
#include <cmath>
#include <cstdint>
#include <memory>

#include "element/Element.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OffsetEdgTrim.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"
#include "surface/GridKnots.h"
#include "surface/KnotInsert.h"

namespace {

using Seg = Seg3<double>;

// Knots of the two boundaries of a pair this close are one knot.
constexpr double kKnotSnap = 1e-10;

// Piece i of list l of lists; null when either is not there.
const Seg* PieceOf(const SegLists& lists, std::int32_t l, std::int32_t i) {
  if (l < 0 || l >= lists.GetCount() || lists[l] == nullptr) return nullptr;
  const Container<Seg>& list = *lists[l];
  return i >= 0 && i < list.GetCount() ? list[i] : nullptr;
}

// Whether every list holds exactly n pieces.
bool ListsHold(const SegLists& lists, std::int32_t n) {
  for (const Container<Seg>* l : lists)
    if (l == nullptr || l->GetCount() != n) return false;
  return true;
}

bool IsCut(const CutEdges& family) {
  for (const SegCutEdg<double>* e : family)
    if (e != nullptr && e->cuts.GetCount() > 0) return true;
  return false;
}

// A B-spline (rational when kind asks) copy of s; null when it cannot be.
Seg* SplineCopy(const Seg& s, int kind) {
  return s.GetKind() == kind ? s.Clone() : Seg::CopyAsKind(s, kind, 0);
}

// Two boundaries brought to the kind, one degree, the range [0, 1] and
// one knot vector, appended to out; false when either cannot be.
bool AppendCompatiblePair(Container<Seg>& out, const Seg& a, const Seg& b, int kind) {
  std::unique_ptr<Seg> ca(SplineCopy(a, kind)), cb(SplineCopy(b, kind));
  if (ca == nullptr || cb == nullptr) return false;
  const int degree = ca->GetDegree() > cb->GetDegree() ? ca->GetDegree() : cb->GetDegree();
  if (ca->GetDegree() < degree) ca.reset(ca->CopyElevated(degree));
  if (cb != nullptr && cb->GetDegree() < degree) cb.reset(cb->CopyElevated(degree));
  if (ca == nullptr || cb == nullptr) return false;
  ca->NormalizeRange();
  cb->NormalizeRange();
  BKnot<double>* ka = ca->GetKnotsRef();
  BKnot<double>* kb = cb->GetKnotsRef();
  if (ka == nullptr || kb == nullptr) return false;
  SnapKnots(*kb, *ka, kKnotSnap);
  KnotInsert<double> toA, toB;
  MergeKnots(toA, *ka, *kb);
  MergeKnots(toB, *kb, *ka);
  if (toA.GetCount() > 0) ca->InsertKnots(toA);
  if (toB.GetCount() > 0) cb->InsertKnots(toB);
  if (!out.Append(ca.get())) return false;
  ca.release();
  if (!out.Append(cb.get())) return false;
  cb.release();
  return true;
}

double Weight(const Seg& s, bool end) {
  Vec4<double> w{0, 0, 0, 1};
  s.GetControlPointW(w, end ? s.GetPointCount() - 1 : 0);
  return w.w;
}

// All weights times f: the same curve.
void ScaleWeights(Seg& s, double f) {
  if (!(f > 0) || !std::isfinite(f) || f == 1) return;
  for (int i = 0; i < s.GetPointCount(); ++i) {
    Vec4<double> w{0, 0, 0, 1};
    s.GetControlPointW(w, i);
    s.SetPointWeight(i, w.w * f);
  }
}

// The blend of rational boundaries is exact only where the boundaries
// meeting at a corner carry one weight there: each curve's weights are
// scaled (its shape stays) to start at 1 along U, and the V boundaries to
// the weights of the U boundaries' starts and ends. The far corner agrees
// when the U boundaries' end weights do (a translational face).
void MatchCornerWeights(Container<Seg>& pairA, Container<Seg>& pairB) {
  ScaleWeights(*pairA[0], 1 / Weight(*pairA[0], false));
  ScaleWeights(*pairA[1], 1 / Weight(*pairA[1], false));
  ScaleWeights(*pairB[0], 1 / Weight(*pairB[0], false));
  ScaleWeights(*pairB[1], Weight(*pairA[0], true) / Weight(*pairB[1], false));
}

int KindOf(const Seg* const (&segs)[4]) {
  int kind = 1;
  for (const Seg* s : segs)
    if (s->GetKind() > kind) kind = s->GetKind();
  return kind;
}

// The surface of cell (r, c) appended to elements; its index, or -1 when a
// boundary is missing or the build fails.
std::int32_t BuildCell(const GOSur& sur, Container<Element>& elements, std::int32_t r,
                       std::int32_t c, std::int32_t rows, std::int32_t cols) {
  const std::int32_t lastU = sur.uIsoPieces.GetCount() - 1;
  const std::int32_t lastV = sur.vIsoPieces.GetCount() - 1;
  // Along U at the V start and end, along V at the U start and end.
  const Seg* vStart = c == 0 ? PieceOf(sur.uIsoPieces, 0, r) : PieceOf(sur.vDivPieces, c - 1, r);
  const Seg* vEnd =
      c == cols - 1 ? PieceOf(sur.uIsoPieces, lastU, r) : PieceOf(sur.vDivPieces, c, r);
  const Seg* uStart = r == 0 ? PieceOf(sur.vIsoPieces, 0, c) : PieceOf(sur.uDivPieces, r - 1, c);
  const Seg* uEnd =
      r == rows - 1 ? PieceOf(sur.vIsoPieces, lastV, c) : PieceOf(sur.uDivPieces, r, c);
  if (vStart == nullptr || vEnd == nullptr || uStart == nullptr || uEnd == nullptr) return -1;
  const Seg* const all[4] = {vStart, vEnd, uStart, uEnd};
  const int kind = KindOf(all);
  Container<Seg> pairA, pairB;
  if (!AppendCompatiblePair(pairA, *vStart, *vEnd, kind) ||
      !AppendCompatiblePair(pairB, *uStart, *uEnd, kind))
    return -1;
  if (kind == 2) MatchCornerWeights(pairA, pairB);
  std::unique_ptr<GSur> piece(sur.source->NewEmpty());
  if (piece == nullptr || !piece->BuildFromBoundaries(pairA, pairB)) return -1;
  piece->UpdateBox();
  if (!elements.Append(piece.get())) return -1;
  piece.release();
  return elements.GetCount() - 1;
}

// The uncut source face as its own single piece; its model points stay
// (marked copied), so its neighbours keep meeting it exactly.
std::int32_t CloneWhole(const GOSur& sur, Container<Element>& elements) {
  std::unique_ptr<Element> copy(sur.source->Clone(sur.source->nurbs));
  if (copy == nullptr) return -1;
  ForEachPointRef(*copy, [](PRef<double>& ref) {
    if (ref.index >= 0) ref.kind = 0;
  });
  if (!elements.Append(copy.get())) return -1;
  copy.release();
  return elements.GetCount() - 1;
}

}  // namespace

void BuildFreeformPieceElements(GOSur& sur, GrpNewPntCnt&, Container<Element>& elements, double) {
  sur.pieceGrid.SetSize(0, 0);
  sur.linkGrid.SetSize(0, 0);
  if (sur.source == nullptr) return;
  const std::int32_t rows = sur.uDivCurves.GetCount() + 1;
  const std::int32_t cols = sur.vDivCurves.GetCount() + 1;
  if (!sur.pieceGrid.SetSize(rows, cols) || !sur.linkGrid.SetSize(rows, cols)) return;
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c) sur.pieceGrid(r, c) = sur.linkGrid(r, c) = -1;
  if (!IsCut(sur.uCuts) && !IsCut(sur.vCuts)) {
    if (rows == 1 && cols == 1)
      sur.pieceGrid(0, 0) = sur.linkGrid(0, 0) = CloneWhole(sur, elements);
    return;
  }
  // Every boundary list must be cut into the grid's cells; a division that
  // came apart leaves every cell without its piece.
  if (sur.uIsoPieces.GetCount() < 2 || sur.vIsoPieces.GetCount() < 2 ||
      !ListsHold(sur.uIsoPieces, rows) || !ListsHold(sur.vIsoPieces, cols) ||
      sur.uDivPieces.GetCount() != rows - 1 || !ListsHold(sur.uDivPieces, cols) ||
      sur.vDivPieces.GetCount() != cols - 1 || !ListsHold(sur.vDivPieces, rows))
    return;
  const std::int32_t first = elements.GetCount();
  bool whole = true;
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c) {
      const std::int32_t x = BuildCell(sur, elements, r, c, rows, cols);
      sur.pieceGrid(r, c) = sur.linkGrid(r, c) = x;
      whole = whole && x >= 0;
    }
  if (whole) return;
  // Part of a face would leave a hole where the rest was: the face keeps
  // no piece and stays as it is.
  for (std::int32_t i = elements.GetCount() - 1; i >= first; --i) elements.Remove(i);
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c) sur.pieceGrid(r, c) = sur.linkGrid(r, c) = -1;
}
