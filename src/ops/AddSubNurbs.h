#pragma once
// Union (modes 0 and 1) and difference (modes 2 and 3) of the operand B with
// the target A. Closed curve outlines in one plane go through the curve
// combine, in the instance's plane: an axis plane (AxisPlane, kinds 0 to 5)
// or any plane given by a frame (CSys<double>). Faces go through the face
// combine, which needs no plane.
#include "geom/CSys.h"
#include "ops/BoolNurbs.h"

template <class Plane>
class AddSubNurbs : public BoolNurbs {
 public:
  // The creator sets the tolerance and runs Combine.
  AddSubNurbs(Nurbs& a, Nurbs& b, const DynamicArray<std::int32_t>* excluded, std::int32_t mode,
              const Plane& plane)
      : BoolNurbs(a, b, excluded, mode), plane(plane) {}
  // Sets the tolerance and runs Combine at once.
  AddSubNurbs(Nurbs& a, Nurbs& b, const DynamicArray<std::int32_t>* excluded, std::int32_t mode,
              const Plane& plane, double tol)
      : AddSubNurbs(a, b, excluded, mode, plane) {
    tolerance = tol;
    Combine();
  }

  void Rebuild() override { Combine(); }
  void Combine();
  bool IsAdd() const { return mode < 2; }

  Plane plane;
  // The last run combined curve outlines: B's curves were each decided
  // (kept or left out), so a caller must not add B unchanged for want of
  // a result.
  bool curvesCombined = false;

 private:
  void CombineCurves();
};

// The face combine of op's cut records (add or subtract).
void CombineFaces(BoolNurbs& op, bool add);
// A piece's vote at a cut edge: its side vector (in the piece, away from the
// edge) against the other face's normal. 1 front (below 89 degrees, or
// either vector without length), -1 back (above 91 degrees), 0 neither.
std::int32_t FaceVote(const Vec3<double>& side, const Vec3<double>& normal);

extern template class AddSubNurbs<AxisPlane>;
extern template class AddSubNurbs<CSys<double>>;
