#pragma once
// The enumeration classes of the operation, tool and display options (those
// whose holders live lower are in cell/CellEnums.h). Each holds one item index
// out of a fixed count; what an item means is up to the code that reads the
// choice. Eight classes show texts: ec_HV and ec_UV two fixed ones, the six
// table classes the entries of their ItemTexts() table, which is built once,
// never changes and lives until the process ends; the tool descriptions list
// ec_CurBoolMode's and ec_SurBoolMode's tables as their choices.
#include <cstdint>

#include "cell/EnumCell.h"
#include "cell/LabelTables.h"

// Classes without texts, with their item counts.
#define VALDO_OPTION_ENUMS_PLAIN(X) \
  X(ec_2D3D, 2)                     \
  X(ec_SingleAll, 2)                \
  X(ec_SegFull, 2)                  \
  X(ec_DUC, 3)                      \
  X(ec_LRC, 3)                      \
  X(ec_ScaleType, 3)                \
  X(ec_Corn4, 4)                    \
  X(ec_Edg4, 4)                     \
  X(ec_Cage9, 9)                    \
  X(ec_IterSrcPntGeomType, 3)       \
  X(ec_IterSrcPntNoiseType, 7)      \
  X(ec_IterSrcPntTransfType, 3)     \
  X(ec_IterTestType, 7)             \
  X(ec_Refine, 5)                   \
  X(ec_Attach, 2)                   \
  X(ec_UcsMode, 3)                  \
  X(ec_UcsHudMode, 2)               \
  X(ec_GridMode, 2)                 \
  X(ec_SnapAngle, 3)                \
  X(ec_RulMode, 2)                  \
  X(e_SceneSnap, 3)                 \
  X(ec_DebugCurvType, 7)            \
  X(ec_AlignRailTo, 3)              \
  X(ec_TCirGeom, 2)                 \
  X(ec_PntBoolMode, 3)              \
  X(ec_ExplCurTo, 4)                \
  X(ec_MergeThresh, 2)              \
  X(ec_ExplFrom, 3)                 \
  X(ec_RefMode, 2)                  \
  X(ec_DivEdgMode, 2)               \
  X(ec_DivPivEdg, 4)                \
  X(ec_UvMode, 2)                   \
  X(ec_TerProjMode, 2)              \
  X(ec_OSide, 2)                    \
  X(ec_RoundMode, 3)                \
  X(ec_RoundLimit, 2)               \
  X(e_Shape1dType, 3)               \
  X(ec_ProfPrim, 2)                  \
  X(ec_CreatePolysNurbs, 2)         \
  X(ec_PresetPath, 2)

// Classes that show the entries of their own text table.
#define VALDO_OPTION_ENUMS_TABLE(X) \
  X(ec_LineType, 3)                 \
  X(ec_TRectMode, 3)                \
  X(ec_TArcMode, 3)                 \
  X(ec_TCirMode, 4)                 \
  X(ec_CurBoolMode, 5)              \
  X(ec_SurBoolMode, 3)

// Classes that show two fixed texts, for items 0 and 1.
#define VALDO_OPTION_ENUMS_FIXED(X) \
  X(ec_HV, 2)                       \
  X(ec_UV, 2)

#define VALDO_OPTION_ENUMS(X) \
  VALDO_OPTION_ENUMS_PLAIN(X) VALDO_OPTION_ENUMS_FIXED(X) VALDO_OPTION_ENUMS_TABLE(X)

VALDO_OPTION_ENUMS_PLAIN(VALDO_ENUM_CLASS)

// A table class: ItemTexts() answers the class's table, the same object on
// every call.
#define VALDO_ENUM_TABLE_CLASS(Name, Count)                              \
  class Name final : public EnumCell<Name, Count, ItemTextTable<Name>> { \
    CELL_CLASS(Name, EnumICell)                                          \
    using EnumCell::EnumCell;                                            \
    static const LabelTable& ItemTexts();                                \
  };

VALDO_OPTION_ENUMS_TABLE(VALDO_ENUM_TABLE_CLASS)

// The table of an enumeration class; its size must be the class's count.
template <class Enum, std::int32_t N>
constexpr LabelTable MakeItemTable(const char* const (&texts)[N]) {
  static_assert(N == Enum::kItemCount, "one text per item");
  return LabelTable{texts, N};
}

// A table class's ItemTexts, defined in one source file: its function-local
// table, built once.
#define VALDO_ITEM_TEXTS(Name, ...)                                   \
  const LabelTable& Name::ItemTexts() {                               \
    static constexpr const char* kTexts[] = {__VA_ARGS__};            \
    static constexpr LabelTable kTable = MakeItemTable<Name>(kTexts); \
    return kTable;                                                    \
  }

// "%" texts are drawn as symbols: "%-" horizontal, "%|" vertical.
inline constexpr char kHorizontalText[] = "%-";
inline constexpr char kVerticalText[] = "%|";
inline constexpr char kUText[] = "U";
inline constexpr char kVText[] = "V";

class ec_HV final : public EnumCell<ec_HV, 2, TwoItemTexts<kHorizontalText, kVerticalText>> {
  CELL_CLASS(ec_HV, EnumICell)
  using EnumCell::EnumCell;
};

class ec_UV final : public EnumCell<ec_UV, 2, TwoItemTexts<kUText, kVText>> {
  CELL_CLASS(ec_UV, EnumICell)
  using EnumCell::EnumCell;
};
