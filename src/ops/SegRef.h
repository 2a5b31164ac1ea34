#pragma once
// The sides a corner patch of the edge fillet is built from: a curve taken
// forward or against its direction, and, where the side lies on a surface,
// the direction across it at each of its control points, so that the
// patch's inner cross curves can leave the side tangentially.
//
// Kinds: SegRef, a bare curve without a cross direction; ElemEdgRef, an
// edge of an element (the end section of a fillet surface), crossing into
// the element; FlatSurEdgRef, a curve lying in a flat face, crossing
// within the face's plane.
//
// A reference does not own its segment, nor its element: both must outlive
// it. Clone and CloneReversed make a new reference the caller deletes.
#include <cstdint>

#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "geom/Seg3.h"

class Element;

class SegRef {
 public:
  using Seg = Seg3<double>;
  using Vec = Vec3<double>;

  SegRef(const Seg* segment, std::int32_t reversedFlag) : seg(segment), reversed(reversedFlag) {}
  SegRef(const SegRef&) = default;
  SegRef& operator=(const SegRef&) = delete;
  virtual ~SegRef() = default;

  virtual SegRef* Clone() const { return new SegRef(*this); }
  // The same side taken the other way round.
  virtual SegRef* CloneReversed() const;
  // The point of the side's i-th control point (counted along the side)
  // and the unit direction across the side there. A bare curve has none:
  // both zero, false.
  virtual bool CrossDirection(Vec& point, Vec& dir, std::int32_t i) const;
  virtual bool HasCrossDirection() const { return false; }

  // Control point index along the side: from the segment's end when
  // reversed. -1 without a segment.
  std::int32_t SegPointAt(std::int32_t i) const;

  const Seg* seg;
  // 1 when the side runs against the segment.
  std::int32_t reversed;
};

class ElemEdgRef : public SegRef {
 public:
  // The edge at `at` of element, seen with the given orientation value: the
  // side runs against the edge's segment when the element is oriented and
  // the value differs from its winding.
  ElemEdgRef(const Element& element, const EdgTopo& at, std::int32_t orientation);
  ElemEdgRef(const ElemEdgRef&) = default;

  SegRef* Clone() const override;
  SegRef* CloneReversed() const override;
  // The control point and the element's inward direction across the edge
  // there; false when the element gives none.
  bool CrossDirection(Vec& point, Vec& dir, std::int32_t i) const override;
  bool HasCrossDirection() const override { return true; }

  const Element* element;
  EdgTopo position;
  std::int32_t orientation;
};

class FlatSurEdgRef : public SegRef {
 public:
  FlatSurEdgRef(const Seg* segment, std::int32_t reversedFlag, const Vec& faceNormal,
                std::int32_t sideFlag)
      : SegRef(segment, reversedFlag), normal(faceNormal), side(sideFlag) {}
  FlatSurEdgRef(const FlatSurEdgRef&) = default;

  SegRef* Clone() const override { return new FlatSurEdgRef(*this); }
  SegRef* CloneReversed() const override;
  // The curve point at the peak parameter of the control point, and the
  // unit vector tangent x normal there (normal x tangent with side 1), the
  // tangent taken along the side. False for a zero cross vector.
  bool CrossDirection(Vec& point, Vec& dir, std::int32_t i) const override;
  bool HasCrossDirection() const override { return true; }

  // The face's unit plane normal.
  Vec normal;
  std::int32_t side;
};
