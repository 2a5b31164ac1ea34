#pragma once
// The scale result: every selected point scaled in the world about the
// scale frame (base P, axes A1, A2, A3) by the scale type and factor, and
// taken back into the object's coordinates through its reciprocal axes.
#include "geom/CSys.h"
#include "options/OptionEnums.h"
#include "tools/ModifyNurbs.h"

class ScaleNurbs : public ModifyNurbs {
  CELL_CLASS_NAMED(ScaleNurbs, "SCALENURBSD", ModifyNurbs::kClassId)
  static Cell* New() { return Cell::New(); }

  // Scale types ("ScaleType"): along A1, in the A1/A2 plane (A3 kept), in
  // space (A3 by the factor's absolute value, so a negative factor mirrors
  // only within the A1/A2 plane).
  static constexpr std::int32_t k1D = 0;
  static constexpr std::int32_t k2D = 1;
  static constexpr std::int32_t k3D = 2;

  // Rebuilt once here (a later Rebuild changes nothing).
  ScaleNurbs(Nurbs& source, const Cell* selection, const CSys<double>& objectFrame,
             const CSys<double>& scaleFrame, std::int32_t type, double factor);

  std::int32_t MovePoint(std::int32_t s, double weight) override;

  // The world point w scaled about frame by type and factor s. "1D" scales
  // the component along A1 (measured over |A1|^2; a zero A1 changes
  // nothing); "2D" and "3D" use the axes as they are; any other type gives
  // w.
  static Vec3<double> ScalePoint(const Vec3<double>& w, const CSys<double>& frame,
                                 std::int32_t type, double s);

  CSys<double> inFrame;
  CSys<double> outFrame;
  CSys<double> scaleFrame;
  ec_ScaleType scaleType;
  double factor = 1;
};
