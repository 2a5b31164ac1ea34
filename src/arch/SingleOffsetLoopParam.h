#pragma once
// The window frame offsets use the one-distance supplier of the offsets.
#include "ops/OffsetLoopParam.h"
