#pragma once
// One rail of an edge record of the edge-offset operation: a boundary piece
// of a face (or of a grid piece of a freeform face) that came from offsetting
// one rounded edge into that face. A plain record, kept by value; the work
// faces append it and the classification fills its end data later.
#include <cstdint>

#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/GeomConst.h"
#include "geom/Seg3.h"

template <class T>
struct EdgRail {
  // Index of the rail's segment in the edge record's rail segments.
  std::int32_t segment = -1;
  // The face or piece the rail bounds: its index in the result's element
  // list, the loop and the edge in that loop.
  std::int32_t element = -1;
  std::int32_t loop = -1;
  std::int32_t edge = -1;
  // 1 when the rail runs against the element's loop direction.
  std::int32_t reversed = 0;
  // Element type id of that element.
  std::int32_t type = -1;
  // 1 when a flat work face collected the rail.
  std::uint8_t flat = 0;
  // Bit 0: start data computed, bit 1: end data computed.
  std::int32_t flags = 0;
  // -1 until classified.
  std::int32_t startClass = -1;
  std::int32_t endClass = -1;
  // Points and parameters are unset while their first value is kUnset.
  Vec3<T> startPoint{kUnset, kUnset, kUnset};
  Vec3<T> endPoint{kUnset, kUnset, kUnset};
  Vec3<T> startEdgeFoot{kUnset, kUnset, kUnset};
  Vec3<T> endEdgeFoot{kUnset, kUnset, kUnset};
  Vec3<T> startCrossFoot{kUnset, kUnset, kUnset};
  Vec3<T> endCrossFoot{kUnset, kUnset, kUnset};
  T startCrossParam = kUnset;
  T endCrossParam = kUnset;
  // -1 untouched, 0 the neighbouring edge is not rounded, 1 a corner curve
  // starts here.
  std::int32_t startCorner = -1;
  std::int32_t endCorner = -1;
};

// The rail's segment in segs, the list its segment index names; null
// outside the list.
template <class T>
Seg3<T>* RailSegment(const Container<Seg3<T>>& segs, const EdgRail<T>& r) {
  return r.segment >= 0 && r.segment < segs.GetCount() ? segs[r.segment] : nullptr;
}
