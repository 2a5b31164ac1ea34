#pragma once
// The query a transform tool answers with whether cloning is on: the
// condition of the clone count button.
#include "cell/MessageCell.h"

VALDO_MESSAGE_CLASS(ModifyNTool_IsClone)
