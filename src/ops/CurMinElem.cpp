/*
 * Reduces a private clone of one source curve and keeps the outcome until a caller takes it, while
 * the list of removed knots stays behind so that drawing can mark them on the untouched source.
 */
#include "ops/CurMinElem.h"

#include "element/NurbsCurve.h"
#include "ops/MinimizeNurbs.h"

CurMinElem::CurMinElem(const Element& curve, std::int32_t elemI, MinimizeNurbs& owner)
    : MinElem(curve, owner), srcI(elemI) {}

CurMinElem::~CurMinElem() {
  delete result;
}

void CurMinElem::Collect() {
  LockUnlistedEdges(srcI);
}

void CurMinElem::Process(const MinimizeOpt& options) {
  // Cleared before the checks, so a run that returns early leaves neither an old result nor old
  // knots.
  delete result;
  result = nullptr;
  removed.Clear();
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (src == nullptr || srcI < 0 || srcI >= src->elements.GetCount()) return;
  const Element* e = src->elements[srcI];
  // The cast of the clone to NurbsCurve below relies on this check.
  if (e == nullptr || e->GetTypeId() != kTypeNurbsCurve) return;
  Element* copy = e->Clone(&op);
  if (copy == nullptr) return;
  MarkListedSegments(*copy, srcI);
  result = static_cast<NurbsCurve*>(copy)->Minimize(&op, pointFlags, &removed, CornerAngle(options),
                                                    KnotThreshold(options));
  delete copy;
  for (KnotTopo<double>& k : removed) {
    k.element = srcI;
    k.loop = 0;
  }
}

// Ownership passes to the caller; the null keeps the destructor and the next Process from deleting
// it, and a second call returns null.
Element* CurMinElem::TakeResult() {
  Element* e = result;
  result = nullptr;
  return e;
}

void CurMinElem::Draw(Vpt<double>& vpt) const {
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (src == nullptr || srcI < 0 || srcI >= src->elements.GetCount()) return;
  const Element* e = src->elements[srcI];
  if (e == nullptr) return;
  const std::int32_t n = removed.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const KnotTopo<double>& k = removed[i];
    // A knot of several multiplicities is drawn once.
    bool seen = false;
    // Compares with earlier entries only: knots 2, 2, 5 on one edge are drawn at i = 0 and i = 2.
    for (std::int32_t j = 0; j < i && !seen; ++j)
      seen = removed[j].edge == k.edge && removed[j].knot == k.knot;
    if (seen) continue;
    KnotTopo<double> at = k;
    at.knotIndex = -1;
    e->DrawEdgeStyled(vpt, at, nullptr, 0, 4, 7);
  }
}
