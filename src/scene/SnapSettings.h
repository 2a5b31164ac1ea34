#pragma once
// The few snapping settings the viewport and the event read, copied from the
// option store's "Snap" block when asked; without a store, or for a member
// that is missing, the block's defaults. Radii are in pixels, the fixed grid
// distance in model units.
#include <cstdint>

struct SnapSettings {
  std::int32_t snapPix = 8;
  std::int32_t gripPix = 10;
  std::int32_t selPix = 5;
  // Decimals of weight labels.
  std::int32_t weightDigits = 2;
  // Decimal powers below one degree of an angle entry's step.
  std::int32_t angleDigits = 0;
  // Grid snapping on (non-zero).
  std::int32_t grid = 0;
  // 0 the automatic step from gridAutoPix, else gridFixDist.
  std::int32_t gridMode = 0;
  std::int32_t gridAutoPix = 5;
  double gridFixDist = 0.2;
  // The rest of what one snap reads, named as the block names them: 1 only
  // the selected objects take part; the ruler on, its mode (0 divisions, 1
  // distances), divisions and labels; the angle's Shift sense, step mode
  // (0 90 degrees, 1 45, else angleIntVal); the model snaps and the
  // constructions, each on when non-zero.
  std::int32_t sceneSnap = 0;
  std::int32_t rul = 0;
  std::int32_t rulMode = 0;
  std::int32_t rulDiv = 2;
  std::int32_t showRul = 1;
  std::int32_t angleCtrl = 0;
  std::int32_t angleIntVal = 45;
  std::int32_t angleMode = 1;
  std::int32_t surf = 1;
  std::int32_t edg = 1;
  std::int32_t pnt = 1;
  std::int32_t perp = 0;
  std::int32_t tan = 0;
  std::int32_t intersect = 0;
  std::int32_t pivot = 0;
  std::int32_t proj = 0;
  std::int32_t projOrtho = 1;
  std::int32_t projPerp = 1;
  std::int32_t projTan = 1;
};

// The store's values now.
SnapSettings ReadSnapSettings();
