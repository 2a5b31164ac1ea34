#pragma once
// The new-point counter of the edge offset: besides numbering new points it
// files each of them in a group, so that points the trimming finds to be
// one place can be merged. One counter serves a whole rebuild, on one
// thread.
#include <cstdint>

#include "base/DynamicArray.h"
#include "geom/NewPntCnt.h"

class GrpNewPntCnt : public NewPntCnt {
 public:
  GrpNewPntCnt() = default;
  ~GrpNewPntCnt() override = default;

  // Numbers, groups and the group list start again.
  void Reset() override;

  // Extends the group list with -1 up to the next free point number, then
  // joins the groups of the two points: every point of dropped's group moves
  // to kept's, or the one without a group takes the other's. Nothing when
  // either number is not a point this counter has handed out (a free
  // reference carries -1).
  void MergePoints(std::int32_t kept, std::int32_t dropped);

  // The group of a point, -1 for none or for a number never handed out.
  std::int32_t GroupOf(std::int32_t point) const;

  std::int32_t nextGroup = 0;
  // Per new point number its group, -1 none; may be shorter than count.
  DynamicArray<std::int32_t> groups;
};
