#pragma once
// The fixed item texts of the descriptions' choices: entry i is the text of
// item value i, used character for character (blanks included). Built at
// load, never changed; any thread may read them.
#include <cstdint>

struct LabelTable {
  const char* const* texts;
  std::int32_t count;

  // The text of an item; null outside the table.
  const char* operator[](std::int32_t i) const { return i >= 0 && i < count ? texts[i] : nullptr; }
};

extern const LabelTable ViewNames;
extern const LabelTable ViewAxisNames;
extern const LabelTable UcsModeNames;
extern const LabelTable UvWorldNames;
extern const LabelTable CornerNames;
extern const LabelTable GridModeNames;
extern const LabelTable RulerModeNames;
extern const LabelTable SnapScopeNames;
extern const LabelTable AngleStepNames;

// The plane axis that the profile builder hands to its planar loop engine.
extern const int e_PAxis;
