/*
 * Lists the NURBS display settings, ending in the nested debug block. The Phong angle default
 * comes from the header, in radians like the stored value.
 */
#include "options/NurbsObjOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"

std::span<const OptionMember, NurbsObjOpt::kMemberCount> NurbsObjOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("NGon", 1),
      Member<IntCell>("Axis", 1),
      Member<IntCell>("Phong", 1),
      Member<IntCell>("PhongLimit", 1),
      Member<DblCell>("PhongAngle", kDefaultPhongAngle),
      Member<IntCell>("ShowAnalyze", 1),
      Member<IntCell>("ShowDebug", 0),
      Member<DebugNurbsOpt>("DebugOpt"),
  };
  return kTable;
}
