#pragma once
// The options of the drag, move, rotate and scale tools and of their
// cloning. The store keeps one; each transform tool builds its own and links
// it both ways with the store's.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ModifyOpt : public OptionBlock<ModifyOpt, 8> {
  CELL_CLASS(ModifyOpt, HCell)
  static constexpr std::int32_t kDragTouch = 0;
  static constexpr std::int32_t kMoveShowDist = 1;
  static constexpr std::int32_t kRotShowAng = 2;
  static constexpr std::int32_t kScaleType = 3;
  static constexpr std::int32_t kScaleShowDist = 4;
  static constexpr std::int32_t kCloneBool = 5;
  static constexpr std::int32_t kCloneCount = 6;
  static constexpr std::int32_t kCloneMode = 7;

  static std::span<const OptionMember, kMemberCount> Members();
};
