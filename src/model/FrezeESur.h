#pragma once
// The frozen surface: the work record of one source surface while a model
// is frozen. It samples the surface's boundary (and inside), lets the
// shared-edge step join its boundary points with a neighbour's, numbers what
// is left and emits the flat elements into the result.
#include <cstdint>

#include "base/Container.h"
#include "element/Element.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "geom/Seg3.h"
#include "surface/ShaElem.h"

class Nurbs;

// Every control point of the segment is one model point (same kind and
// index, index >= 0): such a segment freezes to nothing.
inline bool IsOnePointSeg(const Seg3<double>& seg) {
  const PRef<double>* first = seg.GetPoint(0);
  if (first == nullptr || first->index < 0) return false;
  for (int i = 1; i < seg.GetPointCount(); ++i) {
    const PRef<double>* p = seg.GetPoint(i);
    if (p == nullptr || p->kind != first->kind || p->index != first->index) return false;
  }
  return true;
}

template <class T>
class FrezeESur : public SrcShaElem<T> {
 public:
  // sourceIndex: the element's index in the source model; detail: "Div",
  // at least 1.
  FrezeESur(const Element& element, std::int32_t sourceIndex, Container<ShaEdg<T>>* shared,
            std::int32_t detail)
      : SrcShaElem<T>(element, shared),
        element(&element),
        sourceIndex(sourceIndex),
        detail(detail < 1 ? 1 : detail) {}

  // Gives every frozen point that has no point yet the counter's next
  // number.
  virtual void NumberPoints(NewPntCnt& counter) = 0;
  // The number of frozen points; the growth step of the result's elements.
  virtual std::int32_t PointCount() const = 0;
  // Appends the flat elements, owned by owner; the list grows by step.
  virtual void Emit(Container<Element>& elements, Nurbs* owner, std::int32_t step) = 0;
  // Frozen points along a boundary edge by flat edge index; 0: the edge
  // cannot be shared.
  virtual std::int32_t EdgePointCount(std::int32_t flatEdge) const = 0;
  // The k-th frozen point of a boundary edge, walked backwards when
  // reversed; null for an edge or loop without points.
  virtual PntPos<T>* EdgePoint(std::int32_t loop, std::int32_t flatEdge, std::int32_t k,
                               bool reversed) = 0;

  // The flat index of edge e of loop l: all earlier loops' edges first.
  std::int32_t FlatEdge(std::int32_t l, std::int32_t e) const {
    std::int32_t f = 0;
    for (std::int32_t i = 0; i < l && i < element->LoopCount(); ++i)
      f += element->EdgeCount(i) > 0 ? element->EdgeCount(i) : 0;
    return f + e;
  }

  const Element* element;
  std::int32_t sourceIndex;
  std::int32_t detail;
};
