#pragma once
// Questions and commands to the scene's focus. The focus passes the questions
// it does not know to its active choice.
#include "cell/MessageCell.h"

#define VALDO_FOCUS_MESSAGES(X) \
  X(Focus_IsChoicObj)           \
  X(Focus_IsNotChoicObj)        \
  X(Focus_IsGridSnap)           \
  X(Focus_IsAngleSnap)          \
  X(Focus_IsEdgSnap)            \
  X(Focus_IsSurfSnap)           \
  X(Focus_IsPntSnap)            \
  X(Focus_IsPerpSnap)           \
  X(Focus_IsTanSnap)            \
  X(Focus_IsIntSnap)            \
  X(Focus_IsPivSnap)            \
  X(Focus_IsRulSnap)            \
  X(Focus_IsProjSnap)           \
  X(Focus_IsProjPntCnt)         \
  X(Focus_IsGridFixMode)        \
  X(Focus_IsRulDivMode)         \
  X(Focus_IsAnglUserMode)       \
  X(Focus_AddProjPnt)           \
  X(Focus_ClrProjPnts)

VALDO_FOCUS_MESSAGES(VALDO_MESSAGE_CLASS)
