#pragma once
// The two questions a DivEdgOpt answers through Query: is it in count mode,
// is it in distance mode. The class id alone carries the question.
#include "cell/MessageCell.h"

#define VALDO_DIV_EDG_MESSAGES(X) \
  X(DivEdgOpt_IsCountMode_msg)    \
  X(DivEdgOpt_IsDistMode_msg)

VALDO_DIV_EDG_MESSAGES(VALDO_MESSAGE_CLASS)
