/*
 * Names a floor depth's preset file from its current value.
 */
#include "options/FloorDepthDistCell.h"

DynamicString<char> FloorDepthDistCell::PresetFileName() const {
  return FormatPresetFileName("FloorDepth", value);
}
