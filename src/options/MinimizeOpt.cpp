/*
 * Lists the minimize options; both reductions start on, and the knot tolerance starts at
 * kDefaultTolerance, the same constant the join falls back to.
 */
#include "options/MinimizeOpt.h"

#include "geom/GeomConst.h"

std::span<const OptionMember, MinimizeOpt::kMemberCount> MinimizeOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Corn", 1),
      Member<DblCell>("CornAngle", 0.017453292519943295),  // one degree
      Member<IntCell>("Knot", 1),
      Member<DblCell>("KnotThresh", kDefaultTolerance),
      Member<IntCell>("ShowRedCorn", 1),
      Member<IntCell>("ShowRedKnot", 1),
  };
  return kTable;
}
