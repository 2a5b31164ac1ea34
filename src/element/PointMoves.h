#pragma once
// The one record of moved model points that the transform tools hand to a
// wrap: per moved point its new position and the model point it replaces;
// per model element whether it uses a moved point; per model point its moved
// index or -1. A plain value; the caller fills it from a transform result.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"

class Nurbs;

struct PointMoves {
  // Parallel: positions[k] replaces model point replaces[k].
  DynamicArray<Vec3<double>> positions;
  DynamicArray<std::int32_t> replaces;
  // One byte per model element, non-zero when it uses a moved point.
  DynamicArray<std::uint8_t> touched;
  // The touched elements, each once, when the builder lists them (then it
  // lists every one): applying visits only these, so it costs the moved
  // points and their elements, not the model. Empty: applying finds them in
  // touched.
  DynamicArray<std::int32_t> touchedElements;
  // One entry per model point: the index into positions, or -1.
  DynamicArray<std::int32_t> pointMap;
};

// Moves the model's points and the references of the touched elements onto
// the new positions, refreshes those elements and invalidates the model's
// box. False, the model unchanged, when the record does not fit the model:
// the two per-point lists differ in length, touched is not one byte per
// element, pointMap not one entry per point, a listed element is not
// touched, or an index it reads names nothing (pointMap is read at the
// references of the touched elements).
bool ApplyPointMoves(const PointMoves& moves, Nurbs& model);
