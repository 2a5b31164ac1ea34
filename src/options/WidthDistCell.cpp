/*
 * Builds a width's preset file name from the stored length.
 */
#include "options/WidthDistCell.h"

DynamicString<char> WidthDistCell::PresetFileName() const {
  return FormatPresetFileName("Width", value);
}
