#pragma once
// Commands to the selection sub-tools, the chain-drawing tool and the option
// store. EditTool_IsSel is answered through ProcessObj: a handle on the tool
// when it holds a selection.
#include "cell/MessageCell.h"

#define VALDO_TOOL_MESSAGES(X) \
  X(EditTool_Sel_All)          \
  X(EditTool_Sel_Inv)          \
  X(EditTool_Sel_Connect)      \
  X(EditTool_Sel_Grow)         \
  X(EditTool_Sel_Shrink)       \
  X(EditTool_IsSel)            \
  X(NetTool_Close)             \
  X(NetTool_DeleteLast)        \
  X(Opt_SetDefault)            \
  X(Opt_SetPresetPathUser)

VALDO_TOOL_MESSAGES(VALDO_MESSAGE_CLASS)
