/*
 * Lists the four refine members; the angle default is in radians, 10 * pi / 180 being about
 * 0.1745.
 */
#include "options/RefineOpt.h"

#include "options/OptionEnums.h"

std::span<const OptionMember, RefineOpt::kMemberCount> RefineOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_RefMode>("Mode", 1),
      Member<DblCell>("Angle", 0.17453292519943295),  // ten degrees
      Member<IntCell>("ShowKnots", 1),
      Member<IntCell>("ShowKnotsVal", 1),
  };
  return kTable;
}
