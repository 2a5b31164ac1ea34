/*
 * Holds the names of the scene messages in two lists that take a macro and apply it to each name.
 * The last line expands them to declare the messages; registration expands the same lists with
 * another macro, so a name is added in one place.
 */
#pragma once
// Commands and questions to the scene. Tools, executors and choices pass the
// questions on to their scene.
#include "cell/MessageCell.h"

// Entries are separated by spaces alone, so the macro passed as X must end its own declaration or
// statement.
#define VALDO_SCENE_COMMANDS(X) \
  X(Scene_Del_msg)              \
  X(Scene_Copy_msg)             \
  X(Scene_Cut_msg)              \
  X(Scene_Paste_msg)            \
  X(Scene_SetJoinNTool)         \
  X(Scene_SetExplodeNTool)      \
  X(Scene_SetDivideNTool)       \
  X(Scene_SetMinimizeNTool)     \
  X(Scene_SetOffsetNTool)       \
  X(Scene_SetRoundNTool)        \
  X(Scene_SetSelNObjCur)        \
  X(Scene_SetSelNObjSur)        \
  X(Scene_ReAllocUcs)

#define VALDO_SCENE_QUESTIONS(X) \
  X(Scene_IsCreatingEditable)    \
  X(Scene_IsCreatingParamObj)    \
  X(Scene_IsCreatingShape2d)     \
  X(Scene_IsCreatingWindows)     \
  X(Scene_IsCreatingCurParamObj) \
  X(Scene_IsCreatingSurObj)      \
  X(Scene_IsCreatingDepthObj)    \
  X(Scene_IsObjSelMode)          \
  X(Scene_IsSelEditableObjCur)   \
  X(Scene_IsSelEditableObjSur)   \
  X(Scene_IsSelNObjCur)          \
  X(Scene_IsSelNObjSur)

#define VALDO_SCENE_MESSAGES(X) VALDO_SCENE_COMMANDS(X) VALDO_SCENE_QUESTIONS(X)

VALDO_SCENE_MESSAGES(VALDO_MESSAGE_CLASS)
