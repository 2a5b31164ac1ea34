#include "options/OptionEnums.h"

namespace {

// The table of an enumeration class; its size must be the class's count.
template <class Enum, std::int32_t N>
constexpr LabelTable MakeItemTable(const char* const (&texts)[N]) {
  static_assert(N == Enum::kItemCount, "one text per item");
  return LabelTable{texts, N};
}

}  // namespace

// A table class's ItemTexts: its function-local table, built once.
#define VALDO_ITEM_TEXTS(Name, ...)                                   \
  const LabelTable& Name::ItemTexts() {                               \
    static constexpr const char* kTexts[] = {__VA_ARGS__};            \
    static constexpr LabelTable kTable = MakeItemTable<Name>(kTexts); \
    return kTable;                                                    \
  }

VALDO_ITEM_TEXTS(ec_LineType, "Line", "Curve", "Spline")
VALDO_ITEM_TEXTS(ec_TRectMode, "Cent", "Corn", "Rot")
VALDO_ITEM_TEXTS(ec_TArcMode, "3pnt", "Tan", "Angl")
VALDO_ITEM_TEXTS(ec_TCirMode, "Rad", "Diam", "3pnt", "Elps")
VALDO_ITEM_TEXTS(ec_CurBoolMode, "Off", "Add", "Sub", "Int", "Cut")
VALDO_ITEM_TEXTS(ec_SurBoolMode, "Off", "Add", "Sub")
