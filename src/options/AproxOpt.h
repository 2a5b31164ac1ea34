#pragma once
// The option block of the approximation tests of the objects' debug display:
// which test runs, how its source points are made, which single iteration is
// inspected and what is drawn. DebugNurbsOpt holds one under "Iter".
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class AproxOpt : public OptionBlock<AproxOpt, 23> {
  CELL_CLASS(AproxOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kType = 0;
  static constexpr std::int32_t kSrcPntGeomType = 1;
  static constexpr std::int32_t kSrcPntTransfType = 2;
  static constexpr std::int32_t kSrcPntNoiseType = 3;
  static constexpr std::int32_t kNoisePntCount = 4;
  // "NoisePntDist", then its 0.001, 0.000001 and 0.000000001 parts.
  static constexpr std::int32_t kNoisePntDist = 5;
  static constexpr std::int32_t kShowSrcPnt = 9;
  static constexpr std::int32_t kShowSrcPntId = 10;
  static constexpr std::int32_t kSingle = 11;
  static constexpr std::int32_t kSingleSrcId = 12;
  static constexpr std::int32_t kSingleBBTreeId = 13;
  static constexpr std::int32_t kSingleRangeId = 14;
  static constexpr std::int32_t kSingleShowChord = 15;
  static constexpr std::int32_t kSingleShowOBB = 16;
  static constexpr std::int32_t kMaxIterCnt = 17;
  static constexpr std::int32_t kShowFootPnt = 18;
  static constexpr std::int32_t kShowFootPntId = 19;
  static constexpr std::int32_t kShowBBTree = 20;
  static constexpr std::int32_t kBBTreeLevel = 21;
  static constexpr std::int32_t kDrawMultiply = 22;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
