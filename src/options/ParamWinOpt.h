#pragma once
// The record of one parametric window: which parts its frame has (outer
// frame, inner frame, glass frame, glass pane, sill), how each part's profile
// is made, placed and sized, and whether the parts get materials. Its sizes
// are plain numbers in model units, never converted: the same block holds the
// same numbers at every unit scale.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ParamWinOpt : public OptionBlock<ParamWinOpt, 32> {
  CELL_CLASS(ParamWinOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kMaterials = 0;
  static constexpr std::int32_t kFrameLoftDiv = 1;
  static constexpr std::int32_t kOutFrame = 2;
  static constexpr std::int32_t kOutFrameMode = 3;
  static constexpr std::int32_t kOutFrameSizeOut = 4;
  static constexpr std::int32_t kOutFrameSizeIn = 5;
  static constexpr std::int32_t kOutFrameExtrude = 6;
  static constexpr std::int32_t kInFrame = 7;
  static constexpr std::int32_t kInFrameMode = 8;
  static constexpr std::int32_t kInFrameOffsetMode = 9;
  static constexpr std::int32_t kInFrameOffset = 10;
  static constexpr std::int32_t kInFrameSizeMode = 11;
  static constexpr std::int32_t kInFrameSize = 12;
  static constexpr std::int32_t kInFrameDepth = 13;
  static constexpr std::int32_t kGlassFrame = 14;
  static constexpr std::int32_t kGlassFrameMode = 15;
  static constexpr std::int32_t kGlassFrameOffMode = 16;
  static constexpr std::int32_t kGlassFrameOffset = 17;
  static constexpr std::int32_t kGlassFrameSize = 18;
  static constexpr std::int32_t kGlassFrameDepth = 19;
  static constexpr std::int32_t kGlass = 20;
  static constexpr std::int32_t kGlassMode = 21;
  static constexpr std::int32_t kGlassOffsetMode = 22;
  static constexpr std::int32_t kGlassOffset = 23;
  static constexpr std::int32_t kGlassThick = 24;
  static constexpr std::int32_t kSill = 25;
  static constexpr std::int32_t kSillMode = 26;
  static constexpr std::int32_t kSillHeightUp = 27;
  static constexpr std::int32_t kSillHeightDown = 28;
  static constexpr std::int32_t kSillExtrudeType = 29;
  static constexpr std::int32_t kSillExtrude = 30;
  static constexpr std::int32_t kSillSideExtend = 31;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // True when a frame kind (outer, inner, glass frame, sill) is on and takes
  // a custom profile; the windows object then looks for profile children.
  bool UsesCustomProfile() const;
};
