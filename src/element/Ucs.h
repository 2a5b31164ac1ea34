#pragma once
// The user coordinate system: the working plane of the drawing tools and of
// snapping, as a frame whose Z is the plane normal. Element code reads only
// the frame; the scene derives the living UCS.
#include "cell/HCell.h"
#include "geom/CSys.h"

template <class T>
class Ucs;

template <>
class Ucs<double> : public HCell {
  CELL_CLASS_NAMED(Ucs, "UCSD", HCell::kClassId)

  virtual CSys<double> GetCSys() const = 0;
};
