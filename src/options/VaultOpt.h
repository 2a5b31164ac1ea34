#pragma once
// The option block of the vault: the folder its snapshots go to ("Path"),
// which a reset keeps, and four switches that are stored, streamed and reset
// but read by nothing.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class VaultOpt : public OptionBlock<VaultOpt, 5> {
  CELL_CLASS(VaultOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kPath = 0;
  static constexpr std::int32_t kSceneIn = 1;
  static constexpr std::int32_t kSceneOut = 2;
  static constexpr std::int32_t kWriteTestObj = 3;
  static constexpr std::int32_t kDrawTestObj = 4;

  // "Path", "SceneIn", "SceneOut", "WriteTestObj", "DrawTestObj".
  static std::span<const OptionMember, kMemberCount> Members();
};
