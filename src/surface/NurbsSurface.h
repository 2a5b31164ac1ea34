#pragma once
// The rational freeform surface (element type 7): a B-spline surface of
// degree 0 to 3 in each direction, clamped or closed, whose control grid
// holds weighted point references (rows = U control points, columns = V),
// stored as w·x, w·y, w·z, w. It evaluates in homogeneous coordinates with
// the quotient rule; its normal crosses S_v and S_u as they come.
//
// Everything that reads, writes, copies, evaluates or edits the grid is
// GridSurf's, shared with BezierSurface (which see for the stream body:
// 20-byte entries here, the weight after the point index), the knot and
// degree edits included. The constructions from boundaries, curve lists and
// networks run the shared grid routines on homogeneous points.
//
// Answers: New*, Clone and NewTransformed make a new surface in the named
// model that the caller owns; null means none was made.
#include <cstdint>

#include "surface/GridSurf.h"

class NurbsSurface : public GridSurf<PntPw4<double>> {
 public:
  explicit NurbsSurface(Nurbs* owner = nullptr) : GridSurf(owner) {}
  ~NurbsSurface() override;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeNurbsSurface; }
  std::uint32_t GetKindBit() const override { return 128; }
  std::uint32_t GetClassMask() const override { return 48; }

  // --- freeform operations
  bool BuildFromBoundaries(const Segs& pairA, const Segs& pairB) override;
  bool BuildFromCurveLists(const Segs& listA, const Segs& listB) override;
  bool BuildFromNetwork(const Segs& familyA, const Segs& familyB, const DynamicGrid<Vec>& crossings,
                        bool attachRefs, double tol) override;
  GSur* NewEmpty() const override;
  // The model point an entry names; a free entry (or one the model does not
  // hold) answers its own position.
  void GetPosition(Vec& out, GridPos at) const override;
};
