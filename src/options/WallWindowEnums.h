#pragma once
// The enumeration classes of the walls and window blocks and of the
// value-entry settings. None carries texts: the objects that offer a choice
// bring their own labels, and nothing reads the value-entry items yet. Each
// holds one item index, -1 when made by class id.
#include "cell/EnumCell.h"

#define VALDO_WALL_WINDOW_ENUMS(X) \
  X(ec_WallsType, 3)               \
  X(ec_WallParentType, 2)          \
  X(ec_WinAlign, 2)                \
  X(ec_FrameProfile, 2)            \
  X(ec_GlassType, 2)               \
  X(ec_FrameOffsetMode, 3)         \
  X(ec_InFrameSizeMode, 2)         \
  X(ec_SillExtrudeType, 2)         \
  X(ec_ValType, 3)                 \
  X(ec_ValAdjust, 2)               \
  X(ec_ValRange, 4)

VALDO_WALL_WINDOW_ENUMS(VALDO_ENUM_CLASS)
