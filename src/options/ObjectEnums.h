#pragma once
// The enumeration classes of the floor, roof, stairs and road settings and of
// the registered profile object record. Each holds one item index out of a
// fixed count; the floor, roof and stairs choices show the texts under which
// their objects offer them, the road and profile choices show none.
#include "options/OptionEnums.h"

// Classes without texts, with their item counts.
#define VALDO_OBJECT_ENUMS_PLAIN(X) \
  X(ec_RoadGeomType, 3)             \
  X(ec_ProfHndPlace, 3)             \
  X(ec_ProfEndMode, 3)

// Classes that show the entries of their own text table.
#define VALDO_OBJECT_ENUMS_TABLE(X) \
  X(ec_FloorType, 2)                \
  X(ec_FloorLoops, 2)               \
  X(ec_HipGable, 2)                 \
  X(ec_Stairs, 3)                   \
  X(ec_StepDeptMode, 2)             \
  X(ec_StepHeightMode, 2)           \
  X(ec_RiserType, 2)

#define VALDO_OBJECT_ENUMS(X) VALDO_OBJECT_ENUMS_PLAIN(X) VALDO_OBJECT_ENUMS_TABLE(X)

VALDO_OBJECT_ENUMS_PLAIN(VALDO_ENUM_CLASS)
VALDO_OBJECT_ENUMS_TABLE(VALDO_ENUM_TABLE_CLASS)
