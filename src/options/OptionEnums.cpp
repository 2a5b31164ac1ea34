/*
 * Supplies each class's texts in item index order; a list of the wrong length does not compile.
 */
#include "options/OptionEnums.h"

VALDO_ITEM_TEXTS(ec_LineType, "Line", "Curve", "Spline")
VALDO_ITEM_TEXTS(ec_TRectMode, "Cent", "Corn", "Rot")
VALDO_ITEM_TEXTS(ec_TArcMode, "3pnt", "Tan", "Angl")
VALDO_ITEM_TEXTS(ec_TCirMode, "Rad", "Diam", "3pnt", "Elps")
VALDO_ITEM_TEXTS(ec_CurBoolMode, "Off", "Add", "Sub", "Int", "Cut")
VALDO_ITEM_TEXTS(ec_SurBoolMode, "Off", "Add", "Sub")
