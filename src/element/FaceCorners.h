#pragma once
// Corners of a new triangle or quad on model points, shared by their
// InitFromPoints.
#include <cstdint>

#include "element/Nurbs.h"
#include "geom/PRef.h"

// owner and id set; corner k names model point indices[k] with its
// position from the owner's table (the origin for an index the table does
// not hold); then the box and a sphere bubble.
template <int N, class Face>
void InitFaceCorners(Face& face, Nurbs* owner, std::int32_t id, const std::int32_t (&indices)[N]) {
  static const Points<double> kNoPoints;
  const Points<double>& table = owner != nullptr ? owner->points : kNoPoints;
  face.nurbs = owner;
  face.id = id;
  for (int k = 0; k < N; ++k) {
    face.pnt[k] = PntPos<double>();
    face.pnt[k].index = indices[k];
    PositionFromTable(face.pnt[k], table);
  }
  face.UpdateBox();
  face.UpdateBubble(6);
}
