#pragma once
// The global settings of the NURBS objects' display: the defaults a new or
// reset object takes for its NGon, axis and Phong parameters, the switches
// behind every object's analysis and debug parameters, and under "DebugOpt"
// the debug display settings.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"
#include "options/DebugNurbsOpt.h"

class NurbsObjOpt : public OptionBlock<NurbsObjOpt, 8> {
  CELL_CLASS(NurbsObjOpt, HCell)
  // Fifteen degrees, in radians.
  static constexpr double kDefaultPhongAngle = 0.2617993877991494;
  // Member positions.
  static constexpr std::int32_t kNGon = 0;
  static constexpr std::int32_t kAxis = 1;
  static constexpr std::int32_t kPhong = 2;
  static constexpr std::int32_t kPhongLimit = 3;
  static constexpr std::int32_t kPhongAngle = 4;
  static constexpr std::int32_t kShowAnalyze = 5;
  static constexpr std::int32_t kShowDebug = 6;
  static constexpr std::int32_t kDebugOpt = 7;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
