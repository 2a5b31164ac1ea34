#pragma once
// The enumeration classes of the creation and transform tools and of the
// primitives. ec_CreateMode is what a drawn shape becomes (0 plain curves,
// 1 faces, 2-9 curves tagged for one kind of parametric object); its texts
// are the entries of its ItemTexts() table, built once. ec_CreateChild is the
// kind of new shapes an object accepts (0 any, 1 flat shapes, 2 window lines).
// ec_CloneMode shows two fixed texts. The rest carry no texts; only the
// vector and angle sub-tools hold members of them, the others are known to
// the registry alone.
#include "cell/EnumCell.h"
#include "cell/LabelTables.h"

// Classes without texts, with their item counts.
#define VALDO_TOOL_ENUMS_PLAIN(X) \
  X(ec_CreateChild, 3)            \
  X(ec_TVecMode, 5)               \
  X(ec_TAngleMode, 3)             \
  X(ec_BoxPrim, 4)                \
  X(ec_CylPrim, 3)                \
  X(ec_PipePrim, 3)               \
  X(ec_PipeShape, 2)              \
  X(ec_PipeOffset, 3)             \
  X(ec_TQuadMode, 2)              \
  X(ec_WinDoorType, 2)            \
  X(ec_FloorMode, 2)              \
  X(ec_PolInst, 2)                \
  X(ec_DrillMode, 3)

#define VALDO_TOOL_ENUMS(X) VALDO_TOOL_ENUMS_PLAIN(X) X(ec_CreateMode, 10) X(ec_CloneMode, 2)

VALDO_TOOL_ENUMS_PLAIN(VALDO_ENUM_CLASS)

class ec_CreateMode final : public EnumCell<ec_CreateMode, 10, ItemTextTable<ec_CreateMode>> {
  CELL_CLASS(ec_CreateMode, EnumICell)
  using EnumCell::EnumCell;
  // "Cur", "Sur", "Patch", "Prof", "Wall", "Floor", "Roof", "Stairs",
  // "Lines", "Frame": the same table on every call.
  static const LabelTable& ItemTexts();
};

inline constexpr char kCloneObjText[] = "Clone Obj";
inline constexpr char kCloneInstText[] = "Clone Inst";

class ec_CloneMode final
    : public EnumCell<ec_CloneMode, 2, TwoItemTexts<kCloneObjText, kCloneInstText>> {
  CELL_CLASS(ec_CloneMode, EnumICell)
  using EnumCell::EnumCell;
};
