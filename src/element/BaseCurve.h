#pragma once
// The curve kinds of the element interface: what a curve answers beyond the
// operations every element shares. NurbsCurve is the one concrete kind.
//
// The edits (DeleteSegments, DivideSegments, Minimize, OffsetPoints) build
// new curves in the owner model and leave this one unchanged; the caller
// owns what they return, null when there is nothing to build.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "element/Element.h"
#include "geom/KnotTopo.h"

class BaseCurve : public Element {
 public:
  using Element::Element;

  // Point copy without flagged model points, and pieces cut at flagged
  // points: a kind that builds no such curve answers null.
  Element* NewWithoutPoints(Nurbs*, const Flags&) const override { return nullptr; }
  Container<Element>* SplitAtPoints(Nurbs*, DynamicArray<std::int32_t>&,
                                    const Flags&) const override {
    return nullptr;
  }

  // The curves left when the flagged segments (one byte per segment,
  // non-zero = delete) go; equiv, when given, maps each model point to a
  // representative that makes two points the same.
  virtual Container<BaseCurve>* DeleteSegments(Nurbs*, const Flags&,
                                               const DynamicArray<std::int32_t>*) const {
    return nullptr;
  }
  // Each segment cut into its count of pieces (one count per segment).
  virtual BaseCurve* DivideSegments(Nurbs*, NewPntCnt&, const DynamicArray<std::int32_t>&,
                                    double) const {
    return nullptr;
  }
  // Knots removed and collinear lines merged within the tolerances; one flag
  // word per model point (bit 0 selected), removed knots logged.
  virtual BaseCurve* Minimize(Nurbs*, DynamicArray<std::int32_t>&, DynamicArray<KnotTopo<double>>*,
                              double, double) const {
    return nullptr;
  }
  // The marked chain points (one mark per distinct point of each segment,
  // segments in order) moved by the distance, on the sides the flags give,
  // with straight extensions when extend is set.
  virtual BaseCurve* OffsetPoints(Nurbs*, NewPntCnt&, const DynamicArray<std::int32_t>&,
                                  std::int32_t, bool, double) const {
    return nullptr;
  }

  // Takes the segment (owned from here on; deleted when it cannot be
  // stored), widening the box; a full list grows by step. The new index, -1
  // when storage ran out.
  virtual std::int32_t AppendSegment(Seg* seg, std::int32_t step) = 0;
  // Segment order and every segment reversed; closed stays.
  virtual BaseCurve* Reverse() = 0;
  virtual void ReverseInPlace() = 0;
  // The point that control point pntI of segment segI duplicates, as
  // {segment, point}; false, out untouched, when it duplicates none.
  virtual bool GetTwinPoint(std::int32_t out[2], std::int32_t segI, std::int32_t pntI,
                            bool wrap) const = 0;
  // Whether the chain closes on itself, from its points.
  virtual bool DetectClosed() const = 0;
  virtual Vec& EvalSegment(Vec& out, std::int32_t segI, double t) const = 0;
  // Normal of the chain's plane; length is the summed normal's length for a
  // single periodic segment, else 1. False without segments or a plane.
  virtual bool GetPlaneNormal(Vec& out, double& length) const = 0;
  // Origin at the first control point, X towards the second, Z the normal.
  virtual bool GetPlaneFrame(Frame& out) const = 0;
  virtual std::int32_t GetSegmentCount() const = 0;
  virtual const Container<Seg>& GetSegments() const = 0;
  virtual Container<Seg>& EditSegments() = 0;
};
