/*
 * Turns wall widths into the offset distance of one outline segment, from two general widths and
 * the edge's use flags or from the width and side stored for the source edge. Each InitVertices
 * asks its own Distance and passes the single result to InitConstVertices.
 */
#include "arch/WallOffsetParams.h"

#include "model/Loop.h"
#include "ops/OSeg.h"
#include "options/ParamVals.h"

double DualOffsetLoopParam::Distance(std::int32_t e, std::int32_t b) const {
  // With outer 20 and inner 10, an edge between a room and another loop gives 20 on side 1 and 10
  // on side 0.
  if ((b & kBranchRoom) != 0 && (b & kBranchOther) != 0) return side == 1 ? outer : inner;
  const double width = (b & kBranchOther) != 0 ? outer : inner;
  if ((e & kEntryRunBothSides) != 0) return width;
  if ((b & kBranchRun) != 0) return 0;
  return width / 2;
}

void DualOffsetLoopParam::InitVertices(OSeg& seg, const LoopBranch& entry, std::int32_t edgeInfo) {
  InitConstVertices(seg, Distance(entry.flags, edgeInfo));
}

double ParamValOffsetLoopParam::Distance(const Seg3<double>* source, std::int32_t reversed) const {
  if (source == nullptr || idMap.empty()) return 0;
  const auto at = idMap.find(source->tag1);
  if (at == idMap.end()) return 0;
  const std::int32_t i = at->second;
  // The map may be older than the list: its index is checked here.
  if (i < 0 || i >= values.GetCount() || values[i] == nullptr || values[i]->GetKind() != kWallKind)
    return 0;
  const auto* v = static_cast<const WallParamVal*>(values[i]);
  switch (v->side.Get()) {
    case 2:
      return v->width / 2;
    case 1:
      // A width of 30 on side 1 gives 30 to the reversed use and 0 to the other, so the line stays
      // on the edge there.
      return reversed == 1 ? v->width : 0;
    case 0:
      return reversed == 0 ? v->width : 0;
    default:
      return 0;
  }
}

void ParamValOffsetLoopParam::InitVertices(OSeg& seg, const LoopBranch& entry, std::int32_t) {
  InitConstVertices(seg, Distance(seg.source.Get(), entry.reversed));
}
