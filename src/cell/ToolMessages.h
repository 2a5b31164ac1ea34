#pragma once
// Commands to the selection sub-tools, the chain-drawing tool and the option
// store. EditTool_IsSel is answered through ProcessObj: a handle on the tool
// when it holds a selection. The list is what start-up registers;
// Opt_SetDefault is a class outside it: nothing sends it, the store ignores
// it and no stored data names its id, so its id has no registry entry.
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
  X(Opt_SetPresetPathUser)

VALDO_TOOL_MESSAGES(VALDO_MESSAGE_CLASS)
VALDO_MESSAGE_CLASS(Opt_SetDefault)
