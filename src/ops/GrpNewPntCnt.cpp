/*
 * Keeps a group label per new point and merges two groups by relabelling, so a lookup is one array
 * read and a merge may scan the whole list.
 */
#include "ops/GrpNewPntCnt.h"

void GrpNewPntCnt::Reset() {
  NewPntCnt::Reset();
  nextGroup = 0;
  groups.Clear();
}

std::int32_t GrpNewPntCnt::GroupOf(std::int32_t point) const {
  if (point < 0 || point >= groups.GetCount()) return -1;
  return groups[point];
}

void GrpNewPntCnt::MergePoints(std::int32_t kept, std::int32_t dropped) {
  // A reference without a number (-1) or from another counter has no slot.
  if (kept < 0 || kept >= count || dropped < 0 || dropped >= count) return;
  const std::int32_t had = groups.GetCount();
  if (had < count) {
    if (!groups.SetCount(count)) return;
    // Only the added slots are set; labels already given must survive the growth.
    for (std::int32_t i = had; i < count; ++i) groups[i] = -1;
  }
  const std::int32_t gk = groups[kept];
  const std::int32_t gd = groups[dropped];
  // Two points without a group match no branch and stay ungrouped.
  if (gk >= 0 && gd >= 0) {
    for (std::int32_t& g : groups)
      if (g == gd) g = gk;
  } else if (gk >= 0) {
    groups[dropped] = gk;
  } else if (gd >= 0) {
    groups[kept] = gd;
  }
}
