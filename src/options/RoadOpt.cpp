/*
 * Lists the nine road members. Eight carry a default in the table; the lane list goes in through
 * FactoryMember without one, since a new RoadLanesCell fills itself with lanes.
 */
#include "options/RoadOpt.h"

#include "cell/IntCell.h"
#include "options/FactoryMember.h"
#include "options/ObjectEnums.h"
#include "options/RoadLanesCell.h"

std::span<const OptionMember, RoadOpt::kMemberCount> RoadOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Axis", 1),
      Member<IntCell>("EditAllSketch", 0),
      Member<ec_RoadGeomType>("GeomType", 1),
      Member<IntCell>("LanesBool", 0),
      Member<IntCell>("SLanesBool", 0),
      FactoryMember<RoadLanesCell>("RoadLanes"),
      Member<IntCell>("ShowZone", 1),
      Member<IntCell>("ShowHnd", 1),
      Member<IntCell>("ShowDim", 1),
  };
  return kTable;
}
