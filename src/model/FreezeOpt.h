#pragma once
// The option block of the freeze operation: "Mode" (0 drop the linear
// surfaces and list the frozen elements, 1 carry them over), "Div" (the
// detail), "Angle" (stored, not read by freezing), "ShowIso" (draw the
// source's iso lines). The freeze operation reads the members by position.
#include <cstdint>
#include <span>

#include "cell/CellEnums.h"
#include "cell/OptionBlock.h"

class FreezeOpt : public OptionBlock<FreezeOpt, 4> {
  CELL_CLASS(FreezeOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Ten degrees, in radians.
  static constexpr double kDefaultAngle = 0.17453292519943295;
  static constexpr std::int32_t kDefaultDiv = 8;
  // Member positions.
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kDiv = 1;
  static constexpr std::int32_t kAngle = 2;
  static constexpr std::int32_t kShowIso = 3;

  // "Mode", "Div", "Angle", "ShowIso", in this order, with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // The member values by position; the defaults when a member is missing.
  std::int32_t GetMode() const;
  std::int32_t GetDiv() const;
  double GetAngle() const;
  std::int32_t GetShowIso() const;
  void SetMode(std::int32_t v);
  void SetDiv(std::int32_t v);
  void SetShowIso(std::int32_t v);
};
