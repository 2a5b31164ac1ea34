#pragma once
// The option block of the curves' debug display: segment flags, the
// curvature, angle and derivative graphs with their sampling and magnitudes,
// and under "Iter" the approximation test settings.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"
#include "options/AproxOpt.h"

class DebugNurbsOpt : public OptionBlock<DebugNurbsOpt, 16> {
  CELL_CLASS(DebugNurbsOpt, HCell)
  static constexpr std::int32_t kSegFlagId = 0;
  static constexpr std::int32_t kShowCurvAnglDer = 1;
  static constexpr std::int32_t kCurvType = 2;
  static constexpr std::int32_t kAxis = 3;
  static constexpr std::int32_t kSampleCnt = 4;
  static constexpr std::int32_t kCosDer = 5;
  static constexpr std::int32_t kNumerical = 6;
  // "Mag0" to "Mag6" follow in order.
  static constexpr std::int32_t kMag0 = 7;
  static constexpr std::int32_t kShowIterTests = 14;
  static constexpr std::int32_t kIter = 15;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
