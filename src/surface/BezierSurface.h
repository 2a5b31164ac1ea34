#pragma once
// The non-rational freeform surface (element type 6): a B-spline surface of
// degree 0 to 3 in each direction, clamped or closed, whose control grid
// holds plain point references (rows = U control points, columns = V). The
// name does not mean a single Bezier patch.
//
// Everything that reads, writes, copies, evaluates or edits the grid is
// GridSurf's, shared with the rational kind (which see for the stream body:
// 12-byte entries here). This kind adds the constructions from curves and
// the knot and degree edits.
//
// Answers: New*, Clone and NewTransformed make a new surface in the named
// model that the caller owns; null means none was made.
#include <cstdint>

#include "surface/GridSurf.h"

class BezierSurface : public GridSurf<PntPos<double>> {
 public:
  explicit BezierSurface(Nurbs* owner = nullptr) : GridSurf(owner) {}
  ~BezierSurface() override;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeBezierSurface; }
  std::uint32_t GetKindBit() const override { return 64; }
  std::uint32_t GetClassMask() const override { return 48; }

  // --- freeform operations
  bool BuildFromBoundaries(const Segs& pairA, const Segs& pairB) override;
  bool BuildFromCurveLists(const Segs& listA, const Segs& listB) override;
  bool BuildFromNetwork(const Segs& familyA, const Segs& familyB, const DynamicGrid<Vec>& crossings,
                        bool attachRefs, double tol) override;
  GSur* NewEmpty() const override;
};
