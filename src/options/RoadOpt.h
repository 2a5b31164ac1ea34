#pragma once
// A set of road settings: ground axis, sketch editing, geometry type, lane
// switches, the lane list and three display switches. Registered so that a
// stream naming it can be read; nothing offers it.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RoadOpt : public OptionBlock<RoadOpt, 9> {
  CELL_CLASS(RoadOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kAxis = 0;
  static constexpr std::int32_t kEditAllSketch = 1;
  static constexpr std::int32_t kGeomType = 2;
  static constexpr std::int32_t kLanesBool = 3;
  static constexpr std::int32_t kSLanesBool = 4;
  static constexpr std::int32_t kRoadLanes = 5;
  static constexpr std::int32_t kShowZone = 6;
  static constexpr std::int32_t kShowHnd = 7;
  static constexpr std::int32_t kShowDim = 8;

  // The nine members in stream order with their defaults; "RoadLanes" starts
  // with thirteen lanes, and a reset leaves it as it is.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
