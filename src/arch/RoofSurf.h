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
#include "base/IdT.h"
#include "base/SObject.h"
#include "base/SortOrder.h"
#include "base/Vec4.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"

class GSur;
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

// A point on the upper boundary of a curved face, as its chain names it: a
// new point (kind 3) or, where a chain did not close, any other point.
struct RoofTopPnt {
  std::int32_t kind;
  std::int32_t index;
  Vec3<double> pos;
};

// The new points of one ring by number: position and height above the base
// (w); id -1 until a face meets the point.
using RoofPointTable = DynamicArray<IdT<Vec4<double>>>;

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
  // Curved faces then get their boundary curves (edge curves numbering
  // their new points from counter, when given); when any face is curved the
  // list ends sorted by top height.
  static void MakeAll(Container<RoofSurf>& faces, const Container<RoofEdge>& edges,
                      const Shape1dNurbs* profile, const CSys<double>* frame,
                      const Container<RoofSlope>* slopes = nullptr, NewPntCnt* counter = nullptr);
  // Eaves merged, heights measured, and when any face is curved the list
  // sorted by top height and the curved faces' boundary curves built.
  static void PrepareCurved(Container<RoofSurf>& faces, NewPntCnt* counter);
  // Keeps the eaves and replaces the side lines by those of slopes.
  void CollectSides(const Container<RoofSlope>& slopes);
  // A flat face with a closed chain of three or more segments becomes a
  // plane surface of owner (its segments moved into the boundary); null for
  // anything else, a curved face included.
  // A curved face with its four boundary curves becomes a patch.
  static Element* ToSurface(RoofSurf& face, Nurbs* owner);

  // --- curved faces

  // Under a curved profile, the straight eaves of a joined face that run on
  // from one another become one eave.
  void MergeEaves();
  // Enters the face's new points into table (grown to hold them); the
  // greatest height among them, 0 without any.
  double TopHeight(RoofPointTable& table) const;
  // The inner nodes of the upper boundary (the side lines after the eaves),
  // from the eave's end side to its start side.
  void CollectTopPoints();
  // Bottom, top, left and right from the eave, the top points and the side
  // slopes' edge curves (built here when missing).
  void BuildBoundaryCurves(NewPntCnt& counter, const RoofPointTable& table);
  // Deletes list[first..last] taken circularly and closes the gap.
  static void RemoveSegmentRange(Container<Seg3<double>>& list, std::int32_t first,
                                 std::int32_t last);
  // The patch bounded by the four curves (moved out of the face and
  // deleted); null when one is missing or the patch fails.
  static GSur* BuildPatch(RoofSurf& face, Nurbs* model);
  // The circular runs of eave segments in the chain: more than one where
  // the face joins coplanar edges that do not follow one another.
  std::int32_t EaveRuns() const;
  // Any segment of a degree above 1.
  bool HasCurvedSegment() const;
  // Height of p above the frame's base.
  double HeightOf(const Vec3<double>& p) const;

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
  DynamicArray<RoofTopPnt> topPoints;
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
