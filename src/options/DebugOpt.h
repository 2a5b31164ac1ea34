#pragma once
// The plug-in's debugging switches (0 off, anything else on). Only
// "LogSceneUndo" has an effect: the scene's undo trace on the host console,
// read anew at every undo operation. The others are only kept and stored.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class DebugOpt : public OptionBlock<DebugOpt, 12> {
  CELL_CLASS(DebugOpt, HCell)
  static constexpr std::int32_t kShowFocusChoiceStat = 0;
  static constexpr std::int32_t kFocusPanLeg = 1;
  static constexpr std::int32_t kFocusMaterials = 2;
  static constexpr std::int32_t kStatSceneWraps = 3;
  static constexpr std::int32_t kDrawSnapBuff = 4;
  static constexpr std::int32_t kDrawDownBuff = 5;
  static constexpr std::int32_t kLogSaveOptions = 6;
  static constexpr std::int32_t kLogSceneUndo = 7;
  static constexpr std::int32_t kLogSceneCreated = 8;
  static constexpr std::int32_t kLogSceneRefreshWraps = 9;
  static constexpr std::int32_t kLogWrap = 10;
  static constexpr std::int32_t kLogNToolInitFree = 11;

  static std::span<const OptionMember, kMemberCount> Members();
};
