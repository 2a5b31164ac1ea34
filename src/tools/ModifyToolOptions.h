#pragma once
// The transform tools' display options ("DragTouch", "MoveShowDist", ...):
// written from the panel without marking the tool changed, so that no
// rebuild (and no undo record) follows.
#include <cstdint>

class ModifyNTool;

// The int member of the tool's own "Modify" block and of the option store's
// (which the option tree saves) set to value, neither marked changed.
void SetModifyIntQuiet(ModifyNTool& tool, std::int32_t member, std::int32_t value);
