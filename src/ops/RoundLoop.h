#pragma once
// Corner rounding's grouping: one RoundLoop per run of selected corners on
// one loop of one element, and the check that turns a corner selection from
// a stream or a snapshot into records the corner geometry may index.
#include <cstdint>

#include "base/DynamicArray.h"
#include "ops/PtParam.h"

class Nurbs;

// A new record is (-1, -1, false, -1).
struct RoundLoop {
  // Source element and loop of the group (those of its first record).
  std::int32_t element = -1;
  std::int32_t loop = -1;
  // The element's closed query: a curve's closed flag, true for a face.
  bool closed = false;
  // Index in the operation's corner list of the group's first corner; -1
  // while the group has none.
  std::int32_t firstCorner = -1;
};

// The records of in that name a corner of source, in (element, loop,
// segment) order, each corner once (the first record of it kept), into out:
// dropped are records on an element that is not a curve or flat face, on a
// loop, segment or point the element does not hold (the point must be the
// segment's first), on segment 0 of an open curve, or with a value that is
// not finite. Readers of the selection and snapshots hand over any records;
// the grouping and the corner records index the model with these.
void CheckCornerRecords(DynamicArray<PtParam>& out, const DynamicArray<PtParam>& in,
                        const Nurbs& source);

// Whether records a and b start different groups: another element or loop.
inline bool StartsGroup(const PtParam& before, const PtParam& at) {
  return at.element != before.element || at.loop != before.loop;
}
