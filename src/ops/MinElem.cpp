#include "ops/MinElem.h"

#include "geom/Seg3.h"
#include "ops/MinimizeNurbs.h"
#include "options/MinimizeOpt.h"

MinElem::MinElem(const Element& element, MinimizeNurbs& owner)
    : ShaElem<double>(element, &owner.sharedEdges), op(owner), pointFlags(owner.pointFlags) {}

void MinElem::LockUnlistedEdges(std::int32_t elemI) const {
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (src == nullptr || elemI < 0 || elemI >= src->elements.GetCount()) return;
  const Element* e = src->elements[elemI];
  if (e == nullptr) return;
  const EtpNurbs::Table* table = op.GetElemTable(elemI);
  const std::int32_t n = pointFlags.GetCount();
  std::int32_t k = 0;
  for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
    for (std::int32_t j = 0; j < e->EdgeCount(l); ++j, ++k) {
      if (table != nullptr && k < table->GetCount() && (*table)[k].listI >= 0) continue;
      PntTopo at;
      at.elemI = elemI;
      at.loopI = l;
      at.edgI = j;
      do {
        const std::int32_t p = e->GetPointIndex(at);
        if (p >= 0 && p < n) pointFlags[p] |= kRemPntLocked;
      } while (e->NextEdgePoint(at));
    }
  }
}

void MinElem::MarkListedSegments(Element& e, std::int32_t elemI) const {
  const EtpNurbs::Table* table = op.GetElemTable(elemI);
  std::int32_t k = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    for (std::int32_t j = 0; j < e.EdgeCount(l); ++j, ++k) {
      Seg3<double>* s = e.GetEdgeSegMut(EdgTopo{-1, l, j});
      if (s == nullptr) continue;
      const std::int32_t listI = table != nullptr && k < table->GetCount() ? (*table)[k].listI : -1;
      s->tag0 &= ~kMinSelectedEdge;
      if (listI < 0) continue;
      s->tag0 |= kMinSelectedEdge;
      s->Id = listI;
    }
  }
}

std::int32_t MinElem::OptionInt(const MinimizeOpt& options, std::int32_t i) {
  const IntCell* v = options.MemberValue<IntCell>(i);
  return v != nullptr ? v->value : 0;
}

namespace {

double OptionDouble(const MinimizeOpt& options, std::int32_t i) {
  const DblCell* v = options.MemberValue<DblCell>(i);
  return v != nullptr ? v->value : 0.0;
}

}  // namespace

double MinElem::CornerAngle(const MinimizeOpt& options) {
  if (OptionInt(options, MinimizeOpt::kCorn) == 0) return 0.0;
  return OptionDouble(options, MinimizeOpt::kCornAngle);
}

double MinElem::KnotThreshold(const MinimizeOpt& options) {
  if (OptionInt(options, MinimizeOpt::kKnot) == 0) return 0.0;
  return OptionDouble(options, MinimizeOpt::kKnotThresh);
}
