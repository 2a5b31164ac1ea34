/*
 * Connects a minimizer's edges with the operation's lists through the running edge number k, which
 * counts edges loop by loop and indexes the element's table. LockUnlistedEdges protects points
 * before a reduction; MarkListedSegments stores the list position in a result segment's Id, and
 * RegisterSharedEdges reads it back to find the edge's group and to hand this minimizer to the
 * group's record. The option helpers turn switch and value pairs into one number.
 */
#include "ops/MinElem.h"

#include <algorithm>
#include <climits>

#include "geom/Seg3.h"
#include "ops/MinimizeNurbs.h"
#include "options/MinimizeOpt.h"

// Holds references into the owner, not copies, so the owner must outlive the minimizer and a flag
// set here is seen by the others.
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
      // An edge beyond the table, or without a table, counts as unlisted. With listI values 4, -1,
      // 7 the middle edge's points get locked, including the two ends it shares with its
      // neighbours.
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
      // Id is written just for listed edges, so its value is a list position only where the mark
      // is set.
      s->tag0 &= ~kMinSelectedEdge;
      if (listI < 0) continue;
      s->tag0 |= kMinSelectedEdge;
      s->Id = listI;
    }
  }
}

void MinElem::RegisterSharedEdges(const Element& work, std::int32_t orient) {
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (src == nullptr) return;
  std::int64_t total = 0;
  for (std::int32_t l = 0; l < work.LoopCount(); ++l) total += std::max(work.EdgeCount(l), 0);
  if (total > INT32_MAX || !edgeLinks.SetCount(static_cast<std::int32_t>(total))) return;
  for (FwdEdgI& f : edgeLinks) f = FwdEdgI{-1, -1};
  std::int32_t k = 0;
  for (std::int32_t l = 0; l < work.LoopCount(); ++l) {
    for (std::int32_t j = 0; j < work.EdgeCount(l); ++j, ++k) {
      const Seg3<double>* s = work.GetEdgeSeg(EdgTopo{-1, l, j});
      if (s == nullptr || (s->tag0 & kMinSelectedEdge) == 0) continue;
      if (s->Id < 0 || s->Id >= op.edges.GetCount()) continue;
      const EdgTopo& listed = op.edges[s->Id];
      const EtpNurbs::Table* table = op.GetElemTable(listed.elemI);
      const std::int32_t f = op.FlatEdgeIndex(listed);
      if (table == nullptr || f < 0 || f >= table->GetCount()) continue;
      const ShaEtpI& entry = (*table)[f];
      const std::int32_t u = src->elements[listed.elemI]->GetWinding();
      if (entry.group < 0 || (u != 0 && u != 1)) continue;
      const bool reversed = entry.reversed != 0;
      // With reversed set and equal windings the flag is 1; if the windings differ as well, it
      // flips to 0.
      edgeLinks[k] = FwdEdgI{entry.group, (reversed != (work.GetWinding() != orient)) ? 1 : 0};
      // The record stores a plain pointer to this minimizer, so it must not be used after the
      // minimizer is gone.
      MinimizeEdge* record = op.SharedEdge(entry.group);
      if (record == nullptr) continue;
      // The result is not in the result model yet: no element index.
      record->sides[reversed != (u == 1) ? 0 : 1] = MinimizeEdge::Side{-1, l, j, orient, k, this};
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
  // The switch wins over the stored value: with Corn 0 an angle of 30 still reads as 0.
  if (OptionInt(options, MinimizeOpt::kCorn) == 0) return 0.0;
  return OptionDouble(options, MinimizeOpt::kCornAngle);
}

double MinElem::KnotThreshold(const MinimizeOpt& options) {
  if (OptionInt(options, MinimizeOpt::kKnot) == 0) return 0.0;
  return OptionDouble(options, MinimizeOpt::kKnotThresh);
}
