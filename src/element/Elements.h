#pragma once
// Operations on a model's element list as a whole.
#include <cstdint>

#include "base/Container.h"
#include "element/Element.h"

struct Elements {
  // Compacts the temporary point numbers (kind-3 references) of elements
  // [first, end) into 0, 1, 2 ... in order of first appearance (every reference
  // the element's point walk meets); sizeHint reserves the map. Answers
  // the number of distinct temporaries. Negative numbers are left alone.
  static std::int32_t RenumberNewPoints(Container<Element>& elements, std::int32_t first,
                                        std::int32_t sizeHint);
};
