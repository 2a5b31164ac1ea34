#pragma once
// The planar section the profile object sweeps along its rails: a square or
// a circle made from the options, or a user's curves joined into closed
// curves. Either way it lies in the XY plane with its pivot at the origin.
// The model is complete after construction; the profile builder keeps the
// section's loops here once it has computed them.
//
// Class tree: Nurbs <- Shape2dNurbs ("SHP2DNURBD"). Streams as a plain model.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Nurbs.h"
#include "model/FSurLoops.h"
#include "options/Shape2dOpt.h"

class Shape2dNurbs : public Nurbs {
  CELL_CLASS_NAMED(Shape2dNurbs, "SHP2DNURBD", Nurbs::kClassId)
  // Made by id a plain cell, as the model bases.
  static Cell* New() { return Cell::New(); }

  // Positions of the members read in Shape2dOpt.
  static constexpr std::int32_t kShapeDiv = 0;
  static constexpr std::int32_t kType = 1;
  static constexpr std::int32_t kSize = 2;
  static constexpr std::int32_t kPivotX = 3;
  static constexpr std::int32_t kPivotY = 4;
  // Sides and radii below this give no primitive (model units).
  static constexpr double kMinSize = 1e-10;

  Shape2dNurbs() = default;
  // The primitive: "Type" 0 the square of side "Size", 1 the circle of
  // radius "Size" (its arcs, or "ShapeDiv" lines per span); nothing for a
  // size below kMinSize or another type.
  explicit Shape2dNurbs(const Shape2dOpt& options);
  // The source's curves joined, each resampled with "ShapeDiv" lines per
  // span (kept as they are for a value below 1); a source that does not lie
  // flat in XY is read in (x, z). The source is not changed.
  Shape2dNurbs(const Shape2dOpt& options, const Nurbs& source);
  ~Shape2dNurbs() override { Destroy(); }

  // The loops, then the option link, then the model.
  void Destroy();

  SSlave<Shape2dOpt, Cell> options;
  // Every segment is a two-point line.
  bool polygonal = false;
  // The profile builder's loops of the section; empty until then.
  SObject<FSurLoops<CSys<double>>> loops;

 private:
  void LinkOptions(const Shape2dOpt& options);
  // Moves the pivot to the origin, numbers the points and builds the
  // incidence.
  void Finish(const Shape2dOpt& options);
};
