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

class Nurbs;

class Element;
class RoofEdge;
class RoofSlope;
class Shape1dNurbs;

// Marker bits of the segments the roof makes, kept on the output faces: the
// eave (a copy of a roof edge), and skeleton lines found from the edge's
// start side or its end side.
inline constexpr std::int32_t kRoofEaveBit = 0x20000;
inline constexpr std::int32_t kRoofStartSideBit = 0x40000;
inline constexpr std::int32_t kRoofEndSideBit = 0x80000;

class RoofSurf {
 public:
  RoofSurf() = default;
  // The face of edges[i]: its eave, then the skeleton lines of its group
  // walked up from each of its two vertices, chained.
  RoofSurf(const Container<RoofEdge>& edges, std::int32_t i, const Shape1dNurbs* profile,
           const CSys<double>* frame);

  // Orders list into a chain from its first segment (kept in place and
  // direction), each next segment turned to start where the last one ends;
  // true when the chain closes. Two references name one point only when
  // kind and index agree and the index is 0 or more.
  static bool ChainSegments(Container<Seg3<double>>& list);
  // One face per ring edge in edge order; the faces of one group are moved
  // into the group's face, which chains again.
  // A face whose chain stays open then takes its side lines from slopes
  // (when given): every ended line whose edge B is one of its edges (start
  // side) or whose edge A is (end side).
  static void MakeAll(Container<RoofSurf>& faces, const Container<RoofEdge>& edges,
                      const Shape1dNurbs* profile, const CSys<double>* frame,
                      const Container<RoofSlope>* slopes = nullptr);
  // Keeps the eaves and replaces the side lines by those of slopes.
  void CollectSides(const Container<RoofSlope>& slopes);
  // A flat face with a closed chain of three or more segments becomes a
  // plane surface of owner (its segments moved into the boundary); null for
  // anything else, a curved face included.
  static Element* ToSurface(RoofSurf& face, Nurbs* owner);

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
