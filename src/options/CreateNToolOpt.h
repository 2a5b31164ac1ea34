#pragma once
// The options that the point, line, rectangle, circle and arc creation tools
// share: re-centring, primitive recognition, the create mode, the boolean
// modes of points, curves and faces and the bounding-box-tree display.
//
// Beside its members the block carries three weak links on wraps that the
// creation tools keep: the target a commit adds to, the parametric object
// found after the last commit, which their parameter panel reads, and the
// object above the target (its parent, or the parametric object that made
// it). The links are no members: they are neither stored, copied nor reset.
#include <cstdint>
#include <span>

#include "base/SSlave.h"
#include "cell/OptionBlock.h"
#include "element/Wrap.h"

class CreateNToolOpt : public OptionBlock<CreateNToolOpt, 8> {
  CELL_CLASS(CreateNToolOpt, HCell)
  static constexpr std::int32_t kReCenter = 0;
  static constexpr std::int32_t kRecognize = 1;
  static constexpr std::int32_t kCreateMode = 2;
  static constexpr std::int32_t kPntBoolMode = 3;
  static constexpr std::int32_t kCurBoolMode = 4;
  static constexpr std::int32_t kSurBoolMode = 5;
  static constexpr std::int32_t kShowBBTree = 6;
  static constexpr std::int32_t kBBTreeLevel = 7;

  static std::span<const OptionMember, kMemberCount> Members();

  SSlave<Wrap<double>, Cell> target;
  SSlave<Wrap<double>, Cell> paramTarget;
  SSlave<Wrap<double>, Cell> owner;
};
