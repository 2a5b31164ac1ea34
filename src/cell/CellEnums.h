#pragma once
// The enumeration classes whose holders live below the options layer.
// ec_FreezeDelete: the freeze operation's "Mode" (0 drop the linear surfaces
// and list the frozen elements, 1 carry them over). ec_UcsType: the kind of a
// user coordinate system, -1 until its owner sets one. e_MouseSelect: an input
// event's select mode (0 point, 1 rectangle, 2 lasso), also the store's
// "RmbSel".
#include "cell/EnumCell.h"

#define VALDO_CELL_ENUMS(X) \
  X(ec_FreezeDelete, 2)     \
  X(ec_UcsType, 4)          \
  X(e_MouseSelect, 3)

VALDO_CELL_ENUMS(VALDO_ENUM_CLASS)
