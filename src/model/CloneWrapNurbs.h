#pragma once
// The complete model of an object after an edit: an edit holds only what it
// built; the source elements it did not replace and the source points of no
// element are still in its source.
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/Nurbs.h"

class EditNurbs;

// A new model, owned by the caller: a copy of the edit's result, then, while
// its source lives, the source elements not in the edit's replaced list and
// every source point that is neither removed, nor used by a replaced
// element, nor the origin of a result point.
Nurbs* CloneWrapNurbs(EditNurbs& edit);

// Appends copies of source's elements not listed in replaced (indices
// outside the source are ignored), their model-point references made plain
// and renumbered into model's points through a Remap of the given mode.
// Nothing when replaced lists as many entries as source has elements.
void CopySelectionRemap(Nurbs& model, const Nurbs& source, const DynamicArray<std::int32_t>& replaced,
                        std::int32_t remapMode);
