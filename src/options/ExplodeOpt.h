#pragma once
// The option block of the explode tool and operation: "ExplFrom" (what the
// tool explodes to), "ExplCurTo" (where the operation cuts a curve), and
// "ExplCur" and "ExplSur", which are only kept.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ExplodeOpt : public OptionBlock<ExplodeOpt, 4> {
  CELL_CLASS(ExplodeOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kExplFrom = 0;
  static constexpr std::int32_t kExplCur = 1;
  static constexpr std::int32_t kExplCurTo = 2;
  static constexpr std::int32_t kExplSur = 3;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
