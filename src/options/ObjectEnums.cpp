/*
 * Gives the enumeration classes their texts; position is the item index, so ec_Stairs item 1 reads
 * "Solid Slab".
 */
#include "options/ObjectEnums.h"

VALDO_ITEM_TEXTS(ec_FloorType, "Floor", "Ceiling")
VALDO_ITEM_TEXTS(ec_FloorLoops, "Outline", "Inline")
VALDO_ITEM_TEXTS(ec_HipGable, "Hip", "Gable")
VALDO_ITEM_TEXTS(ec_Stairs, "Solid Box", "Solid Slab", "Floating Steps")
VALDO_ITEM_TEXTS(ec_StepDeptMode, "Count", "Distance")
VALDO_ITEM_TEXTS(ec_StepHeightMode, "Step Height", "Steps Levels")
VALDO_ITEM_TEXTS(ec_RiserType, "Front", "Back")
