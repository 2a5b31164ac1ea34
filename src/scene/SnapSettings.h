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
  // Grid snapping on (non-zero).
  std::int32_t grid = 0;
  // 0 the automatic step from gridAutoPix, else gridFixDist.
  std::int32_t gridMode = 0;
  std::int32_t gridAutoPix = 5;
  double gridFixDist = 0.2;
};

// The store's values now.
SnapSettings ReadSnapSettings();
