#pragma once
// A face of the roof pipeline, which keeps its faces as a list of pointers and sorts that list
// by top height.
#include <limits>

#include "base/SortOrder.h"

template <class T>
class RoofSurf {
 public:
  // The greatest height of the face's new points. Faces the roof does not measure keep the
  // lowest finite value, so they sort first.
  double topHeight = std::numeric_limits<double>::lowest();
};

// Moves only the pointers; the faces are read for their key and never touched.
template <>
struct SortOrder<RoofSurf<double>*> {
  static double Key(const RoofSurf<double>* face) { return face->topHeight; }
};
