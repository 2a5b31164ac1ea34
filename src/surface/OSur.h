#pragma once
// The work record of a surface that the edge-offset operation cuts into
// pieces: the crossing iso curves at an edge, the piece elements along an
// edge, and turning the pieces. The kinds are the grid division of a
// freeform surface and the flat offset surface.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "cell/EdgSide.h"
#include "geom/Seg3.h"
#include "surface/EdgRail.h"
#include "surface/ShaElem.h"

template <class T>
class OSur : public SrcShaElem<T> {
 public:
  using SrcShaElem<T>::SrcShaElem;

  // Copies of the curves that cross edge.edgI, ordered along it and starting
  // on it (IsosFromEdge) or ending on it (IsosToEdge); edgeSeg gives the
  // count. (count of out before, number appended); (-1, 0) for an edge
  // the record does not have.
  virtual Interval IsosFromEdge(Container<Seg3<T>>& out, const EdgSide& edge,
                                const Seg3<T>& edgeSeg) const {
    (void)out, (void)edge, (void)edgeSeg;
    return Interval{-1, 0};
  }
  virtual Interval IsosToEdge(Container<Seg3<T>>& out, const EdgSide& edge,
                              const Seg3<T>& edgeSeg) const {
    (void)out, (void)edge, (void)edgeSeg;
    return Interval{-1, 0};
  }
  // The edge segments of the piece elements along edge, appended to segs,
  // with one rail each appended to rails.
  virtual bool CollectEdgeElements(Container<Seg3<T>>& segs, DynamicArray<EdgRail<T>>& rails,
                                   const Container<Element>& elements, const EdgSide& edge) const {
    (void)segs, (void)rails, (void)elements, (void)edge;
    return false;
  }
  // Turns the pieces toward the source; nothing by default.
  virtual void OrientPieces(Container<Element>& elements) { (void)elements; }
};
