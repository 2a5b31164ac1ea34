#pragma once
// One roof face while it is built: the slopes at its edge's two vertices
// (then those of the faces joined to it), the edges whose faces form it,
// its boundary segments, and for a curved face its top height, the point
// numbers along its upper boundary and its four boundary curves. The face
// list is a list of pointers sorted by top height; which face comes first
// among equal heights decides which one builds a shared edge curve, so the
// order is the program's one sort, never a stable one.
#include <cstdint>
#include <limits>

#include "arch/Sets.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SortOrder.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"

class RoofSlope;
class Shape1dNurbs;

class RoofSurf {
 public:
  const Shape1dNurbs* profile = nullptr;
  const CSys<double>* frame = nullptr;
  // The pool's slopes; not owned.
  DynamicArray<RoofSlope*> slopes;
  // -1 before the face is built, 0 flat, 1 curved.
  std::int32_t curved = -1;
  DynamicArray<SetRef> groups;
  Container<Seg3<double>> segments;
  // The greatest height of the face's new points. Faces that are not
  // measured keep the lowest finite value and sort first.
  double topHeight = std::numeric_limits<double>::lowest();
  DynamicArray<std::uint32_t> topPoints;
  SObject<Seg3<double>> bottom;
  SObject<Seg3<double>> top;
  SObject<Seg3<double>> left;
  SObject<Seg3<double>> right;
};

// Moves only the pointers; the faces are read for their key and never
// touched.
template <>
struct SortOrder<RoofSurf*> {
  static double Key(const RoofSurf* face) { return face->topHeight; }
};
