#pragma once
// The stairs object's settings: type, step depth and height modes with their
// values, ten level heights, treads, risers and open stringers (lengths in
// model units). Beside the members the block keeps the level table that the
// stairs builder fills on every build: entry k is the number of steps below
// level k. The table is never streamed and never reset; CopyFrom copies it,
// so that a clone converts heights to levels as the original does.
#include <array>
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class StairsNurbsOpt : public OptionBlock<StairsNurbsOpt, 31> {
  CELL_CLASS(StairsNurbsOpt, HCell)
  static constexpr double kSinceVersion = 2025.1;
  static constexpr std::int32_t kLevels = 10;
  // Member positions; level k is at kStepLevel0 + k.
  static constexpr std::int32_t kMaterials = 0;
  static constexpr std::int32_t kAxis = 1;
  static constexpr std::int32_t kType = 2;
  static constexpr std::int32_t kStepDepthMode = 3;
  static constexpr std::int32_t kStepCount = 4;
  static constexpr std::int32_t kStepDepth = 5;
  static constexpr std::int32_t kStepHeightMode = 6;
  static constexpr std::int32_t kStepHeight = 7;
  static constexpr std::int32_t kStepLevel0 = 8;
  static constexpr std::int32_t kTreads = 18;
  static constexpr std::int32_t kTreadThick = 19;
  static constexpr std::int32_t kTreadExtendFront = 20;
  static constexpr std::int32_t kTreadExtendBack = 21;
  static constexpr std::int32_t kTreadExtendSide = 22;
  static constexpr std::int32_t kRisers = 23;
  static constexpr std::int32_t kRiserType = 24;
  static constexpr std::int32_t kRiserThick = 25;
  static constexpr std::int32_t kRiserExtendSide = 26;
  static constexpr std::int32_t kOpenStringers = 27;
  static constexpr std::int32_t kOpenStrCnt = 28;
  static constexpr std::int32_t kOpenStrThick = 29;
  static constexpr std::int32_t kOpenStrSideOffset = 30;
  // The "Steps Levels" item of the height mode.
  static constexpr std::int32_t kHeightModeLevels = 1;

  // The thirty-one members in stream order with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
  // The members as HCell copies them, and the level table from a stairs
  // block.
  void CopyFrom(const Cell& source) override;

  // The tag of level k (0 <= k < kLevels).
  Tag* LevelTag(std::int32_t k) const { return MemberTag(kStepLevel0 + k); }

  std::int32_t LevelCount() const { return levelCount; }
  // The steps below level k; 0 outside 0 .. kLevels - 1.
  std::int32_t StepCount(std::int32_t k) const;
  // False, nothing stored, for k outside 0 .. kLevels - 1.
  bool SetStepCount(std::int32_t k, std::int32_t steps);
  // The steps and the height of level k as the builders read them: k
  // clamped to 0 .. kLevels - 1 (levels are stored value indices without a
  // bound), the height from "StepLevel<k>" in model units.
  std::int32_t LevelStepCount(std::int32_t k) const { return StepCount(ClampLevel(k)); }
  double LevelHeight(std::int32_t k) const { return RealValue(kStepLevel0 + ClampLevel(k)); }
  static std::int32_t ClampLevel(std::int32_t k) { return k < 0 ? 0 : k >= kLevels ? kLevels - 1 : k; }

  // "Convert Heights to Levels": level k becomes step count k times
  // "StepHeight", both in model units, and the height mode "Steps Levels";
  // every member set has its tag marked changed. False, nothing changed,
  // when "StepHeight" is missing.
  bool ConvertHeightsToLevels();

 private:
  std::int32_t levelCount = kLevels;
  std::array<std::int32_t, kLevels> stepCounts{};
};
