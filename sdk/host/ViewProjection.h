#pragma once
// The camera model of the host's views. The camera looks along its third
// axis; camera coordinates are a = ((p - O).A1, (p - O).A2, (p - O).A3).
// Perspective: screen = (cx + f a1 / a3, cy - f a2 / a3, a3); every other
// projection: (cx + s a1, cy - s a2, a3), with (cx, cy) the frame's centre.
#include <cstdint>

#include "maxon/HMatrix.h"
#include "maxon/HVec3.h"

namespace headless {

struct ViewProjection {
  maxon::HMatrix camera;
  std::int32_t projection = 0;
  std::int32_t width = 800;
  std::int32_t height = 600;
  double focal = 1000.0;  // perspective: pixels per unit at depth 1
  double zoom = 1.0;      // the other projections: pixels per unit

  bool IsPerspective() const;
  maxon::HVec3 WorldToScreen(const maxon::HVec3& world) const;
  maxon::HVec3 ScreenToWorld(const maxon::HVec3& screen) const;
  double PixelSize(double depth) const;
  double PixelsPerUnit(const maxon::HVec3& world) const;
  bool IsVisible(double x, double y) const;
  // Liang-Barsky to the frame; in perspective a segment with an end behind
  // the camera is dropped. False when nothing remains.
  bool Clip(maxon::HVec3* a, maxon::HVec3* b) const;
};

// The default camera of a projection: exact axes for the axis views, the
// origin 1000 units ahead.
maxon::HMatrix DefaultCamera(std::int32_t projection);
// True for unit axes at right angles to each other.
bool IsOrthonormal(const maxon::HMatrix& m);

}  // namespace headless
