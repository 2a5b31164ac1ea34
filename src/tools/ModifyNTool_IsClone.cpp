#include "tools/ModifyNTool_IsClone.h"
