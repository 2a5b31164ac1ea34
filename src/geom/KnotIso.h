#pragma once
// Sample parameters of a knot vector: `samples` values per interval between
// consecutive Greville parameters, and the last Greville parameter, all
// inside the range. The freeform surfaces keep one per direction.
#include <cstdint>

#include "base/DynamicArray.h"
#include "geom/BKnot.h"

template <class T>
class KnotIso : public DynamicArray<T> {
 public:
  KnotIso() = default;
  ~KnotIso() override = default;

  // Values gone, periodic and owner flags reset; the storage stays.
  void Clear() override {
    DynamicArray<T>::Clear();
    periodic = false;
    ownerFlag = 0;
  }

  // Appends samples x intervals + 1 values; the owner clears the list first.
  // A periodic vector wraps values beyond its range into it, a clamped one
  // moves them to the nearer end.
  static void Build(KnotIso& iso, const BKnot<T>& knots, int samples);
  // Moves each value lying strictly within tol of a knot onto the first such
  // knot; a periodic vector then takes its range start for a value at its
  // end, so the seam is sampled once. Sets ownerFlag (the table is snapped).
  static void SnapToKnots(KnotIso& iso, const BKnot<T>& knots, T tol);

  std::int32_t samples = 0;
  bool periodic = false;
  // Range length knots[n - 1 - p] - knots[p].
  T period = 0;
  std::uint8_t ownerFlag = 0;
};

extern template class KnotIso<double>;
