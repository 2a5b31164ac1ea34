#pragma once
// The minimizer of one source element or of a group of faces: it locks the
// points of the element's unlisted edges, builds its reduced result from the
// options and hands it over. The operation owns its minimizers and reads
// them again to draw what they removed.
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/Element.h"
#include "surface/ShaElem.h"

class MinimizeNurbs;
class MinimizeOpt;

// Bits of the operation's per-point flag word.
inline constexpr std::int32_t kRemPntLocked = 1;
inline constexpr std::int32_t kRemPntUsed = 2;
// tag0 bit of a result segment that comes from a listed edge; its Id then
// holds that edge's position in the edge list.
inline constexpr std::int32_t kMinSelectedEdge = 0x1000;

// A freeform surface's minimizer answers IsGrid: it takes part in knot
// strips.
class MinElem : public ShaElem<double> {
 public:
  MinElem(const Element& element, MinimizeNurbs& op);

  // Locks the points of the unlisted edges of the source elements.
  virtual void Collect() = 0;
  // Builds the working result.
  virtual void Process(const MinimizeOpt& options) = 0;
  virtual bool HasResult() const = 0;
  // The result, now the caller's; null when there is none.
  virtual Element* TakeResult() = 0;
  virtual std::int32_t SourceCount() const = 0;
  virtual std::int32_t SourceElement(std::int32_t i) const = 0;
  // The result the shared-edge joins work on.
  virtual Element* WorkResult() const = 0;
  virtual const Element* Result() const = 0;

  // Every control point of each edge of source element elemI that is not
  // listed gets the locked bit.
  void LockUnlistedEdges(std::int32_t elemI) const;
  // Gives every segment of the result element e (made from source element
  // elemI, edges in the same running order) the selected-edge mark and its
  // list position when its source edge is listed, and clears it otherwise.
  void MarkListedSegments(Element& e, std::int32_t elemI) const;
  // Registers the marked edges of the working result work with the
  // shared-edge records of their groups: this minimizer's link of each such
  // edge gets the group and the edge's side flag (its reversed flag in the
  // group, inverted when work's winding differs from orient, the winding of
  // the first source element), and the group's record gets the edge on
  // side 0 when exactly one of the reversed flag and the winding of the
  // edge's source element is set, else on side 1. Edges whose source
  // element has no winding of 0 or 1 are passed over.
  void RegisterSharedEdges(const Element& work, std::int32_t orient);

  // The angle in force ("CornAngle" with "Corn" on, else 0) and the knot
  // threshold in force ("KnotThresh" with "Knot" on, else 0).
  static double CornerAngle(const MinimizeOpt& options);
  static double KnotThreshold(const MinimizeOpt& options);
  // Member i of the block: an int member's value, or 0 when it is missing.
  static std::int32_t OptionInt(const MinimizeOpt& options, std::int32_t i);

  MinimizeNurbs& op;
  DynamicArray<std::int32_t>& pointFlags;
};
