/*
 * Supplies the creation mode's item texts.
 */
#include "options/ToolEnums.h"

#include <iterator>

const LabelTable& ec_CreateMode::ItemTexts() {
  static constexpr const char* kTexts[] = {"Cur",   "Sur",  "Patch",  "Prof",  "Wall",
                                           "Floor", "Roof", "Stairs", "Lines", "Frame"};
  static_assert(std::size(kTexts) == kItemCount, "one text per item");
  // Item i shows text i, so 2 gives "Patch"; static storage keeps the returned reference valid.
  static constexpr LabelTable kTable{kTexts, kItemCount};
  return kTable;
}
