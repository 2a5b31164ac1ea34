#pragma once
// A view of a document: its camera, projection and frame, the conversions
// between world and screen, and the drawing calls of object and hook draws.
// Screen points carry the depth along the camera axis in z.
#include <cstdint>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"
#include "maxon/HMatrix.h"
#include "maxon/HVec3.h"

namespace cinema {

class View {
 public:
  // The camera: offset and three axes; it looks along the third.
  virtual maxon::HMatrix GetMg() const = 0;
  virtual void SetMg(const maxon::HMatrix& camera) = 0;
  // kProjectionPerspective ... kProjectionBottom.
  virtual std::int32_t GetProjection() const = 0;
  // In pixels.
  virtual void GetFrame(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                        std::int32_t* bottom) const = 0;
  // View parameters (kViewParamHostDraw); false for an id the view lacks.
  virtual bool GetParameter(const ElemId& id, ParamValue& out) const = 0;
  // Two 64-bit values the host keeps per view.
  virtual bool GetHostValues(std::int64_t* a, std::int64_t* b) const = 0;
  // The working plane the plug-in aligns the views to.
  virtual void SetWorkingPlane(const maxon::HMatrix& plane) = 0;

  // (x, y, depth) to world, and world to (x, y, depth).
  virtual maxon::HVec3 ScreenToWorld(const maxon::HVec3& screen) const = 0;
  virtual maxon::HVec3 WorldToScreen(const maxon::HVec3& world) const = 0;
  // World length of one pixel at the depth, horizontally.
  virtual double PixelSize(double depth) const = 0;
  // Pixels per world unit at a world point, horizontally; 0 behind the camera.
  virtual double PixelsPerUnit(const maxon::HVec3& world) const = 0;
  // Inside the frame.
  virtual bool IsVisible(double x, double y) const = 0;

  // Drawing, screen space unless switched to world space.
  virtual void SetPen(const maxon::HVec3& colour, std::int32_t flags) = 0;
  // Clips the segment to the frame in place; false when nothing remains.
  virtual bool ClipLine2D(maxon::HVec3* a, maxon::HVec3* b) const = 0;
  virtual void DrawLine2D(const maxon::HVec3& a, const maxon::HVec3& b) = 0;
  // Marker sizes 0 to 3.
  virtual void DrawMarker2D(const maxon::HVec3& at, std::int32_t size) = 0;
  // A textured polygon of count (3 or 4) points; colours and normals may be null.
  virtual void DrawTexture(const HostBitmap* bitmap, const maxon::HVec3* points,
                           const maxon::HVec3* colours, const maxon::HVec3* normals,
                           const maxon::HVec3* uvw, std::int32_t count, std::int32_t alphaMode,
                           std::int32_t flags) = 0;
  virtual void SetWorldSpace() = 0;
  virtual void SetScreenSpace() = 0;
  // The call that precedes a plug-in's drawing in the view.
  virtual void Prepare() = 0;
  // A view message (kMsgUpdate); the host answers true.
  virtual bool SendMessage(std::int32_t id, void* data) = 0;

 protected:
  ~View() = default;
};

}  // namespace cinema
