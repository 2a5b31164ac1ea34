#pragma once
// The viewport over one host view: the view's camera, projection and frame
// copied in by each update, world and screen converted by the host view, and
// lines, markers, labels and working-plane tints drawn through the view's
// calls in a fixed palette. Labels are bitmaps rendered once per text, font
// size and colour and kept in ViewportBitmapCache. Valid from an update to
// the end of the host call that made it; without a host view every drawing
// call does nothing. Host thread only.
#include <cstdint>

#include "maxon/HMatrix.h"
#include "scene/Viewport.h"

namespace cinema {

class HostBitmap;
class View;

class C4dViewport : public Viewport {
 public:
  // A bitmap's screen quad: its top left corner and its shown size.
  struct TextQuad {
    double x = 0, y = 0, w = 0, h = 0;
  };

  C4dViewport() = default;

  // Copies V's camera, projection and frame in; the view plane passes
  // through the camera axis at R's distance from the camera. Runs before any
  // other operation.
  void Update(View* view, const V3& reference);

  V2 WorldToScreen(const V3& p) const override;
  bool GetHostViewValues(std::int64_t& a, std::int64_t& b) const override;
  // The host's length text in the document's unit; it lives in one buffer
  // shared by every viewport, valid until the next call.
  const char* FormatDistance(double d) override;
  bool IsVisible2D(const V2& s) const override;
  void SetColour(int colour) override;
  void DrawLine3D(const V3& a, const V3& b, int colour) override;
  void DrawShadowLine3D(const V3& a, const V3& b, int colour) override;
  void DrawLine2D(const V2& a, const V2& b, int colour) override;
  void DrawLine2DPlain(const V2& a, const V2& b) override;
  void DrawDottedLine2D(int spacing, int size, int colour, const V2& a, const V2& b) override;
  void DrawDashedLine2D(int gap, int dash, int colour, const V2& a, const V2& b) override;
  void DrawPoint3D(const V3& p, int size, int colour) override;
  void DrawPoint2D(const V2& s, int size, int colour) override;
  void DrawPoint2DPlain(const V2& s, int size) override;
  void DrawText2D(const V2& s, int anchor, const char* text, int fontSize, int colour) override;
  void DrawUcsQuad(const V3& a, const V3& b, const V3& c, const V3& d, int tint) override;
  double GetPixelScaleAt(const V3& p) const override;
  Box2<double> GetScreenBox() const override { return screenBox; }
  Box2<double> GetPlaneBox() const override { return planeBox; }
  int GetCurveSteps() const override { return curveSteps; }
  int GetWeightDigits() const override;
  int GetValueDigits() const override { return 2; }
  bool GetPixelSizeAt(double& out, const V3& p) const override;
  bool IsHostFlagA() const override { return true; }
  bool IsHostFlagB() const override { return true; }

  // The view type of a host projection; -1 for a value outside the host's.
  static int ViewTypeOfProjection(std::int32_t projection);
  // Where a bitmap of width × height pixels (rendered at twice its shown
  // size) is shown for screen point s and anchor.
  static TextQuad PlaceText(const V2& s, int anchor, std::int32_t width, std::int32_t height);
  // T in the colour bytes at point size, black background translucent;
  // null when the host has no default font or refuses a bitmap.
  static HostBitmap* MakeTextBitmap(const char* text, const std::uint8_t colour[4],
                                    std::int32_t pointSize);

  View* hostView = nullptr;
  // The camera's global matrix at the last update.
  maxon::HMatrix camera;
  // Samples per span when curves are drawn; the object draw handler sets it.
  std::int32_t curveSteps = 8;
  // The host frame in pixels.
  Box2<double> screenBox;
  // The visible part of the view plane, in plane coordinates.
  Box2<double> planeBox;
  // Palette index last handed to the host pen, -1 none.
  std::int32_t penColour = -1;

 private:
  void DrawBitmapQuad(const HostBitmap* bitmap, const TextQuad& quad);
};

}  // namespace cinema
